#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Asks the service host whether a newer firmware exists for the wearable
// ("app.do" "queryrom"), downloads it, checks its MD5 against the reply's
// CheckSum and, only when it matches, stores it as a FirmwareImageFile and
// records it in the preferences serverwatchmodel, serverwatchversion and
// QueryServerTime. The parsing, the MD5 and the file run on background
// threads; the preferences are set on the main thread, and only while the
// user the check ran for is logged in, as the failure HUD is shown.
// One check runs at a time per image name.
class CheckDeviceVersionUpdate
{
public:
    enum class Outcome {
        NoReply,          // the query failed in transport: nothing, not even a log line
        NothingNewer,     // RetCode other than 1, or no Url
        Refused,          // a model, version or address the app does not fetch
        Busy,             // the same image is being fetched already
        DownloadFailed,   // no body, a failed or oversized download
        ChecksumMismatch, // the body's MD5 is not the CheckSum
        WriteFailed,      // the file could not be written
        Stored,           // file written, preferences set
        Cancelled,        // the user logged out first: their preferences are not set
    };
    using Done = std::function<void(Outcome)>;

    // The text of the HUD after a download that cannot be used.
    static const QString kVerifyFailedText;

    static CheckDeviceVersionUpdate &sharedInstance();

    // Starts a check for the wearable of `mac` reporting `version` and
    // `model`; returns at once.
    static void checkInBackground(const QString &mac, const QString &version, const QString &model);
    // The same; `done` runs on the main thread when the check has ended.
    static void check(const QString &mac, const QString &version, const QString &model, Done done);

    // 32 lower-case hexadecimal digits of the file's MD5; none when the file
    // cannot be opened.
    static std::optional<QString> getMD5WithFilePath(const QString &path);
    // The MD5 of the data up to its first zero byte, as lower-case hex.
    static QString getMD5WithData(const QByteArray &data);

    // Shows an error text in the progress HUD (set by the app shell; the
    // check itself never reaches for a widget). Called on the main thread.
    static void setFailurePresenter(std::function<void(const QString &status)> presenter);

private:
    CheckDeviceVersionUpdate() = default;
};

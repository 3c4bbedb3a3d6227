/*
 * Asks the service whether a newer firmware image exists for a band's model and version, then
 * fetches, verifies and stores it. check sends the query; the reply is parsed on the background
 * queue into either a Release or a final Outcome. A Release is downloaded, its MD5 checked and the
 * file written on a worker thread. The main thread then frees the file name and records the image
 * in the preferences, but only while the same session is still current. Each outcome reaches the
 * optional Done callback on the main thread.
 */
#include "watchlink/CheckDeviceVersionUpdate.h"

#include "app/PreferenceKeys.h"
#include "platform/core/BackgroundQueue.h"
#include "platform/core/Clock.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/core/UserDefaults.h"
#include "service/ServiceRequest.h"
#include "watchlink/FirmwareImageFile.h"
#include "watchlink/LinkLog.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSet>
#include <QUrl>

#include <cmath>
#include <variant>

const QString CheckDeviceVersionUpdate::kVerifyFailedText = QStringLiteral("固件MD5校验失败");

namespace {

using Outcome = CheckDeviceVersionUpdate::Outcome;
using Done = CheckDeviceVersionUpdate::Done;

// The piece size only bounds how much one read holds; the digest is the same for any size.
constexpr qsizetype kMd5ReadBytes = 256;

// The first call also registers, once, a ServiceRegistry entry whose action empties the presenter;
// the comma expression makes that registration the side effect of a static initializer, which C++
// runs exactly once.
std::function<void(const QString &)> &failurePresenter()
{
    static const bool registered = (ServiceRegistry::add("CheckDeviceVersionUpdate presenter", [] {
                                        CheckDeviceVersionUpdate::setFailurePresenter({});
                                    }),
                                    true);
    Q_UNUSED(registered)
    static std::function<void(const QString &)> presenter;
    return presenter;
}

void onMainThread(std::function<void()> work)
{
    // Queued, so the work runs later on the main thread's event loop, even when this is called
    // from the main thread.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

void finish(const Done &done, Outcome outcome)
{
    // With no callback the outcome is dropped; with one it is always delivered later, never inside
    // the caller's own call.
    if (done)
        onMainThread([done, outcome] { done(outcome); });
}

// The names of the images being fetched: a second check of the same image
// neither downloads it again nor races the first one's file.
class InFlight
{
public:
    // False when the name is already held; a true claim must be matched by exactly one release,
    // which download does on cancellation or in its final main-thread step.
    static bool claim(const QString &name)
    {
        QMutexLocker locker(&lock());
        if (names().contains(name))
            return false;
        names().insert(name);
        return true;
    }
    static void release(const QString &name)
    {
        QMutexLocker locker(&lock());
        names().remove(name);
    }

private:
    static QMutex &lock()
    {
        static QMutex mutex;
        return mutex;
    }
    static QSet<QString> &names()
    {
        static QSet<QString> held;
        return held;
    }
};

// What a RetCode 1 reply offers.
struct Release
{
    QUrl url;
    QString version;
    std::optional<QString> checkSum;
    QString fileName;
};

// The version as decimal text, from a JSON number or text; empty when it is
// neither a whole number nor a text.
QString versionText(const QJsonValue &value)
{
    // A text is returned as it stands, even if it is not digits. A number becomes digits only when
    // whole: 103 gives "103"; 1.5, -2 or 2e15 give empty. The 1e15 cap keeps the qint64 conversion
    // exact.
    if (value.isString())
        return value.toString();
    if (!value.isDouble())
        return QString();
    const double number = value.toDouble();
    if (number < 0 || number != std::floor(number) || number > 1e15)
        return QString();
    return QString::number(qint64(number));
}

bool fetchable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Reads the reply; a release, or the outcome that ends the check here.
std::variant<Release, Outcome> readReply(const QByteArray &body, const QString &model, quint64 session)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    LinkLog::write(QStringLiteral("Get rom url = %1, error = %2")
                       .arg(QString::fromUtf8(document.toJson(QJsonDocument::Compact)),
                            parseError.error == QJsonParseError::NoError ? QStringLiteral("(null)") : parseError.errorString()),
                   session);
    // A body that is not a JSON object yields an empty object, so RetCode reads as -1 and the
    // check ends as NothingNewer, as it does for any RetCode but 1.
    const QJsonObject reply = document.object();
    if (reply.value(QStringLiteral("RetCode")).toInteger(-1) != 1)
        return Outcome::NothingNewer;
    const QJsonObject info = reply.value(QStringLiteral("Info")).toObject();
    const QJsonValue url = info.value(QStringLiteral("Url"));
    if (!url.isString() || url.toString().isEmpty())
        return Outcome::NothingNewer;
    Release release;
    release.url = QUrl(url.toString(), QUrl::StrictMode);
    release.version = versionText(info.value(QStringLiteral("Version")));
    const QJsonValue checkSum = info.value(QStringLiteral("CheckSum"));
    // A missing CheckSum is allowed here, but then keepImage rejects every download as a mismatch.
    if (checkSum.isString())
        release.checkSum = checkSum.toString();
    const auto name = FirmwareImageFile::name(model, release.version);
    // Refused also covers a model or version from which FirmwareImageFile cannot make a file name.
    if (!fetchable(release.url) || !name) {
        LinkLog::write(QStringLiteral("firmware not fetched: address %1, model %2, version %3 not usable")
                           .arg(release.url.toDisplayString(), model, release.version),
                       session);
        return Outcome::Refused;
    }
    release.fileName = *name;
    return release;
}

// Only while the user the check ran for is logged in: a failure of the
// user who left is neither logged under the next one nor shown.
void showFailure(quint64 session)
{
    // The log line is written at once under the check's session; only showing it waits for the
    // main thread, where the session is compared.
    LinkLog::write(CheckDeviceVersionUpdate::kVerifyFailedText, session);
    onMainThread([session] {
        if (failurePresenter() && ServiceRequest::currentSession() == session)
            failurePresenter()(CheckDeviceVersionUpdate::kVerifyFailedText);
    });
}

// On a worker thread: the image is checked in memory and written only when
// its MD5 is the one the service gave.
Outcome keepImage(const Release &release, const QByteArray &image, quint64 session)
{
    // toHex gives lowercase digits and the comparison is exact, so the service's checksum matches
    // only in lowercase.
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Md5).toHex());
    if (!release.checkSum || md5 != *release.checkSum) {
        showFailure(session);
        return Outcome::ChecksumMismatch;
    }
    if (!FirmwareImageFile::write(release.fileName, image)) {
        LinkLog::write(QStringLiteral("firmware file %1 not written").arg(release.fileName), session);
        showFailure(session);
        return Outcome::WriteFailed;
    }
    LinkLog::write(QStringLiteral("固件下载成功"), session);
    return Outcome::Stored;
}

// On the main thread, where the session ends: the preferences name the
// stored image only for the user the check ran for.
Outcome recordImage(const Release &release, const QString &model, quint64 session)
{
    // The user changed while the image was fetched: the file stays written, but the preferences do
    // not point at it.
    if (ServiceRequest::currentSession() != session)
        return Outcome::Cancelled;
    UserDefaults &prefs = UserDefaults::standardUserDefaults();
    prefs.setObject(model, PreferenceKeys::Serverwatchmodel);
    prefs.setObject(release.version, PreferenceKeys::Serverwatchversion);
    prefs.setObject(Clock::now(), PreferenceKeys::QueryServerTime);
    return Outcome::Stored;
}

void download(const Release &release, const QString &model, quint64 session, const Done &done)
{
    // A second check of the same image ends as Busy and does not touch the first one's file.
    if (!InFlight::claim(release.fileName)) {
        finish(done, Outcome::Busy);
        return;
    }
    HttpRequest request = HttpRequest::get(release.url);
    request.ignoresLocalCache = true;
    request.expectsJsonObject = false;
    // The body is capped at the image file's maximum size.
    request.maxBodyBytes = FirmwareImageFile::kMaxBytes;
    request.wholeTimeouts = HttpRequest::kTransferWholeTimeouts;
    const auto downloaded = [release, model, session, done](const HttpResult &result) {
        // A cancelled request frees the name straight away; nothing was written.
        if (ServiceRequest::isCancelled(result)) {
            InFlight::release(release.fileName);
            finish(done, Outcome::Cancelled);
            return;
        }
        BackgroundQueue::start([release, model, session, done, result] {
            Outcome outcome = Outcome::DownloadFailed;
            if (result.ok() && !result.body.isEmpty()) {
                outcome = keepImage(release, result.body, session);
            } else {
                LinkLog::write(QStringLiteral("firmware download failed: %1")
                                   .arg(result.ok() ? QStringLiteral("empty body") : result.errorText),
                               session);
                showFailure(session);
            }
            onMainThread([release, model, session, done, outcome] {
                // The name is freed only after keepImage has finished writing, so a new claim
                // cannot overlap the write.
                InFlight::release(release.fileName);
                // Only a stored image is recorded; any other outcome passes through unchanged.
                const Outcome recorded = outcome == Outcome::Stored ? recordImage(release, model, session) : outcome;
                if (done)
                    done(recorded);
            });
        });
    };
    // A logout cancels the transfer, which then arrives in the callback above as a cancelled
    // result.
    ServiceRequest::send(request, nullptr, downloaded, ServiceRequest::AtSessionEnd::Cancel, session);
}

} // namespace

CheckDeviceVersionUpdate &CheckDeviceVersionUpdate::sharedInstance()
{
    // Function-local static: one instance, made on first use.
    static CheckDeviceVersionUpdate instance;
    return instance;
}

void CheckDeviceVersionUpdate::setFailurePresenter(std::function<void(const QString &)> presenter)
{
    failurePresenter() = std::move(presenter);
}

void CheckDeviceVersionUpdate::checkInBackground(const QString &mac, const QString &version, const QString &model)
{
    // Runs without a callback, so its outcome is never reported.
    check(mac, version, model, {});
}

void CheckDeviceVersionUpdate::check(const QString &mac, const QString &version, const QString &model, Done done)
{
    // The query is built before the model check so that its URL is logged even for a refused
    // model; the MAC is sent upper-cased.
    const HttpRequest query = ServiceRequest::directGet(
        QStringLiteral("app.do"), QStringLiteral("queryrom"),
        {{QStringLiteral("devicemac"), mac.toUpper()}, {QStringLiteral("model"), model}, {QStringLiteral("version"), version}});
    LinkLog::write(QStringLiteral("检查固件版本URL%1").arg(query.url.toString()));
    // A model that cannot name a file is not asked about.
    if (!FirmwareImageFile::isModel(model)) {
        LinkLog::write(QStringLiteral("firmware not checked: model %1 not usable").arg(model));
        finish(done, Outcome::Refused);
        return;
    }
    HttpRequest request = query;
    request.expectsJsonObject = false;
    // The download and the preferences it sets belong to the user the
    // check runs for: a logout ends them.
    const quint64 session = ServiceRequest::currentSession();
    ServiceRequest::send(request, nullptr, [model, done, session](const HttpResult &result) {
        if (!result.ok()) {
            // Parsing and downloading happen only after a successful reply; a failed one ends here
            // as Cancelled or NoReply.
            finish(done, ServiceRequest::isCancelled(result) ? Outcome::Cancelled : Outcome::NoReply);
            return;
        }
        BackgroundQueue::start([model, done, session, body = result.body] {
            const auto read = readReply(body, model, session);
            if (const auto *release = std::get_if<Release>(&read))
                download(*release, model, session, done);
            else
                finish(done, std::get<Outcome>(read));
        });
    });
}

std::optional<QString> CheckDeviceVersionUpdate::getMD5WithFilePath(const QString &path)
{
    QFile file(path);
    // Null when the file cannot be opened; an empty file gives the MD5 of empty input.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash md5(QCryptographicHash::Md5);
    for (QByteArray piece = file.read(kMd5ReadBytes); !piece.isEmpty(); piece = file.read(kMd5ReadBytes))
        md5.addData(piece);
    return QString::fromLatin1(md5.result().toHex());
}

QString CheckDeviceVersionUpdate::getMD5WithData(const QByteArray &data)
{
    // Only the bytes before the first NUL are hashed: "ab\0cd" hashes "ab", and data without a NUL
    // is hashed whole.
    const qsizetype end = data.indexOf('\0');
    const QByteArray text = end < 0 ? data : data.left(end);
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

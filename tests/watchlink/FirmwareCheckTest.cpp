// The firmware check against the simulated service host: the query, the
// download, the MD5 and what is kept, and every image that must not be.
#include "app/PreferenceKeys.h"
#include "app/UserSession.h"
#include "platform/core/Clock.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"
#include "sim/servicehost/SimFirmwareEndpoints.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/TestEnvironment.h"
#include "watchlink/CheckDeviceVersionUpdate.h"
#include "watchlink/FirmwareImageFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <optional>

namespace {

using Outcome = CheckDeviceVersionUpdate::Outcome;

// Sent upper-cased in the query, as the expected target in the first test shows.
const QString kMac = QStringLiteral("f4a1b2c3d4e5");

class FirmwareCheck : public ServiceHostTest
{
protected:
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        // Collects each failure status shown; the lambda captures the fixture, so TearDown clears
        // it before the fixture goes away.
        CheckDeviceVersionUpdate::setFailurePresenter([this](const QString &status) { huds << status; });
    }
    void TearDown() override
    {
        CheckDeviceVersionUpdate::setFailurePresenter({});
        ServiceHostTest::TearDown();
    }

    // Publishes release 13 of model VT9 with an image of the given size, and returns it so a case
    // can change and republish it.
    SimFirmwareState::Release publish(int size = 4000)
    {
        SimFirmwareState::Release release;
        release.model = QStringLiteral("VT9");
        release.version = 13;
        release.image = SimFirmwareState::image(13, size);
        SimFirmwareEndpoints::publish(host, release);
        return release;
    }

    Outcome check(const QString &version = QStringLiteral("12"), const QString &model = QStringLiteral("VT9"))
    {
        std::optional<Outcome> outcome;
        CheckDeviceVersionUpdate::check(kMac, version, model, [&](Outcome o) { outcome = o; });
        EXPECT_TRUE(TestEnvironment::waitUntil([&] { return outcome.has_value(); })) << "the check never ended";
        // A check whose callback never came counts as NoReply, after the wait has already failed
        // the test.
        return outcome.value_or(Outcome::NoReply);
    }

    // The pattern *.bin* also matches names with anything after .bin, so a leftover temporary
    // download shows up here.
    static QStringList images() { return QDir(Sandbox::tmp()).entryList({QStringLiteral("*.bin*")}, QDir::Files); }
    static QString pref(const QString &key) { return UserDefaults::standardUserDefaults().stringForKey(key); }

    QStringList huds;
};

TEST_F(FirmwareCheck, ANewerImageIsVerifiedStoredForItsOwnerAndNamedInThePreferences)
{
    // The service can give Version as a number or as text; both must lead to the same stored
    // image.
    for (const bool versionAsText : {false, true}) {
        SCOPED_TRACE(versionAsText ? "Version as text" : "Version as number");
        SimFirmwareState::Release release = publish();
        release.versionAsText = versionAsText;
        SimFirmwareEndpoints::publish(host, release);
        host.clearRequests();
        // Removing the previous pass's image makes this pass download it again.
        QFile::remove(FirmwareImageFile::path(QStringLiteral("VT9_13.bin")));

        const QDateTime before = Clock::now();
        EXPECT_EQ(check(), Outcome::Stored);
        const QList<SimRequest> queries = host.requestsTo(QStringLiteral("app.do"), QStringLiteral("queryrom"));
        ASSERT_EQ(queries.size(), 1);
        // The query carries the MAC upper-cased, the model and the band's current version.
        EXPECT_EQ(queries.first().target, "/app.do?method=queryrom&devicemac=F4A1B2C3D4E5&model=VT9&version=12");
        EXPECT_EQ(host.requestsTo(QStringLiteral("firmware/VT9_13.bin")).size(), 1);

        const QString path = FirmwareImageFile::path(QStringLiteral("VT9_13.bin"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), release.image);
        // 0x0077 covers the group and other read, write and execute bits of QFile::Permissions, so
        // the image and its directory are owner-only.
        EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0) << "nobody but the owner";
        EXPECT_EQ(QFileInfo(Sandbox::tmp()).permissions() & 0x0077, 0);
        EXPECT_EQ(images(), QStringList{"VT9_13.bin"}) << "no temporary file stays behind";
        EXPECT_EQ(CheckDeviceVersionUpdate::getMD5WithFilePath(path),
                  QString::fromLatin1(QCryptographicHash::hash(release.image, QCryptographicHash::Md5).toHex()));

        EXPECT_EQ(pref(PreferenceKeys::Serverwatchmodel), "VT9");
        EXPECT_EQ(pref(PreferenceKeys::Serverwatchversion), "13");
        const QDateTime queried = UserDefaults::standardUserDefaults().objectForKey(PreferenceKeys::QueryServerTime).toDateTime();
        // The stored query time may lie up to one second before the check started.
        EXPECT_GE(queried, before.addSecs(-1));
        EXPECT_TRUE(huds.isEmpty());
    }
}

TEST_F(FirmwareCheck, ImagesUpToTheLimitAreKept)
{
    // 2 bytes and 92160 bytes are both kept; the oversize case below fails at 92161, so 92160 is
    // the largest size accepted.
    for (const int size : {2, 92160}) {
        SCOPED_TRACE(size);
        publish(size);
        EXPECT_EQ(check(), Outcome::Stored);
        EXPECT_EQ(QFileInfo(FirmwareImageFile::path(QStringLiteral("VT9_13.bin"))).size(), size);
    }
}

TEST_F(FirmwareCheck, NothingNewerMeansNothingFetched)
{
    publish();
    // Same version, a model with no release, a RetCode of 1 with no Info, and an HTTP 500 reply:
    // none of them leads to a download.
    EXPECT_EQ(check(QStringLiteral("13")), Outcome::NothingNewer);
    EXPECT_EQ(check(QStringLiteral("12"), QStringLiteral("VR2")), Outcome::NothingNewer);
    host.preloadJson(QStringLiteral("app.do"), QStringLiteral("queryrom"), {{QStringLiteral("RetCode"), 1}});
    EXPECT_EQ(check(), Outcome::NothingNewer);
    host.preload(QStringLiteral("app.do"), QStringLiteral("queryrom"), SimReply::text("", 500));
    EXPECT_EQ(check(), Outcome::NoReply);
    EXPECT_TRUE(host.requestsTo(QStringLiteral("firmware/VT9_13.bin")).isEmpty());
    EXPECT_TRUE(images().isEmpty());
    EXPECT_TRUE(huds.isEmpty());
}

TEST_F(FirmwareCheck, AnImageThatCannotBeUsedWritesNothingAndChangesNoPreference)
{
    struct Case
    {
        const char *what;
        std::function<void(ServiceHostSim &, SimFirmwareState::Release &)> change;
        QString model;
        Outcome outcome;
        bool hud;
    };
    // Builds a queryrom reply by hand; an undefined checkSum leaves the CheckSum key out entirely.
    const auto info = [](const QJsonValue &url, const QJsonValue &version, const QJsonValue &checkSum) {
        QJsonObject object{{QStringLiteral("Url"), url}, {QStringLiteral("Version"), version}};
        if (!checkSum.isUndefined())
            object.insert(QStringLiteral("CheckSum"), checkSum);
        return QJsonObject{{QStringLiteral("RetCode"), 1}, {QStringLiteral("Info"), object}};
    };
    const QString vt9 = QStringLiteral("VT9");
    // Each case alters the published release or preloads its own query reply. MD5 problems and
    // failed downloads show the failure status, and a null Url reads as nothing newer. An ftp
    // address, a model that is not a plain name, or a Version that is not a whole number is
    // refused with no status. Only a lower-case MD5 matches, so the upper-case digest fails.
    const std::vector<Case> cases = {
        {"wrong MD5", [](auto &, auto &r) { r.checkSum = QString(32, QLatin1Char('0')); }, vt9, Outcome::ChecksumMismatch, true},
        {"upper-case MD5",
         [](auto &, auto &r) {
             r.checkSum = QString::fromLatin1(QCryptographicHash::hash(r.image, QCryptographicHash::Md5).toHex().toUpper());
         },
         vt9, Outcome::ChecksumMismatch, true},
        {"no CheckSum",
         [&](auto &h, auto &r) {
             h.preloadJson("app.do", "queryrom", info(h.urlFor(SimFirmwareState::path(r)), 13, QJsonValue::Undefined));
         },
         vt9, Outcome::ChecksumMismatch, true},
        {"null Url", [](auto &, auto &r) { r.nullUrl = true; }, vt9, Outcome::NothingNewer, false},
        {"oversize body", [](auto &, auto &r) { r.image = SimFirmwareState::image(13, 92161); }, vt9, Outcome::DownloadFailed, true},
        {"empty body", [](auto &, auto &r) { r.image.clear(); }, vt9, Outcome::DownloadFailed, true},
        {"download refused",
         [](auto &h, auto &r) { h.preload(SimFirmwareState::path(r), QString(), SimReply::text("", 404)); }, vt9,
         Outcome::DownloadFailed, true},
        {"ftp address", [](auto &, auto &r) { r.url = QStringLiteral("ftp://127.0.0.1/VT9_13.bin"); }, vt9, Outcome::Refused, false},
        {"model ../", [](auto &, auto &) {}, QStringLiteral("../"), Outcome::Refused, false},
        {"model with a final line feed", [](auto &, auto &) {}, QStringLiteral("VT9\n"), Outcome::Refused, false},
        {"version with a final line feed",
         [&](auto &h, auto &r) { h.preloadJson("app.do", "queryrom", info(h.urlFor(SimFirmwareState::path(r)), "13\n", "x")); },
         vt9, Outcome::Refused, false},
        {"version 1/2",
         [&](auto &h, auto &r) { h.preloadJson("app.do", "queryrom", info(h.urlFor(SimFirmwareState::path(r)), "1/2", "x")); },
         vt9, Outcome::Refused, false},
        {"version 13.5",
         [&](auto &h, auto &r) { h.preloadJson("app.do", "queryrom", info(h.urlFor(SimFirmwareState::path(r)), 13.5, "x")); },
         vt9, Outcome::Refused, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Preloads, statuses and requests are cleared per case, so each check sees only its own
        // replies and requests.
        host.clearPreloads();
        huds.clear();
        SimFirmwareState::Release release = publish();
        // The change applies to the release before it is republished, or preloads a queryrom reply
        // of its own.
        c.change(host, release);
        SimFirmwareEndpoints::publish(host, release);
        host.clearRequests();

        EXPECT_EQ(check(QStringLiteral("12"), c.model), c.outcome);
        EXPECT_TRUE(images().isEmpty()) << images().join(' ').toStdString();
        // No failing case may leave a model, version or query time preference behind.
        for (const QString &key : {PreferenceKeys::Serverwatchmodel, PreferenceKeys::Serverwatchversion, PreferenceKeys::QueryServerTime})
            EXPECT_FALSE(UserDefaults::standardUserDefaults().contains(key)) << key.toStdString();
        if (c.hud) {
            // The status can arrive after the outcome, so it is awaited rather than read at once.
            EXPECT_TRUE(TestEnvironment::waitUntil([&] { return !huds.isEmpty(); }));
            EXPECT_EQ(huds, QStringList{"固件MD5校验失败"});
        } else {
            EXPECT_TRUE(huds.isEmpty());
        }
        if (c.model != vt9) {
            // A refused model stops the check before any request reaches the host.
            EXPECT_TRUE(host.requests().isEmpty()) << "a model that names no file is not asked about";
        }
    }
}

TEST_F(FirmwareCheck, OneCheckAtATimePerImage)
{
    const SimFirmwareState::Release release = publish();
    // The image download never answers, so the first check stays in its download until the
    // shortened timeout ends it.
    host.preload(SimFirmwareState::path(release), QString(), SimReply::hanging());
    shortenTimeouts(1000);
    std::optional<Outcome> first;
    CheckDeviceVersionUpdate::check(kMac, QStringLiteral("12"), QStringLiteral("VT9"), [&](Outcome o) { first = o; });
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !host.requestsTo(SimFirmwareState::path(release)).isEmpty(); }));
    // A second check of the same image during that wait returns Busy at once and issues no
    // download of its own.
    EXPECT_EQ(check(), Outcome::Busy);
    EXPECT_EQ(host.requestsTo(SimFirmwareState::path(release)).size(), 1);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return first.has_value(); }));
    // The hanging download ends in DownloadFailed once the shortened timeout passes.
    EXPECT_EQ(*first, Outcome::DownloadFailed);
}

TEST(FirmwareMd5, OfFilesReadInPiecesAndOfText)
{
    const QString path = QDir(Sandbox::tmp()).filePath(QStringLiteral("md5.bin"));
    QDir().mkpath(Sandbox::tmp());
    // 1004 bytes, hashed from the file rather than from memory.
    const QByteArray contents = QByteArray(1000, 'a') + "tail";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();
    EXPECT_EQ(CheckDeviceVersionUpdate::getMD5WithFilePath(path),
              QString::fromLatin1(QCryptographicHash::hash(contents, QCryptographicHash::Md5).toHex()));
    // A missing file gives no digest at all, not an empty string.
    EXPECT_EQ(CheckDeviceVersionUpdate::getMD5WithFilePath(path + "-missing"), std::nullopt);
    EXPECT_EQ(CheckDeviceVersionUpdate::getMD5WithData(QByteArray("abc\0def", 7)), "900150983cd24fb0d6963f7d28e17f72");
}

// A download that comes after its user logged out writes nothing of theirs
// into the next user's preferences and shows them no failure.
TEST_F(FirmwareCheck, ADownloadThatEndsAfterTheLogoutSetsNoPreferenceAndShowsNothing)
{
    const SimFirmwareState::Release release = publish();
    for (const bool intact : {true, false}) {
        SCOPED_TRACE(intact ? "the image" : "a damaged image");
        QFile::remove(FirmwareImageFile::path(QStringLiteral("VT9_13.bin")));
        // The download starts under user 10001.
        UserDefaults::standardUserDefaults().setInteger(10001, PreferenceKeys::UserId);
        SimReply::Responder image;
        host.preload(QStringLiteral("firmware/VT9_13.bin"), QString(),
                     SimReply::later([&](SimReply::Responder r) { image = std::move(r); }));
        std::optional<Outcome> outcome;
        CheckDeviceVersionUpdate::check(kMac, QStringLiteral("12"), QStringLiteral("VT9"), [&](Outcome o) { outcome = o; });
        // Waits until the download request has reached the host and its responder is stored.
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return bool(image); }));

        // Logout, cleared preferences and a new user 10002 all happen while the download is still
        // open.
        UserSession::shared().end();
        UserDefaults::standardUserDefaults().removePersistentDomain();
        UserDefaults::standardUserDefaults().setInteger(10002, PreferenceKeys::UserId);
        image(SimReply::text(intact ? release.image : QByteArray("not the image"), 200, "application/octet-stream"));
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return outcome.has_value(); }));
        // Whether the image is intact or damaged, the check must not report Stored for the user
        // who left.
        EXPECT_NE(*outcome, Outcome::Stored);
        EXPECT_TRUE(pref(PreferenceKeys::Serverwatchmodel).isEmpty());
        EXPECT_TRUE(pref(PreferenceKeys::Serverwatchversion).isEmpty());
        EXPECT_FALSE(UserDefaults::standardUserDefaults().contains(PreferenceKeys::QueryServerTime));
        // Running pending events gives any queued failure status the chance to arrive before huds
        // is checked.
        TestEnvironment::processEvents();
        EXPECT_TRUE(huds.isEmpty()) << huds.join(',').toStdString();
        host.clearPreloads();
    }
}

} // namespace

#include "app/PreferenceKeys.h"
#include "app/WBLogSingleton.h"
#include "platform/core/Clock.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"
#include "tests/support/LocalTimeZone.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace {

// The log's times are local wall-clock times; these tests run at UTC+8.
using ShanghaiTime = LocalTimeZone;

// 12:00:05 in Shanghai.
const QDateTime kNoonInShanghai = QDateTime(QDate(2015, 6, 1), QTime(4, 0, 5), Qt::UTC);

class WBLogSingletonTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Clock::setFixed(kNoonInShanghai);
        UserDefaults::standardUserDefaults().setInteger(12345, PreferenceKeys::UserId);
    }

    static QByteArray logContents()
    {
        QFile file(WBLogSingleton::logFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void writeFile(const QString &path, qint64 size)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(file.resize(size));
    }

    ShanghaiTime m_zone;
    WBLogSingleton &log = WBLogSingleton::sharedSingleTon();
};

TEST_F(WBLogSingletonTest, EntriesShowLocalTimeUnderAZeroOffsetAndRunTogether)
{
    log.writeLog(QStringLiteral("连接成功"));
    log.writeLog(QStringLiteral(" sync done \n"));
    EXPECT_EQ(logContents(), QStringLiteral("2015-06-01 12:00:05 +0000 连接成功"
                                            "2015-06-01 12:00:05 +0000  sync done \n")
                                 .toUtf8());
    EXPECT_EQ(WBLogSingleton::logFilePath(), Sandbox::library() + QStringLiteral("/userid12345.txt"));
}

TEST_F(WBLogSingletonTest, EachEntryKeepsItsOwnSecondAndTimeZone)
{
    log.writeLogBuffered(QStringLiteral("a"));
    Clock::setFixed(kNoonInShanghai.addSecs(1));
    log.writeLogBuffered(QStringLiteral("b"));
    qputenv("TZ", "UTC");
    tzset();
    log.writeLogBuffered(QStringLiteral("c"));
    log.flush();
    EXPECT_EQ(logContents(), QByteArray("2015-06-01 12:00:05 +0000 a"
                                        "2015-06-01 12:00:06 +0000 b"
                                        "2015-06-01 04:00:06 +0000 c"));
}

TEST_F(WBLogSingletonTest, FileIsNamedAfterTheUserIdAsAnInteger)
{
    const std::pair<QVariant, QString> cases[] = {
        {QVariant(qint64(77)), QStringLiteral("userid77.txt")},
        {QVariant(77.0), QStringLiteral("userid77.txt")},
        {QVariant(QStringLiteral("77")), QStringLiteral("userid77.txt")},
        {QVariant(), QStringLiteral("userid0.txt")},
    };
    for (const auto &[stored, name] : cases) {
        SCOPED_TRACE(name.toStdString() + " from " + stored.toString().toStdString());
        UserDefaults::standardUserDefaults().setObject(stored, PreferenceKeys::UserId);
        EXPECT_EQ(WBLogSingleton::logFilePath(), Sandbox::library() + QLatin1Char('/') + name);
    }
}

TEST_F(WBLogSingletonTest, AFileAtTheCapIsAppendedToAndOneByteMoreIsReplaced)
{
    const QByteArray entry = "2015-06-01 12:00:05 +0000 x";
    const QString path = WBLogSingleton::logFilePath();

    writeFile(path, WBLogSingleton::UserLogCap);
    log.writeLog(QStringLiteral("x"));
    EXPECT_EQ(QFile(path).size(), WBLogSingleton::UserLogCap + entry.size());

    writeFile(path, WBLogSingleton::UserLogCap + 1);
    log.writeLog(QStringLiteral("x"));
    EXPECT_EQ(logContents(), entry);
}

TEST_F(WBLogSingletonTest, EntriesFromSeveralThreadsAreAllKeptWhole)
{
    constexpr int kThreads = 8;
    constexpr int kEntriesEach = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([t, this] {
            for (int i = 0; i < kEntriesEach; ++i)
                log.writeLog(QStringLiteral("thread %1 entry %2\n").arg(t).arg(i));
        });
    }
    for (std::thread &writer : writers)
        writer.join();

    QSet<QByteArray> lines;
    for (const QByteArray &line : logContents().split('\n')) {
        if (!line.isEmpty())
            lines.insert(line);
    }
    ASSERT_EQ(lines.size(), kThreads * kEntriesEach);
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kEntriesEach; ++i)
            EXPECT_TRUE(lines.contains(QStringLiteral("2015-06-01 12:00:05 +0000 thread %1 entry %2").arg(t).arg(i).toUtf8()));
    }
}

TEST_F(WBLogSingletonTest, SecretsNeverReachTheFile)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("GET http://h/register.do?method=appphonenew&phoneNumber=138&password1=s%26cret&password2=s%26cret&phoneCode=1234"),
         QStringLiteral("GET http://h/register.do?method=appphonenew&phoneNumber=138&password1=***&password2=***&phoneCode=***")},
        {QStringLiteral("login body method=applogin&phoneNumber=138&password=hunter2"),
         QStringLiteral("login body method=applogin&phoneNumber=138&password=***")},
        {QStringLiteral(R"(reply {"RetCode":0,"Uptoken":"abc:def=="})"),
         QStringLiteral(R"(reply {"RetCode":0,"Uptoken":***})")},
        {QStringLiteral(R"({"passWord": "two words"})"), QStringLiteral(R"({"passWord": ***})")},
        {QStringLiteral("card session key=0011223344556677\nappSecret: xyz"),
         QStringLiteral("card session key=***\nappSecret: ***")},
        // Whole values, however they are written.
        {QStringLiteral("login password=two words here&next=1"), QStringLiteral("login password=***&next=1")},
        {QStringLiteral(R"({"password":"a\"b c","phoneNumber":"138"})"),
         QStringLiteral(R"({"password":***,"phoneNumber":"138"})")},
        {QStringLiteral(R"({"token":{"id":"x","sig":"y"},"RetCode":0})"), QStringLiteral(R"({"token":***,"RetCode":0})")},
        {QStringLiteral("header Authorization: Bearer abc.def.ghi\nnext"), QStringLiteral("header Authorization: ***\nnext")},
        {QStringLiteral("query=phone%3D138%26pwd%3Dhunter2%26x%3D1"), QStringLiteral("query=phone%3D138%26pwd%3D***%26x%3D1")},
        {QStringLiteral("p%61ssword=hunter2"), QStringLiteral("p%61ssword=***")},
        {QStringLiteral(R"(codes {"verifyCode":"5678","ErrCode":3,"RetCode":0} checkcode=9911)"),
         QStringLiteral(R"(codes {"verifyCode":***,"ErrCode":3,"RetCode":0} checkcode=***)")},
        {QStringLiteral("fetch http://admin:s3cret@host:8080/x.do"), QStringLiteral("fetch http://admin:***@host:8080/x.do")},
        {QStringLiteral(" connected mac:A1B2C3D4E5F6 steps=120 \n"), QStringLiteral(" connected mac:A1B2C3D4E5F6 steps=120 \n")},
        // Capitals, and a name that is a secret only once folded from outside ASCII.
        {QStringLiteral("LOGIN PASSWORD=HUNTER2"), QStringLiteral("LOGIN PASSWORD=***")},
        {QStringLiteral("X-Auth-Token: abc"), QStringLiteral("X-Auth-Token: ***")},
        // Two secret words begin with the same letter; one begins inside a name.
        {QStringLiteral("login pwd=hunter2"), QStringLiteral("login pwd=***")},
        {QStringLiteral("session sessionKey=abc"), QStringLiteral("session sessionKey=***")},
        {QStringLiteral("{\"app\u212Aey\":\"abc\"}"), QStringLiteral("{\"app\u212Aey\":***}")}, // a Kelvin sign for the K
    };
    for (const auto &[text, logged] : cases) {
        SCOPED_TRACE(text.toStdString());
        QFile::remove(WBLogSingleton::logFilePath());
        log.writeLog(text);
        EXPECT_EQ(logContents(), "2015-06-01 12:00:05 +0000 " + logged.toUtf8());
    }
}

} // namespace

TEST_F(WBLogSingletonTest, ASinkTakesEveryEntryInPlaceOfTheFile)
{
    log.writeLogBuffered(QStringLiteral("held before the sink "));
    QByteArray taken;
    log.setSink([&](const QByteArray &entries) { taken += entries; });
    log.writeLog(QStringLiteral("login body method=applogin&password=hunter2"));
    log.writeLogBuffered(QStringLiteral("per record"));
    log.setSink({});

    EXPECT_EQ(taken, QStringLiteral("2015-06-01 12:00:05 +0000 login body method=applogin&password=***"
                                    "2015-06-01 12:00:05 +0000 per record")
                         .toUtf8());
    EXPECT_EQ(logContents(), "2015-06-01 12:00:05 +0000 held before the sink ") << "held entries go to the file first";
}

TEST_F(WBLogSingletonTest, LinesHeldTogetherAreEntriesOfTheirOwnInTheirOrder)
{
    log.writeLogBuffered(QStringLiteral("held first "));
    log.writeLogBuffered(QStringList{QStringLiteral("one "), QStringLiteral("login pwd=hunter2"), QStringLiteral(" two ")});
    log.writeLogBuffered(QStringList{});
    log.writeLog(QStringLiteral("written"));

    EXPECT_EQ(logContents(), QStringLiteral("2015-06-01 12:00:05 +0000 held first "
                                            "2015-06-01 12:00:05 +0000 one "
                                            "2015-06-01 12:00:05 +0000 login pwd=***"
                                            "2015-06-01 12:00:05 +0000  two "
                                            "2015-06-01 12:00:05 +0000 written")
                                 .toUtf8());
}

// The app sends the preferences' reports to this log. A buffered line that is
// the first to read the preferences, from a damaged file, makes a report
// while it is being written: both lines must land, and nothing may hang.
TEST_F(WBLogSingletonTest, APreferencesReportDuringABufferedLineLandsInTheLog)
{
    UserDefaults::setReporter([](const QString &message) { WBLogSingleton::sharedSingleTon().writeLog(message); });
    const QString prefs = UserDefaults::standardUserDefaults().filePath();
    UserDefaults::resetStandardUserDefaults();
    {
        QFile damaged(prefs);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("{damaged");
    }
    log.writeLogBuffered(QStringLiteral(" buffered"));
    log.flush();
    UserDefaults::setReporter({});
    const QByteArray written = logContents();
    EXPECT_TRUE(written.contains("buffered"));
    EXPECT_TRUE(written.contains(prefs.toUtf8())) << written.toStdString();
}

// Lines held for a sync are written when the application quits, as soon as
// its event loop ends (a closed window, SIGTERM): not only when the
// application object goes, which a process that ends early never reaches.
// The event loop runs and quits in a fresh start of this program: a quit
// runs every slot of the program's objects, which the other tests still use.
// (The test's own listeners are silent there, so it makes its own sandbox.)
TEST(WBLogSingletonQuit, HeldLinesAreWrittenWhenTheApplicationIsAboutToQuit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QTemporaryDir home;
            Sandbox::setHome(home.path());
            UserDefaults::resetStandardUserDefaults();
            const ShanghaiTime zone;
            Clock::setFixed(kNoonInShanghai);
            UserDefaults::standardUserDefaults().setInteger(12345, PreferenceKeys::UserId);
            WBLogSingleton &log = WBLogSingleton::sharedSingleTon();
            const auto written = [] {
                QFile file(WBLogSingleton::logFilePath());
                return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            };
            log.writeLogBuffered(QStringLiteral(" record 1 \n"));
            log.writeLogBuffered(QStringLiteral(" record 2 \n"));
            const bool held = written().isEmpty();
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
            QCoreApplication::exec();
            const QByteArray atQuit = written();
            std::fprintf(stderr, "held before the quit: %d; written once the event loop ended: \"%s\"\n", held,
                         atQuit.constData());
            std::fflush(stderr);
            home.remove();
            std::_Exit(held && atQuit == "2015-06-01 12:00:05 +0000  record 1 \n"
                                         "2015-06-01 12:00:05 +0000  record 2 \n"
                           ? 0
                           : 1);
        },
        testing::ExitedWithCode(0), "");
}

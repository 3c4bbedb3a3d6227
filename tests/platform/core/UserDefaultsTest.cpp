/*
 * Tests UserDefaults, the preferences store kept in one file. The file is a JSON object that maps
 * each key to a {"t", "v"} pair. Values of every supported kind keep their type across a restart,
 * and readers convert numbers and text they find. A burst of writes becomes one save on the next
 * event-loop turn, unless synchronize forces it sooner. Failed saves and damaged files are
 * reported through the static reporter. restart() drops the shared instance, which saves pending
 * writes as it goes, then reads the file again, so reading after restart checks what reached disk.
 */
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A restart: the shared instance is dropped and the file read again.
UserDefaults &restart()
{
    // The instance being dropped writes any pending changes first, so the new instance gets its
    // values from the file, not from memory.
    UserDefaults::resetStandardUserDefaults();
    return UserDefaults::standardUserDefaults();
}

} // namespace

TEST(UserDefaults, EveryKindKeepsItsTypeAndValueAcrossARestart)
{
    // The 123 milliseconds make the round trip keep sub-second precision.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1262278861123);
    const QVariantMap device{{"DeviceModel", "VT9"}, {"CurrentBattery", 87}, {"Mac", "C4BE84A1B2C3"}};
    const struct
    {
        const char *key;
        QVariant value;
        int type;
    } cases[] = {
        {"int64", QVariant::fromValue<qint64>(9007199254740993LL), QMetaType::LongLong}, // beyond a double's precision
        {"negative", QVariant::fromValue<qint64>(-210), QMetaType::LongLong},
        {"zero", QVariant::fromValue<qint64>(0), QMetaType::LongLong},
        {"real", 65.5, QMetaType::Double},
        {"bool", true, QMetaType::Bool},
        {"text", QStringLiteral("迅鹿 & = ?"), QMetaType::QString},
        {"emptyText", QString(""), QMetaType::QString},
        {"date", when, QMetaType::QDateTime},
        {"data", QByteArray("\x00\x01\xff", 3), QMetaType::QByteArray},
        {"list", QVariantList{QStringLiteral("北京"), QVariant::fromValue<qint64>(3)}, QMetaType::QVariantList},
        {"dictionary", device, QMetaType::QVariantMap},
    };
    // All values are set before one restart, so they reach the file in a single save.
    for (const auto &c : cases)
        UserDefaults::standardUserDefaults().setObject(c.value, QString::fromLatin1(c.key));

    UserDefaults &after = restart();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const QVariant read = after.objectForKey(QString::fromLatin1(c.key));
        EXPECT_EQ(read.metaType().id(), c.type);
        // Containers are checked element by element: 87, stored as an int, is read back with
        // toLongLong, and the list's second element must still be a LongLong.
        if (c.type == QMetaType::QVariantMap) {
            EXPECT_EQ(read.toMap().value("DeviceModel").toString(), "VT9");
            EXPECT_EQ(read.toMap().value("CurrentBattery").toLongLong(), 87);
        } else if (c.type == QMetaType::QVariantList) {
            EXPECT_EQ(read.toList().value(0).toString(), QStringLiteral("北京"));
            EXPECT_EQ(read.toList().value(1).metaType().id(), QMetaType::LongLong);
        } else {
            // Scalars must compare equal as whole QVariants, so the large integer comes back exact
            // and the date keeps its milliseconds.
            EXPECT_EQ(read, c.value);
        }
    }
}

TEST(UserDefaults, JsonValuesCopiedFromAReplyKeepTheirKind)
{
    // Values taken from the parsed reply are QJsonValue, QJsonArray and QJsonObject wrapped in
    // QVariant. setObject must store them as the plain kinds the readers below expect.
    const QJsonObject reply = QJsonDocument::fromJson(R"({"UserId": 10001, "Nickname": "迅鹿", "data": [{"Mac": "F4A1"}]})").object();
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(QVariant::fromValue(reply.value("UserId")), "UserId");
    defaults.setObject(QVariant::fromValue(reply.value("Nickname")), "Nickname");
    defaults.setObject(QVariant::fromValue(reply.value("data").toArray()), "devices");
    defaults.setObject(QVariant::fromValue(reply), "reply");
    UserDefaults &after = restart();
    EXPECT_EQ(after.integerForKey("UserId"), 10001);
    EXPECT_EQ(after.stringForKey("Nickname"), QStringLiteral("迅鹿"));
    EXPECT_EQ(after.objectForKey("devices").toList().value(0).toMap().value("Mac").toString(), "F4A1");
    // The whole reply object comes back as a map whose UserId is an integer.
    EXPECT_EQ(after.objectForKey("reply").toMap().value("UserId").toLongLong(), 10001);
}

TEST(UserDefaults, AbsentIsDistinctFromZeroAndReadsAsZero)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // A stored 0 and a missing key both read as 0 from integerForKey. Only contains and the
    // validity of objectForKey tell them apart.
    defaults.setInteger(0, "Height");
    EXPECT_TRUE(defaults.contains("Height"));
    EXPECT_FALSE(defaults.contains("Weight"));
    EXPECT_FALSE(defaults.objectForKey("Weight").isValid());
    EXPECT_EQ(defaults.integerForKey("Weight"), 0);
    EXPECT_TRUE(restart().contains("Height"));
}

TEST(UserDefaults, ReadersTakeTheNumberOrTextTheyFind)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(QStringLiteral("87"), "watchbattery");
    defaults.setObject(170.9, "Height");
    defaults.setInteger(1, "alarmDefault");
    // The text "87" parses to 87, and 170.9 truncates toward zero to 170. The integer 1 reads as
    // true, and also as the text "1".
    EXPECT_EQ(defaults.integerForKey("watchbattery"), 87);
    EXPECT_EQ(defaults.integerForKey("Height"), 170);
    EXPECT_TRUE(defaults.boolForKey("alarmDefault"));
    EXPECT_EQ(defaults.stringForKey("alarmDefault"), "1");
}

TEST(UserDefaults, ANumberNoIntegerCanHoldReadsAsZero)
{
    // A damaged or hand-edited file may hold any real number: reading one
    // past the integer range must not overflow.
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // Each case is outside qint64 (about ±9.22e18) or not finite. Every one gives 0 from
    // integerForKey and no value from integerValueForKey, instead of a wrapped or undefined
    // conversion.
    const QVariant cases[] = {6.77e89, -1.0e19, 9.3e18, QStringLiteral("1e300"), QStringLiteral("-inf")};
    for (const QVariant &stored : cases) {
        SCOPED_TRACE(stored.toString().toStdString());
        defaults.setObject(stored, "Weight");
        EXPECT_EQ(defaults.integerForKey("Weight"), 0);
        EXPECT_EQ(defaults.integerValueForKey("Weight"), std::nullopt);
    }
    defaults.setObject(-9.2e18, "Weight");
    // -9.2e18 lies just above the lower bound of about -9.223e18, so it converts instead of being
    // rejected.
    EXPECT_EQ(defaults.integerForKey("Weight"), qint64(-9.2e18)) << "a large number within the range is kept";
}

TEST(UserDefaults, RemovesOneKeyAndTheWholeDomain)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setInteger(7, "UserId");
    defaults.setObject("C4BE84A1B2C3", "last_watch");
    defaults.removeObjectForKey("last_watch");
    // Removing a key counts as a change and is saved, so the restarted instance lacks it while
    // keeping UserId.
    EXPECT_FALSE(restart().contains("last_watch"));
    EXPECT_TRUE(UserDefaults::standardUserDefaults().contains("UserId"));

    // removePersistentDomain empties both memory and the file, as the two checks show: before and
    // after a restart.
    UserDefaults::standardUserDefaults().removePersistentDomain();
    EXPECT_TRUE(UserDefaults::standardUserDefaults().dictionaryRepresentation().isEmpty());
    EXPECT_TRUE(restart().dictionaryRepresentation().isEmpty());
}

TEST(UserDefaults, ABurstOfWritesIsOneSaveOnTheNextTurnOfTheEventLoop)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QString path = defaults.filePath();
    // A hundred setInteger calls only schedule a save; the file appears once the event loop has
    // turned.
    for (int i = 0; i < 100; ++i)
        defaults.setInteger(i, QStringLiteral("k%1").arg(i));
    EXPECT_FALSE(QFile::exists(path)) << "nothing is written mid-burst";

    QCoreApplication::processEvents();
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(QDir(QFileInfo(path).dir()).entryList(QDir::Files).size(), 1) << "no temporary file stays behind";
    // A second instance built on the same path reads the file on its own, apart from the shared
    // one.
    UserDefaults reread(path);
    EXPECT_EQ(reread.dictionaryRepresentation().size(), 100);

    defaults.setInteger(7, QStringLiteral("UserId"));
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(path).integerForKey(QStringLiteral("UserId")), 7) << "synchronize saves at once";

    defaults.setInteger(8, QStringLiteral("UserId"));
    EXPECT_EQ(restart().integerForKey(QStringLiteral("UserId")), 8) << "pending writes are saved when it goes away";
}

TEST(UserDefaults, TheSameValueAgainSavesNothingButTheSameNumberAsTextDoes)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QString path = defaults.filePath();
    defaults.setObject(QStringLiteral("1"), QStringLiteral("k"));
    ASSERT_TRUE(defaults.synchronize());
    // Deleting the file after a save means any later save shows up as the file reappearing.
    ASSERT_TRUE(QFile::remove(path));

    defaults.setObject(QStringLiteral("1"), QStringLiteral("k"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(path)) << "an unchanged value is not saved again";

    // Stored text "1" and the integer 1 are of different kinds, so this counts as a change. The
    // saved value then reads back as a LongLong.
    defaults.setInteger(1, QStringLiteral("k"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(QFile::exists(path)) << "a number in place of the same text is a change";
    EXPECT_EQ(restart().objectForKey(QStringLiteral("k")).metaType().id(), QMetaType::LongLong);
}

namespace {

// Collects what the preferences report, for one test.
class Reports
{
public:
    Reports()
    {
        // The lambda captures this, so the destructor must clear the reporter before lines goes
        // away.
        UserDefaults::setReporter([this](const QString &message) { lines.append(message); });
    }
    ~Reports() { UserDefaults::setReporter({}); }
    QStringList lines;
};

} // namespace

namespace {

// Puts a file where the preferences' folder should be, so saves fail; the
// folder's path, empty when that could not be done.
QString blockFolderOf(const UserDefaults &defaults)
{
    // Deletes the preferences folder and everything in it, then creates an empty file at the
    // folder's path so later saves cannot write there.
    const QString folder = QFileInfo(defaults.filePath()).absolutePath();
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    // Returns an empty path when the blocking file cannot be created, which callers assert
    // against.
    return blocker.open(QIODevice::WriteOnly) ? folder : QString();
}

} // namespace

TEST(UserDefaults, AFailedSaveIsReportedAndTriedAgain)
{
    Reports reports;
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QString folder = blockFolderOf(defaults);
    ASSERT_FALSE(folder.isEmpty());
    defaults.setInteger(1, QStringLiteral("a"));
    // The save fails and is reported once, while the value stays pending in memory.
    EXPECT_FALSE(defaults.synchronize());
    ASSERT_EQ(reports.lines.size(), 1);
    EXPECT_TRUE(reports.lines.first().contains(QStringLiteral("cannot save"))) << reports.lines.first().toStdString();

    ASSERT_TRUE(QFile::remove(folder));
    // With the blocker gone, the same pending value saves on the next synchronize without being
    // set again.
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(restart().integerForKey(QStringLiteral("a")), 1);
}

TEST(UserDefaults, AFailedLastSaveReportsToAReporterThatReadsThePreferences)
{
    // As the app's reporter does: it writes to the user's log, whose name
    // comes from the preferences.
    QStringList lines;
    // This reporter calls standardUserDefaults while resetStandardUserDefaults is dropping the old
    // instance, so that call must return from inside the failing final save.
    UserDefaults::setReporter([&lines](const QString &message) {
        lines << message + QString::number(UserDefaults::standardUserDefaults().integerForKey(QStringLiteral("UserId")));
    });
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QString folder = blockFolderOf(defaults);
    ASSERT_FALSE(folder.isEmpty());
    defaults.setInteger(1, QStringLiteral("a"));
    UserDefaults::resetStandardUserDefaults(); // its last save fails and reports
    UserDefaults::setReporter({});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(QStringLiteral("cannot save")));
    // Removing the blocking file frees the folder path for later tests.
    ASSERT_TRUE(QFile::remove(folder));
}

TEST(UserDefaults, ADamagedFileIsMovedAsideReportedAndTheAppStartsClean)
{
    const QByteArray random("\x8f\x00\xd3{\"t\x01\xfe", 9);
    // The cases cover JSON cut off mid-key, bytes that are not JSON at all, and valid JSON whose
    // top level is an array instead of an object.
    const std::pair<const char *, QByteArray> cases[] = {
        {"cut short", R"({"UserId":{"t":"i","v":"10001"},"last_wat)"},
        {"random bytes", random},
        {"not an object", R"([{"t":"i","v":"1"}])"},
    };
    for (const auto &[label, content] : cases) {
        SCOPED_TRACE(label);
        Reports reports;
        const QString path = UserDefaults::standardUserDefaults().filePath();
        // The folder is wiped first, so the .damaged-* match below sees only this case's file.
        QDir(QFileInfo(path).dir()).removeRecursively();
        QDir().mkpath(QFileInfo(path).absolutePath());
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }

        UserDefaults &reread = restart();
        EXPECT_TRUE(reread.dictionaryRepresentation().isEmpty());
        ASSERT_EQ(reports.lines.size(), 1);
        EXPECT_TRUE(reports.lines.first().contains(QStringLiteral("damaged"))) << reports.lines.first().toStdString();

        // The damaged file is renamed to its own name plus a .damaged- suffix in the same folder,
        // and the report names that new path.
        const QStringList aside = QFileInfo(path).dir().entryList({QFileInfo(path).fileName() + ".damaged-*"});
        ASSERT_EQ(aside.size(), 1);
        QFile kept(QFileInfo(path).dir().filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), content) << "the damaged file is kept as it was";
        EXPECT_TRUE(reports.lines.first().contains(kept.fileName()));

        // With the damaged file moved aside, saves go to the usual path again.
        reread.setInteger(2, QStringLiteral("b"));
        EXPECT_EQ(restart().integerForKey(QStringLiteral("b")), 2);
    }
}

TEST(UserDefaults, AValueOfTheWrongKindReadsAsAbsentNeverAsZero)
{
    struct Case
    {
        const char *stored;
        bool present;
        std::optional<qint64> integer;
    };
    // An entry whose v does not fit its t is dropped from the store and reported once. Examples
    // are "abc" or the number 12 under "i", "yes" under "b", a list holding such an entry, or a
    // bare 10001 with no t/v pair. An entry that is well formed but not integral is kept, and
    // integerValueForKey gives no value: "abc" under "s", 1.5 under "r", or true under "b". " 42 "
    // under "s" reads as 42.
    const Case cases[] = {
        {R"({"t":"i","v":"10001"})", true, 10001},
        {R"({"t":"s","v":" 42 "})", true, 42},
        {R"({"t":"r","v":170.0})", true, 170},
        {R"({"t":"i","v":"abc"})", false, std::nullopt},
        {R"({"t":"i","v":12})", false, std::nullopt},
        {R"({"t":"b","v":"yes"})", false, std::nullopt},
        {R"({"t":"d","v":"soon"})", false, std::nullopt},
        {R"({"t":"a","v":[{"t":"i","v":"x"}]})", false, std::nullopt},
        {R"(10001)", false, std::nullopt},
        {R"({"t":"s","v":"abc"})", true, std::nullopt},
        {R"({"t":"r","v":1.5})", true, std::nullopt},
        {R"({"t":"b","v":true})", true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        const QString path = UserDefaults::standardUserDefaults().filePath();
        // The shared instance is dropped before the file is written, so its own save cannot
        // overwrite the hand-written file.
        UserDefaults::resetStandardUserDefaults();
        QDir().mkpath(QFileInfo(path).absolutePath());
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Each case becomes the UserId entry, beside a well-formed Height of 170 that must
            // survive.
            file.write(R"({"Height":{"t":"i","v":"170"},"UserId":)" + QByteArray(c.stored) + "}");
        }
        // The reporter is installed before the new instance reads the file, so reports made while
        // loading are caught.
        Reports reports;
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        EXPECT_EQ(defaults.contains(QStringLiteral("UserId")), c.present);
        EXPECT_EQ(defaults.integerValueForKey(QStringLiteral("UserId")), c.integer);
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("Height")), 170) << "the good values stay";
        EXPECT_EQ(reports.lines.size(), c.present ? 0 : 1);
        // Dropping the instance again lets the next case's file be read fresh.
        UserDefaults::resetStandardUserDefaults();
    }
}

TEST(UserDefaults, ConcurrentWritersLoseNothing)
{
    constexpr int kThreads = 4;
    constexpr int kKeysEach = 50;
    QList<QThread *> threads;
    // Four threads each set 50 distinct keys on the shared instance at once.
    for (int t = 0; t < kThreads; ++t) {
        threads << QThread::create([t] {
            for (int i = 0; i < kKeysEach; ++i)
                UserDefaults::standardUserDefaults().setInteger(i, QStringLiteral("k%1_%2").arg(t).arg(i));
        });
        threads.last()->start();
    }
    for (QThread *thread : threads) {
        thread->wait();
        delete thread;
    }
    // All 200 keys must be in the file after the restart, so no write was lost to the concurrent
    // setters or to a save running between them.
    EXPECT_EQ(restart().dictionaryRepresentation().size(), kThreads * kKeysEach);
}

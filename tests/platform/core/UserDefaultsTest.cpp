#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"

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
    UserDefaults::resetStandardUserDefaults();
    return UserDefaults::standardUserDefaults();
}

} // namespace

TEST(UserDefaults, EveryKindKeepsItsTypeAndValueAcrossARestart)
{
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
    for (const auto &c : cases)
        UserDefaults::standardUserDefaults().setObject(c.value, QString::fromLatin1(c.key));

    UserDefaults &after = restart();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const QVariant read = after.objectForKey(QString::fromLatin1(c.key));
        EXPECT_EQ(read.metaType().id(), c.type);
        if (c.type == QMetaType::QVariantMap) {
            EXPECT_EQ(read.toMap().value("DeviceModel").toString(), "VT9");
            EXPECT_EQ(read.toMap().value("CurrentBattery").toLongLong(), 87);
        } else if (c.type == QMetaType::QVariantList) {
            EXPECT_EQ(read.toList().value(0).toString(), QStringLiteral("北京"));
            EXPECT_EQ(read.toList().value(1).metaType().id(), QMetaType::LongLong);
        } else {
            EXPECT_EQ(read, c.value);
        }
    }
}

TEST(UserDefaults, JsonValuesCopiedFromAReplyKeepTheirKind)
{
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
    EXPECT_EQ(after.objectForKey("reply").toMap().value("UserId").toLongLong(), 10001);
}

TEST(UserDefaults, AbsentIsDistinctFromZeroAndReadsAsZero)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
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
    EXPECT_EQ(defaults.integerForKey("watchbattery"), 87);
    EXPECT_EQ(defaults.integerForKey("Height"), 170);
    EXPECT_TRUE(defaults.boolForKey("alarmDefault"));
    EXPECT_EQ(defaults.stringForKey("alarmDefault"), "1");
}

TEST(UserDefaults, RemovesOneKeyAndTheWholeDomain)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setInteger(7, "UserId");
    defaults.setObject("C4BE84A1B2C3", "last_watch");
    defaults.removeObjectForKey("last_watch");
    EXPECT_FALSE(restart().contains("last_watch"));
    EXPECT_TRUE(UserDefaults::standardUserDefaults().contains("UserId"));

    UserDefaults::standardUserDefaults().removePersistentDomain();
    EXPECT_TRUE(UserDefaults::standardUserDefaults().dictionaryRepresentation().isEmpty());
    EXPECT_TRUE(restart().dictionaryRepresentation().isEmpty());
}

TEST(UserDefaults, WritesLeaveOnlyTheFileAndSurviveACorruptOne)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setInteger(1, "a");
    const QString path = defaults.filePath();
    const QDir folder = QFileInfo(path).dir();
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 1) << "no temporary file stays behind";

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{not json");
    file.close();
    UserDefaults &reread = restart();
    EXPECT_FALSE(reread.contains("a"));
    reread.setInteger(2, "b");
    EXPECT_EQ(restart().integerForKey("b"), 2);
}

TEST(UserDefaults, ConcurrentWritersLoseNothing)
{
    constexpr int kThreads = 4;
    constexpr int kKeysEach = 50;
    QList<QThread *> threads;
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
    EXPECT_EQ(restart().dictionaryRepresentation().size(), kThreads * kKeysEach);
}

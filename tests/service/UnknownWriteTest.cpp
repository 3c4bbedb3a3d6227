#include "app/PreferenceKeys.h"
#include "app/UserSession.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/core/UserDefaults.h"
#include "service/UnknownWrite.h"
#include "service/UnknownWrites.h"
#include "store/WatchDataManager.h"

#include <gtest/gtest.h>

namespace {

using Listed = UnknownWrite::Listed;

const QString kMorning = QStringLiteral("moment \n早");

UnknownWrite keptWrite(const QString &key, const QList<qint64> &listedBefore)
{
    UnknownWrite write(key, kMorning, 0, true);
    write.idsBefore = QSet<qint64>(listedBefore.cbegin(), listedBefore.cend());
    return write;
}

QList<Listed> morning(const QList<qint64> &ids)
{
    QList<Listed> listed;
    for (const qint64 id : ids)
        listed.append({id, kMorning});
    return listed;
}

// A write is what the host lists now with its content and did not list
// before the first press; of several such, the one the host made first (the
// lowest id, whatever order the listing gives).
TEST(UnknownWriteTest, TheWriteIsTheFirstItemWithItsContentMadeSinceItsFirstPress)
{
    const UnknownWrite write = keptWrite(QStringLiteral("a"), {10, 11});
    const struct
    {
        const char *label;
        QList<Listed> now;
        std::optional<qint64> found;
    } cases[] = {
        {"nothing new", morning({10}), std::nullopt},
        {"one new", morning({12, 10}), 12},
        {"new with another content", {{12, QStringLiteral("moment \n晚")}}, std::nullopt},
        {"two new ones, listed newest first", morning({14, 13, 10}), 13},
        {"an empty listing", {}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QHash<QString, qint64> claims = UnknownWrite::claims({write}, c.now, {});
        EXPECT_EQ(claims.contains(write.key) ? std::optional<qint64>(claims.value(write.key)) : std::nullopt, c.found);
    }
}

// Two kept writes of one content each find their own item: what another of
// the user's writes made, or another kept write claims, is never taken; a
// later press claims first, so an earlier write the host never got finds
// nothing.
TEST(UnknownWriteTest, KeptWritesOfOneContentEachFindTheirOwnItem)
{
    // The first was pressed when the host listed 10, the second when it
    // listed 10 and whatever the first had made (11, if the host got it).
    const struct
    {
        const char *label;
        QList<qint64> secondListedBefore;
        QList<qint64> now;
        QSet<qint64> made;
        std::optional<qint64> first;
        std::optional<qint64> second;
    } cases[] = {
        {"both made", {10, 11}, {12, 11, 10}, {}, 11, 12},
        {"only the first made", {10, 11}, {11, 10}, {}, 11, std::nullopt},
        {"only the second made", {10}, {12, 10}, {}, std::nullopt, 12},
        {"neither made", {10}, {10}, {}, std::nullopt, std::nullopt},
        {"both made, and another post made one between them", {10, 11, 12}, {13, 12, 11, 10}, {12}, 11, 13},
        {"the second made, and another post made one after", {10}, {13, 12, 10}, {13}, std::nullopt, 12},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const UnknownWrite first = keptWrite(QStringLiteral("first"), {10});
        const UnknownWrite second = keptWrite(QStringLiteral("second"), c.secondListedBefore);
        const QHash<QString, qint64> claims = UnknownWrite::claims({first, second}, morning(c.now), c.made);
        const auto claimOf = [&](const QString &key) {
            return claims.contains(key) ? std::optional<qint64>(claims.value(key)) : std::nullopt;
        };
        EXPECT_EQ(claimOf(first.key), c.first);
        EXPECT_EQ(claimOf(second.key), c.second);
    }
}

// A write is known by all it carries: the same text with other parts (a
// moment's photos), more or fewer of them, or the same in another order is
// another write; the same text and parts are the same write.
TEST(UnknownWriteTest, AWriteIsKnownByItsContentAndEveryPart)
{
    const QString content = UnknownWrite::contentOf(QStringLiteral("moment"), QString(), QStringLiteral("早安"));
    const QString a = UnknownWrite::hashOf("photo a"), b = UnknownWrite::hashOf("photo b");
    const QString key = UnknownWrite::keyOf(content, {a, b});
    EXPECT_EQ(UnknownWrite::keyOf(content, {UnknownWrite::hashOf("photo a"), UnknownWrite::hashOf("photo b")}), key);
    const QStringList others = {
        UnknownWrite::keyOf(content, {a}),
        UnknownWrite::keyOf(content, {b, a}),
        UnknownWrite::keyOf(content, {a, b, b}),
        UnknownWrite::keyOf(content, {a, UnknownWrite::hashOf("photo c")}),
        UnknownWrite::keyOf(content, {}),
        UnknownWrite::keyOf(UnknownWrite::contentOf(QStringLiteral("moment"), QString(), QStringLiteral("晚安")), {a, b}),
    };
    for (const QString &other : others)
        EXPECT_NE(other, key) << other.toStdString();
}

class UnknownWritesTest : public testing::Test
{
protected:
    void SetUp() override { logIn(10001); }

    static void logIn(qint64 userId) { UserDefaults::standardUserDefaults().setInteger(userId, PreferenceKeys::UserId); }

    // The app quits and starts again on the same sandbox.
    static void restart()
    {
        ServiceRegistry::resetAll();
        UserDefaults::resetStandardUserDefaults();
        WatchDataManager::resetForTesting();
    }
};

// The writes are the user's, in the user's store: kept by key (the first
// press's stays) across a restart, settled one by one, never another user's,
// and gone with the user's session.
TEST_F(UnknownWritesTest, TheUsersUnknownWritesOutliveARestartAndGoWhenSettledOrAtLogout)
{
    UnknownWrites &writes = UnknownWrites::shared();
    writes.keep(keptWrite(QStringLiteral("a"), {10, 11}));
    writes.keep(keptWrite(QStringLiteral("a"), {12}));
    writes.keep(UnknownWrite(QStringLiteral("care 7\n好"), QStringLiteral("care 7\n好"), 3, false));
    writes.keep(keptWrite(QStringLiteral("b"), {}));
    writes.noteMade(kMorning, 20);
    writes.noteMade(QStringLiteral("nothing kept of it"), 21);

    restart();
    UnknownWrites &again = UnknownWrites::shared();
    ASSERT_TRUE(again.find(QStringLiteral("a")).has_value());
    EXPECT_EQ(again.find(QStringLiteral("a"))->idsBefore, QSet<qint64>({10, 11})) << "the first press's listing";
    EXPECT_TRUE(again.find(QStringLiteral("a"))->canLookUp);
    ASSERT_TRUE(again.find(QStringLiteral("care 7\n好")).has_value());
    EXPECT_FALSE(again.find(QStringLiteral("care 7\n好"))->canLookUp);
    QStringList order;
    for (const UnknownWrite &write : again.keptWith(kMorning))
        order << write.key;
    EXPECT_EQ(order, QStringList({"a", "b"})) << "in the order of their first press";
    EXPECT_EQ(again.made(kMorning), QSet<qint64>({20}));
    EXPECT_TRUE(again.made(QStringLiteral("nothing kept of it")).isEmpty()) << "no write of it could take it";

    logIn(10002);
    EXPECT_FALSE(again.find(QStringLiteral("a")).has_value()) << "another user's";
    EXPECT_EQ(again.count(), 0);
    logIn(10001);

    again.settle(QStringLiteral("a"));
    EXPECT_FALSE(again.find(QStringLiteral("a")).has_value());
    EXPECT_EQ(again.made(kMorning), QSet<qint64>({20})) << "kept while a write of its content is";
    again.settle(QStringLiteral("b"));
    EXPECT_TRUE(again.made(kMorning).isEmpty());
    EXPECT_EQ(again.count(), 1);

    UserSession::shared().end();
    EXPECT_EQ(again.count(), 0);
}

} // namespace

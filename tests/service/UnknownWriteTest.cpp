#include "app/UserSession.h"
#include "service/UnknownWrite.h"
#include "service/UnknownWrites.h"

#include <gtest/gtest.h>

namespace {

using Listed = UnknownWrite::Listed;

// The write is what the host lists now with its content and did not list
// before the first press, whatever its stamp says.
TEST(UnknownWriteTest, TheWriteIsTheNewItemWithItsContent)
{
    UnknownWrite write(QStringLiteral("moment\n早"), 0, std::nullopt);
    write.setListedBefore({{10, 5000, QStringLiteral("moment\n早")}, {11, 6000, QStringLiteral("moment\n别的")}});
    const struct
    {
        const char *label;
        QList<Listed> now;
        std::optional<qint64> found;
    } cases[] = {
        {"nothing new", {{10, 5000, QStringLiteral("moment\n早")}}, std::nullopt},
        {"new, later", {{12, 6001, QStringLiteral("moment\n早")}, {10, 5000, QStringLiteral("moment\n早")}}, 12},
        {"new, stamped as the newest before", {{12, 6000, QStringLiteral("moment\n早")}}, 12},
        {"new, stamped before the newest listed then (a clock set back)", {{12, 4000, QStringLiteral("moment\n早")}},
         12},
        {"new with another content", {{12, 7000, QStringLiteral("moment\n晚")}}, std::nullopt},
        {"two new ones: the newest", {{12, 7000, QStringLiteral("moment\n早")}, {13, 8000, QStringLiteral("moment\n早")}},
         13},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(write.heldIn(c.now), c.found);
    }

    UnknownWrite first(QStringLiteral("moment\n早"), 0, std::nullopt);
    first.setListedBefore({});
    EXPECT_EQ(first.heldIn({{1, 1, QStringLiteral("moment\n早")}}), 1) << "a first listing that was empty";
}

// A write is known by all it carries: the same text with other parts (a
// moment's photos), more or fewer of them, or the same in another order is
// another write; the same text and parts are the same write.
TEST(UnknownWriteTest, AWriteIsKnownByItsContentAndEveryPart)
{
    const QString content = UnknownWrite::contentOf(QStringLiteral("moment"), QString(), QStringLiteral("早安"));
    const QByteArray a("photo a"), b("photo b");
    const QString key = UnknownWrite::keyOf(content, {a, b});
    EXPECT_EQ(UnknownWrite::keyOf(content, {QByteArray("photo a"), QByteArray("photo b")}), key);
    const QStringList others = {
        UnknownWrite::keyOf(content, {a}),
        UnknownWrite::keyOf(content, {b, a}),
        UnknownWrite::keyOf(content, {a, b, b}),
        UnknownWrite::keyOf(content, {a, QByteArray("photo c")}),
        UnknownWrite::keyOf(content, {}),
        UnknownWrite::keyOf(UnknownWrite::contentOf(QStringLiteral("moment"), QString(), QStringLiteral("晚安")), {a, b}),
    };
    for (const QString &other : others)
        EXPECT_NE(other, key) << other.toStdString();

    // Another write of the same content that made an item: never this one.
    UnknownWrite write(key, content, 0, std::nullopt);
    write.setListedBefore({{10, 5000, content}});
    const QList<Listed> now = {{10, 5000, content}, {11, 6000, content}, {12, 7000, content}};
    EXPECT_EQ(write.heldIn(now), 12);
    EXPECT_EQ(write.heldIn(now, {12}), 11);
    EXPECT_EQ(write.heldIn(now, {11, 12}), std::nullopt);
}

// The writes are the user's: kept by content (the first press's stays),
// settled one by one, and gone with the user's session.
TEST(UnknownWriteTest, TheUsersUnknownWritesGoWhenSettledOrAtLogout)
{
    UnknownWrites &writes = UnknownWrites::shared();
    writes.keep(UnknownWrite(QStringLiteral("a"), 1, std::nullopt));
    writes.keep(UnknownWrite(QStringLiteral("a"), 2, std::nullopt));
    writes.keep(UnknownWrite(QStringLiteral("b"), 3, std::nullopt));
    ASSERT_NE(writes.find(QStringLiteral("a")), nullptr);
    EXPECT_EQ(writes.find(QStringLiteral("a"))->firstSentMs, 1);
    writes.settle(QStringLiteral("a"));
    EXPECT_EQ(writes.find(QStringLiteral("a")), nullptr);
    EXPECT_NE(writes.find(QStringLiteral("b")), nullptr) << "another content stays";

    writes.noteMade(QStringLiteral("b"), 7);
    EXPECT_EQ(writes.made(QStringLiteral("b")), QSet<qint64>({7}));
    EXPECT_TRUE(writes.made(QStringLiteral("a")).isEmpty());

    UserSession::shared().end();
    EXPECT_EQ(writes.count(), 0);
    EXPECT_TRUE(writes.made(QStringLiteral("b")).isEmpty());
}

} // namespace

/*
 * Tests how raw watch answers are read and what the alarm list keeps. WatchControlReply::parse
 * sorts a body into a reply kind or a WatchError, and AlarmListReply::parse reads a count byte
 * followed by that many four-byte entries. AlarmManager::sharedInstance holds one alarm list
 * shared by every test here, filled by initWithResponse and changed by setAlarmArr and
 * updateForAlarm. AlarmRepeatMask tests cover how a repeat byte picks days.
 */
#include "watchlink/AlarmManager.h"
#include "watchlink/AlarmRepeatMask.h"
#include "watchlink/WatchControlReply.h"

#include <gtest/gtest.h>

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the spaces in each body only
// group bytes for reading.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

TEST(WatchControlReply, ReadsTheAnswersTheAppActsOn)
{
    struct Case
    {
        const char *body;
        WatchControlReply::Kind kind;
        // Checked only for Bind cases; a result outside the named constants, such as 5, is kept as
        // it came.
        int bindResult;
    } cases[] = {
        {"00 18 00", WatchControlReply::Bind, BindResultRejected},
        {"00 18 01", WatchControlReply::Bind, BindResultAccepted},
        {"00 18 02", WatchControlReply::Bind, BindResultTimeout},
        {"00 18 05", WatchControlReply::Bind, 5}, // still starts the bind exchange
        {"00 1E 01", WatchControlReply::SingleAlarmWritten, 0},
        {"FF 1E 03 00", WatchControlReply::AlarmEntryWritten, 0},
        {"00 22 03 00", WatchControlReply::AlarmList, 0},
    };
    for (const Case &c : cases) {
        WatchResult<WatchControlReply> reply = WatchControlReply::parse(hex(c.body));
        ASSERT_TRUE(reply.ok()) << c.body;
        EXPECT_EQ(reply->kind, c.kind) << c.body;
        if (c.kind == WatchControlReply::Bind) {
            EXPECT_EQ(reply->bindResult, c.bindResult) << c.body;
        }
    }
}

// A body too short to reach the count, or the entries the count needs, gives TooShort. In the last
// case the count asks for two four-byte entries, but only four bytes follow, so it gives
// CountExceedsPacket.
TEST(WatchControlReply, OtherAnswersAndShortBodiesAreRefused)
{
    struct Case
    {
        const char *body;
        WatchError expected;
    } cases[] = {
        {"", WatchError::TooShort},
        {"00 18", WatchError::TooShort},
        {"00 1E 04", WatchError::UnknownControlAnswer},
        {"00 22 01 00", WatchError::UnknownControlAnswer},
        {"00 1A 01", WatchError::UnknownControlAnswer},
        {"00 22 03", WatchError::TooShort},
        {"00 22 03 02 01020304", WatchError::CountExceedsPacket},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WatchControlReply::parse(hex(c.body)).error(), c.expected) << c.body;
}

TEST(AlarmListReply, ReadsEntriesInOrderAndKeepsOutOfRangeTimes)
{
    // The trailing EEEE lies past the two counted entries and is ignored. Entry bytes 18 and 3C
    // come out as 24 and 60, with no range check on them.
    WatchResult<AlarmListReply> reply = AlarmListReply::parse(hex("00 22 03 02  01 81 18 3C  05 01 06 2D  EEEE"));
    ASSERT_TRUE(reply.ok());
    ASSERT_EQ(reply->alarms.size(), 2);
    EXPECT_EQ(reply->alarms[0], (Alarm{1, 0x81, 24, 60}));
    EXPECT_EQ(reply->alarms[1], (Alarm{5, 0x01, 6, 45}));
}

// Five entries are 20 bytes against the 1020 that a count of 255 needs. Adding 250 × 4 bytes makes
// exactly 255 entries, so the same body then parses.
TEST(AlarmListReply, CountLargerThanTheBodyIsRefused)
{
    // A count of 255 with five entries: no byte past the body is read.
    QByteArray body = hex("00 22 03 FF");
    for (int k = 0; k < 5; ++k)
        body += hex("00 01 07 00");
    EXPECT_EQ(AlarmListReply::parse(body).error(), WatchError::CountExceedsPacket);
    body.append(250 * 4, '\0');
    WatchResult<AlarmListReply> full = AlarmListReply::parse(body);
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(full->alarms.size(), 255);
}

TEST(AlarmManager, ListIsAbsentUntilTheFirstAnswerAndEmptyAfterAnAnswerOfNone)
{
    AlarmManager &manager = AlarmManager::sharedInstance();
    EXPECT_FALSE(manager.hasAlarmArr());
    EXPECT_EQ(manager.initWithResponse(hex("00 22 03 00")), WatchError::None);
    EXPECT_TRUE(manager.hasAlarmArr());
    EXPECT_TRUE(manager.alarmArr().isEmpty());
}

// The reference taken before the second answer still shows the new content. The answer replaces
// what is in the list rather than handing out a new list.
TEST(AlarmManager, EveryAnswerRefillsTheSameList)
{
    AlarmManager &manager = AlarmManager::sharedInstance();
    ASSERT_EQ(manager.initWithResponse(hex("00 22 03 02 01010700 02010800")), WatchError::None);
    const QList<Alarm> &held = manager.alarmArr();
    ASSERT_EQ(manager.initWithResponse(hex("00 22 03 01 09000000")), WatchError::None);
    EXPECT_EQ(&held, &manager.alarmArr());
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(held[0].index, 9);
}

// A refused answer, whether its count is too large or its body too short, returns the error and
// keeps the earlier list.
TEST(AlarmManager, BadAnswerLeavesTheListAsItWas)
{
    AlarmManager &manager = AlarmManager::sharedInstance();
    ASSERT_EQ(manager.initWithResponse(hex("00 22 03 01 01010700")), WatchError::None);
    EXPECT_EQ(manager.initWithResponse(hex("00 22 03 05 02010800")), WatchError::CountExceedsPacket);
    EXPECT_EQ(manager.initWithResponse(hex("00 22")), WatchError::TooShort);
    ASSERT_EQ(manager.alarmArr().size(), 1);
    EXPECT_EQ(manager.alarmArr()[0], (Alarm{1, 1, 7, 0}));
}

// Without a list, an update does not create one. An index with no match changes nothing, and a
// matching index replaces only the first alarm with that index.
TEST(AlarmManager, UpdateForAlarmChangesTheFirstAlarmWithTheSameIndexOnly)
{
    AlarmManager &manager = AlarmManager::sharedInstance();
    manager.updateForAlarm(Alarm{1, 1, 1, 1}); // no list yet: nothing happens
    EXPECT_FALSE(manager.hasAlarmArr());

    manager.setAlarmArr({Alarm{3, 0, 6, 0}, Alarm{4, 0, 7, 0}, Alarm{3, 0, 8, 0}});
    manager.updateForAlarm(Alarm{9, 1, 9, 9});
    EXPECT_EQ(manager.alarmArr(), (QList<Alarm>{Alarm{3, 0, 6, 0}, Alarm{4, 0, 7, 0}, Alarm{3, 0, 8, 0}}));
    manager.updateForAlarm(Alarm{3, 0x81, 6, 30});
    EXPECT_EQ(manager.alarmArr(), (QList<Alarm>{Alarm{3, 0x81, 6, 30}, Alarm{4, 0, 7, 0}, Alarm{3, 0, 8, 0}}));
}

TEST(AlarmManager, GetAlarmAtIndexIsBoundsChecked)
{
    AlarmManager &manager = AlarmManager::sharedInstance();
    manager.setAlarmArr({Alarm{3, 0, 6, 0}});
    EXPECT_EQ(manager.getAlarmAtIndex(0), (Alarm{3, 0, 6, 0}));
    EXPECT_FALSE(manager.getAlarmAtIndex(1).has_value());
    EXPECT_FALSE(manager.getAlarmAtIndex(-1).has_value());
}

// Because a mask of 0x01 leaves every day chosen, 0x01 is no day's bit. With 0x07, only the first
// and last days in DaysInOrder come out unchosen, so they hold 0x02 and 0x04.
TEST(AlarmRepeatMask, ADayIsChosenWhenItsBitIsClear)
{
    for (quint8 day : AlarmRepeatMask::DaysInOrder) {
        EXPECT_TRUE(AlarmRepeatMask::isDayChosen(0x01, day));
        EXPECT_FALSE(AlarmRepeatMask::isDayChosen(0xFF, day));
    }
    // Sunday and Saturday left out: 0x02 | 0x04.
    const quint8 weekdays = 0x01 | 0x02 | 0x04;
    const bool expected[] = {false, true, true, true, true, true, false};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(AlarmRepeatMask::isDayChosen(weekdays, AlarmRepeatMask::DaysInOrder[i]), expected[i]) << i;
}

} // namespace

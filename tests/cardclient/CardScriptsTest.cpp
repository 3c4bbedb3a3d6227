/*
 * Runs the card script interpreter against a scripted card. A script is a run of TLV items: a head
 * with a script id (A6, up to 8 bytes) and a sequence (A7, up to 2 bytes), then either one APDU
 * item or a list of plain and cycle items. run executes a script on channel 1 and keeps the
 * answer, which repeats 90 01 and the head before the results. CardScriptsTransaction puts
 * CSptccMsgTran on a MemoryLink whose responder plays the platform, so full rounds of request,
 * script and final reply can be checked. Reply status codes and the reader callbacks are also
 * covered.
 */
#include "tests/cardclient/CardTestBytes.h"
#include "tests/cardclient/CardTestSetup.h"
#include "tests/cardclient/MemoryLink.h"
#include "tests/cardclient/ScriptedCard.h"

#include "cardclient/core/CScriptHandle.h"
#include "cardclient/core/CSptccMsgTran.h"
#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/FM_TLV_TAG.h"
#include "cardclient/core/apdu_queue.h"
#include "cardclient/core/tlv.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The largest head the malformed cases accept: an 8-byte script id and a 2-byte sequence. Every
// answer repeats these 14 bytes after 90 01.
const std::vector<uint8_t> kScriptHead = hex("A6 08 11 22 33 44 55 66 77 88  A7 02 00 01");
// Commands the scripted card is told to answer. The card records each command it receives, without
// the status word that plain appends.
const std::vector<uint8_t> kSelect = hex("00 A4 04 00");
const std::vector<uint8_t> kRead = hex("00 B0 00 00");

// Encodes through the library's own tlv_encode, so long values take whatever length form it uses.
std::vector<uint8_t> item(uint8_t tag, const std::vector<uint8_t> &value)
{
    std::vector<uint8_t> out;
    EXPECT_EQ(tlv_encode(tag, value, out), 0);
    return out;
}

// A plain item's value is the step id, then the command, then the status word the card must return
// for the run to go on.
std::vector<uint8_t> plain(uint8_t id, const std::vector<uint8_t> &command, const char *expected = "90 00")
{
    return item(FM_TAG_APDU, concat({{id}, command, hex(expected)}));
}

// Holds the cycle id and command, then one entry for each full three bytes of the table: a status
// word and a third byte. In these tests that third byte names the next id to run and FF ends the
// run, so 61 10 02 inside id 2 repeats the same command. A trailing group shorter than three bytes
// is dropped by the loop bound.
std::vector<uint8_t> cycle(uint8_t id, const std::vector<uint8_t> &command, const char *entries)
{
    std::vector<uint8_t> value = concat({item(FM_TAG_CYCLE_ID, {id}), item(FM_TAG_CYCLE_COMMAND, command)});
    const auto table = hex(entries);
    for (size_t at = 0; at + 3 <= table.size(); at += 3)
        value = concat({value, item(FM_TAG_CYCLE_SW_ENTRY, {table[at], table[at + 1], table[at + 2]})});
    return item(FM_TAG_CYCLE_APDU, value);
}

// Wraps items in the APDU list tag. A list answers with an A3 item that holds one A2 per step.
std::vector<uint8_t> list(std::initializer_list<std::vector<uint8_t>> items)
{
    return item(FM_TAG_APDU_LIST, concat(items));
}

struct CardScripts : CardClientTest
{
    void SetUp() override { card.install(); }

    int run(const std::vector<uint8_t> &script)
    {
        CScriptHandle handle;
        handle.channel = 1;
        FM_BYTES out;
        // The reply in out is kept even when the result is an error.
        const int result = handle.ExecuteScript(&reader, FM_BYTES(script), out);
        answer = toVector(out.bytes());
        return result;
    }

    // The A2 results inside the answer's A3 item.
    std::vector<std::vector<uint8_t>> listResults() const
    {
        std::span<const uint8_t> results;
        // Skips the leading 90 01 code before searching.
        EXPECT_EQ(tlv_find_view(std::span(answer).subspan(2), FM_TAG_APDU_RESULT_LIST, &results), 0);
        std::vector<std::vector<uint8_t>> all;
        while (!results.empty()) {
            std::span<const uint8_t> value;
            int32_t size = 0;
            // size counts tag, length and value, so advancing by it lands on the next A2 item.
            EXPECT_EQ(tlv_find_view(results, FM_TAG_APDU_RESULT, &value, &size), 0);
            all.push_back(toVector(value));
            results = results.subspan(static_cast<size_t>(size));
        }
        return all;
    }

    // Answers each command from its own queue of responses set with answer, and records every
    // command it receives.
    ScriptedCard card;
    FM_READER reader;
    std::vector<uint8_t> answer;
};

TEST_F(CardScripts, SingleApduAnswerCarriesTheWholeResponse)
{
    // The response is 14 bytes including 90 00. The A2 length 0F is the step id 05 plus those 14
    // bytes.
    const auto response = hex("6F 10 84 08 A0 00 00 00 03 86 98 07 90 00");
    card.answer(kSelect, {response});
    ASSERT_EQ(run(concat({kScriptHead, plain(0x05, kSelect)})), 0);
    // Only the four command bytes reach the card.
    EXPECT_EQ(card.commands, (std::vector<std::vector<uint8_t>>{kSelect}));
    EXPECT_EQ(answer, concat({hex("90 01"), kScriptHead, hex("A2 0F 05"), response}));
}

TEST_F(CardScripts, SingleApduWithoutAUsableResponseAnswersAnEmptyResult)
{
    const struct
    {
        const char *name;
        // No response, a single byte, and 300 bytes beyond the reader's buffer each leave an A2
        // item of length 0, while the run still returns 0.
        std::vector<std::vector<uint8_t>> responses;
    } cases[] = {
        {"failed transmission", {}},
        {"one byte", {hex("90")}},
        {"longer than the reader's buffer", {filled(300, 0x90)}},
    };
    for (const auto &c : cases) {
        card.answer(kSelect, c.responses);
        ASSERT_EQ(run(concat({kScriptHead, plain(0x05, kSelect)})), 0) << c.name;
        EXPECT_EQ(answer, concat({hex("90 01"), kScriptHead, hex("A2 00")})) << c.name;
    }
}

TEST_F(CardScripts, CycleItemRepeatsUntilItsTableEndsTheRun)
{
    card.answer(kSelect, {hex("90 00")});
    // The first two reads return 61 10, and entry 61 10 02 sends the cycle back to itself. The
    // third returns 90 00, and 90 00 FF ends the run: four commands in all.
    card.answer(kRead, {hex("01 61 10"), hex("02 61 10"), hex("03 90 00")});
    ASSERT_EQ(run(concat({kScriptHead, list({plain(1, kSelect), cycle(2, kRead, "61 10 02  90 00 FF")})})), 0);
    EXPECT_EQ(card.commands, (std::vector<std::vector<uint8_t>>{kSelect, kRead, kRead, kRead}));
    // A plain step's result is its id plus the status word. A cycle step's result is its id plus
    // the whole response.
    EXPECT_EQ(listResults(), (std::vector<std::vector<uint8_t>>{hex("01 90 00"), hex("02 01 61 10"), hex("02 02 61 10"),
                                                                hex("02 03 90 00")}));
    // The answer still opens with 90 01 and the 14-byte head, 16 bytes in all.
    EXPECT_EQ(toVector(std::span(answer).first(16)), concat({hex("90 01"), kScriptHead}));
}

TEST_F(CardScripts, ListRunsThatStop)
{
    // Selects now fail with 6A 82 and reads return 62 00, so each case stops where its list first
    // disagrees.
    card.answer(kSelect, {hex("6A 82")});
    card.answer(kRead, {hex("62 00")});
    // sent counts the commands that reach the card. Ids out of order stop the run before anything
    // is sent. A wrong status word, a jump to a missing id 9, or a status word absent from the
    // table each stop the run after the first step but keep its result. The unscripted 00 C0 00 00
    // fails to transmit and still records a result, 01 01. An empty table does not stop the run:
    // it moves on to the next item.
    const struct
    {
        const char *name;
        std::vector<uint8_t> list;
        size_t sent;
        std::vector<std::vector<uint8_t>> results;
    } cases[] = {
        {"ids out of order", list({plain(1, kRead), plain(3, kRead)}), 0, {}},
        {"unexpected status word", list({plain(1, kSelect), plain(2, kRead)}), 1, {hex("01 6A 82")}},
        {"jump past the end", list({cycle(1, kRead, "62 00 09"), plain(2, kRead), plain(3, kRead), plain(4, kRead)}), 1,
         {hex("01 62 00")}},
        {"status word missing from the table", list({cycle(1, kRead, "90 00 00"), plain(2, kRead)}), 1, {hex("01 62 00")}},
        {"failed transmission", list({plain(1, hex("00 C0 00 00")), plain(2, kRead)}), 1, {hex("01 01")}},
        {"empty table goes on", list({cycle(1, kRead, ""), cycle(2, kRead, "62 00 00")}), 2, {hex("01 62 00"), hex("02 62 00")}},
    };
    for (const auto &c : cases) {
        // The card's answers stay across cases; only its record of sent commands is cleared.
        card.commands.clear();
        ASSERT_EQ(run(concat({kScriptHead, c.list})), 0) << c.name;
        EXPECT_EQ(card.commands.size(), c.sent) << c.name;
        EXPECT_EQ(listResults(), c.results) << c.name;
    }
}

TEST_F(CardScripts, EndlessLoopStopsAtTheStepLimit)
{
    // 61 00 sends the cycle back to id 1 every time, so only kCycleStepLimit bounds the run.
    card.answer(kRead, {hex("61 00")});
    ASSERT_EQ(run(concat({kScriptHead, list({cycle(1, kRead, "61 00 01")})})), 0);
    EXPECT_EQ(card.commands.size(), static_cast<size_t>(kCycleStepLimit));
    // Long responses end the run earlier, while the results still fit their item.
    card.commands.clear();
    // Each response is now 258 bytes. The run stops earlier, below 260 steps, while the results
    // still fit, and every command sent has its result.
    card.answer(kRead, {concat({filled(256, 0x33), hex("61 00")})});
    ASSERT_EQ(run(concat({kScriptHead, list({cycle(1, kRead, "61 00 01")})})), 0);
    EXPECT_LT(card.commands.size(), 260u);
    EXPECT_EQ(listResults().size(), card.commands.size());
}

TEST_F(CardScripts, MalformedScripts)
{
    // Each script breaks one rule: it is too short, has an item after its single APDU, has a
    // missing or oversized head item, lacks an APDU, has an APDU with no room for its status word,
    // has an unknown list tag, has a cycle without an id, or has a command over 256 bytes.
    const struct
    {
        const char *name;
        std::vector<uint8_t> script;
        int result;
    } cases[] = {
        {"five bytes", hex("A6 01 01 A7 00"), FM_ERR_BAD_RESPONSE},
        {"extra item", concat({kScriptHead, plain(5, kSelect), hex("B1 01 00")}), FM_ERR_BAD_RESPONSE},
        {"no script id", concat({hex("A7 02 00 01"), plain(5, kSelect)}), FM_ERR_TLV_NOT_FOUND},
        {"script id over 8 bytes", concat({item(FM_TAG_SCRIPT_ID, filled(9, 1)), hex("A7 02 00 01"), plain(5, kSelect)}),
         FM_ERR_TLV_LENGTH},
        {"sequence over 2 bytes", concat({hex("A6 01 01 A7 03 00 00 01"), plain(5, kSelect)}), FM_ERR_TLV_LENGTH},
        {"no APDU", concat({kScriptHead, hex("B1 01 00")}), FM_ERR_TLV_NOT_FOUND},
        {"APDU without status word", concat({kScriptHead, hex("A0 02 05 90")}), FM_ERR_BAD_RESPONSE},
        {"unknown list item", concat({kScriptHead, list({plain(1, kSelect), hex("A5 01 00")})}), FM_ERR_TLV_NOT_FOUND},
        {"cycle item without id", concat({kScriptHead, list({item(FM_TAG_CYCLE_APDU, item(FM_TAG_CYCLE_COMMAND, kRead))})}),
         FM_ERR_TLV_NOT_FOUND},
        {"command over 256 bytes", concat({kScriptHead, plain(5, filled(257, 0))}), FM_ERR_BAD_RESPONSE},
    };
    for (const auto &c : cases)
        EXPECT_EQ(run(c.script), c.result) << c.name;
    // Every malformed script is refused before any command reaches the card.
    EXPECT_TRUE(card.commands.empty());

    CScriptHandle handle;
    FM_BYTES out;
    EXPECT_EQ(handle.ExecuteScript(nullptr, FM_BYTES(concat({kScriptHead, plain(5, kSelect)})), out), FM_ERR_NO_READER);
    // Channel kApduChannels is out of range, as is 200 in the transaction failures.
    handle.channel = kApduChannels;
    EXPECT_EQ(handle.ExecuteScript(&reader, FM_BYTES(concat({kScriptHead, list({plain(1, kSelect)})})), out),
              FM_ERR_CHANNEL_RANGE);
}

TEST_F(CardScripts, ReplyStatuses)
{
    // 90 00 returns the items after it as content. The listed two-byte codes each map to their own
    // error. 10 00 returns 0x1000 but still hands back its items. 90 01 with no script and a lone
    // byte are both bad responses.
    const struct
    {
        const char *reply;
        int result;
        const char *content;
    } cases[] = {
        {"90 00 01 01 05", 0, "01 01 05"},
        {"90 00", 0, ""},
        {"10 31", FM_ERR_STATUS_1031, ""},
        {"10 40", FM_ERR_STATUS_1040, ""},
        {"10 44", FM_ERR_STATUS_1044, ""},
        {"10 45", FM_ERR_STATUS_1045, ""},
        {"11 06", FM_ERR_STATUS_1106, ""},
        {"10 00 24 01 02", 0x1000, "24 01 02"},
        {"90 01", FM_ERR_BAD_RESPONSE, ""},
        {"90", FM_ERR_BAD_RESPONSE, ""},
    };
    for (const auto &c : cases) {
        CSptccMsgTran transaction;
        FM_BYTES next;
        // content starts non-empty, so each case shows that it is replaced and not appended to,
        // even on error.
        FM_BYTES content(hex("A0 03 05 90 00")); // what an earlier round left
        bool more = true;
        EXPECT_EQ(sptcc_msg_handle2(transaction, &reader, FM_BYTES(hex(c.reply)), &more, next, content), c.result) << c.reply;
        EXPECT_EQ(toVector(content.bytes()), hex(c.content)) << c.reply;
        // None of these replies asks for another round.
        EXPECT_FALSE(more) << c.reply;
    }
}

// The platform's side of a transaction: each request gets the next reply body.
struct CardScriptsTransaction : CardScripts
{
    // A fixed key and a starting counter of 0x10 make every packet predictable, so the counter can
    // be checked after a transaction.
    void SetUp() override
    {
        CardScripts::SetUp();
        std::memcpy(transport.key, hex("00112233445566778899AABBCCDDEEFF").data(), 16);
        std::memcpy(transport.counter, hex("00 00 00 10").data(), 4);
        link.attach(transport);
        // Opens each request after its four-byte prefix, records the body, and replies under the
        // counter that came in. An empty or missing reply becomes an unencrypted session-class
        // packet with flags 0x70 and kind 5, which the client reports as a server error of code 5.
        // Any other reply is encrypted with a MAC in class 16.
        link.responder = [this](const std::vector<uint8_t> &sent, MemoryLink &l) {
            FM_BYTES body;
            FM_PACKET_INFO info;
            ASSERT_EQ(open_packet(transport.key, sent.data() + 4, static_cast<int32_t>(sent.size()) - 4, &info, body), 0);
            requests.push_back(toVector(body.bytes()));
            FM_PACKET_OPTIONS options;
            std::memcpy(options.key, transport.key, 16);
            std::memcpy(options.counter, info.counter, 4);
            options.flags = kMessageFlags;
            if (replies.empty() || replies.front().empty()) {
                options.packetClass = kPacketClassSession;
                options.flags = 0x70;
                options.kind = 5;
            } else {
                options.encryption = 1;
                options.check = FM_CHECK_MAC;
                options.packetClass = 16;
            }
            FM_BYTES packet;
            // With no replies left, an empty body still goes out as the error packet.
            ASSERT_EQ(build_packet(options, FM_BYTES(replies.empty() ? std::vector<uint8_t>{} : replies.front()), packet), 0);
            if (!replies.empty())
                replies.pop_front();
            l.queue(toVector(packet.bytes()));
        };
    }

    FM_TRANSPORT transport;
    MemoryLink link;
    std::deque<std::vector<uint8_t>> replies; // an empty one stands for an error packet of code 5
    std::vector<std::vector<uint8_t>> requests;
};

TEST_F(CardScriptsTransaction, ScriptRoundsUntilTheFinalReply)
{
    card.answer(kSelect, {hex("90 00")});
    // The first reply carries a script with one plain select. The second is final: 90 00 followed
    // by one item.
    replies = {concat({hex("90 01"), kScriptHead, plain(1, kSelect)}), hex("90 00 42 01 AB")};
    CSptccMsgTran transaction;
    transaction.channel = 1;
    FM_BYTES content;
    ASSERT_EQ(transaction.Transact(transport, reader, FM_BYTES(hex("30 11")), content, 1000), 0);
    // The second request carries the script result: 90 01, the head, and A2 03 01 90 00 (id 01
    // plus the status word).
    EXPECT_EQ(requests, (std::vector<std::vector<uint8_t>>{hex("30 11"), concat({hex("90 01"), kScriptHead, hex("A2 03 01 90 00")})}));
    EXPECT_EQ(toVector(content.bytes()), hex("42 01 AB"));
    // Two requests moved the counter from 0x10 to 0x12.
    EXPECT_EQ(toVector(transport.counter), hex("00 00 00 12"));
}

TEST_F(CardScriptsTransaction, FinalReplyWithoutItemsLeavesNoScriptBehind)
{
    card.answer(kSelect, {hex("90 00")});
    replies = {concat({hex("90 01"), kScriptHead, plain(1, kSelect)}), hex("90 00")};
    CSptccMsgTran transaction;
    FM_BYTES content;
    ASSERT_EQ(transaction.Transact(transport, reader, FM_BYTES(hex("30 11")), content, 1000), 0);
    // A final 90 00 with nothing after it leaves content empty instead of holding the script
    // round's bytes.
    EXPECT_EQ(content.length(), 0);
}

TEST_F(CardScriptsTransaction, Failures)
{
    CSptccMsgTran transaction;
    FM_BYTES content;
    replies = {{}};
    EXPECT_EQ(transaction.Transact(transport, FM_BYTES(hex("30 11")), content, 1000), fm_err_server_packet(5));
    replies = {concat({hex("90 01"), kScriptHead, plain(1, kSelect)})};
    // This overload takes no reader, so it cannot run a script reply.
    EXPECT_EQ(transaction.Transact(transport, FM_BYTES(hex("30 11")), content, 1000), FM_ERR_NO_READER);
    replies = {hex("10 44")};
    EXPECT_EQ(transaction.Transact(transport, reader, FM_BYTES(hex("30 11")), content, 1000), FM_ERR_STATUS_1044);
    transaction.channel = 200;
    replies = {concat({hex("90 01"), kScriptHead, plain(1, kSelect)})};
    EXPECT_EQ(transaction.Transact(transport, reader, FM_BYTES(hex("30 11")), content, 1000), FM_ERR_CHANNEL_RANGE);
}

TEST_F(CardScripts, ReaderOpensThroughItsCallbacks)
{
    // Opening twice connects once, and closing twice disconnects once.
    EXPECT_EQ(reader_open(reader), 0);
    EXPECT_EQ(reader_open(reader), 0);
    EXPECT_EQ(card.connects, 1);
    EXPECT_EQ(reader_close(reader), 0);
    EXPECT_EQ(reader_close(reader), 0);
    EXPECT_EQ(card.disconnects, 1);

    // A connect callback that returns 0 makes the open fail.
    reader_set_connect_callback([] { return 0; });
    EXPECT_EQ(reader_open(reader), FM_ERR_READER_CONNECT);
    reader_set_connect_callback(nullptr);
    EXPECT_EQ(reader_open(reader), FM_ERR_NO_CONNECT_CALLBACK);
    // Without a transmit callback, a transmit fails before reaching the card.
    reader_set_transmit_callback(nullptr);
    int length = 0;
    uint8_t response[kReaderResponseCapacity];
    EXPECT_EQ(reader_transmit(reader, 4, kSelect.data(), &length, response), FM_ERR_NO_TRANSMIT_CALLBACK);
}

} // namespace

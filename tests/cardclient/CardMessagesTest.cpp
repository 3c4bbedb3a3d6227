/*
 * Checks the exact bytes each message builder writes, and that a builder given an argument outside
 * its limits returns an error and leaves its output alone. Each case wraps one builder call in a
 * Build lambda. built runs it, expects 0 and turns the FM_BYTES into a vector for comparison. The
 * fixture loads a configuration first, because several builders read the company code "C" (0x43)
 * and order source 03 from it. Every expected message starts with a two-byte code, followed by
 * tag, length and value items.
 */
#include "tests/cardclient/CardMessageFixture.h"
#include "tests/cardclient/CardOrderFixtures.h"

#include "cardclient/core/FM_ERROR.h"
#include "cardclient/core/msg_builders.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Build = std::function<int(FM_BYTES &)>;

// Runs one builder on a fresh FM_BYTES. A nonzero result is reported, but the bytes are still
// returned so that any mismatch shows too.
std::vector<uint8_t> built(const Build &build)
{
    FM_BYTES out;
    EXPECT_EQ(build(out), 0);
    return toVector(out.bytes());
}

// An eight-byte order number shared by the recharge, unsolved order and issue cases. It appears
// unchanged after 11 08 in their expected bytes.
const std::array<uint8_t, 8> kOrder = {0x20, 0x26, 0x01, 0x31, 0x00, 0x00, 0x00, 0x07};

// Wraps raw bytes in the field type the request structs use, so the cases can fill fields from hex
// text or from repeated characters.
FM_BYTE_FIELD field(const std::vector<uint8_t> &bytes)
{
    FM_BYTE_FIELD holder;
    holder.assign(bytes);
    return holder;
}

class CardMessages : public CardMessageFixture
{
};

TEST_F(CardMessages, BuildersWriteTheirItemsInOrder)
{
    // Whole strings moved in: GCC 12 at -O3 misreads a literal assigned
    // to a string as an overlapping copy.
    FM_USER_INFO user;
    // Every text is filled so that registration shows all its items. The expected bytes put certNo
    // (08) before certType (07), so item order follows the builder and not the struct.
    user.userType = 2;
    user.userName = std::string("u");
    user.password = std::string("p");
    user.mail = std::string("m");
    user.realName = std::string("r");
    user.certType = 1;
    user.certNo = std::string("c");
    // bare leaves mail, real name and certificate unset. The user change built from it carries
    // only type, name and password, with no company code item.
    FM_USER_INFO bare;
    bare.userType = 2;
    bare.userName = std::string("u");
    bare.password = std::string("p");

    // In the expected card-opening bytes, item B4 of length 0x12 nests amount 3000 (00 00 0B B8),
    // mode, SEID and device module: 6 + 3 + 4 + 5 = 18 bytes.
    FM_ISSUE_APPLY issue;
    issue.cardAppType = 1;
    issue.actCode = field(hex("AC"));
    issue.amount = 3000;
    issue.mode = 3;
    issue.seid = field(hex("5E 1D"));
    issue.deviceModule = "VT9";

    FM_PAY_APPLY pay;
    pay.payChannel = 3;
    pay.cardAppType = 1;
    // Card application numbers are 16 bytes and go out as item 0F 10 in both the pay and recharge
    // messages.
    pay.cardAppNo = field(std::vector<uint8_t>(16, '0'));
    pay.amount = 5000;
    pay.cardIoType = 1;

    FM_RECHARGE recharge;
    recharge.channel = 1;
    recharge.orderNo = kOrder;
    recharge.cardAppType = 1;
    recharge.cardAppNo = field(std::vector<uint8_t>(16, 'A'));
    recharge.cardIoType = 1;

    FM_UNSOLVED unsolved;
    unsolved.channel = 1;
    unsolved.orderNo = kOrder;

    // aid is nine bytes and goes out as B3 09. number300 forces the three-byte length form FF 01
    // 2C (0x012C = 300) in the order query.
    const std::vector<uint8_t> aid = hex("A0 00 00 00 03 86 98 07 01");
    const std::vector<uint8_t> number300(300, 0x4E);

    // In the password change, item 09 44 wraps both password items and 60 zero bytes: 4 + 4 + 60 =
    // 68 = 0x44. The login with operation 1 has code 10 21 and no company code item, while
    // operation 2 adds 89 01 43.
    const struct
    {
        const char *name;
        Build build;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"login", [](FM_BYTES &out) { return get_login_msg(2, 0, {"u", "p", "", "", ""}, out); },
         hex("10 22 02 01 75 89 01 43 03 01 70")},
        {"login, operation 1", [](FM_BYTES &out) { return get_login_msg(1, 0, {"u", "p", "", "", ""}, out); },
         hex("10 21 02 01 75 03 01 70")},
        {"password change", [](FM_BYTES &out) { return get_modify_pwd_msg(1, "u", {"ab", "cd"}, out); },
         concat({hex("10 31 02 01 75 09 44 03 02 61 62 03 02 63 64"), filled(60, 0)})},
        {"registration", [&](FM_BYTES &out) { return get_user_msg(5, user, out); },
         hex("10 02 01 01 02 02 01 75 03 01 70 04 01 6D 89 01 43 06 01 72 08 01 63 07 01 01")},
        {"user change without optional texts", [&](FM_BYTES &out) { return get_user_msg(4, bare, out); },
         hex("10 11 01 01 02 02 01 75 03 01 70")},
        {"user query", [](FM_BYTES &out) { return get_info_query_msg(2, true, "u", out); },
         hex("10 52 02 01 75 89 01 43")},
        {"card-opening order", [&](FM_BYTES &out) { return get_order_apply_msg(1, issue, out); },
         hex("11 42 1E 01 03 0E 01 01 47 01 AC B4 12 01 04 00 00 0B B8 02 01 03 03 02 5E 1D 05 03 56 54 39")},
        {"pay order", [&](FM_BYTES &out) { return get_pay_apply_msg(1, pay, out); },
         concat({hex("11 12 1E 01 03 0D 01 03 0E 01 01 0F 10"), filled(16, '0'), hex("2F 01 01 10 04 00 00 13 88")})},
        {"recharge", [&](FM_BYTES &out) { return get_recharge_msg(recharge, out); },
         concat({hex("30 11 11 08 20 26 01 31 00 00 00 07 0E 01 01 0F 10"), filled(16, 'A'), hex("2F 01 01")})},
        {"unsolved order", [&](FM_BYTES &out) { return get_unsolved_order_msg(unsolved, out); },
         hex("30 21 11 08 20 26 01 31 00 00 00 07 1F 01 00 20 04 00 00 00 00")},
        {"business orders from 20",
         [](FM_BYTES &out) { return get_order_list_query_msg(1, 99, 20, 1, 2, 1, "", {}, out); },
         hex("11 32 15 01 63 26 01 1E 48 01 01 65 01 02 0E 01 01")},
        {"main orders from 240 with a card number",
         [](FM_BYTES &out) { return get_order_list_query_msg(1, 99, 240, 1, 1, 0, "AB", {}, out); },
         hex("11 32 15 01 63 26 01 FA 65 01 01 0E 01 01 B4 04 0F 02 41 42")},
        {"order query with a 300-byte number",
         [&](FM_BYTES &out) { return get_order_query_msg(1, number300, out); },
         concat({hex("11 22 65 01 01 69 FF 01 2C"), number300})},
        {"invoice token", [](FM_BYTES &out) { return get_invoice_token_msg(hex("4D 01"), out); },
         hex("30 62 69 02 4D 01")},
        {"refund", [](FM_BYTES &out) { return get_refund_apply_msg(hex("4D 01"), out); }, hex("21 22 69 02 4D 01")},
        {"issue without patch", [&](FM_BYTES &out) { return get_apply_issue_msg(4, hex("5E"), aid, kOrder, {}, out); },
         concat({hex("88 12 B1 01 5E B2 01 04 B3 09"), aid, hex("11 08 20 26 01 31 00 00 00 07")})},
        {"app maintenance",
         [](FM_BYTES &out) { return get_app_maintenance_msg(4, hex("5E"), "VT9", 1, hex("C0"), out); },
         hex("88 41 B1 01 5E 68 03 56 54 39 BB 01 04 0E 01 01 47 01 C0")},
        {"feedback with every text",
         [](FM_BYTES &out) { return get_feedback_msg("t", 1, "o", "m", "b", "a", "c", out); },
         hex("40 01 41 01 74 43 01 01 44 01 6F 45 01 6D 46 01 62 2C 01 61 51 01 63")},
        {"feedback without info type",
         [](FM_BYTES &out) { return get_feedback_msg("t", 0xFF, "", "m", "", "", "", out); },
         hex("40 01 41 01 74 45 01 6D")},
    };
    // In the list queries, item 26 holds the start plus ten (20 gives 1E, 240 gives FA), and a
    // card number is nested as 0F inside B4. The feedback builder drops empty texts and an info
    // type of 0xFF.
    for (const auto &c : cases)
        EXPECT_EQ(built(c.build), c.bytes) << c.name;
}

TEST_F(CardMessages, ArgumentsOutsideTheirLimitsBuildNothing)
{
    FM_USER_INFO longExtra;
    longExtra.userName = std::string("u");
    longExtra.password = std::string("p");
    longExtra.extra = std::string(21, 'x');
    // An SEID and a device module are set, but the activation code is left empty.
    FM_ISSUE_APPLY noActCode;
    noActCode.seid.assign(hex("5E"));
    noActCode.deviceModule = "VT9";
    // One character past the 20 that the login name case allows.
    const std::string name21(21, 'n');

    // The list start limits: 5 and -10 are refused, while 0, 20 and 240 build. 250 fails because
    // its page end of 260 passes 255. Some text limits return FM_ERR_BAD_RESPONSE rather than
    // FM_ERR_BAD_ARGUMENT, and the table pins each code.
    const struct
    {
        const char *name;
        Build build;
        int result;
    } cases[] = {
        {"list start 5", [](FM_BYTES &out) { return get_order_list_query_msg(1, 99, 5, 1, 2, 0, "", {}, out); },
         FM_ERR_BAD_ARGUMENT},
        {"list page end past 255",
         [](FM_BYTES &out) { return get_order_list_query_msg(1, 99, 250, 1, 2, 0, "", {}, out); }, FM_ERR_BAD_ARGUMENT},
        {"negative list start",
         [](FM_BYTES &out) { return get_order_list_query_msg(1, 99, -10, 1, 2, 0, "", {}, out); }, FM_ERR_BAD_ARGUMENT},
        {"list card number over 253",
         [](FM_BYTES &out) { return get_order_list_query_msg(1, 99, 0, 1, 1, 0, std::string(254, '0'), {}, out); },
         FM_ERR_BAD_ARGUMENT},
        {"login name over 20", [&](FM_BYTES &out) { return get_login_msg(2, 0, {name21, "p", "", "", ""}, out); },
         FM_ERR_BAD_RESPONSE},
        {"login without password", [](FM_BYTES &out) { return get_login_msg(2, 0, {"u", "", "", "", ""}, out); },
         FM_ERR_BAD_RESPONSE},
        {"login form 2", [](FM_BYTES &out) { return get_login_msg(2, 2, {"u", "p", "", "", ""}, out); },
         FM_ERR_BAD_ARGUMENT},
        {"new password over 32",
         [](FM_BYTES &out) { return get_modify_pwd_msg(1, "u", {"ab", std::string(33, 'p')}, out); },
         FM_ERR_BAD_ARGUMENT},
        {"empty old password", [](FM_BYTES &out) { return get_modify_pwd_msg(1, "u", {"", "cd"}, out); },
         FM_ERR_BAD_ARGUMENT},
        {"user extra over 20", [&](FM_BYTES &out) { return get_user_msg(4, longExtra, out); }, FM_ERR_BAD_RESPONSE},
        {"user operation 6", [&](FM_BYTES &out) { return get_user_msg(6, longExtra, out); }, FM_ERR_BAD_ARGUMENT},
        {"user query with an empty name", [](FM_BYTES &out) { return get_info_query_msg(2, true, "", out); },
         FM_ERR_BAD_ARGUMENT},
        {"order without activation code", [&](FM_BYTES &out) { return get_order_apply_msg(1, noActCode, out); },
         FM_ERR_BAD_ARGUMENT},
        {"order query without number", [](FM_BYTES &out) { return get_order_query_msg(1, {}, out); },
         FM_ERR_BAD_ARGUMENT},
        {"feedback OS version over 12",
         [](FM_BYTES &out) { return get_feedback_msg("t", 1, std::string(13, 'o'), "", "", "", "", out); },
         FM_ERR_BAD_ARGUMENT},
        {"feedback without title", [](FM_BYTES &out) { return get_feedback_msg("", 1, "", "", "", "", "", out); },
         FM_ERR_BAD_ARGUMENT},
        {"maintenance without device module",
         [](FM_BYTES &out) { return get_app_maintenance_msg(4, hex("5E"), "", 1, {}, out); }, FM_ERR_BAD_ARGUMENT},
    };
    for (const auto &c : cases) {
        FM_BYTES out;
        // The output is seeded with one marker byte, so the next check proves that a failing
        // builder neither clears its output nor appends to it.
        out.assign(hex("EE").data(), 1);
        EXPECT_EQ(c.build(out), c.result) << c.name;
        EXPECT_EQ(toVector(out.bytes()), hex("EE")) << c.name;
    }
}

} // namespace

/*
 * Checks how FMExceptionMapper and FMBusinessException turn status codes into error ids and
 * message texts, and how fm_login_info reuses that decoding. Codes go through fm_bcd_decode. A
 * result of 0 from a nonzero status maps to kFMUndecodedStatusId rather than to success. Any id
 * missing from the table gets the fallback text kUnknown.
 */
#include "cardclient/FMBusinessException.h"
#include "cardclient/FMErrorId.h"
#include "cardclient/FMExceptionMapper.h"
#include "cardclient/FMLoginInfo.h"
#include "cardclient/core/FM_ERROR.h"

#include <gtest/gtest.h>

#include <set>

namespace {

const std::string kUnknown = "未知错误";

TEST(FMBusinessException, TableHasItsRangesAndOnlyTheThreeSharedTexts)
{
    const auto &table = FMExceptionMapper::errorMessageTable();
    // The six range counts add up to 109, so every id in the table falls inside one of the ranges.
    ASSERT_EQ(table.size(), 109u);

    struct Range { int32_t first, last; size_t count; };
    const Range ranges[] = {{9001, 9081, 35}, {1, 99, 20}, {1000, 1041, 32},
                            {1101, 1116, 16}, {1201, 1207, 5}, {5001, 5001, 1}};
    for (const Range &range : ranges) {
        size_t count = 0;
        for (const auto &[id, text] : table)
            count += id >= range.first && id <= range.last;
        EXPECT_EQ(count, range.count) << range.first;
    }

    // Three pairs share a text and 17 reads like the fallback; every other
    // text is its own, so a pasted-twice line shows up here.
    std::set<std::string> texts;
    for (const auto &[id, text] : table) {
        EXPECT_FALSE(text.empty()) << id;
        texts.insert(text);
    }
    // 109 entries minus the three shared pairs leaves 106 distinct texts. Entry 17 equals kUnknown
    // but is still counted once.
    EXPECT_EQ(texts.size(), 106u);
    EXPECT_EQ(table.at(9023), table.at(9024));
    EXPECT_EQ(table.at(1103), table.at(1104));
    EXPECT_EQ(table.at(4), table.at(9020));
    EXPECT_EQ(table.at(17), kUnknown);
}

TEST(FMBusinessException, MsgOfIdFallsBackToUnknown)
{
    EXPECT_EQ(FMExceptionMapper::msgOfId(1000), "用户未注册");
    EXPECT_EQ(FMExceptionMapper::msgOfId(1116), "可疑订单超过上限，请进行处理");
    EXPECT_EQ(FMExceptionMapper::msgOfId(17), kUnknown);
    for (int32_t missing : {0, 13, 9015, 1042, -1, kFMUndecodedStatusId})
        EXPECT_EQ(FMExceptionMapper::msgOfId(missing), kUnknown) << missing;
}

TEST(FMBusinessException, BcdDecodingStopsAtTheFirstByteThatIsNotBcd)
{
    // Decoding reads bytes from the low end and stops at the first byte with a nibble above 9,
    // keeping the digits read so far. For 0xA001, 01 gives 1 and the next byte A0 stops it, giving
    // 1. For 0x1A00, 00 gives 0 and then 1A stops it. For -5, the low byte FB already fails,
    // giving 0.
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 0},           {0x0004, 4},       {0x1000, 1000},         {0x1001, 1001},
        {0x1031, 1031},   {0x12A0, 0},       {0x1A00, 0},            {0xA001, 1},
        {0x0A, 0},        {0x12345678, 12345678}, {0x79999999, 79999999}, {-5, 0},
        {FM_ERR_NOT_SIGNED_IN, 0},
    };
    for (const auto &[code, value] : cases)
        EXPECT_EQ(fm_bcd_decode(code), value) << std::hex << code;
}

TEST(FMBusinessException, IdFormDecodesPlatformStatusesAndKeepsLocalCodes)
{
    struct Case { int32_t code; int32_t errorId; std::string message; };
    const Case cases[] = {
        {0x1000, 1000, "用户未注册"},
        {0x9024, 9024, "会话流水错误"},
        {0x1101, 1101, "订单不存在"},
        {0x0004, 4, "报文检验失败"},
        {0x0013, 13, kUnknown},
        {FM_ERR_NOT_SIGNED_IN, FM_ERR_NOT_SIGNED_IN, kUnknown},
        {FM_ERR_LIST_FULL, FM_ERR_LIST_FULL, kUnknown},
        {-1, -1, kUnknown},
        // Codes that decode to 0 never read as success: a sign-in refusal
        // code of 10 to 15, a status whose lowest byte is not BCD.
        {0x0A, kFMUndecodedStatusId, kUnknown},
        {0x0F, kFMUndecodedStatusId, kUnknown},
        {0x12A0, kFMUndecodedStatusId, kUnknown},
        {0x1A00, kFMUndecodedStatusId, kUnknown},
    };
    for (const Case &c : cases) {
        // Per the cases, -1 and the FM_ERR codes keep their own value as the id. A positive status
        // that decodes to 0 gets kFMUndecodedStatusId. Every id-form exception has no reason but
        // does carry an id in its user info.
        const FMBusinessException e = FMBusinessException::initWithErrorId(c.code);
        EXPECT_EQ(e.name(), "FMBusinessException");
        EXPECT_FALSE(e.reason().has_value());
        ASSERT_TRUE(e.userInfoErrorId().has_value());
        EXPECT_EQ(e.errorId(), c.errorId) << std::hex << c.code;
        EXPECT_EQ(e.errorMessage(), c.message) << std::hex << c.code;
    }
}

TEST(FMBusinessException, ReasonFormHasNoIdAndIsCaughtAsAStandardException)
{
    try {
        throw FMBusinessException::initWithReason("选择ADF失败");
    } catch (const std::exception &caught) {
        const auto *e = dynamic_cast<const FMBusinessException *>(&caught);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->name(), "FMBusinessException");
        EXPECT_EQ(e->reason(), "选择ADF失败");
        EXPECT_FALSE(e->userInfoErrorId().has_value());
        // Without an id, errorId reads 0, and the reason serves as both errorMessage and part of
        // what().
        EXPECT_EQ(e->errorId(), 0);
        EXPECT_EQ(e->errorMessage(), "选择ADF失败");
        EXPECT_NE(std::string(caught.what()).find("选择ADF失败"), std::string::npos);
    }
}

TEST(FMBusinessException, LoginResultOfAStatusThatDecodesToZeroIsNeitherSuccessNorUnregistered)
{
    struct Case { int32_t code; int64_t result; };
    const Case cases[] = {{0, 0}, {0x1000, 1000}, {0x1001, 1001}, {0x1011, 1011},
                          {0x0C, kFMUndecodedStatusId}, {0x12A0, kFMUndecodedStatusId}};
    for (const Case &c : cases) {
        // The failure count and lock time are copied through unchanged. Only the status is
        // decoded, so 0x0C turns into kFMUndecodedStatusId instead of 0, which would read as
        // success.
        const FMLoginInfo info = fm_login_info(c.code, 3, 7);
        EXPECT_EQ(info.result, c.result) << std::hex << c.code;
        EXPECT_EQ(info.failureNum, 3);
        EXPECT_EQ(info.userLockTime, 7);
    }
}

} // namespace

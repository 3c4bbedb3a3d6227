/*
 * Checks the transit card helpers and the host replies they judge: hex text and bytes, fen
 * balances shown in yuan, log templates filled with values, the activation code and issue record
 * read from a reply, and the query of a new-issue-record request. Each test runs a table of cases
 * through one function and compares each result to the table's value. No test shares state with
 * another.
 */
#include "transit/TransitCardTools.h"
#include "transit/TransitReply.h"
#include "transit/TransitRequests.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QUrlQuery>

using namespace TransitCardTools;

TEST(TransitCardTools, HexTextAndBytesConvertBothWaysAndRefuseWhatIsNotUpperCaseHex)
{
    // Bytes become lower-case hex, two digits per byte, so 0A FF gives "0aff"; no bytes give empty
    // text.
    EXPECT_EQ(dataTohexString(QByteArray::fromHex("0AFF")), "0aff");
    EXPECT_EQ(dataTohexString(QByteArray()), "");
    // Each case pairs text with the bytes it should give, or nullopt where the text is refused.
    const struct
    {
        const char *text;
        std::optional<QByteArray> bytes;
    } cases[] = {
        {"0AFF", QByteArray::fromHex("0aff")},
        {"", QByteArray()},
        {"0aff", std::nullopt}, // lower-case digits are not taken
        {"ABC", std::nullopt},  // odd length
        {"0G", std::nullopt},
        {"1234567890ABCDEF", QByteArray::fromHex("1234567890abcdef")},
    };
    // Empty text is accepted and gives an empty array, not nullopt; only upper-case hex of even
    // length gives bytes.
    for (const auto &c : cases)
        EXPECT_EQ(stringToByteData(QString::fromLatin1(c.text)), c.bytes) << c.text;
}

// yuanOf turns fen into yuan and balanceText shows two decimals and 元: 12345 fen is 123.45, and
// -250 keeps its sign as -2.50元.
TEST(TransitCardTools, BalancesShowTwoDecimalsOfTheFenInYuan)
{
    const struct
    {
        int64_t fen;
        const char *text;
    } cases[] = {{12345, "123.45元"}, {0, "0.00元"}, {10000, "100.00元"}, {-250, "-2.50元"}, {100000, "1000.00元"}};
    for (const auto &c : cases)
        EXPECT_EQ(balanceText(yuanOf(c.fen)), QString::fromUtf8(c.text)) << c.fen;
}

// fill puts each value into the next %ld, %d or %@ field, left to right.
TEST(TransitCardTools, LogTextsFillTheirFieldsInOrderAndKeepALoneSign)
{
    EXPECT_EQ(fill("vu++login后%ld \n", {"1000"}), "vu++login后1000 \n");
    EXPECT_EQ(fill("异常id%d%@", {"-5", "超时"}), "异常id-5超时");
    // A % with no field letter after it is written out as it stands, even with no values given.
    EXPECT_EQ(fill("vu+银联+充值正式rechargeForOrder后结果% \n"), "vu+银联+充值正式rechargeForOrder后结果% \n");
    EXPECT_EQ(fill("%@ and %@", {"one"}), "one and %@") << "a field without a value stays as written";
}

TEST(TransitCardTools, TheActivationCodeIsTakenOnlyAsUpperCaseHexAndAFailedAskSaysWhy)
{
    // A reply that carries only its JSON, as a successful ask would.
    auto reply = [](QJsonObject object) {
        HttpResult result;
        result.json = object;
        return result;
    };
    // A failed ask that carries only an HTTP status code.
    auto status = [](int code) {
        HttpResult result = HttpResult::failure(HttpResult::Error::HttpStatus, "status");
        result.httpStatus = code;
        return result;
    };
    const auto judged = TransitReply::actCode(reply({{"actcode", "AC7C0DE1"}}));
    EXPECT_EQ(judged.code, QByteArray::fromHex("ac7c0de1"));
    EXPECT_EQ(judged.failure, QString());
    // Text that is not upper-case hex gives no code; the opening goes on without one.
    EXPECT_EQ(TransitReply::actCode(reply({{"actcode", "ac7c0de1"}})).code, std::nullopt);
    EXPECT_EQ(TransitReply::actCode(reply({{"actcode", "ac7c0de1"}})).failure, QString());
    // From these cases, a refusal (nonzero RetCode, no actcode, or a 404) gives kRefusedText; a
    // time-out, a cut connection or a 502 gives kAskFailedText; a 408 or an unreachable host gives
    // kNoConnectionText. Each failure also gives no code.
    const struct
    {
        const char *label;
        HttpResult result;
        QString failure;
    } failures[] = {
        {"refused", reply({{"RetCode", 1}}), TransitReply::kRefusedText},
        {"no code", reply({{"RetCode", 0}}), TransitReply::kRefusedText},
        {"not found", status(404), TransitReply::kRefusedText},
        {"late", HttpResult::failure(HttpResult::Error::TimedOut, "late"), TransitReply::kAskFailedText},
        {"cut", HttpResult::failure(HttpResult::Error::Network, "closed"), TransitReply::kAskFailedText},
        // A 408 that comes again on a fresh connection: the host never read the ask.
        {"408", status(408), TransitReply::kNoConnectionText},
        {"gateway", status(502), TransitReply::kAskFailedText},
        {"no host", HttpResult::failure(HttpResult::Error::Unreachable, "refused"), TransitReply::kNoConnectionText},
    };
    for (const auto &c : failures) {
        SCOPED_TRACE(c.label);
        const auto failed = TransitReply::actCode(c.result);
        EXPECT_EQ(failed.failure, c.failure);
        EXPECT_EQ(failed.code, std::nullopt);
    }
}

// Only a readable record settles a confirmation whose end is not known:
// anything else leaves it kept.
TEST(TransitCardTools, TheHostsIssueRecordCountsOnlyWhenItIsReadable)
{
    auto reply = [](QJsonObject object) {
        HttpResult result;
        result.json = object;
        return result;
    };
    // issueRecorded answers true or false only when RetCode is 0 and issued is a number; every
    // other reply gives nullopt.
    const struct
    {
        const char *label;
        HttpResult result;
        std::optional<bool> recorded;
    } cases[] = {
        {"recorded", reply({{"RetCode", 0}, {"issued", 1}}), true},
        {"missing", reply({{"RetCode", 0}, {"issued", 0}}), false},
        {"refused", reply({{"RetCode", 1}, {"issued", 0}}), std::nullopt},
        {"no field", reply({{"RetCode", 0}}), std::nullopt},
        {"field as text", reply({{"RetCode", 0}, {"issued", "1"}}), std::nullopt},
        {"no RetCode", reply({{"issued", 1}}), std::nullopt},
        {"cut", HttpResult::failure(HttpResult::Error::Network, "closed"), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TransitReply::issueRecorded(c.result), c.recorded) << c.label;
}

TEST(TransitCardTools, AMissingBandIsSentEmpty)
{
    // An empty band MAC still puts a devicemac item in the query, with an empty value.
    const HttpRequest request = TransitRequests::newIssueRecord(QString(), "1234567890abcdef");
    const QUrlQuery query(request.url);
    EXPECT_EQ(query.queryItemValue("method"), "newissuerecordnormal");
    EXPECT_TRUE(query.hasQueryItem("devicemac"));
    EXPECT_EQ(query.queryItemValue("devicemac"), "");
    EXPECT_EQ(query.queryItemValue("seid"), "1234567890abcdef");
    EXPECT_TRUE(request.ignoresLocalCache);
    // Both calls make something on the host: the network layer never sends them again.
    EXPECT_TRUE(request.goesOutOnce());
    EXPECT_TRUE(TransitRequests::issueSuccess(QString(), "1234567890abcdef").goesOutOnce());
}

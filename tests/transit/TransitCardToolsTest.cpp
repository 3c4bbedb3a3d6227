#include "transit/TransitCardTools.h"
#include "transit/TransitReply.h"
#include "transit/TransitRequests.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QUrlQuery>

using namespace TransitCardTools;

TEST(TransitCardTools, HexTextAndBytesConvertBothWaysAndRefuseWhatIsNotUpperCaseHex)
{
    EXPECT_EQ(dataTohexString(QByteArray::fromHex("0AFF")), "0aff");
    EXPECT_EQ(dataTohexString(QByteArray()), "");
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
    for (const auto &c : cases)
        EXPECT_EQ(stringToByteData(QString::fromLatin1(c.text)), c.bytes) << c.text;
}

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

TEST(TransitCardTools, LogTextsFillTheirFieldsInOrderAndKeepALoneSign)
{
    EXPECT_EQ(fill("vu++login后%ld \n", {"1000"}), "vu++login后1000 \n");
    EXPECT_EQ(fill("异常id%d%@", {"-5", "超时"}), "异常id-5超时");
    EXPECT_EQ(fill("vu+银联+充值正式rechargeForOrder后结果% \n"), "vu+银联+充值正式rechargeForOrder后结果% \n");
    EXPECT_EQ(fill("%@ and %@", {"one"}), "one and %@") << "a field without a value stays as written";
}

TEST(TransitCardTools, TheActivationCodeIsTakenOnlyAsUpperCaseHex)
{
    auto reply = [](QJsonObject object) {
        HttpResult result;
        result.json = object;
        return result;
    };
    EXPECT_EQ(TransitReply::actCode(reply({{"actcode", "AC7C0DE1"}})), QByteArray::fromHex("ac7c0de1"));
    EXPECT_EQ(TransitReply::actCode(reply({{"actcode", "ac7c0de1"}})), std::nullopt);
    EXPECT_EQ(TransitReply::actCode(reply({{"RetCode", 0}})), QByteArray());
    EXPECT_EQ(TransitReply::actCode(HttpResult::failure(HttpResult::Error::TimedOut, "late")), QByteArray());
}

TEST(TransitCardTools, AMissingBandIsSentEmpty)
{
    const HttpRequest request = TransitRequests::newIssueRecord(QString(), "1234567890abcdef");
    const QUrlQuery query(request.url);
    EXPECT_EQ(query.queryItemValue("method"), "newissuerecordnormal");
    EXPECT_TRUE(query.hasQueryItem("devicemac"));
    EXPECT_EQ(query.queryItemValue("devicemac"), "");
    EXPECT_EQ(query.queryItemValue("seid"), "1234567890abcdef");
    EXPECT_TRUE(request.ignoresLocalCache);
}

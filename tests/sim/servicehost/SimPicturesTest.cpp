/*
 * Drives the simulated service host's step-picture endpoints and its QQ health-report peer over
 * real HTTP requests to the fixture's host. The upload helper posts a multipart image, with the
 * start time and device MAC in the query string. The download helper reads only the "pic" array of
 * a step download. The QQ test swaps in a clock it controls so that an issued token can be made to
 * expire. Both tests check what the host stored by reading host.state() directly after the
 * requests.
 */
#include "service/RequestPostUploadHelper.h"
#include "tests/support/ServiceHostTest.h"

#include <QJsonArray>
#include <QUrlQuery>

namespace {

class SimPictures : public ServiceHostTest
{
protected:
    // Posts one picture whose content is "png bytes" and returns the JSON reply. The user id is
    // fixed at 10001, so only the segment start time, the MAC and the file name differ between
    // calls.
    QJsonObject upload(const QString &start, const QString &mac, const QString &fileName)
    {
        QUrlQuery query;
        query.addQueryItem("qzuserid", "10001");
        query.addQueryItem("starttime", start);
        query.addQueryItem("devicemac", mac);
        QUrl url(host.urlFor("StepPicUpload.action.do"));
        url.setQuery(query);
        // These body bytes are what the last check of the first test expects to read back from the
        // served picture URL.
        const MultipartFormData form = RequestPostUploadHelper::multipartImagePost({}, fileName, QByteArray("png bytes"));
        return await(RequestPostUploadHelper::request(url, form)).json;
    }

    // Search bounds of zero and a limit of 10. Step records in the same reply are ignored and only
    // the "pic" array is kept.
    QJsonArray downloadedPictures(const QString &mac)
    {
        return await(HttpRequest::get(QUrl(host.urlFor("app.do")), {{"method", "downloadstep"},
                                                                    {"devicemac", mac},
                                                                    {"startSearchTime", "0"},
                                                                    {"endSearchTime", "0"},
                                                                    {"downloadlimit", "10"}}))
            .json.value("pic")
            .toArray();
    }
};

} // namespace

TEST_F(SimPictures, AStepPictureNeedsItsSegmentAndTheLatestOneIsDownloaded)
{
    // Each pair breaks one rule: an empty, non-numeric or signed start time, or an empty or
    // ten-digit MAC. Every one must get RetCode 1.
    for (const auto &[start, mac] : {std::pair{"", "F4A1B2C3D4E5"}, {"12a", "F4A1B2C3D4E5"}, {"+5", "F4A1B2C3D4E5"},
                                     {"1700000000000", ""}, {"1700000000000", "F4A1B2C3D4"}}) {
        EXPECT_EQ(upload(start, mac, "a.jpg").value("RetCode").toInt(), 1) << start << " " << mac;
    }
    // Reading the store directly shows that refused uploads leave no picture behind.
    EXPECT_TRUE(host.state().steps.pictures.isEmpty());

    // A lower-case MAC is accepted, and the returned URL is the file name under steppic/.
    const QJsonObject first = upload("1700000000000", "f4a1b2c3d4e5", "first.jpg");
    EXPECT_EQ(first.value("RetCode").toInt(-1), 0);
    EXPECT_EQ(first.value("PicUrl").toString(), host.urlFor("steppic/first.jpg"));
    // second.jpg uses the same start time as first.jpg and replaces it. other.jpg starts 600000 ms
    // later and opens a separate segment.
    upload("1700000000000", "F4A1B2C3D4E5", "second.jpg");
    upload("1700000600000", "F4A1B2C3D4E5", "other.jpg");

    const QJsonArray pictures = downloadedPictures("F4A1B2C3D4E5");
    // One picture per segment: first.jpg is gone, and the later upload to the first segment is
    // listed first.
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[0].toObject().value("picUrl").toString(), host.urlFor("steppic/second.jpg"));
    EXPECT_EQ(qint64(pictures[0].toObject().value("startTime").toDouble()), 1700000000000);
    EXPECT_EQ(pictures[1].toObject().value("picUrl").toString(), host.urlFor("steppic/other.jpg"));
    // The served picture returns exactly the bytes that were uploaded.
    EXPECT_EQ(await(HttpRequest::get(QUrl(host.urlFor("steppic/second.jpg")), {})).body, "png bytes");
}

TEST_F(SimPictures, TheQQPeerTakesAReportOnlyWithATokenItIssuedForThatUserAndApp)
{
    qint64 now = 1700000000000;
    // now is captured by reference, so advancing it later moves the peer's clock without
    // installing a new one.
    host.state().qq.setClock([&] { return now; });
    const auto get = [&](const QString &path, const HttpQuery &query) {
        return await(HttpRequest::get(QUrl(host.urlFor(path)), query)).json;
    };
    // The token is issued for openid OPEN and appid APP, and each report below reuses it.
    const QString token = get("sim/qq/token", {{"openid", "OPEN"}, {"appid", "APP"}}).value("access_token").toString();
    const auto report = [&](const QString &openId, const QString &appId) {
        HttpQuery fields{{"access_token", token}, {"oauth_consumer_key", appId}, {"openid", openId}, {"pf", "qzone"},
                         {"time", "1"},           {"distance", "2"},             {"steps", "3"},      {"duration", "4"},
                         {"calories", "5"}};
        return await(HttpRequest::formPost(QUrl(host.urlFor("qq/v3/health/report_steps")), fields))
            .json.value("ret")
            .toInt(-1);
    };
    // A mismatched openid or appid is refused with the same code as an expired token.
    EXPECT_EQ(report("OTHER", "APP"), 100014);
    EXPECT_EQ(report("OPEN", "OTHERAPP"), 100014);
    EXPECT_EQ(report("OPEN", "APP"), 0);
    // Advancing by the full lifetime, converted to milliseconds, is already enough for the token
    // to be refused.
    now += SimQQ::kTokenLifetimeS * 1000;
    EXPECT_EQ(report("OPEN", "APP"), 100014) << "expired";
    // Only the one accepted report is recorded. Its token is masked as "***", and numeric fields
    // are kept as the strings that were sent.
    const QJsonArray reports = get("sim/qq/reports", {}).value("reports").toArray();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].toObject().value("access_token").toString(), "***");
    EXPECT_EQ(reports[0].toObject().value("steps").toString(), "3");
}

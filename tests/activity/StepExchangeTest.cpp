/*
 * Tests StepExchange's download and upload of step records against the simulated host from
 * ServiceHostTest. The effects checked are rows in WatchDataManager's store, the SyncTime,
 * DownLoadStatus and StepsUploadedTime preferences, home-page refresh notifications and the log
 * file. ExchangeTest binds kMac as the current band before each test. Its helpers seed the host
 * with records, drive one download or upload until nothing is pending, and pick out the submitstep
 * requests the host received. Download tests cover which device records are stored under, when the
 * host's SyncTime is kept, and how malformed replies and entries are handled. Upload tests cover
 * batching, grouping by device, failed or lost replies, receipts, requests still in flight and
 * logout.
 */
#include "activity/StepExchange.h"
#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "app/UserSession.h"
#include "app/WBLogSingleton.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "store/WatchDataManager.h"
#include "tests/support/ServiceHostTest.h"
#include "tests/support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QFile>
#include <QSignalSpy>

#include <algorithm>
#include <functional>

namespace {

// Two band MACs that differ only in their last character, used to tell the current band's records
// from another's.
const QString kMac = QStringLiteral("F4A1B2C3D4E5");
const QString kOtherMac = QStringLiteral("F4A1B2C3D4E6");
constexpr qint64 kStart = 1733900000000; // December 2024
constexpr qint64 kMinute = 60000;

// Record `i` spans the i-th minute after kStart with 100 + i steps and type 1. A server id of 0 is
// the default, and the upload tests treat such rows as not yet sent.
Watch_Data row(int i, const QString &mac = kMac, qint64 serverId = 0)
{
    return Watch_Data{kStart + i * kMinute, kStart + (i + 1) * kMinute, 100 + i, 1, serverId, mac};
}

// `count` consecutive rows starting at index `from`; distinct `from` values keep batches from
// colliding on times.
QList<Watch_Data> rows(int count, const QString &mac = kMac, int from = 0)
{
    QList<Watch_Data> out;
    for (int i = from; i < from + count; ++i)
        out.append(row(i, mac));
    return out;
}

// Every stored row, of any device, sent or not.
QList<Watch_Data> allRows()
{
    return WatchDataManager::sharedInstanse().qureStepDataWithPredicate(WatchDataCondition());
}

// Only rows the store still counts as not uploaded.
QList<Watch_Data> unsentRows()
{
    return WatchDataManager::sharedInstanse().qureStepDataWithPredicate(WatchDataCondition::notUploaded());
}

// The exchange against the simulated host, with the band kMac bound.
class ExchangeTest : public ServiceHostTest
{
protected:
    // Base setup runs first, then kMac is bound as LastWatch, which download requests and the
    // SyncTime rule depend on.
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        UserDefaults::standardUserDefaults().setObject(kMac, PreferenceKeys::LastWatch);
    }

    // ASSERT_TRUE in a void helper returns only from the helper; the calling test carries on after
    // a failed insert.
    void store(const QList<Watch_Data> &records) { ASSERT_TRUE(WatchDataManager::sharedInstanse().insertCoreData(records)); }

    // Holds `count` records of the device on the host.
    void holdOnHost(int count, const QString &mac = kMac, int from = 1000)
    {
        // Host-side records start at index 1000 by default, so they never share times with local
        // rows made from low indexes.
        for (const Watch_Data &r : rows(count, mac, from))
            host.state().steps.submit(mac, {r.start_time, r.end_time, r.steps, r.step_type, 0, 0});
    }

    // Runs one download (and its upload) to the end.
    void exchangeOnce(StepExchange &exchange, qint64 startTime = 0, int limit = StepExchange::kDownloadLimit)
    {
        // The spy is attached before the call so an early `settled` is not missed. The wait also
        // needs no pending requests, because a download can be followed by an upload.
        QSignalSpy settled(&exchange, &StepExchange::settled);
        exchange.downLoadStepDataWithStartTime(startTime, 0, limit);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return settled.count() > 0 && exchange.pendingRequests() == 0; }));
    }

    void uploadOnce(StepExchange &exchange)
    {
        QSignalSpy settled(&exchange, &StepExchange::settled);
        exchange.uploadStepData();
        // An upload with nothing to send leaves no requests pending, so there is nothing to wait
        // for.
        if (exchange.pendingRequests() > 0) {
            ASSERT_TRUE(TestEnvironment::waitUntil([&] { return exchange.pendingRequests() == 0; }));
        }
    }

    // Largest first: the batches go up at once, each on its own request, and may reach the host in any order.
    QList<int> uploadSizes() const
    {
        QList<int> sizes;
        // Each submitstep request's size is the length of its JSON "data" array.
        for (const SimRequest &request : host.requestsTo("appsubmit.do", "submitstep"))
            sizes.append(int(request.json().value("data").toArray().size()));
        std::sort(sizes.begin(), sizes.end(), std::greater<>());
        return sizes;
    }

    // The upload whose first entry starts at `startTime`; an empty request when none does.
    SimRequest uploadStartingAt(qint64 startTime) const
    {
        // Batches are told apart by the start time of their first entry, since they may arrive in
        // any order.
        for (const SimRequest &request : host.requestsTo("appsubmit.do", "submitstep")) {
            const QJsonArray data = request.json().value("data").toArray();
            if (!data.isEmpty() && data.first().toObject().value("start_time").toInteger() == startTime)
                return request;
        }
        return {};
    }
};

class StepDownload : public ExchangeTest
{
};

// LastWatch switches to another band while the reply is on its way. The records must still be
// stored under kMac, the MAC in the request, and SyncTime must stay at the 0 set for the new band.
TEST_F(StepDownload, StoresUnderTheDeviceItAskedForAndKeepsTheHostsSyncTime)
{
    holdOnHost(5);
    StepExchange exchange;
    QSignalSpy settled(&exchange, &StepExchange::settled);
    QObject observer;
    int refreshes = 0;
    NotificationCenter::defaultCenter().addObserver(&observer, NotificationNames::RefreshHomePage,
                                                    [&](const Notification &) { ++refreshes; });
    exchange.downLoadStepDataWithStartTime(0, 0, StepExchange::kDownloadLimit);
    // Another device becomes the current one before the reply arrives; its
    // download is to start from the beginning.
    UserDefaults::standardUserDefaults().setObject(kOtherMac, PreferenceKeys::LastWatch);
    UserDefaults::standardUserDefaults().setInteger(0, PreferenceKeys::SyncTime);
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return exchange.pendingRequests() == 0 && settled.count() > 0; }));

    const SimRequest request = host.requestsTo("app.do", "downloadstep").value(0);
    // The request carries the asked-for MAC and both search times. The download limit
    // StepExchange::kDownloadLimit is sent as 3000.
    EXPECT_EQ(request.rawQuery, "method=downloadstep&devicemac=F4A1B2C3D4E5&startSearchTime=0&endSearchTime=0&downloadlimit=3000");
    const QList<Watch_Data> stored = allRows();
    ASSERT_EQ(stored.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(stored.at(i).device_mac, kMac);
        EXPECT_EQ(stored.at(i).server_id, host.state().steps.records(kMac).at(i).serverId);
    }
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::SyncTime), 0)
        << "the previous band's sync time would skip the new band's records before it";
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey(PreferenceKeys::DownLoadStatus), "success");
    EXPECT_EQ(refreshes, 1);
    // Downloaded rows arrive with host ids, so none of them count as unsent and no submitstep
    // follows.
    EXPECT_TRUE(uploadSizes().isEmpty()) << "downloaded records carry their ids";
}

// The host's SyncTime is written only if the band current when the reply lands matches the one
// asked about. The match ignores letter case; another band or no band leaves 0.
TEST_F(StepDownload, TheHostsSyncTimeIsKeptOnlyWhileTheBandAskedAboutIsCurrent)
{
    struct Case
    {
        const char *label;
        QString currentWhenTheReplyComes; // empty: unbound meanwhile
        bool kept;
    };
    holdOnHost(3);
    // The SyncTime expected when kept is the stamp of the last record the host holds for kMac.
    const qint64 hostSyncTime = host.state().steps.records(kMac).last().stamp;
    for (const Case &c : {Case{"the same band", kMac, true}, Case{"its MAC in lower case", kMac.toLower(), true},
                          Case{"another band", kOtherMac, false}, Case{"no band", QString(), false}}) {
        SCOPED_TRACE(c.label);
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        defaults.setObject(kMac, PreferenceKeys::LastWatch);
        defaults.setInteger(0, PreferenceKeys::SyncTime);
        StepExchange exchange;
        QSignalSpy settled(&exchange, &StepExchange::settled);
        exchange.downLoadStepDataWithStartTime(0, 0, StepExchange::kDownloadLimit);
        if (c.currentWhenTheReplyComes.isEmpty())
            defaults.removeObjectForKey(PreferenceKeys::LastWatch);
        else
            defaults.setObject(c.currentWhenTheReplyComes, PreferenceKeys::LastWatch);
        ASSERT_TRUE(TestEnvironment::waitUntil([&] { return exchange.pendingRequests() == 0 && settled.count() > 0; }));
        EXPECT_EQ(defaults.integerForKey(PreferenceKeys::SyncTime), c.kept ? hostSyncTime : 0);
    }
}

// With a limit of 3 the first download stores 3 of the host's 5 records. Continuing from the
// SyncTime that download left fetches the other 2, and none end up unsent.
TEST_F(StepDownload, ACappedDownloadIsContinuedFromItsSyncTime)
{
    holdOnHost(5);
    StepExchange exchange;
    exchangeOnce(exchange, 0, 3);
    EXPECT_EQ(allRows().size(), 3);
    exchangeOnce(exchange, UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::SyncTime), 3);
    EXPECT_EQ(allRows().size(), 5);
    EXPECT_TRUE(unsentRows().isEmpty());
}

// Replies that store nothing, each with what becomes of the sync time and
// whether the upload still runs.
struct ReplyCase
{
    const char *name;
    SimReply reply;
    qint64 syncTimeAfter;
    bool uploads;
    const char *status;

    friend void PrintTo(const ReplyCase &c, std::ostream *os) { *os << c.name; }
};

class StepDownloadReplies : public ExchangeTest, public testing::WithParamInterface<ReplyCase>
{
};

// Every case starts from SyncTime 500 and one unsent local row, so the check shows whether the
// upload ran after the reply.
TEST_P(StepDownloadReplies, ChangeOnlyWhatTheyShould)
{
    const ReplyCase &c = GetParam();
    UserDefaults::standardUserDefaults().setInteger(500, PreferenceKeys::SyncTime);
    store({row(0)});
    host.preload("app.do", "downloadstep", c.reply);
    StepExchange exchange;
    exchangeOnce(exchange, 500);
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::SyncTime), c.syncTimeAfter);
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey(PreferenceKeys::DownLoadStatus), c.status);
    EXPECT_EQ(uploadSizes(), c.uploads ? QList<int>{1} : QList<int>{});
    EXPECT_EQ(allRows().size(), 1);
}

// Traced outcomes: RetCode 0 leaves SyncTime at 500 and status empty, yet the upload runs. A reply
// with no SyncTime keeps 500 but sets "success". Empty data with SyncTime 900 moves it to 900. A
// reply that is not JSON, or an HTTP 500, neither changes the status nor triggers the upload.
INSTANTIATE_TEST_SUITE_P(
    StepDownload, StepDownloadReplies,
    testing::Values(ReplyCase{"RetCode0", SimReply::json({{"RetCode", 0}, {"SyncTime", 900}}), 500, true, ""},
                    ReplyCase{"NoSyncTime", SimReply::json({{"RetCode", 1}, {"data", QJsonArray()}}), 500, true, "success"},
                    ReplyCase{"EmptyData", SimReply::json({{"RetCode", 1}, {"SyncTime", 900}, {"data", QJsonArray()}, {"pic", QJsonArray()}}),
                              900, true, "success"},
                    ReplyCase{"NotJson", SimReply::text("<html/>"), 500, false, ""},
                    ReplyCase{"ServerError", SimReply::text("", 500), 500, false, ""}),
    [](const testing::TestParamInfo<ReplyCase> &info) { return std::string(info.param.name); });

// Locally stored are kOtherMac's row 0 and kMac's row 0. In the reply, the entry with kMac's row 0
// times is skipped and the kMac row keeps its own steps. Entries without both times, a bare
// number, an entry without serverId and one with a non-numeric serverId are skipped too. Only
// `fresh` is stored, with its type, steps and id, and its picture URL is recorded under kMac.
TEST_F(StepDownload, SkipsRecordsHeldAlreadyAndEntriesWithoutTimesOrId)
{
    store({row(0, kOtherMac), row(0)});
    const QJsonObject held{{"stepType", 1}, {"steps", 5}, {"startTime", row(0).start_time}, {"endTime", row(0).end_time}, {"serverId", 7}};
    const QJsonObject fresh{{"stepType", 11}, {"steps", 150}, {"startTime", row(1).start_time}, {"endTime", row(1).end_time}, {"serverId", 8}};
    host.preloadJson("app.do", "downloadstep",
                     {{"RetCode", 1}, {"SyncTime", 900},
                      {"data", QJsonArray{held, fresh, QJsonObject{{"steps", 3}}, 17,
                                          // No host id: stored as unsent, it would go straight back up.
                                          QJsonObject{{"startTime", row(2).start_time}, {"endTime", row(2).end_time}},
                                          QJsonObject{{"startTime", row(3).start_time}, {"endTime", row(3).end_time}, {"serverId", "x"}}}},
                      {"pic", QJsonArray{QJsonObject{{"picUrl", "http://x/p.jpg"}, {"startTime", row(1).start_time}}}}});
    StepExchange exchange;
    exchangeOnce(exchange);
    const QList<Watch_Data> stored = allRows();
    ASSERT_EQ(stored.size(), 3) << "the device's own record of those times is not stored again";
    EXPECT_EQ(stored.at(0).device_mac, kOtherMac);
    EXPECT_EQ(stored.at(1).device_mac, kMac);
    EXPECT_EQ(stored.at(1).steps, row(0).steps) << "the device's own record is kept";
    EXPECT_EQ(stored.at(2), (Watch_Data{row(1).start_time, row(1).end_time, 150, 11, 8, kMac}));
    EXPECT_EQ(WatchDataManager::sharedInstanse().getPicUrlDataWithDeviceMac(kMac, row(1).start_time).size(), 1);
}

// Records that are plainly impossible are left out and logged; the rest of
// the reply is stored. Stored, they would stay for good, count as sent, and
// their steps (1e300 read as INT64_MIN) would break every day's sum.
TEST_F(StepDownload, ImpossibleRecordsAreLeftOutAndLoggedAndTheRestStoredOldOrAsText)
{
    // Builds a valid entry for row `i`, then overwrites the keys listed in `changes`, so each case
    // differs in one field.
    const auto entry = [](int i, QJsonObject changes) {
        QJsonObject record{{"stepType", 1}, {"steps", 100}, {"startTime", row(i).start_time}, {"endTime", row(i).end_time}, {"serverId", 50 + i}};
        for (auto change = changes.begin(); change != changes.end(); ++change)
            record.insert(change.key(), change.value());
        return record;
    };
    // Entries 0, 1, 2 and 5 carry impossible values: 1e300 steps, negative steps, a start after
    // the end, and a 1e300 serverId. Entry 4 dates from the epoch and entry 6 sends its numbers as
    // strings; both are still stored.
    host.preloadJson("app.do", "downloadstep",
                     {{"RetCode", 1},
                      {"data", QJsonArray{entry(0, {{"steps", 1e300}}), entry(1, {{"steps", -40}}),
                                          entry(2, {{"startTime", row(3).end_time}}), entry(3, {}),
                                          entry(4, {{"startTime", 0}, {"endTime", 60000}}), entry(5, {{"serverId", 1e300}}),
                                          entry(6, {{"steps", "100"}, {"serverId", "56"}})}}});
    StepExchange exchange;
    exchangeOnce(exchange);

    // A record from before 2010 and one whose numbers came as text are the
    // user's history too.
    EXPECT_EQ(allRows(), (QList<Watch_Data>{Watch_Data{row(3).start_time, row(3).end_time, 100, 1, 53, kMac},
                                            Watch_Data{0, 60000, 100, 1, 54, kMac},
                                            Watch_Data{row(6).start_time, row(6).end_time, 100, 1, 56, kMac}}));
    EXPECT_TRUE(host.requestsTo("appsubmit.do", "submitstep").isEmpty()) << "nothing counts as unsent";
    QFile log(WBLogSingleton::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    // A left-out entry is logged by its index within the reply's data array; kept entries leave no
    // such line.
    for (int i : {0, 1, 2, 5})
        EXPECT_TRUE(logged.contains(QStringLiteral("downloadstep record %1 left out").arg(i))) << i;
    for (int i : {3, 4, 6})
        EXPECT_FALSE(logged.contains(QStringLiteral("downloadstep record %1").arg(i))) << i;
}

// A SyncTime too large, too negative or fractional for an integer leaves the stored 700 unchanged
// each time.
TEST_F(StepDownload, ASyncTimeNoIntegerCanHoldKeepsTheLastOne)
{
    UserDefaults::standardUserDefaults().setInteger(700, PreferenceKeys::SyncTime);
    for (const double syncTime : {1e300, -1e300, 12.5}) {
        host.preloadJson("app.do", "downloadstep", {{"RetCode", 1}, {"SyncTime", syncTime}, {"data", QJsonArray{}}});
        StepExchange exchange;
        exchangeOnce(exchange);
        EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::SyncTime), 700) << syncTime;
    }
}

TEST_F(StepDownload, AReplyToARequestSentBeforeTheStoreBeganAfreshLeavesItsSyncTimeAtZero)
{
    holdOnHost(5);
    UserDefaults::standardUserDefaults().setInteger(600, PreferenceKeys::SyncTime);
    StepExchange exchange;
    exchange.downLoadStepDataWithStartTime(600, 0, StepExchange::kDownloadLimit);
    // Before the reply comes, the store file turns out unusable and the
    // store begins afresh.
    WatchDataManager::resetForTesting();
    // Overwriting the store file with 4096 bytes of 'x' makes the next `sharedInstanse` start an
    // empty store. It also resets SyncTime to 0, as the assertions confirm before the reply
    // arrives.
    QFile file(WatchDataManager::storePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    EXPECT_TRUE(WatchDataManager::sharedInstanse().qureDeviceData().isEmpty());
    ASSERT_EQ(UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::SyncTime), 0);

    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return exchange.pendingRequests() == 0; }));
    // The reply answers a request sent from 600, yet it must not bring that SyncTime back onto the
    // fresh store.
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(PreferenceKeys::SyncTime), 0)
        << "everything comes down again next time";
    EXPECT_EQ(allRows().size(), 5) << "what the reply brought is kept";
}

class StepUpload : public ExchangeTest
{
};

TEST_F(StepUpload, SendsBatchesOfAtMostAHundredAndRecordsTheHostsIds)
{
    // 250 records give batches of 100, 100 and 50; 100 give a single batch; 0 give no request.
    // Each run uses indexes from count · 10 so runs never overlap.
    for (const int count : {250, 100, 0}) {
        SCOPED_TRACE(count);
        WatchDataManager::sharedInstanse().deleteStepDataWithDeviceMac(kMac);
        host.clearRequests();
        store(rows(count, kMac, count * 10));
        StepExchange exchange;
        uploadOnce(exchange);
        QList<int> expected;
        for (int left = count; left > 0; left -= StepExchange::kBatchSize)
            expected.append(std::min(left, StepExchange::kBatchSize));
        EXPECT_EQ(uploadSizes(), expected);
        EXPECT_TRUE(unsentRows().isEmpty());
        for (const Watch_Data &stored : allRows())
            EXPECT_GT(stored.server_id, 0);
        if (count > 0) {
            const Watch_Data sent = row(count * 10);
            const SimRequest first = uploadStartingAt(sent.start_time);
            // The first batch carries only method and devicemac in its query; its records travel
            // as JSON.
            EXPECT_EQ(first.rawQuery, "method=submitstep&devicemac=F4A1B2C3D4E5");
            // Each uploaded entry has exactly four keys: start_time, end_time, steps and
            // step_type.
            EXPECT_EQ(first.json().value("data").toArray().at(0).toObject(),
                      (QJsonObject{{"start_time", sent.start_time}, {"end_time", sent.end_time}, {"steps", sent.steps},
                                   {"step_type", 1}}));
        }
    }
}

TEST_F(StepUpload, GroupsByDeviceAndNeverSendsRecordsWithoutOne)
{
    // Three kMac rows, two stored under kOtherMac in lower case, and one with no MAC at all.
    store(rows(3, kMac) + rows(2, kOtherMac.toLower(), 10) + rows(1, QString(), 20));
    StepExchange exchange;
    uploadOnce(exchange);
    EXPECT_EQ(host.state().steps.records(kMac).size(), 3);
    // The lower-case rows reach the host under the upper-case kOtherMac, so the MAC is sent
    // upper-cased.
    EXPECT_EQ(host.state().steps.records(kOtherMac).size(), 2) << "an earlier wearable's records under its own MAC";
    EXPECT_EQ(host.state().steps.recordCount(), 5);
    const QList<Watch_Data> unsent = unsentRows();
    ASSERT_EQ(unsent.size(), 1);
    EXPECT_TRUE(unsent.first().device_mac.isEmpty());
}

// The preloaded HTTP 500 fails both batches of 150 rows, so all stay unsent and the host holds
// none. Once it is cleared, the next upload sends 100 and 50, and a third sends nothing.
TEST_F(StepUpload, AFailedBatchGoesNextTimeAndNothingIsSentTwice)
{
    store(rows(150));
    host.preload("appsubmit.do", "submitstep", SimReply::text("", 500));
    StepExchange exchange;
    uploadOnce(exchange);
    EXPECT_EQ(unsentRows().size(), 150);
    EXPECT_EQ(host.state().steps.recordCount(), 0);

    host.clearPreloads();
    host.clearRequests();
    uploadOnce(exchange);
    EXPECT_EQ(uploadSizes(), (QList<int>{100, 50}));
    EXPECT_TRUE(unsentRows().isEmpty());
    host.clearRequests();
    uploadOnce(exchange);
    EXPECT_TRUE(uploadSizes().isEmpty());
}

// The receipts name row 0 (id 41) and row 5, which is not in the batch. RetCode 0, 2 or none sets
// no ids. RetCode 1 sets 41 on row 0 only: row 1 has no receipt, and row 5's receipt is ignored.
TEST_F(StepUpload, OnlyAnAcceptedReplyForTheBatchsOwnRecordsSetsIds)
{
    store(rows(2));
    const QJsonArray receipts{QJsonObject{{"startTime", row(0).start_time}, {"endTime", row(0).end_time}, {"serverId", 41}},
                              QJsonObject{{"startTime", row(5).start_time}, {"endTime", row(5).end_time}, {"serverId", 42}}};
    StepExchange exchange;
    for (const int code : {0, 2}) {
        host.preloadJson("appsubmit.do", "submitstep", {{"RetCode", code}, {"data", receipts}});
        uploadOnce(exchange);
        EXPECT_EQ(unsentRows().size(), 2) << "RetCode " << code;
    }
    host.preloadJson("appsubmit.do", "submitstep", {{"data", receipts}});
    uploadOnce(exchange);
    EXPECT_EQ(unsentRows().size(), 2) << "no RetCode";
    host.preloadJson("appsubmit.do", "submitstep", {{"RetCode", 1}, {"data", receipts}});
    uploadOnce(exchange);
    EXPECT_EQ(unsentRows(), (QList<Watch_Data>{row(1)}));
    EXPECT_EQ(allRows().first().server_id, 41);
}

TEST_F(StepUpload, ReceiptsLabelledAsAnyJsonOrTextTypeAreRecordedAndOthersNot)
{
    // Each case labels the same JSON receipt with a different Content-Type; every JSON or text
    // type is accepted and an image type is not.
    const struct
    {
        QByteArray contentType;
        bool recorded;
    } cases[] = {
        {"application/json", true},
        {"text/json; charset=utf-8", true},
        {"text/javascript", true},
        {"text/html;charset=UTF-8", true},
        {"text/css", true},
        {"image/png", false},
    };
    // `next` gives each case its own row and server id, so one case's receipt cannot match
    // another's record.
    int next = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.contentType.toStdString());
        WatchDataManager::sharedInstanse().deleteStepDataWithDeviceMac(kMac);
        store({row(next)});
        const QJsonObject receipt{{"startTime", row(next).start_time}, {"endTime", row(next).end_time}, {"serverId", 70 + next}};
        const QJsonObject reply{{"RetCode", 1}, {"data", QJsonArray{receipt}}};
        host.preload("appsubmit.do", "submitstep",
                     SimReply::text(QJsonDocument(reply).toJson(QJsonDocument::Compact), 200, c.contentType));
        StepExchange exchange;
        uploadOnce(exchange);
        EXPECT_EQ(unsentRows().isEmpty(), c.recorded);
        ++next;
    }
}

// A second simulated host does the real work and keeps what is submitted. The wrapper swaps its
// reply for an HTTP 502 while `loseReply` is set, so the first upload is stored but looks failed.
TEST_F(StepUpload, ALostReceiptLeavesOneCopyOnTheHost)
{
    // The host keeps the records but its answer never arrives.
    ServiceHostSim backend;
    bool loseReply = true;
    host.addHandler("appsubmit.do", "submitstep", [&](const SimRequest &request) {
        const SimReply reply = backend.handle(request);
        return loseReply ? SimReply::text("", 502) : reply;
    });
    store(rows(3));
    StepExchange exchange;
    uploadOnce(exchange);
    EXPECT_EQ(unsentRows().size(), 3);
    loseReply = false;
    uploadOnce(exchange);
    EXPECT_TRUE(unsentRows().isEmpty());
    // After the retry the backend still holds 3 records, and the local row's id matches the id the
    // backend keeps.
    EXPECT_EQ(backend.state().steps.recordCount(), 3);
    EXPECT_EQ(allRows().first().server_id, backend.state().steps.records(kMac).first().serverId);
}

// The hanging reply with shortened timeouts keeps the first batch in flight. A second upload then
// finds only records already on their way and sends nothing.
TEST_F(StepUpload, RecordsOnTheirWayAreNotSentAgainByASecondExchange)
{
    store(rows(3));
    host.preload("appsubmit.do", "submitstep", SimReply::hanging());
    shortenTimeouts(300);
    StepExchange exchange;
    exchange.uploadStepData();
    EXPECT_EQ(exchange.pendingRequests(), 1);
    exchange.uploadStepData();
    EXPECT_EQ(exchange.pendingRequests(), 1) << "the second upload has nothing of its own to send";
    store(rows(1, kMac, 50));
    exchange.uploadStepData();
    EXPECT_EQ(exchange.pendingRequests(), 2) << "a record stored meanwhile goes on its own";
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return exchange.pendingRequests() == 0; }));
    // Once the hung requests time out, all 4 rows count as unsent again, and the next upload sends
    // them.
    EXPECT_EQ(unsentRows().size(), 4) << "timed-out batches stay unsent";
    host.clearPreloads();
    uploadOnce(exchange);
    EXPECT_TRUE(unsentRows().isEmpty());
}

// A logout while the exchange's download and upload wait for the host: the
// exchange settles at once, and the replies that come after store nothing.
TEST_F(StepUpload, ALogoutSettlesTheExchangeAndItsLateRepliesStoreNothing)
{
    store(rows(3));
    // Responders capture the host's pending answers, so the test decides when each reply arrives.
    SimReply::Responder download;
    SimReply::Responder upload;
    host.preload("app.do", "downloadstep", SimReply::later([&](SimReply::Responder r) { download = std::move(r); }));
    host.preload("appsubmit.do", "submitstep", SimReply::later([&](SimReply::Responder r) { upload = std::move(r); }));
    StepExchange exchange;
    QSignalSpy settled(&exchange, &StepExchange::settled);
    exchange.downLoadStepDataWithStartTime(0, 0, StepExchange::kDownloadLimit);
    exchange.uploadStepData();
    // Both requests must have reached the host before logout, or the late replies below would have
    // nothing to answer.
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return download && upload; }));

    UserSession::shared().end();
    ASSERT_TRUE(TestEnvironment::waitUntil([&] { return !settled.isEmpty(); }));
    EXPECT_EQ(exchange.pendingRequests(), 0);

    const QJsonArray receipts{QJsonObject{{"startTime", row(0).start_time}, {"endTime", row(0).end_time}, {"serverId", 7}}};
    EXPECT_TRUE(upload(SimReply::json(QJsonObject{{"RetCode", 1}, {"data", receipts}})));
    EXPECT_TRUE(download(SimReply::json(QJsonObject{{"RetCode", 1}, {"SyncTime", 99}, {"data", QJsonArray()}})));
    // A round trip after the late replies lets them be handled before the checks, which then see
    // whether they stored anything.
    await(HttpRequest::get(QUrl(host.urlFor("app.do?method=noop"))));
    EXPECT_EQ(unsentRows().size(), 3);
    EXPECT_FALSE(UserDefaults::standardUserDefaults().contains(PreferenceKeys::SyncTime));
    EXPECT_FALSE(UserDefaults::standardUserDefaults().contains(PreferenceKeys::StepsUploadedTime));
    EXPECT_EQ(settled.size(), 1);
}

} // namespace

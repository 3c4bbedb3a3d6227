/*
 * Drives the card client's own reads (SEID, application number, balance, printed number, records,
 * card state) through the fixture's APDU handler against the simulated band's secure element, and
 * checks the reasons it raises when a read fails. CardRead installs its handler on the shared
 * manager when built and removes it when destroyed. Its read runs one call on the fixture's worker
 * thread and turns an FMBusinessException into its message. Each case sets the secure element's
 * config before the reads it checks, and some rows change that config between reads on one
 * CardRead.
 */
#include "tests/transit/CardLinkFixture.h"

#include "cardclient/FMBusinessException.h"
#include "cardclient/FMCardTools.h"
#include "cardclient/FMEnumerations.h"
#include "cardclient/FMNfcosClientManager.h"
#include "platform/core/ManualTime.h"

namespace {

// The card client linked into this test, not the module the transit code
// loads: these cases drive its card reads through the app's APDU tunnel with
// no transit code between, and fix its clock (a static of its own).
FMNfcosClientManager &manager()
{
    // One shared instance for every case, so the handler a CardRead installs stays in force until
    // its destructor clears it.
    return FMNfcosClientManager::sharedInstance();
}

// Runs a card read on a worker thread; the reason it raised, or "".
struct CardRead : CardLinkFixture
{
    using CardLinkFixture::CardLinkFixture;

    // The default is an issued card; the unissued case passes an empty SimBand::Config instead.
    CardRead(SimBand::Config config = issuedBand())
        : CardLinkFixture(config)
    {
        // Set here, after the base has built `handler`, so every read in the case goes through
        // this fixture's link.
        manager().setApduHandler(handler);
    }
    // Cleared so no later case's reads reach this fixture's handler once it is gone.
    ~CardRead() { manager().setApduHandler(nullptr); }

    template <typename T>
    std::pair<T, std::string> read(const std::function<T()> &work)
    {
        // The worker's answer carries both the value and the reason, so each case can check either
        // one after the call returns.
        return onWorker<std::pair<T, std::string>>([&]() -> std::pair<T, std::string> {
            try {
                // An empty reason means the call raised nothing.
                return {work(), ""};
            } catch (const FMBusinessException &e) {
                // Only business exceptions are caught. The value falls back to T{}: 0 for a
                // balance, nullopt for an application number, empty for strings and record lists.
                // The late-copies case relies on that 0.
                return {T{}, e.errorMessage()};
            }
        });
    }
};

// QByteArray::toHex gives lower-case digits, which is how the expected strings are written.
QByteArray hexOf(const FMData &data)
{
    return QByteArray(reinterpret_cast<const char *>(data.data()), qsizetype(data.size())).toHex();
}

} // namespace

TEST(CardReads, TheBandsCardGivesItsSeidNumberBalanceAndPrintedNumber)
{
    SimBand::Config config = CardLinkFixture::issuedBand();
    config.secureElement.seid = QByteArray::fromHex("0011223344556677");
    config.secureElement.uid = QByteArray::fromHex("0000000C");
    config.secureElement.overdraftLimit = 500;
    CardRead c(config);
    EXPECT_EQ(hexOf(c.read<FMData>([] { return manager().getSeidForFmshChip(); }).first), "0011223344556677");
    const auto appNo = c.read<std::optional<FMData>>([] { return manager().getAppNo(1); });
    ASSERT_TRUE(appNo.first.has_value()) << appNo.second;
    EXPECT_EQ(hexOf(*appNo.first), "3101000012345678");
    // The purse default of 10000 less the overdraft limit of 500 set above gives 9500.
    EXPECT_EQ(c.read<int64_t>([] { return manager().getBalance(1); }).first, 10000 - 500);
    EXPECT_EQ(c.read<std::string>([] { return manager().getFaceIDWithCardAppType(1); }).first, "51200000000");
    // Each read released the channel for the next.
    EXPECT_FALSE(c.handler->isConnect());
    // The BLE central has no task left, so nothing still holds the link.
    EXPECT_EQ(c.f.central().busyTask(), BleCentral::Task::None);
}

TEST(CardReads, AnUnissuedCardFailsEachReadWithItsOwnReasonAndState1)
{
    // A default config is an unissued card. Each read raises its own reason, except the state
    // read, which returns 1 without raising, so its value is checked instead.
    CardRead c(SimBand::Config{});
    EXPECT_EQ(c.read<std::optional<FMData>>([] { return manager().getAppNo(1); }).second, "选择ADF失败");
    EXPECT_EQ(c.read<int64_t>([] { return manager().getBalance(1); }).second, "选择应用失败");
    EXPECT_EQ(c.read<std::string>([] { return manager().getFaceIDWithCardAppType(1); }).second, "选择ADF失败");
    EXPECT_EQ(c.read<int>([] { return manager().getCardAppState(1); }).first, 1);
    EXPECT_FALSE(c.handler->isConnect());
}

TEST(CardReads, EachReadTakesTheApplicationsSelectAnswerAsItComes)
{
    // What SELECT of the application answers, whole (the status word included).
    const QByteArray fci42 = QByteArray(34, '\x11') + QByteArray::fromHex("3101000012349000");
    const struct
    {
        const char *name;
        QByteArray answer;
        std::optional<QByteArray> appNo;
    } cases[] = {
        {"90 00 alone", QByteArray::fromHex("9000"), std::nullopt},
        {"41 bytes", fci42.mid(1), std::nullopt},
        {"42 bytes", fci42, fci42.mid(34, 8)},
    };
    CardRead c;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // The status word is chopped before it goes into fciAnswer. The rows then give the card an
        // empty body, 39 bytes and 40 bytes.
        c.f.band->secureElement().config().fciAnswer = row.answer.chopped(2);
        const auto appNo = c.read<std::optional<FMData>>([] { return manager().getAppNo(1); });
        EXPECT_EQ(appNo.second, "");
        // Only the first 8 bytes are compared. A missing number compares as an empty array,
        // matching rows that have no appNo.
        EXPECT_EQ(appNo.first ? QByteArray(reinterpret_cast<const char *>(appNo.first->data()), 8) : QByteArray(),
                  row.appNo.value_or(QByteArray()));
        // The other reads only need the application selected.
        EXPECT_EQ(c.read<int64_t>([] { return manager().getBalance(1); }).first, 10000);
        EXPECT_EQ(c.read<std::string>([] { return manager().getFaceIDWithCardAppType(1); }).second, "");
        EXPECT_EQ(c.read<std::vector<FMCardAppRecord>>([] { return manager().getCardAppRecordsWithCardAppType(1); }).second,
                  "");
    }
}

TEST(CardReads, TheBalanceIsThePurseLessTheOverdraftLimit)
{
    const struct
    {
        qint64 purse;
        quint32 overdraft;
        int64_t expected;
    } cases[] = {{10000, 0, 10000}, {10000, 500, 9500}, {0, 0, 0}, {100, 500, -400}};
    CardRead c;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.expected);
        c.f.band->secureElement().config().balance = row.purse;
        c.f.band->secureElement().config().overdraftLimit = row.overdraft;
        EXPECT_EQ(c.read<int64_t>([] { return manager().getBalance(1); }).first, row.expected);
    }
}

TEST(CardReads, RecordsComeInRecordOrderWithOnlineRechargesFromTheTradeFile)
{
    CardRead c;
    SimSecureElement &card = c.f.band->secureElement();
    auto detail = [](const char *hex) { return QByteArray::fromHex(hex); };
    // serial, balance after, amount, transaction type, terminal (type at 12), date, time
    card.setRecords0018({detail("0003" "002710" "000003E8" "02" "000000000000" "20261201" "083000"),
                         detail("0002" "FFFF9C" "00000064" "06" "000009000000" "20261130" "181500"),
                         detail("0001" "0186A0" "00000032" "02" "000000000000" "20261129" "070000")});
    // A 16-byte trade-file entry whose byte 0 is 3 and whose bytes 10 to 14 pack the first
    // record's date and time. That pairing turns the first record into an online recharge, while
    // serial 1 keeps the offline type.
    QByteArray trade(16, '\0');
    trade[0] = char(0x03);
    trade.replace(10, 5, SimSecureElement::packDateTime(QByteArray::fromHex("20261201083000")));
    card.setRecords0007({trade});
    const auto records = c.read<std::vector<FMCardAppRecord>>([] { return manager().getCardAppRecordsWithCardAppType(1); });
    ASSERT_EQ(records.first.size(), 3u) << records.second;
    EXPECT_EQ(records.first[0].tradeNo, 3);
    EXPECT_EQ(records.first[0].tradeType, FMTradeTypeOnlineRecharge) << "the trade file's entry overrides";
    EXPECT_EQ(records.first[0].amount, 1000);
    EXPECT_EQ(records.first[0].balance, 10000);
    EXPECT_EQ(records.first[0].tradeDate, "20261201");
    EXPECT_EQ(records.first[1].balance, -100);
    EXPECT_EQ(records.first[1].tradeType, FMTradeTypeBus);
    EXPECT_EQ(records.first[2].balance, 100000);
    EXPECT_EQ(records.first[2].tradeType, FMTradeTypeOfflineRecharge) << "a load without a trade file entry";
}

TEST(CardReads, TheGuardRaisesWithoutClosingAChannelItNeverOpened)
{
    CardRead c;
    // With no handler, the guard raises before any channel exists.
    manager().setApduHandler(nullptr);
    EXPECT_EQ(c.read<int64_t>([] { return manager().getBalance(1); }).second, "ApduHandler通信适配为空");
    manager().setApduHandler(c.handler);
    // Opens the channel outside any read, so the next read finds it busy.
    ASSERT_TRUE(c.connect());
    // The frame count before the busy read, so any frame that read sends would show.
    const int frames = int(c.f.band->received().size());
    EXPECT_EQ(c.read<int64_t>([] { return manager().getBalance(1); }).second, "ApduHandler正在忙，请关闭通道后再尝试");
    EXPECT_EQ(c.f.band->received().size(), frames) << "no close frame for a busy channel";
    EXPECT_TRUE(c.handler->isConnect());
}

TEST(CardReads, AChannelThatDoesNotOpenIsNeverClosed)
{
    SimBand::Config config = CardLinkFixture::issuedBand();
    config.cardNoReady = true;
    CardRead c(config);
    c.handler->setWaits({50, 2000, 0});
    EXPECT_EQ(c.read<int64_t>([] { return manager().getBalance(1); }).second, "ApduHandler通信通道初始化连接失败");
    EXPECT_FALSE(c.f.band->received().contains(QLatin1String("fe01000800020000"))) << "no close frame";
    // The card never saw a command, since the channel never opened.
    EXPECT_TRUE(c.f.band->secureElement().commands().isEmpty());
}

// The band's card-ready frame comes after the wait for it gave up: the
// time-out switches the channel off again, the late frame opens nothing, and
// the next card operation runs.
TEST(CardReads, AChannelThatOpensTooLateLeavesTheNextOperationFree)
{
    // The test moves the clock, which only goes forward on advance().
    ManualTime time;
    SimBand::Config config = CardLinkFixture::issuedBand();
    // The ready frame is due 1000 ms after the request, after the wait has given up.
    config.cardReadyDelayMs = 1000;
    CardRead c(config);
    c.handler->setWaits({50, 2000, 0});
    EXPECT_EQ(c.read<int64_t>([] { return manager().getBalance(1); }).second, "ApduHandler通信通道初始化连接失败");
    // Moves to the moment the late frame arrives and delivers it.
    time.advance(1000);
    TestEnvironment::processEvents();
    EXPECT_FALSE(c.handler->isConnect());

    // With the delay gone, the same handler reads the purse and raises nothing.
    c.f.band->config().cardReadyDelayMs = 0;
    EXPECT_EQ(c.read<int64_t>([] { return manager().getBalance(1); }), std::make_pair(int64_t(10000), std::string()));
}

TEST(CardReads, CardStatesFromTheStateCommandAndTheLoadProbe)
{
    // Fixes the time the state command's answer is judged against. The empty function at the end
    // restores the real clock for later cases.
    FMNfcosClientManager::setCardStateClock([] { return std::time_t(1765584000); }); // 2025-12-13
    const struct
    {
        const char *state;
        int expected;
    } cases[] = {{"0120991231", 5}, {"0120000101", 4}, {"0020991231", 4}, {"", 5 /* the probe's 93 02 */}};
    CardRead c;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.state);
        c.f.band->secureElement().config().cardState = QByteArray::fromHex(row.state);
        EXPECT_EQ(c.read<int>([] { return manager().getCardAppState(1); }).first, row.expected);
    }
    FMNfcosClientManager::setCardStateClock({});
}

TEST(CardReads, PrintedNumbersAndPackedDates)
{
    EXPECT_EQ(FMCardTools::getSptccFaceIDUid({0x00, 0x00, 0x00, 0x0C}), "51200000000");
    EXPECT_EQ(FMCardTools::getSptccFaceIDUid({0x00, 0x00, 0x00, 0x00}), "00000000000");
    // An empty UID gives an empty printed number rather than zeros.
    EXPECT_EQ(FMCardTools::getSptccFaceIDUid({}), "");
    const QByteArray packed = SimSecureElement::packDateTime(QByteArray::fromHex("20261231235958"));
    // Packing and reading back must give the same 14 digits.
    EXPECT_EQ(FMNfcosClientManager::getDateTimeFile07Bytes(FMData(packed.begin(), packed.end())), "20261231235958");
    EXPECT_EQ(FMNfcosClientManager::get18TradeTypeBytes(0x00, 0x02), FMTradeTypeOfflineRecharge);
    EXPECT_EQ(FMNfcosClientManager::get18TradeTypeBytes(0x00, 0x06), FMTradeTypeUnlabeled14);
}

TEST(CardReads, AnAnswerOfAnotherSizeIsNeverReadAsTheBalance)
{
    // Each answer comes again just before the next one: the purse command
    // gets the copy of the application's SELECT answer first.
    SimBand::Config config = CardLinkFixture::issuedBand();
    // Each answer is repeated just before the next one, so every response reaches the client one
    // step late. The client rejects the wrongly sized answer and raises, instead of reading it as
    // a balance.
    config.cardLateCopies = true;
    CardRead c(config);
    const auto balance = c.read<int64_t>([] { return manager().getBalance(1); });
    EXPECT_EQ(balance.second, "获取交通卡余额时，响应数据无效");
    EXPECT_EQ(balance.first, 0);
}

#pragma once

#include "cardclient/FMBusinessOrder.h"
#include "cardclient/FMCardAppRecord.h"

#include <QObject>
#include <QString>

#include <vector>

class FMBusinessException;

// The work behind the recharge and trade record page: the first page of the
// user's recharge orders (step 100) and the pages after it, the card's trade
// records (101), loading a paid or failed order onto the card (99), settling
// one of unknown state (98) and a refund (110). Every
// card-client call runs on the card worker; results come back on the GUI
// thread while this object lives. The rows, the pages loaded and the sum
// loaded from this page live here; the page renders them and the messages.
class TrafficRecordSteps : public QObject
{
    Q_OBJECT
public:
    enum Step { SettleUnsolved = 98, RetryRecharge = 99, LoadOrders = 100, LoadCardRecords = 101, Refund = 110 };
    enum class Tap { Nothing, Load, Settle, OverCeiling };
    enum class Hud { Show, Dismiss, Error };

    static constexpr int kPageSize = 10;

    explicit TrafficRecordSteps(QObject *parent = nullptr);

    void setSeid(const QString &seid) { m_seid = seid; }
    QString seid() const { return m_seid; }
    // The card's balance in yuan when the page opened.
    void setBalance(float yuan) { m_balance = yuan; }
    float balance() const { return m_balance; }
    float loadedSum() const { return m_loadedSum; }
    int pullTimes() const { return m_pullTimes; }
    const std::vector<FMBusinessOrder> &orders() const { return m_orders; }
    const std::vector<FMCardAppRecord> &records() const { return m_records; }
    bool isRunning() const { return m_running > 0; }

    void run(Step step);
    // The next page of ten orders (no sign-in). Asked while a step runs, it
    // waits for the step and what follows it: a load or a settle reads the
    // list from its start again, and the page is asked for against the
    // list as it is then.
    void loadMore();
    // A tap on an order row: what it starts, by the order's state.
    Tap tapOrder(int row);
    // Asks for the invoice code of a row's order (TransitInvoice, which
    // tells the answer); false while another request is out.
    bool fetchInvoice(int row);

    // The card page's own work loaded or settled orders: the list is read
    // again, from its first page, once the step running now has ended. The
    // rows stay as they are until the new ones come.
    void readOrdersAgain();
    // The card's balance as read just now, in yuan: every load so far is in
    // it, so the sum loaded from this page starts again from nothing.
    void cardBalanceRead(float yuan);

    // The platform's refusal of a load: the order has already been loaded.
    static constexpr int32_t kAlreadyLoadedErrorId = 1204;

    // Whether loading `amountFen` would take the card past its limit.
    static bool exceedsLimit(qint64 amountFen, float loadedSumYuan, float balanceYuan);
    static Tap tapFor(qint64 tradeState);

signals:
    void hud(TrafficRecordSteps::Hud kind, const QString &text);
    void toast(const QString &text);
    // A plain alert with one button.
    void alert(const QString &title, const QString &message, const QString &button);
    void rowsChanged();
    // A page was asked for, whatever came of it.
    void pagingEnded();
    // A load changed the card's balance: the card page reads it again.
    void balanceChanged();

private:
    struct Outcome;

    void settleUnsolved();
    void retryRecharge();
    // How the first page of orders is read: as the page opens or after a
    // step of its own (the rows were emptied, the HUD says so), or again in
    // the background (the rows are replaced when the new ones come). With
    // `withBalance` the card's balance is read too.
    enum class Reading { First, Again };
    void loadOrders(Reading reading = Reading::First, bool withBalance = false);
    void markInvoiceTaken(const FMData &order);
    // After a step of the page: the list from its start, the balance with it
    // when the card's money may have changed.
    void refreshAfterLoad(bool withBalance);
    void loadCardRecords();
    void refund();
    void clearOrders();
    void showFailure(Step step, const FMBusinessException &e);
    // A read again in the background failed: only the log hears of it.
    void logQuietFailure(const Outcome &out);
    static QString failureText(Step step, const FMBusinessException &e);
    template <typename Work, typename Done>
    void onWorker(Work work, Done done);

    QString m_seid;
    float m_balance = 0;
    float m_loadedSum = 0;
    int m_pullTimes = 1;
    int m_running = 0;
    bool m_pullWaiting = false;
    bool m_readAgainWaiting = false;
    std::vector<FMBusinessOrder> m_orders;
    std::vector<FMCardAppRecord> m_records;
    FMBusinessOrder m_touched;
};

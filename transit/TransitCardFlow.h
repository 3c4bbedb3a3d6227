#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class FMNfcosClientManager;

// The card page's work on the band's transit card: the status query, the
// numbered steps, the balance refresh, the opening, the pass over earlier
// orders before a top-up, the payment order and the load of a paid order.
// Every card-client call runs on the card worker; what the page shows comes
// back as signals on the GUI thread, and only while the flow exists.
class TransitCardFlow : public QObject
{
    Q_OBJECT
public:
    enum Status : qint64 { StatusUnknown = 0, TransitCardStatusOpened = 5, TransitCardStatusNotOpened = 10 };
    enum Step : int {
        TransitStepRefreshBalance = 88,
        TransitStepShowCard = 100,
        TransitStepBalanceThenCard = 101,
        TransitStepRecharge = 102,
        TransitStepOpenCard = 103,
        TransitStepCheckStatus = 105,
    };
    // The card may hold no more than this, in yuan.
    static constexpr double TransitCardBalanceLimit = 1000;
    static constexpr int64_t kCardAppType = 1;
    static constexpr int kQueryScope = 10;
    static inline const char *kDeviceModule = "Z315";

    explicit TransitCardFlow(QObject *parent = nullptr);

    // On every card link: reads the SEID, signs in, asks the platform for
    // the first issue order, then shows the card (100) or says it is not
    // opened (105).
    void queryStatus();
    // Runs a step; an unknown code does nothing.
    void excuteWithCode(int code);
    // Signs in once and reads the balance again (no registration).
    void refreshBalance();
    // "立即充值": settles earlier orders under the ceiling, then step 102
    // with `amountYuan`, taken at the press.
    void getExceptionOrders(int amountYuan);
    // The payment plugin's result: none, "success", "fail", "cancel" or another text.
    void paymentResult(const std::optional<QString> &result);
    // The service host's calls of the opening; `lastWatch` is the bound band.
    void setLastWatch(const QString &mac);

    qint64 mcardStatus() const { return m_shared->status; }
    float cardBalance() const { return m_shared->cardBalance; }
    QString savedSeidString() const;
    QString kamianhao() const;
    QByteArray mainOrderId() const;

signals:
    void hudShown(const QString &status);
    void hudSucceeded(const QString &status);
    void hudFailed(const QString &status);
    void hudDismissed();
    void toastShown(const QString &text);
    void balanceShown(float yuan);
    void faceNumberShown(const QString &faceNumber);
    void activateButtonVisible(bool visible);
    void rechargePanelRemoved();
    // Step 102 made a payment order: the page starts the plugin with it.
    void paymentStartRequested(const QString &transactionNumber);
    // The status query failed: the page leaves.
    void closeRequested();

public:
    // What the card worker's blocks share with the flow; they never touch
    // the flow itself, which may go while they run.
    struct Shared
    {
        std::atomic<qint64> status{StatusUnknown};
        std::atomic<float> cardBalance{0};
        std::atomic<int> amountYuan{0};
        mutable QMutex lock;
        QString seidHex;
        QString kamianhao;
        QByteArray mainOrderId;
        QString lastWatch;
    };

private:
    using Block = std::function<void(FMNfcosClientManager &, Shared &, QPointer<TransitCardFlow>)>;
    void runBlock(Block block);

    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

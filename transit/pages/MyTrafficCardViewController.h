#pragma once

#include "platform/ui/ViewController.h"

#include <QPointer>

#include <optional>

class Button;
class QLabel;
class TransitCardFlow;
#include "transit/pages/WBRechargeView.h"

// The transit-card page of the VT9 band, opened from the My tab once the
// network is up and no sync runs. It links to the band for the card tunnel,
// asks whether the card is opened, shows its printed number and balance, and
// leads to the opening, the top-up and the order and trade-record lists.
// The card work is its flow's; the page renders what comes back and
// forwards taps.
class MyTrafficCardViewController : public ViewController
{
    Q_OBJECT
public:
    enum TransitCardButton { TransitButtonRecharge = 201, TransitButtonRechargeQuery = 202, TransitButtonTradeRecords = 203 };
    static constexpr int kRoundButtonSize = 60;

    explicit MyTrafficCardViewController(QWidget *parent = nullptr);
    ~MyTrafficCardViewController() override;

    TransitCardFlow *flow() const { return m_flow; }
    QLabel *cardIDLabel() const { return m_cardIDLabel; }
    QLabel *balanceLabel() const { return m_balance; }
    Button *buttonActivate() const { return m_buttonActivate; }
    // Why the last opening failed, in view until the user acts.
    QLabel *openingFailureLabel() const { return m_openingFailure; }
    Button *roundButton(int tag) const;
    WBRechargeView *recharegeView() const { return m_recharegeView; }

    void handleBtnRecharge(int tag);
    void handleBtnActivate();
    // The amount is taken at the press: the panel may be gone when the pass ends.
    void handleBtnRechargeNow(int amountYuan);
    void PopViewController();
    // The fee notice's buttons: any but the cancel button (0) opens the card.
    void feeNoticeClicked(int index);
    // The payment plugin's answer.
    void paymentFinished(const std::optional<QString> &result);

    // The balance line: "%0.2f元" with its "元" smaller and in italics.
    static QString balanceHtml(float yuan);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void buildNavigation();
    void observe();
    // The card tunnel's link, for this page (refused while another owner's task runs).
    void takeCardLink();
    // The wait behind an install ended: the link is the page's, or the wait was too long.
    void cardLinkSettled(bool taken);
    void buildViews();
    void connectFlow();
    void showCardClientAvailable(bool available, const QString &problem);
    // The activate button and the balance line while the card is being read.
    void showReading();
    void showOpeningFailure(const QString &reason);
    void sendMessageCode(int code);
    void showRechargePanel();
    void leave();
    bool cardLinked() const;

    TransitCardFlow *m_flow;
    QWidget *m_upimageView = nullptr;
    QLabel *m_cardIDLabel = nullptr;
    QLabel *m_balance = nullptr;
    Button *m_buttonActivate = nullptr;
    QLabel *m_openingFailure = nullptr;
    bool m_balanceRead = false;
    bool m_cardClientAvailable = true;
    QList<Button *> m_roundButtons;
    QPointer<WBRechargeView> m_recharegeView;
};

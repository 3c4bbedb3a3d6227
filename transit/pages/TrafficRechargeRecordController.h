#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "transit/TrafficRecordSteps.h"
#include "transit/TransitInvoice.h"

#include <QPointer>

class PullUpRefreshFooter;
class RechargeRecordCell;

// The list of the user's recharge orders on the card platform, ten at a
// time, from which the user finishes orders earlier top-ups left open and
// asks for an invoice token (flag 1); or the trade records read from the
// card (flag 2). The transit card page opens it. The work runs in
// TrafficRecordSteps on the card worker; this page renders its rows and
// messages and forwards taps.
class TrafficRechargeRecordController : public ViewController, public TableView::DataSource, public TableView::Delegate
{
    Q_OBJECT
public:
    enum TransitRecordPage { TransitRecordPageOrders = 1, TransitRecordPageCardRecords = 2 };

    explicit TrafficRechargeRecordController(QWidget *parent = nullptr);
    ~TrafficRechargeRecordController() override;

    qint64 flag() const { return m_flag; }
    void setFlag(qint64 flag) { m_flag = flag; }
    QString rechargeSeidString() const { return m_steps->seid(); }
    void setRechargeSeidString(const QString &seid) { m_steps->setSeid(seid); }
    float balance() const { return m_steps->balance(); }
    void setBalance(float yuan) { m_steps->setBalance(yuan); }

    // Who holds the card link the page works over: the card page that
    // opened it. Back to home closes that owner's link and no other.
    void setLinkOwner(QObject *owner) { m_linkOwner = owner; }

    TrafficRecordSteps *steps() const { return m_steps; }
    TableView *talbeView() const { return m_talbeView; }
    PullUpRefreshFooter *footer() const { return m_footer; }
    IndexPath touchedIndex() const { return m_touchedIndex; }

    void handlePullToLoadMore();
    // The invoice button of the row at `row` was tapped.
    void handleGetInvoice(int row);
    // The status the progress HUD shows while an invoice code is fetched.
    static inline const QString kInvoiceFetching = QStringLiteral("正在获取发票信息");
    void handleTradeBackToHomePage();

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    qreal heightForRow(TableView *table, const IndexPath &indexPath) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void initViews();
    void showHud(TrafficRecordSteps::Hud kind, const QString &text);
    void showAlert(const QString &title, const QString &message, const QString &button);
    // The invoice button of `cell` was tapped: it asks for the code of the
    // order the row shows, or shows the code this phone kept for it.
    void ticketTapped(RechargeRecordCell *cell);
    void requestInvoice(int row);
    static void showInvoiceOutcome(QWidget *window, TransitInvoice::Outcome outcome, const QString &text);
    // The alert that gives the user an invoice code; it takes no stray press.
    static void showInvoiceCode(QWidget *window, const QString &text);
    // The alert that says why no code of a taken invoice can be shown.
    static void showInvoiceTaken(QWidget *window, const QString &text);

    qint64 m_flag = 0;
    TrafficRecordSteps *m_steps;
    TableView *m_talbeView = nullptr;
    PullUpRefreshFooter *m_footer = nullptr;
    IndexPath m_touchedIndex;
    QPointer<QObject> m_linkOwner;
};

/*
 * The page owns a TrafficRecordSteps object that supplies its rows and messages. Its signals drive
 * the HUD, toasts, alerts, table reloads and the end of paging, and the page calls run, loadMore,
 * tapOrder and fetchInvoice back on it. The flag must be set before the view loads: viewDidLoad
 * and initViews read it to pick the load, the title and whether a pull-up footer exists, and every
 * data-source method reads it to choose between order rows and record rows. An invoice request
 * goes from the row's button through a confirming alert to fetchInvoice. Its answer is shown in
 * the window through a one-shot connection to TransitInvoice.
 */
#include "transit/pages/TrafficRechargeRecordController.h"

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ListButtonAction.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/PullUpRefreshFooter.h"
#include "platform/ui/Screen.h"
#include "transit/InvoiceCodeTable.h"
#include "transit/TransitInvoice.h"
#include "transit/pages/RechargeRecordCell.h"
#include "transit/pages/TradeQueryCell.h"
#include "transit/pages/TransitNavigationLook.h"
#include "ui/OMGToast.h"
#include "watchlink/BleCentral.h"

TrafficRechargeRecordController::TrafficRechargeRecordController(QWidget *parent)
    : ViewController(parent)
    , m_steps(new TrafficRecordSteps(this))
{
    connect(m_steps, &TrafficRecordSteps::hud, this, &TrafficRechargeRecordController::showHud);
    connect(m_steps, &TrafficRecordSteps::toast, this, [](const QString &text) { OMGToast::showWithText(text); });
    connect(m_steps, &TrafficRecordSteps::alert, this, &TrafficRechargeRecordController::showAlert);
    // The table exists only after viewDidLoad, so a change reported before then reloads nothing.
    connect(m_steps, &TrafficRecordSteps::rowsChanged, this, [this] {
        if (m_talbeView)
            m_talbeView->reloadData();
    });
    // Only the orders page has a footer; on the card-record page there is no paging to end.
    connect(m_steps, &TrafficRecordSteps::pagingEnded, this, [this] {
        if (m_footer)
            m_footer->endRefreshing();
    });
}

TrafficRechargeRecordController::~TrafficRechargeRecordController()
{
    // The observer added in viewDidLoad calls back into this page, so it is removed before the
    // page goes.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void TrafficRechargeRecordController::viewDidLoad()
{
    ViewController::viewDidLoad();
    NotificationCenter::defaultCenter().addObserver(this, NotificationNames::BackToHomePageNotification,
                                                    [this](const Notification &) { handleTradeBackToHomePage(); });
    UserDefaults::standardUserDefaults().setObject(0, PreferenceKeys::RefreshFlag);
    // The HUD goes up before any load starts; this page takes it down only when the steps emit a
    // hud signal.
    ProgressHUD::showWithStatus(QStringLiteral("查询中"));
    setBackgroundColor(Qt::white);
    TransitNavigationLook::apply(this);
    // The views are built before a load runs, so the rows and the end of paging that the steps
    // report find the table and footer. With a flag other than 1 or 2, neither load runs and the
    // page gets no title.
    initViews();
    if (m_flag == TransitRecordPageOrders) {
        m_steps->run(TrafficRecordSteps::LoadOrders);
        setTitle(QStringLiteral("充值查询"));
    } else if (m_flag == TransitRecordPageCardRecords) {
        m_steps->run(TrafficRecordSteps::LoadCardRecords);
        setTitle(QStringLiteral("交易记录"));
    }
}

void TrafficRechargeRecordController::initViews()
{
    m_talbeView = new TableView(QRect(QPoint(0, 0), Screen::size()), TableView::Plain, view());
    m_talbeView->setDataSource(this);
    m_talbeView->setDelegate(this);
    m_talbeView->setRowHeight(RechargeRecordCell::kRowHeight);
    m_talbeView->setTableFooterView(new QWidget);
    if (m_flag == TransitRecordPageOrders)
        m_footer = new PullUpRefreshFooter(m_talbeView, [this] { handlePullToLoadMore(); });
}

int TrafficRechargeRecordController::numberOfRows(TableView *, int)
{
    // Any flag other than the orders page counts card records.
    return int(m_flag == TransitRecordPageOrders ? m_steps->orders().size() : m_steps->records().size());
}

TableViewCell *TrafficRechargeRecordController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    if (m_flag == TransitRecordPageOrders) {
        auto *cell = qobject_cast<RechargeRecordCell *>(table->dequeueReusableCell(RechargeRecordCell::kReuseIdentifier));
        if (!cell) {
            // The tap action is attached only when the row is created, not on each reuse, so a row
            // carries one action for its whole life.
            cell = new RechargeRecordCell();
            // The button acts when the finger lifts off it, so only a tap
            // acts; a drag from it scrolls the list. It acts on the order
            // the row shows then: a reused row drops the one it showed.
            new ListButtonAction(cell->ticketButton(), [this, cell] { ticketTapped(cell); }, ListButtonAction::TapOnly);
        }
        const FMBusinessOrder &order = m_steps->orders().at(size_t(indexPath.row));
        cell->configureCellWithBusinessOrder(order);
        // A code taken on this phone is shown again on a tap; an ask of
        // this phone that got no answer is explained.
        if (order.invoiceStatus != 0) {
            using Here = RechargeRecordCell::InvoiceHere;
            if (InvoiceCodeTable::isKept(order.order))
                cell->setInvoiceHere(Here::CodeKept);
            else if (InvoiceCodeTable::isAskedUnanswered(order.order))
                cell->setInvoiceHere(Here::NotReceived);
        }
        return cell;
    }
    auto *cell = qobject_cast<TradeQueryCell *>(table->dequeueReusableCell(TradeQueryCell::kReuseIdentifier));
    if (!cell)
        cell = new TradeQueryCell();
    cell->configeTradeCellWithData(m_steps->records().at(size_t(indexPath.row)));
    return cell;
}

qreal TrafficRechargeRecordController::heightForRow(TableView *, const IndexPath &)
{
    return RechargeRecordCell::kRowHeight;
}

void TrafficRechargeRecordController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    // The highlight is cleared first, so card-record rows, which ignore the tap, do not stay
    // selected.
    table->deselectRow(indexPath);
    if (m_flag != TransitRecordPageOrders)
        return;
    // Stored so that a later invoice alert can use the row; handleGetInvoice writes it too.
    m_touchedIndex = indexPath;
    m_steps->tapOrder(indexPath.row);
}

void TrafficRechargeRecordController::handlePullToLoadMore()
{
    m_steps->loadMore();
}

void TrafficRechargeRecordController::ticketTapped(RechargeRecordCell *cell)
{
    const FMBusinessOrder &order = cell->businessOrder();
    if (order.invoiceStatus == 0) {
        // The row is looked up at tap time; a row number below 0 or past the last order is turned
        // away by handleGetInvoice's range check.
        handleGetInvoice(m_talbeView->indexPathForCell(cell).row);
    } else if (const std::optional<QString> kept = TransitInvoice::keptMessage(order.order)) {
        showInvoiceCode(view()->window(), *kept);
    } else {
        showInvoiceTaken(view()->window(), TransitInvoice::takenMessage(order.order));
    }
}

void TrafficRechargeRecordController::handleGetInvoice(int row)
{
    // While a code is being fetched, nothing more is asked for: the
    // platform issues it once.
    if (row < 0 || row >= int(m_steps->orders().size()) || TransitInvoice::shared().isPending())
        return;
    m_touchedIndex = IndexPath{0, row};
    auto *alert = new AlertView(QStringLiteral("提示"),
                                QStringLiteral("Hi，您好！领取发票，需要凭借验证码，到dodi上海任一网点领取发票。你是否决定领取发票呢？"),
                                QStringLiteral("取消"), {QStringLiteral("确定")});
    // Button index 0 is "取消" and any other index confirms. The row is read from m_touchedIndex
    // when the button is pressed, so it is the last row stored there, whether by this method or by
    // a row selection.
    connect(alert, &AlertView::clickedButtonAtIndex, this, [this](int index) {
        if (index != 0 && m_touchedIndex.isValid())
            requestInvoice(m_touchedIndex.row);
    });
    alert->showInView(view());
}

void TrafficRechargeRecordController::requestInvoice(int row)
{
    // When fetchInvoice turns the row down, no HUD goes up and no answer is awaited.
    if (!m_steps->fetchInvoice(row))
        return;
    ProgressHUD::showWithStatus(kInvoiceFetching);
    // The answer is told in the window: the user may have left the page by
    // then, and the code is never issued again.
    QWidget *shownIn = view()->window();
    // SingleShotConnection drops the connection after the first finished signal, so each request
    // shows one outcome. With the window as the context object, the connection also goes if the
    // window does. The handler is static and captures only the window, so it touches no page that
    // may be gone.
    connect(
        &TransitInvoice::shared(), &TransitInvoice::finished, shownIn,
        [shownIn](TransitInvoice::Outcome outcome, const QString &text) { showInvoiceOutcome(shownIn, outcome, text); },
        Qt::SingleShotConnection);
}

void TrafficRechargeRecordController::showInvoiceOutcome(QWidget *window, TransitInvoice::Outcome outcome,
                                                         const QString &text)
{
    // A failure replaces the fetch HUD with an error HUD; every other outcome dismisses only the
    // fetch HUD first.
    if (outcome == TransitInvoice::Outcome::Failed) {
        ProgressHUD::showErrorWithStatus(text);
        return;
    }
    // Only the HUD of the fetch goes (also beside a firmware ring): another
    // page's may be up by now.
    ProgressHUD::dismissSign(kInvoiceFetching);
    // UserLeft shows nothing more; NoToken becomes a toast, Taken an alert, and any other outcome
    // the alert with the code.
    if (outcome == TransitInvoice::Outcome::UserLeft)
        return;
    if (outcome == TransitInvoice::Outcome::NoToken) {
        OMGToast::showWithText(text);
        return;
    }
    if (outcome == TransitInvoice::Outcome::Taken) {
        showInvoiceTaken(window, text);
        return;
    }
    showInvoiceCode(window, text);
}

void TrafficRechargeRecordController::showInvoiceTaken(QWidget *window, const QString &text)
{
    auto *alert = new AlertView(QStringLiteral("提示"), text, QStringLiteral("好的知道了"), {});
    alert->setGuardsStrayPresses(true);
    alert->showInView(window);
}

void TrafficRechargeRecordController::showInvoiceCode(QWidget *window, const QString &text)
{
    auto *alert = new AlertView(QStringLiteral("发票领取申请成功"), text, QStringLiteral("好的知道了"), {});
    // A stray second tap of the "确定" that asked must not take the code
    // away before the user has read it.
    alert->setGuardsStrayPresses(true);
    alert->showInView(window);
}

void TrafficRechargeRecordController::handleTradeBackToHomePage()
{
    OMGToast::showWithText(QStringLiteral("已断开蓝牙连接"));
    if (NavigationController *nav = navigationController())
        nav->popToRootViewControllerAnimated(true);
    // Only the card link closes: a sync that took the link after the card
    // work keeps it. The page itself holds no link.
    QObject *owner = m_linkOwner ? m_linkOwner.data() : this;
    BleCentral &central = BleCentral::sharedInstanse();
    // The card notification is closed only for an owner that holds the connect reason; releaseLink
    // is called for the owner in every case.
    if (central.connectReasonOwner() == owner)
        central.closeTrafficCardnotification();
    central.releaseLink(owner);
}

void TrafficRechargeRecordController::showHud(TrafficRecordSteps::Hud kind, const QString &text)
{
    switch (kind) {
    case TrafficRecordSteps::Hud::Show: ProgressHUD::showWithStatus(text); break;
    case TrafficRecordSteps::Hud::Dismiss: ProgressHUD::dismiss(); break;
    case TrafficRecordSteps::Hud::Error: ProgressHUD::showErrorWithStatus(text); break;
    }
}

void TrafficRechargeRecordController::showAlert(const QString &title, const QString &message, const QString &button)
{
    auto *alert = new AlertView(title, message, button, {});
    // Shown in this page's view, unlike the invoice alerts, which are shown in the window.
    alert->showInView(view());
}

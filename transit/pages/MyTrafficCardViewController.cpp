/*
 * Runs the transit-card page on top of a TransitCardFlow that does the card work. viewDidLoad
 * shows a querying HUD, builds the bar, wires the flow's signals to HUD, toast and label updates,
 * registers main-thread notification observers, claims the band link for the card and then builds
 * the views. The page keeps only what it renders (whether a balance was read, whether the card
 * client is there) and reads the flow's card status afresh on each tap. Leaving pops the page,
 * closes the card notification only when the page owns the link, and then releases the page's
 * claim.
 */
#include "transit/pages/MyTrafficCardViewController.h"

#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "app/WBLogSingleton.h"
#include "platform/core/Configuration.h"
#include "platform/core/Localized.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/PaymentPlugin.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "transit/IssueConfirmation.h"
#include "transit/TransitCardFlow.h"
#include "transit/TransitCardTools.h"
#include "transit/pages/TrafficRechargeRecordController.h"
#include "transit/pages/TransitCardHeader.h"
#include "transit/pages/WBRechargeView.h"
#include "ui/Frame.h"
#include "ui/OMGToast.h"
#include "watchlink/BleCentral.h"
#include "watchlink/ConnectReason.h"
#include "watchlink/DeviceUnbind.h"

namespace {

// The page's base title; the connected, disconnected and waiting states append a suffix to it, and
// cardLinkSettled compares the whole title to tell whether the waiting suffix is still shown.
const QString kTitle = QStringLiteral("我的交通卡");
// The title's sign while the page waits for a firmware install to end.
const QString kWaitingSuffix = QStringLiteral("(等待固件更新)");
// Set on the navigation bar on every appearance, together with white tint and title text.
const QColor kBarTint = QColor::fromRgbF(0.85f, 0.23f, 0.10f, 1.0f);
// Top offset handed to TransitCardHeader so the header starts below the navigation bar.
constexpr int kNavigationBottom = 64;

// Sized in pixels, so the page's text sizes do not follow the screen's point scaling.
QFont systemFont(int pixels, bool bold = false)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Height of one line in the given font, used to make the button titles exactly one line tall.
int lineHeight(const QFont &font)
{
    return QFontMetrics(font).height();
}

void writeLog(const QString &text)
{
    WBLogSingleton::sharedSingleTon().writeLog(text);
}

} // namespace

MyTrafficCardViewController::MyTrafficCardViewController(QWidget *parent)
    : ViewController(parent)
    , m_flow(new TransitCardFlow(this))
{
    // The flow learns the last watch stored in preferences before it runs any query.
    m_flow->setLastWatch(UserDefaults::standardUserDefaults().stringForKey(PreferenceKeys::LastWatch));
}

MyTrafficCardViewController::~MyTrafficCardViewController()
{
    // Drops every observer added in observe(), so no lambda holding this runs after the page is
    // gone.
    NotificationCenter::defaultCenter().removeObserver(this);
}

QString MyTrafficCardViewController::balanceHtml(float yuan)
{
    return TransitCardHeader::balanceHtml(yuan);
}

void MyTrafficCardViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // Stays up until the flow dismisses it, the card client turns out to be missing, or the card
    // disconnects.
    ProgressHUD::showWithStatus(QStringLiteral("正在查询卡片信息"));
    buildNavigation();
    // Signals and observers are wired before the link is taken, so a link answered at once already
    // finds them.
    connectFlow();
    observe();
    takeCardLink();
    // Ends with showReading, so a status the flow reached while the link was being taken shows at
    // once.
    buildViews();
    // An opening confirmed to the host with no known end is settled now.
    IssueConfirmation::shared().settle();
}

void MyTrafficCardViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Done on each appearance, so the bar's colours and the hidden tab bar come back when a pushed
    // record page is popped.
    if (TabBarController *tabs = tabBarController())
        tabs->tabBar()->hide();
    if (NavigationController *nav = navigationController()) {
        nav->navigationBar()->setBarTintColor(kBarTint);
        nav->navigationBar()->setTintColor(Qt::white);
        nav->navigationBar()->setTitleTextAttributes(Qt::white, systemFont(18));
    }
    // The flag is read but not cleared here, so it triggers a refresh on every appearance while it
    // stays set.
    if (UserDefaults::standardUserDefaults().boolForKey(PreferenceKeys::RefreshFlag)) {
        ProgressHUD::showSuccessWithStatus(QStringLiteral("刷新余额中"));
        m_flow->refreshBalance();
    }
}

void MyTrafficCardViewController::buildNavigation()
{
    setTitle(kTitle);
    setBackgroundColor(Qt::white);
    // The back button goes through PopViewController, which also dismisses the HUD and releases
    // the link.
    navigationItem()->setLeftBarButtonItem(
        BarButtonItem::withTitle(QStringLiteral(" 返回 "), [this] { PopViewController(); }, QStringLiteral("back")));
}

void MyTrafficCardViewController::observe()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // The flow chains its own steps; the panel comes from the recharge button.
    center.addMainThreadObserver(this, NotificationNames::Vazev1002, [this](const Notification &) { sendMessageCode(1002); });
    // The card's connection starts the status query; its answers come back through the flow's
    // signals.
    center.addMainThreadObserver(this, NotificationNames::CardConnect, [this](const Notification &) {
        setTitle(kTitle + QStringLiteral("(已连接)"));
        writeLog(QStringLiteral("vu+交通卡+蓝牙已连接 \n"));
        m_flow->queryStatus();
    });
    center.addMainThreadObserver(this, NotificationNames::CardDisconnect, [this](const Notification &) {
        // A HUD left from a query would otherwise keep spinning after the link is gone.
        ProgressHUD::dismiss();
        setTitle(kTitle + QStringLiteral("(未连接)"));
    });
    center.addMainThreadObserver(this, NotificationNames::BlePoweredOn, [this](const Notification &) {
        // The link is taken again only when the central's reason is the transit card, so a
        // power-on during another owner's work claims nothing.
        if (BleCentral::sharedInstanse().connectReason() == ConnectReasonTransitCard)
            takeCardLink();
    });
    center.addMainThreadObserver(this, NotificationNames::BackToHomePageNotification, [this](const Notification &) {
        // Leaves the page entirely: the central manager is dropped, and leave() pops and releases
        // the link.
        BleCentral::sharedInstanse().dropCentralManager();
        ProgressHUD::dismiss();
        OMGToast::showWithText(QStringLiteral("请打开蓝牙"));
        leave();
    });
}

void MyTrafficCardViewController::takeCardLink()
{
    // A firmware install keeps the link a while: the page waits for its end,
    // saying so in its title (the install's ring covers the page's HUD), and
    // connects then. Another owner's sync or card operation keeps the link:
    // nothing is sent.
    BleCentral &central = BleCentral::sharedInstanse();
    // A wait already queued for this page is not queued twice, for example when Bluetooth powers
    // on during it.
    if (central.isWaiting(this))
        return;
    // The settle callback turns the claim into a bool: true only for Claim::Taken.
    const auto settled = [this](BleCentral::Claim got) { cardLinkSettled(got == BleCentral::Claim::Taken); };
    const BleCentral::Claim claim =
        central.takeLinkAfterInstall(ConnectReasonTransitCard, this, BleCentral::kWaitLimitMs, settled);
    // Any other claim leaves the title as it is; a link taken at once is named by the CardConnect
    // observer.
    if (claim == BleCentral::Claim::Waiting)
        setTitle(kTitle + kWaitingSuffix);
    else if (claim == BleCentral::Claim::Busy)
        ProgressHUD::showErrorWithStatus(DeviceUnbind::busyText());
}

void MyTrafficCardViewController::cardLinkSettled(bool taken)
{
    // A card that connected at once has already named itself connected.
    if (title() == kTitle + kWaitingSuffix)
        setTitle(kTitle);
    // The wait ended without the link, and the page shows the same busy text as a refused claim.
    if (!taken)
        ProgressHUD::showErrorWithStatus(DeviceUnbind::busyText());
}

void MyTrafficCardViewController::connectFlow()
{
    // The HUD and toast signals map one to one onto the platform calls, so the flow never touches
    // widgets.
    connect(m_flow, &TransitCardFlow::hudShown, this, [](const QString &text) { ProgressHUD::showWithStatus(text); });
    connect(m_flow, &TransitCardFlow::hudSucceeded, this,
            [](const QString &text) { ProgressHUD::showSuccessWithStatus(text); });
    connect(m_flow, &TransitCardFlow::hudFailed, this, [](const QString &text) { ProgressHUD::showErrorWithStatus(text); });
    connect(m_flow, &TransitCardFlow::hudDismissed, this, [] { ProgressHUD::dismiss(); });
    connect(m_flow, &TransitCardFlow::toastShown, this, [](const QString &text) { OMGToast::showWithText(text); });
    connect(m_flow, &TransitCardFlow::balanceShown, this, [this](float yuan) {
        // Once set, showReading no longer overwrites the balance line with the reading or
        // placeholder text.
        m_balanceRead = true;
        m_balance->setText(balanceHtml(yuan));
    });
    // Each change of the flow's state redraws the activate button and, until a balance is read,
    // the balance line.
    connect(m_flow, &TransitCardFlow::stateChanged, this, &MyTrafficCardViewController::showReading);
    connect(m_flow, &TransitCardFlow::faceNumberShown, this,
            [this](const QString &face) { m_cardIDLabel->setText(QStringLiteral("卡面号 ") + face); });
    connect(m_flow, &TransitCardFlow::activateButtonVisible, this,
            [this](bool visible) { m_buttonActivate->setVisible(visible); });
    connect(m_flow, &TransitCardFlow::rechargePanelRemoved, this, [this] {
        if (m_recharegeView) {
            m_recharegeView->hide();
            // The panel is deleted later; m_recharegeView is a QPointer and becomes null once it
            // is gone, so a later removal finds nothing to hide.
            m_recharegeView->deleteLater();
        }
    });
    connect(m_flow, &TransitCardFlow::paymentStartRequested, this, [this](const QString &number) {
        writeLog(QStringLiteral("银联支付++ \n"));
        const bool started = PaymentPlugin::shared().startPay(
            number, QStringLiteral("00"), this, [page = QPointer(this)](const std::optional<QString> &result) {
                if (page)
                    page->paymentFinished(result);
            });
        // The started flag is logged as 1 or 0.
        writeLog(TransitCardTools::fill(QStringLiteral("银联支付++结果%ld \n"), {QString::number(started ? 1 : 0)}));
        if (!started)
            m_flow->paymentNotStarted();
    });
    connect(m_flow, &TransitCardFlow::closeRequested, this, [this] { PopViewController(); });
    connect(m_flow, &TransitCardFlow::openingFailed, this, &MyTrafficCardViewController::showOpeningFailure);
    connect(m_flow, &TransitCardFlow::cardClientAvailable, this, &MyTrafficCardViewController::showCardClientAvailable);
}

void MyTrafficCardViewController::showCardClientAvailable(bool available, const QString &problem)
{
    // Without the card client every button would fail: the error stays in
    // view and nothing is offered until it is back.
    m_cardClientAvailable = available;
    // The round buttons follow availability; the activate button is handled separately just below.
    for (Button *button : std::as_const(m_roundButtons))
        button->setEnabled(available);
    if (!available) {
        m_buttonActivate->hide();
        // With m_cardClientAvailable false, the balance line shows the placeholder instead of the
        // reading text.
        showReading();
        ProgressHUD::showText(problem);
        return;
    }
    ProgressHUD::dismiss();
    // Shown for any status but opened, including the unknown one, where showReading keeps it
    // disabled with the reading text.
    m_buttonActivate->setVisible(m_flow->mcardStatus() != TransitCardFlow::TransitCardStatusOpened);
}

void MyTrafficCardViewController::buildViews()
{
    const int w = Screen::width();
    auto *header = new TransitCardHeader(kNavigationBottom, this);
    m_upimageView = header;
    m_cardIDLabel = header->cardIDLabel();
    m_balance = header->balanceLabel();

    const int top = int(Frame::buttom(header)) + 20;
    // One gap on each outer side and two between the buttons make six gaps. For example, w = 375
    // gives (375 − 180) / 6 = 32, so the buttons sit at x = 32, 156 and 280.
    const int gap = (w - 3 * kRoundButtonSize) / 6;
    const QList<std::tuple<int, QString, QString, QString>> buttons = {
        {TransitButtonRecharge, QStringLiteral("traffic_rechargeD_icon"), QStringLiteral("traffic_rechargeT_icon"),
         QStringLiteral("空中充值")},
        {TransitButtonRechargeQuery, QStringLiteral("traffic_queryD_icon"), QStringLiteral("traffic_queryT_icon"),
         QStringLiteral("充值查询")},
        {TransitButtonTradeRecords, QStringLiteral("traffic_historyD_icon"), QStringLiteral("traffic_historyT_icon"),
         QStringLiteral("交易记录")}};
    int x = gap;
    for (int i = 0; i < buttons.size(); ++i) {
        // The list order matches the tag order, and roundButton() relies on that to find a button
        // by its tag.
        const auto &[tag, normal, selected, title] = buttons[i];
        auto *button = new Button(this);
        button->setObjectName(QStringLiteral("roundButton%1").arg(tag));
        button->setGeometry(x, top, kRoundButtonSize, kRoundButtonSize);
        button->setBackgroundImage(normal, Button::Normal);
        button->setBackgroundImage(selected, Button::Selected);
        // tag = tag copies the structured binding into the lambda, so each button reports its own
        // tag.
        connect(button, &Button::clicked, this, [this, tag = tag] { handleBtnRecharge(tag); });
        m_roundButtons << button;
        x += kRoundButtonSize + 2 * gap;
        auto *label = new Label(title, this);
        label->setFont(systemFont(15));
        label->setAlignment(Qt::AlignCenter);
        // Each title is centred in a third of the screen width, 10 px below the button row.
        label->setGeometry(i * w / 3, top + kRoundButtonSize + 10, w / 3, lineHeight(systemFont(15)));
    }

    m_buttonActivate = new Button(this);
    m_buttonActivate->setObjectName(QStringLiteral("buttonActivate"));
    // Spans the width less 10 px margins, with its bottom 10 px above the screen's bottom.
    m_buttonActivate->setGeometry(10, Screen::height() - 60, w - 20, 50);
    m_buttonActivate->setTitleColor(Qt::white);
    m_buttonActivate->setBackgroundImage(QStringLiteral("traffic_rechargeBtnD_icon"), Button::Normal);
    m_buttonActivate->setBackgroundImage(QStringLiteral("traffic_rechargeBtnT_icon"), Button::Selected);
    connect(m_buttonActivate, &Button::clicked, this, &MyTrafficCardViewController::handleBtnActivate);

    // Above the activate button; the reason is the platform's or the host's
    // words, shown as plain text.
    m_openingFailure = new Label(QString(), this);
    m_openingFailure->setTextFormat(Qt::PlainText);
    m_openingFailure->setWordWrap(true);
    m_openingFailure->setAlignment(Qt::AlignCenter);
    m_openingFailure->setFont(systemFont(14));
    m_openingFailure->setStyleSheet(QStringLiteral("color: rgb(217, 59, 26);"));
    // Sits 50 px above the activate button and is two lines tall for a wrapped reason.
    m_openingFailure->setGeometry(10, m_buttonActivate->y() - 50, w - 20, 44);
    // Hidden until showOpeningFailure gets a non-empty reason.
    m_openingFailure->hide();
    showReading();
}

void MyTrafficCardViewController::showOpeningFailure(const QString &reason)
{
    // The HUD's error goes after a few seconds; the reason stays until the
    // user acts.
    if (!m_openingFailure)
        return;
    m_openingFailure->setText(reason);
    m_openingFailure->setVisible(!reason.isEmpty());
}

void MyTrafficCardViewController::showReading()
{
    // Until the platform has said whether the card is opened, the activate
    // button says it is reading and takes no tap, and the card face says the
    // same; an opened card's balance line says so until its balance is read,
    // an unopened card's has none to show. Without the card client nothing
    // is read.
    // A card linked at once starts its query before the views are built,
    // which then show its state.
    if (!m_buttonActivate)
        return;
    const qint64 status = m_flow->mcardStatus();
    const bool known = status != TransitCardFlow::StatusUnknown;
    // For example, status unknown gives the reading text and a button that takes no tap; any known
    // status gives the activate title and enables the button.
    m_buttonActivate->setText(known ? QStringLiteral("立即激活") : TransitCardHeader::kReadingText);
    m_buttonActivate->setEnabled(known);
    if (m_balanceRead)
        return;
    // Reading only when the client is present and the status is unknown or opened; an unopened
    // card, or a missing client, gets the placeholder.
    const bool reading = m_cardClientAvailable && (!known || status == TransitCardFlow::TransitCardStatusOpened);
    m_balance->setText(reading ? TransitCardHeader::readingHtml() : TransitCardHeader::placeholderHtml());
}

Button *MyTrafficCardViewController::roundButton(int tag) const
{
    // For example, tag 202 gives index 1. An out-of-range tag gives nullptr, since QList::value
    // returns a default value there.
    const int index = tag - TransitButtonRecharge;
    return m_roundButtons.value(index);
}

bool MyTrafficCardViewController::cardLinked() const
{
    // Linked means the central has found the card characteristic, not just that the band is
    // connected.
    return BleCentral::sharedInstanse().hasCardCharacteristic();
}

void MyTrafficCardViewController::handleBtnRecharge(int tag)
{
    // Any tap clears the last opening failure before anything else is checked.
    showOpeningFailure(QString());
    if (!cardLinked()) {
        OMGToast::showWithText(QStringLiteral("蓝牙未连接"));
        return;
    }
    if (m_flow->mcardStatus() != TransitCardFlow::TransitCardStatusOpened) {
        OMGToast::showWithText(QStringLiteral("卡片未激活请先激活"));
        return;
    }
    switch (tag) {
    // The posted notification comes back through observe() as sendMessageCode(1002), which opens
    // the recharge panel.
    case TransitButtonRecharge: NotificationCenter::defaultCenter().post(NotificationNames::Vazev1002); break;
    case TransitButtonRechargeQuery:
    case TransitButtonTradeRecords: {
        auto *records = new TrafficRechargeRecordController;
        // Both buttons open the same record page; only the flag and the order-only wiring differ.
        const bool orders = tag == TransitButtonRechargeQuery;
        records->setFlag(orders ? TrafficRechargeRecordController::TransitRecordPageOrders
                                : TrafficRechargeRecordController::TransitRecordPageCardRecords);
        records->setRechargeSeidString(m_flow->savedSeidString());
        // The record page is told the link's owner, so it can work on the card link this page
        // holds.
        records->setLinkOwner(this);
        if (orders) {
            records->setBalance(m_flow->cardBalance());
            // The pass over earlier orders may still run behind the list:
            // what it loads or settles shows there, and its balance counts.
            connect(m_flow, &TransitCardFlow::balanceShown, records->steps(), &TrafficRecordSteps::cardBalanceRead);
            connect(m_flow, &TransitCardFlow::ordersChanged, records->steps(), &TrafficRecordSteps::readOrdersAgain);
        }
        pushPage(records);
        break;
    }
    default: break;
    }
}

// Same checks as handleBtnRecharge, but on an unknown status it does nothing; the button is
// disabled then anyway.
void MyTrafficCardViewController::handleBtnActivate()
{
    showOpeningFailure(QString());
    if (!cardLinked()) {
        OMGToast::showWithText(QStringLiteral("蓝牙未连接"));
        return;
    }
    switch (m_flow->mcardStatus()) {
    case TransitCardFlow::TransitCardStatusNotOpened: {
        OMGToast::showWithText(QStringLiteral("卡片未激活"));
        const QString message =
            QStringLiteral("开卡将产生费用,该费用已预付给相关的管理部门,开卡后无法退还.开卡后如果发生退货,"
                           "我们将从退货款中扣除30元开卡费.开卡前务必确认您的地区处于我们公交卡功能覆盖范围之内,"
                           "请查看说明书,也可以与我们客服(")
            + Configuration::value(QStringLiteral("transit.serviceNumber")) + QStringLiteral(")联系.");
        auto *alert = new AlertView(QStringLiteral("注意"), message, Localized::text("cancel"), {Localized::text("sure")});
        alert->setObjectName(QStringLiteral("feeNotice"));
        // The alert may outlive the page; the QPointer drops a click that arrives after it.
        alert->setClickedHandler([page = QPointer(this)](int index) {
            if (page)
                page->feeNoticeClicked(index);
        });
        alert->showInView(this);
        break;
    }
    case TransitCardFlow::TransitCardStatusOpened: OMGToast::showWithText(QStringLiteral("您的卡已经开通")); break;
    default: break;
    }
}

void MyTrafficCardViewController::feeNoticeClicked(int index)
{
    // Index 0 is the cancel button; any other index opens the card.
    if (index == 0)
        return;
    ProgressHUD::showWithStatus(QStringLiteral("正在开卡请耐心等待"));
    // The HUD stays until the flow reports the outcome of the opening step.
    m_flow->excuteWithCode(TransitCardFlow::TransitStepOpenCard);
}

void MyTrafficCardViewController::sendMessageCode(int code)
{
    // Only code 1002 means anything; any other code is ignored.
    if (code == 1002)
        showRechargePanel();
}

void MyTrafficCardViewController::showRechargePanel()
{
    // Hidden while the panel covers the lower screen; handleBtnRechargeNow shows it again for an
    // unopened card.
    m_buttonActivate->hide();
    const int top = int(Frame::buttom(m_upimageView));
    // The panel fills the screen from the header's bottom down.
    auto *panel = new WBRechargeView(QRect(0, top, Screen::width(), Screen::height() - top), this);
    connect(panel->buttonRecharge(), &Button::clicked, this, [this, panel] { handleBtnRechargeNow(panel->chosenAmount()); });
    // Its second detail line is the card's printed number as the flow knows it.
    panel->setDetailTitleArr({QStringLiteral("上海公共交通卡股份有限公司"), m_flow->kamianhao()});
    panel->show();
    // Raised so it covers the activate button and the failure label built earlier.
    panel->raise();
    m_recharegeView = panel;
}

void MyTrafficCardViewController::handleBtnRechargeNow(int amountYuan)
{
    // The progress HUD lets taps through: a press while a top-up runs is
    // refused, and the HUD goes on saying what runs.
    if (m_flow->topUpUnderWay()) {
        writeLog(QStringLiteral("vu+充值进行中,不再开始 \n"));
        return;
    }
    const bool opened = m_flow->mcardStatus() == TransitCardFlow::TransitCardStatusOpened;
    // If the card turns out not to be opened, the activate button comes back above the panel.
    if (!opened)
        m_buttonActivate->show();
    if (cardLinked() && opened) {
        ProgressHUD::showWithStatus(QStringLiteral("正在启动充值"));
        // The top-up starts by reading the earlier unfinished orders, carrying the amount chosen
        // at the press.
        m_flow->getExceptionOrders(amountYuan);
    } else {
        // The toast names the first failed condition: no link first, otherwise the card is not
        // opened.
        OMGToast::showWithText(cardLinked() ? QStringLiteral("卡片未激活") : QStringLiteral("蓝牙未连接"));
    }
}

void MyTrafficCardViewController::paymentFinished(const std::optional<QString> &result)
{
    m_flow->paymentResult(result);
}

void MyTrafficCardViewController::PopViewController()
{
    // Dismissed first, so no HUD outlives the page.
    ProgressHUD::dismiss();
    leave();
}

void MyTrafficCardViewController::leave()
{
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
    // Only the page's own card link closes: a sync that refused the page
    // keeps its link.
    BleCentral &central = BleCentral::sharedInstanse();
    if (central.connectReasonOwner() == this)
        central.closeTrafficCardnotification();
    // Called whoever owns the link, with the page as its key.
    central.releaseLink(this);
}

/*
 * Drives the relatives page from the RelativeList member: refresh is called on each appearance,
 * and its two answer signals update the message button's picture and the table or empty view. Rows
 * are read straight from the list's current relatives on every table callback, so a reload is
 * enough to show new data. The bar button opens a blurred menu with three entries. Every entry
 * handler first removes that menu and then pushes a page or starts a scan. The empty view's two
 * buttons reuse the same scan and own-card handlers.
 */
#include "circle/pages/MyFriendsViewController.h"

#include "circle/pages/BlurredMenuPanel.h"
#include "circle/pages/CheckResultViewController.h"
#include "circle/pages/HasNoFriendsView.h"
#include "circle/pages/MyCodeViewController.h"
#include "circle/pages/MyFriendsListCell.h"
#include "circle/pages/RelativeCodeScanner.h"
#include "circle/pages/RelativeFriendsDetailController.h"
#include "circle/pages/RelativeFriendsMessageController.h"
#include "platform/core/Localized.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"

#include <QPushButton>

namespace {

// The navigation bar's background tint, applied in customNavigationItem.
const QColor kBarRed = QColor::fromRgbF(0.85, 0.23, 0.10);
constexpr int kMenuHeight = 290;

} // namespace

MyFriendsViewController::MyFriendsViewController(QWidget *parent)
    : ViewController(parent)
{
    // The connections are made in the constructor, but data only arrives after refresh, which
    // viewWillAppear calls once the views exist.
    connect(&m_relativeList, &RelativeList::unreadAnswered, this, &MyFriendsViewController::showUnread);
    connect(&m_relativeList, &RelativeList::relativesAnswered, this, &MyFriendsViewController::showRelatives);
}

void MyFriendsViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    customNavigationItem();
    initSubViews();
}

void MyFriendsViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The list is asked again on every appearance, so coming back from a detail or scan page shows
    // fresh rows and a fresh unread state.
    m_relativeList.refresh();
    // Nothing on this page shows the tab bar again.
    if (TabBarController *tabs = tabBarController())
        tabs->tabBar()->hide();
}

void MyFriendsViewController::customNavigationItem()
{
    setTitle(Localized::text("MyFriends"));
    setBackgroundColor(Qt::white);
    // The bar is styled only when the page sits in a navigation controller.
    if (NavigationController *nav = navigationController()) {
        NavigationBar *bar = nav->navigationBar();
        bar->setBarTintColor(kBarRed);
        bar->setTintColor(Qt::white);
        QFont titleFont = font();
        titleFont.setPixelSize(18);
        bar->setTitleTextAttributes(Qt::white, titleFont);
    }
    m_messageBtn = new Button;
    m_messageBtn->setObjectName(QStringLiteral("messageBtn"));
    m_messageBtn->setFixedSize(30, 30);
    m_messageBtn->setBackgroundImage(QStringLiteral("msgBtnD_icon"), Button::Normal);
    m_messageBtn->setBackgroundImage(QStringLiteral("msgBtnT_icon"), Button::Highlighted);
    connect(m_messageBtn, &QAbstractButton::clicked, this, &MyFriendsViewController::handleNavigaionRightItem);
    navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(m_messageBtn));
}

void MyFriendsViewController::initSubViews()
{
    setEdgesForExtendedLayout(EdgeNone);
    m_myTableView = new TableView(TableView::Plain, this);
    m_myTableView->setGeometry(0, 0, Screen::width(), Screen::height() - Screen::kTopBarsHeight);
    m_myTableView->setTableFooterView(new QWidget);
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
}

// The button is a QPointer, so this returns while it has not been built yet or after it is gone.
// Both states get their own pictures, with or without the new-message mark.
void MyFriendsViewController::showUnread(bool unread)
{
    if (!m_messageBtn)
        return;
    m_messageBtn->setBackgroundImage(unread ? QStringLiteral("msgHasNewBtnD_icon") : QStringLiteral("msgBtnD_icon"),
                                     Button::Normal);
    m_messageBtn->setBackgroundImage(unread ? QStringLiteral("msgHasNewBtnT_icon") : QStringLiteral("msgBtnT_icon"),
                                     Button::Highlighted);
}

// With an accepted non-empty list, the empty view is deleted and its QPointer turns null, so a
// later empty answer builds it again. An empty list builds the view only once. For example, an
// empty first answer shows the view, and a second answer with two relatives removes it and shows
// two rows.
void MyFriendsViewController::showRelatives(bool accepted)
{
    // A refused reply leaves the empty state as it is.
    if (accepted) {
        if (!myRelativeFriendsArr().isEmpty())
            delete m_noFriendsVeiw;
        else if (!m_noFriendsVeiw)
            createNoFriendsView();
    }
    // The table reloads after every answer, refused ones included.
    m_myTableView->reloadData();
}

void MyFriendsViewController::createNoFriendsView()
{
    // The view covers the full screen over the table as a child of this page. Its buttons fire on
    // press, not on click.
    m_noFriendsVeiw = new HasNoFriendsView(QRect(0, 0, Screen::width(), Screen::height()), this);
    connect(m_noFriendsVeiw->btSweep(), &QAbstractButton::pressed, this, &MyFriendsViewController::handleAddFriendsBtn);
    connect(m_noFriendsVeiw->btMyCode(), &QAbstractButton::pressed, this, &MyFriendsViewController::handleMycodeBtn);
    m_noFriendsVeiw->show();
}

int MyFriendsViewController::numberOfRows(TableView *, int)
{
    return int(myRelativeFriendsArr().size());
}

qreal MyFriendsViewController::heightForRow(TableView *, const IndexPath &)
{
    return MyFriendsListCell::kHeight;
}

TableViewCell *MyFriendsViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    // A dequeued cell of another type gives null from the cast, and a new cell is made.
    auto *cell = qobject_cast<MyFriendsListCell *>(table->dequeueReusableCell(MyFriendsListCell::ReuseIdentifier));
    if (!cell)
        cell = new MyFriendsListCell(MyFriendsListCell::ReuseIdentifier);
    // A row past the list's end returns the cell without configuring it.
    if (indexPath.row < myRelativeFriendsArr().size())
        cell->configureCellWithDic(myRelativeFriendsArr().at(indexPath.row));
    return cell;
}

void MyFriendsViewController::didSelectRow(TableView *, const IndexPath &indexPath)
{
    if (indexPath.row >= myRelativeFriendsArr().size())
        return;
    auto *page = new RelativeFriendsDetailController;
    // The detail page gets the whole record of the tapped row.
    page->setDetailDic(myRelativeFriendsArr().at(indexPath.row));
    pushPage(page);
}

void MyFriendsViewController::handleNavigaionRightItem()
{
    NavigationController *nav = navigationController();
    // While the panel object still exists, a second tap does nothing, so only one menu is open at
    // a time.
    if (!nav || m_effectview)
        return;
    m_effectview = new BlurredMenuPanel(nav, kMenuHeight);
    connect(m_effectview->closeButton(), &QAbstractButton::clicked, this, &MyFriendsViewController::handleNavigaionCancel);
    // The entries stack at the first entry's top plus one entry height per position.
    const int top = BlurredMenuPanel::kFirstEntryTop;
    connect(m_effectview->addEntry(QStringLiteral("扫一扫加亲友"), top), &QAbstractButton::clicked, this,
            &MyFriendsViewController::handleAddFriendsBtn);
    connect(m_effectview->addEntry(QStringLiteral("我的二维码"), top + BlurredMenuPanel::kEntryHeight),
            &QAbstractButton::clicked, this, &MyFriendsViewController::handleMycodeBtn);
    connect(m_effectview->addEntry(QStringLiteral("消息"), top + 2 * BlurredMenuPanel::kEntryHeight),
            &QAbstractButton::clicked, this, &MyFriendsViewController::handlePushMessageViewController);
}

// Does nothing when no menu is open, which is the case when the empty view's buttons call the
// handlers.
void MyFriendsViewController::removeMenu()
{
    if (m_effectview)
        m_effectview->removeAll();
}

void MyFriendsViewController::handleNavigaionCancel()
{
    removeMenu();
}

void MyFriendsViewController::handleAddFriendsBtn()
{
    removeMenu();
    // The callback holds only a guarded pointer, so a scan that ends after this page is destroyed
    // is ignored.
    RelativeCodeScanner::shared().scan(this, [self = QPointer(this)](RelativeCodeScanner::Outcome outcome,
                                                                    const QString &text) {
        if (self)
            self->scanned(int(outcome), text);
    });
}

void MyFriendsViewController::scanned(int outcome, const QString &text)
{
    // The outcome arrives as an int and is cast back to the scanner's enum.
    switch (RelativeCodeScanner::Outcome(outcome)) {
    // A decoded text goes to the check page, which decides what the card means.
    case RelativeCodeScanner::Outcome::Decoded: {
        auto *page = new CheckResultViewController;
        page->setCodeString(text);
        pushPage(page);
        break;
    }
    // The alert has an empty title and a single confirm button.
    case RelativeCodeScanner::Outcome::NoCode: {
        auto *alert = new AlertView(QString(), NoCodeText, QStringLiteral("确定"), {});
        alert->show();
        break;
    }
    case RelativeCodeScanner::Outcome::Cancelled:
        break;
    }
}

void MyFriendsViewController::handleMycodeBtn()
{
    removeMenu();
    // A new card page is pushed on each call.
    pushPage(new MyCodeViewController);
}

void MyFriendsViewController::handlePushMessageViewController()
{
    removeMenu();
    pushPage(new RelativeFriendsMessageController);
}

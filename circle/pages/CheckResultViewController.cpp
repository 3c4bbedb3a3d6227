/*
 * Shows the user a scanned code leads to and lets the user ask them to become a relative.
 * RelativeAdd does both the lookup and the request. viewDidLoad starts the lookup with the code
 * set beforehand, and userAnswered redraws the one-row table from RelativeAdd's user. The add
 * button sends the request, and its outcome shows a toast and, unless the user is already a
 * relative, pops the page.
 */
#include "circle/pages/CheckResultViewController.h"

#include "circle/pages/FansListCell.h"
#include "circle/pages/PeopleViews.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "ui/OMGToast.h"

#include <QLabel>

CheckResultViewController::CheckResultViewController(QWidget *parent)
    : ViewController(parent)
{
    // The three RelativeAdd signals drive the page. A code that is no card gives a one-second
    // toast, an answer redraws the table, and a finished request goes to added.
    connect(&m_relativeAdd, &RelativeAdd::notACard, this, [] { OMGToast::showWithText(NotACardText, 1.0); });
    connect(&m_relativeAdd, &RelativeAdd::userAnswered, this, [this] { m_myTableView->reloadData(); });
    connect(&m_relativeAdd, &RelativeAdd::added, this, &CheckResultViewController::added);
}

void CheckResultViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The code must be set through setCodeString before the page loads, because the lookup uses
    // the value it holds at this point.
    m_relativeAdd.lookUp(m_codeString);
    setTitle(QStringLiteral("检索结果"));
    setBackgroundColor(Qt::white);
    initSubViews();
}

void CheckResultViewController::initSubViews()
{
    const int width = Screen::width();
    m_myTableView = new TableView(TableView::Plain, this);
    // The table is fixed at 200 high with scrolling off since it holds at most one row, and the
    // add button sits 30 below it.
    m_myTableView->setGeometry(0, 0, width, 200);
    m_myTableView->setScrollEnabled(false);
    m_myTableView->setRowHeight(FansListCell::kHeight);
    m_myTableView->setTableFooterView(new QWidget);
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    m_addButton = PeopleViews::pictureButton(this, QRect(20, 200 + 30, width - 40, 50), QStringLiteral("添加亲友"),
                                             QStringLiteral("addFriendsBtnD_icon"), QStringLiteral("addFriendsBtnT_icon"));
    connect(m_addButton, &QAbstractButton::clicked, this, &CheckResultViewController::addFriendsBtn);
}

int CheckResultViewController::numberOfRows(TableView *, int)
{
    // One row once RelativeAdd holds a user, none while user() is empty.
    return checkResultDic() ? 1 : 0;
}

TableViewCell *CheckResultViewController::cellForRow(TableView *, const IndexPath &)
{
    // A new FansListCell on every call, with no reuse. It stays blank when there is no user.
    auto *cell = new FansListCell;
    if (!checkResultDic())
        return cell;
    const QJsonObject &info = *checkResultDic();
    cell->nameLabel()->setText(info.value(QStringLiteral("Nickname")).toString());
    cell->signTextLabel()->setText(info.value(QStringLiteral("SignText")).toString());
    PeopleViews::loadAvatar(cell->headerImageView(), info.value(QStringLiteral("HeadImgUrl")).toString());
    return cell;
}

void CheckResultViewController::addFriendsBtn()
{
    // Sends the request for the same code the lookup used; the answer comes back through added.
    m_relativeAdd.add(m_codeString);
}

void CheckResultViewController::added(RelativeAdd::Outcome outcome)
{
    // For an existing relative only the toast shows and the page stays open.
    if (outcome == RelativeAdd::Outcome::AlreadyRelative) {
        OMGToast::showWithText(QStringLiteral("他已经是你的亲友了"), 1.0);
        return;
    }
    OMGToast::showWithText(QStringLiteral("添加申请已发送"), 1.0);
    // Any other outcome counts as a sent request. The page leaves its navigation stack only when
    // it is in one.
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}

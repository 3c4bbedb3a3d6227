/*
 * Shows one user's home page from a UserHomeData member, which asks the service and signals each
 * change. Profile, moment and reply changes each reload the whole table. Follow results update a
 * toast and the header button. The table has three sections: a header row, four profile rows and
 * two latest rows. Every cell is built new on each request, with none reused. setUserID and
 * setIsMyHomePage are meant to come before viewDidLoad, which reads the own-page flag to choose
 * the title and observers.
 */
#include "circle/pages/MyHomePageController.h"

#include "app/NotificationNames.h"
#include "app/PageRouteNames.h"
#include "circle/DeviceModelDisplayName.h"
#include "circle/pages/CirclePageFactory.h"
#include "circle/pages/FansListController.h"
#include "circle/pages/FocusListController.h"
#include "circle/pages/LatestReplyCell.h"
#include "circle/pages/LeftAndRightCell.h"
#include "circle/pages/MessageController.h"
#include "circle/pages/MyHomePageHeaderCell.h"
#include "circle/pages/TapLabel.h"
#include "circle/pages/TopicCell.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ListButtonAction.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageRoutes.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/URLImageView.h"
#include "ui/OMGToast.h"

#include <QLabel>

namespace {

// The values 0, 1 and 2 match the section indices, and numberOfSections reports 3.
enum Section { HeaderSection, ProfileSection, LatestSection };

} // namespace

MyHomePageController::MyHomePageController(QWidget *parent)
    : ViewController(parent)
    , m_data(new UserHomeData(this))
{
    // Each of these changes redraws the whole table, not just the row it concerns.
    connect(m_data, &UserHomeData::profileChanged, this, &MyHomePageController::reloadRows);
    connect(m_data, &UserHomeData::latestMomentChanged, this, &MyHomePageController::reloadRows);
    connect(m_data, &UserHomeData::latestReplyChanged, this, &MyHomePageController::reloadRows);
    connect(m_data, &UserHomeData::followChanged, this, &MyHomePageController::showFollowed);
    // The direction of the follow request picks which of the two host texts is shown.
    connect(m_data, &UserHomeData::followUnknown, this, [](bool follow) {
        OMGToast::showWithText(follow ? UserHomeData::kFollowUnknownText : UserHomeData::kUnfollowUnknownText);
    });
}

MyHomePageController::~MyHomePageController()
{
    // Both observers are added with this page as owner and capture it, so they are removed here
    // before the page goes away.
    NotificationCenter::defaultCenter().removeObserver(this);
}

// The ID is kept here as well for the fans, follow and moment pages this page pushes.
void MyHomePageController::setUserID(const QString &userId)
{
    m_userID = userId;
    m_data->setUserID(userId);
}

void MyHomePageController::setIsMyHomePage(bool own)
{
    m_isMyHomePage = own;
    m_data->setIsMyHomePage(own);
}

const std::optional<PersonInfoData> &MyHomePageController::personInfo() const
{
    return m_data->personInfo();
}

void MyHomePageController::viewDidLoad()
{
    ViewController::viewDidLoad();
    if (NavigationController *nav = navigationController())
        nav->navigationBar()->setTintColor(Qt::white);
    // Only the own page listens for profile edits and album changes.
    if (m_isMyHomePage) {
        NotificationCenter::defaultCenter().addMainThreadObserver(
            this, NotificationNames::ChangeMyInfo, [this](const Notification &) { m_tableView->reloadData(); });
        // The album is the host's: a photo added after the page loaded it
        // comes with the profile asked again.
        NotificationCenter::defaultCenter().addMainThreadObserver(
            this, NotificationNames::AlbumChanged, [this](const Notification &) { m_data->requestPersonInfoData(); });
        setTitle(QStringLiteral("我的主页"));
    } else {
        setTitle(QStringLiteral("TA的主页"));
    }
    // The profile is asked before the table exists; reloadRows skips the reload while the table
    // pointer is still null.
    m_data->requestPersonInfoData();
    m_tableView = new TableView(TableView::Plain, this);
    m_tableView->setGeometry(0, 0, Screen::width(), Screen::height());
    m_tableView->setTableFooterView(new QWidget);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
}

void MyHomePageController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (TabBarController *tabs = tabBarController())
        tabs->tabBar()->hide();
    // The latest moment, latest reply and profile are asked again each time the page appears.
    m_data->getlastesMoment();
    m_data->getlatestReply();
    m_data->requestPersonInfoData();
}

void MyHomePageController::reloadRows()
{
    if (m_tableView)
        m_tableView->reloadData();
}

// On the own page, the editor gets the current album, or an empty list when no profile or album
// has arrived. On another user's page, the data object toggles the follow.
void MyHomePageController::handleEditMyInfo()
{
    if (m_isMyHomePage) {
        const std::optional<PersonInfoData> &person = m_data->personInfo();
        const QVariantList album = person ? person->albumArr.value_or(QVariantList()) : QVariantList();
        PageRoutes::shared().push(this, PageRouteNames::EditMyInfo, {{QStringLiteral("album"), album}});
        return;
    }
    m_data->toggleFollow();
}

void MyHomePageController::showFollowed(bool followed)
{
    // The header button only changes when a header cell still exists, since m_headerCell is a
    // QPointer.
    OMGToast::showWithText(followed ? QStringLiteral("关注成功") : QStringLiteral("取消关注成功"), 1.0);
    if (m_headerCell)
        m_headerCell->editInfoBtn()->setBackgroundImage(
            followed ? QStringLiteral("alreadyFocus_icon") : QStringLiteral("addFocusBtn_icon"), Button::Normal);
}

void MyHomePageController::handlePushMyFans()
{
    auto *page = new FansListController;
    // The fans page gets the own-page flag, so it knows whether the list is the own user's.
    page->setIsMyFansPage(m_isMyHomePage);
    page->setUserID(m_userID);
    pushPage(page);
}

void MyHomePageController::handlePushMyFocus()
{
    auto *page = new FocusListController;
    page->setIsMyFansPage(m_isMyHomePage);
    page->setUserID(m_userID);
    pushPage(page);
}

int MyHomePageController::numberOfRows(TableView *, int section)
{
    // The default case covers the latest section and its moment and reply rows.
    switch (section) {
    case HeaderSection:
        return 1;
    case ProfileSection:
        return 4;
    default:
        return 2;
    }
}

qreal MyHomePageController::heightForRow(TableView *, const IndexPath &indexPath)
{
    // The header cell lays out a 210-pt picture, a 40-pt bar and an 80-pt photo strip starting at
    // 260, which ends at 340, inside 350. The signature row is 100, matching its wrapped label.
    if (indexPath.section == HeaderSection)
        return 350;
    if (indexPath.section == ProfileSection)
        return indexPath.row == 0 ? 100 : 50;
    return 100;
}

qreal MyHomePageController::heightForHeader(TableView *, int section)
{
    // The profile and latest sections each get a 10-pt gap above them.
    return section == HeaderSection ? 0 : 10;
}

QWidget *MyHomePageController::viewForHeader(TableView *, int section)
{
    if (section == HeaderSection)
        return nullptr;
    // A new grey gap widget is made on each call.
    auto *gap = new QWidget;
    gap->setAutoFillBackground(true);
    QPalette palette = gap->palette();
    palette.setColor(QPalette::Window, QColor(242, 242, 242));
    gap->setPalette(palette);
    return gap;
}

TableViewCell *MyHomePageController::cellForRow(TableView *, const IndexPath &indexPath)
{
    if (indexPath.section == HeaderSection)
        return headerRow();
    if (indexPath.section == ProfileSection)
        return profileRow(indexPath.row);
    return indexPath.row == 0 ? latestMomentRow() : latestReplyRow();
}

// The cell is rebuilt on every reload, and m_headerCell always points to the newest one.
TableViewCell *MyHomePageController::headerRow()
{
    auto *cell = new MyHomePageHeaderCell;
    new ListButtonAction(cell->editInfoBtn(), [this] { handleEditMyInfo(); });
    connect(cell->fansLabel(), &TapLabel::tapped, this, &MyHomePageController::handlePushMyFans);
    connect(cell->focusLabel(), &TapLabel::tapped, this, &MyHomePageController::handlePushMyFocus);
    const std::optional<PersonInfoData> &person = m_data->personInfo();
    cell->configureCellWithPersonData(person ? &*person : nullptr);
    // The own page always shows the edit picture; another user's page shows the current follow
    // state.
    QString picture = QStringLiteral("editMyinfoD_icon");
    if (!m_isMyHomePage) {
        picture = m_data->isFollowed() ? QStringLiteral("alreadyFocus_icon") : QStringLiteral("addFocusBtn_icon");
        // No follow request can go out before the profile names its user.
        cell->editInfoBtn()->setEnabled(person.has_value());
    }
    cell->editInfoBtn()->setBackgroundImage(picture, Button::Normal);
    m_headerCell = cell;
    return cell;
}

TableViewCell *MyHomePageController::profileRow(int row)
{
    // value() gives an empty caption for a row past 3, while such a row falls into the hobby
    // branch of the switch.
    static const QStringList captions = {QStringLiteral("签名"), QStringLiteral("设备"), QStringLiteral("地区"),
                                         QStringLiteral("爱好")};
    auto *cell = new LeftAndRightCell;
    cell->leftLabel()->setText(captions.value(row));
    const PersonInfoData none;
    // Without a profile, every row reads from an empty PersonInfoData.
    const PersonInfoData &person = m_data->personInfo() ? *m_data->personInfo() : none;
    QLabel *right = cell->rightLabel();
    switch (row) {
    case 0:
        // The signature label takes the full 100-pt height of its row and wraps.
        right->setFixedHeight(100);
        right->setWordWrap(true);
        right->setText(PersonInfoData::text(person.signText));
        break;
    case 1:
        // The stored device model is mapped to a display name before it is shown.
        right->setText(DeviceModelDisplayName::text(PersonInfoData::text(person.currentDeviceModel)));
        break;
    case 2:
        // The province and city are joined by a single space.
        right->setText(PersonInfoData::text(person.province) + u' ' + PersonInfoData::text(person.city));
        break;
    default:
        right->setText(PersonInfoData::text(person.Hobby));
        break;
    }
    return cell;
}

TableViewCell *MyHomePageController::latestMomentRow()
{
    auto *cell = new TopicCell;
    // An empty URL leaves the cell's default image in place.
    if (!m_data->momentPicUrl().isEmpty())
        cell->topicImageView()->setImageWithURL(QUrl(m_data->momentPicUrl()));
    cell->topicNumberLabel()->setText(QString::number(m_data->momentsTotal()));
    cell->setTopicDetail(m_data->momentText());
    return cell;
}

TableViewCell *MyHomePageController::latestReplyRow()
{
    auto *cell = new LatestReplyCell;
    cell->topicNumberLabel()->setText(QString::number(m_data->repliesTotal()));
    const QString toNickname = m_data->replyToNickname();
    const QString momentText = m_data->replyMomentText();
    // The detail is blank only when both parts are empty. A nickname "A" with no moment text still
    // gives "回复A:".
    const bool nothingAnswered = toNickname.isEmpty() && momentText.isEmpty();
    cell->setTopicDetail(nothingAnswered ? QString() : QStringLiteral("回复%1:%2").arg(toNickname, momentText));
    cell->replyInfoLabel()->setText(m_data->replyText());
    return cell;
}

void MyHomePageController::didSelectRow(TableView *, const IndexPath &indexPath)
{
    // The header and profile rows do nothing when tapped.
    if (indexPath.section != LatestSection)
        return;
    // The user's moments, or the replies the user wrote.
    pushPage(indexPath.row == 0 ? CirclePageFactory::userMomentsPage(m_userID)
                                : CirclePageFactory::messagePage(MessageController::ReplyListSent, m_userID));
}

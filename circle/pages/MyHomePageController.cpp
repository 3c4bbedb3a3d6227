#include "circle/pages/MyHomePageController.h"

#include "app/NotificationNames.h"
#include "app/PageRouteNames.h"
#include "app/PreferenceKeys.h"
#include "circle/DeviceModelDisplayName.h"
#include "circle/RelationRequests.h"
#include "circle/RelationService.h"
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
#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageRoutes.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/URLImageView.h"
#include "ui/OMGToast.h"

#include <QJsonArray>
#include <QLabel>

namespace {

enum Section { HeaderSection, ProfileSection, LatestSection };
const QString kPictureOnly = QStringLiteral("【图片】");

QString firstPicUrl(const QJsonObject &reply)
{
    const QJsonArray pictures = reply.value(QStringLiteral("pic")).toArray();
    return pictures.isEmpty() ? QString() : pictures.first().toObject().value(QStringLiteral("picUrl")).toString();
}

bool hasPictures(const QJsonObject &reply)
{
    return !reply.value(QStringLiteral("pic")).toArray().isEmpty();
}

} // namespace

MyHomePageController::MyHomePageController(QWidget *parent)
    : ViewController(parent)
{
}

MyHomePageController::~MyHomePageController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void MyHomePageController::viewDidLoad()
{
    ViewController::viewDidLoad();
    if (NavigationController *nav = navigationController())
        nav->navigationBar()->setTintColor(Qt::white);
    if (m_isMyHomePage) {
        NotificationCenter::defaultCenter().addMainThreadObserver(
            this, NotificationNames::ChangeMyInfo, [this](const Notification &) { m_tableView->reloadData(); });
        setTitle(QStringLiteral("我的主页"));
    } else {
        setTitle(QStringLiteral("TA的主页"));
    }
    requestPersonInfoData();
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
    getlastesMoment();
    getlatestReply();
    requestPersonInfoData();
}

void MyHomePageController::requestPersonInfoData()
{
    // Only a good reply replaces the profile: an error reply would blank the
    // page and, on the own page, the stored signature and hobbies.
    RelationService::whenProfileOk(RelationRequests::otherUserInfo(m_userID), this, [this](const QJsonObject &reply) {
        m_personInfo = PersonInfoData::initWithDic(reply);
        // Stored as they come from the host, never when a row is drawn again:
        // a redraw for a change the editor just saved holds the old texts.
        storeOwnText(PreferenceKeys::SignText, m_personInfo->signText);
        storeOwnText(PreferenceKeys::Hobby, m_personInfo->Hobby);
        m_tableView->reloadData();
    });
}

void MyHomePageController::getlastesMoment()
{
    RelationService::whenOk(RelationRequests::latestMoments(m_userID), this,
                            [this](const QJsonObject &reply) { applyLatestMoment(reply); });
}

void MyHomePageController::applyLatestMoment(const QJsonObject &reply)
{
    m_momentText = reply.value(QStringLiteral("MomentsContent")).toString();
    if (m_momentText.isEmpty() && hasPictures(reply))
        m_momentText = kPictureOnly;
    if (hasPictures(reply))
        m_momentPicUrl = firstPicUrl(reply);
    m_momentsTotal = RelationService::integer(reply.value(QStringLiteral("totalmomentscount")));
    m_tableView->reloadData();
}

void MyHomePageController::getlatestReply()
{
    RelationService::whenOk(RelationRequests::latestReply(m_userID), this,
                            [this](const QJsonObject &reply) { applyLatestReply(reply); });
}

void MyHomePageController::applyLatestReply(const QJsonObject &reply)
{
    m_replyToNickname = reply.value(QStringLiteral("ToNickname")).toString();
    m_replyMomentText = reply.value(QStringLiteral("MomentsContent")).toString();
    m_replyText = reply.value(QStringLiteral("CommentContent")).toString();
    if (m_replyText.isEmpty() && hasPictures(reply))
        m_replyText = kPictureOnly;
    m_repliesTotal = RelationService::integer(reply.value(QStringLiteral("totalreplycount")));
    m_tableView->reloadData();
}

void MyHomePageController::handleEditMyInfo()
{
    if (m_isMyHomePage) {
        const QVariantList album = m_personInfo ? m_personInfo->albumArr.value_or(QVariantList()) : QVariantList();
        PageRoutes::shared().push(this, PageRouteNames::EditMyInfo, {{QStringLiteral("album"), album}});
        return;
    }
    // Without a profile there is no user to follow yet (the button is off).
    if (!m_personInfo)
        return;
    if (PersonInfoData::number(m_personInfo->followed) != 0)
        cancelFocusOhterRequest();
    else
        focusOhterRequest();
}

void MyHomePageController::focusOhterRequest()
{
    RelationService::whenOk(RelationRequests::follow(PersonInfoData::text(m_personInfo->userId)), this,
                            [this](const QJsonObject &) {
                                OMGToast::showWithText(QStringLiteral("关注成功"), 1.0);
                                setFollowed(true);
                            });
}

void MyHomePageController::cancelFocusOhterRequest()
{
    RelationService::whenOk(RelationRequests::unfollow(PersonInfoData::text(m_personInfo->userId)), this,
                            [this](const QJsonObject &) {
                                OMGToast::showWithText(QStringLiteral("取消关注成功"), 1.0);
                                setFollowed(false);
                            });
}

void MyHomePageController::setFollowed(bool followed)
{
    if (m_personInfo)
        m_personInfo->followed = followed ? 1 : 0;
    if (m_headerCell)
        m_headerCell->editInfoBtn()->setBackgroundImage(
            followed ? QStringLiteral("alreadyFocus_icon") : QStringLiteral("addFocusBtn_icon"), Button::Normal);
}

void MyHomePageController::handlePushMyFans()
{
    auto *page = new FansListController;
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
    if (indexPath.section == HeaderSection)
        return 350;
    if (indexPath.section == ProfileSection)
        return indexPath.row == 0 ? 100 : 50;
    return 100;
}

qreal MyHomePageController::heightForHeader(TableView *, int section)
{
    return section == HeaderSection ? 0 : 10;
}

QWidget *MyHomePageController::viewForHeader(TableView *, int section)
{
    if (section == HeaderSection)
        return nullptr;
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

TableViewCell *MyHomePageController::headerRow()
{
    auto *cell = new MyHomePageHeaderCell;
    connect(cell->editInfoBtn(), &QAbstractButton::pressed, this, &MyHomePageController::handleEditMyInfo);
    connect(cell->fansLabel(), &TapLabel::tapped, this, &MyHomePageController::handlePushMyFans);
    connect(cell->focusLabel(), &TapLabel::tapped, this, &MyHomePageController::handlePushMyFocus);
    cell->configureCellWithPersonData(m_personInfo ? &*m_personInfo : nullptr);
    QString picture = QStringLiteral("editMyinfoD_icon");
    if (!m_isMyHomePage) {
        const bool followed = m_personInfo && PersonInfoData::number(m_personInfo->followed) != 0;
        picture = followed ? QStringLiteral("alreadyFocus_icon") : QStringLiteral("addFocusBtn_icon");
        // No follow request can go out before the profile names its user.
        cell->editInfoBtn()->setEnabled(m_personInfo.has_value());
    }
    cell->editInfoBtn()->setBackgroundImage(picture, Button::Normal);
    m_headerCell = cell;
    return cell;
}

void MyHomePageController::storeOwnText(const QString &key, const QVariant &value) const
{
    if (!m_isMyHomePage || !m_personInfo)
        return;
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    if (value.isValid())
        defaults.setObject(PersonInfoData::text(value), key);
    else
        defaults.removeObjectForKey(key);
}

TableViewCell *MyHomePageController::profileRow(int row)
{
    static const QStringList captions = {QStringLiteral("签名"), QStringLiteral("设备"), QStringLiteral("地区"),
                                         QStringLiteral("爱好")};
    auto *cell = new LeftAndRightCell;
    cell->leftLabel()->setText(captions.value(row));
    const PersonInfoData none;
    const PersonInfoData &person = m_personInfo ? *m_personInfo : none;
    QLabel *right = cell->rightLabel();
    switch (row) {
    case 0:
        right->setFixedHeight(100);
        right->setWordWrap(true);
        right->setText(PersonInfoData::text(person.signText));
        break;
    case 1:
        right->setText(DeviceModelDisplayName::text(PersonInfoData::text(person.currentDeviceModel)));
        break;
    case 2:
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
    if (!m_momentPicUrl.isEmpty())
        cell->topicImageView()->setImageWithURL(QUrl(m_momentPicUrl));
    cell->topicNumberLabel()->setText(QString::number(m_momentsTotal));
    cell->topicDetailLabel()->setText(m_momentText);
    return cell;
}

TableViewCell *MyHomePageController::latestReplyRow()
{
    auto *cell = new LatestReplyCell;
    cell->topicNumberLabel()->setText(QString::number(m_repliesTotal));
    const bool nothingAnswered = m_replyToNickname.isEmpty() && m_replyMomentText.isEmpty();
    cell->topicDetailLabel()->setText(nothingAnswered ? QString()
                                                      : QStringLiteral("回复%1:%2").arg(m_replyToNickname, m_replyMomentText));
    cell->replyInfoLabel()->setText(m_replyText);
    return cell;
}

void MyHomePageController::didSelectRow(TableView *, const IndexPath &indexPath)
{
    if (indexPath.section != LatestSection)
        return;
    // The user's moments, or the replies the user wrote.
    pushPage(indexPath.row == 0 ? CirclePageFactory::userMomentsPage(m_userID)
                                : CirclePageFactory::messagePage(MessageController::ReplyListSent, m_userID));
}

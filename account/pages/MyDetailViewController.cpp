/*
 * Shows the profile as a grouped, non-scrolling table: six rows in section 0 whose texts come from
 * UserDefaults, and one red logout row in section 1. Cells are built anew on every reload, so an
 * editor only has to store its value and post ChangeMyInfo for the page to show it. Selecting a
 * row pushes the matching editor or, for the avatar, opens the AvatarSourceSheet. The sheet works
 * through the shared AvatarUpload, whose stored signal updates the avatar view in place. The
 * logout row goes through an alert to LogoutAction::confirmed.
 */
#include "account/pages/MyDetailViewController.h"

#include "account/AvatarUpload.h"
#include "account/pages/AvatarSourceSheet.h"
#include "account/pages/GenderSettingViewController.h"
#include "account/pages/HeightViewController.h"
#include "account/pages/LogoutAction.h"
#include "account/pages/NameSettingViewController.h"
#include "account/pages/ProvinceViewController.h"
#include "account/pages/WeightViewController.h"
#include "app/NotificationNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/URLImageView.h"

#include <QFile>

namespace {

// Must match the six entries of kIcons and the first six titles of m_titleArr, which are indexed
// by the same row.
constexpr int kProfileRows = 6;
constexpr int kAvatarSide = 44;
// A stored weight of 0 is shown as this value instead.
constexpr int kDefaultWeightShown = 75;

UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

// Indexed by row; QStringList::value returns an empty name for a row past the end.
const QStringList kIcons{QStringLiteral("head_icon"),   QStringLiteral("name_icon"), QStringLiteral("sex_icon"),
                         QStringLiteral("height_icon"), QStringLiteral("weight"),    QStringLiteral("arear_icon")};

} // namespace

MyDetailViewController::MyDetailViewController(QWidget *parent)
    : ViewController(parent)
{
}

void MyDetailViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setBackgroundColor(Qt::white);
    initTableView();
    NotificationCenter::defaultCenter().addMainThreadObserver(this, NotificationNames::ChangeMyInfo,
                                                              [this](const Notification &) { m_tableView->reloadData(); });
    m_titleArr = {QStringLiteral("头像"), QStringLiteral("名字"), QStringLiteral("性别"), QStringLiteral("身高"),
                  QStringLiteral("体重"), QStringLiteral("地区"), QStringLiteral("退出登录")};
    m_avatarUpload = new AvatarUpload(this);
    // m_headerImgView is a QPointer, so the check skips the update before the avatar row exists or
    // after its view has been destroyed.
    connect(m_avatarUpload, &AvatarUpload::stored, this, [this](const QImage &stored) {
        if (m_headerImgView)
            m_headerImgView->setImage(QPixmap::fromImage(stored));
    });
    // The sheet is given the upload, so the upload has to exist first.
    m_avatarSheet = new AvatarSourceSheet(this, m_avatarUpload);
}

void MyDetailViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController *nav = navigationController())
        nav->navigationBar()->setTintColor(Qt::white);
    // The tab bar is hidden on this page; MyViewController shows it again in its own
    // viewWillAppear.
    if (TabBarController *tabs = tabBarController())
        tabs->tabBar()->hide();
}

void MyDetailViewController::initTableView()
{
    // The table starts 10 px above the view and is 10 px taller, so its bottom stays at the
    // screen's height while its top 10 px are off-screen.
    m_tableView = new TableView(QRect(0, -10, Screen::width(), Screen::height() + 10), TableView::Grouped, this);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // With scrolling off, all seven rows have to fit on screen.
    m_tableView->setScrollEnabled(false);
    m_tableView->setTableFooterView(new QWidget);
}

int MyDetailViewController::numberOfSections(TableView *) { return 2; }

// Six profile rows in section 0 and the single logout row in section 1.
int MyDetailViewController::numberOfRows(TableView *, int section) { return section == 0 ? kProfileRows : 1; }

qreal MyDetailViewController::heightForHeader(TableView *, int) { return TableView::kGroupedHeaderHeight; }

QString MyDetailViewController::detailText(int row)
{
    switch (row) {
    case 1:
        // Without a stored nickname the default name is shown.
        return defaults().contains(PreferenceKeys::Nickname) ? defaults().stringForKey(PreferenceKeys::Nickname)
                                                             : QStringLiteral("迅鹿用户");
    case 2: {
        const qint64 sex = defaults().integerForKey(PreferenceKeys::Sex);
        // Only 1 and 2 have a label; an unset or other value leaves the detail empty.
        return sex == 1 ? QStringLiteral("男") : sex == 2 ? QStringLiteral("女") : QString();
    }
    // Stored centimetres shown as metres: 175 reads "1.75 m" and an unset 0 reads "0.00 m".
    case 3: return QStringLiteral("%1 m").arg(defaults().integerForKey(PreferenceKeys::Height) / 100.0, 0, 'f', 2);
    case 4: {
        const qint64 weight = defaults().integerForKey(PreferenceKeys::Weight);
        // For example, 62 reads "62kg", while 0 reads "75kg".
        return QStringLiteral("%1kg").arg(weight != 0 ? weight : kDefaultWeightShown);
    }
    case 5:
        // Both province and city must be stored; with only one, the row shows nothing.
        if (defaults().contains(PreferenceKeys::Province) && defaults().contains(PreferenceKeys::City))
            return QStringLiteral("%1 %2").arg(defaults().stringForKey(PreferenceKeys::Province),
                                               defaults().stringForKey(PreferenceKeys::City));
        return QString();
    default: return QString();
    }
}

TableViewCell *MyDetailViewController::cellForRow(TableView *, const IndexPath &indexPath)
{
    if (indexPath.section == 0)
        return profileCell(indexPath.row);
    // The logout cell sets its own text rather than reading m_titleArr.
    auto *cell = new TableViewCell(TableViewCell::StyleDefault);
    cell->textLabel()->setText(QStringLiteral("退出登录"));
    cell->textLabel()->setAlignment(Qt::AlignCenter);
    cell->textLabel()->setStyleSheet(QStringLiteral("color: rgb(207, 49, 35);"));
    cell->setSelectionStyle(TableViewCell::SelectionStyleNone);
    return cell;
}

TableViewCell *MyDetailViewController::profileCell(int row)
{
    auto *cell = new TableViewCell(TableViewCell::StyleValue1);
    cell->setAccessoryType(TableViewCell::AccessoryDisclosureIndicator);
    cell->textLabel()->setText(m_titleArr.value(row));
    cell->imageView()->setImage(Images::imageNamed(kIcons.value(row)));
    cell->detailTextLabel()->setText(detailText(row));
    // Only the height and weight rows get the hint about distance and calories.
    if (row == 3 || row == 4)
        addHint(cell);
    if (row != 0)
        return cell;
    // The local copy of the avatar stands in until the address's picture arrives.
    const QString selfPhoto = LogoutAction::selfPhotoPath();
    // The local copy of the avatar, if present, otherwise the bundled default image.
    const QPixmap placeholder = QFile::exists(selfPhoto) ? QPixmap(selfPhoto) : Images::imageNamed(QStringLiteral("avatarD"));
    // Each reload makes a new view and repoints the member at it; the previous view stays with its
    // previous cell.
    m_headerImgView = new URLImageView(cell->contentView());
    m_headerImgView->setGeometry(Screen::width() - 80, 0, kAvatarSide, kAvatarSide);
    m_headerImgView->setImage(placeholder);
    // A radius of half the side makes the 44 px view a circle.
    m_headerImgView->setCornerRadius(kAvatarSide / 2.0);
    const QString address = defaults().stringForKey(PreferenceKeys::HeadImgUrl);
    // An empty address leaves the placeholder showing and starts no fetch.
    if (!address.isEmpty())
        m_headerImgView->setImageWithURL(QUrl(address), placeholder);
    return cell;
}

void MyDetailViewController::addHint(TableViewCell *cell)
{
    auto *hint = new Label(QStringLiteral("用来计算距离和卡路里,请正确填写"), cell->contentView());
    QFont font = hint->font();
    font.setPixelSize(8);
    hint->setFont(font);
    hint->setStyleSheet(QStringLiteral("color: rgb(150, 150, 150);"));
    const int line = QFontMetrics(font).height();
    // Between the short title and the value, where the row has room.
    hint->setGeometry(120, int(TableView::kRowHeight - line) / 2, 140, line);
}

void MyDetailViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    table->deselectRow(indexPath, true);
    if (indexPath.section == 1) {
        // The return keeps the logout row, which is row 0 of section 1, from reaching the avatar
        // case below.
        showCustomAlertView();
        return;
    }
    switch (indexPath.row) {
    // The sheet lets the user pick a source; the result comes back through the AvatarUpload signal
    // connected in viewDidLoad.
    case 0: m_avatarSheet->setHeaderImage(); break;
    case 1: pushPage(new NameSettingViewController); break;
    case 2: pushPage(new GenderSettingViewController); break;
    case 3: pushPage(new HeightViewController); break;
    case 4: pushPage(new WeightViewController); break;
    case 5: pushPage(new ProvinceViewController); break;
    default: break;
    }
}

AlertView *MyDetailViewController::showCustomAlertView()
{
    auto *alert = new AlertView(QStringLiteral("您要注销登录"), QString(), QStringLiteral("取消"), {QStringLiteral("退出")});
    alert->setClickedHandler([this](int index) {
        // Index 0 is the "取消" button; any other index confirms the logout.
        if (index != 0)
            LogoutAction::confirmed(this);
    });
    alert->showInView(this);
    return alert;
}


/*
 * Builds a scrolling My page. A header image holds the settings button, a translucent strip that
 * opens the user's own home page, the avatar, the name and the step progress toward the next
 * level. A blue health tip follows, then a grid of tiles, three per row, with a 1-point gap
 * between them. viewDidLoad must fill m_titleArr and m_imageArr before initSubViews, because
 * buildGrid reads them. The stored values are read from UserDefaults once, when the page is built.
 * viewWillAppear only restyles the tab bar and the navigation bar. Tile taps arrive at
 * didSelectItem, and only items 0 and 2 lead anywhere.
 */
#include "account/pages/NewMyViewController.h"

#include "account/pages/MyColletionViewCell.h"
#include "account/pages/MyViewController.h"
#include "account/pages/WBDrawView.h"
#include "app/PageRouteNames.h"
#include "app/PreferenceKeys.h"
#include "platform/core/Localized.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageRoutes.h"
#include "platform/ui/Screen.h"
#include "ui/TapStrip.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/URLImageView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>

namespace {

constexpr int kHeaderHeight = 180;
// kStripTop serves as both the strip's top and its height. The strip therefore covers 90 to 180,
// which is the lower half of the 180-point header.
constexpr int kStripTop = 90;
constexpr int kTipHeight = 50;
const QColor kPageGrey(237, 237, 237);
const QColor kTipBlue(48, 153, 254);

UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }

QFont boldFont(int size)
{
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setBold(true);
    font.setPixelSize(size);
    return font;
}

QLabel *label(QWidget *parent, const QString &text, const QFont &font, const QColor &color, const QRect &frame)
{
    auto *shown = new Label(text, parent);
    shown->setFont(font);
    shown->setGeometry(frame);
    // HexArgb writes #AARRGGBB, so a colour's alpha reaches the style sheet.
    shown->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name(QColor::HexArgb)));
    return shown;
}

} // namespace

NewMyViewController::NewMyViewController(QWidget *parent)
    : ViewController(parent)
{
}

void NewMyViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setBackgroundColor(Qt::white);
    // The nine titles and nine icons are paired by index. The tile count follows m_imageArr, and a
    // missing title reads as empty through value().
    m_titleArr = {Localized::text("MyFriends"), Localized::text("pk_challenge"), Localized::text("ranking"),
                  Localized::text("Q&A"),       Localized::text("healthPoint"),  Localized::text("task_award"),
                  Localized::text("InviteFriends"), Localized::text("helpCenter"), Localized::text("aboutPacelet")};
    m_imageArr = {QStringLiteral("myFriends_icon"),     QStringLiteral("PKChange_icon"),   QStringLiteral("todayRank_icon"),
                  QStringLiteral("QA_icon"),            QStringLiteral("healthPoint_icon"), QStringLiteral("taskReward_icon"),
                  QStringLiteral("invateFriends_icon"), QStringLiteral("helpCenter_icon"), QStringLiteral("aboutPacelet_icon")};
    initSubViews();
}

void NewMyViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The tab bar is shown again each time the page is about to appear, and the bar colour and
    // title font are set again as well.
    if (TabBarController *tabs = tabBarController())
        tabs->tabBar()->show();
    if (NavigationController *nav = navigationController()) {
        nav->navigationBar()->setBarTintColor(QColor::fromRgbF(0.85, 0.23, 0.1));
        QFont font = this->font();
        font.setPixelSize(18);
        nav->navigationBar()->setTitleTextAttributes(Qt::white, font);
    }
}

void NewMyViewController::initSubViews()
{
    m_scrollView = new QScrollArea(this);
    m_scrollView->setGeometry(0, 0, Screen::width(), Screen::height());
    m_scrollView->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    // The content holds the 180 header, the 50 tip and three grid rows of about a third of the
    // width each. A 375 width gives max(600, 605) = 605. The 600 floor applies to narrow screens.
    content->resize(Screen::width(), std::max(600, kHeaderHeight + kTipHeight + Screen::width()));
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, kPageGrey);
    content->setPalette(palette);
    QWidget *header = buildHeader(content);
    // bottom() is top + height − 1, so the + 1 gives the first free row. The header ends at 179,
    // so the tip starts at 180. The tip ends at 229, so the grid starts at 230.
    QWidget *tip = buildTipBar(content, header->geometry().bottom() + 1);
    buildGrid(content, tip->geometry().bottom() + 1);
    // setWidget makes the scroll area the owner of the content, which was created without a
    // parent.
    m_scrollView->setWidget(content);
}

QWidget *NewMyViewController::buildHeader(QWidget *content)
{
    const int width = Screen::width();
    auto *header = new Label(content);
    header->setGeometry(0, 0, width, kHeaderHeight);
    header->setScaledContents(true);
    header->setPixmap(Images::imageNamed(QStringLiteral("myBackGIMG"), header->size()));

    auto *setting = new QPushButton(header);
    setting->setObjectName(QStringLiteral("settingButton"));
    setting->setGeometry(width - 60, 20, 40, 40);
    setting->setIcon(QIcon(Images::imageNamed(QStringLiteral("setting_icon"))));
    setting->setIconSize(QSize(40, 40));
    setting->setFlat(true);
    connect(setting, &QPushButton::clicked, this, &NewMyViewController::handleSettingBtn);

    auto *strip = new TapStrip(header, [this] { handleDetailPush(); });
    strip->setGeometry(0, kStripTop, width, kStripTop);
    strip->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 77);"));
    strip->setAttribute(Qt::WA_StyledBackground);

    auto *avatar = new URLImageView(header);
    // The avatar's top is 70, which is 20 above the strip, so it overlaps the strip's upper edge.
    // A radius of 35, half of 70, makes it round.
    avatar->setGeometry(20, kStripTop - 20, 70, 70);
    avatar->setImage(Images::imageNamed(QStringLiteral("avatarD")));
    avatar->setCornerRadius(35);
    const QString address = defaults().stringForKey(PreferenceKeys::HeadImgUrl);
    // The remote picture is requested only for a non-empty stored address. Otherwise the default
    // avatar stays.
    if (!address.isEmpty())
        avatar->setImageWithURL(QUrl(address));

    // nameLeft is the avatar's right edge (89) + 1 + 10 = 100. The name, the bar and the flag all
    // start there.
    const int nameLeft = avatar->geometry().right() + 1 + 10;
    m_nameLabel = label(header, QStringLiteral("迅鹿用户"), boldFont(20), Qt::white,
                        QRect(nameLeft, kStripTop, width - nameLeft, 20));
    if (defaults().contains(PreferenceKeys::Nickname))
        m_nameLabel->setText(defaults().stringForKey(PreferenceKeys::Nickname));

    const qint64 level = defaults().integerForKey(PreferenceKeys::Level);
    const qint64 total = defaults().integerForKey(PreferenceKeys::TotalSteps);
    const qint64 next = defaults().integerForKey(PreferenceKeys::Nextleveldistance);
    QFont small = font();
    small.setPixelSize(12);
    const QRect bar(nameLeft, kStripTop + 20 + 10, 150, QFontMetrics(small).height());
    m_drawView = new WBDrawView(bar, WBDrawView::shareOf(total, next), header);
    // The "total/next" text is laid over the same rectangle as the bar, centred. For example, 3000
    // and 5000 give "3000/5000".
    m_progressLabel = label(header, QStringLiteral("%1/%2").arg(total).arg(next), small, Qt::black, bar);
    m_progressLabel->setAlignment(Qt::AlignCenter);
    auto *opacity = new Label(header);
    // The detail icon sits 40 from the right edge, level with the top of the bar.
    opacity->setGeometry(width - 40, bar.top(), 20, 20);
    opacity->setPixmap(Images::imageNamed(QStringLiteral("myDetailInfo_icon"), QSize(20, 20)));

    const QRect flag(nameLeft, bar.bottom() + 1 + 10, 25, 25);
    auto *flagView = new Label(header);
    flagView->setGeometry(flag);
    flagView->setPixmap(Images::imageNamed(QStringLiteral("levelFlag_icon"), flag.size()));
    // The level number is a child of the flag and fills it, so it is centred on the flag picture.
    auto *levelText = label(flagView, QString::number(level), small, Qt::white, QRect(QPoint(), flag.size()));
    levelText->setAlignment(Qt::AlignCenter);
    const QFont nextFont = boldFont(16);
    // The steps left are clamped at 0. Total 3000 and next 5000 give "还差2000步", while total 6000
    // and next 5000 give 0 rather than −1000.
    m_nextLevelLabel = label(header, QStringLiteral("距离%1级还差%2步").arg(level + 1).arg(std::max<qint64>(0, next - total)),
                             nextFont, QColor(210, 210, 210),
                             QRect(flag.right() + 1 + 6, flag.top(), width - flag.right() - 7, QFontMetrics(nextFont).height()));
    return header;
}

QWidget *NewMyViewController::buildTipBar(QWidget *content, int top)
{
    const int width = Screen::width();
    auto *tip = new QWidget(content);
    tip->setGeometry(0, top, width, kTipHeight);
    tip->setStyleSheet(QStringLiteral("background-color: %1;").arg(kTipBlue.name()));
    // The title takes the left 100 points and the tip text takes the rest, both centred vertically
    // in the 50-point bar.
    auto *title = label(tip, Localized::text("Health_tip"), boldFont(18), Qt::white, QRect(0, 0, 100, kTipHeight));
    title->setAlignment(Qt::AlignCenter);
    auto *text = label(tip, QStringLiteral("清晨锻炼空腹或喝杯蜂蜜水"), boldFont(16), Qt::white,
                       QRect(100, 0, width - 100, kTipHeight));
    text->setAlignment(Qt::AlignCenter);
    return tip;
}

void NewMyViewController::buildGrid(QWidget *content, int top)
{
    // Two 1-point gaps are left between the three columns, and the grey page shows through them as
    // lines. A 375 width gives a side of 124 and columns at 0, 125 and 250. Each row starts 125
    // below the one before.
    const int side = (Screen::width() - 2) / 3;
    for (int item = 0; item < m_imageArr.size(); ++item) {
        const QRect frame((item % 3) * (side + 1), top + (item / 3) * (side + 1), side, side);
        auto *cell = new MyColletionViewCell(frame, content);
        cell->titletLabel()->setText(m_titleArr.value(item));
        cell->iconView()->setPixmap(Images::imageNamed(m_imageArr.at(item), QSize(60, 60)));
        // The index is captured by value, so each tile reports its own position.
        connect(cell, &MyColletionViewCell::tapped, this, [this, item] { didSelectItem(item); });
        // m_items keeps the tiles in index order, which gridItem depends on.
        m_items << cell;
    }
}

// value() returns nullptr for an index outside the grid.
QWidget *NewMyViewController::gridItem(int item) const { return m_items.value(item); }

void NewMyViewController::didSelectItem(int item)
{
    // Without a navigation controller no tile does anything. Items other than 0 and 2 have no
    // route.
    if (!navigationController())
        return;
    if (item == 0)
        PageRoutes::shared().push(this, PageRouteNames::MyFriends);
    else if (item == 2)
        PageRoutes::shared().push(this, PageRouteNames::Rank);
}

void NewMyViewController::handleSettingBtn()
{
    // Each tap pushes a fresh MyViewController.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(new MyViewController, true);
}

void NewMyViewController::handleDetailPush()
{
    const qint64 ownId = defaults().integerForKey(PreferenceKeys::UserId);
    // The user's own id from UserDefaults is passed as a decimal string under "userId".
    PageRoutes::shared().push(this, PageRouteNames::UserHomePage, {{QStringLiteral("userId"), QString::number(ownId)}});
}

/*
 * Builds the about page once in viewDidLoad: a scroll area holds a header block (logo, version,
 * company line) and three titled white blocks stacked with fixed gaps. The last block, the
 * contacts, grows to fit its rows. viewWillAppear runs on every appearance: it sets the bar tint,
 * hides the tab bar and fits the scroll area between the bars. The bar's feedback button pushes a
 * new FeedbackViewController, and the destructor deletes that button.
 */
#include "account/pages/AboutUSViewController.h"

#include "account/pages/FeedbackViewController.h"
#include "account/pages/WhiteBarButton.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace {

// Height of the grey strip left between two blocks.
constexpr int kBlockGap = 10;
// Fixed height of the header block holding the logo, version and company lines.
constexpr int kHeaderHeight = 180;
constexpr int kLogoSide = 80;
constexpr int kLogoTop = 20;
constexpr int kIconSide = 33;
constexpr int kIconLeft = 10;
constexpr int kIconTop = 5;
constexpr int kTitleWidth = 100;
constexpr int kLabelFontSize = 15;
// Least height of the scroll content, even when the blocks end above it.
constexpr int kContentHeight = 1000;
constexpr int kContactGap = 20;
// Width of the first two contact rows; the other rows span the block.
constexpr int kNarrowLabelWidth = 200;

const QString kCompany = QStringLiteral("迅鹿科技 · Pacelet Technology");

const QString kAboutPacelet = QStringLiteral(
    "迅鹿（Pacelet）是为日常运动而生的智能穿戴品牌。手环、手表和智能跑鞋记录你的每一步和每一晚的睡眠，"
    "迅鹿App把这些数据变成看得懂的图表、排行和与亲友分享的动力。嗒嗒手环还能当公交卡用，出门抬手一刷即可。");

const QString kValues = QStringLiteral(
    "我们相信，健康来自每天多走的那几百步。\n\n"
    "用心：每一款产品都经过上千小时的佩戴测试，轻、稳、续航久。\n\n"
    "开放：数据属于用户，同步、查看、分享都由你决定。\n\n"
    "陪伴：让家人和朋友彼此看见、互相鼓励，把运动变成一件有人同行的事。\n\n"
    "迅鹿的团队由硬件工程师、运动科学研究者和设计师组成，致力于把专业的运动监测做得简单、可靠、人人用得起。");

// Every label gets the 15-pixel font and vertical centring added to the given horizontal
// alignment; it sits in a fixed frame and wraps only if the caller turns wrapping on.
QLabel *label(QWidget *parent, const QString &text, const QRect &frame, Qt::Alignment align = Qt::AlignLeft)
{
    auto *shown = new Label(text, parent);
    QFont font = shown->font();
    font.setPixelSize(kLabelFontSize);
    shown->setFont(font);
    shown->setAlignment(align | Qt::AlignVCenter);
    shown->setGeometry(frame);
    return shown;
}

// One line of the labels' font, with room for the taller Chinese glyphs.
int lineHeight(QWidget *widget)
{
    QFont font = widget->font();
    font.setPixelSize(kLabelFontSize);
    const QFontMetrics metrics(font);
    // Takes the larger of the font's line height and the box of a sample mixing Chinese and Latin
    // glyphs with a descender, plus 2 pixels of slack.
    return std::max(metrics.height(), metrics.boundingRect(QStringLiteral("迅鹿Pg")).height()) + 2;
}

// Filling the background white lets the block cover the grey page, so only the gaps between blocks
// stay grey.
QWidget *whiteBlock(QWidget *content, const QRect &frame)
{
    auto *block = new QWidget(content);
    block->setAutoFillBackground(true);
    QPalette palette = block->palette();
    palette.setColor(QPalette::Window, Qt::white);
    block->setPalette(palette);
    block->setGeometry(frame);
    return block;
}

} // namespace

AboutUSViewController::AboutUSViewController(QWidget *parent)
    : ViewController(parent)
{
}

// The bar holds the feedback button while the page is on top; it goes with the page.
AboutUSViewController::~AboutUSViewController() { delete m_feedback; }

QString AboutUSViewController::versionText()
{
    // Reads the version set on QCoreApplication at the moment of the call.
    return QStringLiteral("版本号:Ver %1").arg(QCoreApplication::applicationVersion());
}

void AboutUSViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    customNavigation();
    // This grey shows in the gaps between the white blocks.
    setBackgroundColor(QColor(231, 231, 234));
    setTitle(QStringLiteral("关于我们"));
    initSubviews();
}

void AboutUSViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Set on every appearance because the bar is shared with the other pages of the stack.
    if (NavigationController *nav = navigationController())
        nav->navigationBar()->setTintColor(Qt::white);
    if (TabBarController *tabs = tabBarController())
        tabs->tabBar()->hide();
    // The page runs under the bars; its scrolling content starts below them.
    const QMargins bars = barInsets();
    // Example: bar insets of 64 at the top and 0 at the bottom on a 667-high screen give a scroll
    // area from y 64 that is 603 high.
    m_scroll->setGeometry(0, bars.top(), Screen::width(), Screen::height() - bars.top() - bars.bottom());
}

void AboutUSViewController::customNavigation()
{
    m_feedback = new WhiteBarButton(QStringLiteral("意见反馈"), QRect(Screen::width() - 40, 0, 80, 40),
                                    QStringLiteral("openFeedback"));
    connect(m_feedback, &QPushButton::clicked, this, &AboutUSViewController::handleFeedBack);
    // The bar holds the button only while this page is on top, so the page deletes it itself.
    navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(m_feedback));
}

void AboutUSViewController::handleFeedBack()
{
    // Without a navigation controller the tap does nothing.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(new FeedbackViewController, true);
}

void AboutUSViewController::initSubviews()
{
    const int width = Screen::width();
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("aboutScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Phone pages scroll without a bar beside them.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A first full-screen frame; viewWillAppear replaces it before the page shows.
    m_scroll->setGeometry(0, 0, width, Screen::height());
    // Created without a parent; setWidget below hands it to the scroll area.
    auto *content = new QWidget;
    content->setAutoFillBackground(false);

    // QRect::bottom is top + height − 1, hence the + 1. Example: the header spans 0 to 179, so the
    // next block starts at 179 + 1 + 10 = 190.
    int top = headerBlock(content, 0)->geometry().bottom() + 1 + kBlockGap;
    // Each block's height is fixed. The bodies (150 and 350) start under a 38-point title strip,
    // so they fit in 200 and 400.
    QWidget *about = titledBlock(content, top, 200, QStringLiteral("aboutPacelet_icon"), QStringLiteral("关于迅鹿"));
    addBody(about, kAboutPacelet, 150);
    // The about block spans 190 to 389, so the values block starts at 400. The values block ends
    // at 799, so the contacts start at 810.
    top = about->geometry().bottom() + 1 + kBlockGap;
    QWidget *values = titledBlock(content, top, 400, QStringLiteral("corporationValue_icon"), QStringLiteral("企业价值"));
    addBody(values, kValues, 350);
    top = values->geometry().bottom() + 1 + kBlockGap;
    QWidget *contact = titledBlock(content, top, 230, QStringLiteral("contactWay_icon"), QStringLiteral("联系我们"));
    addContacts(contact);

    // The blocks run past 1000 points; the content holds all of them.
    content->resize(width, std::max(kContentHeight, contact->geometry().bottom() + 1));
    m_scroll->setWidget(content);
    // A transparent viewport lets the page's grey show behind the blocks.
    m_scroll->viewport()->setAutoFillBackground(false);
}

QWidget *AboutUSViewController::headerBlock(QWidget *content, int top)
{
    const int width = Screen::width();
    QWidget *block = whiteBlock(content, QRect(0, top, width, kHeaderHeight));
    auto *logo = new Label(block);
    logo->setObjectName(QStringLiteral("aboutLogo"));
    // Centred horizontally: on a 375-wide screen the logo's left edge is (375 − 80) / 2 = 147.
    logo->setGeometry((width - kLogoSide) / 2, kLogoTop, kLogoSide, kLogoSide);
    logo->setPixmap(Images::imageNamed(QStringLiteral("aboutLogo_Icon"), QSize(kLogoSide, kLogoSide)));
    const int line = lineHeight(block);
    // The version line starts 10 below the logo: 20 + 80 − 1 + 1 + 10 = 110.
    m_version = label(block, versionText(), QRect(0, logo->geometry().bottom() + 1 + 10, width, line), Qt::AlignHCenter);
    m_version->setObjectName(QStringLiteral("versionLabel"));
    // Placed 15 below the version line and greyed by the style sheet.
    QLabel *company = label(block, kCompany, QRect(0, m_version->geometry().bottom() + 1 + 15, width, line), Qt::AlignHCenter);
    company->setStyleSheet(QStringLiteral("color: #8E8E93;"));
    return block;
}

QWidget *AboutUSViewController::titledBlock(QWidget *content, int top, int height, const QString &icon,
                                            const QString &title)
{
    const int width = Screen::width();
    QWidget *block = whiteBlock(content, QRect(0, top, width, height));
    auto *image = new Label(block);
    image->setGeometry(kIconLeft, kIconTop, kIconSide, kIconSide);
    image->setPixmap(Images::imageNamed(icon, QSize(kIconSide, kIconSide)));
    auto *rule = new QWidget(block);
    rule->setAutoFillBackground(true);
    QPalette palette = rule->palette();
    palette.setColor(QPalette::Window, QColor(220, 220, 224));
    rule->setPalette(palette);
    // Half a point, drawn as the thinnest line the screen has.
    rule->setGeometry(kIconLeft, kIconTop + kIconSide, width - kIconLeft, 1);
    // The title starts 10 right of the icon: 10 + 33 + 10 = 53, at y 10, in a 100-wide frame.
    QLabel *heading = label(block, title, QRect(kIconLeft + kIconSide + 10, 10, kTitleWidth, lineHeight(block)));
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    return block;
}

void AboutUSViewController::addBody(QWidget *block, const QString &text, int height)
{
    // The body starts at the rule (y 38) and spans the block less 10 on each side. Top alignment
    // and the 10-point top margin put its first line just under the rule.
    QLabel *body = label(block, text, QRect(kIconLeft, kIconTop + kIconSide, Screen::width() - 2 * kIconLeft, height));
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    body->setContentsMargins(0, 10, 0, 0);
    body->setStyleSheet(QStringLiteral("color: #555555;"));
}

void AboutUSViewController::addContacts(QWidget *block)
{
    const int line = lineHeight(block);
    const int full = Screen::width() - 2 * kIconLeft;
    // One entry per contact line: its text, the space above it, its width and whether it is a dark
    // heading or a grey detail.
    const struct
    {
        QString text;
        int gapBefore;
        int width;
        bool heading;
    } rows[] = {
        {QStringLiteral("官网与微博、微信公众号"), 10, kNarrowLabelWidth, true},
        {QStringLiteral("www.pacelet.example"), 0, kNarrowLabelWidth, false},
        {QStringLiteral("微信公众号：迅鹿运动　微博：@迅鹿Pacelet"), 0, full, false},
        {QStringLiteral("客服联系"), kContactGap, full, true},
        {QStringLiteral("客服热线：400-000-0000（9:00–18:00）"), 0, full, false},
        {QStringLiteral("招商/合作"), kContactGap, full, true},
        {QStringLiteral("business@pacelet.example"), 0, full, false},
    };
    // Rows start right under the title rule.
    int top = kIconTop + kIconSide;
    for (const auto &row : rows) {
        // Headings after the first get 20 extra above them, which separates the three groups.
        top += row.gapBefore;
        QLabel *shown = label(block, row.text, QRect(kIconLeft, top, row.width, line));
        shown->setStyleSheet(row.heading ? QStringLiteral("color: #222222;") : QStringLiteral("color: #8E8E93;"));
        top += line;
    }
    // Large text must not run out of the block.
    block->resize(block->width(), std::max(block->height(), top + kBlockGap));
}

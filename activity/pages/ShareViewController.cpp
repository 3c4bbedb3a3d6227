/*
 * Lays out a scrolling share card for one day, grabs it as a PNG, and hands it to a sharing client
 * or the photo album. The constructor wires the rank fetch and a single-shot wait timer.
 * viewDidLoad builds the card from top to bottom, with each add step returning the y where the
 * next one starts, then reads today's ranking snapshot into the percentage label. viewWillAppear
 * starts a fetch. The fetch's end, the timer and leaving the page all lead into endWait, which
 * runs or drops a press that press parked while the dash showed.
 */
#include "activity/pages/ShareViewController.h"

#include "activity/StepUploadMark.h"
#include "activity/pages/HomeRowStyle.h"
#include "app/PreferenceKeys.h"
#include "platform/core/Clock.h"
#include "platform/core/Localized.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/URLImageView.h"
#include "ranking/TodayRankFetch.h"
#include "ranking/TodayRankSnapshot.h"
#include "service/ServiceRequest.h"

#include <QFontMetrics>
#include <QLabel>
#include <QSaveFile>
#include <QScrollArea>
#include <QTimeZone>

#include <algorithm>
#include <utility>

namespace {

constexpr int kStripTop = 20;
constexpr int kAvatarSide = 70;
constexpr int kNameGap = 30;
constexpr int kLineHeight = 30;
constexpr int kLeftColumn = 125;
constexpr int kRightColumn = 130;
constexpr int kRightInset = 145;
constexpr int kNumberHeight = 40;
constexpr int kStepWordGap = 2;
const QColor kRed(0xe8, 0x3a, 0x2a);
const QColor kRuleColor(0xdd, 0xdd, 0xdd);
const QColor kCaptionColor(0xb0, 0xb0, 0xb0);
// The card's numbers are set in a pixel face; where it is not installed a
// bold monospaced face stands in.
const QStringList kNumberFamilies = {QStringLiteral("VisitorTT1BRK"), QStringLiteral("DejaVu Sans Mono"),
                                     QStringLiteral("Liberation Mono")};

// The family list is tried in order, so the first installed face is used; it is 30 pixels and bold
// either way, and stepWordFrame measures with this same font.
QFont numberFont()
{
    QFont font;
    font.setFamilies(kNumberFamilies);
    font.setPixelSize(30);
    font.setBold(true);
    return font;
}

QLabel *label(QWidget *parent, const QRect &frame, const QString &text, const QFont &font, const QColor &color,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    QLabel *l = HomeRowStyle::label(parent, font, color, alignment, text);
    l->setGeometry(frame);
    return l;
}

// A one-pixel-high divider under each big figure; auto-fill is what makes the palette's window
// colour paint.
QWidget *rule(QWidget *parent, const QRect &frame)
{
    auto *line = new QWidget(parent);
    line->setGeometry(frame);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, kRuleColor);
    line->setPalette(palette);
    return line;
}

// "步" stands right after the figure's last digit, on the figure's baseline:
// the figure is centred in its column's height, left-aligned.
QRect stepWordFrame(const QString &figure, int left, int top)
{
    const QFontMetrics number(numberFont());
    const QFontMetrics unit(HomeRowStyle::system(12));
    // The figure's label centres its text in kNumberHeight, so its baseline is the top, plus half
    // the spare height, plus the ascent; the word's top is that baseline minus the word's own
    // ascent.
    const int baseline = top + (kNumberHeight - number.height()) / 2 + number.ascent();
    const int width = unit.horizontalAdvance(Localized::text("stepWord")) + 2;
    // The word follows the digits, but x is capped so the word ends inside the 125-wide column:
    // with left 15 and a 40-wide word, a wide figure puts it at 100 and no further.
    const int x = std::min(left + number.horizontalAdvance(figure) + kStepWordGap, left + kLeftColumn - width);
    return QRect(x, baseline - unit.ascent(), width, unit.height());
}

void fillWhite(QWidget *widget)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
}

UserDefaults &defaults()
{
    return UserDefaults::standardUserDefaults();
}

} // namespace

ShareViewController::ShareViewController(QWidget *parent)
    : ViewController(parent)
    , m_fetch(new TodayRankFetch(this))
    , m_waitTimer(new Timer(this))
{
    // Completed and failed both end in rankFetchEnded, so a failed fetch still releases a waiting
    // press, which then goes with the dash.
    connect(m_fetch, &TodayRankFetch::completed, this, &ShareViewController::rankFetchEnded);
    connect(m_fetch, &TodayRankFetch::failed, this, &ShareViewController::rankFetchEnded);
    // Single-shot: the wait ends once, kRankWaitMs after the first parked press, through
    // endWait(true).
    m_waitTimer->setSingleShot(true);
    m_waitTimer->setInterval(kRankWaitMs);
    connect(m_waitTimer, &Timer::timeout, this, [this] { endWait(true); });
}

qint64 ShareViewController::momentOfDay(const QDate &day)
{
    // The moment is built in the clock's current zone, the same zone addHeader uses to turn
    // m_currenttime back into a date.
    return QDateTime(day, QTime(12, 0), Clock::now().timeZone()).toSecsSinceEpoch();
}

QString ShareViewController::albumFileName(const QDateTime &at)
{
    // Fields are unpadded, so minute 5 reads as 5, not 05; the year is not part of the name, so
    // the same moment in another year gives the same name.
    const QDateTime local = at.toTimeZone(Clock::now().timeZone());
    return QStringLiteral("capture_%1_%2_%3_%4_%5.png")
        .arg(local.date().month())
        .arg(local.date().day())
        .arg(local.time().hour())
        .arg(local.time().minute())
        .arg(local.time().second());
}

void ShareViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The card starts under the navigation bar, as the scroll view's inset puts
    // it on the phone.
    setEdgesForExtendedLayout(EdgeNone);
    if (NavigationController *stack = navigationController())
        stack->navigationBar()->setTintColor(Qt::white);
    // The tab bar is hidden here and again in viewWillAppear, so it stays hidden when the page
    // comes back into view.
    if (TabBarController *tabs = tabBarController())
        tabs->tabBar()->hide();
    setBackgroundColor(Qt::white);
    setTitle(Localized::text("naviGationshare"));
    // initsubviews must run first, because readTodaysShare writes into m_percent, which
    // initsubviews creates.
    initsubviews();
    readTodaysShare();
}

void ShareViewController::readTodaysShare()
{
    // Another day's snapshot says nothing of today.
    const TodayRankSnapshot snapshot = TodayRankSnapshot::read();
    if (snapshot.isToday())
        m_win = qint32(TodayRankSnapshot::beatenPercent(snapshot.rank, snapshot.ranktotal));
    // m_percent is null until initsubviews runs, so a fetch that ends before the page loads only
    // updates m_win.
    if (m_percent)
        m_percent->setText(m_win ? QStringLiteral("%1%").arg(*m_win) : kNoPercent);
}

void ShareViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (TabBarController *tabs = tabBarController())
        tabs->tabBar()->hide();
    // Its reply redraws the percentage.
    if (!m_fetchOut)
        m_fetchOut = m_fetch->downloadtodayrank(StepUploadMark::lastUpload());
}

void ShareViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // A press still waiting goes with the page.
    endWait(false);
}

void ShareViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // The card scrolls within the page, whatever size the page is given.
    if (m_scroll)
        m_scroll->setGeometry(rect());
}

void ShareViewController::rankFetchEnded()
{
    // This is cleared before endWait runs, so a press that arrives after this point runs at once
    // instead of waiting.
    m_fetchOut = false;
    readTodaysShare();
    endWait(true);
}

void ShareViewController::endWait(bool run)
{
    m_waitTimer->stop();
    // Taking the target out before running it means a second call (the timer after the fetch, or
    // the page leaving) finds nothing and returns without touching the HUD.
    const Target waiting = std::exchange(m_waiting, nullptr);
    if (!waiting)
        return;
    ProgressHUD::dismiss();
    if (run)
        (this->*waiting)();
}

void ShareViewController::press(Target target)
{
    // The card goes as it shows; only a dash with its figure on the way
    // waits, briefly, and the page stays free to be left meanwhile.
    if (m_win || !m_fetchOut) {
        (this->*target)();
        return;
    }
    // The last press counts; the wait runs from the first.
    m_waiting = target;
    if (!m_waitTimer->isActive())
        m_waitTimer->start();
    ProgressHUD::showWithStatus(kRankWaitText);
}

void ShareViewController::initsubviews()
{
    const int w = Screen::width();
    m_scroll = new QScrollArea(view());
    m_scroll->setGeometry(view()->rect());
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The holder, not the card, is the scroll area's widget: it carries the card plus the target
    // bar, so cardImage grabs only the card.
    auto *holder = new QWidget;
    fillWhite(holder);

    m_content = new QWidget(holder);
    m_content->setObjectName(QStringLiteral("shareCard"));
    fillWhite(m_content);
    const int bandTop = addHeader(m_content, w);
    const int pictureTop = addBand(m_content, bandTop, w) + 5;
    // On a 320 width the picture is 310 * 429 / 698 = 190 high; the header ends at 117 and the
    // band at 187, so the picture starts at 192.
    const int pictureHeight = (w - 10) * 429 / 698;
    HomeRowStyle::imageView(m_content, QStringLiteral("shareRun_img"), QRect(5, pictureTop, w - 10, pictureHeight));
    // The address is the card's last line, over the picture's foot.
    const int addressTop = pictureTop + pictureHeight - kLineHeight;
    label(m_content, QRect(0, addressTop, w, kLineHeight), ServiceRequest::webHost().toString(),
          HomeRowStyle::system(14), Qt::white, Qt::AlignCenter)
        ->setObjectName(QStringLiteral("shareAddress"));
    // Continuing at 320: the address sits at 352, the card is 382 high and the holder is 462 high,
    // with the bar filling 352 to 432.
    const int cardHeight = addressTop + kLineHeight;
    m_content->setGeometry(0, 0, w, cardHeight);

    // On screen the targets cover the address line.
    addTargets(holder, addressTop, w);
    holder->setFixedSize(w, cardHeight + kTargetBarHeight);
    m_scroll->setWidget(holder);
}

int ShareViewController::addHeader(QWidget *card, int w)
{
    // At 320 this is 310 * 257 / 697 = 114, minus 80, giving 34 points.
    const int stripHeight = (w - 10) * 257 / 697 - 80;
    HomeRowStyle::imageView(card, QStringLiteral("avatarBG_img"), QRect(10, kStripTop, w - 20, stripHeight));
    auto *avatar = new URLImageView(card);
    avatar->setObjectName(QStringLiteral("shareAvatar"));
    // The avatar starts 8 points above the strip and, being 70 high, hangs below a 34-high strip
    // to 82; the name line starts 30 under the strip, at 84.
    avatar->setGeometry((w - kAvatarSide) / 2, kStripTop - 8, kAvatarSide, kAvatarSide);
    avatar->setCornerRadius(kAvatarSide / 2.0);
    avatar->setContentMode(URLImageView::ScaleAspectFill);
    const QPixmap placeholder = Images::imageNamed(QStringLiteral("avatarD.png"), avatar->size());
    const QString address = defaults().stringForKey(PreferenceKeys::HeadImgUrl);
    // Without a stored address the placeholder is set directly; with one, setImageWithURL is also
    // given the placeholder.
    if (address.isEmpty())
        avatar->setImage(placeholder);
    else
        avatar->setImageWithURL(QUrl(address), placeholder);

    // The Home page sets m_currenttime before the push; if it is left at 0, the line names the
    // epoch's day in the clock's zone.
    const QDate day = QDateTime::fromSecsSinceEpoch(m_currenttime, Clock::now().timeZone()).date();
    const QString nameLine = QStringLiteral("%1 @ %2月%3日")
                                 .arg(defaults().stringForKey(PreferenceKeys::Nickname))
                                 .arg(day.month())
                                 .arg(day.day());
    const int nameTop = kStripTop + stripHeight + kNameGap;
    label(card, QRect(0, nameTop, w, kLineHeight), nameLine, HomeRowStyle::system(15), Qt::black, Qt::AlignCenter)
        ->setObjectName(QStringLiteral("shareNameDate"));
    return nameTop + kLineHeight + 3;
}

int ShareViewController::addBand(QWidget *card, int top, int w)
{
    const int left = 15;
    const QString figure = QString::number(m_steps);
    // The figure's label is 125 wide; stepWordFrame places the unit word after its digits within
    // that width.
    label(card, QRect(left, top, kLeftColumn, kNumberHeight), figure, numberFont(), kRed)
        ->setObjectName(QStringLiteral("shareSteps"));
    label(card, stepWordFrame(figure, left, top), Localized::text("stepWord"), HomeRowStyle::system(12), kRed,
          Qt::AlignLeft | Qt::AlignTop);
    rule(card, QRect(left, top + kNumberHeight, kLeftColumn, 1));
    label(card, QRect(left, top + kNumberHeight + 1, 145, kBandHeight - kNumberHeight - 1),
          QStringLiteral("%1 %2 %3").arg(Localized::text("heat")).arg(m_cal).arg(Localized::text("kilocalorie")),
          HomeRowStyle::system(14), Qt::gray)
        ->setObjectName(QStringLiteral("shareCalories"));

    const int right = w - kRightInset;
    // The label starts as the dash; readTodaysShare replaces it once m_win is known.
    m_percent = label(card, QRect(right, top, kRightColumn, kNumberHeight), kNoPercent, numberFont(), kRed);
    m_percent->setObjectName(QStringLiteral("sharePercent"));
    rule(card, QRect(right, top + kNumberHeight, kRightColumn, 1));
    label(card, QRect(right, top + kNumberHeight + 1, kRightColumn, kBandHeight - kNumberHeight - 1),
          Localized::text("beat_user"), HomeRowStyle::system(14), Qt::gray);
    return top + kBandHeight;
}

void ShareViewController::addTargets(QWidget *parent, int top, int w)
{
    auto *bar = new QWidget(parent);
    bar->setGeometry(0, top, w, kTargetBarHeight);
    fillWhite(bar);
    struct TargetIcon
    {
        const char *image;
        QString caption;
        Target action;
    };
    const TargetIcon targets[] = {{"pengyouD_img", QStringLiteral("微信朋友圈"), &ShareViewController::pyqfunc},
                                  {"wexinD_img", QStringLiteral("微信好友"), &ShareViewController::wxfunc},
                                  {"photoAlbumD_img", QStringLiteral("本地相册"), &ShareViewController::xcfunc}};
    // At 320 the step is (320 - 30 - 50) / 2 = 120, which puts the icons at 15, 135 and 255; the
    // last ends at 305, 15 points from the edge.
    const int step = (w - 2 * 15 - kIconSide) / 2;
    for (int i = 0; i < 3; ++i) {
        const int x = 15 + i * step;
        auto *icon = new Button(bar);
        icon->setObjectName(QString::fromLatin1(targets[i].image));
        icon->setGeometry(x, 5, kIconSide, kIconSide);
        icon->setBackgroundImage(QString::fromLatin1(targets[i].image));
        // Each icon goes through press rather than straight to its action, so the wait for the
        // figure applies to all three targets.
        connect(icon, &Button::clicked, this, [this, action = targets[i].action] { press(action); });
        // The caption is 90 wide, reaching 20 beyond each side of the icon, and is centred under
        // it.
        label(bar, QRect(x - 20, 5 + kIconSide, kIconSide + 40, 20), targets[i].caption, HomeRowStyle::system(14),
              kCaptionColor, Qt::AlignCenter);
    }
}

QImage ShareViewController::cardImage() const
{
    // Only m_content is grabbed, so the address line that the target bar hides on screen still
    // appears in the image; the result is an empty image before the card exists.
    return m_content ? m_content->grab().toImage() : QImage();
}

QString ShareViewController::writeCard(const QString &name) const
{
    const QString path = Sandbox::documents() + QLatin1Char('/') + name;
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit; if any step
    // fails, the function returns empty and an existing file stays as it was.
    if (!Sandbox::openPrivateFile(file) || !cardImage().save(&file, "PNG") || !file.commit())
        return QString();
    return path;
}

void ShareViewController::pyqfunc()
{
    shareTo(ShareClient::Scene::ChatTimeline, QStringLiteral("朋友圈分享"));
}

void ShareViewController::wxfunc()
{
    shareTo(ShareClient::Scene::ChatFriend, QStringLiteral("好友分享"));
}

void ShareViewController::shareTo(ShareClient::Scene scene, const QString &text)
{
    // Both chat targets reuse the one file name, so each share overwrites the previous capture.
    const QString path = writeCard(kCaptureName);
    if (path.isEmpty())
        return;
    ShareContent content;
    content.text = text;
    content.defaultText = QStringLiteral("测试一下");
    content.imagePath = path;
    content.title = kTitle;
    content.url = ServiceRequest::webHost();
    content.description = QStringLiteral("这是一条测试信息");
    // The outcome is the sharing client's to show, in its status tip.
    ShareClient::shared().shareWithStatusTips(content, scene);
}

void ShareViewController::xcfunc()
{
    // The album copy gets a name stamped with the current moment; a write failure is reported
    // through the same alert as a failed save.
    const QString path = writeCard(albumFileName(Clock::now()));
    if (path.isEmpty()) {
        showSaveResult(false);
        return;
    }
    // The QPointer drops the result if the page is gone by the time the album answers.
    PhotoAlbum::shared().saveImage(QImage(path), [self = QPointer<ShareViewController>(this)](bool saved) {
        if (self)
            self->showSaveResult(saved);
    });
}

void ShareViewController::showSaveResult(bool saved)
{
    auto *alert = new AlertView(QStringLiteral("保存图片结果提示"),
                                saved ? QStringLiteral("保存图片成功") : QStringLiteral("保存图片失败"),
                                QStringLiteral("确定"), {});
    alert->showInView(view());
}

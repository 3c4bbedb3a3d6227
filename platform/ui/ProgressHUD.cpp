/*
 * Keeps one HUD widget per window, made on first use as a direct child of the window, and gives it
 * static entry points that all go through present() or presentMark() into showMode(). The HUD
 * shows one state in the centre. While a progress ring or the mark that ends it shows, a page's
 * Activity or Text state is kept in m_sign and drawn in a second box below. Lasting states belong
 * to the page in front; that page is watched through an event filter for Hide and through
 * destroyed, so the HUD or the sign goes with it. Fades, the spinner and the mark's dismiss timer
 * all end in hideNow() or a redraw, and TransientMessages is kept told where the HUD's text lies
 * and whether toasts are held.
 */
#include "platform/ui/ProgressHUD.h"

#include "platform/core/Timer.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopupOverlay.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TransientMessages.h"
#include "platform/ui/ViewController.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <utility>

namespace {

constexpr qreal kPadding = 18;
constexpr qreal kSpacing = 10;
constexpr qreal kMinBoxSide = 100;
constexpr qreal kCornerRadius = 14;
// Between the ring's box and a page's sign standing beside it.
constexpr qreal kSignGap = 12;
constexpr int kTurnMs = 1000;
constexpr qreal kWheelSize = 34;
constexpr int kShadowSteps = 4;
constexpr int kShadowAlpha = 6;
constexpr double kSecondsPerCharacter = 0.06;
constexpr double kBaseSeconds = 0.5;
// A mark says how the user's work ended: it stays at least as long as the
// app's shortest message, a toast (2 s), long enough to read.
constexpr int kMinDisplayMs = 2000;
constexpr int kMaxDisplayMs = 5000;

ProgressHUD::Appearance defaults()
{
    ProgressHUD::Appearance a;
    a.statusColor = QColor(45, 45, 48);
    a.statusFont.setPixelSize(15);
    a.activityColor = QColor(70, 70, 74);
    a.circleForegroundColor = QColor(70, 70, 74);
    a.circleBackgroundColor = QColor(70, 70, 74, 50);
    a.circleFillColor = Qt::transparent;
    a.backgroundColor = QColor(252, 252, 252);
    a.backgroundTintColor = QColor(0, 0, 0, 18);
    a.successColor = QColor(70, 70, 74);
    a.errorColor = QColor(70, 70, 74);
    a.circleSize = 40;
    a.lineWidth = 2.5;
    return a;
}

QSizeF statusSize(const QString &status)
{
    // An empty status measures 0 × 0, which makes boxSize() and paintBox() leave out the gap
    // between the indicator and the text.
    if (status.isEmpty())
        return QSizeF(0, 0);
    const QFontMetricsF metrics(ProgressHUD::appearance().statusFont);
    // Text wraps at kMaxStatusWidth, and the height is left unbounded so that every line counts.
    // Both sides are rounded up to whole pixels.
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, ProgressHUD::kMaxStatusWidth, 1e6),
                                               Qt::TextWordWrap | Qt::AlignHCenter, status);
    return QSizeF(std::ceil(bounds.width()), std::ceil(bounds.height()));
}

// The page the user sees in front: the window's top page, and within it the
// top of a navigation stack and the selected tab, as deep as they go.
QWidget *pageInFront(AppWindow *window)
{
    // A window with no top page gives null, which later code treats as no owner.
    ViewController *page = window->topViewController();
    for (;;) {
        ViewController *inner = nullptr;
        if (auto *stack = qobject_cast<NavigationController *>(page))
            inner = stack->topViewController();
        else if (auto *tabs = qobject_cast<TabBarController *>(page))
            inner = tabs->selectedViewController();
        // The descent stops at the first page that is neither a navigation stack nor a tab
        // controller, or at a stack or tab controller with nothing inside.
        if (!inner)
            return page;
        page = inner;
    }
}

} // namespace

ProgressHUD::Appearance &ProgressHUD::appearance()
{
    // The comma expression makes the registration a static bool's initialiser, so resetAppearance
    // is added to ServiceRegistry once, on the first call.
    static const bool registered = (ServiceRegistry::add("ProgressHUD appearance", &ProgressHUD::resetAppearance), true);
    Q_UNUSED(registered)
    static Appearance shared = defaults();
    return shared;
}

void ProgressHUD::resetAppearance() { appearance() = defaults(); }

ProgressHUD::ProgressHUD(QWidget *window)
    : QWidget(window)
    , m_dismissTimer(new Timer(this))
{
    setObjectName(QStringLiteral("progressHUD"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_dismissTimer->setSingleShot(true);
    // One timeout serves both a mark's display time and dismissWithDelay(); what it does depends
    // on what shows when it fires.
    connect(m_dismissTimer, &Timer::timeout, this, [this] {
        // The mark that ended the ring gives the centre back to the page's sign.
        if ((m_mode == Success || m_mode == Error) && m_markEndsProgress)
            restoreSignOrFade();
        else
            fadeTo(0, true);
    });
}

ProgressHUD *ProgressHUD::forWindow(QWidget *window)
{
    if (!window)
        return nullptr;
    // Only direct children are searched, which matches the constructor parenting the HUD to the
    // window itself.
    return window->findChild<ProgressHUD *>(QString(), Qt::FindDirectChildrenOnly);
}

ProgressHUD *ProgressHUD::current()
{
    ProgressHUD *hud = forWindow(AppWindow::keyWindow());
    return hud && hud->isVisible() ? hud : nullptr;
}

int ProgressHUD::displayDurationMs(const QString &status)
{
    const double seconds = status.size() * kSecondsPerCharacter + kBaseSeconds;
    // The time grows 60 ms per character on top of 500 ms, then is clamped. Examples: 10
    // characters give 1100 ms, raised to 2000; 60 give 4100; 100 give 6500, cut to 5000.
    return std::clamp(int(std::lround(seconds * 1000)), kMinDisplayMs, kMaxDisplayMs);
}

ProgressHUD *ProgressHUD::present(Mode mode, const QString &status, float progress, MaskType mask, bool endsProgress)
{
    AppWindow *window = AppWindow::keyWindow();
    if (!window)
        return nullptr;
    ProgressHUD *hud = forWindow(window);
    if (!hud)
        hud = new ProgressHUD(window);
    const bool lasting = mode != Success && mode != Error;
    const bool pageSign = mode == Activity || mode == Text;
    // A page starts waiting while the ring, or the mark that ends it, shows:
    // its sign stands beside them.
    if (pageSign && hud->takesSignBeside()) {
        hud->keepSign(Sign{mode, status, mask, pageInFront(window)});
        return hud;
    }
    // The ring, or the mark that ends it, comes while a page waits: the
    // page's sign moves beside it. A page's own state ends what it waited for.
    if ((mode == Progress || endsProgress) && hud->showsLastingSign())
        hud->keepSign(Sign{hud->m_mode, hud->m_status, hud->m_mask, hud->m_owner});
    else if (pageSign || (!lasting && !endsProgress))
        hud->dropSign();
    hud->m_markEndsProgress = endsProgress;
    // A lasting state replaces whatever mark the HUD had: none is up any more.
    if (lasting)
        TransientMessages::ended(window, TransientMessages::Mark);
    // Marks get no owner, so the page going away does not take down a mark; lasting states are
    // tied to the page in front.
    hud->setOwner(lasting ? pageInFront(window) : nullptr);
    hud->showMode(mode, status, progress, mask);
    return hud;
}

void ProgressHUD::presentMark(Mode mode, const QString &status, MaskType mask, bool endsProgress)
{
    AppWindow *window = AppWindow::keyWindow();
    TransientMessages::show(window, TransientMessages::Mark, window, [mode, status, mask, endsProgress] {
        // The closure returns how long the mark stays, or 0 when there was no key window to show
        // it in.
        return present(mode, status, 0, mask, endsProgress) ? displayDurationMs(status) : 0;
    });
}

bool ProgressHUD::takesSignBeside() const
{
    // A HUD that is fading out takes no sign, so a sign arriving then is shown in the centre by
    // present() instead.
    if (!isVisible() || m_dismissing)
        return false;
    return m_mode == Progress || ((m_mode == Success || m_mode == Error) && m_markEndsProgress);
}

bool ProgressHUD::showsLastingSign() const
{
    return isVisible() && !m_dismissing && (m_mode == Activity || m_mode == Text);
}

void ProgressHUD::keepSign(const Sign &sign)
{
    // With the same page, its filter and destroyed connection are already in place and are not
    // added a second time.
    const bool sameOwner = m_sign && m_sign->owner == sign.owner;
    if (m_sign && !sameOwner)
        dropSign();
    m_sign = sign;
    if (QWidget *owner = sign.owner; owner && !sameOwner) {
        owner->installEventFilter(this);
        // A sign goes with its page; its page is watched once, for as long
        // as the sign is kept.
        m_signOwnerGone = connect(owner, &QObject::destroyed, this, [this] {
            // The check on m_sign covers the case where the sign was dropped before the page is
            // destroyed.
            if (m_sign && !m_sign->owner)
                dropSign();
        });
    }
    // The sign's box draws the wheel from m_spin, so an Activity sign needs the spinner running
    // even when the centre shows a ring.
    if (sign.mode == Activity)
        startSpinner();
    applyMask();
    placeToasts();
    update();
}

void ProgressHUD::dropSign()
{
    if (!m_sign)
        return;
    QWidget *owner = m_sign->owner;
    // The sign is reset before the owner's filter is removed; the local copy keeps the page
    // pointer for the check that follows.
    m_sign.reset();
    // std::exchange leaves an empty connection behind, so a later drop disconnects nothing.
    disconnect(std::exchange(m_signOwnerGone, {}));
    // When the sign's page is also the HUD's owner, the filter stays in place for the owner's
    // watch.
    if (owner && owner != m_owner)
        owner->removeEventFilter(this);
    if (m_mode != Activity && m_spinner)
        m_spinner->stop();
    applyMask();
    placeToasts();
    update();
}

void ProgressHUD::restoreSignOrFade()
{
    // With no sign, or with its page destroyed or no longer visible, there is nothing to give the
    // centre to, so the HUD fades out.
    if (!m_sign || !m_sign->owner || !m_sign->owner->isVisible()) {
        dropSign();
        fadeTo(0, true);
        return;
    }
    // The sign is copied before dropSign() resets the optional it lives in.
    const Sign sign = *m_sign;
    dropSign();
    // The restored state is Activity or Text, so the ring's end no longer applies.
    m_markEndsProgress = false;
    setOwner(sign.owner);
    showMode(sign.mode, sign.status, 0, sign.mask);
}

void ProgressHUD::applyMask()
{
    // Either box can block: the centre's own mask, or the mask of a sign that is actually drawn
    // beside it.
    const bool blocking = m_mask == Blocking || (signShown() && m_sign->mask == Blocking);
    setAttribute(Qt::WA_TransparentForMouseEvents, !blocking);
}

void ProgressHUD::keepPopupsOver()
{
    // An alert or a sheet asks the user something: the HUD never covers it.
    PopupOverlay::keepShownOnTop(parentWidget());
}

void ProgressHUD::setOwner(QWidget *page)
{
    if (m_owner == page)
        return;
    if (m_owner) {
        // The filter is left in place when the sign's page is this same page, because the sign
        // still relies on it.
        if (!m_sign || m_sign->owner != m_owner)
            m_owner->removeEventFilter(this);
        // Only the owner's own watch: a sign of the same page keeps its own.
        disconnect(std::exchange(m_ownerGone, {}));
    }
    m_owner = page;
    if (!page)
        return;
    page->installEventFilter(this);
    m_ownerGone = connect(page, &QObject::destroyed, this, &ProgressHUD::ownerGone);
}

void ProgressHUD::ownerGone()
{
    setOwner(nullptr);
    // A HUD that is already hidden or fading out is left alone.
    if (!isVisible() || m_dismissing)
        return;
    // Another page's sign beside the ring takes the centre.
    if (m_mode == Progress)
        restoreSignOrFade();
    else
        fadeTo(0, true);
}

bool ProgressHUD::eventFilter(QObject *watched, QEvent *event)
{
    // The page that showed a lasting HUD went off screen: the HUD goes with
    // it, and so does a sign it had beside the ring.
    if (event->type() == QEvent::Hide && m_sign && watched == m_sign->owner)
        dropSign();
    if (watched == m_owner && event->type() == QEvent::Hide)
        ownerGone();
    return QWidget::eventFilter(watched, event);
}

void ProgressHUD::showWithStatus(const QString &status, MaskType mask) { present(Activity, status, 0, mask); }

void ProgressHUD::showProgress(float progress, const QString &status, MaskType mask)
{
    // Progress is clamped. Example: 1.3 draws a full ring, and −0.2 draws none.
    present(Progress, status, std::clamp(progress, 0.0f, 1.0f), mask);
}

void ProgressHUD::showSuccessWithStatus(const QString &status, MaskType mask) { presentMark(Success, status, mask); }
void ProgressHUD::showErrorWithStatus(const QString &status, MaskType mask) { presentMark(Error, status, mask); }
void ProgressHUD::showText(const QString &status, MaskType mask) { present(Text, status, 0, mask); }

void ProgressHUD::dismiss()
{
    ProgressHUD *hud = forWindow(AppWindow::keyWindow());
    if (!hud || !hud->isVisible())
        return;
    // The page's sign beside the ring is what its page dismisses.
    if (hud->signShown()) {
        // Only the sign goes; the ring or the mark stays in the centre.
        hud->dropSign();
        return;
    }
    // A mark goes by itself when its time is over.
    if (!hud->showsMark())
        hud->fadeTo(0, true);
}

void ProgressHUD::dismissSign(const QString &status)
{
    ProgressHUD *hud = forWindow(AppWindow::keyWindow());
    if (!hud || !hud->isVisible())
        return;
    // The sign is matched by its text. The sign beside the ring is checked first, then an Activity
    // or Text state in the centre; a mark is never dismissed here.
    if (hud->signShown() && hud->m_sign->status == status)
        hud->dropSign();
    else if (hud->showsLastingSign() && hud->m_status == status)
        hud->fadeTo(0, true);
}

void ProgressHUD::dismissProgress()
{
    ProgressHUD *hud = forWindow(AppWindow::keyWindow());
    if (hud && hud->isVisible() && !hud->m_dismissing && hud->m_mode == Progress)
        hud->restoreSignOrFade();
}

void ProgressHUD::showProgressEnd(Mode mark, const QString &status)
{
    // Any mode other than Success is drawn as Error, and the ending mark never blocks touches.
    presentMark(mark == Success ? Success : Error, status, PassThrough, true);
}

QString ProgressHUD::signStatus() const { return signShown() ? m_sign->status : QString(); }

void ProgressHUD::dismissWithDelay(int ms)
{
    // Restarting the shared timer replaces a mark's own remaining display time with `ms`.
    if (ProgressHUD *hud = forWindow(AppWindow::keyWindow()); hud && hud->isVisible())
        hud->m_dismissTimer->start(ms);
}

void ProgressHUD::showMode(Mode mode, const QString &status, float progress, MaskType mask)
{
    m_mode = mode;
    m_status = status;
    m_progress = progress;
    m_mask = mask;
    // A progress ring keeps the centre: toasts wait until it ends.
    TransientMessages::setHeld(parentWidget(), mode == Progress);
    applyMask();
    // The HUD covers the whole window, so its boxes are centred in the window's coordinates.
    setGeometry(parentWidget()->rect());
    // Stopping the timer keeps a pending timeout from the previous mark from taking down this new
    // state.
    m_dismissTimer->stop();
    if (mode == Activity || (signShown() && m_sign->mode == Activity))
        startSpinner();
    else if (m_spinner)
        m_spinner->stop();
    QWidget::show();
    raise();
    keepPopupsOver();
    // Over the pages, under the toasts: a toast that shows meanwhile is read.
    placeToasts();
    // A HUD that is partly faded, or in the middle of fading out, is brought back to full opacity.
    if (m_opacity < 1 || m_dismissing)
        fadeTo(1, false);
    if (mode == Success || mode == Error)
        m_dismissTimer->start(displayDurationMs(status));
    update();
}

void ProgressHUD::fadeTo(qreal opacity, bool dismissing)
{
    // Only one fade runs at a time; the new one starts from the current m_opacity, so a fade that
    // turns around has no jump.
    if (m_fade)
        m_fade->stop();
    m_dismissing = dismissing;
    // A ring on its way out holds nothing back: what waited for it shows now.
    if (dismissing)
        TransientMessages::setHeld(parentWidget(), false);
    std::function<void()> done;
    if (dismissing)
        done = [this] { hideNow(); };
    m_fade = Animator::animate(this, m_opacity, opacity, kFadeMs, dismissing ? Animator::easeIn() : Animator::easeOut(),
                               [this](qreal value) {
                                   m_opacity = value;
                                   update();
                               },
                               std::move(done));
}

void ProgressHUD::hideNow()
{
    TransientMessages::setHeld(parentWidget(), false);
    // A null text area tells TransientMessages that no HUD text is there any more.
    TransientMessages::hudShown(parentWidget(), QRectF());
    m_dismissing = false;
    m_opacity = 0;
    if (m_spinner)
        m_spinner->stop();
    hide();
}

void ProgressHUD::startSpinner()
{
    // A running spinner is left alone, so repeated calls keep the wheel's phase.
    if (m_spinner && m_spinner->state() != QAbstractAnimation::Stopped)
        return;
    m_spinner = Animator::animate(this, 0, 360, kTurnMs, QEasingCurve(),
                                  [this](qreal degrees) {
                                      m_spin = degrees;
                                      update();
                                  },
                                  {}, -1);
}

QSizeF ProgressHUD::boxSize(Mode mode, const QString &status) const
{
    const Appearance &a = appearance();
    const QSizeF text = statusSize(status);
    const qreal indicator = mode == Text ? 0 : a.circleSize;
    // Example: Activity with a 150 × 40 text gives a width of 150 + 36 = 186 and a height of 40 +
    // 10 + 40 + 36 = 126. With no text the box is 76 × 76, raised to the 100 × 100 minimum. Text
    // mode has no minimum: an 80 × 20 text gives 116 × 56.
    const qreal gap = indicator > 0 && !text.isEmpty() ? kSpacing : 0;
    qreal w = std::max(indicator, text.width()) + 2 * kPadding;
    qreal h = indicator + gap + text.height() + 2 * kPadding;
    if (mode != Text) {
        w = std::max(w, kMinBoxSide);
        h = std::max(h, kMinBoxSide);
    }
    return QSizeF(w, h);
}

QRectF ProgressHUD::placed(const QSizeF &size, qreal top) const
{
    return QRectF((width() - size.width()) / 2, top, size.width(), size.height());
}

QRectF ProgressHUD::boxRect() const
{
    const QSizeF box = boxSize(m_mode, m_status);
    // With a page's sign beside it, the two are centred together.
    const qreal below = signShown() ? kSignGap + boxSize(m_sign->mode, m_sign->status).height() : 0;
    // The box and the sign are centred as one block. Example: window height 800, box 126, sign
    // 100: below = 112, so the box top is 281 and the sign runs from 419 to 519, leaving 281 above
    // and below.
    return placed(box, (height() - box.height() - below) / 2);
}

QRectF ProgressHUD::statusRect(const QRectF &box, Mode mode, const QString &status)
{
    const QSizeF text = statusSize(status);
    if (text.isEmpty())
        return QRectF();
    const qreal indicator = mode == Text ? 0 : appearance().circleSize;
    // The text is known to be non-empty here, so only the indicator decides the gap.
    const qreal gap = indicator > 0 ? kSpacing : 0;
    const qreal contentTop = box.center().y() - (indicator + gap + text.height()) / 2;
    // The rect is the full kMaxStatusWidth wide and centred on the box, so the centred wrap in
    // drawText matches the width statusSize() measured.
    return QRectF(box.center().x() - kMaxStatusWidth / 2, contentTop + indicator + gap, kMaxStatusWidth, text.height());
}

QRectF ProgressHUD::textArea() const
{
    if (!isVisible())
        return QRectF();
    const QRectF own = statusRect(boxRect(), m_mode, m_status);
    if (!signShown())
        return own;
    return own.united(statusRect(signRect(), m_sign->mode, m_sign->status));
}

void ProgressHUD::placeToasts() { TransientMessages::hudShown(parentWidget(), textArea()); }

QRectF ProgressHUD::signRect() const
{
    if (!signShown())
        return QRectF();
    return placed(boxSize(m_sign->mode, m_sign->status), boxRect().bottom() + kSignGap);
}

void ProgressHUD::mousePressEvent(QMouseEvent *event)
{
    // A blocking HUD holds touches back from the page below.
    event->accept();
}

void ProgressHUD::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    paintBox(painter, boxRect(), m_mode, m_status, m_progress);
    if (signShown())
        paintBox(painter, signRect(), m_sign->mode, m_sign->status, 0);
}

void ProgressHUD::paintBox(QPainter &painter, const QRectF &box, Mode mode, const QString &status, float progress) const
{
    const Appearance &a = appearance();
    // A soft shadow lifts the box off the page.
    painter.setPen(Qt::NoPen);
    // Four layers, each at alpha 6, grow by 1 px and sit 2 px lower; where they overlap near the
    // box they add up, giving a darker edge that fades outward.
    for (int i = 1; i <= kShadowSteps; ++i) {
        painter.setBrush(QColor(0, 0, 0, kShadowAlpha));
        painter.drawRoundedRect(box.adjusted(-i, -i + 2, i, i + 2), kCornerRadius + i, kCornerRadius + i);
    }
    painter.setPen(QPen(a.backgroundTintColor, 1));
    painter.setBrush(a.backgroundColor);
    // The half-pixel inset puts the 1 px outline on pixel centres, so it stays sharp.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);

    const QSizeF text = statusSize(status);
    const qreal indicator = mode == Text ? 0 : a.circleSize;
    const qreal gap = indicator > 0 && !text.isEmpty() ? kSpacing : 0;
    const qreal contentTop = box.center().y() - (indicator + gap + text.height()) / 2;
    const QRectF mark(box.center().x() - indicator / 2, contentTop, indicator, indicator);
    const qreal inset = a.lineWidth / 2;
    const QRectF ring = mark.adjusted(inset, inset, -inset, -inset);

    painter.setBrush(Qt::NoBrush);
    switch (mode) {
    case Activity:
        // The wheel is capped at kWheelSize, and m_spin / 360 gives the turn as a fraction from 0
        // to 1.
        ActivityIndicatorView::paintWheel(painter, mark.center(), std::min<qreal>(indicator, kWheelSize),
                                          a.activityColor, m_spin / 360);
        break;
    case Progress:
        painter.setBrush(a.circleFillColor);
        painter.setPen(QPen(a.circleBackgroundColor, a.lineWidth));
        painter.drawEllipse(ring);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(a.circleForegroundColor, a.lineWidth, Qt::SolidLine, Qt::RoundCap));
        // Qt angles are in sixteenths of a degree: the arc starts at 12 o'clock, and the negative
        // span runs clockwise. Example: progress 0.25 gives −1440, a quarter turn to 3 o'clock.
        painter.drawArc(ring, 90 * 16, int(-progress * 360 * 16));
        break;
    case Success: {
        QPainterPath check;
        check.moveTo(mark.left() + mark.width() * 0.18, mark.top() + mark.height() * 0.52);
        check.lineTo(mark.left() + mark.width() * 0.40, mark.top() + mark.height() * 0.74);
        check.lineTo(mark.left() + mark.width() * 0.84, mark.top() + mark.height() * 0.28);
        painter.setPen(QPen(a.successColor, a.lineWidth + 0.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(check);
        break;
    }
    case Error: {
        const QRectF cross = mark.adjusted(mark.width() * 0.22, mark.height() * 0.22, -mark.width() * 0.22,
                                           -mark.height() * 0.22);
        painter.setPen(QPen(a.errorColor, a.lineWidth + 0.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
        break;
    }
    case Text:
        break;
    }

    if (!status.isEmpty()) {
        painter.setPen(a.statusColor);
        painter.setFont(a.statusFont);
        painter.drawText(statusRect(box, mode, status), Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop, status);
    }
}

#include "platform/ui/ProgressHUD.h"

#include "platform/core/Timer.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TransientMessages.h"
#include "platform/ui/ViewController.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr qreal kPadding = 18;
constexpr qreal kSpacing = 10;
constexpr qreal kMinBoxSide = 100;
constexpr qreal kCornerRadius = 14;
constexpr int kTurnMs = 1000;
constexpr qreal kWheelSize = 34;
constexpr int kShadowSteps = 4;
constexpr int kShadowAlpha = 6;
constexpr double kSecondsPerCharacter = 0.06;
constexpr double kBaseSeconds = 0.5;
constexpr int kMinDisplayMs = 1000;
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
    if (status.isEmpty())
        return QSizeF(0, 0);
    const QFontMetricsF metrics(ProgressHUD::appearance().statusFont);
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, ProgressHUD::kMaxStatusWidth, 1e6),
                                               Qt::TextWordWrap | Qt::AlignHCenter, status);
    return QSizeF(std::ceil(bounds.width()), std::ceil(bounds.height()));
}

// The page the user sees in front: the window's top page, and within it the
// top of a navigation stack and the selected tab, as deep as they go.
QWidget *pageInFront(AppWindow *window)
{
    ViewController *page = window->topViewController();
    for (;;) {
        ViewController *inner = nullptr;
        if (auto *stack = qobject_cast<NavigationController *>(page))
            inner = stack->topViewController();
        else if (auto *tabs = qobject_cast<TabBarController *>(page))
            inner = tabs->selectedViewController();
        if (!inner)
            return page;
        page = inner;
    }
}

} // namespace

ProgressHUD::Appearance &ProgressHUD::appearance()
{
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
    connect(m_dismissTimer, &Timer::timeout, this, [this] { fadeTo(0, true); });
}

ProgressHUD *ProgressHUD::forWindow(QWidget *window)
{
    if (!window)
        return nullptr;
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
    return std::clamp(int(std::lround(seconds * 1000)), kMinDisplayMs, kMaxDisplayMs);
}

ProgressHUD *ProgressHUD::present(Mode mode, const QString &status, float progress, MaskType mask)
{
    AppWindow *window = AppWindow::keyWindow();
    if (!window)
        return nullptr;
    ProgressHUD *hud = forWindow(window);
    if (!hud)
        hud = new ProgressHUD(window);
    const bool lasting = mode != Success && mode != Error;
    // A lasting state replaces whatever mark the HUD had: none is up any more.
    if (lasting)
        TransientMessages::ended(window, TransientMessages::Mark);
    hud->setOwner(lasting ? pageInFront(window) : nullptr);
    hud->showMode(mode, status, progress, mask);
    return hud;
}

void ProgressHUD::presentMark(Mode mode, const QString &status, MaskType mask)
{
    AppWindow *window = AppWindow::keyWindow();
    TransientMessages::show(window, TransientMessages::Mark, window, [mode, status, mask] {
        return present(mode, status, 0, mask) ? displayDurationMs(status) : 0;
    });
}

void ProgressHUD::setOwner(QWidget *page)
{
    if (m_owner == page)
        return;
    if (m_owner) {
        m_owner->removeEventFilter(this);
        disconnect(m_owner, &QObject::destroyed, this, nullptr);
    }
    m_owner = page;
    if (!page)
        return;
    page->installEventFilter(this);
    connect(page, &QObject::destroyed, this, &ProgressHUD::ownerGone);
}

void ProgressHUD::ownerGone()
{
    setOwner(nullptr);
    if (isVisible() && !m_dismissing)
        fadeTo(0, true);
}

bool ProgressHUD::eventFilter(QObject *watched, QEvent *event)
{
    // The page that showed a lasting HUD went off screen: the HUD goes with it.
    if (watched == m_owner && event->type() == QEvent::Hide)
        ownerGone();
    return QWidget::eventFilter(watched, event);
}

void ProgressHUD::showWithStatus(const QString &status, MaskType mask) { present(Activity, status, 0, mask); }

void ProgressHUD::showProgress(float progress, const QString &status, MaskType mask)
{
    present(Progress, status, std::clamp(progress, 0.0f, 1.0f), mask);
}

void ProgressHUD::showSuccessWithStatus(const QString &status, MaskType mask) { presentMark(Success, status, mask); }
void ProgressHUD::showErrorWithStatus(const QString &status, MaskType mask) { presentMark(Error, status, mask); }
void ProgressHUD::showText(const QString &status, MaskType mask) { present(Text, status, 0, mask); }

void ProgressHUD::dismiss()
{
    // A mark goes by itself when its time is over.
    if (ProgressHUD *hud = forWindow(AppWindow::keyWindow()); hud && hud->isVisible() && !hud->showsMark())
        hud->fadeTo(0, true);
}

void ProgressHUD::dismissWithDelay(int ms)
{
    if (ProgressHUD *hud = forWindow(AppWindow::keyWindow()); hud && hud->isVisible())
        hud->m_dismissTimer->start(ms);
}

void ProgressHUD::showMode(Mode mode, const QString &status, float progress, MaskType mask)
{
    m_mode = mode;
    m_status = status;
    m_progress = progress;
    // A progress ring keeps the centre: toasts wait until it ends.
    TransientMessages::setHeld(parentWidget(), mode == Progress);
    setAttribute(Qt::WA_TransparentForMouseEvents, mask == PassThrough);
    setGeometry(parentWidget()->rect());
    m_dismissTimer->stop();
    if (mode == Activity)
        startSpinner();
    else if (m_spinner)
        m_spinner->stop();
    QWidget::show();
    raise();
    // Over the pages, under the toasts: a toast that shows meanwhile is read.
    TransientMessages::hudRaised(parentWidget());
    if (m_opacity < 1 || m_dismissing)
        fadeTo(1, false);
    if (mode == Success || mode == Error)
        m_dismissTimer->start(displayDurationMs(status));
    update();
}

void ProgressHUD::fadeTo(qreal opacity, bool dismissing)
{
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
    m_dismissing = false;
    m_opacity = 0;
    if (m_spinner)
        m_spinner->stop();
    hide();
}

void ProgressHUD::startSpinner()
{
    if (m_spinner && m_spinner->state() != QAbstractAnimation::Stopped)
        return;
    m_spinner = Animator::animate(this, 0, 360, kTurnMs, QEasingCurve(),
                                  [this](qreal degrees) {
                                      m_spin = degrees;
                                      update();
                                  },
                                  {}, -1);
}

QRectF ProgressHUD::boxRect() const
{
    const Appearance &a = appearance();
    const QSizeF text = statusSize(m_status);
    const qreal indicator = m_mode == Text ? 0 : a.circleSize;
    const qreal gap = indicator > 0 && !text.isEmpty() ? kSpacing : 0;
    qreal w = std::max(indicator, text.width()) + 2 * kPadding;
    qreal h = indicator + gap + text.height() + 2 * kPadding;
    if (m_mode != Text) {
        w = std::max(w, kMinBoxSide);
        h = std::max(h, kMinBoxSide);
    }
    return QRectF((width() - w) / 2, (height() - h) / 2, w, h);
}

void ProgressHUD::mousePressEvent(QMouseEvent *event)
{
    // A blocking HUD holds touches back from the page below.
    event->accept();
}

void ProgressHUD::paintEvent(QPaintEvent *)
{
    const Appearance &a = appearance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);

    const QRectF box = boxRect();
    // A soft shadow lifts the box off the page.
    painter.setPen(Qt::NoPen);
    for (int i = 1; i <= kShadowSteps; ++i) {
        painter.setBrush(QColor(0, 0, 0, kShadowAlpha));
        painter.drawRoundedRect(box.adjusted(-i, -i + 2, i, i + 2), kCornerRadius + i, kCornerRadius + i);
    }
    painter.setPen(QPen(a.backgroundTintColor, 1));
    painter.setBrush(a.backgroundColor);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);

    const QSizeF text = statusSize(m_status);
    const qreal indicator = m_mode == Text ? 0 : a.circleSize;
    const qreal gap = indicator > 0 && !text.isEmpty() ? kSpacing : 0;
    const qreal contentTop = box.center().y() - (indicator + gap + text.height()) / 2;
    const QRectF mark(box.center().x() - indicator / 2, contentTop, indicator, indicator);
    const qreal inset = a.lineWidth / 2;
    const QRectF ring = mark.adjusted(inset, inset, -inset, -inset);

    painter.setBrush(Qt::NoBrush);
    switch (m_mode) {
    case Activity:
        ActivityIndicatorView::paintWheel(painter, mark.center(), std::min<qreal>(indicator, kWheelSize),
                                          a.activityColor, m_spin / 360);
        break;
    case Progress:
        painter.setBrush(a.circleFillColor);
        painter.setPen(QPen(a.circleBackgroundColor, a.lineWidth));
        painter.drawEllipse(ring);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(a.circleForegroundColor, a.lineWidth, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(ring, 90 * 16, int(-m_progress * 360 * 16));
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

    if (!m_status.isEmpty()) {
        painter.setPen(a.statusColor);
        painter.setFont(a.statusFont);
        const QRectF textRect(box.center().x() - kMaxStatusWidth / 2, contentTop + indicator + gap, kMaxStatusWidth,
                              text.height());
        painter.drawText(textRect, Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop, m_status);
    }
}

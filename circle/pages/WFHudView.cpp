/*
 * Shows a short message in a dark rounded box centred on a window, animated over 1.2 seconds, then
 * deletes itself. showMsg picks the window, builds the widget and starts one linear 0-to-1
 * animation. setProgress maps that progress through two keyframe tables to an opacity and a scale,
 * and paintEvent draws the box and text from those two values. The label is only measured and
 * placed, never shown, so its text fades and scales with the box. The widget lets mouse events
 * through, so the window below stays usable.
 */
#include "circle/pages/WFHudView.h"

#include "platform/ui/Animator.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kFrontWindowMinHeight = 50;
constexpr int kLabelWidth = WFHudView::kBoxWidth;
constexpr int kLabelMaxHeight = 2000;
constexpr qreal kTallTextHeight = 32;
constexpr int kLabelTop = 18;
constexpr int kTallLabelTop = 8;
constexpr qreal kCornerRadius = 10;

// The widget leaves room for the box at its largest scale.
constexpr int kMargin = int(WFHudView::kBoxHeight * (WFHudView::kAnimationTopScale - 1)) + 1;

struct Keyframe
{
    qreal time;
    qreal value;
};

// The value at `t` of three segments: eased in, linear, eased out.
qreal keyframed(const Keyframe (&frames)[4], qreal t)
{
    static const QEasingCurve curves[3] = {Animator::easeIn(), QEasingCurve(QEasingCurve::Linear), Animator::easeOut()};
    for (int i = 0; i < 3; ++i) {
        if (t <= frames[i + 1].time) {
            const qreal span = frames[i + 1].time - frames[i].time;
            // A zero-length segment counts as finished, so there is no division by zero.
            const qreal local = span > 0 ? (t - frames[i].time) / span : 1;
            return frames[i].value + (frames[i + 1].value - frames[i].value) * curves[i].valueForProgress(local);
        }
    }
    // Past the last frame the value stays at its end.
    return frames[3].value;
}

} // namespace

WFHudView::WFHudView(const QString &msg, QWidget *window) : QWidget(window), m_msg(msg)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(kBoxWidth + 2 * kMargin, kBoxHeight + 2 * kMargin);
    if (window)
        move(window->width() / 2 - width() / 2, window->height() / 2 - height() / 2);

    QFont font = QApplication::font();
    font.setPixelSize(14);
    m_labelText = new Label(this);
    m_labelText->setTextFormat(Qt::PlainText);
    m_labelText->setWordWrap(true);
    m_labelText->setAlignment(Qt::AlignCenter);
    m_labelText->setFont(font);
    m_labelText->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_labelText->setText(msg);
    // Measures the wrapped message at the box width to size and centre the label.
    const QRectF size = QFontMetricsF(font).boundingRect(QRectF(0, 0, kLabelWidth, kLabelMaxHeight),
                                                         Qt::TextWordWrap | Qt::AlignHCenter, msg);
    // Text taller than 32 points starts higher in the box: 8 points down instead of 18.
    const qreal top = size.height() > kTallTextHeight ? kTallLabelTop : kLabelTop;
    m_labelText->setGeometry(kMargin + (kBoxWidth - int(std::ceil(size.width()))) / 2, kMargin + int(top),
                             int(std::ceil(size.width())), int(std::ceil(size.height())));
    m_labelText->hide(); // drawn by paintEvent, at the box's opacity and scale
}

WFHudView *WFHudView::showMsg(const QString &msg, QWidget *view)
{
    // Only whether a view is given matters: it selects the key window, and the view itself is not
    // used.
    QWidget *window = view ? getWindow() : getUnhiddenFrontWindowOfApplication();
    auto *hud = new WFHudView(msg, window);
    hud->show();
    hud->raise();
    hud->showAlert();
    return hud;
}

QWidget *WFHudView::getWindow()
{
    if (QWidget *key = AppWindow::keyWindow())
        return key;
    const QWidgetList windows = QApplication::topLevelWidgets();
    // With no key window, the first top-level widget, or null if there is none.
    return windows.isEmpty() ? nullptr : windows.first();
}

QWidget *WFHudView::getUnhiddenFrontWindowOfApplication()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Walks from the end of the top-level list, skipping hidden windows, short ones and other
    // message widgets.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QWidget *window = *it;
        if (window->isVisible() && window->height() > kFrontWindowMinHeight && window->isWindow()
            && !qobject_cast<WFHudView *>(window))
            return window;
    }
    return getWindow();
}

void WFHudView::showAlert()
{
    setProgress(0);
    // Gone once transparent again: a message left in its window does nothing.
    Animator::animate(this, 0, 1, kTotalDurationMs, QEasingCurve(QEasingCurve::Linear),
                      [this](qreal t) { setProgress(t); }, [this] { deleteLater(); });
}

void WFHudView::setProgress(qreal t)
{
    // Example: at t 0.04, half way through the first opacity segment, the eased-in value lies
    // between 0.2 and 0.92.
    static const Keyframe opacity[4] = {{0, 0.2}, {0.08, 0.92}, {0.92, 0.92}, {1, 0.1}};
    static const Keyframe scale[4] = {{0, kAnimationTopScale}, {0.085, 1}, {0.92, 1}, {1, kAnimationTopScale}};
    // At the end the box is fully transparent, so paintEvent draws nothing before deletion.
    m_opacity = t >= 1 ? 0 : keyframed(opacity, t);
    m_scale = keyframed(scale, t);
    update();
}

void WFHudView::paintEvent(QPaintEvent *)
{
    if (m_opacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    // Scales about the widget's centre, which the margin leaves room for at 1.2.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(m_scale, m_scale);
    painter.translate(-width() / 2.0, -height() / 2.0);
    QPainterPath box;
    box.addRoundedRect(QRectF(kMargin, kMargin, kBoxWidth, kBoxHeight), kCornerRadius, kCornerRadius);
    painter.fillPath(box, QColor(0, 0, 0, 204));
    painter.setPen(Qt::white);
    painter.setFont(m_labelText->font());
    painter.drawText(m_labelText->geometry(), Qt::TextWordWrap | Qt::AlignHCenter, m_msg);
}

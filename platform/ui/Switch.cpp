/*
 * Draws and drives the on/off switch. A click flips m_on, emits valueChanged and moves the knob
 * with animation, while setOn changes the value without emitting. The knob position m_knob runs
 * from 0 to 1 and drives two things at once: where the knob is painted and how opaque the tint
 * fill is. moveKnob stops any running animation before it jumps or starts a new one.
 */
#include "platform/ui/Switch.h"

#include "platform/ui/Animator.h"

#include <QPainter>

namespace {
const QColor kOffBorder(229, 229, 234);
constexpr qreal kKnobInset = 2;
} // namespace

Switch::Switch(QWidget *parent)
    : QAbstractButton(parent)
{
    setFixedSize(kSize);
    setCursor(Qt::PointingHandCursor);
    // Only a click emits valueChanged; setOn reaches moveKnob without it.
    connect(this, &QAbstractButton::clicked, this, [this] {
        m_on = !m_on;
        moveKnob(true);
        emit valueChanged(m_on);
    });
}

Switch::Switch(const QRect &frame, QWidget *parent)
    : Switch(parent)
{
    move(frame.topLeft());
}

void Switch::nextCheckState()
{
    // The click handler flips the value; the button itself keeps no check state.
}

void Switch::setOn(bool on, bool animated)
{
    // Setting the value it already has returns here, so a running animation is not restarted.
    if (on == m_on)
        return;
    m_on = on;
    moveKnob(animated);
}

void Switch::setOnTintColor(const QColor &colour)
{
    m_onTint = colour;
    update();
}

void Switch::moveKnob(bool animated)
{
    // Stopped first so an older animation's callback cannot keep writing m_knob after a jump or a
    // new flip.
    if (m_animation)
        m_animation->stop();
    if (!animated) {
        m_knob = m_on ? 1 : 0;
        update();
        return;
    }
    // The start value is the current m_knob, so a flip back mid-slide begins where the knob is.
    m_animation = Animator::animate(this, m_knob, m_on ? 1 : 0, kFlipMs, Animator::easeInOut(), [this](qreal knob) {
        m_knob = knob;
        update();
    });
}

void Switch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(QPointF(0, 0), QSizeF(kSize)).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    // The track fills with the tint as the knob travels to the right.
    painter.setPen(QPen(kOffBorder, 1.5));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(track, radius, radius);
    QColor fill = m_onTint;
    // The fill's opacity is the knob position: halfway (0.5) shows the tint half over the white
    // track.
    fill.setAlphaF(float(m_knob));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);

    const qreal knob = kSize.height() - 2 * kKnobInset;
    // With the 51 x 31 size, the knob is 31 - 4 = 27 across and travels 51 - 27 - 4 = 20 points,
    // so x runs from 2 (off) to 22 (on).
    const qreal x = kKnobInset + (kSize.width() - knob - 2 * kKnobInset) * m_knob;
    const QRectF knobRect(x, kKnobInset, knob, knob);
    // A faint shadow, 1.5 points lower, is drawn before the knob so the knob covers all of it but
    // its lower edge.
    painter.setBrush(QColor(0, 0, 0, 30));
    painter.drawEllipse(knobRect.translated(0, 1.5));
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(0, 0, 0, 20), 0.5));
    painter.drawEllipse(knobRect);
}

/*
 * A square button that, on click, builds a ring of dots with falling opacity and drives their
 * positions from a cycling animation, ignoring the mouse until stopActivity clears the dots. The
 * press dims the title; the click restores it and starts the dots only if none exist.
 */
#include "ui/GPLoadingButton.h"

#include "platform/ui/Animator.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {
constexpr qreal kArcEnd = 360; // the arcs end at 360 radians: many turns per cycle
} // namespace

GPLoadingButton::GPLoadingButton(const QRect &frame, QWidget *parent)
    : QAbstractButton(parent)
{
    setGeometry(frame);
    setView();
}

qreal GPLoadingButton::degreesToRadians(qreal degrees) { return degrees / 180 * M_PI; }

void GPLoadingButton::setView()
{
    // The height is set to the width, so a frame of 80 × 40 becomes 80 × 80.
    setGeometry(x(), y(), width(), width());
    connect(this, &QAbstractButton::pressed, this, &GPLoadingButton::onTouchDown);
    connect(this, &QAbstractButton::clicked, this, &GPLoadingButton::onTouchUpInside);
}

void GPLoadingButton::onTouchDown()
{
    m_titleAlpha = 0.25;
    update();
}

void GPLoadingButton::onTouchUpInside()
{
    // A click while dots are present leaves them and the running animation as they are.
    if (m_dots.isEmpty())
        startActivity();
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_titleAlpha = 1.0;
    update();
}

void GPLoadingButton::startActivity()
{
    for (int k = 1; k <= kDotCount; ++k) {
        const int i = k - 1;
        // Dot k gets opacity 1/(k + 0.5), which is 2/3 for the first, and starts 4° further back
        // than the one before; the first starts at 270°, which on a y-down widget is the top.
        m_dots.append({1.0 / (k + 0.5), degreesToRadians(270 - kDotSpacingDegrees * i), kArcEnd});
    }
    m_cycle = Animator::animate(this, 0, kCycleMs, kCycleMs, QEasingCurve(),
                                [this](qreal ms) {
                                    m_elapsed = qint64(ms);
                                    update();
                                },
                                {}, -1);
    m_cycle->setObjectName(QStringLiteral("myCircleAnimation"));
}

void GPLoadingButton::stopActivity()
{
    if (m_cycle)
        m_cycle->stop();
    m_dots.clear();
    m_elapsed = 0;
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    update();
}

QPointF GPLoadingButton::dotCenter(int index, qint64 elapsedMs) const
{
    const Dot &dot = m_dots.at(index);
    // Each dot runs its own arc at an even pace over the cycle.
    const qreal progress = qreal(elapsedMs % kCycleMs) / kCycleMs;
    const qreal angle = dot.startAngle + (dot.endAngle - dot.startAngle) * progress;
    // A widget draws nothing outside itself, so the ring runs half a dot
    // inside the edge to show whole dots.
    const qreal centre = width() / 2.0;
    const qreal radius = centre - kDotSize / 2;
    return QPointF(centre, centre) + QPointF(radius * std::cos(angle), radius * std::sin(angle));
}

void GPLoadingButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!text().isEmpty()) {
        painter.setOpacity(m_titleAlpha);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_rotatorColor);
    constexpr qreal kInvisible = 1.0 / 255;
    // The loop stops at the first dot too faint to show. With opacity 1/(k + 0.5) that is dot 255,
    // so 254 dots are drawn.
    for (int i = 0; i < m_dots.size() && m_dots.at(i).alpha >= kInvisible; ++i) {
        painter.setOpacity(m_dots.at(i).alpha);
        const QPointF c = dotCenter(i, m_elapsed);
        painter.drawEllipse(c, kDotSize / 2, kDotSize / 2);
    }
}

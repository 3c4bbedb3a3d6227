/*
 * A button that paints a segmented gradient ring, animated in two phases with a shared opacity
 * effect. startAnimation sets the fill fraction to 0, and a Timer raises it every kFillTickMs.
 * When it reaches 1, the timer is deleted and an animation turns the ring from 0 to 2π over
 * kTurnMs. stopAnimation deletes any timer and fades the opacity effect to 0; after that the
 * fraction is reset, the spin is stopped and the opacity is set back to 1. paintEvent draws the
 * ring turned by the current spin angle.
 */
#include "ui/GPLoadingView.h"

#include "platform/core/Timer.h"
#include "platform/ui/Animator.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr qreal kStartAngle = M_PI / 16;
constexpr qreal kEndAngle = 7 * M_PI / 4;
constexpr qreal kInnerRatio = 1.05;

// Segment fraction t: from full red to a darker red, transparent to opaque.
QColor ringColour(qreal t)
{
    // t = 0 gives red 1 and alpha 0; t = 0.5 gives red (95 + 127.5)/255 ≈ 0.87 and alpha 0.5.
    return QColor::fromRgbF(float((190 * t + 255 * (1 - t)) / 255), 0, 0, float(t));
}

} // namespace

GPLoadingView::GPLoadingView(QWidget *parent)
    : QAbstractButton(parent)
    , m_opacity(new QGraphicsOpacityEffect(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_opacity->setOpacity(1);
    setGraphicsEffect(m_opacity);
}

void GPLoadingView::setAnglePer(double anglePer)
{
    m_anglePer = anglePer;
    update();
}

QPointF GPLoadingView::pointForTrapezoidWithAngle(qreal angle, qreal radius, const QPointF &center)
{
    return center + QPointF(radius * std::cos(angle), radius * std::sin(angle));
}

void GPLoadingView::startAnimation()
{
    // Restarting while animating stops the old run and at once cancels the fade that stopAnimation
    // began, so the new run starts fully shown with no late reset.
    if (m_isAnimating) {
        stopAnimation();
        removeAllAnimations();
    }
    m_isAnimating = true;
    setAnglePer(0);
    auto *timer = new Timer(this);
    timer->setInterval(kFillTickMs);
    connect(timer, &Timer::timeout, this, &GPLoadingView::drawPathAnimation);
    timer->start();
    m_timer = timer;
}

void GPLoadingView::drawPathAnimation()
{
    // The step is a float, as the fill was first written, so 34 ticks fill it.
    setAnglePer(m_anglePer + double(kFillStep));
    if (m_anglePer >= 1) {
        setAnglePer(1);
        // m_timer is a QPointer, so it reads null after this delete, and later deletes in
        // stopAnimation do nothing.
        delete m_timer;
        startRotateAnimation();
    }
}

void GPLoadingView::startRotateAnimation()
{
    m_rotation = Animator::animate(this, 0, 2 * M_PI, kTurnMs, QEasingCurve(),
                                   [this](qreal angle) {
                                       m_spinAngle = angle;
                                       update();
                                   },
                                   {}, -1);
    m_rotation->setObjectName(QStringLiteral("keyFrameAnimation"));
}

void GPLoadingView::stopAnimation()
{
    m_isAnimating = false;
    delete m_timer;
    stopRotateAnimation();
}

void GPLoadingView::stopRotateAnimation()
{
    auto *fade = new QPropertyAnimation(m_opacity, "opacity", this);
    m_fade = fade;
    fade->setDuration(kFadeMs);
    fade->setEndValue(0.0);
    // This reset runs only if the fade finishes; removeAllAnimations disconnects it first when it
    // cuts the fade short.
    connect(fade, &QPropertyAnimation::finished, this, [this] {
        setAnglePer(0);
        removeAllAnimations();
        m_opacity->setOpacity(1);
    });
    Animator::start(fade, QAbstractAnimation::DeleteWhenStopped);
}

void GPLoadingView::removeAllAnimations()
{
    if (m_rotation)
        m_rotation->stop();
    // The fade goes too, without its end step: the view is fully shown again.
    if (m_fade) {
        m_fade->disconnect(this);
        m_fade->stop();
    }
    m_opacity->setOpacity(1);
    m_spinAngle = 0;
    update();
}

void GPLoadingView::paintEvent(QPaintEvent *)
{
    if (m_anglePer <= 0)
        m_anglePer = 0;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal r = std::min(width(), height()) / 2.0;
    const QPointF center(r, r);
    // The layer turns about the view's centre.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(qRadiansToDegrees(m_spinAngle));
    painter.translate(-width() / 2.0, -height() / 2.0);

    // The band runs from r / 1.05 to r: for r = 50 the inner radius is about 47.6, a band about
    // 2.4 wide.
    const qreal inner = r / kInnerRatio;
    const qreal span = kEndAngle - kStartAngle;
    // Each of the 240 segments spans 1/240 of the 27π/16 arc from π/16 to 7π/4 and is coloured by
    // its start fraction, so the last uses 239/240 and the ring is never fully opaque.
    for (int i = 0; i < kSegments; ++i) {
        const qreal f = qreal(i) / kSegments;
        const qreal a0 = kStartAngle + f * span;
        const qreal a1 = kStartAngle + (f + 1.0 / kSegments) * span;
        QPainterPath quad;
        quad.moveTo(pointForTrapezoidWithAngle(a0, inner, center));
        quad.lineTo(pointForTrapezoidWithAngle(a0, r, center));
        quad.lineTo(pointForTrapezoidWithAngle(a1, r, center));
        quad.lineTo(pointForTrapezoidWithAngle(a1, inner, center));
        quad.closeSubpath();
        const QColor colour = ringColour(f);
        // The one-unit pen in the fill colour widens each segment, so neighbours overlap along
        // their shared edges.
        painter.setPen(QPen(colour, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.setBrush(colour);
        painter.drawPath(quad);
    }
    // Hairline edges: both arcs and the two end lines.
    QPainterPath edges;
    const QRectF outerBox(center.x() - r, center.y() - r, 2 * r, 2 * r);
    const QRectF innerBox(center.x() - inner, center.y() - inner, 2 * inner, 2 * inner);
    // Qt's arcs run counter-clockwise in degrees on a y-down screen.
    edges.arcMoveTo(outerBox, -qRadiansToDegrees(kStartAngle));
    edges.arcTo(outerBox, -qRadiansToDegrees(kStartAngle), -qRadiansToDegrees(span));
    edges.lineTo(pointForTrapezoidWithAngle(kEndAngle, inner, center));
    edges.arcTo(innerBox, -qRadiansToDegrees(kEndAngle), qRadiansToDegrees(span));
    edges.closeSubpath();
    painter.setBrush(Qt::NoBrush);
    // A pen width of 0 is a cosmetic one-pixel line, whatever the transform.
    painter.setPen(QPen(Qt::black, 0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.drawPath(edges);
}

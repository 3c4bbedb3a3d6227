/*
 * Draws the spinning wheel and turns it. startAnimating shows the view and starts one endless
 * 0-to-1 animation from Animator. Each step stores the phase and repaints, and paintEvent hands
 * that phase to the static paintWheel. m_turn is a QPointer, so it clears itself once the stopped
 * animation is deleted.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include "platform/ui/Animator.h"

#include <QPainter>

ActivityIndicatorView::ActivityIndicatorView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    resize(20, 20);
    hide();
}

void ActivityIndicatorView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ActivityIndicatorView::startAnimating()
{
    show();
    // A second start while one animation exists does not stack another.
    if (m_turn)
        return;
    // Loop count -1 runs it forever. With animations off, Animator leaves an endless animation on
    // its first frame.
    m_turn = Animator::animate(this, 0, 1, kTurnMs, QEasingCurve(),
                               [this](qreal phase) {
                                   m_phase = phase;
                                   update();
                               },
                               {}, -1);
}

void ActivityIndicatorView::stopAnimating()
{
    if (m_turn)
        m_turn->stop();
    if (m_hidesWhenStopped)
        hide();
}

void ActivityIndicatorView::paintWheel(QPainter &painter, const QPointF &centre, qreal diameter, const QColor &color,
                                       qreal phase)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(centre);
    // Example: phase 0.5 gives lead int(6) % 12 = 6. Phase 1.0 gives 12 % 12 = 0, wrapping back to
    // the first spoke.
    const int lead = int(phase * kSpokes) % kSpokes;
    // At least 2 pixels wide, so the default 20-pixel view gets 2.
    const qreal width = std::max<qreal>(2, diameter / 10);
    for (int i = 0; i < kSpokes; ++i) {
        // The lead spoke is darkest; those behind it fade.
        const int behind = (lead - i + kSpokes) % kSpokes;
        QColor spoke = color;
        spoke.setAlphaF(float(color.alphaF() * (1.0 - 0.75 * behind / (kSpokes - 1.0))));
        painter.save();
        painter.rotate(360.0 * i / kSpokes);
        painter.setPen(QPen(spoke, width, Qt::SolidLine, Qt::RoundCap));
        // The spoke ends half a pen width short of the rim, so the round cap stays within the
        // diameter.
        painter.drawLine(QPointF(0, -diameter * 0.26), QPointF(0, -diameter / 2 + width / 2));
        painter.restore();
    }
    painter.restore();
}

void ActivityIndicatorView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintWheel(painter, QRectF(rect()).center(), std::min(width(), height()), m_color, m_phase);
}

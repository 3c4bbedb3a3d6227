/*
 * Measures the text once at construction. When the text is wider than the frame, a 20 ms timer
 * moves m_xOffset one point to the left on each tick and repaints. Painting draws a text that fits
 * once, centred, and otherwise a row of copies kGap apart, starting at m_xOffset and running to
 * the view's right edge. setText and setFont measure nothing again, so the size and the scrolling
 * follow the constructor's text.
 */
#include "ui/TextFlowView.h"

#include "platform/core/Timer.h"
#include "ui/StringExtension.h"

#include <QPainter>

namespace {
// Wide enough that a line never wraps, so the measured width is the whole line's.
const QSizeF kMeasureBounds(10000, 100);
constexpr int kFontSize = 16;
} // namespace

TextFlowView::TextFlowView(const QRect &frame, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_frame(frame)
{
    setGeometry(frame);
    m_font.setPixelSize(kFontSize);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::red);
    setPalette(p);
    m_textSize = computeTextSize(text);
    // Only the constructor decides to scroll: a text that fits never starts the timer.
    if (frame.width() < m_textSize.width()) {
        m_needFlow = true;
        startRun();
    }
}

QSizeF TextFlowView::computeTextSize(const QString &text) const
{
    if (text.isNull())
        return QSizeF(0, 0);
    return StringExtension::sizeWithFont(text, m_font, kMeasureBounds);
}

bool TextFlowView::isRunning() const { return m_timer && m_timer->isActive(); }

void TextFlowView::startRun()
{
    auto *timer = new Timer(this);
    timer->setInterval(kTickMs);
    connect(timer, &Timer::timeout, this, &TextFlowView::timerAction);
    timer->start();
    m_timer = timer;
}

void TextFlowView::cancelRun()
{
    // Deleting the timer nulls the QPointer, so isRunning then reports false.
    delete m_timer;
}

void TextFlowView::timerAction()
{
    m_xOffset -= 1;
    // When a copy has fully left on the left, the offset moves forward one period: for a width of
    // 300, an offset of -300 becomes 50, so the spacing stays the same and the offset stays
    // bounded.
    if (m_xOffset + m_textSize.width() <= 0)
        m_xOffset += m_textSize.width() + kGap;
    update();
}

QRectF TextFlowView::moveNewPoint(const QPointF &p, const QRectF &r)
{
    return QRectF(p.x(), p.y(), r.x() - p.x() + r.width(), r.y() - p.y() + r.height());
}

QList<QRectF> TextFlowView::textRects(const QRectF &rect) const
{
    const qreal y = (rect.height() - m_textSize.height()) / 2;
    if (!m_needFlow)
        return {QRectF((rect.width() - m_textSize.width()) / 2, y, rect.width(), rect.height())};
    QList<QRectF> rects;
    QPointF p(m_xOffset, y);
    // Each copy's rectangle runs from its start to the view's right edge. The loop ends once a
    // start lies past that edge, which makes the width negative.
    for (QRectF r = moveNewPoint(p, rect); r.width() >= 0; r = moveNewPoint(p, rect)) {
        rects.append(r);
        p.rx() += m_textSize.width() + kGap;
    }
    return rects;
}

void TextFlowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::white);
    painter.setFont(m_font);
    // Each copy stays on one line, even where the view's edge cuts it.
    for (const QRectF &r : textRects(QRectF(rect())))
        painter.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_text);
}

/*
 * Draws moment text whose emotion codes each become one full-width space; FittedLabel fits that
 * line to the width, and each emotion's picture is painted over its space. setEmotionText keeps
 * each emotion's number and its position in the placed text as two lists in the same order.
 * shownLength says how much of the placed text survives fitting, and shownEmotions and paintEvent
 * count only the emotions before that point.
 */
#include "circle/pages/EmotionFittedLabel.h"

#include "circle/pages/WFTextView.h"
#include "platform/ui/Images.h"

#include <QFontMetricsF>
#include <QPainter>

EmotionFittedLabel::EmotionFittedLabel(QWidget *parent)
    : FittedLabel(parent)
{
}

void EmotionFittedLabel::setEmotionText(const QString &text)
{
    const QList<EmotionToken> tokens = EmotionToken::tokensIn(text);
    // m_numbers[i] and m_positions[i] describe the same emotion, so both lists are rebuilt from
    // the same tokens.
    m_numbers.clear();
    for (const EmotionToken &token : tokens)
        m_numbers << token.number;
    m_positions = EmotionToken::drawnPositions(tokens);
    m_placed = EmotionToken::drawnText(text);
    for (qsizetype position : std::as_const(m_positions))
        m_placed[position] = QChar(kPlaceholder);
    setFullText(m_placed);
}

qsizetype EmotionFittedLabel::shownLength() const
{
    // The line is the placed text, or its beginning and an ellipsis.
    return text() == m_placed ? m_placed.size() : qMax<qsizetype>(0, text().size() - 1);
}

QStringList EmotionFittedLabel::shownEmotions() const
{
    QStringList shown;
    const qsizetype length = shownLength();
    for (qsizetype i = 0; i < m_positions.size(); ++i)
        if (m_positions[i] < length)
            shown << m_numbers[i];
    return shown;
}

void EmotionFittedLabel::paintEvent(QPaintEvent *event)
{
    FittedLabel::paintEvent(event);
    const qsizetype length = shownLength();
    // With no emotions, or an empty shown line, only the plain text is drawn.
    if (m_positions.isEmpty() || length == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QFontMetricsF metrics(font());
    const QRectF area = contentsRect();
    const qreal side = WFTextView::kEmotionSize;
    const qreal slot = metrics.horizontalAdvance(QChar(kPlaceholder));
    // The loop stops at the first emotion at or past the shown length, taking the positions in
    // ascending text order.
    for (qsizetype i = 0; i < m_positions.size() && m_positions[i] < length; ++i) {
        // The picture is centred in the space's width. For example, a 14-wide space and a 12-wide
        // picture give 1 point on either side.
        const qreal x = area.left() + metrics.horizontalAdvance(text().left(m_positions[i])) + (slot - side) / 2;
        const QPixmap picture = Images::imageNamed(WFTextView::getEmotionForKey(m_numbers[i]), QSize(int(side), int(side)));
        // A picture that fails to load leaves its space blank.
        if (!picture.isNull())
            painter.drawPixmap(QRectF(x, area.center().y() - side / 2, side, side), picture, picture.rect());
    }
}

/*
 * Computes a date bar chart's values, bar lengths and hit tests. The constructor fits the values
 * to the labels, intValue turns each variant into an integer, and barLength scales each value
 * against the largest one. DateBarSelection tracks the highlight across taps.
 */
#include "ui/DateBarChart.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

DateBarChart::DateBarChart(const QStringList &labels, const QVariantList &values, int longestBar)
    : m_labels(labels)
    , m_longestBar(std::max(0, longestBar))
{
    m_values.reserve(labels.size());
    // Missing values become 0 and extra ones are dropped; three labels with values [5] give [5, 0,
    // 0].
    for (qsizetype i = 0; i < labels.size(); ++i)
        m_values.append(i < values.size() ? intValue(values.at(i)) : 0);
}

qint64 DateBarChart::intValue(const QVariant &value)
{
    // Non-string variants convert directly, and one that cannot become qint64 reads as 0.
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray)
        return value.canConvert<qint64>() ? value.toLongLong() : 0;
    // Strings keep only their leading integer: " 42 km" gives 42, "-7x" gives −7, "abc" gives 0.
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = leading.match(value.toString());
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

int DateBarChart::maxIndex() const
{
    int best = -1;
    for (int i = 0; i < count(); ++i) {
        // A strict comparison keeps the first of several equal maxima.
        if (best < 0 || m_values.at(i) > m_values.at(best))
            best = i;
    }
    return best;
}

qint64 DateBarChart::barLength(int index) const
{
    const int best = maxIndex();
    if (index < 0 || index >= count() || best < 0)
        return 0;
    const qint64 max = m_values.at(best);
    const qint64 value = m_values.at(index);
    if (max <= 0 || value <= 0)
        return 0;
    // value <= max, so only a max beyond any step count could overflow the
    // product; such inputs are scaled in floating point instead.
    if (m_longestBar == 0)
        return 0;
    if (max > std::numeric_limits<qint64>::max() / m_longestBar)
        return qint64(static_cast<long double>(value) * m_longestBar / static_cast<long double>(max));
    // Values 50 and 200 with a longest bar of 180 give 50 × 180 / 200 = 45.
    return value * m_longestBar / max;
}

QRect DateBarChart::barRect(int index) const
{
    return {kBarX, rowY(index), int(barLength(index)), kRowHeight};
}

int DateBarChart::barAt(QPointF contentPoint) const
{
    for (int i = 0; i < count(); ++i) {
        // Rows are 30 high every 35 pixels, so points in the 5-pixel gaps hit no bar.
        if (QRectF(rowRect(i)).contains(contentPoint))
            return i;
    }
    return -1;
}

void DateBarSelection::tap(int index)
{
    // Tapping the last bar again toggles its highlight; a different bar is always highlighted.
    if (index == m_last) {
        m_selected = !m_selected;
        return;
    }
    m_last = index;
    m_selected = true;
}

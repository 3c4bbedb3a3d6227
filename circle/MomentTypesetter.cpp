/*
 * Splits a text into grapheme clusters once. Each cluster gets kEmotionWidth at an emotion
 * position, zero for a line break, or else the injected measure's width. lines() then packs
 * clusters greedily for any width. offsetForIndex and indexForOffset walk the clusters of one line
 * to map caret indices to x offsets and back, using clusterAt's binary search over cluster starts,
 * which ascend by construction.
 */
#include "circle/MomentTypesetter.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Rounding of summed widths must not push a cluster that fits onto the next line.
constexpr qreal kFitSlack = 0.001;

bool isLineBreak(QStringView cluster)
{
    if (cluster.isEmpty())
        return false;
    const QChar last = cluster.back();
    return last == u'\n' || last == u'\r' || last == QChar::LineSeparator || last == QChar::ParagraphSeparator;
}

} // namespace

MomentTypesetter::MomentTypesetter(const QString &text, const QList<qsizetype> &emotionPositions,
                                   const MomentWidthMeasure &measure)
    : m_text(text), m_emotions(emotionPositions)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, m_text);
    qsizetype start = 0;
    // Each cluster spans from the previous boundary to the next one; the loop ends when
    // toNextBoundary returns -1.
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
        const QStringView cluster = QStringView(m_text).mid(start, next - start);
        const bool breaks = isLineBreak(cluster);
        qreal width = 0;
        // An emotion position takes the emotion width even if its character is a break.
        if (m_emotions.contains(start))
            width = kEmotionWidth;
        else if (!breaks)
            width = measure(cluster);
        m_clusters.append(Cluster{start, width, breaks});
        start = next;
    }
}

QList<MomentTextLine> MomentTypesetter::lines(qreal width) const
{
    QList<MomentTextLine> result;
    qsizetype i = 0;
    const qsizetype count = m_clusters.size();
    while (i < count) {
        MomentTextLine line{m_clusters[i].start, 0, 0};
        qsizetype j = i;
        // A line always takes one cluster, however narrow the view.
        while (j < count && (j == i || line.width + m_clusters[j].width <= width + kFitSlack)) {
            line.width += m_clusters[j].width;
            ++j;
            // The break cluster stays, at zero width, on the line it ends.
            if (m_clusters[j - 1].breaksLine)
                break;
        }
        // The length runs to the next cluster's start, or to the text's end on the last line.
        line.length = (j < count ? m_clusters[j].start : m_text.size()) - line.start;
        result.append(line);
        i = j;
    }
    return result;
}

qsizetype MomentTypesetter::clusterAt(qsizetype index) const
{
    auto after = std::upper_bound(m_clusters.cbegin(), m_clusters.cend(), index,
                                  [](qsizetype value, const Cluster &cluster) { return value < cluster.start; });
    // An index before the first cluster maps to cluster 0.
    return std::max<qsizetype>(0, (after - m_clusters.cbegin()) - 1);
}

qreal MomentTypesetter::offsetForIndex(const MomentTextLine &line, qsizetype index) const
{
    if (m_clusters.isEmpty())
        return 0;
    qreal x = 0;
    // Sums the clusters that start before the index, capped at the line's end.
    for (qsizetype i = clusterAt(line.start); i < m_clusters.size() && m_clusters[i].start < std::min(index, line.end());
         ++i)
        x += m_clusters[i].width;
    return x;
}

qsizetype MomentTypesetter::indexForOffset(const MomentTextLine &line, qreal x) const
{
    if (m_clusters.isEmpty())
        return 0;
    qreal left = 0;
    for (qsizetype i = clusterAt(line.start); i < m_clusters.size() && m_clusters[i].start < line.end(); ++i) {
        const Cluster &cluster = m_clusters[i];
        // The caret goes before a cluster when x lies left of its midpoint. With clusters 10 wide,
        // x = 14 gives the second cluster's start and x = 16 the third's.
        if (x < left + cluster.width / 2)
            return cluster.start;
        left += cluster.width;
    }
    // Past the last midpoint, the caret sits at the line's end.
    return line.end();
}

#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

// The advance width, in points, of one grapheme cluster of moment text.
// Injected, so that measuring needs no widget and gives the same lines on
// every machine in tests.
using MomentWidthMeasure = std::function<qreal(QStringView cluster)>;

// One line of moment text: the UTF-16 range it covers and its width.
struct MomentTextLine
{
    qsizetype start = 0;
    qsizetype length = 0;
    qreal width = 0;

    qsizetype end() const { return start + length; }
};

// The line breaker of one drawn moment text. Clusters and their widths are
// taken once per text; lines are broken anew for any width: each line takes
// the longest run of whole grapheme clusters that fits (no word breaks), a
// line break in the text ends a line. The measure and the text view both
// break lines here, so a measured height and a drawn text agree line for line.
class MomentTypesetter
{
public:
    // An emotion's space is drawn as its picture, this wide.
    static constexpr qreal kEmotionWidth = 19;

    MomentTypesetter() = default;
    // `emotionPositions`: where the emotions' spaces stand in `text`.
    MomentTypesetter(const QString &text, const QList<qsizetype> &emotionPositions, const MomentWidthMeasure &measure);

    const QString &text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    bool isEmotionAt(qsizetype index) const { return m_emotions.contains(index); }

    QList<MomentTextLine> lines(qreal width) const;
    qsizetype lineCount(qreal width) const { return lines(width).size(); }
    // The x offset of the caret before `index` within `line`.
    qreal offsetForIndex(const MomentTextLine &line, qsizetype index) const;
    // The caret index nearest to `x` within `line`.
    qsizetype indexForOffset(const MomentTextLine &line, qreal x) const;

private:
    struct Cluster
    {
        qsizetype start;
        qreal width;
        bool breaksLine;
    };
    qsizetype clusterAt(qsizetype index) const;

    QString m_text;
    QList<qsizetype> m_emotions;
    QList<Cluster> m_clusters;
};

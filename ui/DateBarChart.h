#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QStringList>
#include <QVariantList>

// The geometry of the date bar chart: one row per label, each row a label
// and a bar whose length is its value over the largest value times the
// longest bar. Coordinates are the chart's own, before the page turns it:
// rows follow one another downwards and bars grow to the right; the content
// area scrolls vertically. Pure values, so the page only paints them.
class DateBarChart
{
public:
    static constexpr int kRowPitch = 35;
    static constexpr int kFirstRowY = 5;
    static constexpr int kRowHeight = 30;
    static constexpr int kLabelX = 10;
    static constexpr int kLabelWidth = 30;
    static constexpr int kBarX = 40;
    // The transparent button over a row: a tap beside a short bar selects it too.
    static constexpr int kRowTapWidth = 190;
    static constexpr int kLongestBar = 180;
    static constexpr int kContentPadding = 145;
    // Where the content starts inside the scrolling area.
    static constexpr int kContentTop = 100;
    // The scrolling area ends this far above the chart's bottom edge (past its y).
    static constexpr int kScrollBottomMargin = 30;

    DateBarChart() = default;
    // Labels and values taken as the chart draws them: as many values as
    // labels, the first ones when there are more, "0" for each missing one.
    // `longestBar`: the length of the largest value's bar.
    DateBarChart(const QStringList &labels, const QVariantList &values, int longestBar = kLongestBar);

    // A value as the chart reads it: numbers as they are, strings by their
    // leading decimal digits (with an optional sign), anything else 0.
    static qint64 intValue(const QVariant &value);

    const QStringList &labels() const { return m_labels; }
    const QList<qint64> &values() const { return m_values; }
    int count() const { return int(m_labels.size()); }
    // The first index holding the largest value; -1 without bars.
    int maxIndex() const;
    // value x the longest bar / max, truncated toward zero, in 64 bits (a 32-bit
    // product overflows for values above 11,930,464); 0 when max is 0 and
    // for a negative value.
    qint64 barLength(int index) const;

    int contentHeight() const { return kRowPitch * count() + kContentPadding; }
    static int rowY(int index) { return kFirstRowY + kRowPitch * index; }
    static QRect labelRect(int index) { return {kLabelX, rowY(index), kLabelWidth, kRowHeight}; }
    QRect barRect(int index) const;
    static QRect rowRect(int index) { return {kBarX, rowY(index), kRowTapWidth, kRowHeight}; }
    // The bar whose row holds a point of the content; -1 for none.
    int barAt(QPointF contentPoint) const;

private:
    QStringList m_labels;
    QList<qint64> m_values;
    int m_longestBar = kLongestBar;
};

// Which bar a run of taps leaves highlighted: a tap highlights the tapped bar
// and clears the one before; a second tap on a highlighted bar clears it, a
// third highlights it again.
class DateBarSelection
{
public:
    void tap(int index);
    // -1 when no bar is highlighted.
    int highlighted() const { return m_selected ? m_last : -1; }
    int lastTapped() const { return m_last; }

private:
    int m_last = -1;
    bool m_selected = false;
};

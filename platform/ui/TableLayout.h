#pragma once

#include "platform/ui/IndexPath.h"

#include <QList>
#include <QRectF>

// The geometry of a table of sections of rows, and nothing else: it takes
// the heights of the table's header, each section's header, rows and footer,
// and the table's footer, and gives the rectangles of rows and sections in
// content coordinates, the rows a stretch of content shows, and the row at a
// point. Rows can be inserted and deleted without laying out the rest again
// from the data source. Lengths are in points; the width is the table's.
class TableLayout
{
public:
    struct Section
    {
        qreal headerHeight = 0;
        QList<qreal> rowHeights;
        qreal footerHeight = 0;
    };

    TableLayout() = default;
    TableLayout(qreal tableHeaderHeight, const QList<Section> &sections, qreal tableFooterHeight);

    qreal width() const { return m_width; }
    void setWidth(qreal width) { m_width = width; }

    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRows(int section) const;
    bool contains(const IndexPath &path) const;
    qreal contentHeight() const { return m_contentHeight; }

    // Empty rectangles for rows and sections that are not in the table.
    QRectF rectForRow(const IndexPath &path) const;
    QRectF rectForHeader(int section) const;
    QRectF rectForFooter(int section) const;
    // The header, the rows and the footer together.
    QRectF rectForSection(int section) const;

    // The rows of non-zero height that reach into [top, bottom), in order.
    QList<IndexPath> rowsIn(qreal top, qreal bottom) const;
    // The row under the content's y; invalid over headers, footers and gaps.
    IndexPath rowAt(qreal y) const;

    // `row` may be the section's row count (append). The rows after it move
    // down by one; invalid places are ignored.
    void insertRow(const IndexPath &path, qreal height);
    void deleteRow(const IndexPath &path);
    void setRowHeight(const IndexPath &path, qreal height);

private:
    struct Placed
    {
        Section heights;
        qreal headerTop = 0;
        QList<qreal> rowTops;
        qreal footerTop = 0;
    };
    void place();

    qreal m_tableHeaderHeight = 0;
    qreal m_tableFooterHeight = 0;
    QList<Placed> m_sections;
    qreal m_contentHeight = 0;
    qreal m_width = 0;
};

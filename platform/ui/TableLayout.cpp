/*
 * Computes table geometry from heights alone. The constructor cleans each height, and place()
 * walks the sections from top to bottom, storing the top of each header, row and footer and the
 * total content height. Queries read those stored tops, using a binary search over a section's row
 * tops. The row edits change one height list and run place() again, so every later top moves. The
 * width is stored apart and only fills in rectangle widths.
 */
#include "platform/ui/TableLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Negative heights become 0, and so do NaN and infinities: -5 gives 0.
qreal sane(qreal height) { return std::isfinite(height) ? std::max<qreal>(0, height) : 0; }

} // namespace

TableLayout::TableLayout(qreal tableHeaderHeight, const QList<Section> &sections, qreal tableFooterHeight)
    : m_tableHeaderHeight(sane(tableHeaderHeight))
    , m_tableFooterHeight(sane(tableFooterHeight))
{
    m_sections.reserve(sections.size());
    for (const Section &section : sections) {
        Placed placed;
        placed.heights.headerHeight = sane(section.headerHeight);
        placed.heights.footerHeight = sane(section.footerHeight);
        placed.heights.rowHeights.reserve(section.rowHeights.size());
        for (const qreal h : section.rowHeights)
            placed.heights.rowHeights.append(sane(h));
        m_sections.append(placed);
    }
    place();
}

void TableLayout::place()
{
    // Example: table header 10, section header 20, rows 44 and 44, footer 8 give headerTop 10, row
    // tops 30 and 74, footerTop 118, and the next section starts at 126.
    qreal y = m_tableHeaderHeight;
    for (Placed &section : m_sections) {
        section.headerTop = y;
        y += section.heights.headerHeight;
        section.rowTops.resize(section.heights.rowHeights.size());
        for (qsizetype r = 0; r < section.rowTops.size(); ++r) {
            section.rowTops[r] = y;
            y += section.heights.rowHeights.at(r);
        }
        section.footerTop = y;
        y += section.heights.footerHeight;
    }
    m_contentHeight = y + m_tableFooterHeight;
}

int TableLayout::numberOfRows(int section) const
{
    // The row count comes from rowTops, which place() resizes to match the heights list.
    return section >= 0 && section < m_sections.size() ? int(m_sections.at(section).rowTops.size()) : 0;
}

bool TableLayout::contains(const IndexPath &path) const
{
    return path.isValid() && path.row < numberOfRows(path.section);
}

QRectF TableLayout::rectForRow(const IndexPath &path) const
{
    if (!contains(path))
        return QRectF();
    const Placed &section = m_sections.at(path.section);
    return QRectF(0, section.rowTops.at(path.row), m_width, section.heights.rowHeights.at(path.row));
}

QRectF TableLayout::rectForHeader(int section) const
{
    if (section < 0 || section >= m_sections.size())
        return QRectF();
    return QRectF(0, m_sections.at(section).headerTop, m_width, m_sections.at(section).heights.headerHeight);
}

QRectF TableLayout::rectForFooter(int section) const
{
    if (section < 0 || section >= m_sections.size())
        return QRectF();
    return QRectF(0, m_sections.at(section).footerTop, m_width, m_sections.at(section).heights.footerHeight);
}

QRectF TableLayout::rectForSection(int section) const
{
    if (section < 0 || section >= m_sections.size())
        return QRectF();
    const Placed &placed = m_sections.at(section);
    // The height runs from the header's top to the footer's bottom.
    return QRectF(0, placed.headerTop, m_width, placed.footerTop + placed.heights.footerHeight - placed.headerTop);
}

QList<IndexPath> TableLayout::rowsIn(qreal top, qreal bottom) const
{
    QList<IndexPath> rows;
    for (int s = 0; s < m_sections.size(); ++s) {
        const Placed &section = m_sections.at(s);
        // Skips a section whose rows end at or above top, or whose rows start at or below bottom.
        if (section.footerTop <= top || section.headerTop + section.heights.headerHeight >= bottom)
            continue;
        // From the row under the top edge to the last row that starts above
        // the bottom edge.
        const auto first = std::upper_bound(section.rowTops.cbegin(), section.rowTops.cend(), top);
        for (int r = std::max(0, int(first - section.rowTops.cbegin()) - 1);
             r < section.rowTops.size() && section.rowTops.at(r) < bottom; ++r) {
            const qreal h = section.heights.rowHeights.at(r);
            // Zero-height rows, and a row that ends exactly at top, are left out.
            if (h > 0 && section.rowTops.at(r) + h > top)
                rows.append(IndexPath{s, r});
        }
    }
    return rows;
}

IndexPath TableLayout::rowAt(qreal y) const
{
    for (int s = 0; s < m_sections.size(); ++s) {
        const Placed &section = m_sections.at(s);
        // Points in the table header, between sections, over a section's footer or past the end
        // are skipped here.
        if (y < section.headerTop || y >= section.footerTop)
            continue;
        const auto after = std::upper_bound(section.rowTops.cbegin(), section.rowTops.cend(), y);
        // Zero-height rows share their top with the next row: the last row
        // starting at or above y is the one that covers it.
        const int r = int(after - section.rowTops.cbegin()) - 1;
        // With tops 30, 74, 74 and heights 44, 0, 44, y 80 gives index 3, so r is 2 and the
        // zero-height row 1 is passed over.
        if (r >= 0 && y < section.rowTops.at(r) + section.heights.rowHeights.at(r))
            return IndexPath{s, r};
    }
    return IndexPath();
}

void TableLayout::insertRow(const IndexPath &path, qreal height)
{
    // A row equal to the count is allowed, and appends to the section.
    if (!path.isValid() || path.section >= m_sections.size() || path.row > numberOfRows(path.section))
        return;
    // Inserting and then running place() moves every later row and section down by the new height.
    m_sections[path.section].heights.rowHeights.insert(path.row, sane(height));
    place();
}

void TableLayout::deleteRow(const IndexPath &path)
{
    if (!contains(path))
        return;
    m_sections[path.section].heights.rowHeights.removeAt(path.row);
    place();
}

void TableLayout::setRowHeight(const IndexPath &path, qreal height)
{
    if (!contains(path))
        return;
    m_sections[path.section].heights.rowHeights[path.row] = sane(height);
    place();
}

/*
 * Implements a vertically scrolling table widget. A data source gives section and row counts,
 * titles and cells; a delegate gives heights, section views and scroll and selection callbacks;
 * computeLayout turns these answers into a TableLayout. m_offset is the content's scroll position.
 * Most moves go through setOffsetDirect, often driven step by step by an Animator, and each one
 * ends in layoutVisible, which reuses cells for the rows in view and places section views, the
 * table header and footer, and refresh components. Presses and moves feed a DragTracker: past its
 * threshold they become a drag, whose release ScrollPhysics turns into a bounce or a momentum
 * animation; otherwise the press is a tap that selects its row. Nothing is laid out until
 * reloadData runs, which the first show triggers.
 */
#include "platform/ui/TableView.h"

#include "platform/ui/Animator.h"
#include "platform/ui/RefreshComponent.h"
#include "platform/ui/ScrollIndicator.h"
#include "platform/ui/TableSectionViews.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QRegion>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

const QColor kPlainBackground = Qt::white;
const QColor kGroupedBackground(239, 239, 244);
// Distance in points a press must move before it becomes a drag; followPress swaps in the
// platform's start-drag distance instead.
constexpr qreal kDragThreshold = 6;
constexpr qreal kRubberBand = 0.5;
constexpr int kBounceMs = 300;
constexpr int kScrollMs = 300;
constexpr qreal kMomentumThreshold = 0.2; // points per ms
constexpr qreal kMomentumMs = 350;
constexpr int kDecelerationMs = 700;
// One wheel notch (an angle delta of 120) scrolls this many points, so half a notch scrolls 24.
constexpr qreal kWheelStep = 48;

int whole(qreal points) { return int(std::lround(points)); }

// Non-finite and negative heights become 0: NaN gives 0, -5 gives 0, 30 stays 30.
qreal sane(qreal height) { return std::isfinite(height) ? std::max<qreal>(0, height) : 0; }
} // namespace

TableView::TableView(Style style, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_sectionHeaderHeight(style == Plain ? kPlainTitledHeaderHeight : kGroupedHeaderHeight)
    , m_sectionFooterHeight(style == Plain ? kPlainTitledHeaderHeight : kGroupedFooterHeight)
    , m_background(style == Plain ? kPlainBackground : kGroupedBackground)
    , m_indicator(new ScrollIndicator(this, [this] { return m_dragging || m_offsetAnimation; }))
{
    // paintEvent fills the whole rect, so Qt does not need to erase the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A finger that stopped before it lifted leaves the list where it is.
    m_drag.setFlickHoldMs(DragTracker::kStillFingerMs);
}

TableView::TableView(const QRect &frame, Style style, QWidget *parent)
    : TableView(style, parent)
{
    setGeometry(frame);
}

TableView::~TableView()
{
    // The data source and delegate are usually the page that is going away.
    m_dataSource = nullptr;
    m_delegate = nullptr;
}

void TableView::setSeparatorStyle(SeparatorStyle style)
{
    m_separatorStyle = style;
    layoutVisible();
}

void TableView::setSeparatorColor(const QColor &color)
{
    m_separatorColor = color;
    layoutVisible();
}

void TableView::setSeparatorInset(int left)
{
    m_separatorInset = left;
    layoutVisible();
}

void TableView::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void TableView::setTableHeaderView(QWidget *view)
{
    // The old view is deleted later only when a different one replaces it; passing the same view
    // again just adopts it again.
    if (m_tableHeaderView && m_tableHeaderView != view)
        m_tableHeaderView->deleteLater();
    m_tableHeaderView = view;
    adopt(view);
    // Before the first reload the table header and footer heights are read when the layout is
    // first built anyway.
    if (m_loaded)
        reloadData();
}

void TableView::setTableFooterView(QWidget *view)
{
    if (m_tableFooterView && m_tableFooterView != view)
        m_tableFooterView->deleteLater();
    m_tableFooterView = view;
    adopt(view);
    if (m_loaded)
        reloadData();
}

void TableView::adopt(QWidget *view)
{
    if (!view)
        return;
    // A view nobody sized (a bare QWidget, which pages hand over to end the
    // list after its last row) takes no room: Qt would make it 640 by 480,
    // and the list would scroll that far into blank space past its last row.
    const bool sized = view->testAttribute(Qt::WA_Resized);
    view->setParent(this);
    if (!sized)
        view->resize(width(), 0);
    view->show();
}

QMargins TableView::barInsets() const
{
    auto *page = qobject_cast<ViewController *>(parentWidget());
    if (!page || !page->automaticallyAdjustsScrollViewInsets())
        return QMargins();
    QMargins insets;
    // Like the phone, only the page's first view starts below the bars.
    for (QObject *child : page->children()) {
        if (auto *first = qobject_cast<QWidget *>(child)) {
            // The top inset applies only when this table is the page's first child widget; the
            // loop stops at the first widget either way.
            if (first == this)
                insets.setTop(page->barInsets().top());
            break;
        }
    }
    // Wheel and drag stop where the last row ends at the bottom the page
    // shows: above a tab bar that covers the table, at the page's edge for a
    // table taller than its page, and at the table's own bottom otherwise.
    const int shownBottom = page->height() - page->barInsets().bottom();
    // Example: a page 600 tall with a 50-point bottom bar gives shownBottom 550. A table at y 0
    // and 600 tall gets a bottom inset of 50; one 500 tall gets max(0, -50) = 0.
    insets.setBottom(std::max(0, y() + height() - shownBottom));
    return insets;
}

// Rows scrolled under a translucent bar are not drawn there: the bar shows
// the page behind it, not the table's content.
void TableView::clipToBars()
{
    auto *page = qobject_cast<ViewController *>(parentWidget());
    const QMargins bars = page ? page->barInsets() : QMargins();
    // Example: a 64-point top bar and a table at y 0 mask off 64 pixels; a table at y 64 masks
    // nothing.
    const int top = std::max(0, bars.top() - y());
    // bars.bottom() can only be positive when a page was found, because without one bars is empty.
    const int bottom = bars.bottom() > 0 ? std::max(0, y() + height() - (page->height() - bars.bottom())) : 0;
    if (top == 0 && bottom == 0) {
        if (!mask().isEmpty())
            clearMask();
        return;
    }
    const QRegion below(rect().adjusted(0, top, 0, -bottom));
    // The mask is set only when it differs, since this runs on every layout pass.
    if (mask() != below)
        setMask(below);
}

// The refresh inset grows while a refresh component shows its header and shrinks back when it
// ends.
QMargins TableView::adjustedContentInset() const { return m_contentInset + barInsets() + m_refreshInset; }

void TableView::setContentInset(const QMargins &inset)
{
    m_contentInset = inset;
    // Until anyone sets the offset, the content stays at its top, so a changed inset moves the
    // content with it.
    if (!m_offsetSet)
        setOffsetDirect(minimumOffset());
    else
        layoutVisible();
}

qreal TableView::minimumOffset() const { return -adjustedContentInset().top(); }

qreal TableView::maximumOffset() const
{
    // Example: content 1000, bottom inset 50, height 600 gives 450. Content shorter than the view
    // gives minimumOffset, so it cannot scroll.
    return std::max(minimumOffset(), contentHeight() + adjustedContentInset().bottom() - height());
}

int TableView::numberOfRows(int section) const
{
    return m_layout.numberOfRows(section);
}

qreal TableView::headerHeightFor(int section) const
{
    const qreal asked = m_delegate ? m_delegate->heightForHeader(const_cast<TableView *>(this), section) : -1;
    // A positive delegate answer always wins, and zero wins only in the plain style. A negative
    // answer, or zero in the grouped style, falls through to the defaults below.
    if (asked > 0 || (asked == 0 && m_style == Plain))
        return sane(asked);
    const bool titled = m_dataSource && !m_dataSource->titleForHeader(const_cast<TableView *>(this), section).isEmpty();
    if (m_style == Grouped)
        return section == 0 || titled ? kGroupedFirstHeaderHeight : m_sectionHeaderHeight;
    return titled ? m_sectionHeaderHeight : 0;
}

qreal TableView::footerHeightFor(int section) const
{
    const qreal asked = m_delegate ? m_delegate->heightForFooter(const_cast<TableView *>(this), section) : -1;
    if (asked > 0 || (asked == 0 && m_style == Plain))
        return sane(asked);
    // Grouped footers get the default height whether or not they have a title.
    if (m_style == Grouped)
        return m_sectionFooterHeight;
    const bool titled = m_dataSource && !m_dataSource->titleForFooter(const_cast<TableView *>(this), section).isEmpty();
    return titled ? m_sectionFooterHeight : 0;
}

void TableView::computeLayout()
{
    QList<TableLayout::Section> sections;
    // Negative counts from the data source count as zero, both here and for rows.
    const int count = m_dataSource ? std::max(0, m_dataSource->numberOfSections(this)) : 0;
    for (int s = 0; s < count; ++s) {
        TableLayout::Section section;
        section.headerHeight = headerHeightFor(s);
        const int rows = std::max(0, m_dataSource->numberOfRows(this, s));
        section.rowHeights.reserve(rows);
        for (int r = 0; r < rows; ++r)
            section.rowHeights.append(rowHeightFor(IndexPath{s, r}));
        section.footerHeight = footerHeightFor(s);
        sections.append(section);
    }
    // The table header and footer take their current widget heights, and adopt() left unsized ones
    // at 0.
    m_layout = TableLayout(m_tableHeaderView ? m_tableHeaderView->height() : 0, sections,
                           m_tableFooterView ? m_tableFooterView->height() : 0);
    m_layout.setWidth(width());
}

qreal TableView::rowHeightFor(const IndexPath &path) const
{
    const qreal asked = m_delegate ? m_delegate->heightForRow(const_cast<TableView *>(this), path) : -1;
    // A negative answer means the default m_rowHeight. NaN is not below zero, so sane turns it
    // into a 0 height.
    return asked < 0 ? m_rowHeight : sane(asked);
}

void TableView::reloadData()
{
    m_loaded = true;
    // Cells and section views are taken before the new layout so that layoutVisible can reuse
    // them. finishReload and release then free whatever it did not show again.
    const QList<TableViewCell *> stale = m_cells.beginReload();
    const QList<QPointer<QWidget>> oldViews = m_sectionViews.takeAll();

    computeLayout();
    if (!m_offsetSet)
        m_offset = minimumOffset();
    // The max guard keeps clamp's low bound at or below its high bound, so an offset past the new
    // end is pulled back to it.
    m_offset = std::clamp(m_offset, minimumOffset(), std::max(minimumOffset(), maximumOffset()));
    // The selection is dropped when its row is now past the end of its section.
    if (m_selected.isValid() && m_selected.row >= numberOfRows(m_selected.section))
        m_selected = IndexPath();
    layoutVisible();

    m_cells.finishReload(stale);
    // The reload may have let go of the cell under a finger that is still pressed.
    cancelPressLostWithItsRow();
    m_sectionViews.release(oldViews);
    for (const auto &component : m_refreshComponents) {
        if (component)
            component->tableLayoutChanged();
    }
}

void TableView::reloadRows(const QList<IndexPath> &indexPaths)
{
    // Dropping these cells makes layoutVisible ask the data source for them again.
    for (const IndexPath &path : indexPaths)
        m_cells.drop(path);
    computeLayout();
    layoutVisible();
    cancelPressLostWithItsRow();
}

void TableView::insertRows(const QList<IndexPath> &indexPaths)
{
    // Before the first load there is no layout; reloadData will read the counts anyway.
    if (!m_loaded)
        return;
    QList<IndexPath> sorted = indexPaths;
    std::sort(sorted.begin(), sorted.end());
    // In ascending order each place is already the final one of its row.
    for (const IndexPath &path : std::as_const(sorted)) {
        // row may equal the section's count, which appends; invalid or out-of-range paths are
        // skipped silently.
        if (!path.isValid() || path.section >= m_layout.numberOfSections() || path.row > numberOfRows(path.section))
            continue;
        // Shifting first moves later cells and the selection down: inserting (0,2) with (0,3)
        // selected makes the selection (0,4).
        shiftRows(path.section, path.row, 1);
        m_layout.insertRow(path, rowHeightFor(path));
    }
    layoutVisible();
}

void TableView::deleteRows(const QList<IndexPath> &indexPaths)
{
    if (!m_loaded)
        return;
    QList<IndexPath> sorted = indexPaths;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    // From the last, so that the paths before each one still hold.
    for (const IndexPath &path : std::as_const(sorted)) {
        if (!m_layout.contains(path))
            continue;
        m_cells.drop(path);
        if (m_selected == path)
            m_selected = IndexPath();
        // Rows after the deleted one move up: deleting (0,2) turns a selected (0,5) into (0,4).
        shiftRows(path.section, path.row + 1, -1);
        m_layout.deleteRow(path);
    }
    // maximumOffset is never below minimumOffset, so this clamp is always well formed.
    m_offset = std::clamp(m_offset, minimumOffset(), maximumOffset());
    layoutVisible();
    cancelPressLostWithItsRow();
}

void TableView::shiftRows(int section, int row, int by)
{
    m_cells.shift(section, row, by);
    // Only the selection in the same section, at or after row, moves.
    if (m_selected.section == section && m_selected.row >= row)
        m_selected.row += by;
}

TableViewCell *TableView::dequeueReusableCell(const QString &identifier) { return m_cells.dequeue(identifier); }

void TableView::registerCell(const QString &identifier, std::function<TableViewCell *()> maker)
{
    m_cells.registerMaker(identifier, std::move(maker));
}

TableViewCell *TableView::dequeueReusableCell(const QString &identifier, const IndexPath &)
{
    // The index path is not used: a registered maker builds the cell when none is queued.
    return m_cells.dequeueOrMake(identifier);
}

void TableView::layoutVisible()
{
    // Nothing is laid out before the first reloadData.
    if (!m_loaded)
        return;
    // The mask is refreshed on every pass because the table or the page's bars may have moved.
    clipToBars();
    m_cells.show(
        m_layout.rowsIn(m_offset, m_offset + height()),
        [this](const IndexPath &path) { return m_dataSource ? m_dataSource->cellForRow(this, path) : nullptr; },
        [this](TableViewCell *cell, const IndexPath &path, bool fresh) {
            placeCell(cell, path);
            // willDisplayCell fires only for cells newly brought on screen, not on every layout
            // pass.
            if (fresh && m_delegate)
                m_delegate->willDisplayCell(this, cell, path);
        },
        [this](const TableViewCell *cell) {
            // A press being delivered to the cell: freeing it now would pull
            // the widget from under the event.
            return (m_drag.isPressed() && cell->isAncestorOf(m_pressSource)) || cell->isAncestorOf(QWidget::mouseGrabber());
        });
    placeSupplementary();
}

void TableView::placeCell(TableViewCell *cell, const IndexPath &path)
{
    const QRectF row = m_layout.rectForRow(path);
    const bool last = path.row == m_layout.numberOfRows(path.section) - 1;
    TableCells::Separators separators;
    if (m_separatorStyle == SeparatorSingleLine) {
        // Grouped sections run the separator of their last row the full width and draw a top line
        // over their first row. With separators off, the defaults are left as they are.
        separators.inset = m_style == Grouped && last ? 0 : m_separatorInset;
        separators.topLine = m_style == Grouped && path.row == 0;
    }
    separators.color = m_separatorColor;
    // Height is the difference of the rounded edges, so neighbouring rows meet without gaps. For
    // example, edges at 44.4 and 88.8 give top 44 and height 45, and the next row starts at 89.
    TableCells::place(cell, this, QRect(0, whole(row.top() - m_offset), width(), whole(row.bottom()) - whole(row.top())),
                      separators, path == m_selected);
}

QWidget *TableView::makeHeaderOrFooter(int section, bool header)
{
    QWidget *view = nullptr;
    if (m_delegate)
        view = header ? m_delegate->viewForHeader(this, section) : m_delegate->viewForFooter(this, section);
    // A delegate view wins; otherwise a non-empty title makes a title view, and with neither the
    // section shows nothing.
    if (!view && m_dataSource) {
        const QString title = header ? m_dataSource->titleForHeader(this, section) : m_dataSource->titleForFooter(this, section);
        if (!title.isEmpty()) {
            const QRectF place = header ? m_layout.rectForHeader(section) : m_layout.rectForFooter(section);
            view = TableSectionViews::titleView(title, m_style == Plain, header, whole(place.height()));
        }
    }
    if (view) {
        view->setParent(this);
        view->show();
    }
    return view;
}

void TableView::placeSupplementary()
{
    // Only the plain style pins its headers, and they pin at the full adjusted top inset.
    m_sectionViews.layout(m_layout, m_offset, height(), width(), adjustedContentInset().top(), m_style == Plain,
                          [this](int section, bool header) { return makeHeaderOrFooter(section, header); });
    if (m_tableHeaderView)
        m_tableHeaderView->setGeometry(0, whole(-m_offset), width(), m_tableHeaderView->height());
    if (m_tableFooterView)
        m_tableFooterView->setGeometry(0, whole(contentHeight() - m_tableFooterView->height() - m_offset), width(),
                                       m_tableFooterView->height());
    for (const auto &component : m_refreshComponents) {
        if (component)
            component->tableLayoutChanged();
    }
    // Raised last so the indicator stays above cells and section views.
    m_indicator->raise();
}

TableViewCell *TableView::cellForRow(const IndexPath &indexPath) const { return m_cells.cellAt(indexPath); }
QList<TableViewCell *> TableView::visibleCells() const { return m_cells.cells(); }
QList<IndexPath> TableView::indexPathsForVisibleRows() const { return m_cells.paths(); }

QWidget *TableView::headerViewForSection(int section) const { return m_sectionViews.header(section); }

IndexPath TableView::indexPathForCell(const TableViewCell *cell) const { return m_cells.pathOf(cell); }

// Turns a widget y into a content y by adding the scroll offset.
IndexPath TableView::indexPathForRowAt(const QPoint &point) const { return m_layout.rowAt(point.y() + m_offset); }

QRectF TableView::rectForRow(const IndexPath &indexPath) const
{
    if (!m_layout.contains(indexPath))
        return QRectF();
    const QRectF row = m_layout.rectForRow(indexPath);
    return QRectF(0, row.top(), width(), row.height());
}

QRectF TableView::rectForHeader(int section) const
{
    if (section < 0 || section >= m_layout.numberOfSections())
        return QRectF();
    const QRectF header = m_layout.rectForHeader(section);
    return QRectF(0, header.top(), width(), header.height());
}

QRectF TableView::rectForFooter(int section) const
{
    if (section < 0 || section >= m_layout.numberOfSections())
        return QRectF();
    const QRectF footer = m_layout.rectForFooter(section);
    return QRectF(0, footer.top(), width(), footer.height());
}

void TableView::selectRow(const IndexPath &indexPath, bool animated, ScrollPosition position)
{
    // Only a visible previous cell needs unselecting; placeCell marks selection from m_selected
    // for cells shown later.
    if (m_selected.isValid() && m_selected != indexPath) {
        if (TableViewCell *cell = cellForRow(m_selected))
            cell->setSelected(false, animated);
    }
    m_selected = indexPath;
    if (TableViewCell *cell = cellForRow(indexPath))
        cell->setSelected(true, animated);
    // Here ScrollPositionNone means no scrolling at all, while scrollToRow treats it as the
    // smallest scroll that shows the row.
    if (position != ScrollPositionNone)
        scrollToRow(indexPath, position, animated);
}

void TableView::deselectRow(const IndexPath &indexPath, bool animated)
{
    if (TableViewCell *cell = cellForRow(indexPath))
        cell->setSelected(false, animated);
    if (m_selected == indexPath)
        m_selected = IndexPath();
}

void TableView::scrollToRow(const IndexPath &indexPath, ScrollPosition position, bool animated)
{
    const QRectF row = rectForRow(indexPath);
    if (row.isNull())
        return;
    const QMargins inset = adjustedContentInset();
    const qreal visibleHeight = height() - inset.top() - inset.bottom();
    qreal target = m_offset;
    switch (position) {
    case ScrollPositionTop:
        target = row.top() - inset.top();
        break;
    case ScrollPositionMiddle:
        // Example: row centre 500, top inset 64 and visible height 500 give 500 - 64 - 250 = 186.
        target = row.center().y() - inset.top() - visibleHeight / 2;
        break;
    case ScrollPositionBottom:
        target = row.bottom() - inset.top() - visibleHeight;
        break;
    case ScrollPositionNone:
        // If the row is already fully in view, target stays m_offset and nothing moves.
        if (row.top() < m_offset + inset.top())
            target = row.top() - inset.top();
        else if (row.bottom() > m_offset + height() - inset.bottom())
            target = row.bottom() - height() + inset.bottom();
        break;
    }
    setContentOffset(QPointF(0, std::clamp(target, minimumOffset(), maximumOffset())), animated);
}

void TableView::setContentOffset(const QPointF &offset, bool animated)
{
    // Once set, reloads, resizes and shows stop snapping the content back to its top.
    m_offsetSet = true;
    stopOffsetAnimation();
    if (animated)
        animateOffsetTo(offset.y(), kScrollMs, Animator::easeInOut(), false);
    else
        setOffsetDirect(offset.y());
}

void TableView::setOffsetDirect(qreal offset)
{
    // Layout runs even when the offset is unchanged; scroll notifications go out only when it
    // really moved.
    const bool moved = offset != m_offset;
    m_offset = offset;
    layoutVisible();
    if (!moved)
        return;
    showIndicator();
    if (m_delegate)
        m_delegate->scrollViewDidScroll(this);
    for (const auto &component : m_refreshComponents) {
        if (component)
            component->tableDidScroll();
    }
    emit contentOffsetChanged(contentOffset());
}

void TableView::animateOffsetTo(qreal offset, int ms, const QEasingCurve &curve, bool decelerating)
{
    stopOffsetAnimation();
    m_decelerating = decelerating;
    // setRefreshInset reads this to settle an animation that is still running.
    m_offsetTarget = offset;
    m_offsetAnimation = Animator::animate(this, m_offset, offset, ms, curve, [this](qreal y) { setOffsetDirect(y); },
                                          [this, decelerating] {
                                              m_decelerating = false;
                                              // Only momentum animations report the end of
                                              // decelerating.
                                              if (decelerating && m_delegate)
                                                  m_delegate->scrollViewDidEndDecelerating(this);
                                          });
}

void TableView::stopOffsetAnimation()
{
    if (m_offsetAnimation)
        m_offsetAnimation->stop();
    m_decelerating = false;
}

bool TableView::isDecelerating() const { return m_decelerating; }

void TableView::setRefreshInset(const QMargins &inset, bool settle)
{
    m_refreshInset = inset;
    // During a drag only the inset is recorded; the new bounds take effect through physics() when
    // the drag ends.
    if (!settle || m_dragging)
        return;
    // A scroll still on its way (a refresh that ends before the header has
    // slid into view) settles where it was going, within the new bounds.
    const bool moving = m_offsetAnimation && m_offsetAnimation->state() != QAbstractAnimation::Stopped;
    const qreal target = moving ? m_offsetTarget : m_offset;
    const qreal bounded = std::clamp(target, minimumOffset(), maximumOffset());
    // Example: a refresh ends and the top inset drops from 60 to 0 while m_offset is -60. bounded
    // becomes 0, which differs from -60, so the content animates back.
    if (bounded != target || (!moving && bounded != m_offset))
        animateOffsetTo(bounded, kBounceMs, Animator::easeOut(), false);
    else
        layoutVisible();
}

void TableView::attachRefreshComponent(RefreshComponent *component)
{
    // A component attached twice is not listed twice, but it is still reparented, shown and told
    // of the layout.
    if (!m_refreshComponents.contains(component))
        m_refreshComponents.append(component);
    component->setParent(this);
    component->show();
    component->tableLayoutChanged();
}

ScrollPhysics TableView::physics() const
{
    ScrollPhysics physics;
    physics.setBounds(minimumOffset(), maximumOffset());
    physics.setBounces(m_bounces);
    physics.setRubberBand(kRubberBand);
    return physics;
}

void TableView::beginDragging()
{
    stopOffsetAnimation();
    m_dragging = true;
    m_offsetSet = true;
    if (m_delegate)
        m_delegate->scrollViewWillBeginDragging(this);
}

// Past the bounds, physics() applies rubber banding to the finger's movement.
void TableView::dragBy(qreal dy) { setOffsetDirect(physics().dragged(m_offset, dy)); }

void TableView::endDragging(qreal velocity)
{
    m_dragging = false;
    const ScrollPhysics::Release release = physics().released(m_offset, velocity, kMomentumThreshold, kMomentumMs);
    if (m_delegate)
        m_delegate->scrollViewDidEndDragging(this, release.kind == ScrollPhysics::Release::Momentum);
    for (const auto &component : m_refreshComponents) {
        if (component)
            component->tableDidEndDragging();
    }
    if (m_offsetAnimation)
        return; // a refresh component moves the content itself
    // Any other release kind leaves the content where it is.
    if (release.kind == ScrollPhysics::Release::BounceBack)
        animateOffsetTo(release.target, kBounceMs, Animator::easeOut(), false);
    else if (release.kind == ScrollPhysics::Release::Momentum)
        animateOffsetTo(release.target, kDecelerationMs, QEasingCurve(QEasingCurve::OutCubic), true);
}

// Lets a child view that handles presses itself share them with the nearest TableView ancestor.
// The event is mapped into table coordinates, and the return value is true when the table has
// taken the gesture.
bool TableView::followPress(QWidget *view, QMouseEvent *event)
{
    TableView *table = nullptr;
    for (QWidget *parent = view->parentWidget(); parent && !table; parent = parent->parentWidget())
        table = qobject_cast<TableView *>(parent);
    if (!table)
        return false;
    QMouseEvent mapped(event->type(), view->mapTo(table, event->position()), event->scenePosition(),
                       event->globalPosition(), event->button(), event->buttons(), event->modifiers(),
                       event->pointingDevice());
    mapped.setTimestamp(event->timestamp());
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        if (event->button() != Qt::LeftButton)
            return false;
        const bool wasMoving = table->isDecelerating();
        table->mousePressEvent(&mapped);
        // The view answers a tap itself: the row stays unselected.
        if (TableViewCell *cell = table->cellForRow(table->m_pressedRow))
            cell->setHighlighted(false);
        table->m_pressedRow = IndexPath();
        // The threshold becomes the platform's start-drag distance instead of kDragThreshold.
        table->m_drag.setThreshold(QGuiApplication::styleHints()->startDragDistance());
        table->m_pressSource = view;
        // A press that stops momentum is reported as taken.
        return wasMoving;
    }
    case QEvent::MouseMove:
        table->mouseMoveEvent(&mapped);
        return table->m_dragging;
    case QEvent::MouseButtonRelease: {
        // Read before mouseReleaseEvent clears m_dragging.
        const bool dragged = table->m_dragging;
        if (event->button() == Qt::LeftButton)
            table->mouseReleaseEvent(&mapped);
        return dragged;
    }
    default:
        return false;
    }
}

void TableView::cancelPressLostWithItsRow()
{
    // The row whose view a finger pressed on was let go by a reload: that
    // view receives no more of the press, so its lift never reaches the
    // table. The press ends here, as a cancelled touch: a drag settles where
    // the content is, and the table is not left dragging.
    if (!m_drag.isPressed() || !m_pressSource || m_pressSource->isVisibleTo(this))
        return;
    m_pressSource = nullptr;
    m_drag.cancel();
    if (m_dragging)
        endDragging(0);
}

void TableView::mousePressEvent(QMouseEvent *event)
{
    // A press a row's view let pass up to the table still belongs to that
    // view: its lift goes to it.
    m_pressSource = childAt(event->position().toPoint());
    // Read before stopOffsetAnimation clears it.
    const bool wasMoving = isDecelerating();
    stopOffsetAnimation();
    m_drag.setThreshold(kDragThreshold);
    m_drag.press(event->position(), event->timestamp());
    m_pressedRow = IndexPath();
    // A touch that stops the scrolling content selects nothing.
    if (m_allowsSelection && !wasMoving) {
        m_pressedRow = indexPathForRowAt(event->position().toPoint());
        if (TableViewCell *cell = cellForRow(m_pressedRow))
            cell->setHighlighted(true);
    }
    event->accept();
}

void TableView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_drag.isPressed() || !m_scrollEnabled)
        return;
    const bool wasDragging = m_drag.isDragging();
    const qreal dy = m_drag.move(event->position(), event->timestamp());
    // Below the threshold a move does nothing, and the highlight stays.
    if (!m_drag.isDragging())
        return;
    // On the first move past the threshold the press becomes a drag, and the row it was on loses
    // its highlight.
    if (!wasDragging) {
        if (TableViewCell *cell = cellForRow(m_pressedRow))
            cell->setHighlighted(false);
        m_pressedRow = IndexPath();
        beginDragging();
    }
    if (m_dragging)
        dragBy(dy);
}

void TableView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_drag.isPressed())
        return;
    // The content moves against the finger.
    const qreal velocity = -m_drag.release(event->timestamp());
    if (m_dragging) {
        endDragging(velocity);
        return;
    }
    const IndexPath pressed = m_pressedRow;
    m_pressedRow = IndexPath();
    TableViewCell *cell = cellForRow(pressed);
    if (cell)
        cell->setHighlighted(false);
    // A tap selects only when the release lands on the same row as the press.
    if (!pressed.isValid() || indexPathForRowAt(event->position().toPoint()) != pressed)
        return;
    selectRow(pressed);
    if (m_delegate)
        m_delegate->didSelectRow(this, pressed);
}

void TableView::wheelEvent(QWheelEvent *event)
{
    if (!m_scrollEnabled)
        return;
    stopOffsetAnimation();
    m_offsetSet = true;
    // A pixel delta (trackpads) is used as given. Otherwise the angle delta is scaled so that 120
    // units equal one step, so 240 scrolls 96 points.
    const qreal delta = !event->pixelDelta().isNull() ? event->pixelDelta().y() : event->angleDelta().y() / 120.0 * kWheelStep;
    setOffsetDirect(physics().wheeled(m_offset, delta));
    event->accept();
}

void TableView::showIndicator()
{
    const QMargins inset = adjustedContentInset();
    const qreal visible = height() - inset.top() - inset.bottom();
    // No indicator is shown when the content fits, nothing is visible between the insets, or the
    // table is hidden.
    if (contentHeight() <= visible || visible <= 0 || !isVisible())
        return;
    const qreal range = maximumOffset() - minimumOffset();
    // Example: min -64, max 436 and offset 186 give 250 / 500 = 0.5.
    const qreal progress = range > 0 ? std::clamp((m_offset - minimumOffset()) / range, 0.0, 1.0) : 0;
    m_indicator->showFor(inset.top(), visible, contentHeight(), progress);
}

void TableView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The width is kept even before loading, so the first layout uses it.
    m_layout.setWidth(width());
    if (!m_loaded)
        return;
    if (!m_offsetSet)
        m_offset = minimumOffset();
    for (TableViewCell *cell : m_cells.cells())
        cell->resize(width(), cell->height());
    layoutVisible();
}

void TableView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_loaded) {
        reloadData();
    } else {
        if (!m_offsetSet)
            m_offset = minimumOffset();
        layoutVisible();
    }
    for (const auto &component : m_refreshComponents) {
        if (component)
            component->tableDidShow();
    }
}

void TableView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Only the background is painted; cells and section views are child widgets drawn over it.
    painter.fillRect(rect(), m_background);
}

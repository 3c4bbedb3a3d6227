#pragma once

#include "platform/ui/DragTracker.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollPhysics.h"
#include "platform/ui/TableCells.h"
#include "platform/ui/TableLayout.h"
#include "platform/ui/TableSectionViews.h"

#include <QColor>
#include <QHash>
#include <QMap>
#include <QMargins>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class RefreshComponent;
class TableViewCell;
class ScrollIndicator;

// A scrolling list of sections of rows, as the pages of a phone app use it.
// Its data source says how many sections and rows there are and makes the
// cells; its delegate gives heights, section headers and footers and hears
// about selection and scrolling. Only the rows on screen have cells: cells
// that leave the screen go back to the reuse queue (those with a reuse
// identifier) or are freed. Content moves by dragging (with a rubber band
// past either end) and by the wheel; a pull-to-refresh header and a pull-up
// footer can be attached. Lengths are in points. A table that is the first
// child of a page that extends under its bars is inset by them, so its
// content starts below a translucent navigation bar; any table of a page
// ends where the page shows it (above the tab bar, or at the page's bottom
// edge for a table taller than its page), unless the page turns
// automaticallyAdjustsScrollViewInsets off. Wheel and drag share those ends.
class TableView : public QWidget
{
    Q_OBJECT
public:
    enum Style { Plain, Grouped };
    enum SeparatorStyle { SeparatorNone, SeparatorSingleLine };
    enum ScrollPosition { ScrollPositionNone, ScrollPositionTop, ScrollPositionMiddle, ScrollPositionBottom };

    // Plain: 22-point titled section headers that stay at the top while
    // their section scrolls under them. Grouped: sections as white groups on
    // a grey page, the first header 35 points, later ones 10, and footers 10.
    static constexpr qreal kRowHeight = 44;
    static constexpr qreal kPlainTitledHeaderHeight = 22;
    static constexpr qreal kGroupedFirstHeaderHeight = 35;
    static constexpr qreal kGroupedHeaderHeight = 10;
    static constexpr qreal kGroupedFooterHeight = 10;

    class DataSource
    {
    public:
        virtual ~DataSource() = default;
        virtual int numberOfSections(TableView *) { return 1; }
        virtual int numberOfRows(TableView *table, int section) = 0;
        // The table takes the cell (it becomes the table's child).
        virtual TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) = 0;
        virtual QString titleForHeader(TableView *, int) { return QString(); }
        virtual QString titleForFooter(TableView *, int) { return QString(); }
    };

    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        // A negative height means "the table's default". In the grouped style
        // a header or footer height of 0 also means the default, as on the phone.
        virtual qreal heightForRow(TableView *, const IndexPath &) { return -1; }
        virtual qreal heightForHeader(TableView *, int) { return -1; }
        virtual qreal heightForFooter(TableView *, int) { return -1; }
        // The table takes the view and frees it when the header or footer
        // leaves the screen or the table reloads: return a new view each time.
        virtual QWidget *viewForHeader(TableView *, int) { return nullptr; }
        virtual QWidget *viewForFooter(TableView *, int) { return nullptr; }
        virtual void willDisplayCell(TableView *, TableViewCell *, const IndexPath &) {}
        virtual void didSelectRow(TableView *, const IndexPath &) {}
        virtual void didDeselectRow(TableView *, const IndexPath &) {}
        virtual void scrollViewDidScroll(TableView *) {}
        virtual void scrollViewWillBeginDragging(TableView *) {}
        virtual void scrollViewDidEndDragging(TableView *, bool willDecelerate) { Q_UNUSED(willDecelerate) }
        virtual void scrollViewDidEndDecelerating(TableView *) {}
    };

    explicit TableView(Style style = Plain, QWidget *parent = nullptr);
    TableView(const QRect &frame, Style style, QWidget *parent = nullptr);
    ~TableView() override;

    Style style() const { return m_style; }
    DataSource *dataSource() const { return m_dataSource; }
    void setDataSource(DataSource *dataSource) { m_dataSource = dataSource; }
    Delegate *delegate() const { return m_delegate; }
    void setDelegate(Delegate *delegate) { m_delegate = delegate; }

    qreal rowHeight() const { return m_rowHeight; }
    void setRowHeight(qreal height) { m_rowHeight = height; }
    qreal sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(qreal height) { m_sectionHeaderHeight = height; }
    qreal sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(qreal height) { m_sectionFooterHeight = height; }
    SeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(SeparatorStyle style);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor &color);
    int separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(int left);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);

    // Views above the first section and below the last; the table takes them.
    QWidget *tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(QWidget *view);
    QWidget *tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(QWidget *view);

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }

    // The page's own inset; adjustedContentInset adds the bars' cover and the
    // refreshing header or footer.
    QMargins contentInset() const { return m_contentInset; }
    void setContentInset(const QMargins &inset);
    QMargins adjustedContentInset() const;
    qreal contentHeight() const { return m_layout.contentHeight(); }
    // How far the content is scrolled: the content's y at the table's top
    // edge (-adjustedContentInset().top() at rest).
    QPointF contentOffset() const { return QPointF(0, m_offset); }
    void setContentOffset(const QPointF &offset, bool animated = false);
    qreal minimumOffset() const;
    qreal maximumOffset() const;
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const;

    void reloadData();
    void reloadRows(const QList<IndexPath> &indexPaths);
    // After the data source gained or lost these rows (given as they are
    // after the change): the other rows keep their cells and the selection,
    // under their new index paths, and only the new rows are asked for.
    void insertRows(const QList<IndexPath> &indexPaths);
    void deleteRows(const QList<IndexPath> &indexPaths);
    int numberOfSections() const { return m_layout.numberOfSections(); }
    int numberOfRows(int section) const;

    // A queued cell of that identifier (reset by prepareForReuse), or null.
    TableViewCell *dequeueReusableCell(const QString &identifier);
    // With a registered maker, a cell is always returned.
    void registerCell(const QString &identifier, std::function<TableViewCell *()> maker);
    TableViewCell *dequeueReusableCell(const QString &identifier, const IndexPath &indexPath);

    // The cell shown for a row, null when the row is off screen.
    TableViewCell *cellForRow(const IndexPath &indexPath) const;
    QList<TableViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    QWidget *headerViewForSection(int section) const;
    IndexPath indexPathForRowAt(const QPoint &point) const;
    IndexPath indexPathForCell(const TableViewCell *cell) const;
    // In content coordinates.
    QRectF rectForRow(const IndexPath &indexPath) const;
    QRectF rectForHeader(int section) const;
    QRectF rectForFooter(int section) const;

    IndexPath indexPathForSelectedRow() const { return m_selected; }
    void selectRow(const IndexPath &indexPath, bool animated = false,
                   ScrollPosition position = ScrollPositionNone);
    void deselectRow(const IndexPath &indexPath, bool animated = false);
    void scrollToRow(const IndexPath &indexPath, ScrollPosition position, bool animated = false);

    // Used by the pull-to-refresh header and footer.
    void attachRefreshComponent(RefreshComponent *component);
    QMargins refreshInset() const { return m_refreshInset; }
    // `settle` moves the content back within the new bounds, animated.
    void setRefreshInset(const QMargins &inset, bool settle);
    // Ends a drag at `velocity` points per millisecond (the mouse does this).
    void beginDragging();
    void dragBy(qreal dy);
    void endDragging(qreal velocity = 0);
    // A view in a row that keeps its own press (a text, a picture) hands the
    // enclosing table its mouse events: the table follows the press, selects
    // no row for it, and scrolls once it moves past the platform's drag
    // distance. True when the table has taken the touch (it drags, or the
    // press stopped a moving list): the view then drops its tap and long press.
    static bool followPress(QWidget *view, QMouseEvent *event);

signals:
    void contentOffsetChanged(const QPointF &offset);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void computeLayout();
    qreal rowHeightFor(const IndexPath &path) const;
    qreal headerHeightFor(int section) const;
    qreal footerHeightFor(int section) const;
    void layoutVisible();
    void placeCell(TableViewCell *cell, const IndexPath &indexPath);
    void placeSupplementary();
    // Makes a table header or footer view the table's child.
    void adopt(QWidget *view);
    QWidget *makeHeaderOrFooter(int section, bool header);
    // Moves the shown cells and the selection of `section` at and after `row` by `by` rows.
    void shiftRows(int section, int row, int by);
    void setOffsetDirect(qreal offset);
    void animateOffsetTo(qreal offset, int ms, const QEasingCurve &curve, bool decelerating);
    void stopOffsetAnimation();
    ScrollPhysics physics() const;
    QMargins barInsets() const;
    void clipToBars();
    void showIndicator();
    void cancelPressLostWithItsRow();

    Style m_style;
    DataSource *m_dataSource = nullptr;
    Delegate *m_delegate = nullptr;
    qreal m_rowHeight = kRowHeight;
    qreal m_sectionHeaderHeight;
    qreal m_sectionFooterHeight;
    SeparatorStyle m_separatorStyle = SeparatorSingleLine;
    QColor m_separatorColor = QColor(200, 199, 204);
    int m_separatorInset = 15;
    QColor m_background;
    QPointer<QWidget> m_tableHeaderView;
    QPointer<QWidget> m_tableFooterView;
    bool m_scrollEnabled = true;
    bool m_bounces = true;
    bool m_allowsSelection = true;
    QMargins m_contentInset;
    QMargins m_refreshInset;
    qreal m_offset = 0;
    bool m_offsetSet = false;

    TableLayout m_layout;
    bool m_loaded = false;

    TableCells m_cells;
    TableSectionViews m_sectionViews;
    IndexPath m_selected;
    QList<QPointer<RefreshComponent>> m_refreshComponents;

    // The press being followed: its drag distance is the table's own, or
    // the platform's for a press a view in a row handed over.
    DragTracker m_drag;
    bool m_dragging = false;
    IndexPath m_pressedRow;
    // The view in a row that the press being followed landed on.
    QPointer<QWidget> m_pressSource;
    QPointer<QVariantAnimation> m_offsetAnimation;
    // Where the running offset animation ends.
    qreal m_offsetTarget = 0;
    bool m_decelerating = false;
    ScrollIndicator *m_indicator;
};

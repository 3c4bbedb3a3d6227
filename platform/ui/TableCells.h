#pragma once

#include "platform/ui/IndexPath.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;
class TableViewCell;

// The cells of a table: those shown, by the row they show, and those waiting
// to be handed out again, by reuse identifier. Only rows on screen have
// cells; a cell that leaves the screen goes back to its queue (with a reuse
// identifier) or is freed once no row of that pass took it back. A cell
// once let go to be freed is never shown again, whatever a data source
// hands back while it waits to go: such a cell is freed there and then
// (unless a press is being delivered to it) and the row is asked for again,
// so it gets a fresh cell in the same pass. The table decides which rows are
// on screen and where each cell goes.
class TableCells
{
public:
    // Makes the cell of a row that has none; null leaves the row empty.
    using Maker = std::function<TableViewCell *(const IndexPath &)>;
    // Whether a cell's views are taking a press now (it cannot be freed
    // while an event is being delivered to it).
    using InUse = std::function<bool(const TableViewCell *)>;
    // Places a cell on its row; `fresh` for a cell the row just got.
    using Placer = std::function<void(TableViewCell *, const IndexPath &, bool fresh)>;

    // The lines under a row (none for a negative inset) and above it.
    struct Separators
    {
        int inset = -1;
        bool topLine = false;
        QColor color;
    };
    // Puts a cell on `table` at `frame`, under the section views.
    static void place(TableViewCell *cell, QWidget *table, const QRect &frame, const Separators &separators,
                      bool selected);

    TableViewCell *cellAt(const IndexPath &path) const { return m_shown.value(path); }
    QList<TableViewCell *> cells() const { return m_shown.values(); }
    QList<IndexPath> paths() const { return m_shown.keys(); }
    IndexPath pathOf(const TableViewCell *cell) const;

    // Shows exactly the rows `needed`: rows that stay keep their cells, cells
    // of rows that left go back to the queue before new rows ask for cells,
    // so they can be handed out again.
    void show(const QList<IndexPath> &needed, const Maker &make, const Placer &place, const InUse &inUse = {});
    // Takes a row's cell off the screen: into its queue at once, and hidden
    // (or freed) by the next show unless a row takes it back then.
    void drop(const IndexPath &path);
    // Moves the shown cells of `section` at and after `row` by `by` rows.
    void shift(int section, int row, int by);

    // For a reload: every shown cell becomes available for dequeuing while
    // the rows are asked again; finishReload lets go of what was not
    // handed out again.
    QList<TableViewCell *> beginReload();
    void finishReload(const QList<TableViewCell *> &stale);

    // A queued cell of that identifier (reset by prepareForReuse), or null.
    TableViewCell *dequeue(const QString &identifier);
    void registerMaker(const QString &identifier, std::function<TableViewCell *()> maker);
    // A queued cell, else one from the registered maker, else a default cell.
    TableViewCell *dequeueOrMake(const QString &identifier);

private:
    void recycle(TableViewCell *cell);
    // Lets go of a cell no row shows: hidden, and freed without an identifier.
    void letGo(TableViewCell *cell);
    bool isFreed(const TableViewCell *cell) const;
    // A row's cell from `make`; a cell let go that comes back is freed now
    // where it may be, and the row asked for once more.
    TableViewCell *makeFor(const IndexPath &path, const Maker &make, const InUse &inUse);

    QMap<IndexPath, TableViewCell *> m_shown;
    // Taken off their rows by drop, until the next show.
    QList<TableViewCell *> m_dropped;
    // Let go to be freed, until they are.
    QList<QPointer<TableViewCell>> m_freed;
    QHash<QString, QList<TableViewCell *>> m_queues;
    QHash<QString, std::function<TableViewCell *()>> m_makers;
};

#include "platform/ui/TableCells.h"

#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <utility>

void TableCells::place(TableViewCell *cell, QWidget *table, const QRect &frame, const Separators &separators,
                       bool selected)
{
    if (cell->parentWidget() != table)
        cell->setParent(table);
    cell->setGeometry(frame);
    cell->setSeparators(separators.inset, separators.topLine, separators.color);
    cell->setSelected(selected);
    cell->show();
    cell->lower();
}

IndexPath TableCells::pathOf(const TableViewCell *cell) const
{
    for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it) {
        if (it.value() == cell)
            return it.key();
    }
    return IndexPath();
}

void TableCells::show(const QList<IndexPath> &needed, const Maker &make, const Placer &place, const InUse &inUse)
{
    QMap<IndexPath, TableViewCell *> next;
    for (const IndexPath &path : needed) {
        if (TableViewCell *cell = m_shown.take(path))
            next.insert(path, cell);
    }
    const QList<TableViewCell *> leaving = m_shown.values() + std::exchange(m_dropped, {});
    m_shown = next;
    // A row that leaves is queued while still shown and hidden only if no
    // row that comes takes it: hiding and showing again a cell with all its
    // views costs a scrolling list more than filling it.
    for (TableViewCell *cell : leaving)
        recycle(cell);
    for (const IndexPath &path : needed) {
        if (TableViewCell *cell = m_shown.value(path)) {
            place(cell, path, false);
            continue;
        }
        TableViewCell *cell = makeFor(path, make, inUse);
        // A cell already let go is on its way out: the row waits for a
        // cell of its own.
        if (!cell || isFreed(cell))
            continue;
        // A cell handed out again must not stay queued.
        if (!cell->reuseIdentifier().isEmpty())
            m_queues[cell->reuseIdentifier()].removeAll(cell);
        m_shown.insert(path, cell);
        place(cell, path, true);
    }
    const QList<TableViewCell *> shown = m_shown.values();
    for (TableViewCell *cell : leaving) {
        if (!shown.contains(cell))
            letGo(cell);
    }
}

void TableCells::drop(const IndexPath &path)
{
    if (TableViewCell *cell = m_shown.take(path))
        m_dropped.append(cell);
}

void TableCells::shift(int section, int row, int by)
{
    QMap<IndexPath, TableViewCell *> moved;
    for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it) {
        IndexPath path = it.key();
        if (path.section == section && path.row >= row)
            path.row += by;
        moved.insert(path, it.value());
    }
    m_shown = moved;
}

QList<TableViewCell *> TableCells::beginReload()
{
    const QList<TableViewCell *> stale = m_shown.values();
    for (TableViewCell *cell : stale) {
        if (!cell->reuseIdentifier().isEmpty())
            m_queues[cell->reuseIdentifier()].append(cell);
    }
    m_shown.clear();
    return stale;
}

void TableCells::finishReload(const QList<TableViewCell *> &stale)
{
    const QList<TableViewCell *> shown = m_shown.values();
    for (TableViewCell *cell : stale) {
        if (!shown.contains(cell))
            letGo(cell);
    }
}

void TableCells::recycle(TableViewCell *cell)
{
    // Hidden later, at once or once no row took it back.
    cell->setHighlighted(false);
    if (!cell->reuseIdentifier().isEmpty())
        m_queues[cell->reuseIdentifier()].append(cell);
}

void TableCells::letGo(TableViewCell *cell)
{
    cell->hide();
    if (!cell->reuseIdentifier().isEmpty())
        return;
    m_freed.removeIf([](const QPointer<TableViewCell> &freed) { return freed.isNull(); });
    m_freed.append(cell);
    cell->deleteLater();
}

TableViewCell *TableCells::makeFor(const IndexPath &path, const Maker &make, const InUse &inUse)
{
    TableViewCell *cell = make(path);
    if (!cell || !isFreed(cell) || (inUse && inUse(cell)))
        return cell;
    // The page still holds the cell it was told nothing of: gone now, the
    // page makes the row a cell of its own.
    m_freed.removeAll(cell);
    delete cell;
    return make(path);
}

bool TableCells::isFreed(const TableViewCell *cell) const
{
    return std::any_of(m_freed.cbegin(), m_freed.cend(), [cell](const auto &freed) { return freed == cell; });
}

TableViewCell *TableCells::dequeue(const QString &identifier)
{
    QList<TableViewCell *> &queue = m_queues[identifier];
    if (queue.isEmpty())
        return nullptr;
    TableViewCell *cell = queue.takeLast();
    cell->prepareForReuse();
    return cell;
}

void TableCells::registerMaker(const QString &identifier, std::function<TableViewCell *()> maker)
{
    m_makers.insert(identifier, std::move(maker));
}

TableViewCell *TableCells::dequeueOrMake(const QString &identifier)
{
    if (TableViewCell *cell = dequeue(identifier))
        return cell;
    const auto maker = m_makers.value(identifier);
    return maker ? maker() : new TableViewCell(TableViewCell::StyleDefault, identifier);
}

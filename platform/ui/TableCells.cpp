#include "platform/ui/TableCells.h"

#include "platform/ui/TableViewCell.h"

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

void TableCells::show(const QList<IndexPath> &needed, const Maker &make, const Placer &place)
{
    QMap<IndexPath, TableViewCell *> next;
    for (const IndexPath &path : needed) {
        if (TableViewCell *cell = m_shown.take(path))
            next.insert(path, cell);
    }
    const QList<TableViewCell *> leaving = m_shown.values();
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
        TableViewCell *cell = make(path);
        if (!cell)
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
            cell->hide();
    }
}

void TableCells::drop(const IndexPath &path)
{
    if (TableViewCell *cell = m_shown.take(path)) {
        cell->hide();
        recycle(cell);
    }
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
        if (shown.contains(cell))
            continue;
        cell->hide();
        if (cell->reuseIdentifier().isEmpty())
            cell->deleteLater();
    }
}

void TableCells::recycle(TableViewCell *cell)
{
    // The caller hides the cell: at once, or once it knows no row takes it.
    cell->setHighlighted(false);
    if (cell->reuseIdentifier().isEmpty())
        cell->deleteLater();
    else
        m_queues[cell->reuseIdentifier()].append(cell);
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

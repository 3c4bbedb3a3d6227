#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

class DropdownMenuView;

// The stage menu: the seven stage titles in a table. A pick deselects the
// row, closes the drop-down, then reports the row and its title.
class TitleMenuViewController : public ViewController, public TableView::DataSource, public TableView::Delegate
{
    Q_OBJECT
public:
    static inline const QString kCellIdentifier = QStringLiteral("statusCell");
    static constexpr int kRows = 7;

    explicit TitleMenuViewController(QWidget *parent = nullptr);

    void setDropdownMenuView(DropdownMenuView *menu) { m_dropdownMenuView = menu; }
    const QStringList &data() const { return m_data; }
    TableView *tableView() const { return m_tableView; }

    // The shown stage's row red; the rows of stages after `reached` (the
    // stage the competition has reached) grey and closed to touches, so every
    // stage up to the competition's can be picked whichever is shown. Reached
    // stage 0 greys every row.
    void markStage(qint32 shown, qint32 reached);
    bool isRowEnabled(int row) const;

    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;

signals:
    void selectAtIndexPath(const IndexPath &indexPath, const QString &title);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TableView *m_tableView = nullptr;
    QPointer<DropdownMenuView> m_dropdownMenuView;
    QStringList m_data;
    qint32 m_markedStage = -1;  // -1: no marks
    qint32 m_reachedStage = -1; // -1: every row open
};

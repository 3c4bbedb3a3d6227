#pragma once

#include "platform/ui/DragTracker.h"
#include "platform/ui/ScrollPhysics.h"

#include <QList>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

// The phone's picker wheel: one or more columns (components) of rows that
// turn under a fixed selection band. Its data source gives the counts and
// the titles; the delegate hears when the user settles a column on a row.
// A drag turns a column and it settles on the nearest row; the wheel and a
// tap on a row above or below the band turn it too.
class PickerView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 36;
    static constexpr int kDefaultHeight = 216;
    static constexpr int kSettleMs = 200;
    // The wheel's angle of one notch, in eighths of a degree.
    static constexpr int kWheelNotch = 120;

    class DataSource
    {
    public:
        virtual ~DataSource() = default;
        virtual int numberOfComponents(PickerView *) { return 1; }
        virtual int numberOfRows(PickerView *picker, int component) = 0;
    };
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual QString titleForRow(PickerView *picker, int row, int component) = 0;
        virtual void didSelectRow(PickerView *, int row, int component) { Q_UNUSED(row) Q_UNUSED(component) }
        // Negative: the components share the width equally.
        virtual qreal widthForComponent(PickerView *, int component) { Q_UNUSED(component) return -1; }
    };

    explicit PickerView(QWidget *parent = nullptr);
    PickerView(const QRect &frame, QWidget *parent = nullptr);

    DataSource *dataSource() const { return m_dataSource; }
    void setDataSource(DataSource *dataSource);
    Delegate *delegate() const { return m_delegate; }
    void setDelegate(Delegate *delegate);

    int numberOfComponents() const { return int(m_columns.size()); }
    int numberOfRowsInComponent(int component) const;
    int selectedRowInComponent(int component) const;
    // Turns a column to a row; the delegate is not told (as on the phone).
    void selectRow(int row, int component, bool animated = false);
    void reloadAllComponents();
    void reloadComponent(int component);
    // Where a column lies, in the picker's coordinates.
    QRectF rectForComponent(int component) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    struct Column
    {
        int rows = 0;
        qreal position = 0; // in rows; the row under the band when whole
        int selected = 0;
        QPointer<QVariantAnimation> settle;
    };
    int componentAt(qreal x) const;
    static ScrollPhysics physics(const Column &column);
    void settle(int component, int row, bool notify, bool animated);

    DataSource *m_dataSource = nullptr;
    Delegate *m_delegate = nullptr;
    QList<Column> m_columns;
    int m_dragColumn = -1;
    DragTracker m_drag;
    int m_wheelColumn = -1;
    int m_wheelAngle = 0; // turned on m_wheelColumn, short of a notch
};

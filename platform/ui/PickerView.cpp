/*
 * Keeps one Column per data-source component, each holding a row count, a fractional position (the
 * row under the band), the selected row and any running settle animation. The paint pass lays rows
 * on a drum around that position. A drag moves the position through ScrollPhysics, while release,
 * tap, wheel and selectRow all go through settle. settle clamps the row, animates or jumps the
 * position, and tells the delegate of a changed selection only when asked.
 */
#include "platform/ui/PickerView.h"

#include "platform/ui/Animator.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

// Rows sit on a drum: each row further from the band is turned this much
// more, so rows shrink and fade toward the edges.
constexpr qreal kDegreesPerRow = 18;
constexpr qreal kDragThreshold = 4;
constexpr qreal kRubberBand = 0.3;
const QColor kBandLine(200, 199, 204);
const QColor kSelectedText(0, 0, 0);
const QColor kOtherText(150, 150, 155);

// The radius puts the neighbouring row exactly one row height from the centre: 36 / sin 18° ≈
// 116.5.
qreal radiusFor() { return PickerView::kRowHeight / std::sin(qDegreesToRadians(kDegreesPerRow)); }

} // namespace

PickerView::PickerView(QWidget *parent)
    : QWidget(parent)
    , m_drag(Qt::Vertical, kDragThreshold)
{
    // The width is kept and the height becomes 216.
    resize(width(), kDefaultHeight);
}

PickerView::PickerView(const QRect &frame, QWidget *parent)
    : PickerView(parent)
{
    setGeometry(frame);
}

void PickerView::setDataSource(DataSource *dataSource)
{
    m_dataSource = dataSource;
    reloadAllComponents();
}

void PickerView::setDelegate(Delegate *delegate)
{
    m_delegate = delegate;
    update();
}

int PickerView::numberOfRowsInComponent(int component) const
{
    return component >= 0 && component < m_columns.size() ? m_columns.at(component).rows : 0;
}

int PickerView::selectedRowInComponent(int component) const
{
    // -1 stands for a missing or empty column.
    if (component < 0 || component >= m_columns.size() || m_columns.at(component).rows == 0)
        return -1;
    return m_columns.at(component).selected;
}

void PickerView::reloadAllComponents()
{
    // Without a data source, or with a negative count, there are no columns.
    const int count = m_dataSource ? std::max(0, m_dataSource->numberOfComponents(this)) : 0;
    m_columns.resize(count);
    for (int c = 0; c < count; ++c)
        reloadComponent(c);
    update();
}

void PickerView::reloadComponent(int component)
{
    if (component < 0 || component >= m_columns.size() || !m_dataSource)
        return;
    Column &column = m_columns[component];
    column.rows = std::max(0, m_dataSource->numberOfRows(this, component));
    // The selection is pulled into the new row range, so 9 with 5 rows becomes 4. The position
    // jumps there without animation.
    column.selected = std::clamp(column.selected, 0, std::max(0, column.rows - 1));
    column.position = column.selected;
    update();
}

void PickerView::selectRow(int row, int component, bool animated)
{
    if (component < 0 || component >= m_columns.size())
        return;
    settle(component, row, false, animated);
}

QRectF PickerView::rectForComponent(int component) const
{
    const int count = int(m_columns.size());
    if (component < 0 || component >= count)
        return QRectF();
    QList<qreal> widths;
    qreal fixed = 0;
    int flexible = 0;
    for (int c = 0; c < count; ++c) {
        // A delegate's negative width marks a flexible column.
        const qreal w = m_delegate ? m_delegate->widthForComponent(const_cast<PickerView *>(this), c) : -1;
        widths << w;
        if (w >= 0)
            fixed += w;
        else
            ++flexible;
    }
    // Flexible columns split what fixed ones leave. With a width of 300 and widths [100, -1, -1],
    // each share is 100; fixed widths past the total leave a share of 0.
    const qreal share = flexible ? std::max<qreal>(0, width() - fixed) / flexible : 0;
    qreal x = 0;
    for (int c = 0; c < component; ++c)
        x += widths.at(c) >= 0 ? widths.at(c) : share;
    return QRectF(x, 0, widths.at(component) >= 0 ? widths.at(component) : share, height());
}

int PickerView::componentAt(qreal x) const
{
    for (int c = 0; c < m_columns.size(); ++c) {
        // Each column spans the full height, so any y inside tests x alone. -1 means x lies
        // outside every column.
        if (rectForComponent(c).contains(QPointF(x, 1)))
            return c;
    }
    return -1;
}

void PickerView::settle(int component, int row, bool notify, bool animated)
{
    Column &column = m_columns[component];
    // The old animation stops first so only one animation drives the position.
    if (column.settle)
        column.settle->stop();
    if (column.rows == 0)
        return;
    row = std::clamp(row, 0, column.rows - 1);
    // The change is judged against the previous selection, so settling on the same row notifies no
    // one.
    const bool changed = row != column.selected;
    column.selected = row;
    // This runs at once without animation, or when the animation ends.
    auto done = [this, component, row, notify, changed] {
        if (notify && changed && m_delegate)
            m_delegate->didSelectRow(this, row, component);
    };
    if (!animated) {
        column.position = row;
        update();
        done();
        return;
    }
    column.settle = Animator::animate(this, column.position, row, kSettleMs, Animator::easeOut(),
                                      [this, component](qreal position) {
                                          // A reload may shrink the columns while an animation
                                          // runs, so the index is checked again.
                                          if (component < m_columns.size()) {
                                              m_columns[component].position = position;
                                              update();
                                          }
                                      },
                                      done);
}

ScrollPhysics PickerView::physics(const Column &column)
{
    // In rows: a column turns a little past its first and last row, as far
    // as the finger goes, and settles on a whole row.
    ScrollPhysics physics;
    physics.setBounds(0, column.rows - 1);
    physics.setRubberBand(1);
    physics.setOverscrollLimit(kRubberBand);
    return physics;
}

void PickerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal centre = height() / 2.0;
    const qreal radius = radiusFor();
    painter.fillRect(QRectF(0, centre - kRowHeight / 2.0, width(), kRowHeight), QColor(247, 247, 247));
    painter.fillRect(QRectF(0, centre - kRowHeight / 2.0, width(), 1), kBandLine);
    painter.fillRect(QRectF(0, centre + kRowHeight / 2.0 - 1, width(), 1), kBandLine);

    QFont font;
    font.setPixelSize(21);
    painter.setFont(font);
    for (int c = 0; c < m_columns.size(); ++c) {
        const Column &column = m_columns.at(c);
        const QRectF area = rectForComponent(c);
        // Rows more than 90/18 = 5 rows from the position are behind the drum. At position 2.3 the
        // pass draws rows 0 through 8, clamped to the last row.
        const int first = std::max(0, int(std::floor(column.position - 90 / kDegreesPerRow)));
        const int last = std::min(column.rows - 1, int(std::ceil(column.position + 90 / kDegreesPerRow)));
        for (int r = first; r <= last; ++r) {
            const qreal angle = qDegreesToRadians((r - column.position) * kDegreesPerRow);
            if (std::abs(angle) >= M_PI / 2)
                continue;
            // One row off the band has an angle of 18°, drawn 36 below centre with squash 0.951
            // and opacity ≈ 0.97. At 4 rows, 72° gives squash 0.309.
            const qreal y = centre + radius * std::sin(angle);
            const qreal squash = std::cos(angle);
            const QString title = m_delegate ? m_delegate->titleForRow(this, r, c) : QString();
            painter.save();
            painter.setClipRect(area);
            painter.translate(area.center().x(), y);
            painter.scale(1, squash);
            painter.setOpacity(0.35 + 0.65 * squash);
            // A row within half a row of the position takes the selected colour.
            painter.setPen(std::abs(r - column.position) < 0.5 ? kSelectedText : kOtherText);
            painter.drawText(QRectF(-area.width() / 2 + 4, -kRowHeight / 2.0, area.width() - 8, kRowHeight),
                             Qt::AlignCenter, title);
            painter.restore();
        }
    }
}

void PickerView::mousePressEvent(QMouseEvent *event)
{
    m_dragColumn = componentAt(event->position().x());
    m_drag.press(event->position(), event->timestamp());
    // Grabbing a column halts its settle so the finger takes over from where it stands.
    if (m_dragColumn >= 0 && m_columns[m_dragColumn].settle)
        m_columns[m_dragColumn].settle->stop();
    event->accept();
}

void PickerView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragColumn < 0)
        return;
    const qreal dy = m_drag.move(event->position(), event->timestamp());
    if (!m_drag.isDragging())
        return;
    Column &column = m_columns[m_dragColumn];
    // Pixels are converted to rows because the position is kept in rows.
    column.position = physics(column).dragged(column.position, dy / kRowHeight);
    update();
}

void PickerView::mouseReleaseEvent(QMouseEvent *event)
{
    const int component = m_dragColumn;
    const bool moved = m_drag.isDragging();
    m_drag.release(event->timestamp());
    m_dragColumn = -1;
    if (component < 0)
        return;
    const Column &column = m_columns.at(component);
    // The stop point is rounded to the nearest whole row.
    int row = int(std::lround(physics(column).stopFor(column.position, 1)));
    if (!moved) {
        // A tap on a row off the band turns that row to the band.
        const qreal ratio = std::clamp((event->position().y() - height() / 2.0) / radiusFor(), -0.99, 0.99);
        row = int(std::lround(column.position + qRadiansToDegrees(std::asin(ratio)) / kDegreesPerRow));
    }
    settle(component, row, true, true);
}

void PickerView::wheelEvent(QWheelEvent *event)
{
    const int component = componentAt(event->position().x());
    if (component < 0 || event->angleDelta().y() == 0)
        return;
    event->accept();
    // A notch of a wheel turns one row; a fine wheel's parts of a notch add
    // up to one (for the column they were turned on).
    if (component != m_wheelColumn)
        m_wheelAngle = 0;
    m_wheelColumn = component;
    m_wheelAngle += event->angleDelta().y();
    // Integer division truncates toward zero: 200 gives 1 row with 80 left, and -200 gives -1 with
    // -80 left. A positive delta moves to a lower row.
    const int rows = m_wheelAngle / kWheelNotch;
    m_wheelAngle -= rows * kWheelNotch;
    if (rows != 0)
        settle(component, m_columns.at(component).selected - rows, true, true);
}

#pragma once

#include <QColor>
#include <QRect>

class QLabel;
class QWidget;

// What the reminder and alarm pages share in their look: flat page and view
// backgrounds, and the "  闹钟开关" row label beside an alarm's switch.
namespace AlarmPageLook {

inline const QColor PageGrey = QColor(231, 231, 231);

void paintBackground(QWidget *view, const QColor &colour);
// The white switch-row label at `frame`.
QLabel *switchRowLabel(QWidget *parent, const QRect &frame);

} // namespace AlarmPageLook

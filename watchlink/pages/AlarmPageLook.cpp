/*
 * Gives the alarm pages' plain backgrounds and the white switch-row label one shared style.
 */
#include "watchlink/pages/AlarmPageLook.h"

#include "platform/ui/Label.h"

#include <QLabel>

namespace {

constexpr int kLabelFont = 16;

} // namespace

void AlarmPageLook::paintBackground(QWidget *view, const QColor &colour)
{
    // Without auto-fill the widget does not paint its Window colour, and the palette change would
    // not show.
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colour);
    view->setPalette(palette);
}

QLabel *AlarmPageLook::switchRowLabel(QWidget *parent, const QRect &frame)
{
    auto *label = new Label(QStringLiteral("  闹钟开关"), parent);
    QFont font = label->font();
    font.setPixelSize(kLabelFont);
    label->setFont(font);
    label->setGeometry(frame);
    paintBackground(label, Qt::white);
    return label;
}

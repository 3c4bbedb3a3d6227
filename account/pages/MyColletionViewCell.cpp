/*
 * Lays out a white tile with a 30 px icon centred horizontally 20 px from the top and a centred 14
 * px title 10 px below the icon, and turns a mouse release inside the tile into tapped.
 */
#include "account/pages/MyColletionViewCell.h"

#include "platform/ui/Label.h"

#include <QMouseEvent>

MyColletionViewCell::MyColletionViewCell(const QRect &frame, QWidget *parent)
    : QWidget(parent)
    , m_iconView(new Label(this))
    , m_titletLabel(new Label(this))
{
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    const int width = frame.width();
    // Centres the icon horizontally; a tile 100 wide puts it at x = (100 − 30) / 2 = 35.
    m_iconView->setGeometry((width - 30) / 2, 20, 30, 30);
    m_iconView->setScaledContents(true);
    QFont font = this->font();
    font.setPixelSize(14);
    m_titletLabel->setFont(font);
    m_titletLabel->setAlignment(Qt::AlignCenter);
    m_titletLabel->setGeometry(0, 20 + 30 + 10, width, QFontMetrics(font).height());
}

void MyColletionViewCell::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // Only a release inside the tile's own rect emits, so a press dragged off the tile before
    // release does not count as a tap.
    if (rect().contains(event->position().toPoint()))
        emit tapped();
}

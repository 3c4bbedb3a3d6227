/*
 * Builds the publish page's bottom bar. The bar paints a flat background and holds the buttons
 * that addButtonWithIcon makes, and the constructor adds the photo button. A click on any button
 * emits didClickedButton with that button's tag, and resizeEvent lays the buttons out in equal
 * slices of the bar's width.
 */
#include "circle/pages/DSComposeToolbar.h"

#include "platform/ui/Images.h"

#include <QPainter>
#include <QPushButton>

namespace {

const QColor kBackground(249, 248, 242);
constexpr int kIconSide = 24;

} // namespace

DSComposeToolbar::DSComposeToolbar(QWidget *parent)
    : QWidget(parent)
{
    addButtonWithIcon(QStringLiteral("imageD_icon"), QStringLiteral("imageT_icon"), kPhotoButtonTag);
}

QPushButton *DSComposeToolbar::addButtonWithIcon(const QString &icon, const QString &highIcon, int tag)
{
    auto *button = new QPushButton(this);
    button->setObjectName(QStringLiteral("tool%1").arg(tag));
    QIcon images(Images::imageNamed(icon, QSize(kIconSide, kIconSide)));
    images.addPixmap(Images::imageNamed(highIcon, QSize(kIconSide, kIconSide)), QIcon::Active);
    button->setIcon(images);
    button->setIconSize(QSize(kIconSide, kIconSide));
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    button->setProperty("tag", tag);
    // The tag is captured by value, so each button reports its own tag, not the last one added.
    connect(button, &QPushButton::clicked, this, [this, tag] { emit didClickedButton(tag); });
    m_buttons.append(button);
    button->show();
    return button;
}

void DSComposeToolbar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int count = int(m_buttons.size());
    // The slices use integer division, so the right edge can fall a pixel or two short. For
    // example, with three buttons in a 320-wide bar, the buttons start at 0, 106 and 213 and each
    // is 106 wide. Buttons added after a resize are only placed at the next resize.
    for (int i = 0; i < count; ++i)
        m_buttons.at(i)->setGeometry(i * width() / count, 0, width() / count, height());
}

void DSComposeToolbar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
}

/*
 * Builds the tab bar. TabBar owns one TabBarButton per item, lays them out in equal-width columns
 * and reports taps by index; which button is checked is set only through setSelectedIndex. Each
 * button paints itself from its TabBarItem and repaints when the item reports a change. The
 * selected state uses the bar's tint. setItems deletes the old buttons and gives the stored
 * selection and tint to the new ones.
 */
#include "platform/ui/TabBar.h"

#include "platform/ui/Images.h"
#include "platform/ui/TabBarItem.h"

#include <QPainter>

namespace {

const QColor kUnselected(146, 146, 146);
constexpr int kIconSide = 25;

// A template image takes the colour of the tab's state; an image drawn in its
// own colours is shown as it is.
QPixmap tinted(const QPixmap &image, const QColor &color)
{
    QPixmap out(image.size());
    // The copy keeps the source's pixel ratio, so the tinted image is drawn at the same point size
    // on dense screens.
    out.setDevicePixelRatio(image.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.drawPixmap(0, 0, image);
    // SourceIn keeps the image's alpha and replaces its colour, so only the drawn pixels take the
    // colour and the shape stays the same.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(out.rect(), color);
    return out;
}

} // namespace

TabBarButton::TabBarButton(TabBarItem *item, QWidget *parent)
    : QAbstractButton(parent)
    , m_item(item)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // The object name follows the title; a null item gives an empty name.
    setObjectName(item ? item->title() : QString());
    if (item) {
        // The item is the sender, so the connection ends with it and m_item is not null inside
        // this lambda.
        connect(item, &TabBarItem::changed, this, [this] {
            setObjectName(m_item->title());
            update();
        });
    }
}

void TabBarButton::paintEvent(QPaintEvent *)
{
    // The item may already be destroyed (m_item clears itself), and then the button paints
    // nothing.
    if (!m_item)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    const QColor color = selected ? m_tint : kUnselected;
    // The selected image is used only when selected and one is named; a selected tab with no
    // selected image falls back to the plain one.
    QPixmap icon = Images::imageNamed(selected && !m_item->selectedImageName().isEmpty() ? m_item->selectedImageName()
                                                                                        : m_item->imageName(),
                                      QSize(kIconSide, kIconSide));
    if (!icon.isNull()) {
        if (!m_item->drawsOriginalColors())
            icon = tinted(icon, color);
        // The icon is centred across the button, 5 points from the top: a button 80 wide puts it
        // at x 27.
        painter.drawPixmap(QRect((width() - kIconSide) / 2, 5, kIconSide, kIconSide), icon);
    }
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(color);
    // The title sits in a 14-point band starting at y 32, below the icon, which ends at y 30.
    painter.drawText(QRect(0, 32, width(), 14), Qt::AlignHCenter | Qt::AlignTop, m_item->title());
    if (!m_item->badgeValue().isEmpty()) {
        // An 18-point circle just right of the centre: a button 80 wide puts it at x 46.
        const QRect badge(width() / 2 + 6, 2, 18, 18);
        painter.setBrush(QColor(255, 59, 48));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(badge);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, m_item->badgeValue());
    }
}

TabBar::TabBar(QWidget *parent)
    : QWidget(parent)
    , m_tint(0, 122, 255)
{
}

void TabBar::setItems(const QList<TabBarItem *> &items)
{
    // Deleting the old buttons also ends their click connections, so old indexes are no longer
    // emitted.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new TabBarButton(items.at(i), this);
        button->setTint(m_tint);
        // Each button captures its index when made. A tap only emits it; the selection changes
        // when the owner calls setSelectedIndex.
        connect(button, &QAbstractButton::clicked, this, [this, i] { emit tapped(i); });
        button->show();
        m_buttons.append(button);
    }
    // Re-applies the stored index to the new buttons; -1 or an index past the end leaves none
    // checked.
    setSelectedIndex(m_selected);
    layoutButtons();
}

QList<TabBarItem *> TabBar::items() const
{
    QList<TabBarItem *> out;
    for (TabBarButton *button : m_buttons)
        out.append(button->item());
    return out;
}

TabBarButton *TabBar::buttonAt(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void TabBar::setSelectedIndex(int index)
{
    m_selected = index;
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setChecked(i == index);
}

void TabBar::setTintColor(const QColor &color)
{
    m_tint = color;
    for (TabBarButton *button : m_buttons)
        button->setTint(color);
}

void TabBar::layoutButtons()
{
    if (m_buttons.isEmpty())
        return;
    // Integer division: 375 points over 4 buttons gives 93 each, leaving 3 points empty on the
    // right.
    const int w = width() / static_cast<int>(m_buttons.size());
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setGeometry(i * w, 0, w, height());
}

void TabBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
}

void TabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(248, 248, 248, 245));
    // A 1-point line across the top separates the bar from the page above it.
    painter.fillRect(QRect(0, 0, width(), 1), QColor(0, 0, 0, 50));
}

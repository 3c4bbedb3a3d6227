/*
 * Draws a top bar for one NavigationItem at a time: showItem binds the item and rebuilds whenever
 * it reports a change, and a tint change rebuilds too, since the buttons carry the tint in their
 * style sheets. A rebuild drops the buttons the bar made and hides the page's own views. It then
 * sets the title or shows the item's title view, adds the left and right items and, when allowed,
 * a back button wired to backRequested. layoutContent places everything below the status bar's
 * height, and paintEvent fills the bar with its tint and a bottom hairline.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kSideMargin = 8;
constexpr int kItemSpacing = 6;

// Style sheet for the bar's text buttons: the tint as text colour, a 50% lighter tint while
// pressed, no background or border.
QString styleFor(const QColor &tint, int fontSize)
{
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: none; font-size: %2px; padding: 0 4px; }"
                          "QPushButton:pressed { color: %3; }")
        .arg(tint.name(QColor::HexArgb))
        .arg(fontSize)
        .arg(tint.lighter(150).name(QColor::HexArgb));
}

} // namespace

NavigationBar::NavigationBar(QWidget *parent)
    : QWidget(parent)
    , m_barTint(QColor::fromRgbF(0.97f, 0.97f, 0.97f))
    , m_tint(QColor(0, 122, 255))
    , m_titleColor(Qt::black)
    , m_title(new Label(this))
{
    // The default title face, 17 px bold, reaches the label through setTitleTextAttributes below.
    m_titleFont.setPixelSize(17);
    m_titleFont.setBold(true);
    m_title->setAlignment(Qt::AlignCenter);
    // Titles may come from the service or the user: never read as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setObjectName(QStringLiteral("navigationTitle"));
    setTitleTextAttributes(m_titleColor, m_titleFont);
    resize(Screen::width(), Screen::kTopBarsHeight);
    // The title's place is set here, so that showing it never sizes it to
    // its text first: that would open the bold face at start-up for a bar
    // that may show no title at all.
    layoutContent();
}

void NavigationBar::setBarTintColor(const QColor &color)
{
    m_barTint = color;
    update();
}

void NavigationBar::setTintColor(const QColor &color)
{
    m_tint = color;
    // The buttons hold the old tint in their style sheets, so they are made again rather than only
    // repainted.
    rebuild();
}

void NavigationBar::setTitleTextAttributes(const QColor &color, const QFont &font)
{
    m_titleColor = color;
    m_titleFont = font;
    m_title->setFont(font);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, color);
    m_title->setPalette(palette);
}

void NavigationBar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    update();
}

void NavigationBar::showItem(NavigationItem *item, bool hasBack, const QString &backTitle)
{
    // Only the old item's links to this bar go, so its changed signal no longer rebuilds the bar.
    if (m_item)
        disconnect(m_item, nullptr, this, nullptr);
    m_item = item;
    m_hasBack = hasBack;
    m_backTitle = backTitle;
    if (m_item)
        connect(m_item, &NavigationItem::changed, this, &NavigationBar::rebuild);
    rebuild();
}

QString NavigationBar::titleText() const { return m_title->text(); }
QAbstractButton *NavigationBar::backButton() const { return m_back; }

// Looks through the left and right items only; the back button is not searched, and a custom view
// that is no button is skipped.
QAbstractButton *NavigationBar::buttonNamed(const QString &objectName) const
{
    for (const auto &list : {m_left, m_right}) {
        for (const auto &w : list) {
            if (auto *button = qobject_cast<QAbstractButton *>(w.data()); button && button->objectName() == objectName)
                return button;
        }
    }
    return nullptr;
}

QWidget *NavigationBar::makeButton(const BarButtonItem &item)
{
    // A custom view is only reparented and shown; the bar neither restyles nor resizes it.
    if (item.customView) {
        item.customView->setParent(this);
        item.customView->show();
        return item.customView;
    }
    auto *button = new QPushButton(this);
    // This mark is how rebuild tells its own buttons, which it deletes, from custom views, which
    // it only hides.
    button->setProperty("madeByBar", true);
    button->setObjectName(item.objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    button->setStyleSheet(styleFor(m_tint, 16));
    if (!item.imageName.isEmpty()) {
        const QPixmap image = Images::imageNamed(item.imageName);
        button->setIcon(QIcon(image));
        // The logical size, so that a pixmap drawn at the screen's ratio is not shown enlarged.
        button->setIconSize(image.deviceIndependentSize().toSize());
    }
    button->setText(item.title);
    // Sized now, because layoutContent reads the widgets' widths and not their size hints.
    button->adjustSize();
    if (item.action)
        connect(button, &QPushButton::clicked, this, item.action);
    button->show();
    return button;
}

void NavigationBar::rebuild()
{
    // Custom views belong to their page and are only hidden; buttons made
    // here go.
    for (auto &list : {&m_left, &m_right}) {
        for (auto &w : *list) {
            if (w && w->property("madeByBar").toBool())
                w->deleteLater();
            else if (w)
                w->hide();
        }
        // The lists are emptied here and filled anew from the item below.
        list->clear();
    }
    // The back button is made again on every rebuild, with the current tint and back title.
    if (m_back)
        m_back->deleteLater();
    m_back = nullptr;
    // Each page shows only its own title: the last item's title view goes
    // from the bar as the side views do.
    QWidget *titleView = m_item ? m_item->titleView() : nullptr;
    // A title view still the current item's stays shown; one left from the previous item is
    // hidden, not deleted.
    if (m_titleView && m_titleView != titleView)
        m_titleView->hide();
    m_titleView = titleView;

    if (m_item) {
        if (titleView) {
            m_title->hide();
            titleView->setParent(this);
            // Held by the bar from here, it goes with its page's item.
            connect(m_item, &QObject::destroyed, titleView, &QObject::deleteLater, Qt::UniqueConnection);
            titleView->show();
        } else {
            m_title->setText(m_item->title());
            m_title->show();
        }
        for (const BarButtonItem &item : m_item->leftBarButtonItems())
            m_left.append(makeButton(item));
        for (const BarButtonItem &item : m_item->rightBarButtonItems())
            m_right.append(makeButton(item));
        // Custom views are the bar's children from here: like the title
        // view they go with their page's item, not with the bar.
        for (const auto &list : {m_left, m_right}) {
            for (const auto &w : list) {
                if (w && !w->property("madeByBar").toBool())
                    connect(m_item, &QObject::destroyed, w, &QObject::deleteLater, Qt::UniqueConnection);
            }
        }
        // A left item takes the back button's place: with hasBack set and two left items, no back
        // button is made.
        if (m_hasBack && m_left.isEmpty() && !m_item->hidesBackButton()) {
            auto *back = new QPushButton(QStringLiteral("\u2039 ") + m_backTitle, this);
            back->setObjectName(QStringLiteral("back"));
            back->setFlat(true);
            back->setStyleSheet(styleFor(m_tint, 17));
            back->adjustSize();
            connect(back, &QPushButton::clicked, this, &NavigationBar::backRequested);
            back->show();
            m_back = back;
        }
    } else {
        // Without an item the bar is left with no title and no buttons.
        m_title->clear();
    }
    layoutContent();
}

void NavigationBar::layoutContent()
{
    const int top = Screen::kStatusBarHeight;
    const int h = Screen::kNavigationBarHeight;
    int left = kSideMargin;
    auto place = [&](QWidget *w, int x) {
        // A widget with no height yet counts as the bar's full height; a taller one is clamped. If
        // the bar were 44 high, a 30 px button would sit 7 px below the top.
        const int height = std::min(w->height() > 0 ? w->height() : h, h);
        w->move(x, top + (h - height) / 2);
    };
    if (m_back) {
        place(m_back, left);
        left += m_back->width() + kItemSpacing;
    }
    for (const auto &w : m_left) {
        if (!w)
            continue;
        place(w, left);
        left += w->width() + kItemSpacing;
    }
    // Right items are placed from the right edge inward, the first of the list outermost.
    int right = width() - kSideMargin;
    for (const auto &w : m_right) {
        if (!w)
            continue;
        right -= w->width();
        place(w, right);
        right -= kItemSpacing;
    }
    // The title stays centred on the bar, narrowed evenly to clear the items.
    const int inset = std::max(left, width() - right) + kItemSpacing;
    if (m_item && m_item->titleView()) {
        QWidget *view = m_item->titleView();
        // A title view is centred on its own size and is not narrowed to clear the items.
        view->move((width() - view->width()) / 2, top + (h - view->height()) / 2);
    }
    // When the items reach past the middle, the title gets zero width rather than a negative one.
    m_title->setGeometry(inset, top, std::max(0, width() - 2 * inset), h);
}

void NavigationBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Right items hang from the bar's width, so every resize places them again.
    layoutContent();
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor fill = m_barTint;
    // Caps the fill's opacity at 0.96; a tint already more transparent keeps its own.
    if (m_translucent)
        fill.setAlphaF(std::min(fill.alphaF(), 0.96f));
    painter.fillRect(rect(), fill);
    // A one-pixel line along the bottom edge, black at alpha 40 of 255.
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(0, 0, 0, 40));
}

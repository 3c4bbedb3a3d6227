/*
 * Builds a pop-down menu over a host: a half-black dimming view the host's size, a
 * gradient-painted panel across the top with a close button, and entries the caller adds at given
 * tops. The dimming view is a child of the host, not the panel, so the panel deletes it itself;
 * removePanelOnly forgets it to leave it standing. The close button runs removeAll.
 */
#include "circle/pages/BlurredMenuPanel.h"

#include "circle/pages/PeopleViews.h"
#include "platform/ui/Button.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

namespace {

// Swallows touches: taps on the dimmed page do nothing.
class DimmingView : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 128)); }
    // The empty handlers leave the events accepted, so presses on the dimmed area go no further.
    void mousePressEvent(QMouseEvent *) override {}
    void mouseReleaseEvent(QMouseEvent *) override {}
};

} // namespace

BlurredMenuPanel::BlurredMenuPanel(QWidget *host, int height)
    : QWidget(host)
    , m_dimmingView(new DimmingView(host))
{
    const int width = host->width();
    m_dimmingView->setGeometry(0, 0, width, host->height());
    m_dimmingView->show();
    // The dimming view is raised first, so the panel, raised at the end of construction, ends
    // above it.
    m_dimmingView->raise();
    setGeometry(0, 0, width, height);
    m_closeButton = new Button(this);
    m_closeButton->setGeometry(width - 50, 30, 30, 30);
    m_closeButton->setBackgroundImage(QStringLiteral("closeBtnD_icon"), Button::Normal);
    m_closeButton->setBackgroundImage(QStringLiteral("closeBtnT_icon"), Button::Highlighted);
    connect(m_closeButton, &QAbstractButton::clicked, this, &BlurredMenuPanel::removeAll);
    show();
    raise();
}

BlurredMenuPanel::~BlurredMenuPanel()
{
    // The QPointer is null once the view is deleted or forgotten by removePanelOnly, and deleting
    // null does nothing.
    delete m_dimmingView;
}

QPushButton *BlurredMenuPanel::addEntry(const QString &title, int top)
{
    auto *entry = new QPushButton(title, this);
    entry->setGeometry(20, top, width() - 20, kEntryHeight);
    entry->setFlat(true);
    entry->setStyleSheet(QStringLiteral("QPushButton { text-align: left; color: white; background: transparent; border: none; }"
                                        "QPushButton:pressed { color: #dddddd; }"));
    entry->setFont(PeopleViews::systemFont(17));
    PeopleViews::filled(this, QRect(20, top + kEntryHeight, width() - 40, 1), Qt::white);
    entry->show();
    m_entries.append(entry);
    return entry;
}

void BlurredMenuPanel::removePanelOnly()
{
    hide();
    deleteLater();
    // Clearing the pointer keeps the destructor, run later through deleteLater, from deleting the
    // dimming view; whoever shows the alert must remove it.
    m_dimmingView = nullptr; // it outlives the panel
}

void BlurredMenuPanel::removeAll()
{
    delete m_dimmingView;
    hide();
    deleteLater();
}

void BlurredMenuPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient frost(0, 0, 0, height());
    frost.setColorAt(0, QColor(120, 120, 124, 235));
    frost.setColorAt(1, QColor(150, 150, 156, 225));
    painter.fillRect(rect(), frost);
}

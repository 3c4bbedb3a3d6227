/*
 * Builds a popup overlay that fades in and holds a white rounded card. The card has a coloured
 * title strip and then one flat icon button per row, stacked at rowHeight. Clicking row i
 * dismisses with index i, and tapping outside dismisses with -1. The frame is given in the
 * presenting view's coordinates and converted to window coordinates only when shown, and
 * panelFrame hands that back to the overlay.
 */
#include "platform/ui/PopoverListView.h"

#include "platform/ui/Images.h"
#include "platform/ui/Label.h"

#include <QPushButton>

namespace {

constexpr int kIconSize = 30;
constexpr int kCornerRadius = 6;

} // namespace

PopoverListView::PopoverListView(const QString &title, const QList<Row> &rows, qreal rowHeight, const QRect &frame)
    : PopupOverlay(FadeIn)
    , m_title(title)
    , m_rows(rows)
    , m_rowHeight(rowHeight)
    , m_frame(frame)
{
    auto *card = new QWidget(panel());
    card->setObjectName(QStringLiteral("popoverCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#popoverCard { background: white; border-radius: %1px; }").arg(kCornerRadius));
    card->setGeometry(0, 0, frame.width(), frame.height());

    auto *titleLabel = new Label(title, card);
    titleLabel->setObjectName(QStringLiteral("popoverTitle"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setStyleSheet(QStringLiteral("color: white; background: rgb(217, 59, 26); font-size: 17px;"
                                             "border-top-left-radius: %1px; border-top-right-radius: %1px;")
                                  .arg(kCornerRadius));
    // The title strip's top corners are rounded with the card's radius, so it fits the card's
    // outline.
    titleLabel->setGeometry(0, 0, frame.width(), kTitleHeight);

    for (int i = 0; i < rows.size(); ++i) {
        auto *button = new QPushButton(rows[i].text, card);
        button->setObjectName(QStringLiteral("popoverRow%1").arg(i));
        button->setIcon(QIcon(Images::imageNamed(rows[i].imageName, QSize(kIconSize, kIconSize))));
        button->setIconSize(QSize(kIconSize, kIconSize));
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding-left: 15px; font-size: 17px;"
                                             "color: black; border: none; border-bottom: 1px solid rgb(224, 224, 224); }"
                                             "QPushButton:pressed { background: rgb(217, 217, 217); }"));
        // Row i starts below the title at kTitleHeight + i·rowHeight; with a rowHeight of 44, row
        // 2 starts 88 below the title. A fractional height is truncated.
        button->setGeometry(0, int(kTitleHeight + i * rowHeight), frame.width(), int(rowHeight));
        connect(button, &QPushButton::clicked, this, [this, i] { dismissWithClickedButtonIndex(i); });
        m_buttons << button;
    }
}

void PopoverListView::showInView(QWidget *view)
{
    // Without a view or its window, nothing is shown.
    if (!view || !view->window())
        return;
    // The window frame is stored before present, because the overlay asks panelFrame for it.
    m_windowFrame = QRect(view->mapTo(view->window(), m_frame.topLeft()), m_frame.size());
    present(view);
}

QRect PopoverListView::panelFrame(const QSize &) const
{
    // The panel always takes the stored frame, whatever size is proposed.
    return m_windowFrame;
}

void PopoverListView::tappedOutside()
{
    dismissWithClickedButtonIndex(-1);
}

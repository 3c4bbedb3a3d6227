/*
 * Builds the whole pinned row once, in the constructor: a filled blue tag label with fixed text, a
 * black content label to its right, and a grey one-pixel line on the last row of the kHeight-tall
 * cell.
 */
#include "circle/pages/PinnedCell.h"

#include "circle/pages/CircleCellViews.h"
#include "platform/ui/Screen.h"
#include "ui/Frame.h"

#include <QLabel>

namespace {

const QColor kTagColor(88, 183, 244);
const QColor kLineColor(211, 211, 211);

} // namespace

PinnedCell::PinnedCell(QWidget *parent) : TableViewCell(StyleDefault, QString(), parent)
{
    setSelectionStyle(SelectionStyleNone);
    QWidget *content = contentView();
    const int screenWidth = Screen::width();
    m_tagLabel = CircleCellViews::label(content, QRect(20, 12, 40, 20), Qt::white);
    m_tagLabel->setAlignment(Qt::AlignCenter);
    m_tagLabel->setText(kTagText);
    m_tagLabel->setAutoFillBackground(true);
    QPalette palette = m_tagLabel->palette();
    palette.setColor(QPalette::Window, kTagColor);
    m_tagLabel->setPalette(palette);

    // Placed from the tag's right edge plus 5, so it follows the tag's frame. With the tag at 20
    // and 40 wide, it starts at 65.
    m_contentLabel = CircleCellViews::label(content, QRect(int(Frame::right(m_tagLabel)) + 5, 12, screenWidth - 40, 20),
                                            Qt::black);

    auto *line = new QWidget(content);
    // kHeight - 1 puts the separator on the cell's last pixel row: row 43 of 44.
    line->setGeometry(0, kHeight - 1, screenWidth, 1);
    line->setAutoFillBackground(true);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window, kLineColor);
    line->setPalette(linePalette);
}

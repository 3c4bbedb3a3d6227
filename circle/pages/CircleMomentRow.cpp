/*
 * Builds a standalone moment row from a YMTextData. The avatar, name and relative time sit at
 * fixed places, with the text view below them. The text view's height comes from the data's
 * shuoshuoHeight rather than from measuring here. Each call makes a new, unselectable cell whose
 * views are not connected to anything.
 */
#include "circle/pages/CircleMomentRow.h"

#include "circle/RelativeTimeText.h"
#include "circle/pages/CircleCellParts.h"
#include "circle/pages/WFTextView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/URLImageView.h"

#include <QLabel>

TableViewCell *CircleMomentRow::make(const YMTextData &textData)
{
    using namespace CircleCellParts;
    auto *cell = new TableViewCell;
    cell->setSelectionStyle(TableViewCell::SelectionStyleNone);
    cell->setBackgroundColor(Qt::white);
    const WFMessageBody &moment = textData.messageBody;
    URLImageView *avatarView = avatar(cell->contentView(), QRect(10, 10, 40, 40));
    // The URL is built from the poster's image string as it stands, with the placeholder that
    // avatar() set.
    avatarView->setImageWithURL(QUrl(moment.posterImgstr), avatarView->placeholderImage());
    QLabel *name = label(cell->contentView(), QRect(60, 10, 200, 20), 15, QColor(131, 169, 222));
    name->setText(moment.posterName);
    QLabel *time = label(cell->contentView(), QRect(60, 32, 200, 16), 12, Qt::gray);
    time->setText(RelativeTimeText::text(moment.posterTime));
    // The width is the screen less YMTextData::kTextViewInset. The height is taken from the data,
    // so the data must already have been measured for this width.
    auto *text = new WFTextView(QRect(20, 60, Screen::width() - YMTextData::kTextViewInset, textData.shuoshuoHeight),
                                cell->contentView());
    text->setAttributedData(textData.attributedDataShuoshuo);
    text->setIsFold(false);
    text->setOldStringAndNewString(textData.messageBody.posterContent, textData.showShuoShuo);
    return cell;
}

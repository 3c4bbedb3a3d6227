/*
 * Fills a moment's layout model from its message body and measures it. The drawn text, with
 * emotion codes replaced, is searched for links and broken into lines at the list width less the
 * inset. Photos take one fixed-height row per three.
 */
#include "circle/YMTextData.h"

#include "circle/EmotionToken.h"
#include "circle/ILRegularExpressionManager.h"

#include <algorithm>
#include <cmath>

void YMTextData::setMessageBody(const WFMessageBody &body)
{
    messageBody = body;
    showImageArray = body.posterPostImage;
    favourArray = body.posterFavour.toVariantList();
    showShuoShuo = body.posterContent;
    replyDataSource = body.posterReplies;
    hasFavour = body.isFavour;
}

qreal YMTextData::calculateShuoshuoHeightWithWidth(qreal width, bool unfolded, const MomentWidthMeasure &measure)
{
    typeview = MatchShuoshuo;
    // Links are matched on the drawn text, so their ranges index completionShuoshuo, not
    // showShuoShuo.
    completionShuoshuo = EmotionToken::drawnText(showShuoShuo);
    matchString(completionShuoshuo, typeview);

    const MomentTypesetter typesetter(completionShuoshuo, EmotionToken::drawnPositions(EmotionToken::tokensIn(showShuoShuo)),
                                      measure);
    // Example: a width of 375 gives floor(335) = 335 points; a width under 40 clamps to 0.
    shuoshuoWidth = std::max<qreal>(0, std::floor(width - kTextViewInset));
    const qsizetype lines = typesetter.lineCount(shuoshuoWidth);
    islessLimit = lines <= kFoldLines;
    return textHeight(lines, !unfolded);
}

void YMTextData::calculateShowImageHeight()
{
    const qsizetype count = showImageArray.size();
    if (count == 0) {
        showImageArray.clear();
        return;
    }
    // Rounds up to whole rows: 4 photos give (3/3+1)*90 = 180, and 3 give 90.
    showImageHeight = ((count - 1) / kPhotosPerRow + 1) * kPhotoRowHeight;
}

void YMTextData::matchString(const QString &text, uint kind)
{
    if (kind != MatchShuoshuo)
        return;
    attributedDataShuoshuo = ILRegularExpressionManager::matchMobileLink(text);
    attributedDataShuoshuo.append(ILRegularExpressionManager::matchWebLink(text));
}

qreal YMTextData::textHeight(qsizetype lines, bool folded)
{
    // Folded text shows at most 10 lines: 14 lines give 250 points folded and 350 unfolded.
    return (folded ? std::min<qsizetype>(lines, kFoldLines) : lines) * kLineHeight;
}

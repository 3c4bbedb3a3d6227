#pragma once

#include "circle/LinkRangeItem.h"
#include "circle/MomentTypesetter.h"
#include "circle/WFMessageBody.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The layout model of one moment in a list: the text that is drawn (emotion
// codes replaced), its links, and the heights of the text and photo blocks.
// Measuring is a pure function of the text, the width and the width measure,
// so models may be measured on any thread.
class YMTextData
{
public:
    static constexpr qreal kLineHeight = 25;
    static constexpr int kFoldLines = 10;
    // The text view stands 20 points in from either side of the given width.
    static constexpr qreal kTextViewInset = 40;
    static constexpr qreal kPhotoRowHeight = 90;
    static constexpr int kPhotosPerRow = 3;

    // Which text the link search works on.
    enum MatchKind : uint { MatchShuoshuo = 0 };

    WFMessageBody messageBody;
    QStringList showImageArray; // empty: no photos
    QVariantList favourArray;
    QString showShuoShuo;
    QList<ReplyInfoData> replyDataSource; // the moment's comments, in reply order
    bool hasFavour = false;
    QString completionShuoshuo;
    QList<LinkRangeItem> attributedDataShuoshuo;
    qreal shuoshuoHeight = 0;
    // The width in whole points the text was broken into lines at; the cell
    // draws it at this width, so the drawn lines are the measured ones. 0
    // until measured.
    qreal shuoshuoWidth = 0;
    qreal showImageHeight = 0;
    bool foldOrNot = true;
    bool islessLimit = false;
    uint typeview = MatchShuoshuo;

    void setMessageBody(const WFMessageBody &body);
    void setShuoshuoHeight(qreal height) { shuoshuoHeight = height; }

    // Fills the drawn text and its links, sets islessLimit and shuoshuoWidth,
    // and returns the text block's height at `width` (the list's width; the
    // text is 40 less).
    qreal calculateShuoshuoHeightWithWidth(qreal width, bool unfolded, const MomentWidthMeasure &measure);
    void calculateShowImageHeight();
    // The link search over `text`: mobile numbers first, then web links.
    void matchString(const QString &text, uint kind);

    // Lines and heights of a drawn text, shared with the text view.
    static qreal textHeight(qsizetype lines, bool folded);
};

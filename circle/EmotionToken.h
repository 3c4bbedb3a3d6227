#pragma once

#include "circle/TextRange.h"

#include <QList>
#include <QString>

// An emotion inside moment text, written "[em:<number>:]"; the number names
// its picture. It is drawn as one space with the picture over it.
struct EmotionToken
{
    static constexpr char16_t kPattern[] = u"\\[em:(\\d+):\\]";

    TextRange range; // in the text as stored
    QString number;

    // The tokens of `text`, in text order.
    static QList<EmotionToken> tokensIn(const QString &text);
    // `text` with every token replaced by one space.
    static QString drawnText(const QString &text);
    // Where the tokens' spaces stand in the drawn text, in text order.
    static QList<qsizetype> drawnPositions(const QList<EmotionToken> &tokens);
};

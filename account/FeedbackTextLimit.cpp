#include "account/FeedbackTextLimit.h"

QString FeedbackTextLimit::limited(const QString &text)
{
    if (!exceeds(text))
        return text;
    const int cut = text.at(kMaxUnits - 1).isHighSurrogate() ? kMaxUnits - 1 : kMaxUnits;
    return text.left(cut);
}

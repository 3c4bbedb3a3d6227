#include "account/TextLengthCap.h"

#include "account/InputLengthRule.h"

QString TextLengthCap::cut(const QString &text, int units)
{
    if (text.size() <= units)
        return text;
    const int kept = (units > 0 && text.at(units - 1).isHighSurrogate()) ? units - 1 : units;
    return text.left(kept);
}

int TextLengthCap::editStart(const QString &before, const QString &after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype start = 0;
    while (start < shorter && before.at(start) == after.at(start))
        ++start;
    // A pair is one character: an edit inside one begins at its first half.
    if (start > 0 && start < before.size() && before.at(start - 1).isHighSurrogate())
        --start;
    return int(start);
}

QString TextLengthCap::afterEdit(const QString &before, const QString &after, int units)
{
    if (InputLengthRule::accepts(editStart(before, after), units))
        return after;
    return cut(before, units);
}

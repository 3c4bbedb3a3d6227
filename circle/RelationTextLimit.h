#pragma once

#include <QString>

// The length limits of the relative editors, in UTF-16 units: a remark
// takes 10, a care message 30. A cut never splits a character: when the
// last kept unit would be the first half of a surrogate pair, the pair goes.
class RelationTextLimit
{
public:
    static constexpr int kRemark = 10;
    static constexpr int kCareMessage = 30;

    static QString cut(const QString &text, int units);
};

#pragma once

#include "circle/YMTextData.h"

class TableViewCell;

// The row of one moment on the pages that show it alone or in a list of
// their own (comments, a message's moment), drawn as in the feed.
class CircleMomentRow
{
public:
    // A moment row without its like, comment, delete and block buttons.
    static TableViewCell *make(const YMTextData &textData);
};

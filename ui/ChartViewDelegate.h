#pragma once

// Told of each tap on a bar of a DateByItemView, before the highlight
// changes. `tag` is the bar's position in label order plus 1; the delegate
// reads the label and value at tag - 1 in its own copies of what it passed.
class ChartViewDelegate
{
public:
    virtual ~ChartViewDelegate() = default;
    virtual void didClickedButton(int tag) = 0;
};

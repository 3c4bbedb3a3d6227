#pragma once

// The feedback text's limit of 100 UTF-16 units. A longer text is cut to its
// first 100 units, or 99 when the 100th would split a character (an emoji
// counts as two units), so the text never ends in half a character
// (TextEditCap does the cutting).
class FeedbackTextLimit
{
public:
    static constexpr int kMaxUnits = 100;
};

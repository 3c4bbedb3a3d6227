#pragma once

// How long the account fields may grow: an edit is taken only when it begins
// before the field's limit, counted in UTF-16 positions. Typing at the end
// stops there while deleting keeps working; an edit that begins earlier
// (a paste) is taken whole, so the text may end up longer.
class InputLengthRule
{
public:
    static constexpr int kPhoneNumber = 11;
    static constexpr int kPassword = 16;

    static bool accepts(int location, int limit) { return location < limit; }
};

#pragma once

class QTextEdit;

// Holds a text view to a length cap as the user edits it: a longer text is
// cut at its end (never inside a character) and the cursor stays where the
// edit left it, or at the new end when that was cut away, so a paste in the
// middle does not throw the cursor to the end.
class TextEditCap
{
public:
    // Call on the view's textChanged; a text within `units` is left alone.
    static void apply(QTextEdit *view, int units);
};

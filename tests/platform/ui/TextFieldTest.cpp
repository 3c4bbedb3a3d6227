#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

namespace {

// Where an edit began, told from the text and the cursor before and after
// it: the cases where the texts alone would mislead (repeated characters, a
// selection, a surrogate pair).
TEST(TextField, AnEditIsPlacedByTheCursorNotByTheTextAlone)
{
    const QString emoji = QStringLiteral("\U0001F600");
    const struct
    {
        const char *name;
        QString before;
        int cursor, selectionStart, selectionLength;
        QString after;
        int cursorAfter;
        int location, length;
        QString replacement;
    } cases[] = {
        {"typing at the end", "138", 3, 3, 0, "1381", 4, 3, 0, "1"},
        {"typing before the same character", "11", 0, 0, 0, "111", 1, 0, 0, "1"},
        {"a backspace among repeats", "1121", 2, 2, 0, "121", 1, 1, 1, ""},
        {"a forward delete", "abc", 1, 1, 0, "ac", 1, 1, 1, ""},
        {"typing over a selection", "abcd", 3, 1, 2, "aXd", 2, 1, 2, "X"},
        {"typing over a selection with its own first letter", "abc", 2, 0, 2, "ac", 1, 0, 2, "a"},
        {"a paste at 0", "13800000001", 0, 0, 0, "+8613800000001", 3, 0, 0, "+86"},
        {"a backspace over an emoji", "1" + emoji, 3, 3, 0, "1", 1, 1, 2, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TextField::Edit edit =
            TextField::editBetween(c.before, c.cursor, c.selectionStart, c.selectionLength, c.after, c.cursorAfter);
        EXPECT_EQ(edit.location, c.location);
        EXPECT_EQ(edit.length, c.length);
        EXPECT_EQ(edit.replacement, c.replacement);
    }
}

} // namespace

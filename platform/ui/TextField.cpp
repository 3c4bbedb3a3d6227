/*
 * Lets an owner veto user edits to a QLineEdit. event() saves the text, cursor and selection, lets
 * the line edit handle the event, and, if the text changed, editBetween turns the old and new text
 * into one replaced range for ShouldChange. A refusal restores what was saved, then calls the
 * refused callback.
 */
#include "platform/ui/TextField.h"

#include <algorithm>

TextField::TextField(QWidget *parent)
    : QLineEdit(parent)
{
}

TextField::Edit TextField::editBetween(const QString &before, int cursorBefore, int selectionStart,
                                       int selectionLength, const QString &after, int cursorAfter)
{
    // An edit replaces the selection when there is one; else it inserts at
    // the cursor or deletes next to it, leaving the cursor at its start.
    int location = selectionLength > 0 ? selectionStart : std::min(cursorBefore, cursorAfter);
    // The length of the common prefix bounds where the edit can start. For example, "abc" to
    // "abXc" with the cursor at 2 then 3 gives location 2, suffix 1, length 0 and replacement "X".
    int prefix = 0;
    const int shorter = static_cast<int>(std::min(before.size(), after.size()));
    while (prefix < shorter && before.at(prefix) == after.at(prefix))
        ++prefix;
    location = std::clamp(location, 0, prefix);

    // The suffix stops where it would overlap the prefix in the shorter text; for "aa" to "aaa" it
    // stays at 1, so the edit inserts one "a" at 2.
    const int room = shorter - location;
    int suffix = 0;
    while (suffix < room && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;

    Edit edit;
    edit.location = location;
    edit.length = static_cast<int>(before.size()) - location - suffix;
    edit.replacement = after.mid(location, after.size() - location - suffix);
    return edit;
}

bool TextField::event(QEvent *event)
{
    if (!m_shouldChange)
        return QLineEdit::event(event);
    const QString before = text();
    const int cursorBefore = cursorPosition();
    // Without a selection the edit starts at the cursor and replaces nothing.
    const int selectionStart = hasSelectedText() ? QLineEdit::selectionStart() : cursorBefore;
    const int selectionLength = hasSelectedText() ? QLineEdit::selectionLength() : 0;

    const bool handled = QLineEdit::event(event);
    const QString after = text();
    // Events that change no text, such as cursor moves, are not put to the owner.
    if (after == before)
        return handled;
    const Edit edit = editBetween(before, cursorBefore, selectionStart, selectionLength, after, cursorPosition());
    if (!m_shouldChange(edit.location, edit.length, edit.replacement)) {
        setText(before);
        if (selectionLength > 0)
            setSelection(selectionStart, selectionLength);
        else
            setCursorPosition(cursorBefore);
        if (m_refused)
            m_refused();
    }
    return handled;
}

/*
 * Cuts a text view's plain text to a unit cap with TextLengthCap, then puts the cursor back where
 * it was, clamped to the kept text.
 */
#include "account/pages/TextEditCap.h"

#include "account/TextLengthCap.h"

#include <QTextCursor>
#include <QTextEdit>

void TextEditCap::apply(QTextEdit *view, int units)
{
    const QString text = view->toPlainText();
    if (text.size() <= units)
        return;
    const QString kept = TextLengthCap::cut(text, units);
    // The position is read before setPlainText moves the cursor. For example, a cursor at 35 in a
    // 40-unit text capped at 30 lands at 30. The textChanged that setPlainText fires then finds
    // the text within the cap and returns.
    const int position = qMin(view->textCursor().position(), int(kept.size()));
    view->setPlainText(kept);
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(position);
    view->setTextCursor(cursor);
}

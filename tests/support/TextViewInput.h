#pragma once

#include <QApplication>
#include <QClipboard>
#include <QString>
#include <QTest>
#include <QTextEdit>

// Enters text into a text view as a user would, at its cursor: `typed` key
// by key, then `pasted` from the clipboard in one edit. Either may be empty.
inline void typeThenPaste(QTextEdit *view, const QString &typed, const QString &pasted)
{
    if (!typed.isEmpty())
        QTest::keyClicks(view, typed);
    if (!pasted.isEmpty()) {
        QApplication::clipboard()->setText(pasted);
        view->paste();
    }
}

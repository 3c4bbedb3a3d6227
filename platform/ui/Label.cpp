/*
 * Labels start as plain text; only setOwnRichText switches the format, and it stays switched.
 */
#include "platform/ui/Label.h"

Label::Label(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

Label::Label(const QString &text, QWidget *parent)
    : Label(parent)
{
    setText(text);
}

void Label::setOwnRichText(const QString &html)
{
    setTextFormat(Qt::RichText);
    setText(html);
}

#include "activity/pages/Page.h"
#include "platform/ui/Label.h"

// Uses of QLabel that make none: a new QLabel named in a comment, pointers and casts.
QLabel *nameLabel(QWidget *parent, const QString &name)
{
    auto *label = new Label(name, parent);
    label->setTextFormat(Qt::PlainText);
    return qobject_cast<QLabel *>(label);
}

void showOwnNote(Label *note)
{
    note->setOwnRichText(QStringLiteral("<b>3</b>"));
}

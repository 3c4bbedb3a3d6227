/*
 * Puts a host-supplied string into a Label after setting Qt::AutoText on it.
 */
#include "platform/ui/Label.h"

void showNotice(Label *notice, const QString &fromHost)
{
    notice->setTextFormat(Qt::AutoText);
    notice->setText(fromHost);
}

/*
 * Opens the web page at `next` under the localized "Next_up" title and keeps the address for
 * `next()`.
 */
#include "ranking/pages/NextViewController.h"

#include "platform/core/Localized.h"

NextViewController::NextViewController(const QString &next, QWidget *parent)
    : GameWebViewController(Localized::text("Next_up"), next, parent)
    , m_next(next)
{
}

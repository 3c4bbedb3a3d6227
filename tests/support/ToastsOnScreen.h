#pragma once

#include "ui/OMGToast.h"

#include <QAbstractButton> // a toast's content view is one
#include <QStringList>
#include <QWidget>

// The toasts a page test sees in its window.
namespace ToastsOnScreen {

// Texts of the toasts on screen, oldest first.
inline QStringList texts(const QWidget *window)
{
    QStringList out;
    for (OMGToast *toast : window->findChildren<OMGToast *>())
        out << toast->text();
    return out;
}

// Takes every toast off the screen at once (a case of a table starts clean).
inline void clear(const QWidget *window)
{
    for (OMGToast *toast : window->findChildren<OMGToast *>())
        delete toast->contentView();
}

} // namespace ToastsOnScreen

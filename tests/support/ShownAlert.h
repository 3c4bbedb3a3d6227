#pragma once

#include "platform/ui/AlertView.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>

// The alert with this title that shows now, else null.
inline AlertView *shownAlert(const QString &title)
{
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *alert = qobject_cast<AlertView *>(widget); alert && alert->isVisible() && alert->title() == title)
            return alert;
    return nullptr;
}

// Waits for the alert with this title; null when it never shows.
inline AlertView *awaitAlert(const QString &title)
{
    AlertView *found = nullptr;
    TestEnvironment::waitUntil([&] { return (found = shownAlert(title)) != nullptr; });
    return found;
}

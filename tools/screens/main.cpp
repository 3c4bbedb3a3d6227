#include "tools/screens/ScreenClock.h"
#include "tools/screens/ScreenRegistry.h"
#include "tools/screens/SteadyScreen.h"

#include "platform/core/Localized.h"
#include "platform/core/Sandbox.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/ViewController.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

// Renders each registered screen in its own fresh sandbox, at the same fixed
// moment, to DIR/<name>.png, creating DIR when it is missing.
// Optional further arguments pick screens whose names contain them.
int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ScreenClock::fixTimeZone();
    QApplication app(argc, argv);
    Localized::install(&app);
    ViewController::setAnimationsEnabled(false);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: pacelet-screens DIR [filter...]\n");
        return 2;
    }
    const QDir out(QDir(args.at(1)).absolutePath());
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    const QStringList filters = args.mid(2);
    int written = 0;
    for (const auto &screen : ScreenRegistry::all()) {
        // Named, not bound: a lambda may not capture a structured binding
        // before C++20, and clang 14 does not allow it yet.
        const QString &name = screen.first;
        const auto &make = screen.second;
        if (!filters.isEmpty()
            && std::none_of(filters.begin(), filters.end(), [&](const QString &f) { return name.contains(f); }))
            continue;
        QTemporaryDir sandbox;
        Sandbox::setHome(sandbox.path());
        UserDefaults::resetStandardUserDefaults();
        ScreenClock::start();
        QWidget *widget = make();
        widget->show();
        QTest::qWait(50);
        SteadyScreen::settle(widget);
        const QString path = out.filePath(name + QStringLiteral(".png"));
        if (widget->grab().save(path)) {
            std::printf("%s\n", qPrintable(path));
            ++written;
        } else {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        }
        delete widget;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return written > 0 ? 0 : 1;
}

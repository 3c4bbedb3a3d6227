#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// A screen is a named function that builds what is to be drawn (usually the
// app window with a page on it) in a fresh sandbox, after the preferences it
// needs are set. Files register their screens with PACELET_SCREEN.
class ScreenRegistry
{
public:
    using Factory = std::function<QWidget *()>;

    static void add(const QString &name, Factory factory);
    static const std::vector<std::pair<QString, Factory>> &all();
};

struct ScreenRegistrar
{
    ScreenRegistrar(const char *name, ScreenRegistry::Factory factory)
    {
        ScreenRegistry::add(QString::fromUtf8(name), std::move(factory));
    }
};

#define PACELET_SCREEN_CONCAT2(a, b) a##b
#define PACELET_SCREEN_CONCAT(a, b) PACELET_SCREEN_CONCAT2(a, b)
// PACELET_SCREEN("name") { ...; return widget; }
#define PACELET_SCREEN(name)                                                                                           \
    static QWidget *PACELET_SCREEN_CONCAT(makeScreen_, __LINE__)();                                                    \
    static const ScreenRegistrar PACELET_SCREEN_CONCAT(screenRegistrar_, __LINE__)(                                    \
        name, &PACELET_SCREEN_CONCAT(makeScreen_, __LINE__));                                                           \
    static QWidget *PACELET_SCREEN_CONCAT(makeScreen_, __LINE__)()

#pragma once

#include <QDateTime>

#include <functional>

// The app's one clock. Code asks it for the time instead of the system, so
// tests can fix the time (and the time zone) the app sees.
class Clock
{
public:
    static QDateTime now();
    static qint64 nowMs();
    static void setNow(std::function<QDateTime()> source);
    static void setFixed(const QDateTime &instant);
    static void reset();
};

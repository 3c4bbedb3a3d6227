#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

class QObject;
class ServiceHostSim;

// The one moment the screens are drawn at: a fixed evening of a fixed day in
// the app's home time zone, whatever the day and place they are rendered, so
// that two renders of the same build give the same bytes. Every screen starts
// at it; a screen that needs another hour of the same day moves the clock
// there and keeps it until its picture is taken.
class ScreenClock
{
public:
    static QDate today();
    // Today at `time`, in the process's (fixed) local time.
    static QDateTime at(const QTime &time);
    // Sets the process's time zone; before anything reads local time.
    static void fixTimeZone();
    // Fixes the app's clock at the run's moment (20:00 today).
    static void start();
    // Fixes the app's clock at `time` today and returns that moment.
    static QDateTime setTime(const QTime &time);
    // A simulated host, not yet listening, whose time is the app's clock.
    static ServiceHostSim *newHost(QObject *parent = nullptr);
};

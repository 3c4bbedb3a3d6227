#include "tools/screens/ScreenClock.h"

#include "platform/core/Clock.h"
#include "sim/servicehost/ServiceHostSim.h"

#include <QByteArray>

#include <ctime>

namespace {
// A Sunday; the competition cards' fixed texts speak of this week.
const QDate kToday(2024, 3, 10);
const QTime kEvening(20, 0);
} // namespace

QDate ScreenClock::today() { return kToday; }

QDateTime ScreenClock::at(const QTime &time) { return QDateTime(kToday, time); }

void ScreenClock::fixTimeZone()
{
    // Local days and hours are those of the app's users wherever it renders.
    qputenv("TZ", "Asia/Shanghai");
    tzset();
}

void ScreenClock::start() { setTime(kEvening); }

QDateTime ScreenClock::setTime(const QTime &time)
{
    const QDateTime moment = at(time);
    Clock::setFixed(moment);
    return moment;
}

ServiceHostSim *ScreenClock::newHost(QObject *parent)
{
    auto *host = new ServiceHostSim(parent);
    host->state().setClock(&Clock::nowMs);
    return host;
}

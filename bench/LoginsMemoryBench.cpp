// Memory over many logins in one run: the app's welcome stack and tab shell
// (offscreen) against the simulated service host and two simulated bands in
// this process, the two users logging in and out in turn, twenty times. Each
// login reaches the logged-in shell and ends its first sync (download, store,
// upload) before the process's resident set is read, once the pages of the
// users who left have been deleted and the sync's toast has gone (about 2.3 s
// a login, so the run takes some 45 s). Prints the resident set and the heap
// in use after every login, and "resident memory after login 20 / after
// login 2: R (target <= 1.10)". The heap in use (what malloc has handed out
// and not had back) shows a leak that the resident set, which keeps freed
// pages, hides.

#include "RatioReporter.h"
#include "platform/core/BackgroundQueue.h"
#include "platform/core/Localized.h"
#include "platform/core/ServiceRegistry.h"
#include "platform/ui/ViewController.h"
#include "tests/shell/TwoUsersOnOnePhone.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <map>

namespace {

constexpr int kLogins = 20;
constexpr double kTargetRatio = 1.10;

// The process's resident set in kB, as /proc/self/status gives it.
double residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression line(QStringLiteral("^VmRSS:\\s+(\\d+) kB"), QRegularExpression::MultilineOption);
    return line.match(QString::fromLatin1(status.readAll())).captured(1).toDouble();
}

// Bytes malloc has handed out and not had back, in kB.
double heapInUseKb()
{
    return double(mallinfo2().uordblks) / 1024.0;
}

// Lets what is queued run to its end: the deferred deletes of the pages the
// last logout took down, replies, background work.
void settle()
{
    BackgroundQueue::waitForDone();
    QThreadPool::globalInstance()->waitForDone();
    for (int round = 0; round < 3; ++round)
        TestEnvironment::processEvents();
}

struct Reading
{
    double residentKb = 0;
    double heapKb = 0;
};

// The logout suite's two users, their bands and the app's pages, driven
// through the logins one after the other.
class Logins : public TwoUsersOnOnePhone
{
public:
    // Reads the memory after each login's sync; false when a login failed.
    bool run(std::map<int, Reading> &readings)
    {
        SetUp();
        bool done = !HasFailure();
        for (int login = 1; done && login <= kLogins; ++login) {
            HomePageViewController *home = logInAndSync(login);
            done = home != nullptr;
            if (!done)
                break;
            // The sync's count toast stays 2 s, then fades: a user logs in
            // slower than that, so it has gone by the reading.
            done = TestEnvironment::waitUntil([this] { return toasts().isEmpty(); }, 10000);
            if (!done)
                break;
            settle();
            readings[login] = Reading{residentKb(), heapInUseKb()};
            logOutFrom(home);
            done = !HasFailure();
        }
        TearDown();
        return done;
    }

private:
    void TestBody() override {}
};

void BM_LoginsMemory(benchmark::State &state)
{
    std::map<int, Reading> readings;
    for (auto _ : state) {
        auto logins = std::make_unique<Logins>();
        if (!logins->run(readings)) {
            state.SkipWithError("a login did not reach its shell or end its sync");
            return;
        }
    }
    for (int login : {2, 3, kLogins}) {
        state.counters["rss_kB_login" + std::to_string(login)] = readings[login].residentKb;
        state.counters["heap_kB_login" + std::to_string(login)] = readings[login].heapKb;
    }
    std::printf("\nlogin  resident kB  heap in use kB\n");
    for (const auto &[login, reading] : readings)
        std::printf("%5d  %11.0f  %14.0f\n", login, reading.residentKb, reading.heapKb);
    std::printf("\n");
}
BENCHMARK(BM_LoginsMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The environment the tests run the same pages in: offscreen, the
    // simulated Bluetooth backend, GoogleTest's checks of the pages' driver.
    TestEnvironment::setUpProcess(argc, argv);
    QApplication app(argc, argv);
    Localized::install(&app);
    ViewController::setAnimationsEnabled(false);
    QTemporaryDir home;
    Sandbox::setHome(home.path());
    RatioReporter reporter;
    reporter.addCounterRatio("BM_LoginsMemory", "rss_kB_login20", "rss_kB_login2",
                             "resident memory after login 20 / after login 2", kTargetRatio);
    reporter.addCounterRatio("BM_LoginsMemory", "rss_kB_login20", "rss_kB_login3",
                             "resident memory after login 20 / after login 3");
    reporter.addCounterRatio("BM_LoginsMemory", "heap_kB_login20", "heap_kB_login2",
                             "heap in use after login 20 / after login 2");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    benchmark::Shutdown();
    for (QWidget *widget : QApplication::topLevelWidgets())
        widget->deleteLater();
    TestEnvironment::processEvents();
    ServiceRegistry::resetAll();
    return 0;
}

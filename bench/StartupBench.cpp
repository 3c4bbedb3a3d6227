// Process start to the first painted frame (offscreen) of the welcome page and
// of the logged-in shell (a returning user's, and on an empty home), beside a
// bare Qt Widgets program showing one window.
//
// A launch is timed from just before its process starts to the process's
// exit right after the first frame. Each probe also prints the moment its
// first frame was done, on the steady clock; the time to that moment is shown
// beside as the counter frame_ms. It leaves out what a program does after
// its first frame (the work it queued for then, its teardown), which for the
// bare window is a fifth to a quarter of its time.
//
// Each case is timed over 41 repetitions of one launch (the returning user's
// each after an untimed launch of its own), and the repetitions of the four
// cases are interleaved at random, so that a slow spell of the machine falls
// on all of them alike. The ratios compare medians: now and then a launch
// takes a third longer or more, which moves a mean but not a median. The
// means are printed beside them. Flags given on the command line win over
// these defaults.
//
// Every launch runs on the one CPU the benchmark started on. On a virtual
// machine the CPUs can differ in speed by a fifth for minutes at a time,
// and launches made one after another land on alternate CPUs: unpinned, the
// returning user's timed launches (each the second of a pair) fell on the
// slow or the fast CPU for a whole run, and its ratio moved from 1.3 to 2.3
// between runs. Up to the first frame each program runs on one thread.
#include "bench/FirstFrameStamp.h"
#include "bench/RatioReporter.h"

#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sched.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr double kTargetRatio = 1.8;

using Clock = std::chrono::steady_clock;

// One launch: how long from just before the process started to its first
// frame, and to its exit.
struct Launch
{
    double toFirstFrame = 0;
    double toExit = 0;
};

// Reads the moment of the first frame from what the probe printed.
std::optional<Clock::time_point> firstFrame(const QByteArray &output)
{
    for (const QByteArray &line : output.split('\n')) {
        if (!line.startsWith(FirstFrameStamp::kPrefix))
            continue;
        bool ok = false;
        const qint64 ns = line.mid(qstrlen(FirstFrameStamp::kPrefix)).trimmed().toLongLong(&ok);
        if (ok)
            return Clock::time_point(std::chrono::nanoseconds(ns));
    }
    return std::nullopt;
}

// Runs the program in `home` until it exits after its first frame; nothing,
// with the reason in `error`, when it did not.
std::optional<Launch> runOnce(const QString &program, const QStringList &arguments, const QString &home,
                              QString &error)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PACELET_HOME"), home);
    QProcess process;
    process.setProcessEnvironment(env);
    const Clock::time_point started = Clock::now();
    process.start(program, arguments);
    const bool finished = process.waitForFinished(30000);
    const Clock::time_point ended = Clock::now();
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = QStringLiteral("%1 did not finish: %2").arg(program, QString::fromUtf8(process.readAllStandardError()));
        return std::nullopt;
    }
    const std::optional<Clock::time_point> frame = firstFrame(process.readAllStandardOutput());
    if (!frame || *frame < started || *frame > ended) {
        error = QStringLiteral("%1 told no moment of its first frame").arg(program);
        return std::nullopt;
    }
    using Seconds = std::chrono::duration<double>;
    return Launch{Seconds(*frame - started).count(), Seconds(ended - started).count()};
}

// Records one launch: its time to exit as the iteration's, and its time to
// the first frame.
bool record(benchmark::State &state, const std::optional<Launch> &launch, const QString &error)
{
    if (!launch) {
        state.SkipWithError(qPrintable(error));
        return false;
    }
    state.SetIterationTime(launch->toExit);
    state.counters["frame_ms"] = launch->toFirstFrame * 1000;
    return true;
}

// Times the program from its start to its exit after the first frame, each
// run in a home of its own that nothing has used yet. The homes go after the
// runs.
void runToFirstFrame(benchmark::State &state, const QString &program, const QStringList &arguments)
{
    std::vector<std::unique_ptr<QTemporaryDir>> homes;
    for (auto _ : state) {
        homes.push_back(std::make_unique<QTemporaryDir>());
        QString error;
        if (!record(state, runOnce(program, arguments, homes.back()->path(), error), error))
            break;
    }
}

// The same for a returning user: one untimed run first leaves the home as a
// launch leaves it (preferences and store written), and every timed run
// starts from there.
void runToFirstFrameAgain(benchmark::State &state, const QString &program, const QStringList &arguments)
{
    QTemporaryDir home;
    QString error;
    if (!runOnce(program, arguments, home.path(), error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state) {
        if (!record(state, runOnce(program, arguments, home.path(), error), error))
            break;
    }
}

void BM_BareWindow(benchmark::State &state)
{
    runToFirstFrame(state, QStringLiteral(PACELET_PROBE_BARE), {});
}

void BM_WelcomePage(benchmark::State &state)
{
    runToFirstFrame(state, QStringLiteral(PACELET_PROBE_APP), {QStringLiteral("welcome")});
}

// A logged-in user starts the app on the home his earlier launches left.
void BM_LoggedInShell(benchmark::State &state)
{
    runToFirstFrameAgain(state, QStringLiteral(PACELET_PROBE_APP), {QStringLiteral("shell")});
}

// The same shell on a home without preferences or store, which a launch
// then creates.
void BM_LoggedInShellNewHome(benchmark::State &state)
{
    runToFirstFrame(state, QStringLiteral(PACELET_PROBE_APP), {QStringLiteral("shell")});
}

// One launch per repetition; the repetitions' median is what the ratios use.
void launches(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
}

BENCHMARK(BM_BareWindow)->Apply(launches);
BENCHMARK(BM_WelcomePage)->Apply(launches);
BENCHMARK(BM_LoggedInShell)->Apply(launches);
BENCHMARK(BM_LoggedInShellNewHome)->Apply(launches);

// Keeps this process, and the probes it starts, on the CPU it runs on now.
void stayOnThisCpu()
{
    const int cpu = sched_getcpu();
    if (cpu < 0)
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (sched_setaffinity(0, sizeof one, &one) == 0)
        std::printf("every launch runs on CPU %d\n", cpu);
}

} // namespace

int main(int argc, char **argv)
{
    stayOnThisCpu();
    // The defaults go first, so that the same flag given on the command line
    // comes later and wins.
    char repetitions[] = "--benchmark_repetitions=41";
    char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char *> arguments(argv, argv + argc + 1);
    arguments.insert(arguments.begin() + 1, {repetitions, aggregatesOnly, interleave});
    int count = argc + 3;
    RatioReporter reporter("BM_WelcomePage", "BM_BareWindow", "start-up to the welcome page / bare window",
                           kTargetRatio);
    reporter.addRatio("BM_LoggedInShell", "BM_BareWindow", "start-up to the logged-in shell / bare window",
                      kTargetRatio);
    reporter.addRatio("BM_LoggedInShellNewHome", "BM_BareWindow",
                      "start-up to the logged-in shell on a home without a store yet / bare window");
    return runBenchmarksWithRatio(count, arguments.data(), reporter, [] {});
}

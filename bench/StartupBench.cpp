// Process start to the first painted frame (offscreen) of the welcome page and
// of the logged-in shell, beside a bare Qt Widgets program showing one window.
#include "bench/RatioReporter.h"

#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr double kTargetRatio = 2.0;

// Starts the program and waits for it to exit after its first frame.
void runToFirstFrame(benchmark::State &state, const QString &program, const QStringList &arguments)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PACELET_HOME"), home.path());
        QProcess process;
        process.setProcessEnvironment(env);
        state.ResumeTiming();
        process.start(program, arguments);
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 did not finish: %2")
                                               .arg(program, QString::fromUtf8(process.readAllStandardError()))));
            break;
        }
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

void BM_LoggedInShell(benchmark::State &state)
{
    runToFirstFrame(state, QStringLiteral(PACELET_PROBE_APP), {QStringLiteral("shell")});
}

BENCHMARK(BM_BareWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_WelcomePage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LoggedInShell)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter("BM_WelcomePage", "BM_BareWindow", "start-up to the welcome page / bare window",
                           kTargetRatio);
    reporter.addRatio("BM_LoggedInShell", "BM_BareWindow", "start-up to the logged-in shell / bare window",
                      kTargetRatio);
    return runBenchmarksWithRatio(argc, argv, reporter, [] {});
}

#pragma once

#include "platform/core/Sandbox.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

// The console output of Google Benchmark, plus one line with the ratio of
// two benchmarks' real times against a target.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter(std::string numerator, std::string denominator, std::string label, double target)
        : ConsoleReporter(OO_Tabular)
        , m_numerator(std::move(numerator))
        , m_denominator(std::move(denominator))
        , m_label(std::move(label))
        , m_target(target)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                m_realTime[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    void printRatio() const
    {
        const auto top = m_realTime.find(m_numerator);
        const auto bottom = m_realTime.find(m_denominator);
        if (top == m_realTime.end() || bottom == m_realTime.end() || bottom->second <= 0)
            return;
        const double ratio = top->second / bottom->second;
        std::printf("%s: %.2f (target <= %.1f)%s\n", m_label.c_str(), ratio, m_target,
                    ratio <= m_target ? "" : "  ABOVE TARGET");
    }

private:
    std::string m_numerator;
    std::string m_denominator;
    std::string m_label;
    double m_target;
    std::map<std::string, double> m_realTime;
};

// The main of a benchmark that compares two of its cases: a Qt application,
// a fresh sandbox, the runs, the ratio line, then `cleanUp`.
inline int runBenchmarksWithRatio(int argc, char **argv, RatioReporter &reporter, void (*cleanUp)())
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    Sandbox::setHome(home.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    benchmark::Shutdown();
    cleanUp();
    return 0;
}

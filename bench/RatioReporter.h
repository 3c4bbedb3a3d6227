#pragma once

#include "platform/core/Sandbox.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The console output of Google Benchmark, plus one line per ratio of two
// benchmarks' real times, against a target where there is one. A benchmark
// run as repetitions is represented by the median of its repetitions.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // The first ratio; without a target it is printed as it is.
    RatioReporter(std::string numerator, std::string denominator, std::string label,
                  std::optional<double> target = std::nullopt)
        : ConsoleReporter(OO_Tabular)
    {
        m_ratios.push_back(Ratio{std::move(numerator), std::move(denominator), std::move(label), target});
    }

    // No ratio of times: only the lines added after.
    RatioReporter()
        : ConsoleReporter(OO_Tabular)
    {
    }

    // A further ratio, printed without a target.
    void addRatio(std::string numerator, std::string denominator, std::string label)
    {
        m_ratios.push_back(Ratio{std::move(numerator), std::move(denominator), std::move(label), std::nullopt});
    }

    // A further ratio with its own target.
    void addRatio(std::string numerator, std::string denominator, std::string label, double target)
    {
        m_ratios.push_back(Ratio{std::move(numerator), std::move(denominator), std::move(label), target});
    }

    // A line of how much longer the first benchmark runs than the second,
    // per item of `items` (say, per message), in the benchmarks' own time
    // unit, which `unit` names; against `target` in that unit where there
    // is one.
    void addDifferencePerItem(std::string numerator, std::string denominator, std::string label, int items,
                              std::string unit, std::optional<double> target = std::nullopt)
    {
        m_differences.push_back(Difference{std::move(numerator), std::move(denominator), std::move(label), items,
                                           std::move(unit), target});
    }

    // A line of one benchmark's counter over another of its counters (say,
    // memory at two moments of its run), against `target` where there is one.
    void addCounterRatio(std::string benchmark, std::string numerator, std::string denominator, std::string label,
                         std::optional<double> target = std::nullopt)
    {
        m_counterRatios.push_back(CounterRatio{std::move(benchmark), std::move(numerator), std::move(denominator),
                                               std::move(label), target});
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // A case's aggregates come after its repetitions, so its median
            // replaces what they gave.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!run.error_occurred && (median || run.run_type == Run::RT_Iteration)) {
                m_realTime[run.run_name.function_name] = run.GetAdjustedRealTime();
                m_counters[run.run_name.function_name] = run.counters;
            }
        }
    }

    void printRatio() const
    {
        for (const Ratio &r : m_ratios) {
            const auto top = m_realTime.find(r.numerator);
            const auto bottom = m_realTime.find(r.denominator);
            if (top == m_realTime.end() || bottom == m_realTime.end() || bottom->second <= 0)
                continue;
            const double ratio = top->second / bottom->second;
            if (!r.target)
                std::printf("%s: %.2f\n", r.label.c_str(), ratio);
            else
                std::printf("%s: %.2f (target <= %.1f)%s\n", r.label.c_str(), ratio, *r.target,
                            ratio <= *r.target ? "" : "  ABOVE TARGET");
        }
        for (const Difference &d : m_differences) {
            const auto top = m_realTime.find(d.numerator);
            const auto bottom = m_realTime.find(d.denominator);
            if (top == m_realTime.end() || bottom == m_realTime.end() || d.items <= 0)
                continue;
            const double difference = (top->second - bottom->second) / d.items;
            if (!d.target)
                std::printf("%s: %.1f %s\n", d.label.c_str(), difference, d.unit.c_str());
            else
                std::printf("%s: %.1f %s (target <= %.0f %s)%s\n", d.label.c_str(), difference, d.unit.c_str(),
                            *d.target, d.unit.c_str(), difference <= *d.target ? "" : "  ABOVE TARGET");
        }
        for (const CounterRatio &r : m_counterRatios) {
            const auto run = m_counters.find(r.benchmark);
            if (run == m_counters.end())
                continue;
            const auto top = run->second.find(r.numerator);
            const auto bottom = run->second.find(r.denominator);
            if (top == run->second.end() || bottom == run->second.end() || bottom->second.value <= 0)
                continue;
            const double ratio = top->second.value / bottom->second.value;
            if (!r.target)
                std::printf("%s: %.3f\n", r.label.c_str(), ratio);
            else
                std::printf("%s: %.3f (target <= %.2f)%s\n", r.label.c_str(), ratio, *r.target,
                            ratio <= *r.target ? "" : "  ABOVE TARGET");
        }
    }

private:
    struct CounterRatio
    {
        std::string benchmark;
        std::string numerator;
        std::string denominator;
        std::string label;
        std::optional<double> target;
    };

    struct Ratio
    {
        std::string numerator;
        std::string denominator;
        std::string label;
        std::optional<double> target;
    };

    struct Difference
    {
        std::string numerator;
        std::string denominator;
        std::string label;
        int items;
        std::string unit;
        std::optional<double> target;
    };

    std::vector<Ratio> m_ratios;
    std::vector<Difference> m_differences;
    std::vector<CounterRatio> m_counterRatios;
    std::map<std::string, double> m_realTime;
    std::map<std::string, benchmark::UserCounters> m_counters;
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

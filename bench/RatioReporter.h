#pragma once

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

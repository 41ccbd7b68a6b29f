#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <optional>
#include <string>

// Prints the usual table and remembers each benchmark's CPU time per pass, so a program can
// print its ratio to the floor afterwards; CPU time keeps other work on the machine out of it.
class CpuTimeReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_secondsPerPass[run.benchmark_name()] = run.cpu_accumulated_time / run.iterations;
        }
    }

    std::optional<double> secondsPerPass(const std::string& name) const
    {
        const auto found = m_secondsPerPass.find(name);
        if (found == m_secondsPerPass.end())
            return std::nullopt;
        return found->second;
    }

private:
    std::map<std::string, double> m_secondsPerPass;
};

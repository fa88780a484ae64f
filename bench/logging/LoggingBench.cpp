/*
 * Times a log call at four outcomes: dropped by a tag's threshold through the function, dropped
 * through the macro, formatted and handed to a sink, and made while logging is off. Each benchmark
 * first calls InstallSink, so they share one policy held by CVULogger. The sink does no output,
 * which leaves the cost of the logging code itself. The benchmark that switches logging off must
 * restore that shared state for later runs.
 */
#include <benchmark/benchmark.h>

#include "logging/VuLog.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"


namespace
{
// Formats and builds every line, then drops it.
class CSinkPolicy : public CVULogPolicy
{
public:
    CSinkPolicy()
    {
        SetWriteDirectEnabled(true);
        EnableSeverity();
        EnableTagName();
        SetSeverityThreshold("TAG_Quiet", VU_LOG_SEVERITY_ERROR);
    }
    bool Open() override { return true; }
    bool Close() override { return true; }
    bool IsOpen() const override { return true; }

protected:
    // Marks the statement as used, so the compiler cannot drop the work of building it.
    void _WriteDirect(const VU_LOGGING_PARAMS& record) override { benchmark::DoNotOptimize(record.m_statement.GetData()); }
};

void InstallSink()
{
    // A function-local static is initialised once while other threads wait, so the eight-thread
    // runs install a single policy.
    static bool installed = [] {
        CVULogger::SetLogPolicy(CVUSharedPtr<CVULogPolicy>(new CSinkPolicy()));
        return true;
    }();
    benchmark::DoNotOptimize(installed);
}
} // namespace

static void BM_VuLogFilteredOut(benchmark::State& state)
{
    InstallSink();
    int i = 0;
    for (auto _ : state)
        VuLog(__FILE__, __PRETTY_FUNCTION__, __LINE__, "Quiet", "value %d", VU_LOG_SEVERITY_DEBUG, ++i);
}
BENCHMARK(BM_VuLogFilteredOut);
BENCHMARK(BM_VuLogFilteredOut)->Threads(8)->UseRealTime();

// The same message through the macro: its call site drops it before building anything.
static void BM_VU_LOGFilteredOut(benchmark::State& state)
{
    InstallSink();
    int i = 0;
    for (auto _ : state)
    {
        VU_LOG("Quiet", VU_LOG_SEVERITY_DEBUG, "value %d", ++i);
        benchmark::DoNotOptimize(i);
    }
}
BENCHMARK(BM_VU_LOGFilteredOut);
BENCHMARK(BM_VU_LOGFilteredOut)->Threads(8)->UseRealTime();

static void BM_VuLogWritten(benchmark::State& state)
{
    InstallSink();
    int i = 0;
    for (auto _ : state)
        VuLog(__FILE__, __PRETTY_FUNCTION__, __LINE__, "Loud", "value %d of %s", VU_LOG_SEVERITY_WARNING, ++i,
              "a benchmark");
}
BENCHMARK(BM_VuLogWritten);
BENCHMARK(BM_VuLogWritten)->Threads(8)->UseRealTime();

static void BM_VuLogDisabled(benchmark::State& state)
{
    InstallSink();
    if (state.thread_index() == 0)
        CVULogger::SetLoggingEnabled(false);
    for (auto _ : state)
        VuLog(__FILE__, __PRETTY_FUNCTION__, __LINE__, "Loud", "x", VU_LOG_SEVERITY_ERROR);
    if (state.thread_index() == 0)
    {
        CVULogger::SetLoggingEnabled(true);
        // InstallSink would not set the policy again: its static is already initialised.
        CVULogger::SetLogPolicy(CVUSharedPtr<CVULogPolicy>(new CSinkPolicy()));
    }
}
BENCHMARK(BM_VuLogDisabled);

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "utility/VuString.h"

namespace
{
// Mixed scripts: ASCII, Latin (2 bytes), Cyrillic (2), CJK (3) and emoji (4).
const char* const MIXED_PIECE = "Hello w\xC3\xB6rld \xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "
                                "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 ";

std::string MixedText(size_t bytes)
{
    std::string text;
    text.reserve(bytes + 64);
    while (text.size() < bytes)
    {
        text += MIXED_PIECE;
    }
    // Cut on a code-point boundary.
    while (text.size() > bytes || (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80 ||
           static_cast<unsigned char>(text.back()) >= 0xC0)
    {
        text.pop_back();
    }
    return text;
}

const size_t ONE_MIB = 1024 * 1024;

void BM_IterateByConstIterator(benchmark::State& state)
{
    const CVUString text(MixedText(static_cast<size_t>(state.range(0))));
    for (auto _ : state)
    {
        VU_UINT32 sum = 0;
        // The usual loop: end() is made again on every step.
        for (CVUString::ConstIterator it = text.begin(); it != text.end(); ++it)
        {
            sum += *it;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    state.counters["codePoints"] = text.GetLength();
}
BENCHMARK(BM_IterateByConstIterator)->Arg(4 * 1024)->Arg(16 * 1024)->Arg(64 * 1024)->Arg(ONE_MIB);

// The same loop with the iterator state on the heap, as a design that hides the
// decoder behind a pointer to a private state would have it: one allocation
// for every iterator made (here: each end() of the loop test).
void BM_IterateByConstIteratorHeapState(benchmark::State& state)
{
    const CVUString text(MixedText(static_cast<size_t>(state.range(0))));
    for (auto _ : state)
    {
        VU_UINT32 sum = 0;
        std::unique_ptr<CVUString::ConstIterator> it(new CVUString::ConstIterator(text.begin()));
        for (;;)
        {
            std::unique_ptr<CVUString::ConstIterator> end(new CVUString::ConstIterator(text.end()));
            benchmark::DoNotOptimize(end.get());
            if (*it == *end)
            {
                break;
            }
            sum += **it;
            ++*it;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_IterateByConstIteratorHeapState)->Arg(ONE_MIB);

void BM_IterateByIndex(benchmark::State& state)
{
    const CVUString text(MixedText(static_cast<size_t>(state.range(0))));
    const VU_UINT32 length = text.GetLength();
    for (auto _ : state)
    {
        VU_UINT32 sum = 0;
        for (VU_UINT32 i = 0; i < length; ++i)
        {
            sum += text.At(i);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
// Quadratic: each At walks from the first byte. 1 MiB would take minutes.
BENCHMARK(BM_IterateByIndex)->Arg(4 * 1024)->Arg(16 * 1024)->Arg(64 * 1024)->Unit(benchmark::kMillisecond);

void BM_GetLengthCached(benchmark::State& state)
{
    const CVUString text(MixedText(ONE_MIB));
    text.GetLength();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(text.GetLength());
    }
}
BENCHMARK(BM_GetLengthCached);

void BM_GetLengthUncached(benchmark::State& state)
{
    const std::string bytes = MixedText(ONE_MIB);
    for (auto _ : state)
    {
        state.PauseTiming();
        const CVUString text(bytes);
        state.ResumeTiming();
        benchmark::DoNotOptimize(text.GetLength());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_GetLengthUncached)->Unit(benchmark::kMicrosecond);

std::string AsciiText(size_t bytes)
{
    std::string text;
    while (text.size() < bytes)
    {
        text += "The Quick Brown Fox Jumps Over The Lazy Dog. ";
    }
    text.resize(bytes);
    return text;
}

// Arguments: byte size, case mode, 1 for mixed scripts / 0 for ASCII only.
// The right side is the upper-cased left side, so the whole text is compared.
void BM_Compare(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    const std::string base = state.range(2) ? MixedText(size) : AsciiText(size);
    const CVUString left(base);
    const CVUString right = left.ToUpper();
    const CVUString::CASE_MODE mode = static_cast<CVUString::CASE_MODE>(state.range(1));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(left.Compare(right, mode));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Compare)
    ->ArgNames({"bytes", "insensitive", "mixed"})
    ->Args({16, 0, 1})
    ->Args({16, 1, 0})
    ->Args({16, 1, 1})
    ->Args({256, 0, 1})
    ->Args({256, 1, 0})
    ->Args({256, 1, 1})
    ->Args({4096, 1, 0})
    ->Args({4096, 1, 1});
}

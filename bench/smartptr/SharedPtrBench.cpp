// Copy and release of a shared pointer, alone and with 8 threads on one counter.

#include <benchmark/benchmark.h>

#include "smartptr/VuSharedPtr.h"

namespace
{
struct Object
{
    int m_value = 1;
};

// The function's static is built once, on first use, even when several threads arrive together. It
// lasts until the program ends, so all threads work on one object and one counter.
const CVUSharedPtr<Object>& Shared()
{
    static const CVUSharedPtr<Object> s_shared(new Object());
    return s_shared;
}

void BM_SharedPtrCopyRelease(benchmark::State& state)
{
    const CVUSharedPtr<Object> local(Shared()); // each thread copies from its own pointer object
    for (auto _ : state)
    {
        CVUSharedPtr<Object> copy(local);
        benchmark::DoNotOptimize(copy.Get());
    }
}
BENCHMARK(BM_SharedPtrCopyRelease);
BENCHMARK(BM_SharedPtrCopyRelease)->Threads(8)->UseRealTime();

void BM_WeakPtrPromoteRelease(benchmark::State& state)
{
    // The static owner in Shared() keeps the object alive, so each promotion finds a living
    // object.
    const CVUWeakPtr<Object> weak(Shared());
    for (auto _ : state)
    {
        CVUSharedPtr<Object> promoted = weak.ToStrongPtr();
        benchmark::DoNotOptimize(promoted.Get());
    }
}
BENCHMARK(BM_WeakPtrPromoteRelease);
BENCHMARK(BM_WeakPtrPromoteRelease)->Threads(8)->UseRealTime();

void BM_SharedPtrCreateDestroy(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Unlike the cases above, this one includes allocating and freeing the object.
        CVUSharedPtr<Object> owner(new Object());
        benchmark::DoNotOptimize(owner.Get());
    }
}
BENCHMARK(BM_SharedPtrCreateDestroy);
} // namespace

#ifndef VUBENCHAPP_H
#define VUBENCHAPP_H

// What the application benchmarks share: a count of every allocation of the
// process (this header replaces the global operator new, so a benchmark
// program includes it from one file only), an application that does nothing
// of its own on a null-back-end surface, and a clock that stands still.

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "renderer/VuRendererPriv.h"
#include "framework/VuApp.h"
#include "renderer/VuSurface.h"
#include "utility/VuStdLib.h"

static std::atomic<long long> g_nAllocations(0);
void* operator new(std::size_t size)
{
    g_nAllocations.fetch_add(1, std::memory_order_relaxed);
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
    {
        throw std::bad_alloc();
    }
    return block;
}
// GCC 12 sees the inlined delete free a block of the global operator new and
// takes it for a mismatch: the operator new above allocates with malloc.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 11
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* block) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 11
#pragma GCC diagnostic pop
#endif

namespace vubench
{
class BenchApp : public CVUApp
{
public:
    bool UserInit() override { return true; }
    bool UserStart() override { return true; }
};

inline VU_UINT64& StillNow()
{
    static VU_UINT64 now = 10000000;
    return now;
}

inline VU_UINT64 StillClock()
{
    return StillNow();
}

// One initialised application on a null-back-end surface of the given size;
// assets from the folder when one is given.
struct AppFixture
{
    AppFixture(int width, int height, const char* assets = nullptr)
    {
        CVURendererPriv::SetUseNullRenderer(true);
        CVUSurface::Config config = {width, height, 32, false, nullptr};
        surface.reset(CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE));
        app.reset(new BenchApp());
        app->SetSurface(surface.get());
        if (assets != nullptr)
        {
            app->SetAssetsPath(assets);
        }
        app->Init();
    }
    std::unique_ptr<CVUSurface> surface;
    std::unique_ptr<BenchApp> app;
};
}  // namespace vubench

#endif

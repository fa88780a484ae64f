// AddAsset + GetAsset + RemoveAsset throughput on one registry, 1 thread against 8.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "asset/VuAsset.h"
#include "asset/VuAssetManager.h"

namespace
{
// Measures how a shared asset registry copes with short add, find and remove cycles from one or
// several threads. Each thread prepares its own assets before timing and then cycles through them,
// so the threads share the manager but no assets. The manager is a function-local static, whose
// initialisation C++ makes safe when several threads arrive at once.
class BenchAsset : public CVUAsset
{
    VU_DECLARE_RTTI(BenchAsset, CVUAsset, VU_RTTI_INSTANTIABLE)
};

CVUAssetManager& Registry()
{
    static CVUAssetManager manager;
    return manager;
}

void BM_AddGetRemove(benchmark::State& state)
{
    CVUAssetManager& manager = Registry();
    const int ASSETS = 64;
    std::vector<CVUSharedPtr<CVUAsset> > assets;
    std::vector<CVUString> names;
    for (int i = 0; i < ASSETS; ++i)
    {
        // The thread index keeps names and paths distinct: thread 3's asset 5 is t3-5, at
        // /bench/t3-5.
        const std::string name = "t" + std::to_string(state.thread_index()) + "-" + std::to_string(i);
        assets.push_back(CVUSharedPtr<CVUAsset>(new BenchAsset()));
        assets.back()->SetName(name.c_str());
        assets.back()->SetPath(("/bench/" + name).c_str(), CVUAsset::PATH_TYPE_FILE);
        names.push_back(name.c_str());
    }
    size_t i = 0;
    for (auto _ : state)
    {
        const size_t k = i++ % ASSETS;
        manager.AddAsset(assets[k]);
        benchmark::DoNotOptimize(manager.GetAsset(names[k]));
        manager.RemoveAsset(assets[k]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddGetRemove)->Threads(1)->Threads(8)->UseRealTime();
}  // namespace

VU_DEFINE_RTTI(BenchAsset);

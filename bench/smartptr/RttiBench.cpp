// Down-casts by registered type against the language's dynamic_cast, and
// creation by class name.

#include <benchmark/benchmark.h>

#include "smartptr/VuRtti.h"

// Root of a straight chain of five classes, hence void as its base. The virtual destructor makes
// the chain polymorphic, which dynamic_cast needs, and lets the creation benchmarks delete a
// BenchLevel4 through a BenchNode pointer.
class BenchNode
{
    VU_DECLARE_RTTI(BenchNode, void, VU_RTTI_INSTANTIABLE)
public:
    virtual ~BenchNode()
    {
    }
};

class BenchLevel1 : public BenchNode
{
    VU_DECLARE_RTTI(BenchLevel1, BenchNode, VU_RTTI_INSTANTIABLE)
};

class BenchLevel2 : public BenchLevel1
{
    VU_DECLARE_RTTI(BenchLevel2, BenchLevel1, VU_RTTI_INSTANTIABLE)
};

class BenchLevel3 : public BenchLevel2
{
    VU_DECLARE_RTTI(BenchLevel3, BenchLevel2, VU_RTTI_INSTANTIABLE)
};

class BenchLevel4 : public BenchLevel3
{
    VU_DECLARE_RTTI(BenchLevel4, BenchLevel3, VU_RTTI_INSTANTIABLE)
};

VU_DEFINE_RTTI(BenchNode);
VU_DEFINE_RTTI(BenchLevel1);
VU_DEFINE_RTTI(BenchLevel2);
VU_DEFINE_RTTI(BenchLevel3);
VU_DEFINE_RTTI(BenchLevel4);

namespace
{
// Hides where the pointer came from. Without it the compiler could see the local object behind it,
// work out its class and settle the cast at compile time.
BenchNode* Opaque(BenchNode* p)
{
    benchmark::DoNotOptimize(p);
    return p;
}

// Depth 0: the object's own class.
void BM_VuDynamicCastDepth0(benchmark::State& state)
{
    BenchLevel4 object;
    BenchNode* p = Opaque(&object);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(VuDynamicCast<BenchLevel4>(p));
    }
}
BENCHMARK(BM_VuDynamicCastDepth0);

void BM_LanguageDynamicCastDepth0(benchmark::State& state)
{
    BenchLevel4 object;
    BenchNode* p = Opaque(&object);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(dynamic_cast<BenchLevel4*>(p));
    }
}
BENCHMARK(BM_LanguageDynamicCastDepth0);

// Depth 3: three steps up from the object's class.
void BM_VuDynamicCastDepth3(benchmark::State& state)
{
    BenchLevel4 object;
    BenchNode* p = Opaque(&object);
    for (auto _ : state)
    {
        // The object is a BenchLevel4, so the steps run from 4 to 3, 2 and 1.
        benchmark::DoNotOptimize(VuDynamicCast<BenchLevel1>(p));
    }
}
BENCHMARK(BM_VuDynamicCastDepth3);

void BM_LanguageDynamicCastDepth3(benchmark::State& state)
{
    BenchLevel4 object;
    BenchNode* p = Opaque(&object);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(dynamic_cast<BenchLevel1*>(p));
    }
}
BENCHMARK(BM_LanguageDynamicCastDepth3);

// A failed cast walks the whole chain.
void BM_VuDynamicCastMiss(benchmark::State& state)
{
    // The target lies below the object's own class, so the result is null. The chain above this
    // object is short: BenchLevel1, then BenchNode.
    BenchLevel1 object;
    BenchNode* p = Opaque(&object);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(VuDynamicCast<BenchLevel4>(p));
    }
}
BENCHMARK(BM_VuDynamicCastMiss);

void BM_LanguageDynamicCastMiss(benchmark::State& state)
{
    BenchLevel1 object;
    BenchNode* p = Opaque(&object);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(dynamic_cast<BenchLevel4*>(p));
    }
}
BENCHMARK(BM_LanguageDynamicCastMiss);

void BM_VuRTTINewByName(benchmark::State& state)
{
    // Built once outside the loop, so making the string is not measured. The text has to match the
    // class name given to VU_DECLARE_RTTI.
    const CVUString name("BenchLevel4");
    for (auto _ : state)
    {
        BenchNode* p = VuRTTINew<BenchNode>(name);
        benchmark::DoNotOptimize(p);
        delete p;
    }
}
BENCHMARK(BM_VuRTTINewByName);

void BM_PlainNew(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Creates the same class and deletes it through the same base pointer as
        // BM_VuRTTINewByName, so the two differ in how the class is found.
        BenchNode* p = new BenchLevel4();
        benchmark::DoNotOptimize(p);
        delete p;
    }
}
BENCHMARK(BM_PlainNew);
} // namespace

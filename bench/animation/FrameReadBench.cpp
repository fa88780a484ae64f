// One frame's reads of 100 bound vector tracks: one ReadStream on each of 100
// float-vector tracks (60 keys each, a one-second animation at 60 key frames),
// counting the heap allocations the frame makes. Each read returns a new
// variant (a float vector's copy is on the heap), or writes into a variant
// kept per track as a timeline's frame does (state.range(0) 1).

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "animation/VuTimelineTrack.h"
#include "animation/VuVariant.h"

#include "../support/VuBenchCountingNew.h"

namespace
{
const int g_trackCount = 100;
const int g_keysPerTrack = 60;
const VU_UINT64 g_frameMs = 16;

void BM_FrameOf100VectorTracks(benchmark::State& state)
{
    const bool intoKept = state.range(0) != 0;
    std::vector<CVUTimelineTrack*> tracks;
    for (int i = 0; i < g_trackCount; ++i)
    {
        CVUTimelineTrack* track =
            new CVUTimelineTrack(static_cast<VU_UINT32>(i), CVUTimelineTrack::ATTRIBUTE_POSITION, CVUString("layer"));
        for (int k = 0; k < g_keysPerTrack; ++k)
        {
            CVUTimelineKeyTime::KEYTIME_SETUP setup;
            setup.value = CVUVariant(static_cast<VU_FLOAT>(k), static_cast<VU_FLOAT>(i), 0.5f * k);
            setup.duration = (k == 0) ? 0 : 17;
            track->AddKeytime(&setup);
        }
        tracks.push_back(track);
    }

    std::vector<CVUVariant> kept(tracks.size());
    VU_UINT64 now = 0;
    unsigned long long frames = 0;
    const unsigned long long before = g_allocations.load(std::memory_order_relaxed);
    for (auto _ : state)
    {
        for (size_t i = 0; i < tracks.size(); ++i)
        {
            if (intoKept)
            {
                tracks[i]->ReadStream(now, kept[i]);
                benchmark::DoNotOptimize(&kept[i]);
            }
            else
            {
                CVUVariant value = tracks[i]->ReadStream(now);
                benchmark::DoNotOptimize(&value);
            }
        }
        now = (now + g_frameMs) % 1100;
        ++frames;
    }
    const unsigned long long allocations = g_allocations.load(std::memory_order_relaxed) - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["per_track"] = benchmark::Counter(static_cast<double>(frames) * g_trackCount,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (CVUTimelineTrack* track : tracks)
    {
        delete track;
    }
}
BENCHMARK(BM_FrameOf100VectorTracks)->ArgName("into_kept")->Arg(0)->Arg(1);
}

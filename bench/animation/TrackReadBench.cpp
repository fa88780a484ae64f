// ReadStream on float and float-vector tracks of 1,000 keys (the vector/float
// ratio shows what the value holder's heap copy of a vector costs), on a
// 2-key track against the 1,000-key one (the key search is a binary search),
// and the spherical blend of two quaternions.

#include <vector>

#include <benchmark/benchmark.h>

#include "animation/VuTimelineTrack.h"
#include "animation/VuVariant.h"

namespace
{
const VU_UINT64 g_keySpacingMs = 10;

// A track of count keys, one every 10 ms, with float or float-vector values.
CVUTimelineTrack* MakeTrack(int count, bool vector)
{
    CVUTimelineTrack* track = new CVUTimelineTrack(0, CVUTimelineTrack::ATTRIBUTE_POSITION, CVUString("layer"));
    for (int i = 0; i < count; ++i)
    {
        CVUTimelineKeyTime::KEYTIME_SETUP setup;
        const VU_FLOAT value = static_cast<VU_FLOAT>(i % 17);
        setup.value = vector ? CVUVariant(value, value * 2.0f, -value) : CVUVariant(value);
        setup.duration = (i == 0) ? 0 : g_keySpacingMs;
        track->AddKeytime(&setup);
    }
    return track;
}

// Read times spread over the whole track, mostly between keys.
std::vector<VU_UINT64> ReadTimes(const CVUTimelineTrack& track)
{
    std::vector<VU_UINT64> times;
    const VU_UINT64 total = track.GetTotalTime() + 1;
    for (VU_UINT64 t = 3; times.size() < 1024; t += 7919)
    {
        times.push_back(t % total);
    }
    return times;
}

void ReadTrack(benchmark::State& state, int keys, bool vector)
{
    CVUTimelineTrack* track = MakeTrack(keys, vector);
    const std::vector<VU_UINT64> times = ReadTimes(*track);
    size_t next = 0;
    for (auto _ : state)
    {
        CVUVariant value = track->ReadStream(times[next]);
        benchmark::DoNotOptimize(&value);
        next = (next + 1) & 1023;
    }
    delete track;
}

void BM_ReadStreamFloat1000(benchmark::State& state)
{
    ReadTrack(state, 1000, false);
}
BENCHMARK(BM_ReadStreamFloat1000);

void BM_ReadStreamVector1000(benchmark::State& state)
{
    ReadTrack(state, 1000, true);
}
BENCHMARK(BM_ReadStreamVector1000);

void BM_ReadStreamFloat2(benchmark::State& state)
{
    ReadTrack(state, 2, false);
}
BENCHMARK(BM_ReadStreamFloat2);

void BM_ReadStreamVector2(benchmark::State& state)
{
    ReadTrack(state, 2, true);
}
BENCHMARK(BM_ReadStreamVector2);

void BM_LerpQuaternion(benchmark::State& state)
{
    const CVUVariant a(glm::normalize(glm::quat(0.9f, 0.1f, -0.3f, 0.2f)));
    const CVUVariant b(glm::normalize(glm::quat(0.2f, 0.7f, 0.1f, -0.4f)));
    CVUVariant out;
    VU_FLOAT t = 0.0f;
    for (auto _ : state)
    {
        CVUVariant::Lerp(a, b, &t, 1, out);
        benchmark::DoNotOptimize(&out);
        t = (t >= 1.0f) ? 0.0f : t + 0.001f;
    }
}
BENCHMARK(BM_LerpQuaternion);
}

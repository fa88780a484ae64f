// One 16 ms frame of 1,000 running tweens with one listener each: linear
// easing against ElasticEaseOut (the easing's share of a frame).

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "animation/VuAnimation.h"
#include "framework/VuFramework.h"
#include "thread/VuTime.h"

namespace
{
// Measures what one clock update costs when it drives many looping tweens, with the easing chosen
// by the benchmark argument. The tweens are set up and started before the timed loop, so an
// iteration holds nothing but the clock update, which reaches the listeners through OnAnimate. The
// listeners add up the progress they receive, which gives the callbacks an observable result.
const int g_tweenCount = 1000;

class SumListener : public CVUAnimation::Listener
{
public:
    void OnAnimate(CVUAnimation*, float progress) override { sum += progress; }
    float sum = 0.0f;
};

// state.range(0): 0 linear, 1 ElasticEaseOut.
void BM_TweenFrame(benchmark::State& state)
{
    CVUTime* clock = CVUFramework::GetInstance()->GetTime();
    CVUTimeInterpolator* easing = state.range(0) == 0 ? static_cast<CVUTimeInterpolator*>(&CVUTimeInterpolators::Linear)
                                                      : &CVUTimeInterpolators::ElasticEaseOut;
    std::vector<std::unique_ptr<CVUAnimation> > tweens;
    std::vector<std::unique_ptr<SumListener> > listeners;
    for (int i = 0; i < g_tweenCount; ++i)
    {
        tweens.emplace_back(new CVUAnimation());
        listeners.emplace_back(new SumListener());
        tweens.back()->AddListener(listeners.back().get());
        // Durations run from 1000 to 1999, so the tweens drift apart and do not all wrap on the
        // same frame.
        tweens.back()->SetDuration(1000 + static_cast<VU_UINT64>(i));
        // Endless repeats keep the load constant however many iterations the library chooses to
        // run.
        tweens.back()->SetRepeatCount(VU_ANIMATION_REPEATCOUNT_INFINITE);
        tweens.back()->SetTimeInterpolator(easing);
        tweens.back()->Start();
    }
    for (auto _ : state)
    {
        clock->UpdateTime(16);
    }
    benchmark::DoNotOptimize(listeners.front()->sum);
    // The listeners vector is declared after tweens and is destroyed first, so the tweens are
    // reset while their raw listener pointers still refer to live objects.
    for (std::unique_ptr<CVUAnimation>& tween : tweens)
    {
        tween->Reset();
    }
}
}  // namespace

BENCHMARK(BM_TweenFrame)->Arg(0)->Arg(1);

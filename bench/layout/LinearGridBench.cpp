// The linear layout over 1,000 children against the stack layout over the
// same children; a linear pass with ten fill-parent children against one
// without (the third pass's cost); the grid over 1,000 1 x 1 children with no
// counts against the linear layout; the unattainable grid arrangement (one
// child spanning 10101 columns) in absolute time.

#include <benchmark/benchmark.h>

#include <memory>

#include "layout/VuGridLayout.h"
#include "layout/VuLinearLayout.h"
#include "layout/VuStackLayout.h"
#include "logging/VuLog.h"
#include "scenetree/VuSceneNode.h"
#include "view/VuSceneView.h"

namespace
{
// Times full layout passes for the stack, linear and grid layouts. View builds a parent with
// generated children, installs the given layout and runs one untimed pass; Run then repeats
// RequestLayout and Pass on it. Most benchmarks differ only in the layout object and the child
// counts they give to View, while the unattainable grid case builds its own view with one child.
const int CHILDREN = 1000;

void Pass(CVUSceneNode* node)
{
    const glm::vec3 size = node->GetSize();
    node->Measure(CVUSceneNode::MeasureSpec::CreateExactlySpec(size.x),
                  CVUSceneNode::MeasureSpec::CreateExactlySpec(size.y),
                  CVUSceneNode::MeasureSpec::CreateExactlySpec(size.z));
    node->ApplyMeasurements();
}

std::unique_ptr<CVUSceneView> View(CVULayout* layout, int children, int fillers = 0)
{
    std::unique_ptr<CVUSceneView> view(new CVUSceneView());
    // Wide enough for 1,000 children in a row: widths 10 to 59 add up to 1,725, and 20 such rounds
    // make 34,500.
    view->SetSize(glm::vec3(50000.0f, 500.0f, 1.0f), false);
    view->SetProperty("gravity", "center");
    for (int i = 0; i < children; ++i)
    {
        CVUSceneNode* child = new CVUSceneNode();
        child->SetSize(glm::vec3(10.0f + i % 50, 20.0f, 1.0f), false);
        // The first `fillers` children ask to fill the width, capped at 30. With 20 children and
        // 10 fillers the others take 20 to 29, 245 in all, so an even share of the rest would be
        // (50000 - 245) / 10 = 4975.5, far above the cap.
        if (i < fillers)
        {
            child->SetProperty("width", "fill");
            child->SetProperty("max-width", "30");
        }
        view->AddChild(child);
    }
    view->SetLayout(layout);
    // Keeps the cost of the very first pass out of the timed loop.
    Pass(view.get());
    return view;
}

void Run(benchmark::State& state, CVUSceneView* view)
{
    for (auto _ : state)
    {
        // Needed in each iteration, since a pass with nothing dirty would not do the full work.
        view->RequestLayout();
        Pass(view);
    }
}

void BM_StackLayout1000(benchmark::State& state)
{
    std::unique_ptr<CVUSceneView> view = View(new CVUStackLayout(), CHILDREN);
    Run(state, view.get());
}
BENCHMARK(BM_StackLayout1000);

void BM_LinearLayout1000(benchmark::State& state)
{
    std::unique_ptr<CVUSceneView> view = View(new CVULinearLayout(), CHILDREN);
    Run(state, view.get());
}
BENCHMARK(BM_LinearLayout1000);

void BM_LinearLayoutNoFill(benchmark::State& state)
{
    // Same 20 children as BM_LinearLayoutTenFill but no fillers, so the two must change together
    // to stay comparable.
    std::unique_ptr<CVUSceneView> view = View(new CVULinearLayout(), 20);
    Run(state, view.get());
}
BENCHMARK(BM_LinearLayoutNoFill);

void BM_LinearLayoutTenFill(benchmark::State& state)
{
    std::unique_ptr<CVUSceneView> view = View(new CVULinearLayout(), 20, 10);
    Run(state, view.get());
}
BENCHMARK(BM_LinearLayoutTenFill);

void BM_GridLayout1000(benchmark::State& state)
{
    std::unique_ptr<CVUSceneView> view = View(new CVUGridLayout(), CHILDREN);
    Run(state, view.get());
}
BENCHMARK(BM_GridLayout1000);

void BM_GridUnattainableArrangement(benchmark::State& state)
{
    std::unique_ptr<CVUSceneView> view(new CVUSceneView());
    view->SetSize(glm::vec3(500.0f, 500.0f, 1.0f), false);
    CVUSceneNode* child = new CVUSceneNode();
    child->SetSize(glm::vec3(10.0f, 10.0f, 1.0f), false);
    // View has no parameter for child properties of this kind, so the tree is built by hand here.
    child->SetProperty("cell-width", "10101");
    view->AddChild(child);
    view->SetLayout(new CVUGridLayout());
    // No pass has run on this view yet, so the first timed iteration is also its first layout.
    Run(state, view.get());
}
BENCHMARK(BM_GridUnattainableArrangement)->Unit(benchmark::kMillisecond);
}  // namespace

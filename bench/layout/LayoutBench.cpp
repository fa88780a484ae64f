// Measure and apply of a stack layout over 1,000 children against the scene
// node's own default passes over the same children; an idle pass (nothing
// layout-dirty) against the full one; ParseTimeValue against a bare float read.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "layout/VuLayoutConfig.h"
#include "layout/VuStackLayout.h"
#include "scenetree/VuSceneNode.h"
#include "view/VuSceneView.h"

namespace
{
// Times layout passes over a parent with many children, and separately the parsing of short number
// texts. A pass is Measure followed by ApplyMeasurements at the parent's own size; calling
// RequestLayout first makes it a full pass, and leaving that out makes it an idle one. The stack
// and default benchmarks get their children from the same helper, so the difference between them
// comes from the parent and its layout.
const int CHILDREN = 1000;

void AddChildren(CVUSceneNode* parent)
{
    for (int i = 0; i < CHILDREN; ++i)
    {
        CVUSceneNode* child = new CVUSceneNode();
        // Widths repeat from 10 to 59: i = 49 gives 59 and i = 50 starts again at 10.
        child->SetSize(glm::vec3(10.0f + i % 50, 20.0f, 0.0f), false);
        parent->AddChild(child);
    }
}

void Pass(CVUSceneNode* node)
{
    // Exact specs from the current size hold the parent's size fixed from pass to pass, so the
    // iterations do equal work. The size must therefore be set before the first pass.
    const glm::vec3 size = node->GetSize();
    node->Measure(CVUSceneNode::MeasureSpec::CreateExactlySpec(size.x),
                  CVUSceneNode::MeasureSpec::CreateExactlySpec(size.y),
                  CVUSceneNode::MeasureSpec::CreateExactlySpec(size.z));
    node->ApplyMeasurements();
}

std::unique_ptr<CVUSceneView> StackView()
{
    std::unique_ptr<CVUSceneView> view(new CVUSceneView());
    view->SetSize(glm::vec3(500.0f, 500.0f, 0.0f), false);
    view->SetProperty("gravity", "center");
    view->SetProperty("fit-content", "true");
    AddChildren(view.get());
    view->SetLayout(new CVUStackLayout());
    // Leaves the view laid out. BM_StackLayoutIdlePass relies on this, as its first iteration
    // would otherwise be a full pass.
    Pass(view.get());
    return view;
}

void BM_StackLayoutPass(benchmark::State& state)
{
    std::unique_ptr<CVUSceneView> view = StackView();
    for (auto _ : state)
    {
        // Marks the layout dirty again; without it, iterations after the first would measure the
        // idle case.
        view->RequestLayout();
        Pass(view.get());
    }
}
BENCHMARK(BM_StackLayoutPass);

void BM_NodeDefaultPass(benchmark::State& state)
{
    std::unique_ptr<CVUSceneNode> node(new CVUSceneNode());
    node->SetSize(glm::vec3(500.0f, 500.0f, 0.0f), false);
    AddChildren(node.get());
    for (auto _ : state)
    {
        node->RequestLayout();
        Pass(node.get());
    }
}
BENCHMARK(BM_NodeDefaultPass);

void BM_StackLayoutIdlePass(benchmark::State& state)
{
    std::unique_ptr<CVUSceneView> view = StackView();
    for (auto _ : state)
    {
        Pass(view.get());
    }
}
BENCHMARK(BM_StackLayoutIdlePass);

std::vector<CVUString> Texts(const char* suffix)
{
    std::vector<CVUString> texts;
    for (int i = 0; i < 10000; ++i)
    {
        // For example, i = 1234 gives 1234 % 977 = 257 and 1234 % 10 = 4, so "257.4" plus the
        // suffix.
        texts.push_back(CVUString((std::to_string(i % 977) + "." + std::to_string(i % 10) + suffix).c_str()));
    }
    return texts;
}

void BM_ParseTimeValue(benchmark::State& state)
{
    const std::vector<CVUString> texts = Texts("ms");
    for (auto _ : state)
    {
        // The sum has no meaning of its own; passing it to DoNotOptimize keeps the parsing from
        // being removed. One iteration covers 10,000 texts, so divide the time by that for a
        // single parse.
        VU_UINT32 sum = 0;
        for (const CVUString& text : texts)
        {
            sum += CVULayoutConfig::ParseTimeValue(text);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ParseTimeValue);

void BM_StringToFloat(benchmark::State& state)
{
    // Uses as many texts as BM_ParseTimeValue, so the two times can be compared directly.
    const std::vector<CVUString> texts = Texts("");
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (const CVUString& text : texts)
        {
            sum += text.ToFloat();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_StringToFloat);
}  // namespace

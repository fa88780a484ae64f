// The update end of 50 visible labels: marked dirty with a request that did
// not change (the node only compares it with the last one) against the same
// labels after a change of the world surface scale (50 new layouts).

#include <benchmark/benchmark.h>

#include <string>

#include "../../tests/support/VuTestFonts.h"
#include "scenetree/VuTextSceneNode.h"

namespace
{
const int LABELS = 50;

// Regenerates as the drawable kinds do: fetches the layout of its request.
class CBenchTextNode : public CVUTextSceneNode
{
public:
    void PrepareToDraw() override { GetTextLayout(CreateTextRenderInfo()); }
};

// LABELS distinct labels of 16-unit DejaVu Sans below root, laid out once.
void AddLabels(CVUSceneNode* root, VU_UID font)
{
    for (int i = 0; i < LABELS; ++i)
    {
        CBenchTextNode* label = new CBenchTextNode();
        label->SetFontID(font, 0, 0xFFFFFFFFu);
        label->SetFontSize(16, 0, 0xFFFFFFFFu);
        label->SetText(("Label number " + std::to_string(i)).c_str());
        root->AddChild(label);
    }
    root->Update(false);
}

void BM_UpdateEndUnchangedRequest(benchmark::State& state)
{
    CVUTestTextFramework text;
    CVUSceneNode root;
    AddLabels(&root, text.GetRegularFont());
    for (auto _ : state)
    {
        for (unsigned int i = 0; i < root.GetChildCount(); ++i)
        {
            CBenchTextNode* label = static_cast<CBenchTextNode*>(root.GetChild(i));
            label->SetText(label->GetText());
        }
        root.Update(false);
    }
    state.SetItemsProcessed(state.iterations() * LABELS);
}
BENCHMARK(BM_UpdateEndUnchangedRequest)->Unit(benchmark::kMicrosecond);

void BM_UpdateEndAfterSurfaceScaleChange(benchmark::State& state)
{
    CVUTestTextFramework text;
    CVUSceneNode root;
    AddLabels(&root, text.GetRegularFont());
    bool larger = false;
    for (auto _ : state)
    {
        larger = !larger;
        const float scale = larger ? 1.25f : 1.0f;
        root.SetScale(scale, scale, 1.0f);
        root.Update(false);
    }
    state.SetItemsProcessed(state.iterations() * LABELS);
}
BENCHMARK(BM_UpdateEndAfterSurfaceScaleChange)->Unit(benchmark::kMicrosecond);
}  // namespace

// Arbitrary bytes as a ".timeline" file: read into a backing store, whose
// timelines (the whole one and one per marker) are bound to a small tree and
// sought through.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "AEFilter.pb.h"
#include "VuFuzzSupport.h"
#include "animation/VuTimeline.h"
#include "animation/VuTimelineBackingStore.h"
#include "import/VuAEFilterUtilities.h"
#include "scenetree/VuSceneNode.h"

namespace
{
// A root with nodes of ids 1 to 4, the second level under the first.
CVUSceneNode* MakeTree()
{
    CVUSceneNode* root = new CVUSceneNode();
    CVUSceneNode* parent = root;
    for (int id = 1; id <= 4; ++id)
    {
        CVUSceneNode* node = new CVUSceneNode();
        node->SetID(id);
        parent->AddChild(node);
        if (id == 2)
        {
            parent = node;
        }
    }
    return root;
}

void Play(CVUTimeline* timeline, CVUSceneNode* root, const CVUSharedPtr<CVUTimelineBackingStore>& store)
{
    if (timeline == nullptr)
    {
        return;
    }
    CVUAEFilterUtilities::SetupTimeline(timeline, store, root);
    for (VU_UINT64 ms : {0ull, 1ull, 500ull, 100000ull, ~0ull})
    {
        timeline->SeekToTime(ms);
    }
    timeline->SeekToPercentage(0.5f);
    root->Update(true);
    delete timeline;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vufuzz::Engine::Get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vufuzz::Engine& engine = vufuzz::Engine::Get();
    engine.WriteLayoutFile("Fuzz.timeline", data, size);
    aefilter::AETimeline message;
    if (CVUAEFilterUtilities::LoadTimeline(message, CVUString((engine.LayoutDir() / "Fuzz.timeline").string().c_str())))
    {
        CVUSharedPtr<CVUTimelineBackingStore> store = CVUAEFilterUtilities::CreateTimelineBackingStore(message);
        std::unique_ptr<CVUSceneNode> root(MakeTree());
        Play(store->CreateTimeline(), root.get(), store);
        const VU_UINT32 markers = store->GetMarkerCount();
        for (VU_UINT32 i = 0; i < markers && i < 4; ++i)
        {
            Play(store->CreateTimelineFromMarkerIndex(i), root.get(), store);
        }
    }
    engine.EndInput();
    return 0;
}

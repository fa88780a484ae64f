// Arbitrary bytes as a ".layout" file: imported as a scene root under the null
// renderer, then updated and drawn once.

#include <cstddef>
#include <cstdint>

#include "VuFuzzSupport.h"
#include "import/VuAESceneFilter.h"
#include "scenetree/VuSceneManager.h"
#include "view/VuSceneView.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vufuzz::Engine::Get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vufuzz::Engine& engine = vufuzz::Engine::Get();
    engine.WriteLayoutFile("Fuzz.layout", data, size);
    {
        CVUSceneManager manager;
        CVUSceneView* view = CVUAESceneFilter::ImportCompositionAsSceneRoot(
            &manager, CVUString("Fuzz.layout"), CVUSceneManager::VU_MISSING_CLASS_USE_SCENE_VIEW);
        if (view != nullptr)
        {
            engine.TestEngine().DrawFrame(view);
            delete view;
        }
    }
    engine.EndInput();
    return 0;
}

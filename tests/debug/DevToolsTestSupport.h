#ifndef DEVTOOLSTESTSUPPORT_H
#define DEVTOOLSTESTSUPPORT_H

// Shared by the tests and benchmarks of the developer tools: an asset of
// chosen sizes, and the panel's packed assets beside a test's own layouts.

#include <filesystem>
#include <utility>

#include "../import/ViewTemplateTestSupport.h"
#include "asset/VuAssetBufferObjectData.h"

namespace devtoolstest
{
// A buffer asset reporting chosen main-memory and GPU sizes.
class SizedBuffer : public CVUAssetBufferObjectData
{
public:
    SizedBuffer(VU_UINT32 memory, VU_UINT32 gpu) : m_size(memory, gpu) {}
    std::pair<VU_UINT32, VU_UINT32> GetApproximateSize() const override { return m_size; }

private:
    std::pair<VU_UINT32, VU_UINT32> m_size;
};

// Copies the packed panel assets (a folder with "layout/default/" and
// "fonts/") into the engine's assets folder and lets the locator see them.
inline void PublishPanelAssets(const viewtest::ViewEngine& env, const char* packed)
{
    const std::filesystem::path base = env.LayoutDir().parent_path().parent_path();
    std::filesystem::copy(packed, base,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    env.Publish();
}
}  // namespace devtoolstest

#endif

// Public class constants are usable by reference in any program: their
// address can be taken, and std::min and the test macros (which bind
// references) accept them, without a definition in a source file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "asset/VuAsset.h"
#include "asset/VuImageDecoder.h"
#include "graphics/VuTextEngine.h"
#include "graphics/VuTextureAtlas.h"
#include "import/VuViewTemplate.h"
#include "input/VuInputInterpreter.h"
#include "network/VuCommandConnection.h"
#include "platform/VuHostSettings.h"
#include "renderer/VuGeometryBatch.h"
#include "scenetree/VuSceneManager.h"
#include "smartptr/VuTypeTraits.h"
#include "utility/VuString.h"

namespace
{
struct Base
{
};
struct Derived : Base
{
};

// Takes its argument by reference, as the test macros and std::min do.
template <typename T>
const void* AddressOf(const T& value)
{
    return &value;
}
}  // namespace

TEST(PublicClassConstants, HaveAnAddressAndBindToReferences)
{
    const std::vector<const void*> addresses = {
        &CVUAsset::INVALID_ID,
        &CVUImageDecoder::MAX_PIXELS,
        &CVUTextEngine::g_uTextEllipsisCodepointIndex,
        &CVUTextureAtlas::MAX_LAYERS,
        &CVUViewTemplate::DEFAULT_TIMELINE_INDEX,
        &CVUInputInterpreter::HISTORY_SIZE,
        &CVUCommandConnection::DEFAULT_INPUT_BUFFER_CAPACITY,
        &CVUCommandConnection::DEFAULT_OUTPUT_BUFFER_CAPACITY,
        &CVUHostSettings::DEFAULT_AUTOMATION_PORT,
        &CVUGeometryBatch::MAX_QUADS,
        &CVUGeometryBatch::RING_SIZE,
        &CVUGeometryBatch::VERTEX_SIZE,
        &CVUSceneManager::MAX_POINTERS,
        &CVUSceneManager::LONG_PRESS_DELAY_MS,
        &CVUSceneManager::DELAYED_DOWN_DELAY_MS,
        &VuIsBaseOf<Base, Derived>::value,
        &CVUString::NPOS,
    };
    for (const void* address : addresses)
        EXPECT_NE(nullptr, address);

    // The same object wherever it is named.
    EXPECT_EQ(static_cast<const void*>(&CVUString::NPOS), AddressOf(CVUString::NPOS));
    EXPECT_EQ(static_cast<const void*>(&CVUAsset::INVALID_ID), AddressOf(CVUAsset::INVALID_ID));

    // Values, through reference-taking calls.
    EXPECT_EQ(-1, CVUAsset::INVALID_ID);
    EXPECT_EQ(static_cast<VU_INT64>(1) << 26, CVUImageDecoder::MAX_PIXELS);
    EXPECT_EQ(4294967294u, CVUTextEngine::g_uTextEllipsisCodepointIndex);
    EXPECT_EQ(0u, CVUViewTemplate::DEFAULT_TIMELINE_INDEX);
    EXPECT_EQ(300, std::min(CVUGeometryBatch::MAX_QUADS, 1000));
    EXPECT_EQ(0xFFFFFFFFu, std::min(CVUString::NPOS, 0xFFFFFFFFu));
    EXPECT_TRUE((VuIsBaseOf<Base, Derived>::value));
}

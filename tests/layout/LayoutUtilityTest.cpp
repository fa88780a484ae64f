/*
 * Checks how a named attachment position becomes a point: the name is turned into an enum value,
 * the enum value and the node's extent give a local point, and the node's position and scale carry
 * that point into world space. The tests also fix the fallbacks, which are the origin or top-left.
 */
#include <gtest/gtest.h>

#include <memory>

#include "LayoutTestSupport.h"
#include "layout/VuLayoutUtility.h"
#include "support/VuTestLogCapture.h"

using namespace layouttest;

namespace
{
typedef CVULayoutUtility U;

TEST(LayoutAttachment, ViewBoxIsItsSize)
{
    std::unique_ptr<CVUSceneView> view(MakeView(glm::vec3(200, 100, 30)));
    // The child is far larger than the view, so the expected points hold only if the view's own
    // size is the box.
    MakeChild(view.get(), glm::vec3(900, 900, 0));
    const struct
    {
        const char* name;
        glm::vec3 expected;
    } cases[] = {{"top-left", {0, 0, 0}},       {"top", {100, 0, 0}},   {"top-right", {200, 0, 0}},
                 {"left", {0, 50, 0}},          {"center", {100, 50, 0}}, {"right", {200, 50, 0}},
                 {"bottom-left", {0, 100, 0}},  {"bottom", {100, 100, 0}}, {"bottom-right", {200, 100, 0}}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.expected, U::GetAttachmentPosition(view.get(), U::ConvertAttachmentPositionNameToEnum(c.name)))
            << c.name;
    }
    EXPECT_EQ(glm::vec3(0), U::GetAttachmentPosition(view.get(), static_cast<U::VU_ATTACHMENT_POSITION>(9)));
}

TEST(LayoutAttachment, PlainNodeWithoutMeshGivesTheOrigin)
{
    std::unique_ptr<CVUSceneNode> node(MakeChild(nullptr, glm::vec3(50)));
    EXPECT_EQ(glm::vec3(0), U::GetAttachmentPosition(node.get(), U::VU_ATTACHMENT_POSITION_BOTTOM_RIGHT));
}

TEST(LayoutAttachment, NamesAreComparedExactly)
{
    CVUTestLogCapture log;
    // "Center" differs from the accepted "center" only in its capital, yet it takes the logged
    // fallback.
    EXPECT_EQ(U::VU_ATTACHMENT_POSITION_TOP_LEFT, U::ConvertAttachmentPositionNameToEnum("Center"));
    EXPECT_TRUE(log.Contains("ConvertAttachmentPositionNameToEnum: no match found for Center. "
                             "CVULayoutUtility::VU_ATTACHMENT_POSITION_TOP_LEFT was returned as result."));
}

TEST(LayoutAttachment, WorldSpaceFollowsTranslationAndScale)
{
    std::unique_ptr<CVUSceneNode> node(MakeChild(nullptr, glm::vec3(10)));
    node->SetPosition(glm::vec3(5, 6, 0));
    node->SetScale(2, 3, 1);
    // Scale comes before translation: 10 * 2 + 5 = 25 and 10 * 3 + 6 = 36.
    const glm::vec3 world = U::ConvertAttachmentPositionToWorldSpace(node.get(), glm::vec3(10, 10, 0));
    EXPECT_NEAR(25, world.x, 1e-4f);
    EXPECT_NEAR(36, world.y, 1e-4f);
}
}  // namespace

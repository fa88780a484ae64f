/*
 * Checks two kinds of helper node: coloured solids made by the utility, and the marker that shows
 * where a pointer event hit. Solids are examined for size, mesh and material, and for sharing a
 * texture when their colours match. The marker is followed as it moves between nodes, is destroyed
 * with its parent and is built again. The fixture supplies the engine and the scene manager.
 */
#include <gtest/gtest.h>

#include "asset/VuAssetDecoderPNG.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetTexture.h"
#include "event/VuActionEvent.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNode.h"
#include "scenetree/VuSceneNodeUtility.h"
#include "support/VuTestEngine.h"
#include "support/VuTestLogCapture.h"
#include "utility/VuColor.h"

namespace
{
class SolidAndMarker : public testing::Test
{
protected:
    // The application registers its image decoders; the marker's PNG needs one.
    SolidAndMarker() : manager(new CVUSceneManager())
    {
        engine.GetFramework()->GetAssetLoader()->AddDecoder(new CVUAssetDecoderPNG());
    }
    ~SolidAndMarker() override { delete manager; }

    // Declared before the manager, so it is built first and is still alive when the destructor
    // body deletes the manager.
    CVUTestEngine engine;
    CVUSceneManager* manager;
};

const CVUColor RED(1.0f, 0.0f, 0.0f, 1.0f);
const CVUColor GREEN(0.0f, 1.0f, 0.0f, 1.0f);
}  // namespace

TEST_F(SolidAndMarker, SolidIsSizedMeshedAndSharesOneTexturePerColour)
{
    CVUSceneNode* red = CVUSceneNodeUtility::CreateSolid(manager, RED, 100.0f, 40.0f);
    EXPECT_EQ(manager, red->GetSceneManager());
    EXPECT_EQ(glm::vec3(100.0f, 40.0f, 0.0f), red->GetSize());
    EXPECT_EQ(CVUSceneNode::LAYOUT_DIRTY, red->GetLayoutDirtyFlag());
    EXPECT_EQ(nullptr, red->GetParent());
    ASSERT_TRUE(red->GetMesh());
    const glm::mat4& transform = red->GetMesh()->GetTransform();
    // The size is carried by the scale on the diagonal of the mesh transform.
    EXPECT_EQ(glm::vec3(100.0f, 40.0f, 0.0f), glm::vec3(transform[0][0], transform[1][1], transform[2][2]));
    ASSERT_EQ(1u, red->GetMaterialCount());
    const CVUSharedPtr<CVUMaterial> material = red->GetMaterial(0);
    ASSERT_TRUE(material->GetTexture(0));
    // The name is the colour as hex bytes in red, green, blue, alpha order: 1.0 becomes FF and 0.0
    // becomes 00.
    EXPECT_EQ(CVUString("#FF0000FF"), material->GetTexture(0)->GetName());
    EXPECT_EQ(RED, material->GetColor());
    CVUSharedPtr<CVUAssetTexture> texture = material->GetTexture(0).DynamicCast<CVUAssetTexture>();
    ASSERT_TRUE(texture);
    EXPECT_EQ(1, texture->GetWidth());

    CVUSceneNode* red2 = CVUSceneNodeUtility::CreateSolid(manager, RED, 5.0f, 5.0f);
    CVUSceneNode* green = CVUSceneNodeUtility::CreateSolid(manager, GREEN, 5.0f, 5.0f);
    // Pointers are compared, so equal contents would not be enough. The sizes differ, 100 x 40
    // against 5 x 5, which shows that size plays no part in the sharing.
    EXPECT_EQ(material->GetTexture(0).Get(), red2->GetMaterial(0)->GetTexture(0).Get());
    EXPECT_NE(material->GetTexture(0).Get(), green->GetMaterial(0)->GetTexture(0).Get());
    EXPECT_EQ(CVUString("#00FF00FF"), green->GetMaterial(0)->GetTexture(0)->GetName());
    // The solids were not added to a parent, so the test has to delete them itself.
    delete red;
    delete red2;
    delete green;
}

TEST_F(SolidAndMarker, MarkerMovesFromNodeToNodeAndLogsThePath)
{
    CVUSceneNode* root = new CVUSceneNode();
    root->SetName("root");
    root->SetSceneManager(manager);
    CVUSceneNode* first = new CVUSceneNode();
    first->SetName("first");
    CVUSceneNode* second = new CVUSceneNode();
    second->SetName("second");
    root->AddChild(first);
    root->AddChild(second);
    CVUActionEvent event(VU_ACTION_DOWN);
    event.SetLocalPosition(glm::vec3(3.0f, 4.0f, 0.0f));
    CVUTestLogCapture log;
    first->ShowPointerDebugNode(&event);
    ASSERT_EQ(1u, first->GetChildCount());
    CVUSceneNode* marker = first->GetChild(0u);
    EXPECT_EQ(CVUString("PointerDebugNode"), marker->GetName());
    EXPECT_EQ(glm::vec3(3.0f, 4.0f, 0.0f), marker->GetPosition());
    // Half of the 10 pixel image, which puts the middle of the marker on the pointer position
    // instead of its corner.
    EXPECT_EQ(glm::vec3(5.0f, 5.0f, 0.0f), marker->GetAnchorPoint());
    ASSERT_TRUE(marker->GetMaterial(0)->GetTexture(0));
    EXPECT_EQ(CVUString("DebugPointerImage"), marker->GetMaterial(0)->GetTexture(0)->GetName());
    EXPECT_EQ(10, marker->GetMaterial(0)->GetTexture(0)->GetWidth());

    event.SetLocalPosition(glm::vec3(7.0f, 1.0f, 0.0f));
    second->ShowPointerDebugNode(&event);
    // Showing the marker on another node must also detach it from the first, or it would have two
    // parents.
    EXPECT_EQ(0u, first->GetChildCount());
    ASSERT_EQ(1u, second->GetChildCount());
    EXPECT_EQ(marker, second->GetChild(0u)) << "one marker for the process";
    EXPECT_EQ(glm::vec3(7.0f, 1.0f, 0.0f), marker->GetPosition());
    const std::vector<CVUTestLogCapture::Line> lines = log.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("PointerDebugNode::Show", lines.back().tag);
    // The path runs from the topmost ancestor down to the marked node, joined by arrows.
    EXPECT_NE(std::string::npos, lines.back().text.find("(root->second)"));
    EXPECT_NE(std::string::npos, lines.back().text.find("Parent node is 0x")) << lines.back().text;
    // The marker dies with the node it marks; the next Show builds another.
    delete root;
    CVUSceneNode other;
    // Must not reuse the marker deleted with the tree above. A pointer kept from the earlier calls
    // would now dangle.
    other.ShowPointerDebugNode(&event);
    EXPECT_EQ(1u, other.GetChildCount());
}

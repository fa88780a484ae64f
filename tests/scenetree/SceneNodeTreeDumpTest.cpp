/*
 * Checks the text that DumpTree writes for a tree of nodes. GetDumpTreeString supplies the
 * attributes of one node, and DumpTree puts them into nested opening and closing tags that go out
 * as debug log lines, which the tests collect by their tag. Texts are compared character by
 * character or by their beginning, so spacing, number formats and attribute order all count as
 * behaviour to keep.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "renderer/VuRendererPriv.h"
#include "renderer/VuMesh.h"
#include "renderer/VuRenderSystem.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneNode.h"
#include "support/VuTestLogCapture.h"

namespace
{
// A node whose mesh box spans the given corners (world box with an identity transform).
CVUSceneNode* Boxed(const char* name, const glm::vec3& min, const glm::vec3& max)
{
    // The node belongs to the caller until it is added to a parent.
    CVUSceneNode* node = new CVUSceneNode();
    node->SetName(name);
    CVUSharedPtr<CVUMesh> mesh(new CVUMesh());
    CVUAABB box;
    box.SetCorners(min, max);
    mesh->SetAxisAlignedBoundingBox(box);
    node->SetMesh(mesh);
    return node;
}

std::vector<std::string> DumpLines(const CVUTestLogCapture& capture)
{
    std::vector<std::string> lines;
    for (const CVUTestLogCapture::Line& line : capture.Lines())
    {
        // Only lines with the dump's tag are kept, so other messages caught by the capture cannot
        // upset the comparison. The severity is checked here for each test that uses the helper.
        if (line.tag == "CVUSceneNode::DumpTree")
        {
            EXPECT_EQ(VU_LOG_SEVERITY_DEBUG, line.severity);
            lines.push_back(line.text);
        }
    }
    return lines;
}

// Box numbers have two significant digits, padded to at least six characters: 1920 becomes
// 1.9e+03, 1080 becomes 1.1e+03 and 0 gets five leading spaces. The trailing space is part of the
// text and stands before the closing bracket in a dump line.
const std::string FULL_HD_ATTRIBUTES =
    "WorldBB=\"x:     0, y:     0, w: 1.9e+03, h: 1.1e+03\" CompositeOpacity=\"1\" LocalOpacity=\"1\" "
    "Visibility=\"Visible\" X=\"0\" Y=\"0\" ";

class SceneNodeTreeDump : public testing::Test
{
protected:
    SceneNodeTreeDump() { CVURendererPriv::SetUseNullRenderer(true); }
    // Deletes the render system if a test made one; with none present this deletes null, which
    // does nothing.
    ~SceneNodeTreeDump() override { delete CVURenderSystem::PeekInstance(); }
};
}  // namespace

TEST_F(SceneNodeTreeDump, AttributeTextOfAFullScreenNode)
{
    CVUSceneNode* node = Boxed("screen", glm::vec3(0.0f), glm::vec3(1920.0f, 1080.0f, 0.0f));
    EXPECT_EQ(FULL_HD_ATTRIBUTES, std::string(node->GetDumpTreeString()));
    delete node;
}

TEST_F(SceneNodeTreeDump, NumbersKeepTheirWidthsAndPrecisions)
{
    CVUSceneNode* parent = new CVUSceneNode();
    // The child's composite opacity is 0.666 * 0.5 = 0.333, printed with two digits as 0.33, while
    // the local value stays 0.5.
    parent->SetOpacity(0.666f);
    // The width is -860 - (-960) = 100, printed as 1e+02. The y of 12.5 lies exactly between two
    // values and comes out as 12. The longer -9.6e+02 overruns the minimum width and is not cut.
    CVUSceneNode* node = Boxed("n", glm::vec3(-960.0f, 12.5f, 0.0f), glm::vec3(-860.0f, 112.5f, 0.0f));
    node->SetOpacity(0.5f);
    parent->AddChild(node);
    // The box is the mesh box moved by the position.
    node->SetPosition(glm::vec3(0.0f));
    EXPECT_EQ("WorldBB=\"x:-9.6e+02, y:    12, w:   1e+02, h:   1e+02\" CompositeOpacity=\"0.33\" "
              "LocalOpacity=\"0.5\" Visibility=\"Visible\" X=\"0\" Y=\"0\" ",
              std::string(node->GetDumpTreeString()));
    node->SetPosition(glm::vec3(-960.25f, 12.125f, 7.0f));
    const std::string text(node->GetDumpTreeString());
    // X and Y print the node's own position with enough digits for -960.25 and 12.125, unlike the
    // box with its two digits. The z of 7 does not appear between or after them.
    EXPECT_NE(std::string::npos, text.find(" X=\"-960.25\" Y=\"12.125\" ")) << text;
    delete parent;
}

TEST_F(SceneNodeTreeDump, VisibilityIsTheNodesOwnFlag)
{
    CVUSceneNode* parent = new CVUSceneNode();
    CVUSceneNode* child = new CVUSceneNode();
    parent->AddChild(child);
    parent->Hide();
    EXPECT_NE(std::string::npos, std::string(parent->GetDumpTreeString()).find("Visibility=\"Hidden\""));
    // The child is not truly visible under a hidden parent, but the dump reports its own flag and
    // still says Visible.
    EXPECT_NE(std::string::npos, std::string(child->GetDumpTreeString()).find("Visibility=\"Visible\""));
    delete parent;
}

TEST_F(SceneNodeTreeDump, RootWithOneChildWritesFourLines)
{
    CVUSceneNode* root = Boxed("root", glm::vec3(0.0f), glm::vec3(1920.0f, 1080.0f, 0.0f));
    root->AddChild(Boxed("child", glm::vec3(0.0f), glm::vec3(1920.0f, 1080.0f, 0.0f)));
    CVUTestLogCapture capture;
    root->DumpTree();
    // The root has no draw parent and therefore no drawParent attribute, while the child names the
    // root. Closing tags carry the class name only.
    const std::vector<std::string> expected = {
        "<CVUSceneNode name=\"root\" " + FULL_HD_ATTRIBUTES + ">",
        "    <CVUSceneNode name=\"child\" drawParent=\"root\" " + FULL_HD_ATTRIBUTES + ">",
        "    </CVUSceneNode>",
        "</CVUSceneNode>",
    };
    EXPECT_EQ(expected, DumpLines(capture));
    delete root;
}

TEST_F(SceneNodeTreeDump, DepthIndentsByFourAndChildrenComeInLogicalOrder)
{
    CVUSceneNode* root = new CVUSceneNode();
    CVUSceneNode* a = new CVUSceneNode();
    a->SetName("a");
    // The tag takes the class name of the actual object, so this node is dumped as
    // CVUPerspectiveCameraSceneNode although the variable is a base pointer.
    CVUSceneNode* b = new CVUPerspectiveCameraSceneNode();
    b->SetName("b");
    root->AddChild(a);
    root->AddChild(b);
    // Draw b behind a: the dump still follows the logical order.
    ASSERT_TRUE(b->DrawBehind(a));
    CVUSceneNode* outside = new CVUSceneNode();
    a->AddChild(outside);
    // AddChild entered the node in the draw list as well. This takes it out of that list only, so
    // it remains a logical child and still appears in the dump.
    outside->DrawRemove();

    CVUTestLogCapture capture;
    // The argument is the starting depth: the root is indented by 2 * 4 = 8 spaces, its children
    // by 12 and the grandchild by 16.
    root->DumpTree(2);
    const std::vector<std::string> lines = DumpLines(capture);
    // Four nodes write two lines each. This has to be an ASSERT because the indexing below would
    // run past a shorter list.
    ASSERT_EQ(8u, lines.size());
    // A result of 0 from find means that the line begins with this text.
    EXPECT_EQ(0u, lines[0].find("        <CVUSceneNode name=\"\" WorldBB="));
    // The empty drawParent means that a draw parent exists but has no name, which differs from the
    // missing attribute of the node outside the draw lists.
    EXPECT_EQ(0u, lines[1].find("            <CVUSceneNode name=\"a\" drawParent=\"\" WorldBB="));
    // Outside any draw list: no drawParent attribute.
    EXPECT_EQ(0u, lines[2].find("                <CVUSceneNode name=\"\" WorldBB="));
    EXPECT_EQ("                </CVUSceneNode>", lines[3]);
    EXPECT_EQ("            </CVUSceneNode>", lines[4]);
    EXPECT_EQ(0u, lines[5].find("            <CVUPerspectiveCameraSceneNode name=\"b\" drawParent=\"\" WorldBB="));
    // The camera adds its own attributes after the common ones, and the closing bracket follows
    // the last of them.
    EXPECT_NE(std::string::npos, lines[5].find("Target=\"No Target Specified\" UpVector=\"(0.0,-1.0,0.0)\" NearPlane=\"0.0\" "
                                               "FarPlane=\"0.0\" FOV=\"0.0\" >"))
        << lines[5];
    EXPECT_EQ("            </CVUPerspectiveCameraSceneNode>", lines[6]);
    EXPECT_EQ("        </CVUSceneNode>", lines[7]);
    delete root;
}

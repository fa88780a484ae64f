// What the three drawable text kinds share: the empty text, the first line of
// single-line text, the maximum text width and creation by name.
#include "DrawableTextNodeTest.h"

#include "graphics/VuTextLayoutLine.h"
#include "asset/VuAssetTexture.h"
#include "graphics/VuTextLayout.h"
#include "smartptr/VuRtti.h"
#include "support/VuTestLogCapture.h"
#include "utility/VuAABB.h"

namespace
{
class DrawableTextKinds : public testing::TestWithParam<TextKind>, public DrawableText
{
protected:
    CVUTextSceneNode* Make(const char* text, int size = 20) { return Add(GetParam().create(), text, size); }

    // The glyph buffer of the atlas kinds, null for the bitmap kind.
    static CVUSharedPtr<CVUAssetBufferObjectData> Buffer(CVUTextSceneNode* node)
    {
        if (CVUAtlasTextSceneNode* atlas = VuDynamicCast<CVUAtlasTextSceneNode>(node))
            return atlas->GetVertexBuffer();
        if (CVUSDFAtlasTextSceneNode* sdf = VuDynamicCast<CVUSDFAtlasTextSceneNode>(node))
            return sdf->GetVertexBuffer();
        return CVUSharedPtr<CVUAssetBufferObjectData>();
    }

    // What the kind draws, as a number that grows with the glyphs drawn: the
    // quads' indices, or the width of the bitmap kind's picture.
    static VU_UINT32 Drawn(CVUTextSceneNode* node)
    {
        if (CVUBitmapTextSceneNode* bitmap = VuDynamicCast<CVUBitmapTextSceneNode>(node))
            return bitmap->GetTexture() ? static_cast<VU_UINT32>(bitmap->GetTexture()->GetWidth()) : 0u;
        return node->GetMesh() ? node->GetMesh()->GetIndexCount() : 0u;
    }
};

TEST_P(DrawableTextKinds, AnEmptyTextHasNoMeshAndTextComingBackBuildsOneAroundTheSameBuffer)
{
    CVUTextSceneNode* node = Make("Hi");
    Update();
    ASSERT_TRUE(node->GetMesh());
    EXPECT_FALSE(node->IsTextDirty());
    EXPECT_GT(node->GetSize().x, 0.0f);
    const CVUSharedPtr<CVUAssetBufferObjectData> buffer = Buffer(node);
    EXPECT_EQ(GetParam().quads, !buffer.IsNull());

    node->SetText("");
    Update();
    EXPECT_FALSE(node->GetMesh());
    EXPECT_EQ(glm::vec3(0.0f), node->GetSize());
    EXPECT_FALSE(node->IsTextDirty());
    EXPECT_EQ(buffer.Get(), Buffer(node).Get());

    node->SetText("Hi");
    Update();
    ASSERT_TRUE(node->GetMesh());
    EXPECT_GT(node->GetSize().x, 0.0f);
    EXPECT_EQ(buffer.Get(), Buffer(node).Get());
    if (GetParam().quads)
    {
        EXPECT_EQ(buffer.Get(), node->GetMesh()->GetVertexBuffer(0).Get());
        EXPECT_EQ(12u, node->GetMesh()->GetIndexCount());
    }
}

// The paragraph layout itself stops single-line text after its first line,
// so the first-line limit shows through the same text wrapped.
TEST_P(DrawableTextKinds, SingleLineTextDrawsOnlyTheFirstLine)
{
    // The first line keeps the blank it breaks after.
    CVUTextSceneNode* first = Make("one ");
    first->SetBoxTypeOn(60, 400);
    CVUTextSceneNode* wrapped = Make("one two three four");
    wrapped->SetBoxTypeOn(60, 400);
    wrapped->SetMultiline(true);
    Update();
    ASSERT_TRUE(wrapped->GetTextLayout());
    ASSERT_GE(wrapped->GetTextLayout()->GetLineCount(), 2u);
    const VU_UINT32 all = Drawn(wrapped);
    EXPECT_GT(all, Drawn(first));

    wrapped->SetMultiline(false);
    Update();
    EXPECT_EQ(Drawn(first), Drawn(wrapped));
    EXPECT_GT(Drawn(wrapped), 0u);
}

TEST_P(DrawableTextKinds, AMaximumTextWidthWidensTheBoundsButNotTheSize)
{
    CVUTextSceneNode* node = Make("Hi");
    node->SetTextMaxWidth(300.0f);
    Update();
    ASSERT_TRUE(node->GetMesh());
    const CVUAABB& box = node->GetMesh()->GetAxisAlignedBoundingBox();
    EXPECT_NEAR(300.0f, box.GetBottomRight().x - box.GetTopLeft().x, 1e-3f);
    EXPECT_GT(node->GetSize().x, 10.0f);
    EXPECT_LT(node->GetSize().x, 60.0f);
    EXPECT_NEAR(node->GetSize().y, box.GetBottomRight().y - box.GetTopLeft().y, 1e-3f);
}

TEST_P(DrawableTextKinds, AreCreatedByNameAndDrawWhenVisible)
{
    CVUSceneNode::RegisterAllSceneNodes();
    CVUSceneNode* created = VuRTTINew<CVUSceneNode>(GetParam().name);
    CVUTextSceneNode* node = VuDynamicCast<CVUTextSceneNode>(created);
    ASSERT_NE(nullptr, node);
    EXPECT_STREQ(GetParam().name, node->GetRuntimeTypeInfo().GetName().GetData());
    EXPECT_EQ(static_cast<VU_UINT32>(VU_SCENE_NODE_TYPE_TEXT), node->GetNodeType());
    node->Hide();
    Add(node, "Hi");
    Update();
    EXPECT_FALSE(node->GetMesh());
    EXPECT_TRUE(node->IsTextDirty());
    node->Show();
    Update();
    EXPECT_TRUE(node->GetMesh());
    EXPECT_FALSE(node->IsTextDirty());
}

TEST_P(DrawableTextKinds, AFailedLayoutOrAnUnregisteredFontDrawsNothing)
{
    CVUTextSceneNode* node = Make("Hi");
    node->SetFontID(12345, 0, 0xFFFFFFFFu);
    Update();
    EXPECT_FALSE(node->GetMesh());
    EXPECT_EQ(glm::vec3(0.0f), node->GetSize());
    EXPECT_FALSE(node->IsTextDirty());
}

// A node built by hand with a text but no font is not laid out: it draws
// nothing, and its updates, measures and glyph boxes log nothing about the
// missing font (one debug line at most). Given a font later, it draws.
TEST_P(DrawableTextKinds, ATextWithoutAFontIsNotLaidOutAndLogsNothingOnUpdates)
{
    CVUTextSceneNode* node = GetParam().create();
    node->SetName("fontless");
    node->SetText("Hello");
    m_pRoot->AddChild(node);
    CVUTestLogCapture log;
    for (int i = 0; i < 5; ++i)
    {
        node->SetText(i % 2 == 0 ? "Hello" : "World");
        node->RequestLayout();
        Update();
        node->CalculateGlyphBox(VU_RECT_REL(0, 0, 200, 50));
        node->CalculateTightTextRect();
    }
    EXPECT_FALSE(node->GetMesh());
    EXPECT_EQ(glm::vec3(0.0f), node->GetSize());
    EXPECT_EQ(0, log.Count("Font id [-1] is not valid."));
    EXPECT_LE(log.Lines().size(), 1u);
    for (const CVUTestLogCapture::Line& line : log.Lines())
    {
        EXPECT_GE(line.severity, VU_LOG_SEVERITY_WARNING) << line.tag << ": " << line.text;
    }

    node->SetFontID(m_font, 0, 0xFFFFFFFFu);
    node->SetFontSize(20, 0, 0xFFFFFFFFu);
    Update();
    EXPECT_TRUE(node->GetMesh());
    EXPECT_GT(node->GetSize().x, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DrawableTextKinds, testing::ValuesIn(TextKinds()), KindName);
}  // namespace

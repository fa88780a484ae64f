/*
 * Checks how an image node turns size mode, alignment, scale and repeat mode into a mesh
 * transform, which places the picture in the node, and a texture matrix with a wrap mode, which
 * repeats it. Nothing is drawn: tests call setters and read both results back from the node's mesh
 * and material. The size a node has at Init becomes the picture's design size, and a size set
 * later is the node's own, so the order of Make, Init and SetSize matters. Other tests cover
 * properties, measuring, needless layouts and nodes lacking a mesh, material or texture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "asset/VuAssetTexture.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuImageSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "smartptr/VuRtti.h"
#include "support/VuTestEngine.h"
#include "support/VuTestLogCapture.h"

namespace
{
typedef CVUImageSceneNode Image;

// An image node as the importer makes it: sized, with a unit-quad mesh and
// material 0 holding a texture of the given size in slot 0.
class ImageNode : public testing::Test
{
protected:
    // The size given here is what Init takes as the design size, whatever the texture measures. A
    // width or height of 0 makes a node without one.
    Image* Make(const glm::vec3& size, int textureWidth, int textureHeight)
    {
        Image* node = new Image();
        node->SetSceneManager(manager);
        // Listed at once, so the destructor deletes the node even when a failed assertion ends the
        // test early.
        nodes.push_back(node);
        node->SetMesh(CVUSharedPtr<CVUMesh>(new CVUMesh()));
        CVUSharedPtr<CVUMaterial> material(new CVUMaterial());
        CVUSharedPtr<CVUAssetTexture> texture(new CVUAssetTexture());
        texture->SetWidth(textureWidth);
        texture->SetHeight(textureHeight);
        material->SetTexture(0, texture, nullptr);
        node->SetMaterial(material, 0);
        node->SetSize(size, false);
        return node;
    }

    // The diagonal of the transform. On a unit quad this scale is the size of the drawn rectangle
    // in the node's units.
    static glm::vec3 Q(const Image* node)
    {
        const glm::mat4& m = node->GetMesh()->GetTransform();
        return glm::vec3(m[0][0], m[1][1], m[2][2]);
    }
    // glm stores columns first, so m[3] is the translation: the offset of the drawn rectangle from
    // the node's top left corner.
    static glm::vec2 F(const Image* node)
    {
        const glm::mat4& m = node->GetMesh()->GetTransform();
        return glm::vec2(m[3][0], m[3][1]);
    }

    ~ImageNode() override
    {
        // The nodes go before the manager, because they were given a pointer to it.
        for (Image* node : nodes)
        {
            delete node;
        }
        delete manager;
    }

    // Declared first, so the engine is up before the manager is created and goes only after the
    // destructor has deleted the nodes and the manager.
    CVUTestEngine engine;
    CVUSceneManager* manager = new CVUSceneManager();
    std::vector<Image*> nodes;
};

struct ModeCase
{
    const char* name;
    Image::SIZE_MODE mode;
    glm::vec3 original;
    glm::vec3 size;
    // The share of the free space put before the picture: 0 is left or top, 0.5 the middle, 1
    // right or bottom.
    glm::vec2 alignment;
    glm::vec3 q;
    glm::vec2 f;
};

// The offset f is (node size - picture size) * alignment. Fit takes the smaller scale:
// min(100/200, 100/100) = 0.5 gives 100 x 50 and an offset of 50 * 0.5 = 25 down. Fill takes the
// larger, 1, which gives 200 x 100 and (100 - 200) * 0.5 = -50 across, so the picture overhangs on
// both sides. At its original size the bottom-left picture has 100 - 64 = 36 above it.
const ModeCase MODE_CASES[] = {
    {"fit wide image", Image::SIZE_MODE_FIT, {200, 100, 0}, {100, 100, 0}, {0.5f, 0.5f}, {100, 50, 0}, {0, 25}},
    {"fill wide image", Image::SIZE_MODE_FILL, {200, 100, 0}, {100, 100, 0}, {0.5f, 0.5f}, {200, 100, 0}, {-50, 0}},
    {"fit equal aspect", Image::SIZE_MODE_FIT, {50, 50, 0}, {100, 100, 0}, {0.5f, 0.5f}, {100, 100, 0}, {0, 0}},
    {"fill equal aspect", Image::SIZE_MODE_FILL, {50, 50, 0}, {100, 100, 0}, {0.5f, 0.5f}, {100, 100, 0}, {0, 0}},
    {"original bottom-left", Image::SIZE_MODE_ORIGINAL_SIZE, {64, 64, 0}, {100, 100, 0}, {0, 1}, {64, 64, 0},
     {0, 36}},
    {"stretch", Image::SIZE_MODE_STRETCH, {64, 64, 0}, {100, 80, 2}, {0, 1}, {100, 80, 2}, {0, 0}},
    // Without a design size there is no aspect ratio: every mode stretches.
    {"fit without design size", Image::SIZE_MODE_FIT, {0, 100, 0}, {100, 40, 0}, {0.5f, 0.5f}, {100, 40, 0},
     {0, 0}},
    {"original without design size", Image::SIZE_MODE_ORIGINAL_SIZE, {30, 0, 0}, {100, 40, 0}, {0.5f, 0.5f},
     {100, 40, 0}, {0, 0}},
};
}  // namespace

TEST_F(ImageNode, SizeModesPlaceTheImageRectangle)
{
    // Opened outside the loop to gather the warnings of all rows. Two rows, with originals of 0 x
    // 100 and 30 x 0, cause one each.
    CVUTestLogCapture log;
    for (const ModeCase& c : MODE_CASES)
    {
        SCOPED_TRACE(c.name);
        Image* node = Make(c.original, 128, 128);
        ASSERT_TRUE(node->Init());
        node->SetImageAlignment(c.alignment);
        node->SetSizeMode(c.mode);
        // Set after Init, this changes the node's size and leaves the design size as it was. The
        // mesh follows at once, with no layout pass.
        node->SetSize(c.size, false);
        // Exact comparison works because the sizes, scales and offsets in the table are whole
        // numbers or halves, which floats hold exactly.
        EXPECT_EQ(c.q, Q(node));
        EXPECT_EQ(c.f, F(node));
        const glm::mat4& m = node->GetMesh()->GetTransform();
        // Catches an infinity or NaN anywhere in the matrix, as a division by a zero design size
        // would leave.
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_TRUE(std::isfinite(glm::value_ptr(m)[i]));
        }
        // Without a repeat the mesh alone places the picture, so the texture matrix stays the
        // identity.
        EXPECT_EQ(glm::mat3(1.0f), node->GetMaterial(0)->GetTextureMatrix(0));
        EXPECT_EQ(CVUAssetTextureBase::VU_TEXTURE_WRAP_CLAMP_TO_EDGE,
                  node->GetMaterial(0)->GetTexture(0)->GetConfiguration().wrapS);
    }
    // A node without a design size says so once, as a warning, at Init.
    EXPECT_EQ(2u, log.Texts(VU_LOG_SEVERITY_WARNING).size());
    EXPECT_TRUE(log.Texts(VU_LOG_SEVERITY_FATAL).empty());
}

TEST_F(ImageNode, TileRepeatsTheScaledImageOverTheWholeNode)
{
    Image* node = Make(glm::vec3(128, 128, 0), 128, 128);
    ASSERT_TRUE(node->Init());
    node->SetRepeatMode(Image::REPEAT_MODE_TILE);
    node->SetImageScale(glm::vec2(0.5f, 0.5f));
    // With a repeat the quad covers the whole node, and the texture matrix takes over the placing.
    EXPECT_EQ(glm::vec3(128, 128, 0), Q(node));
    EXPECT_EQ(glm::vec2(0, 0), F(node));
    const glm::mat3 m = node->GetMaterial(0)->GetTextureMatrix(0);
    // At half scale the picture is 64 wide, so the node's 128 holds 128 / 64 = 2 copies.
    EXPECT_FLOAT_EQ(2.0f, m[0][0]);
    EXPECT_FLOAT_EQ(2.0f, m[1][1]);
    // The picture's rectangle before scaling starts at the node's corner, so the offset is 0
    // although the scaled picture is smaller than the node.
    EXPECT_FLOAT_EQ(0.0f, m[2][0]);
    EXPECT_FLOAT_EQ(0.0f, m[2][1]);
    EXPECT_EQ(CVUAssetTextureBase::VU_TEXTURE_WRAP_REPEAT,
              node->GetMaterial(0)->GetTexture(0)->GetConfiguration().wrapT);

    // Fit in a square node, the texture matrix keeps the image where fit put it.
    Image* fit = Make(glm::vec3(16, 8, 0), 16, 8);
    ASSERT_TRUE(fit->Init());
    fit->SetSizeMode(Image::SIZE_MODE_FIT);
    fit->SetRepeatMode(Image::REPEAT_MODE_MIRROR);
    fit->SetSize(glm::vec3(32, 32, 0), false);
    // Fit scales 16 x 8 by 2 to 32 x 16, centred with 8 free above. Across, 32 / 32 = 1 copy;
    // down, 32 / 16 = 2 copies, with an offset of -8 / 16 = -0.5. Thus y 8 of the node maps to 2 *
    // 0.25 - 0.5 = 0, the top of the picture, and y 24 to 1, its bottom.
    const glm::mat3 t = fit->GetMaterial(0)->GetTextureMatrix(0);
    EXPECT_FLOAT_EQ(1.0f, t[0][0]);
    EXPECT_FLOAT_EQ(2.0f, t[1][1]);
    EXPECT_FLOAT_EQ(0.0f, t[2][0]);
    EXPECT_FLOAT_EQ(-0.5f, t[2][1]);
    EXPECT_EQ(glm::vec3(32, 32, 0), Q(fit));
    EXPECT_EQ(CVUAssetTextureBase::VU_TEXTURE_WRAP_MIRRORED_REPEAT,
              fit->GetMaterial(0)->GetTexture(0)->GetConfiguration().wrapS);

    // Without a design size the texture spans the node once; nothing divides by zero.
    Image* empty = Make(glm::vec3(0, 8, 0), 16, 8);
    // Opened before Init, which is where the missing design size is reported.
    CVUTestLogCapture log;
    ASSERT_TRUE(empty->Init());
    empty->SetRepeatMode(Image::REPEAT_MODE_CLAMP);
    empty->SetSize(glm::vec3(32, 16, 0), false);
    const glm::mat3 e = empty->GetMaterial(0)->GetTextureMatrix(0);
    EXPECT_FLOAT_EQ(1.0f, e[0][0]);
    EXPECT_FLOAT_EQ(1.0f, e[1][1]);
    EXPECT_FLOAT_EQ(0.0f, e[2][1]);
    EXPECT_EQ(1, log.Count("Original size cannot be 0 (0.000000 x 8.000000): the image of '' stretches over the node"));
}

TEST_F(ImageNode, PropertiesAreReadInLowerCase)
{
    struct Case
    {
        const char* sizeMode;
        const char* repeatMode;
        Image::SIZE_MODE expectedSize;
        Image::REPEAT_MODE expectedRepeat;
        // The one error expected, or null when the case must log nothing at all. The message
        // quotes the value in lower case: "Wrap" is reported as [wrap].
        const char* logged;
    };
    const Case cases[] = {
        {"FIT", "Tile", Image::SIZE_MODE_FIT, Image::REPEAT_MODE_TILE, nullptr},
        {"Original-Size", "MIRROR", Image::SIZE_MODE_ORIGINAL_SIZE, Image::REPEAT_MODE_MIRROR, nullptr},
        {"fill", "clamp", Image::SIZE_MODE_FILL, Image::REPEAT_MODE_CLAMP, nullptr},
        {"zoom", "none", Image::SIZE_MODE_STRETCH, Image::REPEAT_MODE_NONE,
         "Unrecognized value for 'size-mode' [zoom], defaulting to 'stretch'"},
        {"stretch", "Wrap", Image::SIZE_MODE_STRETCH, Image::REPEAT_MODE_NONE,
         "Unrecognized value for 'repeat-mode' [wrap], defaulting to 'none'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sizeMode);
        // A new capture for each case, so the counts below start from zero.
        CVUTestLogCapture log;
        Image* node = Make(glm::vec3(10, 10, 0), 16, 16);
        // Both modes start away from the defaults, so a value that is not recognised must really
        // reset them to stretch and none, not just leave them as they were.
        node->SetSizeMode(Image::SIZE_MODE_FILL);
        node->SetRepeatMode(Image::REPEAT_MODE_CLAMP);
        // Both properties have to be in place before Init, which reads them.
        node->SetProperty("size-mode", c.sizeMode);
        node->SetProperty("repeat-mode", c.repeatMode);
        ASSERT_TRUE(node->Init());
        EXPECT_EQ(c.expectedSize, node->GetSizeMode());
        EXPECT_EQ(c.expectedRepeat, node->GetRepeatMode());
        if (c.logged != nullptr)
        {
            ASSERT_EQ(1u, log.Texts(VU_LOG_SEVERITY_ERROR).size());
            EXPECT_EQ(c.logged, log.Texts(VU_LOG_SEVERITY_ERROR)[0]);
        }
        else
        {
            EXPECT_TRUE(log.Lines().empty());
        }
    }
    // Absent properties leave the modes alone.
    Image* plain = Make(glm::vec3(10, 10, 0), 16, 16);
    plain->SetSizeMode(Image::SIZE_MODE_FIT);
    ASSERT_TRUE(plain->Init());
    EXPECT_EQ(Image::SIZE_MODE_FIT, plain->GetSizeMode());
}

TEST_F(ImageNode, EqualSettersRequestNoLayoutAndLeaveTheMesh)
{
    Image* node = Make(glm::vec3(200, 100, 0), 64, 32);
    ASSERT_TRUE(node->Init());
    node->SetSizeMode(Image::SIZE_MODE_FIT);
    node->SetSize(glm::vec3(100, 100, 0), false);
    // Measures, applies and then marks the layout clean by hand, so that a dirty flag found later
    // can only come from the setters under test.
    node->Measure(CVUSceneNode::MeasureSpec(), CVUSceneNode::MeasureSpec(), CVUSceneNode::MeasureSpec());
    node->ApplyMeasurements();
    node->SetLayoutDirtyFlag(CVUSceneNode::LAYOUT_CLEAN);
    const glm::mat4 meshBefore = node->GetMesh()->GetTransform();
    // A marker that no layout of this node would produce. If a setter recomputed the mesh, it
    // would be overwritten.
    node->GetMesh()->SetTransform(glm::mat4(2.0f));

    // These calls repeat the values in force; the repeat mode, scale and alignment are the node's
    // defaults.
    node->SetSizeMode(Image::SIZE_MODE_FIT);
    node->SetRepeatMode(Image::REPEAT_MODE_NONE);
    node->SetImageScale(glm::vec2(1.0f, 1.0f));
    node->SetImageAlignment(glm::vec2(0.5f, 0.5f));
    node->SetSize(glm::vec3(100, 100, 0), true);
    EXPECT_EQ(CVUSceneNode::LAYOUT_CLEAN, node->GetLayoutDirtyFlag());
    EXPECT_EQ(glm::mat4(2.0f), node->GetMesh()->GetTransform());

    // The 100 x 50 picture moves from the middle to the top, so its offset goes from 25 to 0. This
    // change must both dirty the layout and replace the marker.
    node->SetImageAlignment(glm::vec2(0.5f, 0.0f));
    EXPECT_EQ(CVUSceneNode::LAYOUT_DIRTY, node->GetLayoutDirtyFlag());
    EXPECT_EQ(glm::vec2(0, 0), F(node));
    EXPECT_NE(meshBefore, node->GetMesh()->GetTransform());
}

TEST_F(ImageNode, MeasureFollowsTheSizeModeUnlessTheTextureRepeats)
{
    struct Case
    {
        Image::SIZE_MODE mode;
        Image::REPEAT_MODE repeat;
        glm::vec3 measured;
    };
    // Original 200 x 100 in a 100 x 100 node.
    const Case cases[] = {
        {Image::SIZE_MODE_STRETCH, Image::REPEAT_MODE_NONE, {100, 100, 0}},
        {Image::SIZE_MODE_FIT, Image::REPEAT_MODE_NONE, {100, 50, 0}},
        {Image::SIZE_MODE_FILL, Image::REPEAT_MODE_NONE, {200, 100, 0}},
        {Image::SIZE_MODE_ORIGINAL_SIZE, Image::REPEAT_MODE_NONE, {200, 100, 0}},
        {Image::SIZE_MODE_FIT, Image::REPEAT_MODE_TILE, {100, 100, 0}},
        {Image::SIZE_MODE_ORIGINAL_SIZE, Image::REPEAT_MODE_TILE, {100, 100, 0}},
    };
    for (const Case& c : cases)
    {
        // Mode and repeat packed into one number, the repeat as the last digit, so a failure tells
        // which pair it was.
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + static_cast<int>(c.repeat));
        Image* node = Make(glm::vec3(200, 100, 0), 200, 100);
        ASSERT_TRUE(node->Init());
        node->SetSize(glm::vec3(100, 100, 0), false);
        node->SetSizeMode(c.mode);
        node->SetRepeatMode(c.repeat);
        // Measure skips a clean layout, as the end of this test shows, so the layout is made dirty
        // first.
        node->RequestLayout();
        CVUSceneNode* child = new CVUSceneNode();
        child->SetSize(glm::vec3(7, 8, 0), true);
        node->AddChild(child);
        node->Measure(CVUSceneNode::MeasureSpec(), CVUSceneNode::MeasureSpec(), CVUSceneNode::MeasureSpec());
        EXPECT_EQ(c.measured, node->GetMeasuredSize());
        EXPECT_NE(nullptr, node->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_EXISTING));
        // The child is measured along with the node, though its 7 x 8 has no part in the node's
        // own result.
        EXPECT_EQ(glm::vec3(7, 8, 0), child->GetMeasuredSize());
    }

    // A clean layout measures nothing, not even the children.
    Image* clean = Make(glm::vec3(200, 100, 0), 200, 100);
    CVUSceneNode* child = new CVUSceneNode();
    child->SetSize(glm::vec3(7, 8, 0), true);
    clean->AddChild(child);
    // Marked clean after the child is added, so that adding it cannot leave the layout dirty
    // again.
    clean->SetLayoutDirtyFlag(CVUSceneNode::LAYOUT_CLEAN);
    clean->Measure(CVUSceneNode::MeasureSpec(), CVUSceneNode::MeasureSpec(), CVUSceneNode::MeasureSpec());
    EXPECT_EQ(glm::vec3(0.0f), clean->GetMeasuredSize());
    EXPECT_EQ(glm::vec3(0.0f), child->GetMeasuredSize());
}

TEST_F(ImageNode, WithoutMaterialOrTextureNothingChanges)
{
    // Made without Init or a manager: setting a size must work on such a node too.
    Image bare;
    bare.SetMesh(CVUSharedPtr<CVUMesh>(new CVUMesh()));
    bare.SetSize(glm::vec3(10, 20, 0), false);
    EXPECT_EQ(glm::mat4(1.0f), bare.GetMesh()->GetTransform());
    bare.SetMaterial(CVUSharedPtr<CVUMaterial>(new CVUMaterial()), 0);
    // A width other than the 10 above, so the call is a real change and not skipped as an equal
    // size.
    bare.SetSize(glm::vec3(30, 20, 0), false);
    EXPECT_EQ(glm::mat4(1.0f), bare.GetMesh()->GetTransform());

    Image meshless;
    meshless.SetSize(glm::vec3(10, 20, 0), false);
    // With no mesh to place, the size is still stored.
    EXPECT_EQ(glm::vec3(10, 20, 0), meshless.GetSize());

    // Creates the node from its class name through the base type. The cast then proves that the
    // object is an image node and not a plain scene node.
    CVUSceneNode* made = VuRTTINew<CVUSceneNode>("CVUImageSceneNode");
    ASSERT_NE(nullptr, made);
    EXPECT_NE(nullptr, VuDynamicCast<CVUImageSceneNode>(made));
    delete made;
}

/*
 * Checks how an image view shows an image on a placeholder node: the mesh, material and texture
 * matrix it uses, and the text it lays on top. The fixture builds a view, adds the placeholder by
 * hand and leaves Init to the test, so a test can make Init fail or set an image too early. The
 * fixture also keeps the mesh and material it gave the node, and the tests compare them by pointer
 * to tell a kept or restored object from a new one. Overlay nodes are deleted through the
 * fixture's event dispatcher, so child counts are read after its events have run.
 */
#include <memory>
#include <string>

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "SceneViewTestSupport.h"
#include "asset/VuAssetTexture.h"
#include "event/VuEventDispatcher.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderSystem.h"
#include "scenetree/VuBitmapTextSceneNode.h"
#include "support/VuTestLogCapture.h"
#include "view/VuImageView.h"

using namespace viewtest;

namespace
{
// Sets the dimensions and nothing else, since the scaling results expected below follow from width
// and height alone.
CVUSharedPtr<CVUAssetTextureBase> Texture(int width, int height)
{
    CVUAssetTexture* texture = new CVUAssetTexture();
    texture->SetWidth(width);
    texture->SetHeight(height);
    return CVUSharedPtr<CVUAssetTextureBase>(texture);
}

// A placeholder node of its own (not an image view's template layer).
struct Placeholder
{
    float width;
    float height;
    bool withMesh;
    const char* name;
};

class ImageView : public SceneViewFixture
{
protected:
    // Installed as the default before a test body builds a view, and removed in the destructor
    // body, which runs before the member below gives up its reference.
    ImageView() : dispatcher(new CVUEventDispatcher()) { CVUEventDispatcher::SetDefaultDispatcher(dispatcher); }
    ~ImageView() override { CVUEventDispatcher::RemoveDefaultDispatcher(); }

    CVUSharedPtr<CVUEventDispatcher> dispatcher;
    // A view of 200 x 100 whose "ImageNode" child carries a W x H quad.
    std::unique_ptr<CVUImageView> View(const Placeholder& placeholder = {100, 100, true, "ImageNode"})
    {
        // The view comes back built but not initialised. The placeholder has to be added first,
        // because Init looks for it by name.
        std::unique_ptr<CVUImageView> view =
            Build<CVUImageView>(Template("Image", Composition("Image", 200, 100)));
        view->SetSceneManager(&manager);
        CVUSceneNode* node = new CVUSceneNode();
        node->SetName(CVUString(placeholder.name));
        node->SetSceneManager(&manager);
        // Without a mesh the node stays bare, and designedMesh keeps whatever an earlier call in
        // the same test stored there.
        if (placeholder.withMesh)
        {
            designedMesh =
                CVURenderSystem::GetInstance()->GetMeshFactory()->CreateQuadMesh(placeholder.width, placeholder.height, true);
            node->SetMesh(designedMesh);
        }
        // A fresh material on each call, so a pointer match proves that the node still has, or has
        // again, the material it was designed with.
        designedMaterial = CVUSharedPtr<CVUMaterial>(new CVUMaterial());
        node->SetMaterial(designedMaterial, 0);
        node->SetAnchorPoint(50.0f, 50.0f, 0.0f);
        view->AddChild(node);
        return view;
    }

    // The placeholder's mesh size and the translation of its own transform.
    static std::string Quad(const CVUSceneNode* node)
    {
        const CVUSharedPtr<CVUMesh>& mesh = node->GetMesh();
        const CVUAABB& box = mesh->GetAxisAlignedBoundingBox();
        // glm matrices are indexed by column, so t[3] is the translation column.
        const glm::mat4& t = mesh->GetTransform();
        char text[96];
        // %g drops trailing zeros, so whole sizes print as "100x50" and can be compared with plain
        // literals.
        std::snprintf(text, sizeof(text), "%gx%g at (%g, %g)", box.GetWidth(), box.GetHeight(), t[3][0], t[3][1]);
        return text;
    }

    // Both are overwritten by each call of View(), so they describe the latest view built.
    CVUSharedPtr<CVUMesh> designedMesh;
    CVUSharedPtr<CVUMaterial> designedMaterial;
};
}  // namespace

// Fill keeps the placeholder's mesh and crops by the texture matrix: the
// wider image shows the middle of its width, the taller the middle of its height.
TEST_F(ImageView, FillCropsByTheTextureMatrix)
{
    std::unique_ptr<CVUImageView> view = View();
    ASSERT_TRUE(view->Init());
    // Scale and offset for each axis. A 200 x 100 image on the 100 x 100 quad is twice as wide in
    // proportion, so half its width shows: su = 0.5 and tu = (1 - 0.5) / 2 = 0.25. The square
    // image needs no crop.
    const struct
    {
        int w, h;
        float su, tu, sv, tv;
    } rows[] = {
        {200, 100, 0.5f, 0.25f, 1.0f, 0.0f},
        {100, 200, 1.0f, 0.0f, 0.5f, 0.25f},
        {64, 64, 1.0f, 0.0f, 1.0f, 0.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h));
        CVUSharedPtr<CVUAssetTextureBase> image = Texture(row.w, row.h);
        view->SetImage(image);
        CVUSceneNode* node = view->GetImageNode();
        EXPECT_EQ(designedMesh.Get(), node->GetMesh().Get());
        CVUSharedPtr<CVUMaterial> material = node->GetMaterial(0);
        ASSERT_TRUE(material);
        EXPECT_EQ(image.Get(), material->GetTexture(0).Get());
        const glm::mat3& m = material->GetTextureMatrix(0);
        // The third component of 1 lets the matrix's translation take part. (0, 0) maps to the
        // offset alone and (1, 1) to scale plus offset, so the first row spans 0.25 to 0.75 in x.
        const glm::vec3 corner = m * glm::vec3(1.0f, 1.0f, 1.0f);
        const glm::vec3 origin = m * glm::vec3(0.0f, 0.0f, 1.0f);
        EXPECT_FLOAT_EQ(row.tu, origin.x);
        EXPECT_FLOAT_EQ(row.tv, origin.y);
        EXPECT_FLOAT_EQ(row.su + row.tu, corner.x);
        EXPECT_FLOAT_EQ(row.sv + row.tv, corner.y);
    }
}

TEST_F(ImageView, FitAndImageSizeMakeTheirOwnQuads)
{
    std::unique_ptr<CVUImageView> view = View();
    ASSERT_TRUE(view->Init());
    // Fit scales by the smaller ratio: 200 x 100 in 100 x 100 gives 0.5, so 100 x 50 with (100 -
    // 50) / 2 = 25 above it. Image size keeps 101 x 51; the exact centring offsets are -0.5 and
    // 24.5, and the expected 0 and 25 are both rounded upward.
    const struct
    {
        CVUImageView::SCALE_MODE mode;
        int w, h;
        const char* quad;
    } rows[] = {
        {CVUImageView::SCALE_FIT, 200, 100, "100x50 at (0, 25)"},
        {CVUImageView::SCALE_FIT, 100, 200, "50x100 at (25, 0)"},
        {CVUImageView::SCALE_IMAGE_SIZE, 101, 51, "101x51 at (0, 25)"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.quad);
        view->SetScaleMode(row.mode);
        view->SetImage(Texture(row.w, row.h));
        EXPECT_EQ(row.quad, Quad(view->GetImageNode()));
        // These quads already have the image's proportions, so the whole texture is mapped and no
        // crop may be applied.
        EXPECT_EQ(glm::mat3(1.0f), view->GetImageNode()->GetMaterial(0)->GetTextureMatrix(0));
    }

    // The mode alone changes nothing; back to fill restores the designed mesh.
    view->SetScaleMode(CVUImageView::SCALE_FILL);
    EXPECT_EQ("101x51 at (0, 25)", Quad(view->GetImageNode()));
    view->SetImage(Texture(10, 10));
    EXPECT_EQ(designedMesh.Get(), view->GetImageNode()->GetMesh().Get());
}

TEST_F(ImageView, OverlayTextIsOneBoxOverTheImage)
{
    std::unique_ptr<CVUImageView> view = View();
    ASSERT_TRUE(view->Init());
    view->SetOverlayText(CVUString("Loading the preview"));
    view->SetImage(Texture(200, 100));
    CVUBitmapTextSceneNode* first = view->GetOverlayTextNode();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(view.get(), first->GetParent());
    // The box is 85% of the view each way: 170 of 200 and 85 of 100. It is centred across, (200 -
    // 170) / 2 = 15, but starts at 0 in y.
    EXPECT_EQ(170, first->GetBoxWidth());
    EXPECT_EQ(85, first->GetBoxHeight());
    EXPECT_FLOAT_EQ(15.0f, first->GetPosition().x);
    EXPECT_FLOAT_EQ(0.0f, first->GetPosition().y);
    EXPECT_EQ(CVUTextSceneNode::X_JUSTIFY_CENTER, first->GetXJustify());
    EXPECT_TRUE(first->GetEllipses());

    // This count includes the first overlay. The next image may replace that node, so the pointer
    // in first is not used again.
    const unsigned int children = view->GetChildCount();
    view->SetImage(Texture(200, 100));
    ASSERT_NE(nullptr, view->GetOverlayTextNode());
    // A replaced overlay can still be a child until its deletion event runs; counting earlier
    // could find both.
    dispatcher->ProcessAllEvents();  // the deferred deletions
    EXPECT_EQ(children, view->GetChildCount());

    // An empty overlay text removes the earlier overlay.
    view->SetOverlayText(CVUString());
    view->SetImage(Texture(200, 100));
    EXPECT_EQ(nullptr, view->GetOverlayTextNode());
    dispatcher->ProcessAllEvents();
    EXPECT_EQ(children - 1, view->GetChildCount());
}

TEST_F(ImageView, ResetRestoresTheDesignedPlaceholder)
{
    std::unique_ptr<CVUImageView> view = View();
    ASSERT_TRUE(view->Init());
    view->SetScaleMode(CVUImageView::SCALE_FIT);
    view->SetOverlayText(CVUString("x"));
    view->SetImage(Texture(200, 100));
    // Fit mode has put its own quad on the node by now, so the pointer checks below show that the
    // designed objects come back, not equal copies.
    view->Reset();
    EXPECT_EQ(designedMesh.Get(), view->GetImageNode()->GetMesh().Get());
    EXPECT_EQ(designedMaterial.Get(), view->GetImageNode()->GetMaterial(0).Get());
    EXPECT_EQ(nullptr, view->GetOverlayTextNode());
    // Neither the mode nor the text is set again, so the overlay and the fitted quad can come only
    // from settings that outlived Reset.
    view->SetImage(Texture(200, 100));  // the settings stay
    EXPECT_NE(nullptr, view->GetOverlayTextNode());
    EXPECT_EQ("100x50 at (0, 25)", Quad(view->GetImageNode()));
}

// Placeholders that give no finite aspect are refused, and the view then
// ignores images; so does a ready view for a texture without pixels.
TEST_F(ImageView, RefusedPlaceholdersAndTextures)
{
    // Each row breaks one condition of Init: the name, the mesh's height, or the presence of a
    // mesh.
    const struct
    {
        Placeholder placeholder;
        const char* message;
    } rows[] = {
        {{100, 100, true, "Other"}, "Missing \"ImageNode\" node"},
        {{100, 0, true, "ImageNode"}, "The \"ImageNode\" node's mesh has no width or no height"},
        {{100, 100, false, "ImageNode"}, "The \"ImageNode\" node has no mesh"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.message);
        std::unique_ptr<CVUImageView> view = View(row.placeholder);
        // Capturing starts after the view is built, so the lines examined come from Init.
        CVUTestLogCapture log;
        EXPECT_FALSE(view->Init());
        int found = 0;
        for (const CVUTestLogCapture::Line& line : log.Lines())
        {
            if (line.tag == "CVUImageView::Init" && line.severity == VU_LOG_SEVERITY_ERROR && line.text == row.message)
                ++found;
        }
        EXPECT_EQ(1, found);
        // After a failed Init both calls must be harmless and leave no overlay behind.
        view->SetImage(Texture(10, 10));
        view->Reset();
        EXPECT_EQ(nullptr, view->GetOverlayTextNode());
    }

    std::unique_ptr<CVUImageView> view = View();
    // An image set too early is dropped, not kept for later: after Init the node still has its
    // designed material.
    view->SetImage(Texture(10, 10));  // before Init
    ASSERT_TRUE(view->Init());
    CVUSceneNode* node = view->GetImageNode();
    EXPECT_EQ(designedMaterial.Get(), node->GetMaterial(0).Get());
    // Zero width, zero height and a null texture are each ignored, so the material is never
    // replaced.
    view->SetImage(Texture(0, 16));
    view->SetImage(Texture(16, 0));
    view->SetImage(CVUSharedPtr<CVUAssetTextureBase>());
    EXPECT_EQ(designedMaterial.Get(), node->GetMaterial(0).Get());
}

/*
 * Checks the debug outline view, from its depth palette to its own removal from the tree. The main
 * fixture writes a small template to disk, builds and initialises a view from it and hangs that
 * view on a parent node, whose name, position, size and scale the view then shows or covers. Time
 * is driven by hand: frames advance the framework clock, while events on the dispatcher wait until
 * a test processes them. The palette and registration tests need neither template nor parent.
 */
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "../import/ViewTemplateTestSupport.h"
#include "asset/VuAssetTexture.h"
#include "debug/VuOutlineView.h"
#include "event/VuEventDispatcher.h"
#include "import/VuViewTemplateFactory.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderSystem.h"
#include "scenetree/VuAtlasTextSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "support/VuTestLogCapture.h"
#include "thread/VuTime.h"

using namespace viewtest;

namespace
{
// An outline template of 100 x 100: two solid "Color" layers and a solid
// "Other", with "In" (0-0.2 s) and "Out" (0.2-0.4 s) fading the first layer.
aefilter::AELayout OutlineLayout()
{
    // The solid is 100 x 4, so the second bar, placed at 96, ends at 96 + 4 = 100, the edge of the
    // composition. "Other" uses the same solid, so a test can tell that recolouring goes by layer
    // name and not by source.
    aefilter::AELayout layout = Composition("Outline", 100, 100);
    AddProperty(&layout, "layout", "CVUStackLayout");
    AddSolid(&layout, 100, 1, 1, 1, 100, 4);
    AddPlacedLayer(&layout, "Color", 1, 100);
    AddPlacedLayer(&layout, "Color", 2, 100, 0, 96);
    AddPlacedLayer(&layout, "Other", 3, 100, 0, 50);
    return layout;
}

// Keys and markers have to agree: the rise to full opacity ends at 0.2 s, where "Out" starts, and
// the fall ends at 0.2 + 0.2 = 0.4 s. With withOut false the keys stay the same and just the
// marker is left out.
aefilter::AETimeline OutlineTimeline(bool withOut)
{
    aefilter::AETimeline timeline;
    AddFloatTrack(&timeline, aefilter::OPACITY, 1, "Color", {{0, 0}, {0.2f, 1}, {0.4f, 0}});
    AddMarker(&timeline, "In", 0, 0.2f);
    if (withOut) AddMarker(&timeline, "Out", 0.2f, 0.2f);
    return timeline;
}

class OutlineView : public testing::Test
{
protected:
    OutlineView() : clock(CVUFramework::GetInstance()->GetTime()), dispatcher(new CVUEventDispatcher())
    {
        // Installed before a test builds a view, so that events raised through the default
        // dispatcher land in a queue the test controls.
        CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
        parent.SetName(CVUString("Target"));
        parent.SetSceneManager(&manager);
        parent.SetSize(glm::vec3(40.0f, 30.0f, 1.0f), false);
    }
    ~OutlineView() override
    {
        // This body runs before the members are destroyed, so events still queued are handled
        // while the parent and manager exist and the default dispatcher is still set.
        dispatcher->ProcessAllEvents();
        CVUEventDispatcher::RemoveDefaultDispatcher();
    }

    // Rewrites both files on each call, so withOut takes effect for the asset loaded next, and a
    // test may call this more than once.
    CVUSharedPtr<CVUAssetViewTemplate> Template(bool withOut = true)
    {
        env.WriteLayout("Outline", OutlineLayout());
        const aefilter::AETimeline timeline = OutlineTimeline(withOut);
        env.WriteTimeline("Outline", timeline);
        CVUSharedPtr<CVUAssetViewTemplate> asset =
            CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env.LayoutPath("Outline").c_str()));
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(asset->Load());
        return asset;
    }

    // A built outline with text placeholders of the given names added before
    // Init, attached as the parent's first child.
    CVUOutlineView* Attach(std::initializer_list<const char*> texts = {}, bool withOut = true)
    {
        CVUOutlineView* view = new CVUOutlineView();
        EXPECT_TRUE(view->BuildFromTemplate(&manager, Template(withOut)));
        for (const char* name : texts)
        {
            CVUAtlasTextSceneNode* text = new CVUAtlasTextSceneNode();
            text->SetName(CVUString(name));
            text->SetSceneManager(&manager);
            view->AddChild(text);
        }
        EXPECT_TRUE(view->Init());
        parent.AddChild(view, 0);
        return view;
    }

    // Frames of 16 ms for at least ms of frame time.
    void Run(int ms)
    {
        // The step count rounds up: Run(300) makes 19 steps, 304 ms in total. Dispatcher events
        // are left queued, so a test can look at the state between an animation's end and the
        // handling of its events.
        for (int t = 0; t < ms; t += 16) clock->UpdateTime(16);
    }

    static std::string Text(CVUSceneNode* view, const char* name)
    {
        // A missing node gives a marker string, so the comparison fails with a readable message
        // instead of dereferencing null.
        CVUTextSceneNode* node = view->GetNode<CVUTextSceneNode>(CVUString(name));
        return node != nullptr ? node->GetText().GetData() : "<missing>";
    }

    // The texture in slot 0 of a node's material 0.
    static CVUAssetTextureBase* Texture(CVUSceneNode* node)
    {
        CVUSharedPtr<CVUMaterial> material = node->GetMaterial(0);
        return material ? material->GetTexture(0).Get() : nullptr;
    }

    // Declared first, so it is built before the constructor fetches the clock from the framework
    // and is destroyed after the other members.
    ViewEngine env;
    CVUSceneManager manager;
    CVUTime* clock;
    CVUSharedPtr<CVUEventDispatcher> dispatcher;
    // Declared last, so it is destroyed first, while the manager it was given still exists.
    CVUSceneNode parent;
};

struct DepthColour
{
    unsigned int depth;
    const char* name;
};

// GoogleTest finds this overload by argument type and uses it to print the parameter; otherwise it
// would dump the raw bytes of the struct, pointer included.
void PrintTo(const DepthColour& c, std::ostream* out)
{
    *out << "depth " << c.depth;
}

class OutlinePalette : public testing::TestWithParam<DepthColour>
{
};

TEST_P(OutlinePalette, DepthGivesTheColourOfThePaletteWithHalfAlpha)
{
    // Wrapping the result in std::string makes this a comparison of text; two char pointers would
    // be compared by address.
    EXPECT_EQ(GetParam().name,
              std::string(CVUOutlineView::GetColorForDepth(GetParam().depth).ToHexString(CVUColor::RGBA).GetData()));
}

// The palette has seven entries and wraps: 7 % 7 = 0 gives the colour of depth 0, and 9 % 7 = 2
// that of depth 2.
INSTANTIATE_TEST_SUITE_P(Depths, OutlinePalette,
                         testing::Values(DepthColour{0, "#FF8C0080"}, DepthColour{7, "#FF8C0080"},
                                         DepthColour{1, "#0000FF80"}, DepthColour{2, "#00FF0080"},
                                         DepthColour{3, "#FF000080"}, DepthColour{4, "#00FFFF80"},
                                         DepthColour{5, "#FF00FF80"}, DepthColour{6, "#80808080"},
                                         DepthColour{9, "#00FF0080"}));

TEST_F(OutlineView, ViewsAtOneDepthShareOneRegisteredTextureOnTheirColorChildrenOnly)
{
    CVUOutlineView* first = Attach();
    CVUSceneNode other;
    other.SetSceneManager(&manager);
    CVUOutlineView* second = new CVUOutlineView();
    ASSERT_TRUE(second->BuildFromTemplate(&manager, Template()));
    ASSERT_TRUE(second->Init());
    other.AddChild(second, 0);

    // Depths 2 and 9 differ but map to the same palette entry, so the second call has to reuse the
    // texture registered by the first.
    first->ConfigureForDepth(2);
    second->ConfigureForDepth(9);

    CVUSharedPtr<CVUAsset> registered = env.Assets()->GetAsset(CVUString("#00FF0080"));
    ASSERT_TRUE(registered);
    CVUAssetTexture* texture = VuDynamicCast<CVUAssetTexture>(registered.Get());
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(1, texture->GetWidth());
    EXPECT_EQ(1, texture->GetHeight());
    // Counted over the whole list, since a lookup by name returns a single asset and would not
    // reveal a duplicate.
    int registeredCount = 0;
    for (const CVUSharedPtr<CVUAsset>& asset : env.Assets()->GetAssets())
    {
        registeredCount += asset->GetName() == CVUString("#00FF0080") ? 1 : 0;
    }
    EXPECT_EQ(1, registeredCount);

    for (CVUOutlineView* view : {first, second})
    {
        int coloured = 0;
        for (unsigned int i = 0; i < view->GetChildCount(); ++i)
        {
            CVUSceneNode* child = view->GetChild(i);
            if (child->GetName() == CVUString("Color"))
            {
                EXPECT_EQ(texture, Texture(child));
                ++coloured;
            }
            else
            {
                EXPECT_NE(texture, Texture(child)) << child->GetName().GetData();
            }
        }
        EXPECT_EQ(2, coloured);
    }
    // RemoveChild detaches the view without deleting it, so it is freed here.
    other.RemoveChild(second);
    delete second;
}

TEST_F(OutlineView, RefusedTextureIsAnErrorAndTheViewStillUsesIt)
{
    CVUOutlineView* view = Attach();
    CVUSharedPtr<CVUEventDispatcher> draw = CVUEventDispatcher::GetDrawDispatcher();
    // Without a draw dispatcher the texture is refused registration. The local pointer keeps the
    // dispatcher alive, and no ASSERT stands before the line that puts it back, so an early return
    // cannot skip that.
    CVUEventDispatcher::RemoveDrawDispatcher();
    // A texture of this colour that is already registered would simply be found again, and the
    // failing path would not run.
    CVUSharedPtr<CVUAsset> earlier = env.Assets()->GetAsset(CVUString("#FF000080"));
    if (earlier) env.Assets()->RemoveAsset(earlier);
    CVUTestLogCapture log;
    view->ConfigureForDepth(3);
    CVUEventDispatcher::SetDrawDispatcher(draw);

    bool reported = false;
    for (const CVUTestLogCapture::Line& line : log.Lines())
    {
        if (line.text == "Failed to add solid AE texture asset [#FF000080] to asset management.")
        {
            EXPECT_EQ("OutlineView", line.tag);
            EXPECT_EQ(VU_LOG_SEVERITY_ERROR, line.severity);
            reported = true;
        }
        EXPECT_NE(VU_LOG_SEVERITY_FATAL, line.severity) << line.text;
    }
    EXPECT_TRUE(reported);
    EXPECT_FALSE(env.Assets()->GetAsset(CVUString("#FF000080")));
    // Both bars must hold one and the same texture, although a lookup by name no longer leads to
    // it.
    CVUAssetTextureBase* texture = Texture(view->GetChild(0));
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(texture, Texture(view->GetChild(1)));
    EXPECT_EQ(CVUString("#FF000080"), texture->GetName());
}

TEST_F(OutlineView, InitLeavesLayoutAloneAndTextsFollowTheParent)
{
    CVUOutlineView* view = Attach({"Placeholder-Name", "Placeholder-NameShadow", "Placeholder-Position",
                                   "Placeholder-PositionShadow", "Placeholder-Size", "Placeholder-SizeShadow"});
    CVUString layoutable;
    ASSERT_TRUE(view->GetProperty(CVUString("layoutable"), &layoutable));
    EXPECT_EQ(CVUString("false"), layoutable);

    // Changed after Init and Attach, so the expected texts can come only from the Update that
    // follows. Numbers drop trailing zeros: 20.5 stays 20.5 and 0 prints as "0".
    parent.SetPosition(10.0f, 20.5f, 0.0f);
    parent.SetSize(glm::vec3(100.0f, 12.5f, 1.0f), false);
    view->Update();
    EXPECT_EQ("Target", Text(view, "Placeholder-Name"));
    EXPECT_EQ("Target", Text(view, "Placeholder-NameShadow"));
    EXPECT_EQ("Pos: 10, 20.5, 0", Text(view, "Placeholder-Position"));
    EXPECT_EQ("Pos: 10, 20.5, 0", Text(view, "Placeholder-PositionShadow"));
    EXPECT_EQ("Size: 100, 12.5, 1", Text(view, "Placeholder-Size"));
    EXPECT_EQ("Size: 100, 12.5, 1", Text(view, "Placeholder-SizeShadow"));

    parent.SetName(CVUString(""));
    view->Update();
    EXPECT_EQ("(No name)", Text(view, "Placeholder-Name"));
    EXPECT_EQ("(No name)", Text(view, "Placeholder-NameShadow"));
}

TEST_F(OutlineView, CoversTheParentOnScreenUnderItsSurfaceScale)
{
    CVUOutlineView* view = Attach();
    parent.SetScale(2.0f, 2.0f, 1.0f);
    // The parent's update sets the inverse scale on the view, 1 / 2 = 0.5; the view's own update
    // then takes the size, 40 * 2 = 80 by 30 * 2 = 60. Together, 80 * 0.5 * 2 = 80 matches the
    // parent's scaled width.
    parent.Update(false);
    const glm::vec3 scale = view->GetScale();
    EXPECT_FLOAT_EQ(0.5f, scale.x);
    EXPECT_FLOAT_EQ(0.5f, scale.y);
    EXPECT_FLOAT_EQ(1.0f, scale.z);

    view->Update();
    EXPECT_FLOAT_EQ(80.0f, view->GetMeasuredSize().x);
    EXPECT_FLOAT_EQ(60.0f, view->GetMeasuredSize().y);
    EXPECT_FLOAT_EQ(80.0f, view->GetSize().x);
    EXPECT_EQ(glm::vec3(0.0f), view->GetPosition());

    // Without a mesh the view sits at the origin; with one it follows the translation of the mesh
    // transform, here minus half of 40 x 30.
    CVUSharedPtr<CVUMesh> mesh = CVURenderSystem::GetInstance()->GetMeshFactory()->CreateQuadMesh(40.0f, 30.0f, true);
    mesh->SetTransform(glm::translate(glm::mat4(1.0f), glm::vec3(-20.0f, -15.0f, 3.0f)));
    parent.SetMesh(mesh);
    view->Update();
    EXPECT_EQ(glm::vec3(-20.0f, -15.0f, 3.0f), view->GetPosition());
}

TEST_F(OutlineView, DismissedWithAnimationItRemovesItselfAfterOut)
{
    CVUOutlineView* view = Attach();
    view->ShowOutline(true);
    Run(300);
    EXPECT_EQ(CVUAnimationToggleController::ON, view->GetToggleController().GetState());

    // Dismissed with false, the view stays attached even after the frames and events have run.
    view->Dismiss(false);
    Run(300);
    dispatcher->ProcessAllEvents();
    ASSERT_EQ(1u, parent.GetChildCount());
    EXPECT_EQ(view, parent.GetChild(0u));

    view->ShowOutline(false);
    view->Dismiss(true);
    // Removal waits for "Out": the view is still a child right after the call and has gone after
    // 304 ms, more than the 200 ms the animation takes. One event is then still queued.
    EXPECT_EQ(1u, parent.GetChildCount());
    Run(300);
    EXPECT_EQ(0u, parent.GetChildCount());
    EXPECT_EQ(1, dispatcher->GetEventCount());
    dispatcher->ProcessAllEvents();
}

TEST_F(OutlineView, WithoutOutTimelineDismissLeavesItInPlace)
{
    CVUOutlineView* view = Attach({}, false);
    view->ShowOutline(true);
    Run(300);
    // With no "Out" to finish, even a dismissal with true leaves the view attached.
    view->Dismiss(true);
    Run(300);
    dispatcher->ProcessAllEvents();
    ASSERT_EQ(1u, parent.GetChildCount());
    EXPECT_EQ(view, parent.GetChild(0u));
}

TEST(OutlineViewRegistration, CreatedByItsRegisteredName)
{
    EXPECT_NE(nullptr, VuGetTypeInfo("CVUOutlineView"));
    std::unique_ptr<CVUSceneView> view(VuRTTINew<CVUSceneView>(CVUString("CVUOutlineView")));
    ASSERT_NE(nullptr, view.get());
    // The factory hands back a base pointer, so the cast is what proves the concrete class.
    EXPECT_NE(nullptr, VuDynamicCast<CVUOutlineView>(view.get()));
}
}  // namespace

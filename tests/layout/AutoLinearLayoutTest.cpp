/*
 * Checks how a linear layout picks row or column by itself, from the surface's shape, the measure
 * specs or a value set by the program, and how gravity follows that choice. Settings go in as view
 * properties before AttachAuto, since the layout reads them when it is attached. A pass or a
 * direct Measure then makes the decision, and the tests read back orientation and gravity. Only
 * the first test needs an application and a surface; the others work on a view alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LayoutTestSupport.h"
#include "framework/AppTestSupport.h"
#include "framework/VuAppContext.h"
#include "layout/VuAutoLinearLayout.h"
#include "logging/VuLoggerPriv.h"
#include "support/VuTestLogCapture.h"

using namespace layouttest;

namespace
{
// The view's layout state after the last pass is clean; a request marks it.
bool NeedsLayout(const CVUSceneView* view)
{
    return view->GetLayoutDirtyFlag() != CVUSceneNode::LAYOUT_CLEAN;
}

CVUAutoLinearLayout* AttachAuto(CVUSceneView* view)
{
    CVUAutoLinearLayout* layout = new CVUAutoLinearLayout();
    view->SetLayout(layout);
    return layout;
}

TEST(AutoLinearLayout, SurfaceShapeChoosesRowOrColumnAndResizesRelayout)
{
    // The application object shuts logging down when it goes; the other
    // tests of this program still capture log lines.
    struct RestartLogging
    {
        // Locals are destroyed in reverse order, so this object, declared first, restarts logging
        // after the application below is gone. Declared after app, it would run too early and
        // logging would stay shut down.
        ~RestartLogging() { CVULoggerPriv::Startup(); }
    } restartLogging;
    std::unique_ptr<CVUSurface> surface = NewNullSurface(750, 1334);
    TestApp app;
    app.SetSurface(surface.get());
    // The view is square and keeps its size throughout, so the changes of orientation come from
    // the surface and not from the view.
    std::unique_ptr<CVUSceneView> view(MakeView(glm::vec3(300, 300, 0)));
    MakeChild(view.get(), glm::vec3(10, 10, 1));
    CVUAutoLinearLayout* layout = AttachAuto(view.get());

    RunPass(view.get());
    EXPECT_EQ(CVULinearLayout::ORIENTATION_VERTICAL, layout->GetOrientation());
    EXPECT_FALSE(NeedsLayout(view.get()));

    // The surface takes its new size before the application is told, so whoever reacts to the
    // notice already reads 1334 by 750.
    surface->SurfaceWasResized(1334, 750);
    app.SurfaceResized(1334, 750);
    EXPECT_TRUE(NeedsLayout(view.get()));
    RunPass(view.get());
    EXPECT_EQ(CVULinearLayout::ORIENTATION_HORIZONTAL, layout->GetOrientation());

    surface->SurfaceWasResized(500, 500);
    app.SurfaceResized(500, 500);
    // No layout is requested by hand here, because the resize itself marks the view. Equal sides
    // count as a row: only a surface taller than it is wide gives a column.
    RunPass(view.get());
    EXPECT_EQ(CVULinearLayout::ORIENTATION_HORIZONTAL, layout->GetOrientation());

    // Inverting swaps the two outcomes, so the same 500 by 500 surface now gives a column.
    layout->SetUseInvertedCondition(true);
    view->RequestLayout();
    RunPass(view.get());
    EXPECT_EQ(CVULinearLayout::ORIENTATION_VERTICAL, layout->GetOrientation());
    app.SetSurface(nullptr);
}

TEST(AutoLinearLayout, GravityFlipsWithTheOrientationUnlessTurnedOff)
{
    for (const char* flip : {"true", "false"})
    {
        SCOPED_TRACE(flip);
        std::unique_ptr<CVUSceneView> view(
            MakeView(glm::vec3(300, 300, 0), {{"gravity", "left"}, {"condition", "measure"}, {"flip-gravity", flip}}));
        CVUSceneNode* child = MakeChild(view.get(), glm::vec3(10, 10, 1), {{"item-gravity", "top"}});
        CVUAutoLinearLayout* layout = AttachAuto(view.get());
        const bool flips = std::string(flip) == "true";
        // Left gravity is 0 along x and 0.5, the middle, along y. A flip exchanges x and y, which
        // turns (0, 0.5, 0) into (0.5, 0, 0), the top middle for a column.
        const glm::vec3 left(0.0f, 0.5f, 0.0f);
        const glm::vec3 itemGravity =
            child->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_EXISTING)->GetItemGravity();
        EXPECT_EQ(left, layout->GetGravity());

        // Width defined, height undefined: a column.
        view->Measure(CVUSceneNode::MeasureSpec::CreateExactlySpec(300), CVUSceneNode::MeasureSpec::GetUndefinedSpec(),
                      CVUSceneNode::MeasureSpec::CreateExactlySpec(0));
        EXPECT_EQ(CVULinearLayout::ORIENTATION_VERTICAL, layout->GetOrientation());
        EXPECT_EQ(flips ? glm::vec3(0.5f, 0.0f, 0.0f) : left, layout->GetGravity());

        // Width undefined, height up to: a row again.
        view->RequestLayout();
        view->Measure(CVUSceneNode::MeasureSpec::GetUndefinedSpec(), CVUSceneNode::MeasureSpec::CreateUpToSpec(300),
                      CVUSceneNode::MeasureSpec::CreateExactlySpec(0));
        EXPECT_EQ(CVULinearLayout::ORIENTATION_HORIZONTAL, layout->GetOrientation());
        EXPECT_EQ(left, layout->GetGravity());
        // Item gravity is compared only after the layout is back to a row, so this holds whether
        // it was left alone or exchanged twice.
        EXPECT_EQ(itemGravity, child->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_EXISTING)->GetItemGravity());
    }
}

TEST(AutoLinearLayout, MeasureConditionWithBothSpecsDefinedUsesTheDefaultSize)
{
    // The upper-case value shows that the condition's letter case does not matter. With both specs
    // defined the 300 by 500 size decides, and as the taller side is the height the result is a
    // column.
    std::unique_ptr<CVUSceneView> view(MakeView(glm::vec3(300, 500, 0), {{"condition", "MEASURE"}}));
    CVUAutoLinearLayout* layout = AttachAuto(view.get());
    RunPass(view.get());
    EXPECT_EQ(CVULinearLayout::ORIENTATION_VERTICAL, layout->GetOrientation());
}

TEST(AutoLinearLayout, ProgrammaticConditionFlipsFromTheHorizontalSenseFirst)
{
    std::unique_ptr<CVUSceneView> view(MakeView(
        glm::vec3(300, 300, 0), {{"gravity", "left"}, {"condition", "programmatic"}, {"orientation", "vertical"}}));
    CVUAutoLinearLayout* layout = AttachAuto(view.get());
    // The gravity property is read as meant for a row. The orientation is vertical from the start,
    // yet the first pass still exchanges the axes, so left becomes (0.5, 0, 0).
    RunPass(view.get());
    EXPECT_EQ(CVULinearLayout::ORIENTATION_VERTICAL, layout->GetOrientation());
    EXPECT_EQ(glm::vec3(0.5f, 0.0f, 0.0f), layout->GetGravity());
}

TEST(AutoLinearLayout, UnknownConditionAndOutOfRangeCondition)
{
    CVUTestLogCapture log;
    std::unique_ptr<CVUSceneView> view(MakeView(glm::vec3(300, 500, 0), {{"condition", "Sideways"}}));
    CVUAutoLinearLayout* layout = AttachAuto(view.get());
    // The name appears in lower case in the message because it is converted before it is compared.
    EXPECT_TRUE(log.Contains("Unsupported condition [sideways] -- defaulting to 'surface'."));
    EXPECT_EQ(CVUAutoLinearLayout::CONDITION_SURFACE, layout->GetCondition());

    // A value outside the enum counts as a condition that does not hold, which gives a row even
    // though the view is taller than wide. Inverting it gives a column.
    layout->SetCondition(static_cast<CVUAutoLinearLayout::CONDITION>(9));
    RunPass(view.get());
    EXPECT_EQ(CVULinearLayout::ORIENTATION_HORIZONTAL, layout->GetOrientation());
    layout->SetUseInvertedCondition(true);
    view->RequestLayout();
    RunPass(view.get());
    EXPECT_EQ(CVULinearLayout::ORIENTATION_VERTICAL, layout->GetOrientation());
}
}  // namespace

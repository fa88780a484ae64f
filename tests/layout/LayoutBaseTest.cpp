/*
 * Checks what layouts share: default sizes, the specs handed to children, placement by gravity,
 * the per-child objects made and cleared by attaching and detaching, and creation by class name.
 * The size and gravity tests call static functions directly and need no view. The attach tests
 * give a view with children a stack layout that records its placements, then look at the
 * configurations and log lines that result. A log capture has to be open before the call whose
 * warning it is to catch.
 */
#include <gtest/gtest.h>

#include <memory>

#include "LayoutTestSupport.h"
#include "layout/VuAnimatingLayoutConfig.h"
#include "layout/VuAnimatingLayoutState.h"
#include "layout/VuLayout.h"
#include "layout/VuLayoutUtility.h"
#include "support/VuTestLogCapture.h"

using namespace layouttest;

namespace
{
typedef CVUSceneNode::MeasureSpec Spec;

// Here -1 means not set, so Constraint(-1, 30, -1) is a fixed size of 30 with no limits.
CVULayoutConfig::SizeConstraint Constraint(float minimum, float value, float maximum, bool fill = false,
                                           bool fit = false)
{
    CVULayoutConfig::SizeConstraint c;
    c.minimum = minimum;
    c.value = value;
    c.maximum = maximum;
    c.fill = fill;
    c.fit = fit;
    return c;
}

// Read from the node's own properties: an up-to MeasureSpec bounds only an axis
// that fills or has a minimum or maximum.
TEST(LayoutDefaultSize, PropertiesDecideWhetherTheSpecBounds)
{
    const Spec upTo50 = Spec::CreateUpToSpec(50);
    const struct
    {
        // Refers to arrays that live as long as this table, because the rows are written in place;
        // a list copied from elsewhere would not keep its contents alive.
        Properties properties;
        float expected;
    } rows[] = {
        {{{"width", "100"}}, 100},
        {{{"width", "100"}, {"max-width", "80"}}, 50},
        {{{"min-width", "0"}}, 50},
        {{{"min-width", "0"}, {"max-width", "40"}}, 40},
    };
    for (const auto& row : rows)
    {
        std::unique_ptr<CVUSceneNode> node(MakeChild(nullptr, glm::vec3(30), row.properties));
        // The node is 30 wide. A width of 100 alone ignores the spec, but with a maximum of 80
        // both limits apply and the smaller, 50, wins. A minimum of 0 without a width gives the
        // full 50, not the node's 30, and a maximum of 40 cuts that to 40.
        EXPECT_EQ(row.expected, CVULayout::GetDefaultSize(node.get(), upTo50, upTo50, upTo50).x);
    }
}

// One table row: the parent's mode and the child's constraint, then the mode and size the child's
// spec must get.
struct SpecCase
{
    CVUSceneNode::MeasureMode parent;
    CVULayoutConfig::SizeConstraint constraint;
    CVUSceneNode::MeasureMode mode;
    float size;
};

TEST(LayoutChildSpec, EveryParentModeAgainstFillFitFixedAndNone)
{
    const CVULayoutConfig::SizeConstraint fill = Constraint(-1, -1, -1, true);
    const CVULayoutConfig::SizeConstraint fit = Constraint(-1, -1, -1, false, true);
    const CVULayoutConfig::SizeConstraint fixed = Constraint(-1, 30, -1);
    const CVULayoutConfig::SizeConstraint none = Constraint(-1, -1, -1);
    const CVUSceneNode::MeasureMode E = CVUSceneNode::MEASURE_MODE_EXACTLY;
    const CVUSceneNode::MeasureMode U = CVUSceneNode::MEASURE_MODE_UP_TO;
    const CVUSceneNode::MeasureMode N = CVUSceneNode::MEASURE_MODE_UNDEFINED;
    // Parent size 100, 20 used: 80 available.
    const SpecCase cases[] = {
        {E, fill, E, 80}, {E, fit, U, 80}, {E, fixed, E, 30}, {E, none, E, 80},
        {U, fill, U, 80}, {U, fit, U, 80}, {U, fixed, E, 30}, {U, none, U, 80},
        {N, fill, N, 0},  {N, fit, N, 0},  {N, fixed, E, 30}, {N, none, N, 80},
    };
    // A fixed size gives an exact 30 under each parent mode. Fill follows the parent's mode, while
    // fit turns an exact parent into an upper bound so that the child may be smaller. Under an
    // undefined parent, fill and fit get size 0, but a child with no setting still gets the 80.
    for (const SpecCase& c : cases)
    {
        const Spec spec = CVULayout::CalculateChildMeasureSpec(Spec(c.parent, 100), 20, c.constraint, 1.0f);
        EXPECT_EQ(c.mode, spec.m_eMode) << c.parent;
        EXPECT_EQ(c.size, spec.m_fSize) << c.parent;
    }
    // Padding and margins beyond the parent leave nothing, never less.
    EXPECT_EQ(0.0f, CVULayout::CalculateChildMeasureSpec(Spec::CreateExactlySpec(10), 30, none, 1).m_fSize);
}

TEST(LayoutChildSpec, ScaledChildrenAreMeasuredInTheirOwnUnits)
{
    std::unique_ptr<CVUSceneNode> parent(new CVUSceneNode());
    CVUSceneNode* child = MakeChild(parent.get(), glm::vec3(10), {{"width", "100"}});
    child->SetScale(2, 2, 0);
    for (const Spec& spec : {Spec::CreateExactlySpec(500), Spec::CreateUpToSpec(50), Spec::GetUndefinedSpec()})
    {
        // The spec is in the parent's units, so the child's 100 becomes 100 * 2 = 200. Being
        // fixed, it is exact for each parent spec and is not cut to the 50 of the up-to one.
        const Spec scaled = CVULayout::CalculateChildMeasureSpec(
            spec, 0, child->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_OR_CREATE)->GetSizeConstraints().width,
            2.0f);
        EXPECT_EQ(CVUSceneNode::MEASURE_MODE_EXACTLY, scaled.m_eMode);
        EXPECT_EQ(200.0f, scaled.m_fSize);
    }
    child->SetLayoutDirtyFlag(CVUSceneNode::LAYOUT_DIRTY);
    // Measuring turns the result back into the child's units: 200 / 2 = 100 in x. In y the child
    // has no size setting, so it takes the parent's exact 40, which is 20 of its own units.
    CVULayout::MeasureChildWithMargins(child, Spec::CreateExactlySpec(300), Spec::CreateExactlySpec(40),
                                       Spec::CreateExactlySpec(40), CVULayoutConfig::CubeOffset::zeroInstance);
    EXPECT_EQ(100.0f, child->GetMeasuredSize().x);
    EXPECT_EQ(20.0f, child->GetMeasuredSize().y);
    // A zero scale gives 0 instead of a division by zero.
    EXPECT_EQ(0.0f, child->GetMeasuredSize().z);
}

TEST(LayoutPlacement, GravityItemGravityAndAxesWithout)
{
    // Ten on each side in x and y leaves 180 by 80 of the area.
    const CVULayoutConfig::CubeOffset padding(glm::vec3(10, 10, 0), glm::vec3(10, 10, 0));
    const CVULayoutConfig::CubeOffset& none = CVULayoutConfig::CubeOffset::zeroInstance;
    const glm::vec3 area(200, 100, 0);
    const glm::vec3 child(40, 20, 0);
    const glm::vec3 current(3, 4, 5);
    // Centred: 10 + (180 - 40) / 2 = 80 and 10 + (80 - 20) / 2 = 40. An item gravity of -1 leaves
    // the choice to the layout's gravity.
    EXPECT_EQ(glm::vec3(80, 40, 0), CVULayout::GetTopLeftPositionWithGravity(glm::vec3(0.5f, 0.5f, 0), glm::vec3(-1),
                                                                            glm::vec3(0), area, padding, child, none,
                                                                            current));
    // Item gravity wins axis by axis: 1 in x moves the child to the far side, 10 + 140 = 150,
    // while y stays centred.
    EXPECT_EQ(glm::vec3(150, 40, 0),
              CVULayout::GetTopLeftPositionWithGravity(glm::vec3(0.5f, 0.5f, 0), glm::vec3(1, -1, -1), glm::vec3(0),
                                                       area, padding, child, none, current));
    // Where neither gravity is set, the current coordinate stays: 3 in x and 5 in z. In y, gravity
    // 0 gives the near edge after the padding, 10.
    EXPECT_EQ(glm::vec3(3, 10, 5), CVULayout::GetTopLeftPositionWithGravity(glm::vec3(-1, 0, -1), glm::vec3(-1),
                                                                           glm::vec3(0), area, padding, child, none,
                                                                           current));
}

// ---- Attaching and per-child objects -----------------------------------------

TEST(LayoutAttach, SecondViewIsRefusedAndDetachClearsChildren)
{
    std::unique_ptr<CVUSceneView> first(MakeView(glm::vec3(100), {}, "first"));
    // The padding of 9 would show up in the layout if a refused attach still read this view's
    // properties.
    std::unique_ptr<CVUSceneView> second(MakeView(glm::vec3(100), {{"padding", "9"}}, "second"));
    CVUSceneNode* child = MakeChild(first.get(), glm::vec3(10));
    MakeChild(second.get(), glm::vec3(10));
    CVUTestStackLayout* layout = new CVUTestStackLayout();
    first->SetLayout(layout);
    EXPECT_NE(nullptr, child->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_EXISTING));

    {
        CVUTestLogCapture log;
        // A refused attach changes nothing: the layout keeps its first view and its padding, and
        // the second view's child gets no configuration.
        layout->AttachTo(second.get());
        EXPECT_TRUE(log.Contains("Cannot attach a node [second] to a layout that already has an attached node [first]."));
        EXPECT_EQ(first.get(), layout->GetAttachedNode());
        EXPECT_EQ(0.0f, layout->GetPadding().GetLeft());
        EXPECT_EQ(nullptr, second->GetChild(0)->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_EXISTING));
    }

    layout->DetachFromNode();
    EXPECT_EQ(nullptr, child->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_EXISTING));
    EXPECT_EQ(nullptr, child->GetLayoutState());
    {
        CVUTestLogCapture log;
        // A second detach finds no node, so it warns and does nothing more.
        layout->DetachFromNode();
        EXPECT_TRUE(log.Contains("This layout has no associated scene node -- cannot detach."));
    }
    first->SetLayout(nullptr);
}

TEST(LayoutAttach, PlainConfigIsReplacedByTheLayoutsTypeOnce)
{
    std::unique_ptr<CVUSceneView> view(MakeView(glm::vec3(100)));
    CVUSceneNode* child = MakeChild(view.get(), glm::vec3(10), {{"width", "42"}, {"animate-size", "false"}}, "kid");
    // Measured before any layout: a plain configuration.
    ASSERT_NE(nullptr, child->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_OR_CREATE));
    // Already of the type the stack layout expects, so attaching must keep this very object, which
    // the last check compares by pointer.
    CVUAnimatingLayoutConfig* kept = new CVUAnimatingLayoutConfig();
    CVUSceneNode* second = MakeChild(view.get(), glm::vec3(10));
    second->SetLayoutConfig(kept);

    CVUTestLogCapture log;
    view->SetLayout(new CVUTestStackLayout());
    // The plain object is replaced a single time, and pointers to the old one are stale from here
    // on.
    EXPECT_EQ(1, log.Count("The type of layout config object [CVULayoutConfig] currently assigned to scene node 'kid' "
                           "does not match the expected layout config type [CVUAnimatingLayoutConfig]. The layout "
                           "config object will be deleted and recreated with the proper type."));
    const CVUAnimatingLayoutConfig* config = VuDynamicCast<CVUAnimatingLayoutConfig>(
        child->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_EXISTING));
    ASSERT_NE(nullptr, config);
    // The new object reads the node's properties again, so the width and the switched-off size
    // animation carry over. Position animation, which the node does not mention, is on by default.
    EXPECT_EQ(42.0f, config->GetSizeConstraints().width.value);
    EXPECT_FALSE(config->IsUsingAnimatedSize());
    EXPECT_TRUE(config->IsUsingAnimatedPosition());
    // A configuration of the right type stays as it is.
    EXPECT_EQ(kept, second->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_EXISTING));
}

TEST(LayoutAttach, ViewSettingsAndChildOrder)
{
    std::unique_ptr<CVUSceneView> view(MakeView(glm::vec3(100), {{"gravity", "center"}}));
    CVUSceneNode* a = MakeChild(view.get(), glm::vec3(10));
    CVUSceneNode* b = MakeChild(view.get(), glm::vec3(10));
    CVUTestStackLayout* layout = new CVUTestStackLayout();
    view->SetLayout(layout);
    // Reverse order is the default, so the child added last is placed first: b, then a.
    EXPECT_TRUE(layout->IsUsingReverseChildrenOrder());
    EXPECT_EQ(glm::vec3(0.5f, 0.5f, 0), layout->GetGravity());
    RunPass(view.get());
    // The list gains an entry each time a position is applied and is never cleared, so this
    // comparison holds for one pass only.
    EXPECT_EQ((std::vector<CVUSceneNode*>{b, a}), layout->placed);

    std::unique_ptr<CVUSceneView> forward(MakeView(glm::vec3(100), {{"reverse-order", "false"}}));
    CVUSceneNode* c = MakeChild(forward.get(), glm::vec3(10));
    CVUSceneNode* d = MakeChild(forward.get(), glm::vec3(10));
    CVUTestStackLayout* forwardLayout = new CVUTestStackLayout();
    forward->SetLayout(forwardLayout);
    RunPass(forward.get());
    EXPECT_EQ((std::vector<CVUSceneNode*>{c, d}), forwardLayout->placed);
    EXPECT_EQ(CVUSceneNode::LAYOUT_CLEAN, forward->GetLayoutDirtyFlag());
}

TEST(LayoutAttach, RemeasureWithNoDimensionWarnsAndDoesNothing)
{
    std::unique_ptr<CVUSceneView> view(MakeView(glm::vec3(100)));
    CVUSceneNode* child = MakeChild(view.get(), glm::vec3(10), {{"width", "fill"}});
    // A marker size: the child fills in x, so a real remeasure against 100 would overwrite it.
    child->SetMeasuredSize(glm::vec3(1));
    CVUTestLogCapture log;
    // Called through the test layout, which opens this protected function.
    CVUTestStackLayout::RemeasureChildrenForFillParent(view.get(), glm::vec3(100), CVULayoutConfig::CubeOffset(),
                                                       CVULayout::DIMENSION_NONE);
    EXPECT_TRUE(log.Contains("RemeasureChildrenForFillParent function called with DIMENSION_NONE as 'dimensions to "
                             "remeasure'. The children will not be remeasured."));
    EXPECT_EQ(glm::vec3(1), child->GetMeasuredSize());
}

// ---- Registration -------------------------------------------------------------

TEST(LayoutRegistration, RegisteredClassesAreCreatedByName)
{
    CVULayout::RegisterAllLayouts();
    // The test owns the new object; the cast checks that the name gives the concrete type and not
    // just some layout.
    std::unique_ptr<CVULayout> stack(VuRTTINew<CVULayout>("CVUStackLayout"));
    EXPECT_NE(nullptr, VuDynamicCast<CVUStackLayout>(stack.get()));
    std::unique_ptr<CVULayoutConfig> config(VuRTTINew<CVULayoutConfig>("CVULayoutConfig"));
    EXPECT_NE(nullptr, config.get());
    std::unique_ptr<CVULayoutConfig> animating(VuRTTINew<CVULayoutConfig>("CVUAnimatingLayoutConfig"));
    EXPECT_NE(nullptr, VuDynamicCast<CVUAnimatingLayoutConfig>(animating.get()));
    // These two base types cannot be made by name: the lookup gives null, so nothing needs
    // deleting.
    EXPECT_EQ(nullptr, VuRTTINew<CVULayout>("CVULayout"));
    EXPECT_EQ(nullptr, VuRTTINew<CVULayout>("CVUAnimatingLayout"));
}
}  // namespace

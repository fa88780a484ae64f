/*
 * Checks how linear layouts size and place a run of children along one axis. Each layout test
 * builds a view with properties, adds children, attaches a layout and then usually runs a pass,
 * after which sizes, positions and the layout's own totals are compared. Properties are set before
 * the layout is attached because some expectations, such as orientation and spacing, are read
 * straight after attaching. The last tests cover the fixed-orientation layouts and creation of
 * layouts by class name.
 */
#include <gtest/gtest.h>

#include <memory>

#include "LayoutTestSupport.h"
#include "support/VuTestLogCapture.h"
#include "layout/VuColumnLayout.h"
#include "layout/VuLinearLayout.h"
#include "layout/VuRowLayout.h"
#include "layout/VuShaftLayout.h"
#include "smartptr/VuRtti.h"

using namespace layouttest;

namespace
{
// Children are given a depth of 1: a child with a zero extent on any axis
// that it does not fill takes no room in a run.

// A linear layout whose run is measured against exact MeasureSpecs of the view's
// size, children added in order with reverse order off unless asked.
struct LinearFixture
{
    explicit LinearFixture(const glm::vec3& size, Properties properties = {})
        : view(MakeView(size, properties))
    {
    }
    // The layout is handed to the view and no test deletes it. The returned pointer is there to
    // query the layout while the fixture is alive.
    CVULinearLayout* Attach(CVULinearLayout* layout = new CVULinearLayout())
    {
        view->SetLayout(layout);
        return layout;
    }
    std::unique_ptr<CVUSceneView> view;
};

struct RunCase
{
    const char* name;
    Properties viewProperties;
    float expectedStarts[3];
    float contentLength;
};

TEST(LinearLayout, RunsThreeChildrenWithSpacingGravityAndJustify)
{
    // The lengths 50, 60 and 70 plus two default gaps of 10 make 200. Default gravity starts at 0,
    // then 50 + 10 = 60 and 60 + 60 + 10 = 130. Centring moves all three by half the spare 100.
    // Justify widens each gap to (300 - 180) / 2 = 60, giving 0, 110 and 230, while the content
    // length still reports 200 with the normal gaps. Reverse order puts the 70 first, so the
    // others start at 80 and 150.
    const RunCase cases[] = {
        {"default gravity", {{"reverse-order", "false"}}, {0, 60, 130}, 200},
        {"centred run", {{"reverse-order", "false"}, {"gravity", "center"}}, {50, 110, 180}, 200},
        {"justify overrides gravity",
         {{"reverse-order", "false"}, {"gravity", "center"}, {"justify", "true"}},
         {0, 110, 230},
         200},
        {"reverse order starts with the last child", {}, {150, 80, 0}, 200},
    };
    for (const RunCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        LinearFixture f(glm::vec3(300, 100, 0), c.viewProperties);
        CVUSceneNode* children[3] = {MakeChild(f.view.get(), glm::vec3(50, 20, 1)),
                                     MakeChild(f.view.get(), glm::vec3(60, 20, 1)),
                                     MakeChild(f.view.get(), glm::vec3(70, 20, 1))};
        CVULinearLayout* layout = f.Attach();
        RunPass(f.view.get());
        EXPECT_FLOAT_EQ(c.contentLength, layout->GetContentLength());
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_FLOAT_EQ(c.expectedStarts[i], children[i]->GetPosition().x) << i;
        }
    }
}

// A single child leaves no gap to spread the spare room over, so justify has no effect and gravity
// decides: (300 - 50) / 2 = 125 and (100 - 20) / 2 = 40.
TEST(LinearLayout, JustifyWithOneChildPlacesItByGravity)
{
    LinearFixture f(glm::vec3(300, 100, 0), {{"gravity", "center"}, {"justify", "true"}});
    CVUSceneNode* child = MakeChild(f.view.get(), glm::vec3(50, 20, 1));
    f.Attach();
    RunPass(f.view.get());
    EXPECT_EQ(glm::vec3(125, 40, 0), child->GetPosition());
}

TEST(LinearLayout, FillParentChildrenShareTheRemainderUpToTheirMaximum)
{
    // Two gaps of 10 leave 300 of the 320, an even share of 100 each. The maximum holds c at 50,
    // and the 50 it gives up goes wholly to a instead of being split with b. The starts follow as
    // 0, 150 + 10 = 160 and 160 + 100 + 10 = 270.
    LinearFixture f(glm::vec3(320, 100, 0), {{"reverse-order", "false"}});
    CVUSceneNode* a = MakeChild(f.view.get(), glm::vec3(1, 20, 1), {{"width", "fill"}});
    CVUSceneNode* b = MakeChild(f.view.get(), glm::vec3(1, 20, 1), {{"width", "fill"}});
    CVUSceneNode* c = MakeChild(f.view.get(), glm::vec3(1, 20, 1), {{"width", "fill"}, {"max-width", "50"}});
    CVULinearLayout* layout = f.Attach();
    RunPass(f.view.get());
    EXPECT_FLOAT_EQ(150, a->GetSize().x);
    EXPECT_FLOAT_EQ(100, b->GetSize().x);
    EXPECT_FLOAT_EQ(50, c->GetSize().x);
    EXPECT_FLOAT_EQ(320, layout->GetContentLength());
    EXPECT_FLOAT_EQ(0, a->GetPosition().x);
    EXPECT_FLOAT_EQ(160, b->GetPosition().x);
    EXPECT_FLOAT_EQ(270, c->GetPosition().x);
}

TEST(LinearLayout, HiddenAndZeroSizedChildrenTakeNoRoomNorSpacing)
{
    LinearFixture f(glm::vec3(300, 100, 0), {{"reverse-order", "false"}, {"justify", "true"}});
    CVUSceneNode* a = MakeChild(f.view.get(), glm::vec3(50, 20, 1));
    CVUSceneNode* hidden = MakeChild(f.view.get(), glm::vec3(40, 20, 1));
    hidden->Hide();
    // The first of these two is empty along the run and the second across it; either is enough to
    // leave a child out of the count.
    MakeChild(f.view.get(), glm::vec3(0, 20, 1));
    MakeChild(f.view.get(), glm::vec3(30, 0, 1));
    CVUSceneNode* b = MakeChild(f.view.get(), glm::vec3(60, 20, 1));
    CVULinearLayout* layout = f.Attach();
    RunPass(f.view.get());
    EXPECT_EQ(2u, layout->GetCountedChildren());
    // Only a and b count: 50 + 60 and one gap of 10. Justify then sets b against the far end at
    // 300 - 60 = 240; a further counted child would bring in another gap and change this split.
    EXPECT_FLOAT_EQ(120, layout->GetContentLength());
    EXPECT_FLOAT_EQ(0, a->GetPosition().x);
    EXPECT_FLOAT_EQ(240, b->GetPosition().x);
}

TEST(LinearLayout, FitContentWithoutCountedChildrenMeasuresThePadding)
{
    LinearFixture f(glm::vec3(300, 100, 0), {{"width", "fit-content"}, {"padding", "7"}});
    MakeChild(f.view.get(), glm::vec3(40, 20, 1))->Hide();
    CVULinearLayout* layout = f.Attach();
    // The width is offered as up to 500, so the view is free to choose less. It settles on the
    // padding alone, 7 + 7 = 14. The content length leaves padding out and must stay 0, not drop
    // below it by a gap for the missing children.
    f.view->Measure(CVUSceneNode::MeasureSpec::CreateUpToSpec(500), CVUSceneNode::MeasureSpec::CreateExactlySpec(100),
                    CVUSceneNode::MeasureSpec::CreateExactlySpec(0));
    EXPECT_FLOAT_EQ(14, f.view->GetMeasuredSize().x);
    EXPECT_FLOAT_EQ(0, layout->GetContentLength());
}

TEST(LinearLayout, OrientationWordsAndUnknownWord)
{
    const struct
    {
        const char* word;
        CVULinearLayout::ORIENTATION expected;
        bool logs;
    } cases[] = {
        {"CoLuMn", CVULinearLayout::ORIENTATION_VERTICAL, false},
        {"vertical", CVULinearLayout::ORIENTATION_VERTICAL, false},
        {"Row", CVULinearLayout::ORIENTATION_HORIZONTAL, false},
        {"SHAFT", CVULinearLayout::ORIENTATION_DEPTH, false},
        {"depth", CVULinearLayout::ORIENTATION_DEPTH, false},
        {"diagonal", CVULinearLayout::ORIENTATION_HORIZONTAL, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.word);
        // The capture has to exist before Attach, which is when the orientation word is read and
        // the warning logged. A new one for each word keeps messages from carrying over.
        CVUTestLogCapture log;
        LinearFixture f(glm::vec3(100, 100, 0), {{"orientation", c.word}, {"spacing", "4"}});
        CVULinearLayout* layout = f.Attach();
        EXPECT_EQ(c.expected, layout->GetOrientation());
        EXPECT_FLOAT_EQ(4, layout->GetSpacing());
        // Checked in both directions: a known word in any letter case must not log this message,
        // and the unknown one must. Spacing is applied in either case.
        EXPECT_EQ(c.logs, log.Contains("Unsupported orientation [diagonal] -- defaulting to 'horizontal'."));
    }
}

TEST(LinearLayout, OrientationOutsideTheRangeMeasuresAndAppliesNothing)
{
    LinearFixture f(glm::vec3(100, 100, 0));
    CVUSceneNode* child = MakeChild(f.view.get(), glm::vec3(10, 10, 1));
    // A position other than the origin makes any unwanted placement visible, since a child left at
    // zero could not be told from one placed there.
    child->SetPosition(glm::vec3(3, 4, 0));
    CVULinearLayout* layout = f.Attach();
    layout->SetOrientation(static_cast<CVULinearLayout::ORIENTATION>(7));
    RunPass(f.view.get());
    EXPECT_EQ(glm::vec3(3, 4, 0), child->GetPosition());
    EXPECT_EQ(0u, layout->GetCountedChildren());
}

TEST(LinearLayout, BackgroundChildDoesNotShiftTheRun)
{
    // The background child is stretched over the full view, padding included, and takes neither
    // room nor a gap. So a starts at the padding, 10, and b at 10 + 20 + 10 = 40.
    LinearFixture f(glm::vec3(200, 100, 0), {{"padding", "10"}, {"reverse-order", "false"}});
    CVUSceneNode* background = MakeChild(f.view.get(), glm::vec3(1, 1, 1), {{"background", "true"}});
    CVUSceneNode* a = MakeChild(f.view.get(), glm::vec3(20, 20, 1));
    CVUSceneNode* b = MakeChild(f.view.get(), glm::vec3(20, 20, 1));
    f.Attach();
    RunPass(f.view.get());
    EXPECT_EQ(glm::vec3(200, 100, 0), background->GetSize());
    EXPECT_EQ(glm::vec3(0, 0, 0), background->GetPosition());
    EXPECT_EQ(glm::vec3(10, 10, 0), a->GetPosition());
    EXPECT_EQ(glm::vec3(40, 10, 0), b->GetPosition());
}

TEST(LinearLayout, TheThreeAxesGiveTheSameNumbers)
{
    const struct
    {
        const char* word;
        int axis;
    } cases[] = {{"horizontal", 0}, {"vertical", 1}, {"depth", 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.word);
        // Only the run axis gets the long extent. Lengths, gaps and centring match the centred row
        // case, so each axis must give 50, 110 and 180.
        glm::vec3 viewSize(40, 40, 40);
        viewSize[c.axis] = 300;
        LinearFixture f(viewSize, {{"orientation", c.word}, {"reverse-order", "false"}});
        CVUSceneNode* children[3];
        const float lengths[3] = {50, 60, 70};
        for (int i = 0; i < 3; ++i)
        {
            glm::vec3 size(20, 20, 20);  // every axis non-zero
            size[c.axis] = lengths[i];
            children[i] = MakeChild(f.view.get(), size);
        }
        CVULinearLayout* layout = f.Attach();
        // Set as a vector so that the run is centred whichever axis it follows, depth included.
        layout->SetGravity(glm::vec3(0.5f));
        RunPass(f.view.get());
        EXPECT_FLOAT_EQ(200, layout->GetContentLength());
        EXPECT_FLOAT_EQ(50, children[0]->GetPosition()[c.axis]);
        EXPECT_FLOAT_EQ(110, children[1]->GetPosition()[c.axis]);
        EXPECT_FLOAT_EQ(180, children[2]->GetPosition()[c.axis]);
    }
}

TEST(FixedLinearLayouts, IgnoreTheOrientationPropertyWithAWarning)
{
    const struct
    {
        const char* className;
        CVULinearLayout::ORIENTATION expected;
    } cases[] = {{"CVURowLayout", CVULinearLayout::ORIENTATION_HORIZONTAL},
                 {"CVUColumnLayout", CVULinearLayout::ORIENTATION_VERTICAL},
                 {"CVUShaftLayout", CVULinearLayout::ORIENTATION_DEPTH}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.className);
        CVUTestLogCapture log;
        // The word agrees with what CVUColumnLayout does anyway, and the warning is still expected
        // there: the property's presence triggers it, not a conflict.
        LinearFixture f(glm::vec3(100, 100, 0), {{"orientation", "vertical"}});
        // The name must be set before Attach, because the warning raised there quotes it.
        f.view->SetName("list");
        CVULinearLayout* layout = VuRTTINew<CVULinearLayout>(c.className);
        ASSERT_NE(nullptr, layout);
        f.Attach(layout);
        EXPECT_EQ(c.expected, layout->GetOrientation());
        EXPECT_EQ(1, log.Count(std::string("The 'orientation' property is ignored for instances of ") + c.className +
                               " (configured on node [list])."));
    }
}

TEST(LinearLayout, CreatedByNameFromTheLayoutProperty)
{
    // Registration comes before the lookups by name below.
    CVULayout::RegisterAllLayouts();
    for (const char* name : {"CVULinearLayout", "CVURowLayout", "CVUColumnLayout", "CVUShaftLayout"})
    {
        // These layouts are never attached to a view, so the test owns and deletes them.
        std::unique_ptr<CVULayout> layout(VuRTTINew<CVULayout>(name));
        ASSERT_NE(nullptr, layout) << name;
        // The pointer has the base type; the runtime name shows that the object really is of the
        // requested class.
        EXPECT_STREQ(name, layout->GetRuntimeTypeInfo().GetName().GetData());
    }
}
}  // namespace

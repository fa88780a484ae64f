/*
 * Checks how a progress bar turns a fraction into a pose of its timeline. The test template
 * animates one layer's opacity so that, inside the marker, opacity equals the fraction, and the
 * tests read the result from that layer's node. Init must find the marker first; without it Init
 * fails with an error and SetProgress only logs a warning and leaves the pose alone.
 */
#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "SceneViewTestSupport.h"
#include "animation/VuAbstractTimeline.h"
#include "support/VuTestLogCapture.h"
#include "view/VuProgressBarView.h"

using namespace viewtest;

namespace
{
// Layer 5 grows from opacity 0 to 1 inside "ProgressStart" (400-1400 ms).
aefilter::AETimeline ProgressTimeline(bool withMarker)
{
    aefilter::AETimeline timeline;
    // The slope inside the marker is 1 per second: fraction 0.25 poses at 0.4 + 0.25 * 1.0 = 0.65
    // s, where opacity is 0.25. Outside the marker the curve turns back towards 0.5, so a pose
    // that overshot either end would show up as a wrong opacity.
    AddFloatTrack(&timeline, aefilter::OPACITY, 5, "Layer5", {{0, 0.5f}, {0.4f, 0}, {1.4f, 1}, {2, 0.5f}});
    // The last argument is the marker id, the same 27 that the bar reports as its requirement.
    if (withMarker) AddMarker(&timeline, "ProgressStart", 0.4f, 1.0f, 27);
    return timeline;
}

class ProgressBar : public SceneViewFixture
{
protected:
    std::unique_ptr<CVUProgressBarView> Bar(bool withMarker)
    {
        aefilter::AETimeline timeline = ProgressTimeline(withMarker);
        std::unique_ptr<CVUProgressBarView> view =
            Build<CVUProgressBarView>(Template("Bar", Composition("Bar"), &timeline));
        view->SetSceneManager(&manager);
        // The node carries layer number 5, the number the opacity track is written for.
        AddLayerNode(view.get(), &manager, "Layer5", 5);
        return view;
    }
};
}  // namespace

// The bar's pose for a fraction: layer 5's opacity is the fraction within
// the marker; fractions outside 0..1 pose as the nearest end and never stop
// the process.
TEST_F(ProgressBar, FractionPosesTheMarkerRange)
{
    std::unique_ptr<CVUProgressBarView> bar = Bar(true);
    ASSERT_TRUE(bar->Init());
    CVUSceneNode* fill = bar->GetNode(CVUString("Layer5"));
    ASSERT_NE(nullptr, fill);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float fraction;
        // The order jumps back and forth on purpose of coverage: each pose must depend on its own
        // fraction alone, not on the one before. NaN poses as 0.
        float opacity;
    } rows[] = {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.25f, 0.25f}, {1.2f, 1.0f}, {-0.3f, 0.0f},
                {5.0f, 1.0f}, {0.5f, 0.5f}, {nan, 0.0f},   {-7.0f, 0.0f}, {0.75f, 0.75f}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.fraction);
        bar->SetProgress(row.fraction);
        EXPECT_NEAR(row.opacity, fill->GetLocalOpacity(), 1e-3f);
        EXPECT_FALSE(std::isnan(fill->GetLocalOpacity()));
    }
}

TEST_F(ProgressBar, ReportsOneTimelineRequirement)
{
    // A bar without template or Init is enough, since the requirement belongs to the class rather
    // than to a built view.
    CVUProgressBarView bar;
    unsigned int count = 0;
    const CVUSceneView::ASSET_REQUIREMENT* requirements = bar.GetAssetRequirements(&count);
    ASSERT_EQ(1u, count);
    ASSERT_NE(nullptr, requirements);
    EXPECT_EQ(1u, requirements[0].kind);
    EXPECT_STREQ("", requirements[0].nodeName);
    EXPECT_EQ(CVUMarkerData::MARKER_PROGRESS_START, requirements[0].markerID);
    EXPECT_EQ(27, static_cast<int>(requirements[0].markerID));
}

TEST_F(ProgressBar, WithoutTheMarkerInitFailsAndProgressIsIgnored)
{
    std::unique_ptr<CVUProgressBarView> bar = Bar(false);
    CVUSceneNode* fill = bar->GetNode(CVUString("Layer5"));
    ASSERT_NE(nullptr, fill);
    const float before = fill->GetLocalOpacity();
    CVUTestLogCapture log;
    EXPECT_FALSE(bar->Init());
    std::vector<std::string> errors;
    for (const CVUTestLogCapture::Line& line : log.Lines())
    {
        if (line.tag == "CVUProgressBarView" && line.severity == VU_LOG_SEVERITY_ERROR) errors.push_back(line.text);
    }
    EXPECT_EQ(std::vector<std::string>({"Mandatory timeline 'ProgressStart' is missing."}), errors);

    // Drops the Init error so that the single line expected below can only come from SetProgress.
    log.Clear();
    bar->SetProgress(0.5f);
    EXPECT_FLOAT_EQ(before, fill->GetLocalOpacity());
    ASSERT_EQ(1u, log.Lines().size());
    EXPECT_EQ("CVUProgressBarView", log.Lines()[0].tag);
    EXPECT_EQ(VU_LOG_SEVERITY_WARNING, log.Lines()[0].severity);
}

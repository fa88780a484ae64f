/*
 * Drives the preview popup view, which joins a thumbnail, a time text, a highlight and a show and
 * hide animation. View() builds it from a packed layout but leaves Init to each case, so that use
 * after a good Init, after a failed one and without one can be compared. SetTime feeds both the
 * text and the thumbnail index. Animations advance when a case calls Frames, which steps the clock
 * by a fixed amount, so a case can stop partway through a fade.
 */
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlayerViewTestSupport.h"
#include "animation/VuAbstractTimeline.h"
#include "asset/VuAssetDecoderPNG.h"
#include "asset/VuAssetTexture.h"
#include "player/VuBifThumbnails.h"
#include "player/VuPlayerPreviewThumbnailView.h"
#include "scenetree/VuBitmapTextSceneNode.h"
#include "support/VuTestLogCapture.h"
#include "thread/VuTime.h"

using namespace playertest;
using namespace viewtest;

namespace
{
// Records how a timeline is started.
class TimelineRecorder : public CVUSignalHandler
{
public:
    // The timeline must not be null, as its signals are connected at once. Starts made before this
    // point are not recorded.
    explicit TimelineRecorder(CVUAbstractTimeline* timeline)
    {
        timeline->PlayingForwardEvent.Connect(*this, &TimelineRecorder::OnForward);
        timeline->PlayingReverseEvent.Connect(*this, &TimelineRecorder::OnReverse);
    }
    void OnForward() { starts.push_back("forward"); }
    void OnReverse() { starts.push_back("reverse"); }
    // Both directions share one list, so it keeps their order as well as their number.
    std::vector<std::string> starts;
};

class PreviewView : public testing::Test
{
protected:
    // clock is declared after env, so the framework is asked for its time object once the engine
    // has been built.
    PreviewView() : clock(CVUFramework::GetInstance()->GetTime())
    {
        CVUFramework::GetInstance()->GetAssetLoader()->AddDecoder(new CVUAssetDecoderPNG());
    }

    // The packed popup template (with or without its "Highlight" timeline):
    // a backdrop faded by "ShowPopup" and "HidePopup", the image view
    // "Preview_Thumbnail_Image" and the text node "placeholder-time".
    std::unique_ptr<CVUPlayerPreviewThumbnailView> View(bool withHighlight = true)
    {
        const std::string root = VU_TEST_PLAYER_ASSETS_DIR;
        CVUAssetLocator locator;
        locator.SetBase(CVUString(root.c_str()));
        // Set through the class rather than on one loader, and before the template is created and
        // loaded.
        CVUAssetLoader::SetAssetLocator(locator);
        const std::string name = withHighlight ? "PreviewThumbnail" : "PreviewThumbnailNoHighlight";
        CVUSharedPtr<CVUAssetViewTemplate> asset = CVUViewTemplateFactory::CreateAssetFromPath(
            CVUString((root + "layout/default/" + name + ".layout").c_str()));
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function
        // returning a pointer cannot do.
        EXPECT_TRUE(asset->Load());
        std::unique_ptr<CVUPlayerPreviewThumbnailView> view(new CVUPlayerPreviewThumbnailView());
        EXPECT_TRUE(view->BuildFromTemplate(&manager, asset));
        // A plain pointer into the view's tree, valid only while the returned view lives.
        text = view->GetNode<CVUTextSceneNode>(CVUString("placeholder-time"));
        EXPECT_NE(nullptr, text);
        return view;
    }

    // Thumbnails at 0 s, 59 s and 3723 s.
    std::string Container()
    {
        const std::string path = (scratch / "preview.bif").string();
        // 3723 s is 1 h 2 min 3 s, so the last image's start gives each field of the time text a
        // different value.
        std::ofstream(path, std::ios::binary)
            << MakeBif({0, 59, 3723}, 1000, {Png(255, 0, 0), Png(0, 255, 0), Png(0, 0, 255)});
        return path;
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) clock->UpdateTime(100);
    }

    ViewEngine env;
    CVUSceneManager manager;
    CVUTime* clock;
    layouttest::ScratchDir scratch;
    CVUTextSceneNode* text = nullptr;
};

TEST_F(PreviewView, InitHidesTheClosedPopup)
{
    std::unique_ptr<CVUPlayerPreviewThumbnailView> view = View();
    ASSERT_TRUE(view->Init());
    EXPECT_FALSE(view->IsVisible());
    EXPECT_STREQ("%hh%:%mm%:%ss%", view->GetFormat().GetData());
    EXPECT_NE(nullptr, view->GetThumbnails());
    EXPECT_EQ(CVUAnimationToggleController::OFF, view->GetPopupToggle().GetState());
}

TEST_F(PreviewView, TimeTextAndThumbnail)
{
    std::unique_ptr<CVUPlayerPreviewThumbnailView> view = View();
    ASSERT_TRUE(view->Init());
    // Has to follow Init, which creates the thumbnails object.
    view->SetThumbnail(CVUString(Container().c_str()));
    // The template's image view shows the container's first picture.
    CVUImageView* image = view->GetNode<CVUImageView>(CVUString("Preview_Thumbnail_Image"));
    ASSERT_NE(nullptr, image);
    ASSERT_NE(nullptr, image->GetImageNode());
    ASSERT_TRUE(view->GetThumbnails()->GetThumbnailTexture());
    EXPECT_EQ(view->GetThumbnails()->GetThumbnailTexture().Get(),
              image->GetImageNode()->GetMaterial(0)->GetTexture(0).Get());
    struct Row
    {
        VU_UINT64 ms;
        // Null selects the SetTime overload that uses the view's stored format.
        const char* format;
        const char* text;
        int thumbnail;
    };
    // 3723000 falls exactly on the last image's start and already picks it. 59999 shows that
    // milliseconds are cut off, not rounded: the text stays at 59 and the image is the one from 59
    // s. The third row passes its own format, and the fourth shows that the format was used for
    // that call alone.
    const Row rows[] = {
        {3723000, nullptr, "01:02:03", 2},
        {59999, nullptr, "00:00:59", 1},
        {5000, "%mm%:%ss%", "00:05", 0},
        {61000, nullptr, "00:01:01", 1},
    };
    for (const Row& row : rows)
    {
        if (row.format != nullptr)
        {
            view->SetTime(row.ms, CVUString(row.format));
        }
        else
        {
            view->SetTime(row.ms);
        }
        EXPECT_STREQ(row.text, text->GetText().GetData()) << row.ms;
        EXPECT_EQ(row.thumbnail, view->GetThumbnails()->GetLastIndex()) << row.ms;
    }
    EXPECT_STREQ("%hh%:%mm%:%ss%", view->GetFormat().GetData());
    view->SetFormat(CVUString("%ss%"));
    view->SetTime(7000);
    EXPECT_STREQ("07", text->GetText().GetData());
}

TEST_F(PreviewView, HighlightPlaysOnChangesOnly)
{
    std::unique_ptr<CVUPlayerPreviewThumbnailView> view = View();
    ASSERT_TRUE(view->Init());
    // Connected after Init, so only starts caused by Highlight are counted.
    TimelineRecorder highlight(view->GetTimeline(CVUString("Highlight")));
    view->Highlight(true);
    view->Highlight(true);
    EXPECT_EQ(std::vector<std::string>({"forward"}), highlight.starts);
    view->Highlight(false);
    view->Highlight(false);
    EXPECT_EQ(std::vector<std::string>({"forward", "reverse"}), highlight.starts);
}

TEST_F(PreviewView, HidingBeforeTheShowEndsTurnsBackThenHides)
{
    std::unique_ptr<CVUPlayerPreviewThumbnailView> view = View();
    ASSERT_TRUE(view->Init());
    view->ShowPopup();
    EXPECT_TRUE(view->IsVisible());
    // Two steps leave the show animation unfinished, so HidePopup has to turn a running animation
    // round instead of starting from fully open.
    Frames(2);
    view->HidePopup();
    EXPECT_TRUE(view->IsVisible());
    Frames(1);
    EXPECT_TRUE(view->IsVisible()) << "still animating towards OFF";
    // Enough steps to reach OFF, and only then does the view hide itself.
    Frames(10);
    EXPECT_FALSE(view->IsVisible());
    EXPECT_EQ(CVUAnimationToggleController::OFF, view->GetPopupToggle().GetState());
}

TEST_F(PreviewView, HidingAClosedPopupChangesNothing)
{
    std::unique_ptr<CVUPlayerPreviewThumbnailView> view = View();
    ASSERT_TRUE(view->Init());
    // Show makes the view visible without touching the popup toggle, which stays OFF. HidePopup
    // then has no animation to run back, and so never reaches the point where it would hide the
    // view.
    view->Show();
    view->HidePopup();
    Frames(10);
    EXPECT_TRUE(view->IsVisible());
    EXPECT_EQ(CVUAnimationToggleController::OFF, view->GetPopupToggle().GetState());
}

TEST_F(PreviewView, MissingPartFailsInitAndLeavesOperationsInert)
{
    std::unique_ptr<CVUPlayerPreviewThumbnailView> view = View(false);
    CVUTestLogCapture log;
    EXPECT_FALSE(view->Init());
    EXPECT_TRUE(log.Contains("Init: Missing placeholders."));
    EXPECT_EQ(nullptr, view->GetThumbnails());
    // Noted rather than assumed, since the case is only about the later calls leaving it alone.
    const bool visible = view->IsVisible();
    view->SetThumbnail(CVUString(Container().c_str()));
    view->SetTime(3723000);
    view->Highlight(true);
    view->ShowPopup();
    view->HidePopup();
    Frames(10);
    EXPECT_EQ(visible, view->IsVisible());
    // The text is unchanged; a working SetTime would have made it 01:02:03.
    EXPECT_STREQ("00:00:00", text->GetText().GetData());
}

TEST_F(PreviewView, OperationsBeforeInitDoNothing)
{
    // Built without a template, so it has no child nodes for these calls to find.
    CVUPlayerPreviewThumbnailView view;
    view.SetTime(1000);
    view.Highlight(true);
    view.ShowPopup();
    view.HidePopup();
    view.SetThumbnail(CVUSharedPtr<CVUAssetBif>());
    EXPECT_EQ(nullptr, view.GetThumbnails());
}

TEST(PreviewViewRegistration, RegisteredForLayouts)
{
    // Created from its class name alone, which works only if the class is registered with the
    // runtime type system.
    std::unique_ptr<CVUSceneView> view(VuRTTINew<CVUSceneView>(CVUString("CVUPlayerPreviewThumbnailView")));
    ASSERT_NE(nullptr, view.get());
    EXPECT_STREQ("CVUPlayerPreviewThumbnailView", view->GetRuntimeTypeInfo().GetName().GetData());
}

}  // namespace

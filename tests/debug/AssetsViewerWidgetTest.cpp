/*
 * Runs the assets viewer widget inside a live dev panel and checks its rows, totals, focus, keys
 * and behaviour when layouts are missing. The fixture opens the panel and finds the widget by
 * title; a test then registers assets of chosen sizes, shows the widget and reads the list back.
 * Listing happens when the widget is shown, so assets have to be registered before that. Item 0 of
 * the list is the summary, which is why the row loops start at 1. Row views are streamed in, so
 * frames are stepped before they are looked up. The last two tests build their own app without the
 * fixture.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../import/LayoutTestSupport.h"
#include "DevToolsTestSupport.h"
#include "DevPanelTestSupport.h"
#include "asset/VuAssetBufferObjectData.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuAssetTimelineSource.h"
#include "asset/VuAssetViewTemplate.h"
#include "debug/VuAssetsViewerListItem.h"
#include "debug/VuAssetsViewerSummaryListItem.h"
#include "debug/VuAssetsViewerWidget.h"
#include "debug/VuDevPanel.h"
#include "event/VuEventDispatcher.h"
#include "event/VuKeyEvent.h"
#include "graphics/VuTextEngine.h"
#include "graphics/VuTextLayout.h"
#include "graphics/VuTextLayoutLine.h"
#include "graphics/VuTextLayoutLineRun.h"
#include "input/VuBackButtonHandler.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuTextSceneNode.h"
#include "support/VuTestLogCapture.h"
#include "thread/VuTime.h"
#include "view/VuImageView.h"
#include "view/VuListView.h"
#include "view/VuPushButtonView.h"


namespace
{
using devtoolstest::SizedBuffer;

// A texture reporting a chosen size.
class SizedTexture : public CVUAssetTexture
{
public:
    explicit SizedTexture(VU_UINT32 size) : m_uSize(size) {}
    // The widget's sort and totals use the sum of both halves, so with a zero second half the
    // asset counts as exactly m_uSize bytes.
    std::pair<VU_UINT32, VU_UINT32> GetApproximateSize() const override { return std::make_pair(m_uSize, 0u); }

private:
    VU_UINT32 m_uSize;
};

// A view template reporting a chosen size.
class SizedTemplate : public CVUAssetViewTemplate
{
public:
    explicit SizedTemplate(VU_UINT32 size) : m_uSize(size) {}
    std::pair<VU_UINT32, VU_UINT32> GetApproximateSize() const override { return std::make_pair(m_uSize, 0u); }

private:
    VU_UINT32 m_uSize;
};

// Shared setup for the tests that need a complete panel. The panel is already open when a test
// body starts, but the widget is still hidden until Show is called.
class AssetsViewerWidget : public testing::Test
{
protected:
    AssetsViewerWidget()
    {
        panel = env.panel;
        env.OpenFully();
        for (CVUDevWidget* w : panel->GetWidgets())
        {
            // The title is the sole check before the downcast, so it has to belong to this widget
            // type. If no title matches, widget stays null.
            if (w->GetTitle() == CVUString("Assets Viewer")) widget = static_cast<CVUAssetsViewerWidget*>(w);
        }
    }
    // The back button listeners are static state that outlives a test. Dropping them here, before
    // env is destroyed, keeps a widget left open by one test from answering a press in the next.
    ~AssetsViewerWidget() override { CVUBackButtonHandler::RemoveAllListeners(); }

    // Registers an asset the fixture keeps alive.
    CVUSharedPtr<CVUAsset> Add(CVUAsset* asset, const char* name)
    {
        asset->SetName(CVUString(name));
        CVUSharedPtr<CVUAsset> handle(asset);
        EXPECT_TRUE(CVUFramework::GetInstance()->GetAssetManager()->AddAsset(handle)) << name;
        // The handle is kept even if registration failed, as the check above does not stop the
        // test.
        kept.push_back(handle);
        return handle;
    }

    // Opens the panel and clicks the widget's item.
    void Show()
    {
        env.OpenFully();
        // The click toggles the widget, so Show must be called while it is hidden; a second call
        // in a row would hide it again. The frames that follow give the rows time to stream in.
        widget->SimulatePanelItemClicked();
        Run(20);
    }

    // Steps one frame at a time and drains the default event queue after each, so that what a
    // frame posts is handled before the next one starts. Stepping all the frames first would
    // deliver those events late.
    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            env.StepFrames(1);
            CVUSharedPtr<CVUEventDispatcher> dispatcher = CVUEventDispatcher::GetDefaultDispatcher();
            if (dispatcher) dispatcher->ProcessAllEvents();
        }
    }

    // Null while the widget has no view, which is the case before the first Show and after hiding
    // has finished. Tests assert on it before using the list.
    CVUListView* List() const
    {
        return widget->GetView() != nullptr ? widget->GetView()->GetNode<CVUListView>(CVUString("AssetsViewerList"))
                                            : nullptr;
    }

    // "name xcount" of the rows whose asset name begins with "T-", in list order.
    std::vector<std::string> TestRows() const
    {
        // The prefix filter drops the engine's own assets, so expectations do not depend on what
        // the app happens to load. A missing list gives an empty result instead of a crash.
        std::vector<std::string> rows;
        CVUListView* list = List();
        for (VU_UINT32 i = 1; list != nullptr && i < list->GetListItemCount(); ++i)
        {
            CVUAssetsViewerListItem* item = static_cast<CVUAssetsViewerListItem*>(list->GetListItem(i));
            const std::string name = item->GetAsset()->GetName().GetData();
            if (name.compare(0, 2, "T-") == 0) rows.push_back(name + " x" + std::to_string(item->GetInstances()));
        }
        return rows;
    }

    // Reads item 0 as the summary without a null check, so call it only after asserting that the
    // list exists.
    const CVUAssetsViewerSummaryTable& Summary() const
    {
        return static_cast<CVUAssetsViewerSummaryListItem*>(List()->GetListItem(0))->GetTable();
    }

    // Declared first so that it is destroyed last: the handles in kept are released while the app
    // still runs.
    devpaneltest::PanelApp env;
    CVUDevPanel* panel = nullptr;
    CVUAssetsViewerWidget* widget = nullptr;
    std::vector<CVUSharedPtr<CVUAsset> > kept;
};

TEST_F(AssetsViewerWidget, ListsLargestFirstThenByClassAndName)
{
    // Added in an order that differs from the expected one, so insertion order cannot pass.
    // T-Large counts 900 + 100 = 1000 and leads; the three others tie at 500, where textures come
    // before the template and A before B.
    Add(new SizedTemplate(500), "T-Template");
    Add(new SizedTexture(500), "T-TextureB");
    Add(new SizedTexture(500), "T-TextureA");
    Add(new SizedBuffer(900, 100), "T-Large");
    Show();
    ASSERT_NE(nullptr, List());
    EXPECT_EQ((std::vector<std::string>{"T-Large x1", "T-TextureA x1", "T-TextureB x1", "T-Template x1"}), TestRows());
}

TEST_F(AssetsViewerWidget, PanelTextBuffersAreRenamedAndNeverListed)
{
    Show();
    std::vector<CVUTextSceneNode*> texts;
    // The panel's own texts (the rows, streamed in later, have their own buffers).
    CVUAssetsViewerWidget::GetTextSceneNodes(texts, panel->GetPanelContainer());
    int renamed = 0;
    for (CVUTextSceneNode* text : texts)
    {
        const CVUSharedPtr<CVUMesh>& mesh = text->GetMesh();
        if (mesh && mesh->GetNumVertexBuffers() > 0 && mesh->GetVertexBuffer(0))
        {
            EXPECT_EQ(CVUString("VuroEngineDevPanelTextVertexBuffer"), mesh->GetVertexBuffer(0)->GetName());
            ++renamed;
        }
    }
    // Without this count the loop above would also pass if no text had a vertex buffer to look at.
    EXPECT_GT(renamed, 0);
    for (VU_UINT32 i = 1; i < List()->GetListItemCount(); ++i)
    {
        CVUAssetsViewerListItem* item = static_cast<CVUAssetsViewerListItem*>(List()->GetListItem(i));
        EXPECT_FALSE(item->GetAsset()->GetName().Contains(CVUString("VuroEngineDevPanel")))
            << item->GetAsset()->GetName().GetData();
    }
}

TEST_F(AssetsViewerWidget, GeometryBatchRunsMergeIntoOneRow)
{
    // Sizes fix the sorted order. The three buffers of 2000 become one row under the last name,
    // [3] x3; the two of 1998 become [5] x2; the one of 1000 stays [6] x1. The 1999 buffer falls
    // between the first two groups and must leave no row of its own.
    Add(new SizedBuffer(3000, 0), "T-Before");
    Add(new SizedBuffer(2000, 0), "GeometryBatchBuffer[1]");
    Add(new SizedBuffer(2000, 0), "GeometryBatchBuffer[2]");
    Add(new SizedBuffer(2000, 0), "GeometryBatchBuffer[3]");
    Add(new SizedBuffer(1999, 0), "VuroEngineDevPanel_Between");
    Add(new SizedBuffer(1998, 0), "GeometryBatchBuffer[4]");
    Add(new SizedBuffer(1998, 0), "GeometryBatchBuffer[5]");
    Add(new SizedBuffer(1000, 0), "GeometryBatchBuffer[6]");
    Add(new SizedBuffer(999, 0), "T-After");
    Show();
    std::vector<std::string> rows;
    CVUListView* list = List();
    ASSERT_NE(nullptr, list);
    for (VU_UINT32 i = 1; i < list->GetListItemCount(); ++i)
    {
        CVUAssetsViewerListItem* item = static_cast<CVUAssetsViewerListItem*>(list->GetListItem(i));
        const std::string name = item->GetAsset()->GetName().GetData();
        // 19 is the length of "GeometryBatchBuffer", so the bracketed number is left out of the
        // comparison.
        if (name.compare(0, 2, "T-") == 0 || name.compare(0, 19, "GeometryBatchBuffer") == 0)
            rows.push_back(name + " x" + std::to_string(item->GetInstances()));
        EXPECT_EQ(std::string::npos, name.find("VuroEngineDevPanel")) << name;
    }
    EXPECT_EQ((std::vector<std::string>{"T-Before x1", "GeometryBatchBuffer[3] x3", "GeometryBatchBuffer[5] x2",
                                        "GeometryBatchBuffer[6] x1", "T-After x1"}),
              rows);
}

TEST_F(AssetsViewerWidget, SummaryComesFirstAndTotalsAddUpBeyondFourGibibytes)
{
    // The halves add up to 4294967296, which wraps to 0 in 32 bits. T-Huge2 is one byte smaller at
    // 4294967295, so the right order depends on 64-bit sums.
    Add(new SizedBuffer(0xFFFFFFFFu, 1), "T-Huge");
    Add(new SizedBuffer(0xFFFFFFFFu, 0), "T-Huge2");
    Show();
    ASSERT_NE(nullptr, List());
    EXPECT_EQ((std::vector<std::string>{"T-Huge x1", "T-Huge2 x1"}), TestRows());
    // Both sort before every built-in: 32-bit sums would have put T-Huge last.
    EXPECT_EQ(CVUString("T-Huge"),
              static_cast<CVUAssetsViewerListItem*>(List()->GetListItem(1))->GetAsset()->GetName());
    const CVUAssetsViewerSummaryTable& table = Summary();
    ASSERT_EQ(1u, table.count(VU_ASSETS_VIEWER_TOTAL));
    ASSERT_EQ(1u, table.count(VU_ASSETS_VIEWER_BUFFERS));
    // Expects 4294967296 + 4294967295 = 8589934591 exactly, so no other buffer may add bytes to
    // this line. The total below is a lower bound because it includes other kinds of assets too.
    EXPECT_EQ(2u * 0xFFFFFFFFull + 1u, table.at(VU_ASSETS_VIEWER_BUFFERS).second);
    EXPECT_GE(table.at(VU_ASSETS_VIEWER_TOTAL).second, 2u * 0xFFFFFFFFull + 1u);
    unsigned long long rowBytes = 0;
    unsigned int rowCount = 0;
    for (VU_UINT32 i = 1; i < List()->GetListItemCount(); ++i)
    {
        CVUAssetsViewerListItem* item = static_cast<CVUAssetsViewerListItem*>(List()->GetListItem(i));
        const std::pair<VU_UINT32, VU_UINT32> size = item->GetAsset()->GetApproximateSize();
        // The cast comes before the addition; adding the two 32-bit halves first would turn T-Huge
        // into 0. Multiplying by the instances counts a merged row once for each asset it stands
        // for.
        rowBytes += (static_cast<unsigned long long>(size.first) + size.second) * item->GetInstances();
        rowCount += static_cast<unsigned int>(item->GetInstances());
    }
    EXPECT_EQ(rowBytes, table.at(VU_ASSETS_VIEWER_TOTAL).second);
    EXPECT_EQ(rowCount, table.at(VU_ASSETS_VIEWER_TOTAL).first);
}

TEST_F(AssetsViewerWidget, BackButtonIsHeardFromShowToHide)
{
    // The fixture leaves the panel open, so it is closed first to get a baseline in which nothing
    // answers the back button.
    panel->Close();
    Run(20);
    EXPECT_FALSE(CVUBackButtonHandler::NotifyBackButtonPressed());
    Show();
    EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, widget->GetState());
    // This press is also what closes the widget: no click follows, yet the state is inactive
    // afterwards. The 30 frames let hiding finish, after which the view is gone.
    EXPECT_TRUE(CVUBackButtonHandler::NotifyBackButtonPressed());
    Run(30);
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, widget->GetState());
    EXPECT_EQ(nullptr, widget->GetView());
    EXPECT_FALSE(CVUBackButtonHandler::NotifyBackButtonPressed());

    // Shown again: a new list with fresh rows.
    Add(new SizedBuffer(10, 0), "T-Late");
    Show();
    EXPECT_EQ((std::vector<std::string>{"T-Late x1"}), TestRows());
}

// Counts the content sizes a list reports.
class SizeCounter : public CVUSignalHandler
{
public:
    int count = 0;
    void OnSize(float) { ++count; }
};

TEST_F(AssetsViewerWidget, ListingManyAssetsLaysTheListOutOnce)
{
    for (int i = 0; i < 60; ++i)
    {
        Add(new SizedBuffer(static_cast<VU_UINT32>(1000 + i), 0), ("T-Row" + std::to_string(i)).c_str());
    }
    Show();
    ASSERT_NE(nullptr, List());
    SizeCounter sizes;
    // Connected after Show so that the first listing is not counted. The count is read straight
    // after OnShow with no frame in between, hence the direct connection.
    List()->ContentSizeChanged.Connect(sizes, &SizeCounter::OnSize, VU_CONNECTION_DIRECT);
    // Listing again empties the list (one report) and fills it (one more),
    // not one layout and report per row.
    widget->OnShow();
    EXPECT_EQ(60u, TestRows().size());
    EXPECT_LE(sizes.count, 2);
    // The lower bound shows that the handler was really connected; with zero reports the upper
    // bound alone would pass.
    EXPECT_GE(sizes.count, 1);
}

TEST_F(AssetsViewerWidget, EscapeDownClosesAndItsKeyUpIsNotConsumed)
{
    Show();
    const CVUKeyEvent down = devpaneltest::KeyDown(VU_KEY_ESCAPE);
    const CVUKeyEvent up = devpaneltest::KeyUp(VU_KEY_ESCAPE);
    // The key up is sent while the widget is still open, so its refusal is not just the effect of
    // a closed widget.
    EXPECT_FALSE(widget->OnHandleKeyInputs(up));
    EXPECT_TRUE(widget->OnHandleKeyInputs(down));
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, widget->GetState());
}

TEST_F(AssetsViewerWidget, ImageRowsOpenTheLargeViewOthersDoNothing)
{
    // Large enough to be listed first, so that its row is streamed in.
    CVUAssetTexture* texture = new SizedTexture(1u << 30);
    texture->SetWidth(8);
    texture->SetHeight(4);
    CVUSharedPtr<CVUAsset> image = Add(texture, "T-Image");
    // Never registered with the asset manager; it serves only as a non-image asset to pass to
    // OnAssetClicked.
    CVUSharedPtr<CVUAsset> shader(new CVUAssetShaderProgram());
    Show();
    // The image row's own button has the focus when it is clicked.
    CVUPushButtonView* rowButton = nullptr;
    for (VU_UINT32 i = 1; i < List()->GetListItemCount(); ++i)
    {
        CVUAssetsViewerListItem* item = static_cast<CVUAssetsViewerListItem*>(List()->GetListItem(i));
        // Rows that have not been streamed in have no view, so the button can be fetched only from
        // a row that has one.
        if (item->GetAsset() == image && item->GetView() != nullptr)
        {
            rowButton = item->GetView()->GetNode<CVUPushButtonView>(CVUString("AssetsViewerButton"));
        }
    }
    ASSERT_NE(nullptr, rowButton);
    // Gives the focus a known starting place, so that the end of the test can check that closing
    // the large view hands it back to this same button.
    rowButton->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB());
    ASSERT_EQ(rowButton, widget->GetView()->GetSceneManager()->GetViewWithFocus());
    widget->OnAssetClicked(shader);
    EXPECT_EQ(CVUAnimationToggleController::OFF, widget->GetLargeViewToggle().GetState());

    widget->OnAssetClicked(image);
    EXPECT_EQ(CVUAnimationToggleController::ON, widget->GetLargeViewToggle().GetState());
    Run(30);
    CVUSceneView* large = widget->GetView()->GetNode<CVUSceneView>(CVUString("AssetsViewerLargeView"));
    ASSERT_NE(nullptr, large);
    // The row button has the same node name, so the search starts at the large view and not at the
    // widget's root.
    CVUPushButtonView* button = large->GetNode<CVUPushButtonView>(CVUString("AssetsViewerButton"));
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(button, widget->GetView()->GetSceneManager()->GetViewWithFocus());
    CVUImageView* imageView = large->GetNode<CVUImageView>(CVUString("AssetsViewerAssetImage"));
    ASSERT_NE(nullptr, imageView);

    widget->OnDismissLargeViewClicked();
    Run(30);
    EXPECT_EQ(CVUAnimationToggleController::OFF, widget->GetLargeViewToggle().GetState());
    EXPECT_EQ(rowButton, widget->GetView()->GetSceneManager()->GetViewWithFocus());

    // While the widget hides, clicks do nothing.
    widget->SimulatePanelItemClicked();
    // The state changes at once, before any frame is stepped, so the click below arrives while
    // hiding is still in progress.
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, widget->GetState());
    widget->OnAssetClicked(image);
    EXPECT_EQ(CVUAnimationToggleController::OFF, widget->GetLargeViewToggle().GetState());
}

// A name too long for its row ends with the text engine's ellipsis inside the
// row's 520-unit text width; a short one shows whole.
TEST_F(AssetsViewerWidget, LongNamesEndWithAnEllipsisInsideTheRow)
{
    CVUSharedPtr<CVUAsset> longName =
        Add(new SizedBuffer(1u << 30, 0), "T-A name far too long for its row of the assets viewer to show whole");
    // One byte less than the long name's 1073741824, which puts it right behind. Both are big
    // enough to sit near the top, where row views are streamed in.
    CVUSharedPtr<CVUAsset> shortName = Add(new SizedBuffer((1u << 30) - 1, 0), "T-Short");
    Show();
    CVUTextEngine* engine = CVUFramework::GetInstance()->GetTextEngine();
    ASSERT_NE(nullptr, engine);
    int rows = 0;
    for (VU_UINT32 i = 1; i < List()->GetListItemCount(); ++i)
    {
        CVUAssetsViewerListItem* item = static_cast<CVUAssetsViewerListItem*>(List()->GetListItem(i));
        if ((item->GetAsset() != longName && item->GetAsset() != shortName) || item->GetView() == nullptr)
            continue;
        ++rows;
        CVUTextSceneNode* name = item->GetView()->GetNode<CVUTextSceneNode>(CVUString("Name"));
        ASSERT_NE(nullptr, name);
        EXPECT_TRUE(name->GetEllipses());
        const VU_TEXT_RENDER_INFO info = name->CreateTextRenderInfo();
        const CVUSharedPtr<const CVUTextLayout>& layout = name->GetTextLayout(info);
        ASSERT_TRUE(layout);
        const CVUTextLayoutLine* line = layout->GetTextLine(0);
        ASSERT_NE(nullptr, line);
        // Guards the index below: with no runs, count minus one would not be a valid position. The
        // glyph count is checked for the same reason.
        ASSERT_GT(line->GetTextRunCount(), 0u);
        const CVUTextLayoutLineRun* last = line->GetTextRun(line->GetTextRunCount() - 1);
        ASSERT_GT(last->GetGlyphCount(), 0u);
        const VU_GLYPH_INFO& glyph = last->GetGlyphInfo(last->GetGlyphCount() - 1);
        // Glyph indices belong to a font, so U+2026 is looked up in the font of the run that holds
        // the last glyph.
        const bool ellipsis = glyph.glyphIndex == engine->GetCharacterIndex(last->GetFontID(), 0x2026);
        // Compares two booleans, so it checks both directions: the long name must end in the
        // ellipsis and the short one must not.
        EXPECT_EQ(item->GetAsset() == longName, ellipsis) << name->GetText().GetData();
        EXPECT_LE(glyph.x + static_cast<float>(glyph.width), info.rect.right + 0.5f);
        // The layout rectangle is in scaled units: at a surface scale of 2, the 520 units become
        // 1040.
        EXPECT_FLOAT_EQ(520.0f * name->GetWorldSurfaceScale().x, info.rect.right);
    }
    // Rows without a view are skipped above, so this makes sure both names were really examined.
    EXPECT_EQ(2, rows);
}

// The panel's assets without one packed file.
class AssetsWithout
{
public:
    explicit AssetsWithout(const char* file)
    {
        // Works on a full scratch copy so that the shared test assets stay untouched. Removing a
        // file that does not exist raises no error, so the name must match one in layout/default.
        std::filesystem::copy(VU_TEST_DEV_PANEL_ASSETS, scratch.Path(), std::filesystem::copy_options::recursive);
        std::filesystem::remove(scratch.Path() / "layout" / "default" / file);
    }
    std::string Path() const { return scratch.Path().string(); }

private:
    layouttest::ScratchDir scratch;
};

// Title lookup for tests without the fixture; returns null if the panel has no such widget.
CVUAssetsViewerWidget* FindWidget(CVUDevPanel* panel)
{
    for (CVUDevWidget* w : panel->GetWidgets())
    {
        if (w->GetTitle() == CVUString("Assets Viewer")) return static_cast<CVUAssetsViewerWidget*>(w);
    }
    return nullptr;
}

TEST(AssetsViewerWidgetAssets, MissingPiecesAreReportedAndStopNothing)
{
    struct Case
    {
        const char* file;
        // Null marks the case in which no error line is looked for and the widget is expected to
        // open anyway.
        const char* line;
    };
    for (const Case& c : {Case{"VuroEngineDevPanel_AssetsViewerWidget.layout",
                               "Unable to locate view template for assets viewer widget."},
                          Case{"VuroEngineDevPanel_AssetsViewerList.layout",
                               "Could not locate list in assets viewer widget."},
                          Case{"VuroEngineDevPanel_AssetsViewerListItem.layout", nullptr}})
    {
        SCOPED_TRACE(c.file);
        // Declared before the app, so the copied assets outlive the app that loads from them.
        AssetsWithout assets(c.file);
        devpaneltest::PanelApp env(assets.Path());
        CVUTestLogCapture log;
        env.OpenFully();
        CVUAssetsViewerWidget* widget = FindWidget(env.panel);
        ASSERT_NE(nullptr, widget);
        widget->SimulatePanelItemClicked();
        env.StepFrames(20);
        env.panel->Close();
        env.StepFrames(20);
        if (c.line != nullptr)
        {
            EXPECT_TRUE(devpaneltest::HasLine(log, "CVUDevWidgetAssetsViewer", VU_LOG_SEVERITY_ERROR, c.line));
            EXPECT_FALSE(CVUBackButtonHandler::NotifyBackButtonPressed());
        }
        else
        {
            CVUListView* list = widget->GetView()->GetNode<CVUListView>(CVUString("AssetsViewerList"));
            ASSERT_NE(nullptr, list);
            // Without the item layout just the summary remains. The widget stays open after the
            // panel closes, so it still answers the back button.
            EXPECT_EQ(1u, list->GetListItemCount());
            EXPECT_TRUE(CVUBackButtonHandler::NotifyBackButtonPressed());
        }
        // The third case ends with the widget still listening, so the static listeners are cleared
        // while this round's app is alive.
        CVUBackButtonHandler::RemoveAllListeners();
    }
}
}  // namespace

namespace
{
// A widget that application code has not added to a panel yet has no scene to
// build its view into: a click shows nothing and stops nothing.
TEST(AssetsViewerWidgetAlone, WithoutAPanelAClickShowsNothing)
{
    // Keeps an app running although the widget is never added to its panel, so that the missing
    // panel is what the click runs into.
    devpaneltest::PanelApp env;
    CVUTestLogCapture log;
    CVUAssetsViewerWidget widget;
    widget.OnPanelItemClicked();
    EXPECT_EQ(nullptr, widget.GetView());
    EXPECT_TRUE(devpaneltest::HasLine(log, "CVUDevWidgetAssetsViewer", VU_LOG_SEVERITY_ERROR,
                                      "Failed to init assets viewer widget."));
}
}  // namespace

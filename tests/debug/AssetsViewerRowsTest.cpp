/*
 * Fills the rows and the summary of the assets viewer with assets of known size, name and path,
 * and checks the texts, previews, bars and errors that result. The helpers write a small layout to
 * disk, load it as a template, build a view from it and add by hand the child nodes that Init()
 * looks up by name. Init() then appends values to the labels already in those nodes, so it has to
 * run before any text is read. The fixture owns the views and a handle to each row's asset; the
 * summary fixture extends it and works from a table of counts and bytes instead of an asset.
 */
#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DevToolsTestSupport.h"
#include "asset/VuAssetBufferObjectData.h"
#include "asset/VuAssetFramebuffer.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTexture.h"
#include "debug/VuAssetsViewerAssetView.h"
#include "debug/VuAssetsViewerSummaryAssetView.h"
#include "event/VuEventDispatcher.h"
#include "graphics/VuBitmap.h"
#include "import/VuViewTemplateFactory.h"
#include "renderer/VuMaterial.h"
#include "scenetree/VuAtlasTextSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "support/VuTestLogCapture.h"
#include "view/VuImageView.h"

using namespace viewtest;

namespace
{
using devtoolstest::SizedBuffer;

// Node names that Init() looks for. Row() also derives the labels from them, "Size" giving "Size:
// ", except for the last, which starts out as "No preview".
const char* const ROW_TEXTS[] = {"Name", "Path", "Size", "Type", "References", "Placeholder-Misc"};

class AssetsViewerRows : public testing::Test
{
protected:
    AssetsViewerRows() : dispatcher(new CVUEventDispatcher())
    {
        CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
    }
    ~AssetsViewerRows() override
    {
        // The views go first, while the dispatcher is still the default one, so that any events
        // their destruction queues are processed before it is removed.
        views.clear();
        dispatcher->ProcessAllEvents();
        CVUEventDispatcher::RemoveDefaultDispatcher();
    }

    // Writes the layout and loads it at once, so a later call may overwrite the file of the same
    // name, as happens whenever a test builds a second row. The check is an EXPECT because an
    // ASSERT cannot be used in a function that returns a value.
    CVUSharedPtr<CVUAssetViewTemplate> Load(const std::string& name, const aefilter::AELayout& layout)
    {
        env.WriteLayout(name, layout);
        CVUSharedPtr<CVUAssetViewTemplate> asset =
            CVUViewTemplateFactory::CreateAssetFromPath(CVUString(env.LayoutPath(name).c_str()));
        EXPECT_TRUE(asset->Load());
        return asset;
    }

    // The label is only the starting text: Init() appends to it, so "Count: " becomes "Count: 2".
    CVUSceneNode* Text(CVUSceneNode* parent, const char* name, const char* label)
    {
        CVUAtlasTextSceneNode* text = new CVUAtlasTextSceneNode();
        text->SetName(CVUString(name));
        text->SetSceneManager(&manager);
        text->SetText(CVUString(label));
        parent->AddChild(text);
        return text;
    }

    // A row of the asset built like its template: the text nodes with their
    // labels ("Name: " ...) but the one left out, and an image view of 100 x 100.
    CVUAssetsViewerAssetView* Row(const CVUSharedPtr<CVUAsset>& asset, unsigned int instances,
                                  const char* leftOut = nullptr)
    {
        // The fixture's handle keeps the asset alive as long as the row, even when the test passed
        // a temporary. It also counts as one holder in the "References" text.
        handles.push_back(asset);
        CVUAssetsViewerAssetView* view = new CVUAssetsViewerAssetView(handles.back(), instances);
        views.emplace_back(view);
        EXPECT_TRUE(view->BuildFromTemplate(&manager, Load("Row", Composition("Row", 700, 200))));
        for (const char* name : ROW_TEXTS)
        {
            // Compared as strings, since two equal literals need not share an address.
            if (leftOut == nullptr || std::string(name) != leftOut)
            {
                Text(view, name, std::string(name) == "Placeholder-Misc" ? "No preview" : (std::string(name) + ": ").c_str());
            }
        }
        aefilter::AELayout image = Composition("Image", 100, 100);
        AddSolid(&image, 100, 0.2, 0.2, 0.2, 100, 100);
        AddPlacedLayer(&image, "ImageNode", 1, 100);
        CVUImageView* imageView = new CVUImageView();
        EXPECT_TRUE(imageView->BuildFromTemplate(&manager, Load("Image", image)));
        // Renamed after the build, because this is the name under which the preview is looked up.
        imageView->SetName(CVUString("AssetsViewerAssetImage"));
        view->AddChild(imageView);
        return view;
    }

    static std::string TextOf(CVUSceneNode* view, const char* name)
    {
        CVUTextSceneNode* node = view->GetNode<CVUTextSceneNode>(CVUString(name));
        // A missing node gives a visible marker, so the comparison fails with a readable message
        // instead of a crash on a null pointer.
        return node != nullptr ? node->GetText().GetData() : "<missing>";
    }

    // How many leading code points are mid grey (the label), 0 when none.
    static unsigned int GreyPrefix(CVUSceneNode* view, const char* name)
    {
        CVUTextSceneNode* node = view->GetNode<CVUTextSceneNode>(CVUString(name));
        if (node == nullptr || node->GetTextStyles().empty()) return 0;
        // Only the first style is examined. Its last index equals the length of the label, the
        // space included: "Name: " gives 6 and "Resolution: " gives 12.
        const CVUTextSceneNode::VU_TEXT_STYLE_DEF& first = node->GetTextStyles().front();
        return first.color == CVUColor(128, 128, 128, 255) ? first.lastCodepointIndex : 0;
    }

    // Wraps a newly created asset in a shared handle. Without a path argument SetPath() is not
    // called at all, which is the case behind "Path: (None)". Callers may go on using their plain
    // pointer while a handle exists.
    static CVUSharedPtr<CVUAsset> Named(CVUAsset* asset, const char* name, const char* path = "")
    {
        asset->SetName(CVUString(name));
        if (*path != 0) asset->SetPath(CVUString(path), CVUAsset::PATH_TYPE_FILE);
        return CVUSharedPtr<CVUAsset>(asset);
    }

    // Members are destroyed in reverse order: views and handles go before the dispatcher, the
    // scene manager and the engine they were built on.
    ViewEngine env;
    CVUSceneManager manager;
    CVUSharedPtr<CVUEventDispatcher> dispatcher;
    std::vector<CVUSharedPtr<CVUAsset> > handles{};
    std::vector<std::unique_ptr<CVUSceneView> > views;
};

struct BytesCase
{
    long long bytes;
    const char* text;
};

// GoogleTest finds this overload by its name and uses it to print the parameter; without it the
// struct would be shown as raw bytes.
void PrintTo(const BytesCase& c, std::ostream* out)
{
    *out << c.bytes << " bytes";
}

class AssetsViewerFormatBytes : public testing::TestWithParam<BytesCase>
{
};

// The unit is chosen from the byte count before rounding, so 1048575 is still below the megabyte
// limit and reads "1024.0 kB". The divisor is 1024: 1536 / 1024 = 1.5. Megabytes are the largest
// unit, so 5 GiB reads "5120.0 MB", and such a count does not fit in 32 bits.
TEST_P(AssetsViewerFormatBytes, ReadsInBytesKilobytesOrMegabytes)
{
    EXPECT_EQ(GetParam().text, std::string(CVUAssetsViewerAssetView::FormatBytes(GetParam().bytes).GetData()));
}

INSTANTIATE_TEST_SUITE_P(Counts, AssetsViewerFormatBytes,
                         testing::Values(BytesCase{0, "0 bytes"}, BytesCase{1023, "1023 bytes"},
                                         BytesCase{1024, "1.0 kB"}, BytesCase{1536, "1.5 kB"},
                                         BytesCase{1048575, "1024.0 kB"}, BytesCase{1048576, "1.0 MB"},
                                         BytesCase{5LL * 1024 * 1024 * 1024, "5120.0 MB"}));

// Sizes are multiplied by the instances: (60 + 40) * 3 = 300 bytes in all, of which 40 * 3 = 120
// are on the GPU. The huge buffer adds up to 0xFFFFFFFF + 1 = 4294967296 bytes, or 4096.0 MB; a
// 32-bit sum would wrap to 0, which is the case shown as "(Unknown)". One instance adds no suffix
// to the name, and a long path keeps only its tail after "[...]".
TEST_F(AssetsViewerRows, TextsOfARowAppendTheValuesToTheLabels)
{
    struct Case
    {
        CVUSharedPtr<CVUAsset> asset;
        unsigned int instances;
        const char* node;
        std::string expected;
    };
    std::vector<Case> cases = {
        {Named(new SizedBuffer(60, 40), "Vertices"), 3, "Size", "Size: 300 bytes (on GPU: 120 bytes)"},
        {Named(new SizedBuffer(60, 40), "Vertices"), 3, "Name", "Name: Vertices (3 instances)"},
        {Named(new SizedBuffer(0, 0), "Empty"), 1, "Size", "Size: (Unknown)"},
        {Named(new SizedBuffer(0xFFFFFFFFu, 1), "Huge"), 1, "Size", "Size: 4096.0 MB (on GPU: 1 bytes)"},
        {Named(new SizedBuffer(1, 1), "NoPath"), 1, "Path", "Path: (None)"},
        {Named(new SizedBuffer(1, 1), "Shortened", "/data/AndroidNative/assets/layout/a.layout"), 1, "Path",
         "Path: [...]/layout/a.layout"},
        {Named(new SizedBuffer(1, 1), "Typed"), 1, "Type", "Type: CVUAssetBufferObjectData"},
        {Named(new SizedBuffer(1, 1), "Single"), 1, "Name", "Name: Single"},
    };
    for (const Case& c : cases)
    {
        CVUAssetsViewerAssetView* row = Row(c.asset, c.instances);
        // Stops the test when Init() fails, since the node would then hold an unfinished text.
        ASSERT_TRUE(row->Init()) << c.expected;
        EXPECT_EQ(c.expected, TextOf(row, c.node));
    }
}

// The marker follows the instance count, so both suffixes have to appear, and in this order.
TEST_F(AssetsViewerRows, MergedSystemBuffersAreMarked)
{
    CVUSharedPtr<CVUAsset> buffer = Named(new SizedBuffer(4, 4), "GeometryBatchBuffer[VuroEngineDevPanel]");
    CVUAssetsViewerAssetView* row = Row(buffer, 4);
    ASSERT_TRUE(row->Init());
    EXPECT_EQ("Name: GeometryBatchBuffer[VuroEngineDevPanel] (4 instances) <System Asset>", TextOf(row, "Name"));
}

TEST_F(AssetsViewerRows, ReferencesCountTheOtherHoldersAndLabelsAreGrey)
{
    CVUSharedPtr<CVUAsset> asset = Named(new SizedBuffer(1, 1), "Held");
    // Registering the asset must not raise the count below, because the manager's reference is a
    // weak one.
    ASSERT_TRUE(env.Assets()->AddAsset(asset));
    CVUAssetsViewerAssetView* row = Row(asset, 1);
    asset.Reset();
    // Held by the manager's pin (none: it keeps weak references) and the row's handle.
    ASSERT_TRUE(row->Init());
    // After the Reset() the fixture's entry in handles is the single strong handle, and the row
    // leaves one out: 1 - 1 = 0. For the second row there are two entries and the local copy: 3 -
    // 1 = 2.
    EXPECT_EQ("References: 0", TextOf(row, "References"));

    CVUSharedPtr<CVUAsset> other = handles.back();
    CVUAssetsViewerAssetView* second = Row(other, 1);
    ASSERT_TRUE(second->Init());
    // The two rows' handles and this test's copy: the row's own is not counted.
    EXPECT_EQ("References: 2", TextOf(second, "References"));

    EXPECT_EQ(6u, GreyPrefix(second, "Name"));
}

// For an asset with a picture, Init() replaces the "No preview" text by the resolution and puts
// the texture into the image view; for any other asset the text stays as it was.
TEST_F(AssetsViewerRows, ImagesShowAPreviewAndTheirResolution)
{
    CVUAssetTexture* texture = new CVUAssetTexture();
    texture->SetWidth(512);
    texture->SetHeight(256);
    CVUSharedPtr<CVUAsset> textureAsset = Named(texture, "Picture");
    CVUAssetsViewerAssetView* row = Row(textureAsset, 1);
    ASSERT_TRUE(row->Init());
    EXPECT_EQ("Resolution: 512 x 256", TextOf(row, "Placeholder-Misc"));
    EXPECT_EQ(12u, GreyPrefix(row, "Placeholder-Misc"));
    CVUImageView* image = row->GetNode<CVUImageView>(CVUString("AssetsViewerAssetImage"));
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(CVUImageView::SCALE_FIT, image->GetScaleMode());
    // An ordinary texture is shown itself, not as a copy, so the addresses must match.
    EXPECT_EQ(texture, image->GetImageNode()->GetMaterial(0)->GetTexture(0).Get());

    CVUAssetFramebuffer* withColour = new CVUAssetFramebuffer();
    withColour->SetDimensions(64, 32);
    // The colour attachment is what makes a framebuffer previewable: the one created without it in
    // the loop below keeps "No preview".
    withColour->EnableAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_COLOR);
    CVUSharedPtr<CVUAsset> framebuffer = Named(withColour, "Target");
    CVUAssetsViewerAssetView* target = Row(framebuffer, 1);
    ASSERT_TRUE(target->Init());
    EXPECT_EQ("Resolution: 64 x 32", TextOf(target, "Placeholder-Misc"));

    // The casts give both list elements the same pointer type; without them the type of the braced
    // list could not be deduced.
    for (CVUAsset* plain : {static_cast<CVUAsset*>(new CVUAssetFramebuffer()),
                            static_cast<CVUAsset*>(new CVUAssetShaderProgram())})
    {
        CVUAssetsViewerAssetView* none = Row(Named(plain, "Plain"), 1);
        ASSERT_TRUE(none->Init());
        EXPECT_EQ("No preview", TextOf(none, "Placeholder-Misc"));
    }
}

// A glyph atlas keeps one sheet of glyph coverage in each colour channel: its
// preview shows every sheet's glyphs in premultiplied white, each pixel as
// covered as its most covered channel, and leaves the atlas untouched.
TEST_F(AssetsViewerRows, AGlyphAtlasPreviewShowsItsGlyphsWhite)
{
    CVUAssetTexture* atlas = new CVUAssetTexture(1);
    CVUBitmap* sheets = new CVUBitmap();
    ASSERT_TRUE(sheets->Create(4, 1));
    const unsigned char channels[4][4] = {{200, 0, 0, 0}, {0, 100, 0, 0}, {0, 0, 30, 50}, {0, 0, 0, 0}};
    std::memcpy(sheets->GetPixels(), channels, sizeof(channels));
    atlas->SetBitmap(sheets);
    CVUAssetsViewerAssetView* row = Row(Named(atlas, "TEXT_ATLAS"), 1);
    ASSERT_TRUE(row->Init());
    EXPECT_EQ("Resolution: 4 x 1", TextOf(row, "Placeholder-Misc"));
    CVUImageView* image = row->GetNode<CVUImageView>(CVUString("AssetsViewerAssetImage"));
    ASSERT_NE(nullptr, image);
    CVUAssetTexture* shown = dynamic_cast<CVUAssetTexture*>(image->GetImageNode()->GetMaterial(0)->GetTexture(0).Get());
    ASSERT_NE(nullptr, shown);
    // The preview must be a texture of its own, since the white version may not be written into
    // the atlas that text is drawn from.
    ASSERT_NE(atlas, shown);
    ASSERT_TRUE(shown->GetBitmap());
    ASSERT_EQ(4, shown->GetBitmap()->GetWidth());
    const unsigned char* pixels = reinterpret_cast<const unsigned char*>(shown->GetBitmap()->GetPixels());
    // Each entry is the largest of a pixel's four channels, so {0, 0, 30, 50} gives 50. That value
    // is expected in all four channels, which is what premultiplied white means: colour equal to
    // alpha.
    const unsigned char expected[4] = {200, 100, 50, 0};
    for (int x = 0; x < 4; ++x)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(expected[x], pixels[x * 4 + c]) << "pixel " << x << " channel " << c;
    EXPECT_EQ(0, std::memcmp(channels, atlas->GetBitmap()->GetPixels(), sizeof(channels)));

    // Reduced to 2 pixels a side, each preview pixel keeps its block's most
    // covered pixel: the thin glyphs of a large atlas stay visible.
    CVUSharedPtr<CVUAssetTextureBase> reduced =
        CVUAssetsViewerAssetView::GetPreviewTexture(CVUSharedPtr<CVUAssetTextureBase>(handles.back().DynamicCast<CVUAssetTextureBase>()), 2);
    // The limit of 2 halves the width from 4 to 2, while the height stays at 1 instead of falling
    // to 0. handles.back() is still the atlas here, because its row was the last one built.
    CVUAssetTexture* small = dynamic_cast<CVUAssetTexture*>(reduced.Get());
    ASSERT_NE(nullptr, small);
    ASSERT_EQ(2, small->GetBitmap()->GetWidth());
    ASSERT_EQ(1, small->GetBitmap()->GetHeight());
    const unsigned char* blocks = reinterpret_cast<const unsigned char*>(small->GetBitmap()->GetPixels());
    // Index 3 is the last channel of the first pixel and 4 + 3 that of the second. Pixels 0 and 1
    // give max(200, 100) = 200, pixels 2 and 3 give max(50, 0) = 50; an average would have dimmed
    // them to 150 and 25.
    EXPECT_EQ(200, blocks[3]);
    EXPECT_EQ(50, blocks[4 + 3]);

    // Any other texture is its own preview.
    CVUAssetTexture* picture = new CVUAssetTexture(0);
    CVUBitmap* colours = new CVUBitmap();
    ASSERT_TRUE(colours->Create(2, 2));
    picture->SetBitmap(colours);
    CVUAssetsViewerAssetView* plain = Row(Named(picture, "Picture"), 1);
    ASSERT_TRUE(plain->Init());
    EXPECT_EQ(picture, plain->GetNode<CVUImageView>(CVUString("AssetsViewerAssetImage"))
                           ->GetImageNode()->GetMaterial(0)->GetTexture(0).Get());
}

// The row is built without its "Type" node. Init() has to fail and name that node in an error, and
// since "References" is present, no line may name it.
TEST_F(AssetsViewerRows, MissingPlaceholderFailsTheRow)
{
    CVUTestLogCapture log;
    CVUAssetsViewerAssetView* row = Row(Named(new SizedBuffer(1, 1), "Lost"), 1, "Type");
    EXPECT_FALSE(row->Init());
    bool found = false;
    // The log may hold other lines as well, so the expected one is searched for and a flag records
    // that it was seen.
    for (const CVUTestLogCapture::Line& line : log.Lines())
    {
        if (line.text == "Missing placeholder 'Type'")
        {
            EXPECT_EQ("CVUDevWidgetAssetsViewer", line.tag);
            EXPECT_EQ(VU_LOG_SEVERITY_ERROR, line.severity);
            found = true;
        }
        EXPECT_EQ(std::string::npos, line.text.find("'References'"));
    }
    EXPECT_TRUE(found);
}

TEST_F(AssetsViewerRows, ClickOnTheButtonReportsTheAsset)
{
    CVUSharedPtr<CVUAsset> asset = Named(new SizedBuffer(1, 1), "Clicked");
    CVUAssetsViewerAssetView* row = Row(asset, 1);
    ASSERT_TRUE(row->Init());
    // The signal connects to methods of objects derived from CVUSignalHandler, hence the base
    // class of this small receiver.
    struct Receiver : CVUSignalHandler
    {
        void OnClicked(const CVUSharedPtr<CVUAsset>& clicked) { received = clicked.Get(); }
        CVUAsset* received = nullptr;
    } receiver;
    row->AssetClicked.Connect(receiver, &Receiver::OnClicked);
    // Calls the click handler directly, so no touch input has to be simulated.
    row->OnButtonClicked();
    EXPECT_EQ(asset.Get(), receiver.received);
}

// ---- Summary ------------------------------------------------------------------------

class AssetsViewerSummary : public AssetsViewerRows
{
protected:
    // A summary view: a bar of one segment per name, and `columns` columns in
    // template order, each with colour bars of the given names and its texts.
    CVUAssetsViewerSummaryAssetView* Summary(const CVUAssetsViewerSummaryTable& table, int columns = 12,
                                             bool withBar = true,
                                             std::vector<const char*> barNames = {"Textures", "Timelines", "Buffers",
                                                                                  "View Templates", "Framebuffers",
                                                                                  "Shaders", "System", "Other",
                                                                                  "* Total *"})
    {
        CVUAssetsViewerSummaryAssetView* view = new CVUAssetsViewerSummaryAssetView(table);
        views.emplace_back(view);
        EXPECT_TRUE(view->BuildFromTemplate(&manager, Load("Summary", Composition("Summary", 700, 260))));
        if (withBar)
        {
            CVUSceneView* bar = new CVUSceneView();
            EXPECT_TRUE(bar->BuildFromTemplate(&manager, Load("Bar", Composition("Bar", 700, 20))));
            bar->SetName(CVUString("AssetsViewerSummaryBar"));
            // The same names serve for the segments of the bar and for the colour bars of each
            // column, because Init() matches both against the names of the asset types.
            for (const char* name : barNames) Node(bar, name);
            view->AddChild(bar);
        }
        for (int i = 0; i < columns; ++i)
        {
            // The columns all bear the same name, so they are told apart by their order alone.
            CVUSceneNode* column = Node(view, "AssetsViewerSummaryColumn");
            CVUSceneNode* bars = Node(column, "AssetViewerSummaryColorBars");
            for (const char* name : barNames) Node(bars, name);
            // A decoy that differs from "Textures" only in case: it must end up hidden, which a
            // comparison that ignores case would not do.
            Node(bars, "textures");
            Text(column, "Placeholder-Title", "");
            Text(column, "Count", "Count: ");
            Text(column, "Size", "Size: ");
        }
        return view;
    }

    CVUSceneNode* Node(CVUSceneNode* parent, const char* name)
    {
        CVUSceneNode* node = new CVUSceneNode();
        node->SetName(CVUString(name));
        node->SetSceneManager(&manager);
        parent->AddChild(node);
        return node;
    }

    static std::vector<CVUSceneNode*> Columns(CVUSceneView* view)
    {
        // Copied from the list into a vector so that tests can pick a column by its index.
        std::list<CVUSceneNode*> found = view->GetNodes(CVUString("AssetsViewerSummaryColumn"));
        return std::vector<CVUSceneNode*>(found.begin(), found.end());
    }
};

// The columns fill from the end: type i goes into column 11 - i, so Textures (0) is in column 11,
// View Templates (3) in column 8 and the total (8) in column 3. Nine types leave columns 0 to 2
// unused, and those must be hidden.
TEST_F(AssetsViewerSummary, ColumnsFromTheLastShowTheTypesThenTheTotal)
{
    CVUAssetsViewerSummaryTable table;
    table[VU_ASSETS_VIEWER_TEXTURES] = std::make_pair(2u, 3000ull);
    table[VU_ASSETS_VIEWER_BUFFERS] = std::make_pair(5u, 1000ull);
    table[VU_ASSETS_VIEWER_TOTAL] = std::make_pair(7u, 4000ull);
    CVUAssetsViewerSummaryAssetView* view = Summary(table);
    ASSERT_TRUE(view->Init());
    std::vector<CVUSceneNode*> columns = Columns(view);
    ASSERT_EQ(12u, columns.size());

    EXPECT_EQ("TEXTURES", TextOf(columns[11], "Placeholder-Title"));
    EXPECT_EQ("Count: 2", TextOf(columns[11], "Count"));
    // 3000 / 1024 = 2.93, shown with one decimal.
    EXPECT_EQ("Size: 2.9 kB", TextOf(columns[11], "Size"));
    EXPECT_EQ("VIEW TEMPLATES", TextOf(columns[8], "Placeholder-Title"));
    // The table has no entry for this type, which must read as zero and not drop the column.
    EXPECT_EQ("Count: 0", TextOf(columns[8], "Count"));
    EXPECT_EQ("Size: 0 bytes", TextOf(columns[8], "Size"));
    EXPECT_EQ("* TOTAL *", TextOf(columns[3], "Placeholder-Title"));
    EXPECT_EQ("Count: 7", TextOf(columns[3], "Count"));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(columns[i]->IsVisible()) << i;
    for (int i = 3; i < 12; ++i) EXPECT_TRUE(columns[i]->IsVisible()) << i;

    // Only the colour bar of the column's own type stays visible, by exact name.
    CVUSceneNode* bars = columns[11]->GetNode(CVUString("AssetViewerSummaryColorBars"));
    for (unsigned int i = 0; i < bars->GetChildCount(); ++i)
    {
        CVUSceneNode* child = bars->GetChild(i);
        // Compares two truth values, so it fails both when the right bar is hidden and when
        // another one is left visible.
        EXPECT_EQ(child->GetName() == CVUString("Textures"), child->IsVisible()) << child->GetName().GetData();
    }

    CVUSceneView* bar = view->GetNode<CVUSceneView>(CVUString("AssetsViewerSummaryBar"));
    // A segment's scale is its share of the total bytes: 3000 / 4000 = 0.75 and 1000 / 4000 =
    // 0.25. The total's own segment is 4000 / 4000 = 1.
    EXPECT_FLOAT_EQ(0.75f, bar->GetNode(CVUString("Textures"))->GetScale().x);
    EXPECT_FLOAT_EQ(0.25f, bar->GetNode(CVUString("Buffers"))->GetScale().x);
    EXPECT_FLOAT_EQ(0.0f, bar->GetNode(CVUString("Shaders"))->GetScale().x);
    EXPECT_FLOAT_EQ(1.0f, bar->GetNode(CVUString("* Total *"))->GetScale().x);
}

// With a total of zero bytes the share would be a division by zero, so every segment must get
// exactly 0, the total's included. The count of 3 is still shown, as it does not depend on the
// size.
TEST_F(AssetsViewerSummary, ZeroTotalGivesEverySegmentNoWidth)
{
    CVUAssetsViewerSummaryTable table;
    table[VU_ASSETS_VIEWER_OTHER] = std::make_pair(3u, 0ull);
    table[VU_ASSETS_VIEWER_TOTAL] = std::make_pair(3u, 0ull);
    CVUAssetsViewerSummaryAssetView* view = Summary(table);
    ASSERT_TRUE(view->Init());
    CVUSceneView* bar = view->GetNode<CVUSceneView>(CVUString("AssetsViewerSummaryBar"));
    for (unsigned int i = 0; i < bar->GetChildCount(); ++i)
    {
        EXPECT_FLOAT_EQ(0.0f, bar->GetChild(i)->GetScale().x) << bar->GetChild(i)->GetName().GetData();
    }
    EXPECT_EQ("Count: 3", TextOf(Columns(view)[3], "Count"));
}

// Each case takes away one thing Init() needs. Eleven columns are too few even though only nine
// types are shown, so the full set of twelve is required.
TEST_F(AssetsViewerSummary, MissingBarOrColumnsFailTheView)
{
    CVUAssetsViewerSummaryTable table;
    table[VU_ASSETS_VIEWER_TOTAL] = std::make_pair(0u, 0ull);
    struct Case
    {
        int columns;
        bool bar;
        const char* message;
    };
    for (const Case& c : {Case{12, false, "Could not locate summary bar node."},
                          Case{11, true, "Could not locate summary item nodes."}})
    {
        // Created anew for each case, so a message from the first cannot satisfy the second.
        CVUTestLogCapture log;
        CVUAssetsViewerSummaryAssetView* view = Summary(table, c.columns, c.bar);
        EXPECT_FALSE(view->Init());
        bool found = false;
        for (const CVUTestLogCapture::Line& line : log.Lines())
        {
            if (line.text == c.message)
            {
                EXPECT_EQ("CVUAssetsViewerSummaryAssetView", line.tag);
                EXPECT_EQ(VU_LOG_SEVERITY_ERROR, line.severity);
                found = true;
            }
        }
        EXPECT_TRUE(found) << c.message;
    }
}

// The position in the array is the numeric value of the type, so this also pins the order of the
// enumeration, on which the placement of the summary columns depends.
TEST(AssetsViewerSummaryNames, DisplayNamesOfTheTypes)
{
    const char* names[] = {"Textures", "Timelines", "Buffers", "View Templates", "Framebuffers",
                           "Shaders",  "System",    "Other",   "* Total *",      ""};
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(names[i], std::string(CVUAssetsViewerSummaryAssetView::GetNameForType(
                                            static_cast<CVUAssetsViewerAssetType>(i)).GetData()));
    }
}
}  // namespace

/*
 * Fills one row of the asset list with an asset's name, path, type, size, reference count and, for
 * textures and framebuffers with a colour attachment, a picture. OnInit looks up the nodes built
 * from the template, appends each value to the label already in its node, and connects the button,
 * whose click goes out through AssetClicked together with the asset. ConfigureTextNode,
 * FormatBytes and GetPreviewTexture keep no state and also serve the summary row or the enlarged
 * view.
 */
#include "debug/VuAssetsViewerAssetView.h"

#include <algorithm>

#include "debug/VuInspectorWidgetPriv.h"
#include "asset/VuAssetFramebuffer.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuAssetTextureBase.h"
#include "asset/VuAssetTextureFramebuffer.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "scenetree/VuTextSceneNode.h"
#include "view/VuImageView.h"
#include "view/VuPushButtonView.h"

namespace
{
// Shared with the widget: the rows' missing-node lines carry the widget's tag.
const char* const LOG_TAG = "CVUDevWidgetAssetsViewer";
}  // namespace

CVUAssetsViewerAssetView::CVUAssetsViewerAssetView(const CVUSharedPtr<CVUAsset>& asset, unsigned int instances)
    : m_rAsset(asset), m_uInstances(instances)
{
}

CVUAssetsViewerAssetView::~CVUAssetsViewerAssetView() {}

CVUString CVUAssetsViewerAssetView::FormatBytes(long long bytes)
{
    return vuro_inspector::FormatBytes(bytes);
}

// The text already in the node is its label: "Size: " and "2 MB" become "Size: 2 MB", with the
// label in grey. Call it once per node, since a second call would take the first value as part of
// the label. An empty value is shown as "(None)".
void CVUAssetsViewerAssetView::ConfigureTextNode(CVUTextSceneNode* node, const CVUString& value)
{
    if (node == nullptr)
    {
        return;
    }
    CVUString text = node->GetText();
    const unsigned int labelLength = text.GetLength();
    text.Append(value.IsEmpty() ? CVUString("(None)") : value);
    node->SetEllipses(true);
    node->SetText(text);
    if (labelLength > 0)
    {
        node->SetFontColor(CVUColor(128, 128, 128, 255), 0, labelLength);
    }
}

// Turns a glyph atlas into a white picture of its coverage, reduced until neither side exceeds
// largestSide; zero or less keeps the full size. Anything else, or an atlas whose bitmap cannot be
// read, comes back unchanged, so a caller can show the result without a further test.
CVUSharedPtr<CVUAssetTextureBase> CVUAssetsViewerAssetView::GetPreviewTexture(
    const CVUSharedPtr<CVUAssetTextureBase>& texture, int largestSide)
{
    // Usage 1 is the texture of a glyph atlas.
    CVUSharedPtr<CVUAssetTexture> atlas = texture.DynamicCast<CVUAssetTexture>();
    if (!atlas || atlas->GetUsage() != 1)
    {
        return texture;
    }
    CVUSharedPtr<CVUBitmap> sheets = atlas->GetBitmap();
    if (!sheets || sheets->GetPixels() == nullptr || sheets->GetWidth() <= 0 || sheets->GetHeight() <= 0)
    {
        return texture;
    }
    const int width = sheets->GetWidth();
    const int height = sheets->GetHeight();
    // Every block of step x step pixels becomes one pixel of the preview.
    int step = 1;
    // The division rounds up so that a partial block at the edge still gets a pixel. A width of
    // 1,000 with a limit of 256 ends at step 4 and 250 pixels, since step 3 would give 334.
    while (largestSide > 0 && (width + step - 1) / step > largestSide)
    {
        ++step;
    }
    // Goes on from the step found for the width, so one step fits both sides and the proportions
    // are kept.
    while (largestSide > 0 && (height + step - 1) / step > largestSide)
    {
        ++step;
    }
    const int previewWidth = (width + step - 1) / step;
    const int previewHeight = (height + step - 1) / step;
    CVUBitmap* glyphs = new CVUBitmap();
    if (!glyphs->Create(previewWidth, previewHeight))
    {
        delete glyphs;
        return texture;
    }
    // The loop below keeps a running maximum in the target, so every pixel has to start at zero.
    glyphs->Fill(CVUColor(0.0f, 0.0f, 0.0f, 0.0f));
    const unsigned char* from = reinterpret_cast<const unsigned char*>(sheets->GetPixels());
    unsigned char* to = reinterpret_cast<unsigned char*>(glyphs->GetPixels());
    for (int y = 0; y < height; ++y)
    {
        // Both bitmaps are read as 4 bytes per pixel with no padding between rows.
        const unsigned char* row = from + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        unsigned char* target = to + static_cast<size_t>(y / step) * static_cast<size_t>(previewWidth) * 4;
        for (int x = 0; x < width; ++x, row += 4)
        {
            // Premultiplied white: every byte is the coverage.
            const unsigned char coverage = std::max(std::max(row[0], row[1]), std::max(row[2], row[3]));
            unsigned char* pixel = target + static_cast<size_t>(x / step) * 4;
            // Takes the strongest coverage in the block instead of an average, so thin strokes do
            // not fade away in a small preview.
            if (coverage > pixel[3])
            {
                pixel[0] = pixel[1] = pixel[2] = pixel[3] = coverage;
            }
        }
    }
    CVUSharedPtr<CVUAssetTexture> preview(new CVUAssetTexture(0));
    preview->SetName(atlas->GetName());
    // From here the shared pointer owns the bitmap; until now a failure had to delete it by hand.
    preview->SetBitmap(CVUSharedPtr<CVUBitmap>(glyphs));
    // Not listed among the assets: its GPU object is made here.
    preview->Prepare();
    return preview.StaticCast<CVUAssetTextureBase>();
}

bool CVUAssetsViewerAssetView::OnInit()
{
    const CVUString tag(LOG_TAG);
    CVUTextSceneNode* name = nullptr;
    CVUTextSceneNode* path = nullptr;
    CVUTextSceneNode* size = nullptr;
    CVUTextSceneNode* type = nullptr;
    CVUTextSceneNode* references = nullptr;
    CVUTextSceneNode* misc = nullptr;
    CVUImageView* image = nullptr;
    // The first missing node ends the search and fails Init, after which the list item deletes
    // this view.
    if (!FindNode(name, CVUString("Name"), FETCH_MANDATORY, tag) ||
        !FindNode(path, CVUString("Path"), FETCH_MANDATORY, tag) ||
        !FindNode(size, CVUString("Size"), FETCH_MANDATORY, tag) ||
        !FindNode(type, CVUString("Type"), FETCH_MANDATORY, tag) ||
        !FindNode(references, CVUString("References"), FETCH_MANDATORY, tag) ||
        !FindNode(misc, CVUString("Placeholder-Misc"), FETCH_MANDATORY, tag) ||
        !FindNode(image, CVUString("AssetsViewerAssetImage"), FETCH_MANDATORY, tag))
    {
        return false;
    }
    if (!m_rAsset)
    {
        return false;
    }

    CVUString nameText = m_rAsset->GetName();
    // One row can stand for a run of similar buffers, as counted by the widget.
    if (m_uInstances != 1)
    {
        nameText = nameText + " (" + m_uInstances + " instances)";
    }
    CVUAssetManager* assets = CVUFramework::GetInstance()->GetAssetManager();
    if (assets->IsSystemAsset(m_rAsset.StaticCast<const CVUAsset>()))
    {
        nameText.Append(CVUString(" <System Asset>"));
    }
    ConfigureTextNode(name, nameText);

    static const CVUString commonPathDetector("/AndroidNative/assets/");
    CVUString pathText = m_rAsset->GetPath();
    const int common = pathText.IndexOf(commonPathDetector, 0);
    if (common >= 0)
    {
        // Cuts the part that asset paths have in common: "/x/AndroidNative/assets/fonts/a.png"
        // becomes "[...]/fonts/a.png". The large length takes everything up to the end.
        pathText = CVUString("[...]/") +
                   pathText.SubStr(static_cast<unsigned int>(common) + commonPathDetector.GetLength(), 0xFFFFFFFFu);
    }
    ConfigureTextNode(path, pathText);

    ConfigureTextNode(type, m_rAsset->GetRuntimeTypeInfo().GetName());

    // Sizes and their products in 64 bits: a 32-bit sum wraps above 4 GiB.
    const std::pair<VU_UINT32, VU_UINT32> approximate = m_rAsset->GetApproximateSize();
    const unsigned long long total =
        static_cast<unsigned long long>(approximate.first) + static_cast<unsigned long long>(approximate.second);
    // A total of zero means that the asset reports no size, which is not shown as 0 bytes.
    CVUString sizeText("(Unknown)");
    if (total != 0)
    {
        // Both figures cover all instances: 1 MB in main memory and 3 MB on the GPU, times 2
        // instances, give 8 MB with 6 MB on the GPU.
        sizeText = FormatBytes(static_cast<long long>(total * m_uInstances)) + " (on GPU: " +
                   FormatBytes(static_cast<long long>(static_cast<unsigned long long>(approximate.second) * m_uInstances)) +
                   ")";
    }
    ConfigureTextNode(size, sizeText);

    // One reference is taken off for the row's own hold on the asset. The count is read before the
    // casts below, which would add to it.
    ConfigureTextNode(references, CVUString() + (static_cast<int>(m_rAsset.GetUseCount()) - 1));

    CVUSharedPtr<CVUAssetTextureBase> preview = m_rAsset.DynamicCast<CVUAssetTextureBase>();
    if (!preview)
    {
        // A framebuffer has no picture of its own, so its colour attachment stands in for it.
        CVUSharedPtr<CVUAssetFramebuffer> framebuffer = m_rAsset.DynamicCast<CVUAssetFramebuffer>();
        if (framebuffer && framebuffer->HasAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_COLOR))
        {
            preview = framebuffer->GetAttachedTexture(CVUAssetFramebuffer::VU_ATTACHMENT_COLOR)
                          .StaticCast<CVUAssetTextureBase>();
        }
    }
    if (preview)
    {
        image->SetScaleMode(CVUImageView::SCALE_FIT);
        // The preview stands in a box of some 150 units: a reduced glyph
        // atlas keeps its glyphs visible there.
        image->SetImage(GetPreviewTexture(preview, 256));
        // Replaces the placeholder with a label before the value is appended. The numbers come
        // from the original texture, not from the reduced preview.
        misc->SetText(CVUString("Resolution: "));
        ConfigureTextNode(misc, CVUString() + static_cast<int>(preview->GetWidth()) + " x " +
                                    static_cast<int>(preview->GetHeight()));
    }

    CVUPushButtonView* button = GetNode<CVUPushButtonView>(CVUString("AssetsViewerButton"));
    if (button != nullptr)
    {
        button->ButtonClicked.Connect(*this, &CVUAssetsViewerAssetView::OnButtonClicked);
    }
    return true;
}

void CVUAssetsViewerAssetView::OnButtonClicked()
{
    AssetClicked(m_rAsset);
}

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

CVUSharedPtr<CVUAssetTextureBase> CVUAssetsViewerAssetView::GetPreviewTexture(
    const CVUSharedPtr<CVUAssetTextureBase>& texture)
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
    CVUBitmap* glyphs = new CVUBitmap();
    if (!glyphs->Create(sheets->GetWidth(), sheets->GetHeight()))
    {
        delete glyphs;
        return texture;
    }
    const size_t count = static_cast<size_t>(sheets->GetWidth()) * static_cast<size_t>(sheets->GetHeight());
    const unsigned char* from = reinterpret_cast<const unsigned char*>(sheets->GetPixels());
    unsigned char* to = reinterpret_cast<unsigned char*>(glyphs->GetPixels());
    for (size_t i = 0; i < count; ++i, from += 4, to += 4)
    {
        // Premultiplied white: every byte is the coverage.
        const unsigned char coverage = std::max(std::max(from[0], from[1]), std::max(from[2], from[3]));
        to[0] = to[1] = to[2] = to[3] = coverage;
    }
    CVUSharedPtr<CVUAssetTexture> preview(new CVUAssetTexture(0));
    preview->SetName(atlas->GetName());
    preview->SetBitmap(CVUSharedPtr<CVUBitmap>(glyphs));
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
        pathText = CVUString("[...]/") +
                   pathText.SubStr(static_cast<unsigned int>(common) + commonPathDetector.GetLength(), 0xFFFFFFFFu);
    }
    ConfigureTextNode(path, pathText);

    ConfigureTextNode(type, m_rAsset->GetRuntimeTypeInfo().GetName());

    // Sizes and their products in 64 bits: a 32-bit sum wraps above 4 GiB.
    const std::pair<VU_UINT32, VU_UINT32> approximate = m_rAsset->GetApproximateSize();
    const unsigned long long total =
        static_cast<unsigned long long>(approximate.first) + static_cast<unsigned long long>(approximate.second);
    CVUString sizeText("(Unknown)");
    if (total != 0)
    {
        sizeText = FormatBytes(static_cast<long long>(total * m_uInstances)) + " (on GPU: " +
                   FormatBytes(static_cast<long long>(static_cast<unsigned long long>(approximate.second) * m_uInstances)) +
                   ")";
    }
    ConfigureTextNode(size, sizeText);

    ConfigureTextNode(references, CVUString() + (static_cast<int>(m_rAsset.GetUseCount()) - 1));

    CVUSharedPtr<CVUAssetTextureBase> preview = m_rAsset.DynamicCast<CVUAssetTextureBase>();
    if (!preview)
    {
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
        image->SetImage(GetPreviewTexture(preview));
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

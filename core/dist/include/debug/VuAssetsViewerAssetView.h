#ifndef VUASSETSVIEWERASSETVIEW_H
#define VUASSETSVIEWERASSETVIEW_H

#include "asset/VuAsset.h"
#include "signal/VuSignal.h"
#include "smartptr/VuSharedPtr.h"
#include "view/VuSceneView.h"

class CVUAssetTextureBase;
class CVUTextSceneNode;

// One row of the assets viewer: the asset's name (with its instance count and
// whether it is a system asset), path, sizes, class, other holders and, for an
// image, a preview with its resolution. Its optional button reports a click as
// AssetClicked. It keeps a reference to its list item's asset handle, so it
// must not outlive that item. Main thread only.
class CVUAssetsViewerAssetView : public CVUSceneView
{
public:
    CVUAssetsViewerAssetView(const CVUSharedPtr<CVUAsset>& asset, unsigned int instances);
    ~CVUAssetsViewerAssetView() override;

    // Fills the row; false when a required node is missing.
    bool OnInit() override;

    void OnButtonClicked();

    // A byte count as text: "1023 bytes", "1.5 kB", "5120.0 MB".
    static CVUString FormatBytes(long long bytes);
    // Appends the value (or "(None)") to the node's label text and greys the
    // label; a text too long for the node's width ends with an ellipsis.
    static void ConfigureTextNode(CVUTextSceneNode* node, const CVUString& value);
    // The texture to show for an image asset. A glyph atlas keeps one glyph
    // sheet in each of its four colour channels, which drawn as colours would
    // show its glyphs red (or in no colour at all): its preview is a new
    // texture of the atlas's glyphs in white, each pixel as covered as the
    // most covered of its channels. With largestSide above 0 the preview is
    // reduced to at most that many pixels a side, each keeping the most
    // covered pixel of its block, so that thin glyphs survive the reduction.
    // Any other texture is shown as it is.
    static CVUSharedPtr<CVUAssetTextureBase> GetPreviewTexture(const CVUSharedPtr<CVUAssetTextureBase>& texture,
                                                               int largestSide = 0);

    CVUSignal<const CVUSharedPtr<CVUAsset>&> AssetClicked;

private:
    const CVUSharedPtr<CVUAsset>& m_rAsset;
    unsigned int m_uInstances;
};

#endif

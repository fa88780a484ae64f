#ifndef VUIMAGEVIEW_H
#define VUIMAGEVIEW_H

#include <glm/vec3.hpp>

#include "smartptr/VuSharedPtr.h"
#include "utility/VuColor.h"
#include "utility/VuString.h"
#include "view/VuSceneView.h"

class CVUAssetTextureBase;
class CVUBitmapTextSceneNode;
class CVUMaterial;
class CVUMesh;

// Shows a texture inside the template's placeholder node "ImageNode": filling
// it and cropping the excess equally on both sides, fitting inside it, or at
// the texture's own pixel size around the placeholder's anchor, optionally
// under a centred, wrapped overlay text. Reset gives the placeholder its
// designed look back. The placeholder's material holds the texture shown;
// the view keeps no reference of its own. Main thread only.
class CVUImageView : public CVUSceneView
{
    VU_DECLARE_RTTI(CVUImageView, CVUSceneView, VU_RTTI_INSTANTIABLE)

public:
    enum SCALE_MODE : VU_INT32
    {
        SCALE_FILL = 0,
        SCALE_FIT = 1,
        SCALE_IMAGE_SIZE = 2
    };

    CVUImageView();
    ~CVUImageView() override;

    // The view's Init, then the placeholder: it must carry a mesh whose box
    // has a width and a height.
    bool Init() override;
    // The placeholder's designed mesh and material back, without overlay.
    void Reset() override;

    // Used by the next SetImage.
    void SetScaleMode(SCALE_MODE mode) { m_eScaleMode = mode; }
    SCALE_MODE GetScaleMode() const { return m_eScaleMode; }
    // Ignored for an empty pointer, a texture without pixels, or before a
    // successful Init.
    void SetImage(const CVUSharedPtr<CVUAssetTextureBase>& image);

    // Overlay settings, used by the next SetImage; an empty text means none.
    void SetOverlayText(const CVUString& text) { m_OverlayText = text; }
    void SetOverlayTextColor(const CVUColor& color) { m_OverlayTextColor = color; }
    void SetOverlayTextSize(const unsigned int& size) { m_uOverlayTextSize = size; }
    void SetOverlayTextFontID(const long long& fontID) { m_nOverlayTextFontID = fontID; }

    // The overlay made by the last SetImage (null without one).
    CVUBitmapTextSceneNode* GetOverlayTextNode() const { return m_pOverlayTextNode; }
    CVUSceneNode* GetImageNode() const { return m_pImageNode; }

    // Called at the end of every SetImage that showed a texture.
    virtual void OnImageHasChanged() {}

private:
    void RemoveOverlay();

    SCALE_MODE m_eScaleMode;
    CVUSceneNode* m_pImageNode;
    float m_fImageNodeWidth;
    float m_fImageNodeHeight;
    float m_fImageNodeAspect;
    glm::vec3 m_ImageNodeAnchor;
    CVUString m_OverlayText;
    CVUColor m_OverlayTextColor;
    unsigned int m_uOverlayTextSize;
    long long m_nOverlayTextFontID;
    CVUBitmapTextSceneNode* m_pOverlayTextNode;
    CVUSharedPtr<CVUMesh> m_pPlaceholderMesh;
    CVUSharedPtr<CVUMaterial> m_pPlaceholderMaterial;
};

#endif

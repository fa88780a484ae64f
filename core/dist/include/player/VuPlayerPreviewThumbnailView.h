#ifndef VUPLAYERPREVIEWTHUMBNAILVIEW_H
#define VUPLAYERPREVIEWTHUMBNAILVIEW_H

#include "smartptr/VuSharedPtr.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"
#include "view/VuAnimationToggleController.h"
#include "view/VuSceneView.h"

class CVUAbstractTimeline;
class CVUAssetBif;
class CVUBifThumbnails;
class CVUImageView;
class CVUTextSceneNode;

// A popup previewing a point of a video: a seek thumbnail and the time as
// text. Its template holds the timelines "ShowPopup", "HidePopup" and
// "Highlight", the text node "placeholder-time" and the image view
// "Preview_Thumbnail_Image"; without any of them OnInit fails, and the
// operations of a view that did not initialise do nothing. Main thread only.
class CVUPlayerPreviewThumbnailView : public CVUSceneView
{
    VU_DECLARE_RTTI(CVUPlayerPreviewThumbnailView, CVUSceneView, VU_RTTI_INSTANTIABLE)

public:
    CVUPlayerPreviewThumbnailView();
    ~CVUPlayerPreviewThumbnailView() override;

    // Finds the template's parts, sets up the popup and hides the view.
    bool OnInit() override;

    void SetThumbnail(const CVUString& path);
    void SetThumbnail(const CVUSharedPtr<CVUAssetBif>& asset);
    // The time as text (whole seconds) with the stored format, and the
    // thumbnail for the exact milliseconds.
    void SetTime(VU_UINT64 timeMs);
    // The same with a format for this call only.
    void SetTime(VU_UINT64 timeMs, const CVUString& format);
    void SetFormat(const CVUString& format) { m_TimeFormat = format; }
    const CVUString& GetFormat() const { return m_TimeFormat; }
    // Plays the highlight timeline forward (true) or in reverse (false) when
    // the state changes.
    void Highlight(bool on);
    // Visible at once while the show timeline plays.
    void ShowPopup();
    // The view hides when the hide timeline has ended.
    void HidePopup();
    void OnAnimationComplete(CVUAnimationToggleController::STATE state);

    CVUBifThumbnails* GetThumbnails() const { return m_pThumbnails; }
    CVUAnimationToggleController& GetPopupToggle() { return m_PopupToggle; }

private:
    CVUAbstractTimeline* m_pHighlightTimeline;
    CVUTextSceneNode* m_pTimeText;
    bool m_bHighlighted;
    CVUImageView* m_pImageView;
    CVUBifThumbnails* m_pThumbnails;
    CVUAnimationToggleController m_PopupToggle;
    CVUString m_TimeFormat;
};

#endif

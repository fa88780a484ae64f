/*
 * Drives a player's preview popup: a time text, a thumbnail picture, show and hide animations and
 * a highlight. OnInit looks up the timelines and nodes and creates m_pThumbnails last, so the
 * methods that need them test that one pointer to know that the rest is there. SetThumbnail picks
 * the image source, and SetTime moves text and picture together. Hiding takes two steps: HidePopup
 * starts the animation, and OnAnimationComplete hides the view once it has ended.
 */
#include "player/VuPlayerPreviewThumbnailView.h"

#include "animation/VuAbstractTimeline.h"
#include "asset/VuAssetBif.h"
#include "logging/VuLog.h"
#include "player/VuBifThumbnails.h"
#include "scenetree/VuTextSceneNode.h"
#include "utility/VuTimeConversion.h"
#include "view/VuImageView.h"

VU_DEFINE_RTTI(CVUPlayerPreviewThumbnailView);

namespace
{
const char* const LOG_TAG = "CVUPlayerPreviewThumbnailView";
const char* const DEFAULT_TIME_FORMAT = "%hh%:%mm%:%ss%";
}  // namespace

CVUPlayerPreviewThumbnailView::CVUPlayerPreviewThumbnailView()
    : m_pHighlightTimeline(nullptr),
      m_pTimeText(nullptr),
      m_bHighlighted(false),
      m_pImageView(nullptr),
      m_pThumbnails(nullptr),
      m_TimeFormat()
{
}

CVUPlayerPreviewThumbnailView::~CVUPlayerPreviewThumbnailView()
{
    // The destructor of the thumbnails still resets the image view, so it runs here, before the
    // base class is torn down.
    delete m_pThumbnails;
    m_pThumbnails = nullptr;
}

bool CVUPlayerPreviewThumbnailView::OnInit()
{
    CVUAbstractTimeline* show = GetTimeline(CVUString("ShowPopup"));
    CVUAbstractTimeline* hide = GetTimeline(CVUString("HidePopup"));
    m_pHighlightTimeline = GetTimeline(CVUString("Highlight"));
    m_pTimeText = GetNode<CVUTextSceneNode>(CVUString("placeholder-time"));
    m_pImageView = GetNode<CVUImageView>(CVUString("Preview_Thumbnail_Image"));
    m_TimeFormat = DEFAULT_TIME_FORMAT;
    // One missing part fails the whole set-up. m_pThumbnails then stays null, which makes the
    // later calls return without effect.
    if (show == nullptr || hide == nullptr || m_pHighlightTimeline == nullptr || m_pTimeText == nullptr ||
        m_pImageView == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Init: Missing placeholders.");
        return false;
    }
    m_PopupToggle.SetTimelines(show, hide, CVUAnimationToggleController::CALLER_OWNS);
    m_PopupToggle.AnimationEnded.Connect(*this, &CVUPlayerPreviewThumbnailView::OnAnimationComplete,
                                         VU_CONNECTION_AUTOMATIC);
    m_pThumbnails = new CVUBifThumbnails(m_pImageView);
    Hide();
    return true;
}

void CVUPlayerPreviewThumbnailView::SetThumbnail(const CVUString& path)
{
    // A source given before OnInit has succeeded is dropped, not kept for later.
    if (m_pThumbnails != nullptr)
    {
        m_pThumbnails->Init(path);
    }
}

void CVUPlayerPreviewThumbnailView::SetThumbnail(const CVUSharedPtr<CVUAssetBif>& asset)
{
    if (m_pThumbnails != nullptr)
    {
        m_pThumbnails->Init(asset);
    }
}

void CVUPlayerPreviewThumbnailView::SetTime(VU_UINT64 timeMs)
{
    SetTime(timeMs, m_TimeFormat);
}

void CVUPlayerPreviewThumbnailView::SetTime(VU_UINT64 timeMs, const CVUString& format)
{
    // Parts are only missing when OnInit failed or never ran.
    if (m_pThumbnails == nullptr)
    {
        return;
    }
    // The text gets whole seconds, cut and not rounded: 83999 ms gives 83. The thumbnails get the
    // full milliseconds.
    m_pTimeText->SetText(CVUTimeConversion::TimeIntervalToString(timeMs / 1000, format));
    m_pThumbnails->Update(timeMs);
}

void CVUPlayerPreviewThumbnailView::Highlight(bool on)
{
    // A repeated request ends here, so a running highlight is not paused and started over.
    if (on == m_bHighlighted || m_pThumbnails == nullptr)
    {
        return;
    }
    m_pHighlightTimeline->Pause();
    if (on)
    {
        m_pHighlightTimeline->StartForward();
    }
    else
    {
        m_pHighlightTimeline->StartReverse();
    }
    m_bHighlighted = on;
}

void CVUPlayerPreviewThumbnailView::ShowPopup()
{
    if (m_pThumbnails == nullptr)
    {
        return;
    }
    m_PopupToggle.ToggleOn();
    Show();
}

void CVUPlayerPreviewThumbnailView::HidePopup()
{
    if (m_pThumbnails == nullptr)
    {
        return;
    }
    // Calling Hide here would take the view away before the animation has played.
    m_PopupToggle.ToggleOff();
}

void CVUPlayerPreviewThumbnailView::OnAnimationComplete(CVUAnimationToggleController::STATE state)
{
    // Any other state leaves the view visible, as the end of the show animation must.
    if (state == CVUAnimationToggleController::OFF)
    {
        Hide();
    }
}

#ifndef VUSCROLLBARVIEW_H
#define VUSCROLLBARVIEW_H

#include "signal/VuSignal.h"
#include "view/VuSceneView.h"

class CVUScrollBarViewPriv;

// Shows a scroll position as a thumb on a track and lets the user drag it.
// Everything comes from the template: the node "Thumb" and the timelines of
// the markers "ScrollStart" (moves the thumb from one end of the track to the
// other), "ScrollShow" and "ScrollHide" (show and hide the bar) and
// "ThumbSize" (sizes the thumb). Without the thumb or "ScrollStart" the bar is
// inert. An optional auto-hide timeout hides the bar once the position has
// stopped changing. Main thread only.
class CVUScrollBarView : public CVUSceneView
{
    VU_DECLARE_RTTI(CVUScrollBarView, CVUSceneView, VU_RTTI_INSTANTIABLE)

public:
    // Told of drags, in the order listeners were added.
    class Listener
    {
    public:
        virtual ~Listener() {}
        virtual void OnPositionChanged(CVUScrollBarView* view, float position) = 0;
        virtual void OnDragStarted(CVUScrollBarView* view) = 0;
        virtual void OnDragEnded(CVUScrollBarView* view) = 0;
    };

    CVUScrollBarView();
    ~CVUScrollBarView() override;

    // The position a drag set (0 to 1).
    CVUSignal<float> PositionChanged;
    CVUSignal<> DragStarted;
    CVUSignal<> DragEnded;

    // The view's Init, the default hit zone, then the thumb and its
    // timelines; false without a message when the template lacks them.
    bool Init() override;
    const ASSET_REQUIREMENT* GetAssetRequirements(unsigned int* count) override;
    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) override;

    // The scroll position, clamped to 0..1 (not-a-number reads as 0).
    void SetThumbPosition(float position);
    float GetThumbPosition() const;
    // The thumb's length as a fraction of the track, clamped the same way;
    // the thumb then sits at the start of its travel.
    void SetThumbSize(float size);
    float GetThumbSize() const;

    // A null listener is ignored; duplicates are kept.
    void AddListener(Listener* listener);
    // Removes the first occurrence; null is an error line.
    void RemoveListener(Listener* listener);

    // Hides the bar that long after the last position change (0: on the
    // next frame). Needs "ScrollShow" and "ScrollHide".
    void SetAutoHideTimeout(VU_UINT64 ms);
    VU_UINT64 GetAutoHideTimeout() const;

private:
    CVUScrollBarView(const CVUScrollBarView&) = delete;
    CVUScrollBarView& operator=(const CVUScrollBarView&) = delete;

    CVUScrollBarViewPriv* m_pPriv;
};

#endif

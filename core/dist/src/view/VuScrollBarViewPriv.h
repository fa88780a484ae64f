#ifndef VUSCROLLBARVIEWPRIV_H
#define VUSCROLLBARVIEWPRIV_H

#include <vector>

#include <glm/vec3.hpp>

#include "signal/VuCourse.h"
#include "signal/VuMemberList.h"
#include "signal/VuSignalHandler.h"
#include "view/VuScrollBarView.h"

class CVUAbstractTimeline;
class CVUActionEvent;
class CVUTimer;

// The scroll bar's state. The timelines belong to the view's timeline cache
// and the thumb to its tree; only the hide timer is owned here.
class CVUScrollBarViewPriv : public CVUSignalHandler
{
public:
    explicit CVUScrollBarViewPriv(CVUScrollBarView* view);
    virtual ~CVUScrollBarViewPriv();

    virtual bool Init();

    void SetThumbPosition(float position);
    float GetThumbPosition() const { return m_fThumbPosition; }
    void SetThumbSize(float size);
    float GetThumbSize() const { return m_fThumbSize; }
    void AddListener(CVUScrollBarView::Listener* listener);
    void RemoveListener(CVUScrollBarView::Listener* listener);
    void SetAutoHideTimeout(VU_UINT64 ms);
    VU_UINT64 GetAutoHideTimeout() const;
    bool HandleEvent(CVUEvent* event);

    // Seeks ScrollStart to both ends of the thumb's travel and records the
    // thumb's positions there; leaves the thumb at the start.
    void AdjustRange();
    void OnHideTimerExpired(int timerId);
    // The fraction of the thumb's travel under the position, 0..1.
    float MapEventToRangePercentage(const glm::vec3* position) const;

private:
    bool IsActive() const { return m_pThumb != nullptr && m_pThumbPositionTimeline != nullptr; }
    // False when a listener or slot deleted the bar.
    bool OnDragMove(CVUActionEvent* event);
    // Tells the listeners (the walk follows the rule of CVUMemberList); false
    // when one deleted the bar.
    template <typename Call>
    bool TellListeners(Call call);

    CVUSceneNode* m_pThumb;
    CVUTimer* m_pHideTimer;
    CVUAbstractTimeline* m_pThumbPositionTimeline;
    CVUAbstractTimeline* m_pShowTimeline;
    CVUAbstractTimeline* m_pHideTimeline;
    CVUAbstractTimeline* m_pThumbSizeTimeline;
    CVUScrollBarView* m_pPub;
    CVUMemberList<CVUScrollBarView::Listener*> m_Listeners;
    glm::vec3 m_RangeStart;
    glm::vec3 m_RangeEnd;
    float m_fThumbSize;
    float m_fThumbPosition;
    bool m_bDragging;
    // Ends with the bar: the reports learn of its deletion.
    CVUCourse m_course;
};

#endif

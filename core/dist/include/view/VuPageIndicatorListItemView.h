#ifndef VUPAGEINDICATORLISTITEMVIEW_H
#define VUPAGEINDICATORLISTITEMVIEW_H

#include "view/VuSceneView.h"

class CVUAbstractTimeline;

// The view of one page indicator dot: its template's "Highlight" timeline
// shows the highlighted look. The view does not read its item's flag when it
// is made, so it starts with the template's look. Main thread only.
class CVUPageIndicatorListItemView : public CVUSceneView
{
    VU_DECLARE_RTTI(CVUPageIndicatorListItemView, CVUSceneView, VU_RTTI_INSTANTIABLE)

public:
    CVUPageIndicatorListItemView();
    ~CVUPageIndicatorListItemView() override;

    // The view's Init, then the "Highlight" timeline (optional).
    bool Init() override;

    // Plays "Highlight" forward from its start, or in reverse from its end;
    // nothing without the timeline.
    virtual void Highlight(bool highlight);

    CVUAbstractTimeline* GetHighlightTimeline() const { return m_pHighlightTimeline; }

private:
    // Owned by the view's timeline cache.
    CVUAbstractTimeline* m_pHighlightTimeline;
};

#endif

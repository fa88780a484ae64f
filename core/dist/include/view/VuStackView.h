#ifndef VUSTACKVIEW_H
#define VUSTACKVIEW_H

#include "signal/VuCourse.h"
#include "view/VuSceneView.h"

class CVUSerialTimelineGroup;

// Holds its child views in one place and shows one at a time. A switch plays
// the outgoing view's "Out" and then the incoming view's "In" in one serial
// group; the outgoing view is hidden when its "Out" ends. A switch asked for
// while another plays completes the running one at once. A slot of a child's
// "In" or "Out" signals may switch again or delete the stack view: its call
// stands, and the interrupted switch does nothing more. A child view removed
// or deleted while active or going out is forgotten (its timelines leave the
// switch with it). Main thread only.
class CVUStackView : public CVUSceneView
{
    VU_DECLARE_RTTI(CVUStackView, CVUSceneView, VU_RTTI_INSTANTIABLE)

public:
    CVUStackView();
    ~CVUStackView() override;

    // The view's Init, its default hit zone; every child view hidden.
    bool Init() override;
    // Switches to a direct child view, or with null takes the active view
    // away; whether a switch was started (false also when a slot of the
    // running switch's completion switched again or deleted the stack view).
    // Ignored before a successful Init.
    bool SetActiveView(CVUSceneView* view);
    CVUSceneView* GetActiveView() const { return m_pActiveView; }

    void OnOutTimelineEnd();
    void ChildRemoved(CVUSceneNode* child) override;

private:
    // Hides the outgoing view and stops listening to its "Out".
    void DropPreviousView();

    CVUCourse m_course;
    CVUSceneView* m_pActiveView;
    CVUSceneView* m_pPreviousView;
    CVUSerialTimelineGroup* m_pTransitionTimeline;
};

#endif

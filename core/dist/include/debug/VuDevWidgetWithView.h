#ifndef VUDEVWIDGETWITHVIEW_H
#define VUDEVWIDGETWITHVIEW_H

#include "debug/VuDevWidget.h"
#include "view/VuAnimationToggleController.h"

class CVUSceneView;

// A developer widget that shows a view of its own inside the panel's widgets
// container: a click shows it with its "In" animation, a second click (or its
// "Btn-Close") hides it with "Out", after which the view is deleted. State 0
// while shown or showing, 1 otherwise.
class CVUDevWidgetWithView : public CVUDevWidget
{
public:
    CVUDevWidgetWithView(const CVUString& title, const CVUString& subtitle);
    // Deletes a remaining view at once.
    virtual ~CVUDevWidgetWithView();

    virtual void RefreshState() override;
    virtual void OnPanelItemClicked() override;

    // Builds and initialises the view without attaching it; null when it cannot.
    virtual CVUSceneView* CreateView() = 0;
    // Detaches the view, hands it to deferred deletion and forgets it.
    virtual void DeleteView();
    // Each time the view starts to show.
    virtual void OnShow();
    // When the hide animation has ended, just before DeleteView().
    virtual void OnHide();

    // Slot of the show/hide controller's animation-ended signal.
    void OnAnimationCompleted();

    CVUSceneView* GetView() const { return m_pView; }
    const CVUAnimationToggleController& GetToggleController() const { return m_ToggleController; }

protected:
    CVUAnimationToggleController m_ToggleController;
    CVUSceneView* m_pView;

private:
    void FocusCloseButton();

    // Set while the view's timelines are installed: posing them is no animation.
    bool m_bInstallingTimelines;
};

#endif

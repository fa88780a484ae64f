#ifndef VURADIOGROUPVIEW_H
#define VURADIOGROUPVIEW_H

#include "signal/VuCourse.h"
#include "signal/VuSignal.h"
#include "view/VuSceneView.h"

class CVUToggleButtonView;

// Keeps at most one of its direct toggle-button children selected: the
// selected one on and disabled, every other one off and enabled. Buttons are
// identified by their button id, which Init sets to each child's node id.
// A slot of ButtonSelected may delete the group or select another button: the
// selection it interrupted then stops where it is.
class CVURadioGroupView : public CVUSceneView
{
    VU_DECLARE_RTTI(CVURadioGroupView, CVUSceneView, VU_RTTI_INSTANTIABLE)

public:
    CVURadioGroupView();
    virtual ~CVURadioGroupView();

    // The name of the newly selected button.
    CVUSignal<const CVUString&> ButtonSelected;

    virtual bool Init() override;
    // Gives each toggle child its node id and listens to its toggles.
    void RegisterChildren();
    // Selects the toggle child of that id; a button turning off is ignored.
    void OnButtonToggled(bool on, int id);
    // Selects the first toggle child of that name; nothing when none has it.
    void SelectButton(const CVUString& name);

private:
    // Moves the focus forward away from the child when it holds it.
    void MoveFocusAway(CVUToggleButtonView* child);

    // Changed by every selection.
    CVUCourse m_course;
};

#endif

#include "view/VuRadioGroupView.h"

#include "scenetree/VuFocus.h"
#include "view/VuToggleButtonView.h"

VU_DEFINE_RTTI(CVURadioGroupView);

CVURadioGroupView::CVURadioGroupView() {}

CVURadioGroupView::~CVURadioGroupView() {}

bool CVURadioGroupView::Init()
{
    if (!CVUSceneView::Init())
    {
        return false;
    }
    RegisterChildren();
    return true;
}

void CVURadioGroupView::RegisterChildren()
{
    for (unsigned int i = 0; i < GetChildCount(); ++i)
    {
        CVUToggleButtonView* toggle = VuDynamicCast<CVUToggleButtonView>(GetChild(i));
        if (toggle == nullptr)
        {
            continue;
        }
        toggle->SetButtonID(toggle->GetID());
        toggle->ButtonToggled.Connect(*this, &CVURadioGroupView::OnButtonToggled, VU_CONNECTION_DIRECT);
    }
}

void CVURadioGroupView::OnButtonToggled(bool on, int id)
{
    if (!on)
    {
        return;
    }
    // Walks the current children: the selection's signal goes out before the
    // children after it are reset. Its slot may delete the group (a choice
    // that closes its dialog) or select another button: the walk then ends
    // at once, and what the slot left stands.
    m_course.Change();
    const CVUCourse::Watch watch(m_course);
    for (unsigned int i = 0; watch.Holds() && i < GetChildCount(); ++i)
    {
        CVUToggleButtonView* toggle = VuDynamicCast<CVUToggleButtonView>(GetChild(i));
        if (toggle == nullptr)
        {
            continue;
        }
        if (toggle->GetButtonID() == id)
        {
            MoveFocusAway(toggle);
            toggle->SetState(CVUAbstractButtonView::DISABLED, CVUToggleButtonView::TOGGLED_ON);
            ButtonSelected(toggle->GetName());
        }
        else
        {
            toggle->SetState(CVUAbstractButtonView::ENABLED, CVUToggleButtonView::TOGGLED_OFF);
        }
    }
}

void CVURadioGroupView::SelectButton(const CVUString& name)
{
    for (unsigned int i = 0; i < GetChildCount(); ++i)
    {
        CVUToggleButtonView* toggle = VuDynamicCast<CVUToggleButtonView>(GetChild(i));
        if (toggle != nullptr && toggle->GetName() == name)
        {
            OnButtonToggled(true, toggle->GetButtonID());
            return;
        }
    }
}

void CVURadioGroupView::MoveFocusAway(CVUToggleButtonView* child)
{
    if (GetViewWithFocus() != child)
    {
        return;
    }
    // With nothing forward the focus stays on the (now disabled) child.
    const CVUAABB region = CVUFocus::GetScreenSpaceFocusRegion(child);
    CVUSceneView* next = CVUFocus::FindNextFocus(this, region, FOCUS_FORWARD);
    if (next != nullptr)
    {
        next->RequestFocus(FOCUS_FORWARD, CVUAABB());
    }
}

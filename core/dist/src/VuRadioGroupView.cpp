#include "view/VuRadioGroupView.h"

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
    // children after it are reset.
    for (unsigned int i = 0; i < GetChildCount(); ++i)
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
    // The forward search from the child's screen region belongs to the
    // directional focus search; until it is in the engine the focus stays on
    // the child, as it does when nothing lies forward.
}

/*
 * Fixes a linear layout to vertical: the constructor sets this, and Configure sets it again after
 * the base has read the view's properties, warning when the view carries an orientation property
 * that is ignored.
 */
#include "layout/VuColumnLayout.h"

#include "logging/VuLog.h"
#include "view/VuSceneView.h"

VU_DEFINE_RTTI(CVUColumnLayout);

CVUColumnLayout::CVUColumnLayout()
{
    SetOrientation(ORIENTATION_VERTICAL);
}

CVUColumnLayout::~CVUColumnLayout() {}

void CVUColumnLayout::Configure()
{
    CVULinearLayout::Configure();
    SetOrientation(ORIENTATION_VERTICAL);
    CVUSceneView* view = GetAttachedNode();
    CVUString value;
    if (view != nullptr && view->GetProperty("orientation", &value))
    {
        VU_LOG("CVUColumnLayout", VU_LOG_SEVERITY_WARNING,
               "The 'orientation' property is ignored for instances of CVUColumnLayout (configured on node [%s]).",
               view->GetName().GetData());
    }
}

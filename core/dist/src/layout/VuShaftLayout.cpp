/*
 * Pins a linear layout to the depth axis: the constructor sets it, and Configure sets it again
 * once the base class has configured itself, then warns if the node carries an 'orientation'
 * property of its own.
 */
#include "layout/VuShaftLayout.h"

#include "logging/VuLog.h"
#include "view/VuSceneView.h"

VU_DEFINE_RTTI(CVUShaftLayout);

CVUShaftLayout::CVUShaftLayout()
{
    SetOrientation(ORIENTATION_DEPTH);
}

CVUShaftLayout::~CVUShaftLayout() {}

void CVUShaftLayout::Configure()
{
    CVULinearLayout::Configure();
    SetOrientation(ORIENTATION_DEPTH);
    CVUSceneView* view = GetAttachedNode();
    CVUString value;
    if (view != nullptr && view->GetProperty("orientation", &value))
    {
        VU_LOG("CVUShaftLayout", VU_LOG_SEVERITY_WARNING,
               "The 'orientation' property is ignored for instances of CVUShaftLayout (configured on node [%s]).",
               view->GetName().GetData());
    }
}

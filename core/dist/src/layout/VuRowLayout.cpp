/*
 * Pins a linear layout to the horizontal axis: the constructor sets it, and Configure sets it
 * again once the base class has configured itself, then warns if the node carries an 'orientation'
 * property of its own.
 */
#include "layout/VuRowLayout.h"

#include "logging/VuLog.h"
#include "view/VuSceneView.h"

VU_DEFINE_RTTI(CVURowLayout);

CVURowLayout::CVURowLayout()
{
    SetOrientation(ORIENTATION_HORIZONTAL);
}

CVURowLayout::~CVURowLayout() {}

void CVURowLayout::Configure()
{
    CVULinearLayout::Configure();
    SetOrientation(ORIENTATION_HORIZONTAL);
    CVUSceneView* view = GetAttachedNode();
    CVUString value;
    if (view != nullptr && view->GetProperty("orientation", &value))
    {
        VU_LOG("CVURowLayout", VU_LOG_SEVERITY_WARNING,
               "The 'orientation' property is ignored for instances of CVURowLayout (configured on node [%s]).",
               view->GetName().GetData());
    }
}

#ifndef VUSCREENVIEW_H
#define VUSCREENVIEW_H

#include "view/VuSceneView.h"

// The view class a screen's layout names for its root.
class CVUScreenView : public CVUSceneView
{
    VU_DECLARE_RTTI(CVUScreenView, CVUSceneView, VU_RTTI_INSTANTIABLE)

public:
    CVUScreenView() {}
    virtual ~CVUScreenView() {}
};

#endif

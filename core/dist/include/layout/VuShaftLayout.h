#ifndef VUSHAFTLAYOUT_H
#define VUSHAFTLAYOUT_H

#include "layout/VuLinearLayout.h"

// A linear layout fixed to the depth axis; the view's "orientation"
// property is ignored with a warning.
class CVUShaftLayout : public CVULinearLayout
{
    VU_DECLARE_RTTI(CVUShaftLayout, CVULinearLayout, VU_RTTI_INSTANTIABLE)

public:
    CVUShaftLayout();
    virtual ~CVUShaftLayout();

protected:
    virtual void Configure() override;
};

#endif

#ifndef VUROWLAYOUT_H
#define VUROWLAYOUT_H

#include "layout/VuLinearLayout.h"

// A linear layout fixed to the horizontal axis; the view's "orientation"
// property is ignored with a warning.
class CVURowLayout : public CVULinearLayout
{
    VU_DECLARE_RTTI(CVURowLayout, CVULinearLayout, VU_RTTI_INSTANTIABLE)

public:
    CVURowLayout();
    virtual ~CVURowLayout();

protected:
    virtual void Configure() override;
};

#endif

#ifndef VUCOLUMNLAYOUT_H
#define VUCOLUMNLAYOUT_H

#include "layout/VuLinearLayout.h"

// A linear layout fixed to the vertical axis; the view's "orientation"
// property is ignored with a warning.
class CVUColumnLayout : public CVULinearLayout
{
    VU_DECLARE_RTTI(CVUColumnLayout, CVULinearLayout, VU_RTTI_INSTANTIABLE)

public:
    CVUColumnLayout();
    virtual ~CVUColumnLayout();

protected:
    virtual void Configure() override;
};

#endif

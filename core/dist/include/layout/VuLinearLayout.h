#ifndef VULINEARLAYOUT_H
#define VULINEARLAYOUT_H

#include "layout/VuAnimatingLayout.h"
#include "utility/VuTypes.h"

// Lines the children of its view up along one axis (horizontal, vertical or
// depth) with a fixed spacing between them. Children with a fill-parent
// length share what the others leave; justify spreads the leftover between
// the children; the layout's gravity places the whole run and each child's
// item gravity (or the layout's) places it across the axis.
class CVULinearLayout : public CVUAnimatingLayout
{
    VU_DECLARE_RTTI(CVULinearLayout, CVUAnimatingLayout, VU_RTTI_INSTANTIABLE)

public:
    enum ORIENTATION : VU_UINT32
    {
        ORIENTATION_HORIZONTAL = 0,
        ORIENTATION_VERTICAL = 1,
        ORIENTATION_DEPTH = 2
    };

    CVULinearLayout();
    virtual ~CVULinearLayout();

    void SetSpacing(float spacing) { m_fSpacing = spacing; }
    float GetSpacing() const { return m_fSpacing; }
    void SetJustify(bool justify) { m_bJustify = justify; }
    bool IsUsingJustify() const { return m_bJustify; }
    void SetOrientation(ORIENTATION orientation) { m_eOrientation = orientation; }
    ORIENTATION GetOrientation() const { return m_eOrientation; }

    // The run's extent along the axis and the number of children counted by
    // the last measure pass.
    float GetContentLength() const { return m_fContentLength; }
    VU_UINT32 GetCountedChildren() const { return m_uCountedChildren; }

protected:
    // The animating layout's settings, then "spacing", "justify" and
    // "orientation".
    virtual void Configure() override;
    virtual void OnMeasure(const MeasureSpec& width, const MeasureSpec& height, const MeasureSpec& depth) override;
    virtual void OnApplyMeasurements() override;

private:
    class CVULinearLayoutPriv;
    friend class CVULinearLayoutPriv;

    float m_fSpacing;
    bool m_bJustify;
    ORIENTATION m_eOrientation;
    CVULinearLayoutPriv* m_pPriv;
    float m_fContentLength;
    VU_UINT32 m_uCountedChildren;
};

#endif

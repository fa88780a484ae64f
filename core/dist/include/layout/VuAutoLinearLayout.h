#ifndef VUAUTOLINEARLAYOUT_H
#define VUAUTOLINEARLAYOUT_H

#include "layout/VuLinearLayout.h"
#include "signal/VuSignalHandler.h"

// A linear layout that chooses its orientation again before every measure
// pass: from the shape of the drawing surface, from the measure specs its
// view receives, or as set in code. When the orientation changes it can
// exchange the gravity components of the old and the new layout axis.
class CVUAutoLinearLayout : public CVULinearLayout, public CVUSignalHandler
{
    VU_DECLARE_RTTI(CVUAutoLinearLayout, CVULinearLayout, VU_RTTI_INSTANTIABLE)

public:
    enum CONDITION : VU_UINT32
    {
        CONDITION_SURFACE = 0,
        CONDITION_MEASURE_SPEC = 1,
        CONDITION_PROGRAMMATIC = 2
    };

    CVUAutoLinearLayout();
    virtual ~CVUAutoLinearLayout();

    // The setters take effect at the next measure pass.
    void SetCondition(CONDITION condition) { m_eCondition = condition; }
    CONDITION GetCondition() const { return m_eCondition; }
    void SetFlipGravityOnConditionChange(bool flip) { m_bFlipGravity = flip; }
    bool IsFlippingGravityOnConditionChange() const { return m_bFlipGravity; }
    void SetUseInvertedCondition(bool inverted) { m_bInvertedCondition = inverted; }
    bool IsUsingInvertedCondition() const { return m_bInvertedCondition; }

    // Under the surface condition the view lays out again.
    void OnSurfaceSizeChanged();

    // Exchanges the gravity components of the two axes; equal orientations
    // or one outside 0-2 leave it unchanged.
    static glm::vec3 GetFlippedGravity(const glm::vec3& gravity, ORIENTATION from, ORIENTATION to);

protected:
    // The linear layout's settings, then "condition", "flip-gravity" and
    // "invert-condition".
    virtual void Configure() override;
    // Connects the application's surface resizes when there is an application.
    virtual void OnSceneViewAttached() override;
    virtual void OnMeasure(const MeasureSpec& width, const MeasureSpec& height, const MeasureSpec& depth) override;

private:
    CONDITION m_eCondition;
    bool m_bFlipGravity;
    bool m_bInvertedCondition;
    ORIENTATION m_eLastOrientation;
};

#endif

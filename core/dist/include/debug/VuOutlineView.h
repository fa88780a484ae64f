#ifndef VUOUTLINEVIEW_H
#define VUOUTLINEVIEW_H

#include <vector>

#include "utility/VuColor.h"
#include "view/VuAnimationToggleController.h"
#include "view/VuSceneView.h"

class CVUTextSceneNode;

// The small view the outlining tool puts over a node as its first child: it
// covers its parent's area at the parent's on-screen size (its own scale is
// the reciprocal of the parent's world surface scale), colours the template's
// direct "Color" children by the parent's depth, shows the parent's name,
// position and size in the template's text placeholders when it has them, and
// plays its "In" and "Out" timelines. Dismissed with animation, it removes
// itself when "Out" has ended. Neither it nor any of its nodes is ever the
// target of a press. Main thread only.
class CVUOutlineView : public CVUSceneView
{
    VU_DECLARE_RTTI(CVUOutlineView, CVUSceneView, VU_RTTI_INSTANTIABLE)

public:
    CVUOutlineView();
    ~CVUOutlineView() override;

    void ApplyMeasurements() override;
    void OnWorldScaleUpdated() override;
    void OnWorldSurfaceScaleUpdated() override;
    void OnBoundingBoxesUpdated() override;
    bool OnInit() override;

    // Gives every direct "Color" child the palette colour of the depth (the
    // palette repeats every seven levels): one shared 1 x 1 texture per colour.
    void ConfigureForDepth(unsigned int depth);
    // Plays "In", or poses the view shown at once.
    void ShowOutline(bool animate);
    // Plays "Out" (the view then removes itself), or poses it hidden at once.
    void Dismiss(bool animate);
    // Sizes and places the view over its parent and refreshes its texts.
    void Update();

    void OnOutAnimationCompleted();

    // Fills the palette once.
    static void GenerateColors();
    // The palette colour of a depth.
    static const CVUColor& GetColorForDepth(unsigned int depth);

    CVUAnimationToggleController& GetToggleController() { return m_ToggleController; }

private:
    static std::vector<CVUColor> m_vColors;

    static void SetTextPair(CVUTextSceneNode* node, CVUTextSceneNode* shadow, const CVUString& text);

    CVUTextSceneNode* m_pName;
    CVUTextSceneNode* m_pNameShadow;
    CVUTextSceneNode* m_pPosition;
    CVUTextSceneNode* m_pPositionShadow;
    CVUTextSceneNode* m_pSize;
    CVUTextSceneNode* m_pSizeShadow;
    CVUAnimationToggleController m_ToggleController;
    // Set by an animated dismissal: only its end removes the view.
    bool m_bRemoveWhenHidden;
};

#endif

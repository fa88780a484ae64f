#ifndef VULAYOUT_H
#define VULAYOUT_H

#include <glm/vec3.hpp>

#include "layout/VuLayoutConfig.h"
#include "scenetree/VuSceneNode.h"
#include "smartptr/VuRtti.h"

class CVULayoutState;
class CVUSceneView;

// Abstract base of the layouts that measure and arrange a view's children.
// A layout is attached to one view, which owns it and forwards the scene
// manager's measure and apply passes and its child notifications to it. The
// base reads the view-level settings (padding, child order, gravity), gives
// every child a configuration of the layout's type, and offers the steps the
// concrete layouts combine: child measure specs, fit-content and fill-parent
// handling, background children and placement by gravity.
class CVULayout
{
    VU_DECLARE_RTTI(CVULayout, void, VU_RTTI_NON_INSTANTIABLE)

public:
    typedef CVUSceneNode::MeasureSpec MeasureSpec;
    typedef CVULayoutConfig::CubeOffset Padding;

    // 0: child positions are set directly (the view is in its animated
    // position); 1: they are handed to the view's In and Out timelines, which
    // keep the children whose position they animate.
    enum POSITIONING_MODE
    {
        POSITIONING_MODE_DIRECT = 0,
        POSITIONING_MODE_TIMELINE = 1
    };

    // Bit set of axes.
    enum DIMENSIONS
    {
        DIMENSION_NONE = 0,
        DIMENSION_WIDTH = 1,
        DIMENSION_HEIGHT = 2,
        DIMENSION_DEPTH = 4,
        DIMENSION_ALL = 7
    };

    virtual ~CVULayout();

    // Becomes the view's layout and configures itself from the view's
    // properties; an error and no change when another view is attached.
    virtual void AttachTo(CVUSceneView* view);
    // Clears every child's layout configuration and state and forgets the view.
    virtual void DetachFromNode();
    CVUSceneView* GetAttachedNode() const { return m_pView; }

    void SetPositioningMode(POSITIONING_MODE mode) { m_ePositioningMode = mode; }
    POSITIONING_MODE GetPositioningMode() const { return m_ePositioningMode; }

    // OnMeasure, then OnMeasurementsCalculated.
    void Measure(const MeasureSpec& width, const MeasureSpec& height, const MeasureSpec& depth);
    // OnApplyMeasurements, then OnMeasurementsApplied; the view's layout
    // state becomes clean.
    void ApplyMeasurements();

    virtual void ChildAdded(CVUSceneNode* child);
    virtual void ChildRemoved(CVUSceneNode* child);
    virtual void ChildVisibilityChanged(CVUSceneNode* child);

    void SetPadding(const Padding& padding) { m_Padding = padding; }
    const Padding& GetPadding() const { return m_Padding; }
    void SetUseReverseChildrenOrder(bool reverse) { m_bReverseChildrenOrder = reverse; }
    bool IsUsingReverseChildrenOrder() const { return m_bReverseChildrenOrder; }
    void SetGravity(const glm::vec3& gravity) { m_Gravity = gravity; }
    void SetGravity(CVULayoutConfig::GRAVITY gravity) { m_Gravity = CVULayoutConfig::GetGravityVectorFor(gravity); }
    const glm::vec3& GetGravity() const { return m_Gravity; }

    // Keeps every creatable layout class registered.
    static void RegisterAllLayouts();

    // The node's default measured size: per axis, CalculateDimension of the
    // axis's MeasureSpec and size constraint (those of the node's configuration,
    // created from its properties when it has none) with the node's own size.
    static glm::vec3 GetDefaultSize(const CVUSceneNode* node, const MeasureSpec& width, const MeasureSpec& height,
                                    const MeasureSpec& depth);

    // One dimension: the constraint's value when set, else size. With fill,
    // a minimum or a maximum set, or an exact MeasureSpec, the size the parent
    // offers replaces it (an undefined offer gives 0 with fill and leaves it
    // otherwise), then the minimum and maximum clamp. Otherwise (no fill, no
    // bounds, an up-to or undefined offer) the value or size stays.
    static float CalculateDimension(const MeasureSpec& spec, const CVULayoutConfig::SizeConstraint& constraint,
                                    float size);

    // False when the node's own visible flag is clear; else its configuration's
    // layoutable flag when it has one (never created here); true without one.
    static bool IsLayoutable(const CVUSceneNode* node);

    // One child's MeasureSpec on one axis: the parent's size minus `used` (never
    // below 0) as the available space, then fill, fit and a fixed value
    // (scaled) decide the mode and size.
    static MeasureSpec CalculateChildMeasureSpec(const MeasureSpec& parentSpec, float used,
                                                 const CVULayoutConfig::SizeConstraint& constraint, float scale);
    // Divides each MeasureSpec's size by the scale of its axis (0 for a zero scale).
    static void UnscaleMeasureSpecs(const glm::vec3& scale, MeasureSpec* width, MeasureSpec* height,
                                    MeasureSpec* depth);
    // Measures the child under MeasureSpecs computed from the parent's, the padding
    // and the child's margin and constraints.
    static void MeasureChildWithMargins(CVUSceneNode* child, const MeasureSpec& width, const MeasureSpec& height,
                                        const MeasureSpec& depth, const Padding& padding);
    // The corner of a child's box nearest to the origin: padding and margin,
    // then the free space times the gravity (the item gravity where it has
    // one). An axis without gravity keeps currentPosition.
    static glm::vec3 GetTopLeftPositionWithGravity(const glm::vec3& gravity, const glm::vec3& itemGravity,
                                                   const glm::vec3& offset, const glm::vec3& areaSize,
                                                   const Padding& padding, const glm::vec3& childSize,
                                                   const CVULayoutConfig::CubeOffset& margin,
                                                   const glm::vec3& currentPosition);
    // From a box corner to the child's position: plus the anchor point less
    // the mesh's translation, scaled.
    static glm::vec3 GetAdjustedPosition(const glm::vec3& topLeft, const CVUSceneNode* child);
    static glm::vec3 GetUnadjustedPosition(const glm::vec3& position, const CVUSceneNode* child);
    // Measured size times scale.
    static glm::vec3 GetAdjustedMeasuredSize(const CVUSceneNode* child);

protected:
    CVULayout();

    // Reads "padding" and its per-side forms, "reverse-order" and "gravity",
    // and gives every child its layout objects. Overrides call it.
    virtual void Configure();
    virtual void OnSceneViewAttached();
    // Stores the view's measured size and measures every child.
    virtual void OnMeasure(const MeasureSpec& width, const MeasureSpec& height, const MeasureSpec& depth) = 0;
    // Sizes, applies and positions every child.
    virtual void OnApplyMeasurements() = 0;
    virtual void OnMeasurementsCalculated(const MeasureSpec& width, const MeasureSpec& height,
                                          const MeasureSpec& depth);
    virtual void OnMeasurementsApplied();
    // The class of the children's configurations.
    virtual const CVURuntimeTypeInfo& GetLayoutConfigType() const;
    // A new per-child state, or null (no state).
    virtual CVULayoutState* CreateLayoutStateInstance() const;
    virtual void ApplyPosition(CVUSceneNode* child, const glm::vec3& position);
    virtual void ApplySize(CVUSceneNode* child, const glm::vec3& size);

    // The child at index, counted from the end with reverse order on.
    CVUSceneNode* GetChild(unsigned int index) const;
    unsigned int GetChildCount() const;
    // Keeps a configuration of the layout's type, replaces one of another
    // type, and gives the child a state when it has none.
    void CreateLayoutObjectsFor(CVUSceneNode* child) const;
    // Zero for a background child, else the layout's padding.
    const Padding& GetPaddingForChild(const CVUSceneNode* child) const;
    void ApplyMeasurementsToBackgroundChildren();

    // Axes whose constraint fits its content get the undefined MeasureSpec; true
    // when one did.
    static bool UpdateMeasureSpecsForFitContent(const CVUSceneNode* node, MeasureSpec* width, MeasureSpec* height,
                                                MeasureSpec* depth);
    // Fitting axes become content plus padding, clamped to the node's bounds.
    static void UpdateMeasuredSizeForFitContent(const CVUSceneNode* node, glm::vec3* pMeasuredSize,
                                                const glm::vec3& contentSize, const Padding& padding);
    // Measures the filling children of a node again against its final size.
    static void RemeasureChildrenForFillParent(const CVUSceneNode* node, const glm::vec3& size,
                                               const Padding& padding, DIMENSIONS dimensions);
    // Background children are measured exactly to the whole size.
    static void MeasureBackgroundChildren(CVUSceneNode* node, const glm::vec3& size);

    // The configuration of a child, created from its properties when missing.
    static const CVULayoutConfig* GetConfigOf(const CVUSceneNode* child);

private:
    CVULayout(const CVULayout&) = delete;
    CVULayout& operator=(const CVULayout&) = delete;

    CVUSceneView* m_pView;
    Padding m_Padding;
    bool m_bReverseChildrenOrder;
    glm::vec3 m_Gravity;
    POSITIONING_MODE m_ePositioningMode;
    bool m_bConfigured;
};

#endif

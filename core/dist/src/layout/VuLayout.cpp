/*
 * Serves as the base for layouts that size and place the children of one attached scene view.
 * Attaching reads padding, child order and gravity from the view's properties and gives the
 * children their config and state objects. Work then runs in two passes: Measure settles sizes,
 * and ApplyMeasurements commits them and marks the view clean. Going down, a parent's spec loses
 * padding and margin, is resolved against the child's constraints and is divided by the child's
 * scale; coming back, measured sizes are multiplied by scale before gravity places them. The
 * static helpers hold this arithmetic, and all of them count a negative constraint value, minimum
 * or maximum as unset.
 */
#include "layout/VuLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "layout/VuLayoutConfig.h"
#include "layout/VuLayoutState.h"
#include "layout/VuAutoLinearLayout.h"
#include "layout/VuColumnLayout.h"
#include "layout/VuGridLayout.h"
#include "layout/VuGridLayoutConfig.h"
#include "layout/VuLinearLayout.h"
#include "layout/VuRowLayout.h"
#include "layout/VuShaftLayout.h"
#include "layout/VuStackLayout.h"
#include "logging/VuLog.h"
#include "renderer/VuMesh.h"
#include "view/VuSceneView.h"

VU_DEFINE_RTTI(CVULayout);

namespace
{
const char* const LOG_TAG = "CVULayout";
// A scale whose absolute value is at or below this counts as zero in UnscaleMeasureSpecs.
const float EPSILON = 1.1920929e-07f;

// A null node gives an empty string, so the log calls can pass a node without checking it first.
const char* NameOf(const CVUSceneNode* node)
{
    return node != nullptr ? node->GetName().GetData() : "";
}
}  // namespace

// Reversed order is the default, so GetChild(0) gives the view's last child unless a reverse-order
// property turns this off.
CVULayout::CVULayout()
    : m_pView(nullptr),
      m_Padding(),
      m_bReverseChildrenOrder(true),
      m_Gravity(0.0f),
      m_ePositioningMode(POSITIONING_MODE_DIRECT),
      m_bConfigured(false)
{
}

CVULayout::~CVULayout() {}

// ---- Attaching ----------------------------------------------------------------

void CVULayout::AttachTo(CVUSceneView* view)
{
    if (view == nullptr)
    {
        return;
    }
    // A layout serves one view at a time. A second attach is refused and the first view stays;
    // DetachFromNode has to run before the layout can move to another view.
    if (m_pView != nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "Cannot attach a node [%s] to a layout that already has an attached node [%s].", NameOf(view),
               NameOf(m_pView));
        return;
    }
    m_pView = view;
    // The base Configure sets this flag as its last step, so clearing it first exposes an override
    // that never calls the base version. That case is only logged, and attaching carries on.
    m_bConfigured = false;
    Configure();
    if (!m_bConfigured)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "The CVULayout::ConfigureFrom function has not been called during a call to ConfigureFrom. This is "
               "likely the result of an implementation issue in a sub-class.");
    }
    // Runs after Configure, so the hook can rely on m_pView being set.
    OnSceneViewAttached();
}

void CVULayout::DetachFromNode()
{
    if (m_pView == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "This layout has no associated scene node -- cannot detach.");
        return;
    }
    // The config and state objects were made to suit this layout, so they are taken off the
    // children before the view is let go. Doing this after m_pView is cleared would leave no way
    // to reach them.
    for (unsigned int i = 0; i < m_pView->GetChildCount(); ++i)
    {
        // The qualified call goes straight to the CVUSceneNode version and passes by any override
        // in the view, here and wherever this class walks m_pView.
        CVUSceneNode* child = m_pView->CVUSceneNode::GetChild(i);
        child->SetLayoutConfig(nullptr);
        child->SetLayoutState(nullptr);
    }
    m_pView = nullptr;
}

// Can run again on an attached view: the properties are read anew, and children that already hold
// a fitting config and a state keep them.
void CVULayout::Configure()
{
    if (m_pView != nullptr)
    {
        m_Padding = Padding::CreateFromPropertiesOf(m_pView, "padding", m_Padding);
        CVUString value;
        // Without the property the present order stays, whereas gravity is read again on each run
        // with zero passed as its fallback.
        if (m_pView->GetProperty("reverse-order", &value))
        {
            m_bReverseChildrenOrder = CVULayoutConfig::ParseBooleanValue(value);
        }
        m_Gravity = CVULayoutConfig::ReadGravityFrom("gravity", m_pView, glm::vec3(0.0f));
        for (unsigned int i = 0; i < m_pView->GetChildCount(); ++i)
        {
            CreateLayoutObjectsFor(m_pView->CVUSceneNode::GetChild(i));
        }
    }
    // Set even when there is no view, because the flag records that this base version ran and not
    // that it read anything.
    m_bConfigured = true;
}

void CVULayout::OnSceneViewAttached() {}

// Ensures that a child has a config of the type this layout asks for, and a state object if the
// layout uses one. Calling it twice is harmless, since whatever already fits is left in place.
void CVULayout::CreateLayoutObjectsFor(CVUSceneNode* child) const
{
    if (child == nullptr)
    {
        return;
    }
    const CVURuntimeTypeInfo& type = GetLayoutConfigType();
    const CVULayoutConfig* current = child->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_EXISTING);
    // A config of a derived type passes the cast test and is kept. Only a missing or unrelated one
    // is replaced, which discards the settings it held, so the new one is filled from the child's
    // properties again.
    if (current == nullptr || !current->GetRuntimeTypeInfo().CanCastTo(type))
    {
        if (current != nullptr)
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
                   "The type of layout config object [%s] currently assigned to scene node '%s' does not match the "
                   "expected layout config type [%s]. The layout config object will be deleted and recreated with "
                   "the proper type.",
                   current->GetRuntimeTypeInfo().GetName().GetData(), NameOf(child), type.GetName().GetData());
        }
        // Creation goes through the type's registered name, so a type returned by
        // GetLayoutConfigType must be instantiable; otherwise the process aborts here.
        CVULayoutConfig* config = type.IsInstantiable() ? VuRTTINew<CVULayoutConfig>(type.GetName()) : nullptr;
        if (config == nullptr)
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: Failed to create CVULayoutConfig object with type '%s'.",
                   type.GetName().GetData());
            abort();
        }
        // Filled in before it is handed over, so the child never holds a config that has not read
        // its properties.
        config->ConfigureFrom(child);
        child->SetLayoutConfig(config);
    }
    if (child->GetLayoutState() == nullptr)
    {
        // The base factory returns null, which means that the layout keeps no per-child state and
        // the child is left without one.
        CVULayoutState* state = CreateLayoutStateInstance();
        if (state != nullptr)
        {
            child->SetLayoutState(state);
        }
    }
}

// ---- Passes -------------------------------------------------------------------

void CVULayout::Measure(const MeasureSpec& width, const MeasureSpec& height, const MeasureSpec& depth)
{
    // OnMeasurementsCalculated gets the same specs as OnMeasure and runs after it, so it can work
    // from finished measurements.
    OnMeasure(width, height, depth);
    OnMeasurementsCalculated(width, height, depth);
}

void CVULayout::ApplyMeasurements()
{
    // The order matters: sizes and positions are committed, the follow-up hook runs, and only then
    // is the view marked clean, so a dirty mark put on the view during either hook does not
    // outlast the pass.
    OnApplyMeasurements();
    OnMeasurementsApplied();
    if (m_pView != nullptr)
    {
        m_pView->SetLayoutDirtyFlag(CVUSceneNode::LAYOUT_CLEAN);
    }
}

void CVULayout::OnMeasurementsCalculated(const MeasureSpec&, const MeasureSpec&, const MeasureSpec&) {}

void CVULayout::OnMeasurementsApplied() {}

void CVULayout::ChildAdded(CVUSceneNode* child)
{
    // Gives a child that arrives after Configure the same config and state objects as those
    // present when the layout was attached.
    CreateLayoutObjectsFor(child);
}

void CVULayout::ChildRemoved(CVUSceneNode*) {}

void CVULayout::ChildVisibilityChanged(CVUSceneNode*) {}

// A subclass that needs its own config class overrides this; CreateLayoutObjectsFor then replaces
// configs that cannot be cast to the returned type.
const CVURuntimeTypeInfo& CVULayout::GetLayoutConfigType() const
{
    return CVULayoutConfig::GetClassTypeInfo();
}

CVULayoutState* CVULayout::CreateLayoutStateInstance() const
{
    return nullptr;
}

void CVULayout::ApplyPosition(CVUSceneNode* child, const glm::vec3& position)
{
    child->SetPosition(position);
}

void CVULayout::ApplySize(CVUSceneNode* child, const glm::vec3& size)
{
    child->SetSize(size, false);
}

// ---- Children -----------------------------------------------------------------

unsigned int CVULayout::GetChildCount() const
{
    return m_pView != nullptr ? m_pView->GetChildCount() : 0;
}

// Maps a layout index to a view index, and returns null when out of range or detached. With three
// children in reversed order, index 0 becomes 3 - 0 - 1 = 2. The range check comes first because
// the unsigned subtraction would otherwise wrap.
CVUSceneNode* CVULayout::GetChild(unsigned int index) const
{
    if (m_pView == nullptr)
    {
        return nullptr;
    }
    const unsigned int count = m_pView->GetChildCount();
    if (index >= count)
    {
        return nullptr;
    }
    return m_pView->CVUSceneNode::GetChild(m_bReverseChildrenOrder ? count - index - 1 : index);
}

// Creates a config when the child has none, so a call may change the child even though it looks
// like a plain read. IsLayoutable fetches only an existing one instead.
const CVULayoutConfig* CVULayout::GetConfigOf(const CVUSceneNode* child)
{
    return child->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_OR_CREATE);
}

// Background children span the whole area, so they get zero padding. The result can refer to
// m_Padding, so it must not be kept beyond the life of this layout.
const CVULayout::Padding& CVULayout::GetPaddingForChild(const CVUSceneNode* child) const
{
    const CVULayoutConfig* config = GetConfigOf(child);
    return config != nullptr && config->IsBackground() ? Padding::zeroInstance : m_Padding;
}

// ---- Static sizing ------------------------------------------------------------

void CVULayout::RegisterAllLayouts()
{
    // Configs are created by type name, and a linker may drop a class from a static library when
    // nothing refers to it. These calls are direct references that keep the classes in; a new
    // layout type created by name needs a line here too.
    CVUStackLayout::GetClassTypeInfo().RegisterWithLinker();
    CVULinearLayout::GetClassTypeInfo().RegisterWithLinker();
    CVURowLayout::GetClassTypeInfo().RegisterWithLinker();
    CVUColumnLayout::GetClassTypeInfo().RegisterWithLinker();
    CVUShaftLayout::GetClassTypeInfo().RegisterWithLinker();
    CVUGridLayout::GetClassTypeInfo().RegisterWithLinker();
    CVUGridLayoutConfig::GetClassTypeInfo().RegisterWithLinker();
    CVUAutoLinearLayout::GetClassTypeInfo().RegisterWithLinker();
}

glm::vec3 CVULayout::GetDefaultSize(const CVUSceneNode* node, const MeasureSpec& width, const MeasureSpec& height,
                                    const MeasureSpec& depth)
{
    if (node == nullptr)
    {
        return glm::vec3(0.0f);
    }
    // Each axis is settled on its own from the spec, the constraint and the node's present size,
    // which is the fallback when no fixed value is set.
    const CVULayoutConfig* config = GetConfigOf(node);
    const CVULayoutConfig::SizeConstraints& constraints =
        config != nullptr ? config->GetSizeConstraints() : CVULayoutConfig::SizeConstraints::defaultInstance;
    const glm::vec3& size = node->GetSize();
    return glm::vec3(CalculateDimension(width, constraints.width, size.x),
                     CalculateDimension(height, constraints.height, size.y),
                     CalculateDimension(depth, constraints.depth, size.z));
}

// Settles one axis for a node without measuring content. Under an up-to spec of 10, a fixed value
// of 4 with no other constraint stays 4; adding a maximum of 6 makes the spec size the starting
// point, and the result is min(6, 10) = 6.
float CVULayout::CalculateDimension(const MeasureSpec& spec, const CVULayoutConfig::SizeConstraint& constraint,
                                    float size)
{
    float result = constraint.value >= 0.0f ? constraint.value : size;
    const bool hasMinimum = constraint.minimum >= 0.0f;
    const bool hasMaximum = constraint.maximum >= 0.0f;
    if (constraint.fill || hasMinimum || hasMaximum || spec.m_eMode == CVUSceneNode::MEASURE_MODE_EXACTLY)
    {
        // An undefined spec has no size to offer, so filling comes to 0 before the limits apply;
        // without fill, the fixed value or present size is what gets clamped.
        if (spec.m_eMode == CVUSceneNode::MEASURE_MODE_UNDEFINED)
        {
            if (constraint.fill)
            {
                result = 0.0f;
            }
        }
        else
        {
            result = spec.m_fSize;
        }
        if (hasMinimum)
        {
            result = std::max(constraint.minimum, result);
        }
        // Applied after the minimum, so the maximum wins when the two conflict: a minimum of 5
        // with a maximum of 3 gives 3.
        if (hasMaximum)
        {
            result = std::min(constraint.maximum, result);
        }
    }
    return result;
}

bool CVULayout::IsLayoutable(const CVUSceneNode* node)
{
    if (node == nullptr || !node->IsVisible())
    {
        return false;
    }
    // Fetches without creating, so asking the question leaves the node unchanged. A node without a
    // config counts as layoutable as long as it is visible.
    const CVULayoutConfig* config = node->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_EXISTING);
    return config == nullptr || config->IsLayoutable();
}

// ---- Measure specs ------------------------------------------------------------

CVULayout::MeasureSpec CVULayout::CalculateChildMeasureSpec(const MeasureSpec& parentSpec, float used,
                                                            const CVULayoutConfig::SizeConstraint& constraint,
                                                            float scale)
{
    // Turns a parent's spec into the child's, still in the parent's units. With an exact parent of
    // 10 and 2 used by padding and margin, fill gives exactly 8, fit gives up to 8, and a fixed 3
    // at scale 2 gives exactly 6. The space left never drops below 0, even if padding and margin
    // exceed the parent.
    const float difference = parentSpec.m_fSize - used;
    const float available = difference > 0.0f ? difference : 0.0f;
    const float fixed = constraint.value * scale;
    const bool hasFixed = constraint.value >= 0.0f && fixed >= 0.0f;
    // Used when the constraint has no fill, fit or fixed value: the child inherits the parent's
    // mode with the space that is left.
    MeasureSpec result(parentSpec.m_eMode, available);
    switch (parentSpec.m_eMode)
    {
    case CVUSceneNode::MEASURE_MODE_EXACTLY:
        if (constraint.fill)
        {
            result = MeasureSpec::CreateExactlySpec(available);
        }
        else if (constraint.fit)
        {
            result = MeasureSpec::CreateUpToSpec(available);
        }
        else if (hasFixed)
        {
            result = MeasureSpec::CreateExactlySpec(fixed);
        }
        break;
    case CVUSceneNode::MEASURE_MODE_UP_TO:
        // The parent has no final size yet, so fill can only set an upper bound here, the same as
        // fit.
        if (constraint.fill || constraint.fit)
        {
            result = MeasureSpec::CreateUpToSpec(available);
        }
        else if (hasFixed)
        {
            result = MeasureSpec::CreateExactlySpec(fixed);
        }
        break;
    case CVUSceneNode::MEASURE_MODE_UNDEFINED:
        // There is no size to fill or fit into, so the child is measured without a limit.
        if (constraint.fill || constraint.fit)
        {
            result = MeasureSpec(CVUSceneNode::MEASURE_MODE_UNDEFINED, 0.0f);
        }
        else if (hasFixed)
        {
            result = MeasureSpec::CreateExactlySpec(fixed);
        }
        break;
    default:
        break;
    }
    return result;
}

// Converts specs from the parent's units to the child's unscaled ones, because scale is applied on
// top of the measured size: 6 at scale 2 becomes 3. Modes stay as they are, and null specs are
// skipped.
void CVULayout::UnscaleMeasureSpecs(const glm::vec3& scale, MeasureSpec* width, MeasureSpec* height,
                                    MeasureSpec* depth)
{
    MeasureSpec* const specs[] = {width, height, depth};
    for (int axis = 0; axis < 3; ++axis)
    {
        if (specs[axis] == nullptr)
        {
            continue;
        }
        // A scale of nearly zero would blow the quotient up to a huge or infinite size, so the
        // child is offered 0 instead.
        specs[axis]->m_fSize = std::fabs(scale[axis]) <= EPSILON ? 0.0f : specs[axis]->m_fSize / scale[axis];
    }
}

void CVULayout::MeasureChildWithMargins(CVUSceneNode* child, const MeasureSpec& width, const MeasureSpec& height,
                                        const MeasureSpec& depth, const Padding& padding)
{
    if (child == nullptr)
    {
        return;
    }
    const CVULayoutConfig* config = GetConfigOf(child);
    const CVULayoutConfig::CubeOffset& margin =
        config != nullptr ? config->GetMargin() : CVULayoutConfig::CubeOffset::zeroInstance;
    const CVULayoutConfig::SizeConstraints& constraints =
        config != nullptr ? config->GetSizeConstraints() : CVULayoutConfig::SizeConstraints::defaultInstance;
    const glm::vec3& scale = child->GetScale();
    // Padding and margin are taken off in the parent's units, so this must come before
    // UnscaleMeasureSpecs. The other way round, a scaled child would lose the wrong amount.
    MeasureSpec childWidth =
        CalculateChildMeasureSpec(width, padding.GetTotalX() + margin.GetTotalX(), constraints.width, scale.x);
    MeasureSpec childHeight =
        CalculateChildMeasureSpec(height, padding.GetTotalY() + margin.GetTotalY(), constraints.height, scale.y);
    MeasureSpec childDepth =
        CalculateChildMeasureSpec(depth, padding.GetTotalZ() + margin.GetTotalZ(), constraints.depth, scale.z);
    UnscaleMeasureSpecs(scale, &childWidth, &childHeight, &childDepth);
    child->Measure(childWidth, childHeight, childDepth);
}

// ---- Fit content, fill parent, background children ---------------------------

bool CVULayout::UpdateMeasureSpecsForFitContent(const CVUSceneNode* node, MeasureSpec* width, MeasureSpec* height,
                                                MeasureSpec* depth)
{
    // First half of fit-content sizing: the fitted axes lose their limit so that content can take
    // its natural size, and UpdateMeasuredSizeForFitContent later sets the result on the same
    // axes. Returns true if at least one spec was replaced.
    const CVULayoutConfig* config = node != nullptr ? GetConfigOf(node) : nullptr;
    if (config == nullptr)
    {
        return false;
    }
    const CVULayoutConfig::SizeConstraints& constraints = config->GetSizeConstraints();
    const bool fits[] = {constraints.width.fit, constraints.height.fit, constraints.depth.fit};
    MeasureSpec* const specs[] = {width, height, depth};
    bool replaced = false;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (specs[axis] != nullptr && fits[axis])
        {
            *specs[axis] = MeasureSpec::GetUndefinedSpec();
            replaced = true;
        }
    }
    return replaced;
}

void CVULayout::UpdateMeasuredSizeForFitContent(const CVUSceneNode* node, glm::vec3* pMeasuredSize,
                                                const glm::vec3& contentSize, const Padding& padding)
{
    // The output is required, unlike the node: a null node falls back to the default constraints.
    if (pMeasuredSize == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL,
               "Assertion failed: Called UpdateMeasuredSizeForFitContent with null pMeasuredSize.");
        abort();
    }
    const CVULayoutConfig* config = node != nullptr ? GetConfigOf(node) : nullptr;
    const CVULayoutConfig::SizeConstraints& constraints =
        config != nullptr ? config->GetSizeConstraints() : CVULayoutConfig::SizeConstraints::defaultInstance;
    const CVULayoutConfig::SizeConstraint* const axes[] = {&constraints.width, &constraints.height,
                                                           &constraints.depth};
    const glm::vec3 total = padding.GetTotal();
    for (int axis = 0; axis < 3; ++axis)
    {
        const CVULayoutConfig::SizeConstraint& constraint = *axes[axis];
        if (!constraint.fit)
        {
            continue;
        }
        // Padding is added before clamping, so the limits apply to the whole node. Content of 5
        // with padding totalling 2 gives 7, and a maximum of 6 cuts that to 6.
        float measured = contentSize[axis] + total[axis];
        if (constraint.minimum >= 0.0f)
        {
            measured = std::max(constraint.minimum, measured);
        }
        if (constraint.maximum >= 0.0f)
        {
            measured = std::min(constraint.maximum, measured);
        }
        (*pMeasuredSize)[axis] = measured;
    }
}

// Measures again the children that fill an axis named in dimensions, once the parent's size on
// that axis is known. The first pass may have had no real size to offer them.
void CVULayout::RemeasureChildrenForFillParent(const CVUSceneNode* node, const glm::vec3& size,
                                               const Padding& padding, DIMENSIONS dimensions)
{
    if (dimensions == DIMENSION_NONE)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "RemeasureChildrenForFillParent function called with DIMENSION_NONE as 'dimensions to remeasure'. The "
               "children will not be remeasured.");
        return;
    }
    if (node == nullptr)
    {
        return;
    }
    const glm::vec3 paddingTotal = padding.GetTotal();
    for (unsigned int i = 0; i < node->GetChildCount(); ++i)
    {
        CVUSceneNode* child = node->GetChild(i);
        if (!IsLayoutable(child))
        {
            continue;
        }
        const CVULayoutConfig* config = GetConfigOf(child);
        const CVULayoutConfig::SizeConstraints& constraints = config->GetSizeConstraints();
        const bool fills[] = {constraints.width.fill, constraints.height.fill, constraints.depth.fill};
        const int bits[] = {DIMENSION_WIDTH, DIMENSION_HEIGHT, DIMENSION_DEPTH};
        bool takesPart = false;
        for (int axis = 0; axis < 3; ++axis)
        {
            // One filled axis among those requested is enough; other children keep their earlier
            // measurements.
            takesPart = takesPart || ((dimensions & bits[axis]) != 0 && fills[axis]);
        }
        if (!takesPart)
        {
            continue;
        }
        const glm::vec3 adjusted = GetAdjustedMeasuredSize(child);
        const glm::vec3 marginTotal = config->GetMargin().GetTotal();
        MeasureSpec specs[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            // Axes that are not being filled should keep their measured size, but
            // MeasureChildWithMargins will take padding and margin off again, so both are added
            // here first. For a child without a constraint on that axis, 4 with padding 2 and
            // margin 1 is passed as exactly 7 and comes back as 4.
            specs[axis] = ((dimensions & bits[axis]) != 0 && fills[axis])
                              ? MeasureSpec::CreateUpToSpec(size[axis])
                              : MeasureSpec::CreateExactlySpec(adjusted[axis] + paddingTotal[axis] + marginTotal[axis]);
        }
        MeasureChildWithMargins(child, specs[0], specs[1], specs[2], padding);
    }
}

// Needs the parent's final size, since background children are measured against it exactly and add
// nothing to it. Padding is ignored but margin still counts: with a size of 10 and margins
// totalling 1, a filling child gets 9.
void CVULayout::MeasureBackgroundChildren(CVUSceneNode* node, const glm::vec3& size)
{
    if (node == nullptr)
    {
        return;
    }
    for (unsigned int i = 0; i < node->GetChildCount(); ++i)
    {
        CVUSceneNode* child = node->GetChild(i);
        if (GetConfigOf(child)->IsBackground() && IsLayoutable(child))
        {
            MeasureChildWithMargins(child, MeasureSpec::CreateExactlySpec(size.x), MeasureSpec::CreateExactlySpec(size.y),
                                    MeasureSpec::CreateExactlySpec(size.z), Padding::zeroInstance);
        }
    }
}

void CVULayout::ApplyMeasurementsToBackgroundChildren()
{
    if (m_pView == nullptr)
    {
        return;
    }
    // Relies on the view and its background children having been measured already, as both sizes
    // feed into the placement below.
    const glm::vec3& area = m_pView->GetMeasuredSize();
    for (unsigned int i = 0; i < m_pView->GetChildCount(); ++i)
    {
        CVUSceneNode* child = m_pView->CVUSceneNode::GetChild(i);
        const CVULayoutConfig* config = GetConfigOf(child);
        if (!config->IsBackground())
        {
            continue;
        }
        const bool layoutable = IsLayoutable(child);
        if (layoutable)
        {
            ApplySize(child, child->GetMeasuredSize());
        }
        // Runs even for a hidden or non-layoutable background child; only its sizing and placement
        // are skipped.
        child->ApplyMeasurements();
        if (layoutable)
        {
            // The position passed last is used only on axes without gravity, where the child stays
            // put instead of being aligned.
            const glm::vec3 corner = GetTopLeftPositionWithGravity(
                m_Gravity, config->GetItemGravity(), glm::vec3(0.0f), area, Padding::zeroInstance,
                GetAdjustedMeasuredSize(child), config->GetMargin(), GetUnadjustedPosition(child->GetPosition(), child));
            ApplyPosition(child, GetAdjustedPosition(corner, child));
        }
    }
}

// ---- Placement ----------------------------------------------------------------

glm::vec3 CVULayout::GetTopLeftPositionWithGravity(const glm::vec3& gravity, const glm::vec3& itemGravity,
                                                   const glm::vec3& offset, const glm::vec3& areaSize,
                                                   const Padding& padding, const glm::vec3& childSize,
                                                   const CVULayoutConfig::CubeOffset& margin,
                                                   const glm::vec3& currentPosition)
{
    // Finds the corner of a child inside an area. Gravity is the share of the free space placed
    // before the child: area 10, child 4 and padding 1 on each side leave 4, so gravity 0.5 gives
    // 1 + 4 * 0.5 = 3.
    glm::vec3 effective = gravity;
    for (int axis = 0; axis < 3; ++axis)
    {
        // A value below -0.5 stands for unset, and testing against -0.5 avoids comparing floats
        // for equality. A set item gravity overrides the layout's on that axis alone.
        if (itemGravity[axis] > -0.5f)
        {
            effective[axis] = itemGravity[axis];
        }
    }
    glm::vec3 result = offset + padding.GetNear() + margin.GetNear() +
                       (areaSize - childSize - padding.GetTotal() - margin.GetTotal()) * effective;
    for (int axis = 0; axis < 3; ++axis)
    {
        // Neither source set a gravity here, so the result computed from a negative factor is
        // meaningless and the current position replaces it.
        if (effective[axis] < -0.5f)
        {
            result[axis] = currentPosition[axis];
        }
    }
    return result;
}

// Turns a top-left corner into the position to set on the node, which refers to its anchor point.
// A corner of 3, anchor 2, mesh translation 0.5 and scale 2 give 3 + (2 - 0.5) * 2 = 6.
glm::vec3 CVULayout::GetAdjustedPosition(const glm::vec3& topLeft, const CVUSceneNode* child)
{
    glm::vec3 meshTranslation(0.0f);
    const CVUSharedPtr<CVUMesh>& mesh = child->GetMesh();
    if (!mesh.IsNull())
    {
        // glm matrices are indexed by column first, so the translation sits in column 3.
        const glm::mat4& transform = mesh->GetTransform();
        meshTranslation = glm::vec3(transform[3][0], transform[3][1], transform[3][2]);
    }
    return topLeft + (child->GetAnchorPoint() - meshTranslation) * child->GetScale();
}

glm::vec3 CVULayout::GetUnadjustedPosition(const glm::vec3& position, const CVUSceneNode* child)
{
    return position - child->GetAnchorPoint();
}

// Brings a measured size back into the parent's units, the reverse of UnscaleMeasureSpecs: 3 at
// scale 2 takes up 6. Use this when comparing a child with its parent's area, and the raw size
// when setting it on the child.
glm::vec3 CVULayout::GetAdjustedMeasuredSize(const CVUSceneNode* child)
{
    return child->GetMeasuredSize() * child->GetScale();
}

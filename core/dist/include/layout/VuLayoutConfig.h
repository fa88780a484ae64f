#ifndef VULAYOUTCONFIG_H
#define VULAYOUTCONFIG_H

#include <glm/vec3.hpp>

#include "smartptr/VuRtti.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

class CVUSceneNode;

// The layout settings of one child, read from its string properties: whether
// it takes part, its size constraints, margin, own gravity and whether it is
// a background child. Also the readers of the property values every layout
// shares (booleans, lengths, times, cube offsets, gravity). A property that is
// absent leaves a setting unchanged; an unreadable value is logged and
// replaced by a default. Keywords are folded with the locale-independent
// lower-casing.
class CVULayoutConfig
{
    VU_DECLARE_RTTI(CVULayoutConfig, void, VU_RTTI_INSTANTIABLE)

public:
    // Six offsets of a box: near (left, top, front) and far (right, bottom,
    // back). A layout's padding and a child's margin.
    class CubeOffset
    {
    public:
        CubeOffset() : m_Near(0.0f), m_Far(0.0f) {}
        CubeOffset(const glm::vec3& nearOffset, const glm::vec3& farOffset) : m_Near(nearOffset), m_Far(farOffset) {}

        const glm::vec3& GetNear() const { return m_Near; }
        const glm::vec3& GetFar() const { return m_Far; }
        void SetNear(const glm::vec3& value) { m_Near = value; }
        void SetFar(const glm::vec3& value) { m_Far = value; }

        float GetLeft() const { return m_Near.x; }
        float GetTop() const { return m_Near.y; }
        float GetFront() const { return m_Near.z; }
        float GetRight() const { return m_Far.x; }
        float GetBottom() const { return m_Far.y; }
        float GetBack() const { return m_Far.z; }
        float GetTotalX() const { return m_Near.x + m_Far.x; }
        float GetTotalY() const { return m_Near.y + m_Far.y; }
        float GetTotalZ() const { return m_Near.z + m_Far.z; }
        glm::vec3 GetTotal() const { return m_Near + m_Far; }

        // Starts from `start`; `name` sets left, top, right and bottom, then
        // name + "-top", "-bottom", "-left", "-right", "-front", "-back" each
        // set their own side.
        static CubeOffset CreateFromPropertiesOf(const CVUSceneNode* node, const CVUString& name,
                                                 const CubeOffset& start);

        // All zero.
        static const CubeOffset zeroInstance;

    private:
        glm::vec3 m_Near;
        glm::vec3 m_Far;
    };

    // One axis of a child's size rule. A minimum, value or maximum counts as
    // set when it is 0 or more (-1 means unset).
    struct SizeConstraint
    {
        SizeConstraint() : minimum(-1.0f), value(-1.0f), maximum(-1.0f), fill(false), fit(false) {}

        float minimum;
        float value;
        float maximum;
        // Take the space the parent offers on this axis.
        bool fill;
        // Size to the content on this axis.
        bool fit;
    };

    struct SizeConstraints
    {
        SizeConstraint width;
        SizeConstraint height;
        SizeConstraint depth;

        // All three unset.
        static const SizeConstraints defaultInstance;
    };

    // Gravity presets; GetGravityVectorFor gives their (x, y, z) fractions of
    // the free space placed before a child, a component below -0.5 meaning
    // that the axis has no gravity.
    enum GRAVITY
    {
        GRAVITY_NONE = 0,
        GRAVITY_CENTER = 1,
        GRAVITY_LEFT = 2,
        GRAVITY_RIGHT = 3,
        GRAVITY_TOP = 4,
        GRAVITY_BOTTOM = 5,
        GRAVITY_FRONT = 6,
        GRAVITY_BACK = 7,
        GRAVITY_TOP_LEFT = 8,
        GRAVITY_TOP_RIGHT = 9,
        GRAVITY_BOTTOM_LEFT = 10,
        GRAVITY_BOTTOM_RIGHT = 11
    };

    // No gravity of its own on an axis.
    static const float fDefaultGravityValue;
    // The depth component of the plain presets.
    static const float fDefaultDepthGravity;

    CVULayoutConfig();
    virtual ~CVULayoutConfig();

    // Reads "layoutable", the width, height and depth constraints,
    // "item-gravity", "fill-parent", "fit-content", the margin and
    // "background", in that order.
    virtual void ConfigureFrom(const CVUSceneNode* node);

    bool IsLayoutable() const { return m_bLayoutable; }
    void SetLayoutable(bool layoutable) { m_bLayoutable = layoutable; }
    bool IsBackground() const { return m_bBackground; }
    void SetIsBackground(bool background) { m_bBackground = background; }
    const SizeConstraints& GetSizeConstraints() const { return m_SizeConstraints; }
    void SetSizeConstraints(const SizeConstraints& constraints) { m_SizeConstraints = constraints; }
    const CubeOffset& GetMargin() const { return m_Margin; }
    void SetMargin(const CubeOffset& margin) { m_Margin = margin; }
    const glm::vec3& GetItemGravity() const { return m_ItemGravity; }
    void SetItemGravity(const glm::vec3& gravity) { m_ItemGravity = gravity; }
    void SetItemGravity(GRAVITY gravity) { m_ItemGravity = GetGravityVectorFor(gravity); }

    // The preset's vector; any other value gives (-1, -1, -1).
    static glm::vec3 GetGravityVectorFor(GRAVITY gravity);
    // The gravity named by the node's property `name`: a whole word ("left",
    // "right", "top", "bottom", "center"/"centre", "none"/"parent") or parts
    // joined by "-" that set one axis each, starting from (0.5, 0.5, 0). An
    // absent property gives defaultValue; an invalid one logs an error and
    // gives defaultValue.
    static glm::vec3 ReadGravityFrom(const CVUString& name, const CVUSceneNode* node, const glm::vec3& defaultValue);
    // Property `name` ("fit", "fill", "actual" or a length), then "min-" and
    // "max-" + name ("none" or a length). Flags once set are not cleared.
    static void ReadSizeConstraintFrom(const CVUSceneNode* node, const CVUString& name, SizeConstraint* constraint);

    // CVUString::ToBool; an unreadable text logs a warning and gives false.
    static bool ParseBooleanValue(const CVUString& text);

    // One word of a keyword property and the value it selects.
    struct Keyword
    {
        const char* word;
        VU_UINT32 value;
    };
    // The value of the first entry whose word equals the lower-cased text;
    // false (value unchanged) when none does.
    static bool LookUpKeyword(const CVUString& lowered, const Keyword* keywords, size_t count, VU_UINT32* value);
    // The number at the start of the text (white space skipped, the rest
    // ignored); an unreadable text logs a warning and gives 0.
    static VU_FLOAT ParseFloatValue(const CVUString& text);
    // A bare number in node units: ParseFloatValue.
    static VU_FLOAT ParseLengthValue(const CVUString& text);
    // Whole milliseconds of a number with an optional, exactly written unit
    // ("ms"/"millisecond", "s"/"sec"/"second", "m"/"min"/"minute",
    // "h"/"hour"); unknown units, unreadable and negative values log a warning
    // and give 0.
    static VU_UINT32 ParseTimeValue(const CVUString& text);
    // Splits "12 ms" into "12" and "ms". Only digits, "-" and "." continue the
    // number; spaces between a number and its suffix are skipped. When no
    // suffix is found neither string changes.
    static void RemoveSuffixFromNumber(CVUString& number, CVUString& suffix);

private:
    bool m_bLayoutable;
    bool m_bBackground;
    SizeConstraints m_SizeConstraints;
    CubeOffset m_Margin;
    glm::vec3 m_ItemGravity;
};

#endif

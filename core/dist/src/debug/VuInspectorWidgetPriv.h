#ifndef VUINSPECTORWIDGETPRIV_H
#define VUINSPECTORWIDGETPRIV_H

#include <list>
#include <map>

#include "layout/VuLayoutConfig.h"
#include "utility/VuAABB.h"
#include "utility/VuColor.h"
#include "utility/VuRay.h"
#include "utility/VuString.h"

#include <glm/glm.hpp>

class CVUSceneNode;

// The inspector's value formats and scene helpers, shared by its report, its
// layout section and its picking (and by the tests).
namespace vuro_inspector
{
// The colour tags of the inspector's marked-up texts.
extern const char* const GREY;
extern const char* const WHITE;
extern const char* const RED;
extern const char* const GREEN;
extern const char* const BLUE;

// A colour tag (white within epsilon of the default, orange-red below, green
// above) and the value with `precision` decimals; without trailing zeros
// unless asked, but always with one decimal.
CVUString GetStringForFloat(float value, float defaultValue, int precision, bool keepTrailingZeros);
// "(x, y, z)" in grey with each component as GetStringForFloat with trailing zeros.
CVUString GetStringForVec3(const glm::vec3& v, float defaultValue, int precision);
// Three decimals: green at 1, orange-red at 0, white between.
CVUString GetStringForOpacity(float opacity);
// "  key = value" lines in ascending key order.
void AppendProperties(const std::map<CVUString, CVUString>& properties, CVUString* out);
// One line per column (the identity as one "Identity" line), diagonal green.
void AppendMatrix(const glm::mat4& m, CVUString* out);
void AppendMatrix(const glm::mat3& m, CVUString* out);
// Every element within the single-precision epsilon.
bool Equals(const glm::mat4& a, const glm::mat4& b);
bool Equals(const glm::mat3& a, const glm::mat3& b);
// A size-constraint value: 0.0 in orange-red, "N/A" for an unset (negative) one, else green.
void AppendTextForLayoutValue(float value, CVUString* out);
// The gravity's name and its components, unset ones taken from the fallback.
void AppendGravity(const glm::vec3& gravity, const glm::vec3& fallback, CVUString* out);
bool IsGravity(const glm::vec3& v, CVULayoutConfig::GRAVITY preset);
void SetVisibility(const std::list<CVUSceneNode*>& nodes, bool visible);
// The ray hits the node's mesh (with hidden nodes included: its mesh box even
// when hidden) or its size box from the origin to its size. An empty ray hits nothing.
bool IsRayHittingNode(CVUSceneNode* node, const CVURay& ray, bool includeHidden);
// "#RRGGBB" with the red, green and blue bytes in their own colours.
CVUString GetColorText(const CVUColor& colour);
// The node's top-left and bottom-right attachment points projected to the screen.
CVUAABB GetScreenAABBForNode(CVUSceneNode* node);

// A byte count as text: "1023 bytes", "1.5 kB", "3.0 MB" (kilobytes and
// megabytes with one decimal, computed in single precision). No colour tag.
inline CVUString FormatBytes(unsigned long long bytes)
{
    if (bytes < 1024)
    {
        return CVUString::FromValue(bytes) + " bytes";
    }
    const float kiloBytes = static_cast<float>(bytes) / 1024.0f;
    if (kiloBytes < 1024.0f)
    {
        return CVUString::FromFloat(kiloBytes, 1, true, false) + " kB";
    }
    return CVUString::FromFloat(kiloBytes / 1024.0f, 1, true, false) + " MB";
}

// The same text for a signed count: a negative count reads as its decimal
// integer followed by " bytes", like any count below 1024.
inline CVUString FormatBytes(long long bytes)
{
    if (bytes < 0)
    {
        return CVUString::FromValue(bytes) + " bytes";
    }
    return FormatBytes(static_cast<unsigned long long>(bytes));
}
} // namespace vuro_inspector

#endif

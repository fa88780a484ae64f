/*
 * Turns the string properties of a scene node into layout settings: size constraints, margins,
 * item gravity and flags. ConfigureFrom drives the reading and hands each property to a reader for
 * its kind, which ends in a small parser. Malformed text is logged and replaced by false, 0 or the
 * caller's default, so configuration carries on. Settings already held serve as starting values,
 * and the later, more specific properties are applied on top of them. The linear layout calls the
 * keyword, length and boolean helpers directly for its own properties.
 */
#include "layout/VuLayoutConfig.h"

#include <cctype>
#include <locale>
#include <sstream>

#include "logging/VuLog.h"
#include "scenetree/VuSceneNode.h"

VU_DEFINE_RTTI(CVULayoutConfig);

const CVULayoutConfig::SizeConstraints CVULayoutConfig::SizeConstraints::defaultInstance;
const CVULayoutConfig::CubeOffset CVULayoutConfig::CubeOffset::zeroInstance;
// A negative component means that no gravity is set on that axis; the linear layout tests for >= 0
// before using one. Real gravities are fractions from 0 to 1.
const float CVULayoutConfig::fDefaultGravityValue = -1.0f;
const float CVULayoutConfig::fDefaultDepthGravity = 0.0f;

namespace
{
const char* const LOG_TAG = "CVULayoutConfig";

// Reads a property and folds it for keyword comparison; false when absent.
bool GetKeywordProperty(const CVUSceneNode* node, const CVUString& name, CVUString* value)
{
    if (!node->GetProperty(name, value))
    {
        return false;
    }
    *value = value->ToLowerInvariant();
    return true;
}
}  // namespace

CVULayoutConfig::CVULayoutConfig()
    : m_bLayoutable(true),
      m_bBackground(false),
      m_SizeConstraints(),
      m_Margin(),
      m_ItemGravity(fDefaultGravityValue)
{
}

CVULayoutConfig::~CVULayoutConfig() {}

// Most fields keep their present value when their property is absent, so a second call layers new
// properties over old ones. Item gravity is the exception, see below.
void CVULayoutConfig::ConfigureFrom(const CVUSceneNode* node)
{
    if (node == nullptr)
    {
        return;
    }
    CVUString value;
    if (node->GetProperty("layoutable", &value))
    {
        m_bLayoutable = ParseBooleanValue(value);
    }
    ReadSizeConstraintFrom(node, "width", &m_SizeConstraints.width);
    ReadSizeConstraintFrom(node, "height", &m_SizeConstraints.height);
    ReadSizeConstraintFrom(node, "depth", &m_SizeConstraints.depth);
    // The default here is the unset vector and not the current m_ItemGravity, so a node without
    // this property goes back to no item gravity.
    m_ItemGravity = ReadGravityFrom("item-gravity", node, glm::vec3(fDefaultGravityValue));
    // Runs after the three per-axis reads and can only switch fill on: a false value leaves a fill
    // set by width, height or depth in place. fit-content below works the same way.
    if (node->GetProperty("fill-parent", &value) && ParseBooleanValue(value))
    {
        m_SizeConstraints.width.fill = true;
        m_SizeConstraints.height.fill = true;
        m_SizeConstraints.depth.fill = true;
    }
    if (node->GetProperty("fit-content", &value) && ParseBooleanValue(value))
    {
        m_SizeConstraints.width.fit = true;
        m_SizeConstraints.height.fit = true;
        m_SizeConstraints.depth.fit = true;
    }
    // The current margin is passed as the start value, so sides without a property of their own
    // survive.
    m_Margin = CubeOffset::CreateFromPropertiesOf(node, "margin", m_Margin);
    if (node->GetProperty("background", &value))
    {
        m_bBackground = ParseBooleanValue(value);
    }
}

// Each component is the share of free space placed before the item: 0 is left, top or front, 1 is
// right, bottom or back, and 0.5 centres. Names that mention one axis centre the other one in x
// and y, and depth stays at the front except for GRAVITY_BACK.
glm::vec3 CVULayoutConfig::GetGravityVectorFor(GRAVITY gravity)
{
    switch (gravity)
    {
    case GRAVITY_CENTER:
    case GRAVITY_FRONT:
        return glm::vec3(0.5f, 0.5f, fDefaultDepthGravity);
    case GRAVITY_LEFT:
        return glm::vec3(0.0f, 0.5f, fDefaultDepthGravity);
    case GRAVITY_RIGHT:
        return glm::vec3(1.0f, 0.5f, fDefaultDepthGravity);
    case GRAVITY_TOP:
        return glm::vec3(0.5f, 0.0f, fDefaultDepthGravity);
    case GRAVITY_BOTTOM:
        return glm::vec3(0.5f, 1.0f, fDefaultDepthGravity);
    case GRAVITY_BACK:
        return glm::vec3(0.5f, 0.5f, 1.0f);
    case GRAVITY_TOP_LEFT:
        return glm::vec3(0.0f, 0.0f, fDefaultDepthGravity);
    case GRAVITY_TOP_RIGHT:
        return glm::vec3(1.0f, 0.0f, fDefaultDepthGravity);
    case GRAVITY_BOTTOM_LEFT:
        return glm::vec3(0.0f, 1.0f, fDefaultDepthGravity);
    case GRAVITY_BOTTOM_RIGHT:
        return glm::vec3(1.0f, 1.0f, fDefaultDepthGravity);
    case GRAVITY_NONE:
    default:
        return glm::vec3(fDefaultGravityValue);
    }
}

// Tries the text as one whole word first, then as a list of parts joined by hyphens. A missing
// property returns defaultValue silently, while a malformed one logs an error first.
glm::vec3 CVULayoutConfig::ReadGravityFrom(const CVUString& name, const CVUSceneNode* node,
                                           const glm::vec3& defaultValue)
{
    CVUString value;
    if (node == nullptr || !GetKeywordProperty(node, name, &value))
    {
        return defaultValue;
    }
    // These words settle all three axes at once. "center", "none" and "parent" are found only in
    // this table, so they cannot be combined: "center-left" is rejected as a whole.
    static const struct
    {
        const char* word;
        GRAVITY gravity;
    } wholeWords[] = {{"left", GRAVITY_LEFT},     {"right", GRAVITY_RIGHT},   {"top", GRAVITY_TOP},
                      {"bottom", GRAVITY_BOTTOM}, {"center", GRAVITY_CENTER}, {"centre", GRAVITY_CENTER},
                      {"none", GRAVITY_NONE},     {"parent", GRAVITY_NONE}};
    for (const auto& entry : wholeWords)
    {
        if (value == entry.word)
        {
            return GetGravityVectorFor(entry.gravity);
        }
    }

    // Each part sets a single axis, given as an index into the vector. The "nonex", "noney" and
    // "nonez" entries unset one axis by writing the negative marker.
    static const struct
    {
        const char* word;
        int axis;
        float fraction;
    } parts[] = {{"left", 0, 0.0f},  {"right", 0, 1.0f}, {"top", 1, 0.0f},    {"bottom", 1, 1.0f},
                 {"front", 2, 0.0f}, {"back", 2, 1.0f},  {"nonex", 0, -1.0f}, {"noney", 1, -1.0f},
                 {"nonez", 2, -1.0f}};
    // Axes that no part mentions stay centred in x and y and at the front in depth. For example
    // "right-back" sets x to 1 and z to 1, giving (1, 0.5, 1). If two parts name the same axis,
    // the later one wins.
    glm::vec3 result(0.5f, 0.5f, fDefaultDepthGravity);
    const std::vector<CVUString> words = value.Split("-", true);
    bool valid = !words.empty();
    for (const CVUString& word : words)
    {
        bool known = false;
        for (const auto& part : parts)
        {
            if (word == part.word)
            {
                result[part.axis] = part.fraction;
                known = true;
                break;
            }
        }
        if (!known)
        {
            // One unknown part discards the whole value, including axes already written to result.
            valid = false;
            break;
        }
    }
    if (!valid)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Invalid gravity value [%s] -- using default value.", value.GetData());
        return defaultValue;
    }
    return result;
}

// Reads three properties for one axis: the name itself, then "min-" and "max-" with the name
// appended. Absent properties leave their part of the constraint untouched.
void CVULayoutConfig::ReadSizeConstraintFrom(const CVUSceneNode* node, const CVUString& name,
                                             SizeConstraint* constraint)
{
    if (node == nullptr || constraint == nullptr)
    {
        return;
    }
    CVUString value;
    if (GetKeywordProperty(node, name, &value))
    {
        if (value == "fit" || value == "fit-content")
        {
            constraint->fit = true;
        }
        else if (value == "fill" || value == "fill-parent")
        {
            constraint->fill = true;
        }
        else if (value == "actual")
        {
            // -1 marks a length that is not fixed, the same marker that "none" writes for the
            // minimum and maximum below. The measuring code tests maximum >= 0 before it applies.
            constraint->value = -1.0f;
        }
        else
        {
            // Text that is not a number becomes 0 here, after a warning, and not the -1 marker.
            constraint->value = ParseLengthValue(value);
        }
    }
    CVUString key("min-");
    key += name;
    if (GetKeywordProperty(node, key, &value))
    {
        constraint->minimum = value == "none" ? -1.0f : ParseLengthValue(value);
    }
    key = "max-";
    key += name;
    if (GetKeywordProperty(node, key, &value))
    {
        constraint->maximum = value == "none" ? -1.0f : ParseLengthValue(value);
    }
}

// Works on a copy of start, first applying the shorthand property and then the single sides, so a
// side overrides the shorthand. With "margin" 10 and "margin-left" 4, near becomes (4, 10) and far
// (10, 10) in x and y.
CVULayoutConfig::CubeOffset CVULayoutConfig::CubeOffset::CreateFromPropertiesOf(const CVUSceneNode* node,
                                                                                const CVUString& name,
                                                                                const CubeOffset& start)
{
    CubeOffset result(start);
    if (node == nullptr)
    {
        return result;
    }
    CVUString value;
    if (GetKeywordProperty(node, name, &value))
    {
        // The shorthand covers x and y only; depth keeps its start value unless "-front" or
        // "-back" is given.
        const float length = ParseLengthValue(value);
        result.m_Near.x = length;
        result.m_Near.y = length;
        result.m_Far.x = length;
        result.m_Far.y = length;
    }
    // Paired by index with suffixes below, so both arrays must keep the same order and length. The
    // pointers lead into result, which makes a write through them change the returned value.
    float* const sides[] = {&result.m_Near.y, &result.m_Far.y, &result.m_Near.x,
                            &result.m_Far.x,  &result.m_Near.z, &result.m_Far.z};
    static const char* const suffixes[] = {"-top", "-bottom", "-left", "-right", "-front", "-back"};
    for (size_t i = 0; i < sizeof(suffixes) / sizeof(suffixes[0]); ++i)
    {
        CVUString key(name);
        key += suffixes[i];
        if (GetKeywordProperty(node, key, &value))
        {
            *sides[i] = ParseLengthValue(value);
        }
    }
    return result;
}

// Linear search in which the first match wins. On failure *value is left untouched, so callers can
// store their default there beforehand. The words are compared as given, hence the text must
// already be in lower case.
bool CVULayoutConfig::LookUpKeyword(const CVUString& lowered, const Keyword* keywords, size_t count,
                                    VU_UINT32* value)
{
    for (size_t k = 0; k < count; ++k)
    {
        if (lowered == keywords[k].word)
        {
            *value = keywords[k].value;
            return true;
        }
    }
    return false;
}

// Text that cannot be parsed yields false, so callers cannot tell it from an explicit false.
bool CVULayoutConfig::ParseBooleanValue(const CVUString& text)
{
    bool error = false;
    const bool value = text.ToBool(&error);
    if (error)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "Could not parse provided boolean value [%s] -- a value of 'false' will be assumed.", text.GetData());
        return false;
    }
    return value;
}

VU_FLOAT CVULayoutConfig::ParseFloatValue(const CVUString& text)
{
    bool error = false;
    const float value = text.ToFloat(&error);
    if (error)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Could not parse provided float value: %s", text.GetData());
        return 0.0f;
    }
    return value;
}

// Lengths are plain numbers: no unit suffix is split off here, unlike for times.
VU_FLOAT CVULayoutConfig::ParseLengthValue(const CVUString& text)
{
    return ParseFloatValue(text);
}

// Splits text such as "1.5 s" into "1.5" and "s", dropping the spaces between them. Without a
// suffix both arguments stay as they were, so suffix must be initialised by the caller.
void CVULayoutConfig::RemoveSuffixFromNumber(CVUString& number, CVUString& suffix)
{
    const std::string& bytes = number.ToStdString();
    size_t numberEnd = std::string::npos;
    size_t suffixStart = std::string::npos;
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        const char c = bytes[i];
        // numberEnd stays npos while the leading run of digits, '-' and '.' lasts. Once it is set,
        // the loop only looks for the first character that is not a space. For "1.5 s" it becomes
        // 3 and suffixStart becomes 4.
        if (numberEnd == std::string::npos)
        {
            // The cast is needed because isdigit has undefined behaviour for negative char values
            // other than EOF.
            if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.')
            {
                continue;
            }
            numberEnd = i;
            // A text without a number is all suffix, leading spaces included.
            if (i == 0)
            {
                suffixStart = 0;
                break;
            }
        }
        if (c == ' ')
        {
            continue;
        }
        suffixStart = i;
        break;
    }
    if (suffixStart == std::string::npos)
    {
        return;
    }
    suffix = CVUString(bytes.substr(suffixStart).c_str());
    // number is written last, since bytes may refer to its own storage.
    number = CVUString(bytes.substr(0, numberEnd).c_str());
}

// Converts a time to whole milliseconds: "1.5 s" is split, 1.5 is multiplied by 1000 and 1500 is
// returned. An unknown suffix, an unreadable number or a negative time gives 0 after a warning.
VU_UINT32 CVULayoutConfig::ParseTimeValue(const CVUString& text)
{
    CVUString number(text);
    CVUString suffix;
    RemoveSuffixFromNumber(number, suffix);

    static const struct
    {
        const char* name;
        float factor;
    } units[] = {{"", 1.0f},       {"ms", 1.0f},     {"millisecond", 1.0f}, {"s", 1000.0f},
                 {"sec", 1000.0f}, {"second", 1000.0f}, {"m", 60000.0f},       {"min", 60000.0f},
                 {"minute", 60000.0f}, {"h", 3600000.0f}, {"hour", 3600000.0f}};
    // All real factors are positive, so a negative value after the loop means that no unit
    // matched.
    float factor = -1.0f;
    for (const auto& unit : units)
    {
        if (suffix == unit.name)
        {
            factor = unit.factor;
            break;
        }
    }
    if (factor < 0.0f)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Unrecognised time suffix [%s] in provided time value [%s]",
               suffix.GetData(), text.GetData());
        return 0;
    }

    std::istringstream in(number.ToStdString());
    // The classic locale keeps '.' as the decimal point whatever global locale the application has
    // set.
    in.imbue(std::locale::classic());
    float value = 0.0f;
    in >> value;
    if (in.fail())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Could not parse provided time value: %s", text.GetData());
        return 0;
    }
    if (value < 0.0f)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Negative time values are not supported -- will assume a time of 0.");
        return 0;
    }
    const float milliseconds = value * factor;
    // Beyond the 32-bit range the count saturates rather than wrapping.
    if (!(milliseconds < 4294967296.0f))
    {
        return 0xFFFFFFFFu;
    }
    // The cast drops any fraction of a millisecond.
    return static_cast<VU_UINT32>(milliseconds);
}

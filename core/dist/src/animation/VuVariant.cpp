/*
 * Stores one float, int, three-component vector, quaternion, float array, int array or string, or
 * nothing, in a single CVUAny and converts between these kinds on reading. GetType works out the
 * kind by probing the holder; the readers, Lerp, the comparison and the arithmetic then switch on
 * that answer. A reader that has no conversion for the held kind logs an error and returns a
 * neutral default. Arithmetic, logarithm and exponential change the held value in place, and the
 * operators that return a new variant copy the left side first and run the in-place form on the
 * copy.
 */
#include "animation/VuVariant.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "logging/VuLog.h"

// Both reader failures go to the log at error severity, tagged with the
// reader's qualified name.
#define VU_VARIANT_UNINITIALIZED(tag) VU_LOG((tag), VU_LOG_SEVERITY_ERROR, "Variant uninitialized")
#define VU_VARIANT_INCORRECT_TYPE(tag, type) \
    VU_LOG((tag), VU_LOG_SEVERITY_ERROR, "Incorrect Type: %i", static_cast<int>(type))

namespace
{
// Floats closer than one unit in the last place of 1 are equal.
const VU_FLOAT g_variantEpsilon = FLT_EPSILON;

// The tolerance is absolute, not relative. Around 0 it is generous (0 and 1e-8 are equal), while
// from 1 upward neighbouring floats lie at least this far apart, so there only identical values
// pass. Not-a-number is unequal to everything, itself included.
bool NearlyEqual(VU_FLOAT a, VU_FLOAT b)
{
    return std::fabs(a - b) < g_variantEpsilon;
}

// Truncation toward zero that never converts a value the int range cannot
// hold: not-a-number gives 0, everything beyond the range saturates.
VU_INT32 TruncateToInt(VU_FLOAT value)
{
    // This test has to come first: not-a-number fails both range comparisons below and would reach
    // the cast, whose result is then undefined.
    if (std::isnan(value))
    {
        return 0;
    }
    // The bound is 2^31 because INT32_MAX itself has no exact float. The largest float below it,
    // 2147483520, still converts normally.
    if (value >= 2147483648.0f)
    {
        return INT32_MAX;
    }
    // -2^31 is inside the int range, so catching it here gives the same result as converting it.
    if (value <= -2147483648.0f)
    {
        return INT32_MIN;
    }
    // The fraction is dropped on both sides of zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<VU_INT32>(value);
}

// Int sums, differences and products wrap around in two's complement instead
// of overflowing.
VU_INT32 WrapAdd(VU_INT32 a, VU_INT32 b)
{
    // Unsigned addition is defined modulo 2^32 where signed overflow is undefined, so INT32_MAX +
    // 1 comes out as INT32_MIN.
    return static_cast<VU_INT32>(static_cast<VU_UINT32>(a) + static_cast<VU_UINT32>(b));
}

VU_INT32 WrapSubtract(VU_INT32 a, VU_INT32 b)
{
    // INT32_MIN - 1 comes out as INT32_MAX.
    return static_cast<VU_INT32>(static_cast<VU_UINT32>(a) - static_cast<VU_UINT32>(b));
}

VU_INT32 WrapMultiply(VU_INT32 a, VU_INT32 b)
{
    // The low 32 bits of a product are the same for signed and unsigned operands; 65536 * 65536
    // keeps only those bits and gives 0.
    return static_cast<VU_INT32>(static_cast<VU_UINT32>(a) * static_cast<VU_UINT32>(b));
}

// The Euler angles (pitch x, yaw y, roll z, in radians) of a quaternion. The
// yaw's sine is clamped so that rounding on a unit quaternion never gives NaN.
glm::vec3 EulerFromQuaternion(const glm::quat& q)
{
    // A quarter turn about x has w = x = 0.7071, which makes this atan2(1, 0), that is pi/2. The
    // quaternion is used as it is, without being normalised.
    const VU_FLOAT pitch = std::atan2(2.0f * (q.y * q.z + q.w * q.x), q.w * q.w - q.x * q.x - q.y * q.y + q.z * q.z);
    VU_FLOAT sinYaw = -2.0f * (q.x * q.z - q.w * q.y);
    if (sinYaw > 1.0f)
    {
        sinYaw = 1.0f;
    }
    else if (sinYaw < -1.0f)
    {
        sinYaw = -1.0f;
    }
    // The arcsine limits yaw to -pi/2..pi/2, whereas pitch and roll cover the full circle. Angles
    // outside that yaw range therefore come back as a different triple for the same rotation.
    const VU_FLOAT yaw = std::asin(sinYaw);
    const VU_FLOAT roll = std::atan2(2.0f * (q.x * q.y + q.w * q.z), q.w * q.w + q.x * q.x - q.y * q.y - q.z * q.z);
    return glm::vec3(pitch, yaw, roll);
}

// The quaternion of Euler angles in radians (pitch x, yaw y, roll z).
glm::quat QuaternionFromEuler(const glm::vec3& angles)
{
    // Quaternions work on half angles. For (pi/2, 0, 0) both cx and sx are 0.7071, the other
    // cosines are 1 and the other sines 0, so the result is w = x = 0.7071 and y = z = 0, which
    // EulerFromQuaternion turns back into the same angles.
    const VU_FLOAT cx = std::cos(angles.x * 0.5f);
    const VU_FLOAT cy = std::cos(angles.y * 0.5f);
    const VU_FLOAT cz = std::cos(angles.z * 0.5f);
    const VU_FLOAT sx = std::sin(angles.x * 0.5f);
    const VU_FLOAT sy = std::sin(angles.y * 0.5f);
    const VU_FLOAT sz = std::sin(angles.z * 0.5f);
    return glm::quat(cx * cy * cz + sx * sy * sz, sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz,
                     cx * cy * sz - sx * sy * cz);
}

// The first up to three elements as a vector, missing ones 0.
template <class ARRAY>
glm::vec3 VectorFromArray(const ARRAY& values)
{
    // Starting from zero is what fills the missing elements: {5, 7} gives (5, 7, 0), and an empty
    // array gives the zero vector without a log line.
    glm::vec3 result(0.0f, 0.0f, 0.0f);
    for (size_t i = 0; i < values.size() && i < 3; ++i)
    {
        result[static_cast<glm::length_t>(i)] = static_cast<VU_FLOAT>(values[i]);
    }
    return result;
}

// The first up to four elements e0..e3 as the quaternion w = e0, x = e1,
// y = e2, z = e3; missing ones 0.
template <class ARRAY>
glm::quat QuaternionFromArray(const ARRAY& values)
{
    // The array {1} gives the identity rotation, but an empty array gives four zeros, which is no
    // rotation. The order here is w first, while GetAsFloatPointer exposes x, y, z, w, so floats
    // read there need reordering before they are used as such an array.
    VU_FLOAT e[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (size_t i = 0; i < values.size() && i < 4; ++i)
    {
        e[i] = static_cast<VU_FLOAT>(values[i]);
    }
    return glm::quat(e[0], e[1], e[2], e[3]);
}

// Only the specializations below define this, so a new array kind needs its own one and with it a
// decision between tolerant and exact comparison.
template <class ARRAY>
bool ArraysEqual(const ARRAY& a, const ARRAY& b);

template <>
bool ArraysEqual(const CVUVariant::FloatArray& a, const CVUVariant::FloatArray& b)
{
    // Comparing sizes first keeps b[i] in range in the loop; two empty arrays are equal.
    if (a.size() != b.size())
    {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (!NearlyEqual(a[i], b[i]))
        {
            return false;
        }
    }
    return true;
}

// Ints carry no rounding error, so they are compared exactly.
template <>
bool ArraysEqual(const CVUVariant::IntArray& a, const CVUVariant::IntArray& b)
{
    return a == b;
}

// The four binary operations on one float, int or vector component.
enum ARITHMETIC
{
    ARITHMETIC_ADD,
    ARITHMETIC_SUBTRACT,
    ARITHMETIC_MULTIPLY,
    ARITHMETIC_DIVIDE
};

// A float division by zero is not refused: under IEEE arithmetic it gives an infinity or
// not-a-number, unlike the int division in ApplyArithmetic, which fails.
VU_FLOAT ApplyFloat(ARITHMETIC operation, VU_FLOAT a, VU_FLOAT b)
{
    switch (operation)
    {
    case ARITHMETIC_ADD:
        return a + b;
    case ARITHMETIC_SUBTRACT:
        return a - b;
    case ARITHMETIC_MULTIPLY:
        return a * b;
    case ARITHMETIC_DIVIDE:
    default:
        return a / b;
    }
}

// Works component by component, so multiplying (1, 2, 3) by (4, 5, 6) gives (4, 10, 18), neither a
// dot nor a cross product.
glm::vec3 ApplyVector(ARITHMETIC operation, const glm::vec3& a, const glm::vec3& b)
{
    return glm::vec3(ApplyFloat(operation, a.x, b.x), ApplyFloat(operation, a.y, b.y),
                     ApplyFloat(operation, a.z, b.z));
}
}

namespace
{
// Writes a value of the kind already held into the held copy (no new heap
// copy); replaces the value of any other kind.
template <class T>
void AssignInPlace(CVUAny& holder, const T& value)
{
    if (holder.ContainsType<T>())
    {
        // The held object itself is overwritten, so a pointer to it, such as one from
        // GetAsFloatPointer, still refers to it afterwards. After the replacement below, such a
        // pointer must not be used.
        holder.Get<T>() = value;
        return;
    }
    holder = value;
}

// When source holds a T: writes it into holder by AssignInPlace and is true.
template <class T>
bool AssignHeldInPlace(CVUAny& holder, const CVUAny& source)
{
    // False leaves holder untouched, which lets the assignment operator try one kind after
    // another.
    if (!source.ContainsType<T>())
    {
        return false;
    }
    AssignInPlace(holder, source.Get<T>());
    return true;
}

// A copy of values[0..count-1]; a null pointer gives an empty array.
template <class T>
void AssignArray(CVUAny& holder, const T* values, VU_UINT32 count)
{
    // With a null pointer both ends of the range are null, whatever count says, and no offset is
    // added to null. The new array is complete before the holder is replaced, so values may point
    // into the array this holder has now.
    holder = std::vector<T>(values, values == nullptr ? values : values + count);
}
}

CVUVariant& CVUVariant::operator=(const CVUVariant& other)
{
    if (this == &other)
    {
        return *this;
    }
    // The chain stops at the first kind that matches, and a source holds just one kind. Floats,
    // ints and an empty source match none of these and take the plain assignment of the holder.
    if (!(AssignHeldInPlace<glm::vec3>(m_value, other.m_value) ||
          AssignHeldInPlace<glm::quat>(m_value, other.m_value) ||
          AssignHeldInPlace<FloatArray>(m_value, other.m_value) ||
          AssignHeldInPlace<IntArray>(m_value, other.m_value) ||
          AssignHeldInPlace<CVUString>(m_value, other.m_value)))
    {
        m_value = other.m_value;
    }
    return *this;
}

void CVUVariant::Set(VU_FLOAT value)
{
    m_value = value;
}

// A null pointer or a count of 0 still makes this a float array, only an empty one; the variant
// does not become invalid.
void CVUVariant::Set(const VU_FLOAT* values, VU_UINT32 count)
{
    AssignArray(m_value, values, count);
}

void CVUVariant::Set(const glm::vec3& value)
{
    AssignInPlace(m_value, value);
}

void CVUVariant::Set(VU_INT32 value)
{
    m_value = value;
}

void CVUVariant::Set(const VU_INT32* values, VU_UINT32 count)
{
    AssignArray(m_value, values, count);
}

void CVUVariant::Set(const glm::quat& value)
{
    AssignInPlace(m_value, value);
}

void CVUVariant::Set(const CVUString& value)
{
    m_value = value;
}

// No separate kind tag is stored, so the answer cannot drift from the value. The order of the
// probes does not matter, as only one can succeed.
CVUVariant::TYPE CVUVariant::GetType() const
{
    if (m_value.Empty())
    {
        return TYPE_INVALID;
    }
    if (m_value.ContainsType<VU_FLOAT>())
    {
        return TYPE_FLOAT;
    }
    if (m_value.ContainsType<glm::vec3>())
    {
        return TYPE_FLOAT_VECTOR;
    }
    if (m_value.ContainsType<FloatArray>())
    {
        return TYPE_FLOAT_ARRAY;
    }
    if (m_value.ContainsType<VU_INT32>())
    {
        return TYPE_INT;
    }
    if (m_value.ContainsType<IntArray>())
    {
        return TYPE_INT_ARRAY;
    }
    if (m_value.ContainsType<glm::quat>())
    {
        return TYPE_QUATERNION;
    }
    if (m_value.ContainsType<CVUString>())
    {
        return TYPE_STRING;
    }
    return TYPE_INVALID;
}

// An estimate from fixed base amounts plus the payload, not a measurement: a float array of 3
// elements counts as 40 + 4 * 3 = 52 bytes, whatever its spare capacity.
VU_INT32 CVUVariant::GetApproximateSize() const
{
    switch (GetType())
    {
    case TYPE_FLOAT:
    case TYPE_INT:
        return 16;
    case TYPE_FLOAT_VECTOR:
        return 28;
    case TYPE_QUATERNION:
        return 32;
    case TYPE_FLOAT_ARRAY:
        return 40 + 4 * static_cast<VU_INT32>(m_value.Get<FloatArray>().size());
    case TYPE_INT_ARRAY:
        return 40 + 4 * static_cast<VU_INT32>(m_value.Get<IntArray>().size());
    case TYPE_STRING:
        return 40 + static_cast<VU_INT32>(m_value.Get<CVUString>().GetSizeInBytes());
    case TYPE_INVALID:
    default:
        // The holder alone.
        return 16;
    }
}

// Reads the first number of whatever is held: the first element of an array, or x of a vector or
// quaternion.
VU_FLOAT CVUVariant::GetAsFloat() const
{
    static const char* const s_tag = "CVUVariant::GetAsFloat";
    const TYPE type = GetType();
    switch (type)
    {
    case TYPE_FLOAT:
        return m_value.Get<VU_FLOAT>();
    case TYPE_FLOAT_ARRAY:
    {
        const FloatArray& values = m_value.Get<FloatArray>();
        // An empty array is a valid value, so it reads as 0 without an error in the log.
        return values.empty() ? 0.0f : values[0];
    }
    case TYPE_FLOAT_VECTOR:
        return m_value.Get<glm::vec3>().x;
    case TYPE_INT:
        // Ints beyond 2^24 may be rounded here: 16777217 becomes 16777216.
        return static_cast<VU_FLOAT>(m_value.Get<VU_INT32>());
    case TYPE_INT_ARRAY:
    {
        const IntArray& values = m_value.Get<IntArray>();
        return values.empty() ? 0.0f : static_cast<VU_FLOAT>(values[0]);
    }
    case TYPE_QUATERNION:
        return m_value.Get<glm::quat>().x;
    case TYPE_STRING:
    {
        const CVUString& text = m_value.Get<CVUString>();
        return text.IsEmpty() ? 0.0f : text.ToFloat();
    }
    case TYPE_INVALID:
    default:
        VU_VARIANT_UNINITIALIZED(s_tag);
        return 0.0f;
    }
}

// Picks the same element as GetAsFloat, but float sources go through TruncateToInt, so
// not-a-number and huge values still give a defined int.
VU_INT32 CVUVariant::GetAsInt() const
{
    static const char* const s_tag = "CVUVariant::GetAsInt";
    const TYPE type = GetType();
    switch (type)
    {
    case TYPE_FLOAT:
        return TruncateToInt(m_value.Get<VU_FLOAT>());
    case TYPE_FLOAT_ARRAY:
    {
        const FloatArray& values = m_value.Get<FloatArray>();
        return values.empty() ? 0 : TruncateToInt(values[0]);
    }
    case TYPE_FLOAT_VECTOR:
        return TruncateToInt(m_value.Get<glm::vec3>().x);
    case TYPE_INT:
        return m_value.Get<VU_INT32>();
    case TYPE_INT_ARRAY:
    {
        const IntArray& values = m_value.Get<IntArray>();
        return values.empty() ? 0 : values[0];
    }
    case TYPE_QUATERNION:
        return TruncateToInt(m_value.Get<glm::quat>().x);
    case TYPE_STRING:
    {
        const CVUString& text = m_value.Get<CVUString>();
        return text.IsEmpty() ? 0 : text.To<VU_INT32>();
    }
    case TYPE_INVALID:
    default:
        VU_VARIANT_UNINITIALIZED(s_tag);
        return 0;
    }
}

glm::vec3 CVUVariant::GetAsFloatVector() const
{
    static const char* const s_tag = "CVUVariant::GetAsFloatVector";
    const TYPE type = GetType();
    switch (type)
    {
    case TYPE_FLOAT:
        // A single number fills x only; it is not spread over the three components.
        return glm::vec3(m_value.Get<VU_FLOAT>(), 0.0f, 0.0f);
    case TYPE_FLOAT_ARRAY:
        return VectorFromArray(m_value.Get<FloatArray>());
    case TYPE_FLOAT_VECTOR:
        return m_value.Get<glm::vec3>();
    case TYPE_INT:
        return glm::vec3(static_cast<VU_FLOAT>(m_value.Get<VU_INT32>()), 0.0f, 0.0f);
    case TYPE_INT_ARRAY:
        return VectorFromArray(m_value.Get<IntArray>());
    case TYPE_QUATERNION:
        // The result is pitch, yaw and roll in radians, not the quaternion's x, y and z.
        // GetAsQuaternion reads a vector the same way in the other direction.
        return EulerFromQuaternion(m_value.Get<glm::quat>());
    case TYPE_STRING:
        VU_VARIANT_INCORRECT_TYPE(s_tag, type);
        return glm::vec3(0.0f, 0.0f, 0.0f);
    case TYPE_INVALID:
    default:
        VU_VARIANT_UNINITIALIZED(s_tag);
        return glm::vec3(0.0f, 0.0f, 0.0f);
    }
}

glm::quat CVUVariant::GetAsQuaternion() const
{
    static const char* const s_tag = "CVUVariant::GetAsQuaternion";
    const TYPE type = GetType();
    switch (type)
    {
    case TYPE_FLOAT:
        // The number becomes w, while GetAsFloat of a quaternion reads x, so the two conversions
        // are not inverse to each other.
        return glm::quat(m_value.Get<VU_FLOAT>(), 0.0f, 0.0f, 0.0f);
    case TYPE_FLOAT_ARRAY:
        return QuaternionFromArray(m_value.Get<FloatArray>());
    case TYPE_FLOAT_VECTOR:
        return QuaternionFromEuler(m_value.Get<glm::vec3>());
    case TYPE_INT:
        return glm::quat(static_cast<VU_FLOAT>(m_value.Get<VU_INT32>()), 0.0f, 0.0f, 0.0f);
    case TYPE_INT_ARRAY:
        return QuaternionFromArray(m_value.Get<IntArray>());
    case TYPE_QUATERNION:
        return m_value.Get<glm::quat>();
    case TYPE_STRING:
        VU_VARIANT_INCORRECT_TYPE(s_tag, type);
        // Failures return the identity rotation, so a caller that ignores the log applies no turn;
        // zeros would not be a rotation.
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    case TYPE_INVALID:
    default:
        VU_VARIANT_UNINITIALIZED(s_tag);
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
}

CVUString CVUVariant::GetAsString() const
{
    static const char* const s_tag = "CVUVariant::GetAsString";
    const TYPE type = GetType();
    switch (type)
    {
    case TYPE_FLOAT:
        return CVUString::FromFloat(m_value.Get<VU_FLOAT>(), 3, true, false);
    case TYPE_INT:
        return CVUString::FromValue(m_value.Get<VU_INT32>());
    case TYPE_STRING:
        return m_value.Get<CVUString>();
    case TYPE_INVALID:
        VU_VARIANT_UNINITIALIZED(s_tag);
        return CVUString();
    // Vectors, quaternions and both array kinds end here: they have no text form, so they give a
    // logged error and an empty string.
    default:
        VU_VARIANT_INCORRECT_TYPE(s_tag, type);
        return CVUString();
    }
}

namespace
{
// The held T (one element) or array of T, as a pointer and a length (a null
// pointer for an empty array). False when neither is held.
template <class T>
bool ReadElements(const CVUAny& holder, const T*& result, size_t& length)
{
    if (holder.ContainsType<T>())
    {
        // The pointer leads straight into the held value, without a copy, so it is good only until
        // the variant is assigned, changed or destroyed.
        result = &holder.Get<T>();
        length = 1;
        return true;
    }
    if (holder.ContainsType<std::vector<T> >())
    {
        const std::vector<T>& values = holder.Get<std::vector<T> >();
        // An empty vector's data() may be non-null, so null is set explicitly to give callers one
        // fixed answer.
        result = values.empty() ? nullptr : values.data();
        length = values.size();
        return true;
    }
    return false;
}

// The end of a pointer read: the count and the pointer, or the failure's log
// line and null with the count unchanged.
template <class T>
const T* FinishPointerRead(const char* tag, CVUVariant::TYPE type, bool found, const T* result, size_t length,
                           size_t* count)
{
    if (!found)
    {
        // The held kind only selects the message: nothing held, or a kind that cannot be read as
        // this element type.
        if (type == CVUVariant::TYPE_INVALID)
        {
            VU_VARIANT_UNINITIALIZED(tag);
        }
        else
        {
            VU_VARIANT_INCORRECT_TYPE(tag, type);
        }
        // Null alone does not prove a failure, since an empty array returns null as well. A caller
        // can preset the count: an empty array sets it to 0, a failure leaves it alone.
        return nullptr;
    }
    if (count != nullptr)
    {
        *count = length;
    }
    return result;
}
}

const VU_FLOAT* CVUVariant::GetAsFloatPointer(size_t* count) const
{
    const VU_FLOAT* result = nullptr;
    size_t length = 0;
    bool found = ReadElements(m_value, result, length);
    if (!found && m_value.ContainsType<glm::vec3>())
    {
        // Relies on x, y and z lying next to each other in memory, so that the address of x can be
        // read as an array of three.
        result = &m_value.Get<glm::vec3>().x;
        length = 3;
        found = true;
    }
    else if (!found && m_value.ContainsType<glm::quat>())
    {
        // Memory order x, y, z, w.
        result = &m_value.Get<glm::quat>().x;
        length = 4;
        found = true;
    }
    return FinishPointerRead("CVUVariant::GetAsFloatPointer", GetType(), found, result, length, count);
}

// Only a held int or int array qualifies. Floats are not converted, because the result must point
// at storage inside the variant.
const VU_INT32* CVUVariant::GetAsIntPointer(size_t* count) const
{
    const VU_INT32* result = nullptr;
    size_t length = 0;
    const bool found = ReadElements(m_value, result, length);
    return FinishPointerRead("CVUVariant::GetAsIntPointer", GetType(), found, result, length, count);
}

void CVUVariant::Lerp(const CVUVariant& a, const CVUVariant& b, const VU_FLOAT* t, VU_UINT32 count, CVUVariant& out)
{
    const TYPE type = a.GetType();
    // Mixed kinds are not converted: a float and an int give an invalid result, as does a missing
    // factor.
    if (t == nullptr || count == 0 || type != b.GetType())
    {
        out.SetInvalid();
        return;
    }
    switch (type)
    {
    case TYPE_FLOAT:
    {
        const VU_FLOAT from = a.m_value.Get<VU_FLOAT>();
        const VU_FLOAT to = b.m_value.Get<VU_FLOAT>();
        // The factor is not clamped: from 10 to 20, 0.25 gives 12.5 and 1.5 gives 25. Both ends
        // were copied before this write, so out may be a or b.
        out.Set(from + t[0] * (to - from));
        return;
    }
    case TYPE_FLOAT_VECTOR:
    {
        const glm::vec3& from = a.m_value.Get<glm::vec3>();
        const glm::vec3& to = b.m_value.Get<glm::vec3>();
        glm::vec3 result;
        // Index of the factor in use, which stays on the last one when there are fewer than three.
        // With one factor all components share it; with two, x uses t[0] while y and z use t[1].
        // Since count is not 0 here, count - 1 cannot wrap.
        VU_UINT32 k = 0;
        for (glm::length_t i = 0; i < 3; ++i)
        {
            result[i] = from[i] + t[k] * (to[i] - from[i]);
            if (k < count - 1)
            {
                ++k;
            }
        }
        // The result was built in a local, because out may be a or b and writing it earlier would
        // change the ends still being read.
        out.Set(result);
        return;
    }
    case TYPE_INT:
    {
        const VU_FLOAT from = static_cast<VU_FLOAT>(a.m_value.Get<VU_INT32>());
        const VU_FLOAT to = static_cast<VU_FLOAT>(b.m_value.Get<VU_INT32>());
        // Blending happens in float and is then cut toward zero: halfway from 1 to 4 is 2.5 and
        // gives 2.
        out.Set(TruncateToInt(from + t[0] * (to - from)));
        return;
    }
    case TYPE_QUATERNION:
    {
        // Shortest arc; nearly parallel quaternions are blended linearly.
        out.Set(glm::slerp(a.m_value.Get<glm::quat>(), b.m_value.Get<glm::quat>(), t[0]));
        return;
    }
    // Arrays, strings and two empty variants cannot be blended.
    default:
        out.SetInvalid();
        return;
    }
}

bool operator==(const CVUVariant& a, const CVUVariant& b)
{
    const CVUVariant::TYPE type = a.GetType();
    // Kinds are never converted for a comparison, so int 1 and float 1 are unequal.
    if (type != b.GetType())
    {
        return false;
    }
    const CVUAny& va = a.m_value;
    const CVUAny& vb = b.m_value;
    switch (type)
    {
    case CVUVariant::TYPE_INVALID:
        return true;
    case CVUVariant::TYPE_FLOAT:
        return NearlyEqual(va.Get<VU_FLOAT>(), vb.Get<VU_FLOAT>());
    case CVUVariant::TYPE_FLOAT_VECTOR:
    {
        const glm::vec3& pa = va.Get<glm::vec3>();
        const glm::vec3& pb = vb.Get<glm::vec3>();
        return NearlyEqual(pa.x, pb.x) && NearlyEqual(pa.y, pb.y) && NearlyEqual(pa.z, pb.z);
    }
    case CVUVariant::TYPE_QUATERNION:
    {
        const glm::quat& qa = va.Get<glm::quat>();
        const glm::quat& qb = vb.Get<glm::quat>();
        // Compares components, not rotations: q and -q turn alike but are unequal here.
        return NearlyEqual(qa.x, qb.x) && NearlyEqual(qa.y, qb.y) && NearlyEqual(qa.z, qb.z) &&
               NearlyEqual(qa.w, qb.w);
    }
    case CVUVariant::TYPE_FLOAT_ARRAY:
        return ArraysEqual(va.Get<CVUVariant::FloatArray>(), vb.Get<CVUVariant::FloatArray>());
    case CVUVariant::TYPE_INT:
        return va.Get<VU_INT32>() == vb.Get<VU_INT32>();
    case CVUVariant::TYPE_INT_ARRAY:
        return ArraysEqual(va.Get<CVUVariant::IntArray>(), vb.Get<CVUVariant::IntArray>());
    case CVUVariant::TYPE_STRING:
    default:
        return va.Get<CVUString>() == vb.Get<CVUString>();
    }
}

bool operator!=(const CVUVariant& a, const CVUVariant& b)
{
    return !(a == b);
}

bool CVUVariant::ApplyArithmetic(int operation, const CVUVariant& other)
{
    // The operation arrives as an int because the enum is local to this source; the operators
    // below pass only its four values.
    const ARITHMETIC op = static_cast<ARITHMETIC>(operation);
    const TYPE type = GetType();
    // False means that nothing was changed. That holds for differing kinds, for kinds without
    // arithmetic, for an int division by zero and for any string operation but addition.
    if (type != other.GetType())
    {
        return false;
    }
    switch (type)
    {
    case TYPE_FLOAT:
    {
        VU_FLOAT& value = m_value.Get<VU_FLOAT>();
        value = ApplyFloat(op, value, other.m_value.Get<VU_FLOAT>());
        return true;
    }
    case TYPE_FLOAT_VECTOR:
    {
        // Read the other value first: other may be this variant.
        const glm::vec3 right = other.m_value.Get<glm::vec3>();
        glm::vec3& value = m_value.Get<glm::vec3>();
        value = ApplyVector(op, value, right);
        return true;
    }
    case TYPE_INT:
    {
        const VU_INT32 right = other.m_value.Get<VU_INT32>();
        VU_INT32& value = m_value.Get<VU_INT32>();
        switch (op)
        {
        case ARITHMETIC_ADD:
            value = WrapAdd(value, right);
            return true;
        case ARITHMETIC_SUBTRACT:
            value = WrapSubtract(value, right);
            return true;
        case ARITHMETIC_MULTIPLY:
            value = WrapMultiply(value, right);
            return true;
        case ARITHMETIC_DIVIDE:
        default:
            // Dividing by zero is undefined for ints, so it is refused and the value kept.
            if (right == 0)
            {
                return false;
            }
            // The one quotient beyond the range wraps like the other operations.
            value = (value == INT32_MIN && right == -1) ? INT32_MIN : value / right;
            return true;
        }
    }
    case TYPE_STRING:
    {
        if (op != ARITHMETIC_ADD)
        {
            return false;
        }
        // The copy keeps the appended text stable when other is this variant, so "ab" added to
        // itself gives "abab".
        const CVUString right = other.m_value.Get<CVUString>();
        m_value.Get<CVUString>().Append(right);
        return true;
    }
    default:
        return false;
    }
}

// Returns whether the operation was applied, not a reference to this variant as the built-in form
// would.
bool CVUVariant::operator+=(const CVUVariant& other)
{
    return ApplyArithmetic(ARITHMETIC_ADD, other);
}

bool CVUVariant::operator-=(const CVUVariant& other)
{
    return ApplyArithmetic(ARITHMETIC_SUBTRACT, other);
}

bool CVUVariant::operator*=(const CVUVariant& other)
{
    return ApplyArithmetic(ARITHMETIC_MULTIPLY, other);
}

bool CVUVariant::operator/=(const CVUVariant& other)
{
    return ApplyArithmetic(ARITHMETIC_DIVIDE, other);
}

CVUVariant CVUVariant::operator+(const CVUVariant& other) const
{
    CVUVariant result(*this);
    // The success flag is dropped here and in the three operators below, so when the operation is
    // refused the result is an unchanged copy of the left side: int 6 / int 0 gives 6.
    result += other;
    return result;
}

CVUVariant CVUVariant::operator-(const CVUVariant& other) const
{
    CVUVariant result(*this);
    result -= other;
    return result;
}

CVUVariant CVUVariant::operator*(const CVUVariant& other) const
{
    CVUVariant result(*this);
    result *= other;
    return result;
}

CVUVariant CVUVariant::operator/(const CVUVariant& other) const
{
    CVUVariant result(*this);
    result /= other;
    return result;
}

namespace
{
// A plain function with one exact signature, whose address ApplyFunction can take; std::log is
// overloaded. Zero gives minus infinity and negative input not-a-number.
VU_FLOAT NaturalLog(VU_FLOAT value)
{
    return std::log(value);
}

VU_FLOAT Exponential(VU_FLOAT value)
{
    return std::exp(value);
}
}

// Arrays, strings, quaternions and an empty variant are left as they are, without a log line.
void CVUVariant::ApplyFunction(VU_FLOAT (*function)(VU_FLOAT))
{
    switch (GetType())
    {
    case TYPE_FLOAT:
    {
        VU_FLOAT& value = m_value.Get<VU_FLOAT>();
        value = function(value);
        return;
    }
    case TYPE_FLOAT_VECTOR:
    {
        glm::vec3& value = m_value.Get<glm::vec3>();
        value = glm::vec3(function(value.x), function(value.y), function(value.z));
        return;
    }
    case TYPE_INT:
    {
        // Not-a-number gives 0; infinities and values beyond the range saturate.
        VU_INT32& value = m_value.Get<VU_INT32>();
        // The function runs in float and its result is cut: the exponential of 3 is 20.09 and
        // gives 20, the logarithm of 0 gives INT32_MIN, and the exponential of 30 gives INT32_MAX.
        value = TruncateToInt(function(static_cast<VU_FLOAT>(value)));
        return;
    }
    default:
        return;
    }
}

CVUVariant CVUVariant::LogOf() const
{
    CVUVariant result(*this);
    result.ReplaceByLog();
    return result;
}

CVUVariant CVUVariant::ExpOf() const
{
    CVUVariant result(*this);
    result.ReplaceByExp();
    return result;
}

void CVUVariant::ReplaceByLog()
{
    ApplyFunction(&NaturalLog);
}

void CVUVariant::ReplaceByExp()
{
    ApplyFunction(&Exponential);
}

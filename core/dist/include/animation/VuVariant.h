#ifndef VUVARIANT_H
#define VUVARIANT_H

#include <cstddef>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "framework/VuAny.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

// The typed value of the animation system: the value of a key frame, the value
// a track yields for a point in time, a node's custom animated value and an
// animated effect uniform. It holds one value of one of seven kinds, or
// nothing; converts what it holds to the kind a reader asks for; interpolates
// between two values of one kind; and offers the arithmetic with which
// timelines rebase played values. A plain value without locking.
class CVUVariant
{
public:
    // The kind follows from the type of the held value, never from the value:
    // a float array of three elements is a float array, not a float vector.
    enum TYPE
    {
        TYPE_INVALID = 0,
        TYPE_FLOAT = 1,
        TYPE_FLOAT_ARRAY = 2,
        TYPE_FLOAT_VECTOR = 3,
        TYPE_INT = 4,
        TYPE_INT_ARRAY = 5,
        TYPE_QUATERNION = 6,
        TYPE_STRING = 7
    };

    typedef std::vector<VU_FLOAT> FloatArray;
    typedef std::vector<VU_INT32> IntArray;

    CVUVariant() {}
    CVUVariant(VU_FLOAT value) : m_value(value) {}
    // A copy of values[0..count-1]; a null pointer gives an empty array.
    CVUVariant(const VU_FLOAT* values, VU_UINT32 count) { Set(values, count); }
    CVUVariant(const glm::vec3& value) : m_value(value) {}
    CVUVariant(VU_FLOAT x, VU_FLOAT y, VU_FLOAT z) : m_value(glm::vec3(x, y, z)) {}
    CVUVariant(VU_INT32 value) : m_value(value) {}
    CVUVariant(const VU_INT32* values, VU_UINT32 count) { Set(values, count); }
    CVUVariant(const glm::quat& value) : m_value(value) {}
    CVUVariant(const CVUString& value) : m_value(value) {}
    CVUVariant(const CVUVariant& other) : m_value(other.m_value) {}

    // A value of a kind kept on the heap (all but float and int) that replaces
    // one of its own kind is written into the held copy: a variant assigned
    // on every frame allocates only when the kind changes or an array or
    // string outgrows its buffer.
    CVUVariant& operator=(const CVUVariant& other);

    // Each Set replaces kind and value. A float vector or quaternion of the
    // kind already held is written in place, without a new heap copy.
    void SetInvalid() { m_value.Clear(); }
    void Set(VU_FLOAT value);
    void Set(const VU_FLOAT* values, VU_UINT32 count);
    void Set(const glm::vec3& value);
    void Set(VU_FLOAT x, VU_FLOAT y, VU_FLOAT z) { Set(glm::vec3(x, y, z)); }
    void Set(VU_INT32 value);
    void Set(const VU_INT32* values, VU_UINT32 count);
    void Set(const glm::quat& value);
    void Set(const CVUString& value);

    TYPE GetType() const;
    bool IsValid() const { return !m_value.Empty(); }
    // A byte estimate for memory accounting.
    VU_INT32 GetApproximateSize() const;

    // Typed reading. A reader that cannot answer logs "Variant uninitialized"
    // (nothing held) or "Incorrect Type: <kind>" and returns its default.
    VU_FLOAT GetAsFloat() const;
    VU_INT32 GetAsInt() const;
    glm::vec3 GetAsFloatVector() const;
    glm::quat GetAsQuaternion() const;
    CVUString GetAsString() const;
    // A pointer into the held value (valid while the variant is unchanged) and
    // the number of elements behind it. A failing read returns null and
    // leaves *count unchanged.
    const VU_FLOAT* GetAsFloatPointer(size_t* count = nullptr) const;
    const VU_INT32* GetAsIntPointer(size_t* count = nullptr) const;

    // Writes into out the value between a and b at the factors t[0..count-1]
    // (float vectors take one factor per component, reusing the last). Kinds
    // that differ or cannot be blended, a null t or a count of 0 make out
    // invalid. Factors are not clamped. out may be a or b.
    static void Lerp(const CVUVariant& a, const CVUVariant& b, const VU_FLOAT* t, VU_UINT32 count, CVUVariant& out);

    // True when the operation applied; otherwise the value is unchanged.
    bool operator+=(const CVUVariant& other);
    bool operator-=(const CVUVariant& other);
    bool operator*=(const CVUVariant& other);
    bool operator/=(const CVUVariant& other);

    // A copy of this variant with the compound operation applied, when it applies.
    CVUVariant operator+(const CVUVariant& other) const;
    CVUVariant operator-(const CVUVariant& other) const;
    CVUVariant operator*(const CVUVariant& other) const;
    CVUVariant operator/(const CVUVariant& other) const;

    // Natural logarithm and exponential of a float, float vector or int; a copy
    // of any other variant.
    CVUVariant LogOf() const;
    CVUVariant ExpOf() const;
    // The same in place, without a new heap copy; any other variant is unchanged.
    void ReplaceByLog();
    void ReplaceByExp();

private:
    friend bool operator==(const CVUVariant& a, const CVUVariant& b);

    // One of the four compound operations (an ARITHMETIC value of the source).
    bool ApplyArithmetic(int operation, const CVUVariant& other);
    // Applies the function in place to a float, each component of a float
    // vector, or an int; any other value stays.
    void ApplyFunction(VU_FLOAT (*function)(VU_FLOAT));

    CVUAny m_value;
};

bool operator==(const CVUVariant& a, const CVUVariant& b);
bool operator!=(const CVUVariant& a, const CVUVariant& b);

#endif

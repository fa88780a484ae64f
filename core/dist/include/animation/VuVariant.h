#ifndef VUVARIANT_H
#define VUVARIANT_H

#include <glm/vec3.hpp>

#include "utility/VuTypes.h"

// The typed value of the animation system: what a timeline track yields and
// what a node's custom timeline values and effect uniforms receive. So far it
// holds a float, a float vector or an int.
class CVUVariant
{
public:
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

    CVUVariant();
    explicit CVUVariant(VU_FLOAT value);
    explicit CVUVariant(const glm::vec3& value);
    CVUVariant(VU_FLOAT x, VU_FLOAT y, VU_FLOAT z);
    explicit CVUVariant(VU_INT32 value);

    void SetInvalid();
    void Set(VU_FLOAT value);
    void Set(const glm::vec3& value);
    void Set(VU_FLOAT x, VU_FLOAT y, VU_FLOAT z);
    void Set(VU_INT32 value);

    TYPE GetType() const { return m_eType; }
    bool IsValid() const { return m_eType != TYPE_INVALID; }

    // Conversions between the kinds held so far; invalid gives 0.
    VU_FLOAT GetAsFloat() const;
    VU_INT32 GetAsInt() const;
    glm::vec3 GetAsFloatVector() const;

private:
    TYPE m_eType;
    glm::vec3 m_vector;
    VU_INT32 m_nInt;
};

#endif

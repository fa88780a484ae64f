/*
 * Holds a float, a three-part float vector or an integer, with a tag telling which. Floats live in
 * the vector's x and integers in their own field. The getters convert between the kinds, and an
 * invalid variant reads as zero.
 */
#include "animation/VuVariant.h"

CVUVariant::CVUVariant() : m_eType(TYPE_INVALID), m_vector(0.0f), m_nInt(0) {}

CVUVariant::CVUVariant(VU_FLOAT value) : CVUVariant() { Set(value); }

CVUVariant::CVUVariant(const glm::vec3& value) : CVUVariant() { Set(value); }

CVUVariant::CVUVariant(VU_FLOAT x, VU_FLOAT y, VU_FLOAT z) : CVUVariant() { Set(x, y, z); }

CVUVariant::CVUVariant(VU_INT32 value) : CVUVariant() { Set(value); }

void CVUVariant::SetInvalid()
{
    m_eType = TYPE_INVALID;
    m_vector = glm::vec3(0.0f);
    m_nInt = 0;
}

void CVUVariant::Set(VU_FLOAT value)
{
    // Zeroes y and z too, so a float 2.5 later read as a vector gives (2.5, 0, 0).
    SetInvalid();
    m_eType = TYPE_FLOAT;
    m_vector.x = value;
}

void CVUVariant::Set(const glm::vec3& value)
{
    SetInvalid();
    m_eType = TYPE_FLOAT_VECTOR;
    m_vector = value;
}

void CVUVariant::Set(VU_FLOAT x, VU_FLOAT y, VU_FLOAT z) { Set(glm::vec3(x, y, z)); }

void CVUVariant::Set(VU_INT32 value)
{
    SetInvalid();
    m_eType = TYPE_INT;
    m_nInt = value;
}

VU_FLOAT CVUVariant::GetAsFloat() const
{
    return m_eType == TYPE_INT ? static_cast<VU_FLOAT>(m_nInt) : m_vector.x;
}

VU_INT32 CVUVariant::GetAsInt() const
{
    // The cast cuts towards zero: 2.9 gives 2 and -2.9 gives -2. A vector yields only its x.
    return m_eType == TYPE_INT ? m_nInt : static_cast<VU_INT32>(m_vector.x);
}

glm::vec3 CVUVariant::GetAsFloatVector() const
{
    return m_eType == TYPE_INT ? glm::vec3(static_cast<VU_FLOAT>(m_nInt), 0.0f, 0.0f) : m_vector;
}

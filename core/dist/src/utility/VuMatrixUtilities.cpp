// Matrix helpers.

#include "utility/VuMatrixUtilities.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/epsilon.hpp>

// Transforms points, projects vectors and inverts matrices held in glm's column-major layout,
// where m[c][r] is column c, row r. The functions share no state and can be called in any order.
// TransformVector treats v as a point with w = 1, so translation is added, and it neither computes
// nor divides by the resulting w. SafeInverse reports through its result whether the matrix could
// be inverted, and the explicit instantiations at the end let other files link to its float and
// double forms.
glm::vec3 CVUMatrixUtilities::TransformVector(const glm::mat4 &m, const glm::vec3 &v)
{
    glm::vec3 result;
    for (int r = 0; r < 3; ++r)
    {
        result[r] = m[0][r] * v.x + m[1][r] * v.y + m[2][r] * v.z + m[3][r];
    }
    return result;
}

// Scales b by dot(a, b) / dot(b, b), so b need not be unit length but must not be zero. With a =
// (2, 3, 0) and b = (4, 0, 0) the factor is 8 / 16 = 0.5 and the result (2, 0, 0).
glm::vec3 CVUMatrixUtilities::ProjectVector(const glm::vec3 &a, const glm::vec3 &b)
{
    return b * (glm::dot(a, b) / glm::dot(b, b));
}

// On false, out has still been overwritten and holds the undivided adjugate. It must be a
// different matrix from m, because m[0] is read again after out is written.
template <typename T>
bool CVUMatrixUtilities::SafeInverse(const glm::tmat4x4<T> &m, glm::tmat4x4<T> &out)
{
    typedef glm::tvec4<T> Vec4;

    // The adjugate by cofactor expansion over 2x2 sub-determinants.
    const T c00 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    const T c02 = m[1][2] * m[3][3] - m[3][2] * m[1][3];
    const T c03 = m[1][2] * m[2][3] - m[2][2] * m[1][3];
    const T c04 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    const T c06 = m[1][1] * m[3][3] - m[3][1] * m[1][3];
    const T c07 = m[1][1] * m[2][3] - m[2][1] * m[1][3];
    const T c08 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    const T c10 = m[1][1] * m[3][2] - m[3][1] * m[1][2];
    const T c11 = m[1][1] * m[2][2] - m[2][1] * m[1][2];
    const T c12 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    const T c14 = m[1][0] * m[3][3] - m[3][0] * m[1][3];
    const T c15 = m[1][0] * m[2][3] - m[2][0] * m[1][3];
    const T c16 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    const T c18 = m[1][0] * m[3][2] - m[3][0] * m[1][2];
    const T c19 = m[1][0] * m[2][2] - m[2][0] * m[1][2];
    const T c20 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
    const T c22 = m[1][0] * m[3][1] - m[3][0] * m[1][1];
    const T c23 = m[1][0] * m[2][1] - m[2][0] * m[1][1];

    const Vec4 fac0(c00, c00, c02, c03);
    const Vec4 fac1(c04, c04, c06, c07);
    const Vec4 fac2(c08, c08, c10, c11);
    const Vec4 fac3(c12, c12, c14, c15);
    const Vec4 fac4(c16, c16, c18, c19);
    const Vec4 fac5(c20, c20, c22, c23);

    const Vec4 vec0(m[1][0], m[0][0], m[0][0], m[0][0]);
    const Vec4 vec1(m[1][1], m[0][1], m[0][1], m[0][1]);
    const Vec4 vec2(m[1][2], m[0][2], m[0][2], m[0][2]);
    const Vec4 vec3(m[1][3], m[0][3], m[0][3], m[0][3]);

    const Vec4 inv0(vec1 * fac0 - vec2 * fac1 + vec3 * fac2);
    const Vec4 inv1(vec0 * fac0 - vec2 * fac3 + vec3 * fac4);
    const Vec4 inv2(vec0 * fac1 - vec1 * fac3 + vec3 * fac5);
    const Vec4 inv3(vec0 * fac2 - vec1 * fac4 + vec2 * fac5);

    const Vec4 signA(1, -1, 1, -1);
    const Vec4 signB(-1, 1, -1, 1);
    // The alternating signs form the cofactor checkerboard, starting with plus at [0][0].
    out = glm::tmat4x4<T>(inv0 * signA, inv1 * signB, inv2 * signA, inv3 * signB);

    // The first row of the adjugate holds the cofactors of m's first column, so their dot product
    // is the determinant without further expansion.
    const Vec4 row0(out[0][0], out[1][0], out[2][0], out[3][0]);
    const Vec4 dot0(m[0] * row0);
    const T determinant = (dot0.x + dot0.y) + (dot0.z + dot0.w);

    // The limit is absolute, not relative to the matrix's scale: scaling the three axes by 0.001
    // gives a determinant of about 1e-9, which float rejects and double accepts. A NaN determinant
    // fails the comparison and also returns false.
    if (std::fabs(determinant - static_cast<T>(0)) >= glm::epsilon<T>())
    {
        for (int c = 0; c < 4; ++c)
        {
            out[c] /= determinant;
        }
        return true;
    }
    return false;
}

template bool CVUMatrixUtilities::SafeInverse<float>(const glm::tmat4x4<float> &, glm::tmat4x4<float> &);
template bool CVUMatrixUtilities::SafeInverse<double>(const glm::tmat4x4<double> &, glm::tmat4x4<double> &);

#ifndef VUMATRIXUTILITIES_H
#define VUMATRIXUTILITIES_H

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

// Matrix helpers over GLM's column-major matrices (element [c][r] is column
// c, row r).
class CVUMatrixUtilities
{
public:
    // x, y and z of m * (v, 1): the fourth row is not used, nothing is
    // divided by w.
    static glm::vec3 TransformVector(const glm::mat4 &m, const glm::vec3 &v);
    // The projection of a onto the direction of b (b must not be zero).
    static glm::vec3 ProjectVector(const glm::vec3 &a, const glm::vec3 &b);
    // The inverse of m into out, unless |determinant| is below the element
    // type's epsilon: then false, and out must not be read. Built for float
    // and double.
    template <typename T>
    static bool SafeInverse(const glm::tmat4x4<T> &m, glm::tmat4x4<T> &out);
};

#endif

/*
 * Checks the matrix helpers on cases worked out by hand or through glm itself: transforming a
 * point, projecting one vector onto another, and inverting with a refusal for nearly singular
 * matrices.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/matrix_access.hpp>
#include <glm/matrix.hpp>

#include "utility/VuMatrixUtilities.h"

TEST(MatrixUtilities, TransformVectorDoesNotDivide)
{
    const glm::mat4 translate = glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3));
    const glm::vec3 moved = CVUMatrixUtilities::TransformVector(translate, glm::vec3(1, 1, 1));
    EXPECT_EQ(glm::vec3(2, 3, 4), moved);

    const glm::mat4 perspective = glm::perspective(1.0f, 1.0f, 1.0f, 100.0f);
    const glm::vec3 point(1, 2, -10);
    const glm::vec4 full = perspective * glm::vec4(point, 1.0f);
    const glm::vec3 result = CVUMatrixUtilities::TransformVector(perspective, point);
    EXPECT_FLOAT_EQ(full.x, result.x);
    EXPECT_FLOAT_EQ(full.y, result.y);
    EXPECT_FLOAT_EQ(full.z, result.z);
    // Here w is 10, the distance in front of the camera, so a division by w would have changed the
    // results compared above.
    EXPECT_NE(1.0f, full.w);
}

TEST(MatrixUtilities, ProjectVector)
{
    // The dot product 6 over the squared length 4 gives 1.5, and 1.5 times (2, 0, 0) is (3, 0, 0):
    // the length of the axis does not matter.
    const glm::vec3 p = CVUMatrixUtilities::ProjectVector(glm::vec3(3, 4, 0), glm::vec3(2, 0, 0));
    EXPECT_EQ(glm::vec3(3, 0, 0), p);
}

TEST(MatrixUtilities, SafeInverse)
{
    glm::mat4 out;
    EXPECT_TRUE(CVUMatrixUtilities::SafeInverse(glm::mat4(1.0f), out));
    EXPECT_EQ(glm::mat4(1.0f), out);

    glm::mat4 m = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(4, -2, 7)), 0.7f, glm::vec3(1, 2, 3));
    m = glm::scale(m, glm::vec3(2, 3, 0.5f));
    ASSERT_TRUE(CVUMatrixUtilities::SafeInverse(m, out));
    const glm::mat4 product = m * out;
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            // glm indexes the column first; the tolerance allows for float rounding.
            EXPECT_NEAR(c == r ? 1.0f : 0.0f, product[c][r], 1e-5f);
        }
    }

    glm::mat4 tiny(1.0f);
    // The determinant is 1e-8, below FLT_EPSILON, so the inverse is refused. The next matrix has
    // exactly FLT_EPSILON and is accepted: the limit itself still passes.
    tiny[0][0] = 1e-8f;
    EXPECT_FALSE(CVUMatrixUtilities::SafeInverse(tiny, out));
    glm::mat4 edge(1.0f);
    edge[0][0] = FLT_EPSILON;
    EXPECT_TRUE(CVUMatrixUtilities::SafeInverse(edge, out));

    glm::dmat4 dm(2.0);
    glm::dmat4 dout;
    EXPECT_TRUE(CVUMatrixUtilities::SafeInverse(dm, dout));
    EXPECT_DOUBLE_EQ(0.5, dout[2][2]);
    glm::dmat4 dsingular(1.0);
    dsingular[1][1] = 1e-17;
    EXPECT_FALSE(CVUMatrixUtilities::SafeInverse(dsingular, dout));
}

// Masks: the quad and material built from the mask image, and the model
// matrix that follows the node.
#include <gtest/gtest.h>

#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "asset/VuAssetTexture.h"
#include "asset/VuSystemAssetHelper.h"
#include "graphics/VuBitmap.h"
#include "renderer/VuMask.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuNullSoftwareUniformBuffer.h"
#include "support/VuTestEngine.h"

namespace
{
// The pixels are left unset, since these tests look at the image's size and identity and draw
// nothing.
CVUSharedPtr<CVUAssetTexture> Image(int width, int height)
{
    CVUSharedPtr<CVUBitmap> bitmap(new CVUBitmap());
    bitmap->Create(width, height);
    CVUSharedPtr<CVUAssetTexture> texture(new CVUAssetTexture());
    texture->SetBitmap(bitmap);
    return texture;
}

class Mask : public ::testing::Test
{
protected:
    CVUTestEngine m_engine;
};
}  // namespace

TEST_F(Mask, AnImageGivesAQuadOfItsSizeOnTheFlippedQuadAndATexturedRGBMaterial)
{
    // A new mask has neither mesh nor material; SetImage builds both.
    CVUMask mask;
    EXPECT_TRUE(mask.GetMesh().IsNull());
    EXPECT_TRUE(mask.GetMaterial().IsNull());
    CVUSharedPtr<CVUAssetTexture> image = Image(256, 128);
    mask.SetImage(image);

    ASSERT_TRUE(mask.GetMesh());
    // The vertex buffer is the shared unit quad, so the image size has to show up in the mesh
    // transform: 256 across and 128 down.
    EXPECT_EQ(CVUSystemAssetHelper::GetAssetNormalizedQuadYFlippedVBO(), mask.GetMesh()->GetVertexBuffer(0));
    EXPECT_FLOAT_EQ(256.0f, mask.GetMesh()->GetTransform()[0][0]);
    EXPECT_FLOAT_EQ(128.0f, mask.GetMesh()->GetTransform()[1][1]);

    CVUSharedPtr<CVUMaterial> material = mask.GetMaterial();
    ASSERT_TRUE(material);
    ASSERT_EQ(1u, material->GetTextureBindings().size());
    EXPECT_EQ(image, material->GetTexture(0));
    // Checked first because two null programs would also compare equal on the next line.
    ASSERT_TRUE(CVUSystemAssetHelper::GetAssetProgramRGB());
    EXPECT_EQ(CVUSystemAssetHelper::GetAssetProgramRGB(), material->GetShaderProgram());
    EXPECT_EQ(CVURenderSystem::VU_BLEND_PREMULTIPLIED, material->GetBlendMode());
    const CVUNullSoftwareUniformBuffer* uniforms =
        dynamic_cast<const CVUNullSoftwareUniformBuffer*>(material->GetShaderUniforms().Get());
    ASSERT_NE(nullptr, uniforms);
    const std::vector<char>* matrix = uniforms->Get(CVUUniformBufferId::s_VuTextureMatrixID[0]);
    ASSERT_NE(nullptr, matrix);
    // The size is confirmed before the copy below, which reads nine floats, 36 bytes, from the
    // buffer.
    ASSERT_EQ(sizeof(glm::mat3), matrix->size());
    glm::mat3 values;
    std::memcpy(static_cast<void*>(&values), matrix->data(), sizeof(values));
    EXPECT_EQ(glm::mat3(1.0f), values);

    // Each image makes a new material.
    mask.SetImage(image);
    // The local reference keeps the first material alive, so the second cannot reuse its address
    // and look equal.
    EXPECT_NE(material, mask.GetMaterial());
}

TEST_F(Mask, AnEmptyImageGivesAZeroSizeQuadAndAProgramOnly)
{
    CVUMask mask;
    // With no image the width and height count as zero, yet mesh and material are still built;
    // only the texture binding is left out.
    mask.SetImage(CVUSharedPtr<CVUAssetTexture>());
    ASSERT_TRUE(mask.GetMesh());
    EXPECT_FLOAT_EQ(0.0f, mask.GetMesh()->GetTransform()[0][0]);
    EXPECT_FLOAT_EQ(0.0f, mask.GetMesh()->GetTransform()[1][1]);
    ASSERT_TRUE(mask.GetMaterial());
    EXPECT_TRUE(mask.GetMaterial()->GetTextureBindings().empty());
    EXPECT_EQ(CVUSystemAssetHelper::GetAssetProgramRGB(), mask.GetMaterial()->GetShaderProgram());
}

// The matrix needs no engine, so this test runs without the fixture.
TEST(MaskMatrix, TheModelMatrixIsTheMaskTransformTimesTheNodeMatrix)
{
    CVUMask mask;
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), glm::vec3(10.0f, 20.0f, 0.0f));
    mask.CalculateModelMatrix(world);
    EXPECT_EQ(world, mask.GetModelMatrix());
    const glm::mat4 transform = glm::scale(glm::mat4(1.0f), glm::vec3(2.0f, 3.0f, 1.0f));
    mask.SetTransform(transform);
    // Setting the transform alone leaves the old result in place until CalculateModelMatrix runs
    // again.
    EXPECT_EQ(world, mask.GetModelMatrix());
    mask.CalculateModelMatrix(world);
    // Scaling by 2 and 3 after the move turns the translation (10, 20) into (20, 60); the other
    // order would leave it at (10, 20), so the two products can be told apart.
    EXPECT_EQ(transform * world, mask.GetModelMatrix());
    EXPECT_NE(world * transform, mask.GetModelMatrix());
}

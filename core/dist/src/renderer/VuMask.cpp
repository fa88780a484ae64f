/*
 * Holds a quad the size of an image, the material that draws it and a model matrix. SetImage
 * builds quad and material together, and CalculateModelMatrix combines the mask's own transform
 * with a given world matrix.
 */
#include "renderer/VuMask.h"

#include "asset/VuAssetTexture.h"
#include "asset/VuSystemAssetHelper.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderSystem.h"

CVUMask::CVUMask() : m_pMesh(), m_pMaterial(), m_modelMatrix(1.0f), m_transform(1.0f) {}

CVUMask::~CVUMask()
{
    m_pMaterial.Reset();
    m_pMesh.Reset();
}

void CVUMask::SetImage(const CVUSharedPtr<CVUAssetTexture>& image)
{
    // A fresh material each time, so no binding of an earlier image remains. A null image leaves
    // it untextured and the quad 0 x 0.
    m_pMaterial = CVUSharedPtr<CVUMaterial>(new CVUMaterial());
    float width = 0.0f;
    float height = 0.0f;
    if (image)
    {
        // Slot 0 without a matrix: VuTextureMatrix0 is the identity.
        m_pMaterial->SetTexture(0, image.StaticCast<CVUAssetTextureBase>(), static_cast<VU_FLOAT*>(nullptr));
        width = static_cast<float>(image->GetWidth());
        height = static_cast<float>(image->GetHeight());
    }
    // On the flipped unit quad, whose rows run the other way round.
    CVURenderSystem* renderSystem = CVURenderSystem::PeekInstance();
    CVUMeshFactory* meshes = renderSystem != nullptr ? renderSystem->GetMeshFactory() : nullptr;
    // Null without a render system or mesh factory.
    m_pMesh = meshes != nullptr ? meshes->CreateQuadMesh(width, height, true) : CVUSharedPtr<CVUMesh>();
    m_pMaterial->SetShaderProgram(CVUSystemAssetHelper::GetAssetProgramRGB());
}

void CVUMask::CalculateModelMatrix(const glm::mat4& world)
{
    // With glm's column vectors, world applies first.
    m_modelMatrix = m_transform * world;
}

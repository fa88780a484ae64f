/*
 * Cuts a texture into a grid of equal frames and shows one of them by changing the texture matrix
 * of a material. The constructor builds the material and a quad of one frame's size and works out
 * the grid; DisplayFrame then turns a frame number into a cell, counted along the rows, without
 * touching the quad. When no whole frame fits, the grid stays 1 x 1 and frame 0 covers the whole
 * texture.
 */
#include "scenetree/VuSpriteSheet.h"

#include <algorithm>
#include <cmath>

#include "asset/VuAssetTexture.h"
#include "asset/VuSystemAssetHelper.h"
#include "logging/VuLog.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderSystem.h"

namespace
{
const char* const LOG_TAG = "SpriteSheet";

// Whole frames that fit along one axis; 0 for a frame size that is not positive.
VU_UINT32 FramesAlong(VU_UINT32 textureSize, float frameSize)
{
    // Written as a negated comparison so that a NaN frame size also gives 0.
    if (!(frameSize > 0.0f))
    {
        return 0;
    }
    // The cast below drops the fraction: 100 / 32 is 3.125, so 3 frames fit. A quotient too large
    // for 32 bits gives 0, since casting it would be undefined.
    const float count = static_cast<float>(textureSize) / frameSize;
    return count < 4294967040.0f ? static_cast<VU_UINT32>(count) : 0;
}
}  // namespace

SpriteSheet::SpriteSheet(const CVUSharedPtr<CVUAssetTexture>& texture, float frameWidth, float frameHeight)
    : m_pTexture(texture),
      m_fFrameWidth(frameWidth),
      m_fFrameHeight(frameHeight),
      m_uTextureWidth(0),
      m_uTextureHeight(0),
      m_pMaterial(new CVUMaterial()),
      m_uColumns(1),
      m_uRows(1)
{
    m_pMaterial->SetTexture(0, m_pTexture, nullptr);
    m_pMaterial->SetShaderProgram(CVUSystemAssetHelper::GetAssetProgramRGB());
    if (m_pTexture)
    {
        // A negative size would turn into a huge unsigned number, so it is raised to 0. Without a
        // texture both sizes stay 0 and the check below reports it.
        m_uTextureWidth = static_cast<VU_UINT32>(std::max(0, m_pTexture->GetWidth()));
        m_uTextureHeight = static_cast<VU_UINT32>(std::max(0, m_pTexture->GetHeight()));
    }
    m_pMesh = CVURenderSystem::GetInstance()->GetMeshFactory()->CreateQuadMesh(frameWidth, frameHeight, true);

    const VU_UINT32 columns = FramesAlong(m_uTextureWidth, frameWidth);
    const VU_UINT32 rows = FramesAlong(m_uTextureHeight, frameHeight);
    if (columns == 0 || rows == 0)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "Image size mismatch: a %u x %u texture holds no %g x %g frame; the sheet shows it whole",
               m_uTextureWidth, m_uTextureHeight, static_cast<double>(frameWidth),
               static_cast<double>(frameHeight));
        // Leaving here keeps the 1 x 1 grid set in the initializer list, which
        // CalculateTextureMatrix can divide by.
        return;
    }
    if (std::fmod(static_cast<float>(m_uTextureWidth), frameWidth) != 0.0f ||
        std::fmod(static_cast<float>(m_uTextureHeight), frameHeight) != 0.0f)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "Image size mismatch: a %u x %u texture is no whole multiple of %g x %g frames; %u x %u are used",
               m_uTextureWidth, m_uTextureHeight, static_cast<double>(frameWidth),
               static_cast<double>(frameHeight), columns, rows);
    }
    m_uColumns = columns;
    m_uRows = rows;
}

SpriteSheet::~SpriteSheet() {}

// Scales the texture coordinates to one cell and moves them to it. In a 4 x 2 grid, frame 6 is
// column 2, row 1: scale 0.25 by 0.5, offset 0.5 by 0.5.
glm::mat3 SpriteSheet::CalculateTextureMatrix(int frame) const
{
    // Multiplied in 64 bits, as the product of two 32-bit counts may not fit in 32.
    const VU_UINT64 frames = static_cast<VU_UINT64>(m_uColumns) * m_uRows;
    if (frame < 0 || static_cast<VU_UINT64>(frame) >= frames)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Invalid index: frame %d is outside the %u x %u grid; showing frame 0",
               frame, m_uColumns, m_uRows);
        frame = 0;
    }
    const VU_UINT32 column = static_cast<VU_UINT32>(frame) % m_uColumns;
    const VU_UINT32 row = static_cast<VU_UINT32>(frame) / m_uColumns;
    const float width = 1.0f / static_cast<float>(m_uColumns);
    const float height = 1.0f / static_cast<float>(m_uRows);
    glm::mat3 m(0.0f);
    m[0][0] = width;
    m[1][1] = height;
    // glm indexes the column first, so m[2] is the column that holds the offset.
    m[2][0] = width * static_cast<float>(column);
    m[2][1] = height * static_cast<float>(row);
    return m;
}

void SpriteSheet::DisplayFrame(int frame)
{
    m_pMaterial->SetTexture(0, m_pTexture, CalculateTextureMatrix(frame));
}

#ifndef VUSPRITESHEET_H
#define VUSPRITESHEET_H

#include <glm/mat3x3.hpp>

#include "smartptr/VuSharedPtr.h"
#include "utility/VuTypes.h"

class CVUAssetTexture;
class CVUMaterial;
class CVUMesh;

// A texture cut into a grid of equal frames, with a frame-sized quad and a
// material whose texture matrix selects one frame. Frame i lies in column
// i mod columns and row i div columns, row 0 at texture coordinate t = 0.
// A texture smaller than one frame, or not a whole multiple of the frame
// size, is logged when the sheet is made; a frame outside the grid is logged
// and frame 0 is shown instead, so nothing is read outside the texture.
class SpriteSheet
{
public:
    SpriteSheet(const CVUSharedPtr<CVUAssetTexture>& texture, float frameWidth, float frameHeight);
    ~SpriteSheet();

    // Material slot 0 = the texture with the frame's texture matrix.
    void DisplayFrame(int frame);
    glm::mat3 CalculateTextureMatrix(int frame) const;

    const CVUSharedPtr<CVUMesh>& GetMesh() const { return m_pMesh; }
    const CVUSharedPtr<CVUMaterial>& GetMaterial() const { return m_pMaterial; }
    const CVUSharedPtr<CVUAssetTexture>& GetTexture() const { return m_pTexture; }
    VU_UINT32 GetColumns() const { return m_uColumns; }
    VU_UINT32 GetRows() const { return m_uRows; }

private:
    SpriteSheet(const SpriteSheet&) = delete;
    SpriteSheet& operator=(const SpriteSheet&) = delete;

    CVUSharedPtr<CVUAssetTexture> m_pTexture;
    float m_fFrameWidth;
    float m_fFrameHeight;
    VU_UINT32 m_uTextureWidth;
    VU_UINT32 m_uTextureHeight;
    CVUSharedPtr<CVUMesh> m_pMesh;
    CVUSharedPtr<CVUMaterial> m_pMaterial;
    // The grid, each at least 1 so that no frame divides by zero.
    VU_UINT32 m_uColumns;
    VU_UINT32 m_uRows;
};

#endif

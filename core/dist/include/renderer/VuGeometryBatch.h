#ifndef VUGEOMETRYBATCH_H
#define VUGEOMETRYBATCH_H

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "smartptr/VuSharedPtr.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

class CVUAssetBufferObjectData;
class CVUAssetShaderProgram;
class CVUAssetTexture;
class CVUAssetTextureBase;
class CVUBufferObject;
class CVUMaterial;
class CVUMesh;
class CVUOffscreenRenderTarget;

// An immediate-mode 2-D drawer for developer overlays: coloured or textured
// rectangles, outlines and text in a built-in 9 x 16 bitmap font, given in
// surface pixels (y down) and drawn over the frame. Quads collect in the CPU
// copy of one of 64 ring vertex buffers and are drawn 300 at most per draw,
// one draw per run of one texture. One instance, made on first use on the
// drawing thread and deleted by the application's lifecycle delete queue.
// Every user brackets its drawing with Begin and End.
class CVUGeometryBatch
{
public:
    enum VU_TEXT_STYLE
    {
        VU_TEXT_STYLE_PLAIN = 0,
        VU_TEXT_STYLE_DROP_SHADOW = 1,
        VU_TEXT_STYLE_OUTLINE = 2
    };

    // From the smallest text to the largest.
    enum VU_TEXT_SIZE
    {
        VU_TEXT_SIZE_TINY = 0,
        VU_TEXT_SIZE_SMALL = 1,
        VU_TEXT_SIZE_MEDIUM = 2,
        VU_TEXT_SIZE_LARGE = 3,
        VU_TEXT_SIZE_HUGE = 4
    };

    struct TEXT_SIZE_INFO
    {
        glm::ivec2 m_cellSize;
        float m_fScale;
    };

    static constexpr int MAX_QUADS = 300;
    static constexpr int RING_SIZE = 64;
    static constexpr int VERTEX_SIZE = 32;

    static CVUGeometryBatch* GetInstance();
    // The instance when one exists; never creates one.
    static CVUGeometryBatch* PeekInstance() { return s_pInstance; }
    ~CVUGeometryBatch();

    void Begin();
    void End();
    // rect is (x, y, width, height) in pixels; uv the texture coordinates of
    // the left, top, right and bottom edges; colours are not premultiplied.
    void DrawRect(const CVUSharedPtr<CVUAssetTextureBase>& texture, const glm::vec4& rect, const glm::vec4& colour,
                  const glm::vec4& uv);
    void DrawRect(const glm::vec4& rect, const glm::vec4& colour, const glm::vec4& uv);
    // Four rectangles along the inside of rect.
    void DrawOutline(const glm::vec4& rect, const glm::vec4& colour, float lineWidth);
    // "^" followed by three digits sets red, green and blue to digit / 9.
    void DrawText(const CVUString& text, const glm::vec2& position, const glm::vec4& colour, float scale,
                  VU_TEXT_STYLE style);
    void DrawRectWithRenderTarget(const CVUSharedPtr<CVUOffscreenRenderTarget>& target, const glm::vec4& rect,
                                  const glm::vec4& colour, const glm::vec4& uv);
    void Flush();

    static TEXT_SIZE_INFO GetTextSizeForCurrentSurface(VU_TEXT_SIZE size);

    // For inspection.
    int GetRingIndex() const { return m_iRingIndex; }
    int GetPendingQuads() const { return m_iPendingQuads; }
    bool IsBegun() const { return m_bBegun; }
    VU_UINT32 GetFlushCount() const { return m_uFlushCount; }
    const CVUSharedPtr<CVUMesh>& GetMesh() const { return m_pMesh; }
    const CVUSharedPtr<CVUMaterial>& GetMaterial() const { return m_pMaterial; }
    const CVUSharedPtr<CVUAssetTexture>& GetFontTexture() const { return m_pFontTexture; }
    const CVUSharedPtr<CVUAssetTexture>& GetWhiteTexture() const { return m_pWhiteTexture; }
    const CVUSharedPtr<CVUAssetTexture>& GetSmoothFontTexture() const { return m_pSmoothFontTexture; }
    const CVUSharedPtr<CVUAssetBufferObjectData>& GetRingBuffer(int index) const { return m_ring[index]; }
    // The vertex memory of the quad written last (8 floats per vertex).
    const float* GetWrittenVertices(int quad) const;

private:
    CVUGeometryBatch();
    CVUGeometryBatch(const CVUGeometryBatch&) = delete;
    CVUGeometryBatch& operator=(const CVUGeometryBatch&) = delete;

    CVUBufferObject* RingObject(int index) const;
    void MapCurrent();

    static CVUGeometryBatch* s_pInstance;

    unsigned char* m_pWrite;
    float m_fScaleX;
    float m_fScaleY;
    CVUSharedPtr<CVUAssetTextureBase> m_pCurrentTexture;
    CVUSharedPtr<CVUAssetShaderProgram> m_pProgram;
    CVUSharedPtr<CVUAssetBufferObjectData> m_pIndexBuffer;
    CVUSharedPtr<CVUAssetBufferObjectData> m_ring[RING_SIZE];
    CVUSharedPtr<CVUMesh> m_pMesh;
    CVUSharedPtr<CVUMaterial> m_pMaterial;
    int m_iRingIndex;
    bool m_bBegun;
    int m_iPendingQuads;
    CVUSharedPtr<CVUAssetTexture> m_pFontTexture;
    CVUSharedPtr<CVUAssetTexture> m_pWhiteTexture;
    // The font's image again, filtered linearly, for text at scales that are
    // not whole numbers: nearest sampling would drop rows and columns of the
    // glyphs there. Kept by the batch alone, never listed among the assets.
    CVUSharedPtr<CVUAssetTexture> m_pSmoothFontTexture;
    // Where quads are written when a ring buffer keeps no CPU copy (the null
    // back end).
    std::vector<unsigned char> m_scratch;
    VU_UINT32 m_uFlushCount;
};

#endif

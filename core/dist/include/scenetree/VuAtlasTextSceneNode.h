#ifndef VUATLASTEXTSCENENODE_H
#define VUATLASTEXTSCENENODE_H

#include "scenetree/VuTextSceneNode.h"
#include "smartptr/VuSharedPtr.h"

class CVUAssetBufferObjectData;

// One corner of a glyph quad of the glyph-atlas text node (44 bytes).
struct VU_GLYPH_VERTEX
{
    float x;  // quad corner, in units of the glyph box
    float y;
    float glyphX;  // the quad's first corner, the same on all four vertices
    float glyphY;
    float u;  // the glyph's origin in the atlas, normalised, on all four vertices
    float v;
    float r;  // the run's colour, premultiplied by its alpha
    float g;
    float b;
    float a;
    float page;  // the atlas channel of the glyph: 0 red, 1 green, 2 blue, 3 alpha
};

// The default text node of text layers: one quad per glyph from the text
// engine's shared glyph atlas, drawn with "PROGRAM_3D_TEXT" so that one atlas
// texel covers one screen pixel. Glyphs missing from the atlas are rendered
// into it when the mesh is built. The node's vertex buffer, mesh and material
// are made once and refilled; all glyph meshes share one index buffer.
class CVUAtlasTextSceneNode : public CVUTextSceneNode
{
    VU_DECLARE_RTTI(CVUAtlasTextSceneNode, CVUTextSceneNode, VU_RTTI_INSTANTIABLE)

public:
    CVUAtlasTextSceneNode();
    // Unregisters the vertex buffer from the asset manager.
    virtual ~CVUAtlasTextSceneNode();

    virtual void PrepareToDraw() override;

    // Rebuilds the mesh, size, bounds and, the first time, the material from
    // the current text; the text is no longer dirty afterwards. A text of more
    // than 16383 glyphs draws its first 16383 (with a warning).
    void GenerateTextMesh();

    const CVUSharedPtr<CVUAssetBufferObjectData>& GetVertexBuffer() const { return m_pVertexBuffer; }

private:
    CVUSharedPtr<CVUAssetBufferObjectData> m_pVertexBuffer;
};

#endif

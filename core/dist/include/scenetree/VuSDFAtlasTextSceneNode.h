#ifndef VUSDFATLASTEXTSCENENODE_H
#define VUSDFATLASTEXTSCENENODE_H

#include "scenetree/VuTextSceneNode.h"
#include "smartptr/VuSharedPtr.h"

class CVUAssetBufferObjectData;

// One corner of a glyph quad of the distance-field text node (40 bytes).
struct VU_GLYPH_VERTEX_SDF
{
    float x;  // quad corner, in units of the glyph box
    float y;
    float z;     // 0.001
    float page;  // the atlas channel of the glyph's distance map: 0 red .. 3 alpha
    float u;     // the corner's normalised atlas coordinate
    float v;
    float r;  // the run's colour, premultiplied by its alpha
    float g;
    float b;
    float a;
};

// A text node drawn like the glyph-atlas node, one quad per glyph, but from
// the text engine's distance-field atlas with "PROGRAM_SDF_TEXT": every glyph
// is rendered once at the atlas's render size (64) and stays sharp at any
// display size. The text is laid out at the scale that brings its smallest
// font size to the render size, and the mesh transform maps it back.
//
// A world surface scale or a smallest font size of 0 (a parent scaled from 0
// by an animation) draws nothing until the scale returns.
class CVUSDFAtlasTextSceneNode : public CVUTextSceneNode
{
    VU_DECLARE_RTTI(CVUSDFAtlasTextSceneNode, CVUTextSceneNode, VU_RTTI_INSTANTIABLE)

public:
    // The distance-field atlas the first node makes when the engine has none.
    static constexpr VU_INT32 SDF_RENDER_SIZE = 64;
    static constexpr VU_INT32 SDF_RADIUS = 4;

    CVUSDFAtlasTextSceneNode();
    // Unregisters the vertex buffer from the asset manager.
    virtual ~CVUSDFAtlasTextSceneNode();

    virtual void PrepareToDraw() override;

    // Rebuilds the mesh, size, bounds and, the first time, the material from
    // the current text; the text is no longer dirty afterwards. The node's
    // cached layout is then the scaled one.
    void GenerateTextMesh();

    const CVUSharedPtr<CVUAssetBufferObjectData>& GetVertexBuffer() const { return m_pVertexBuffer; }

private:
    CVUSharedPtr<CVUAssetBufferObjectData> m_pVertexBuffer;
};

#endif

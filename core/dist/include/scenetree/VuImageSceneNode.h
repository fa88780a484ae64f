#ifndef VUIMAGESCENENODE_H
#define VUIMAGESCENENODE_H

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "scenetree/VuSceneNode.h"

// Draws one image as a textured rectangle inside the node's size. The node
// draws with its mesh (a unit quad placed by the mesh's own transform) and
// material 0, whose texture slot 0 holds the image; it never replaces them,
// it only sets the mesh transform, the texture's wrap modes and slot 0's
// texture matrix. The size mode relates the image's rectangle to the node's,
// the alignment places it in the free space, the image scale enlarges it, and
// a repeat mode other than none lets the texture cover the whole node.
class CVUImageSceneNode : public CVUSceneNode
{
    VU_DECLARE_RTTI(CVUImageSceneNode, CVUSceneNode, VU_RTTI_INSTANTIABLE)

public:
    enum SIZE_MODE
    {
        SIZE_MODE_STRETCH = 0,
        SIZE_MODE_FILL = 1,
        SIZE_MODE_FIT = 2,
        SIZE_MODE_ORIGINAL_SIZE = 3
    };

    enum REPEAT_MODE
    {
        REPEAT_MODE_NONE = 0,
        REPEAT_MODE_TILE = 1,
        REPEAT_MODE_MIRROR = 2,
        REPEAT_MODE_CLAMP = 3
    };

    CVUImageSceneNode();
    virtual ~CVUImageSceneNode();

    // Freezes the current size as the image's design size and reads the
    // "size-mode" and "repeat-mode" properties. Leaves the mesh alone.
    virtual bool Init() override;
    virtual void SetSize(const glm::vec3& size, bool requestLayout) override;
    virtual void Measure(const MeasureSpec& width, const MeasureSpec& height, const MeasureSpec& depth) override;
    using CVUSceneNode::SetSize;

    // Each setter with a new value requests layout and recomputes the mesh.
    void SetSizeMode(SIZE_MODE mode);
    SIZE_MODE GetSizeMode() const { return m_eSizeMode; }
    void SetRepeatMode(REPEAT_MODE mode);
    REPEAT_MODE GetRepeatMode() const { return m_eRepeatMode; }
    void SetImageScale(const glm::vec2& scale);
    const glm::vec2& GetImageScale() const { return m_ImageScale; }
    void SetImageAlignment(const glm::vec2& alignment);
    const glm::vec2& GetImageAlignment() const { return m_ImageAlignment; }
    const glm::vec3& GetOriginalSize() const { return m_OriginalSize; }

    // Recomputes the mesh transform, the texture's wrap modes and slot 0's
    // texture matrix. Does nothing without a mesh, material 0 or its texture.
    void RecalculateMesh();

private:
    // The size mode in effect: an image without a design size has no aspect
    // ratio, so it stretches whatever mode is set.
    SIZE_MODE GetEffectiveSizeMode() const;
    void Changed();

    SIZE_MODE m_eSizeMode;
    glm::vec3 m_OriginalSize;
    REPEAT_MODE m_eRepeatMode;
    glm::vec2 m_ImageScale;
    glm::vec2 m_ImageAlignment;
};

#endif

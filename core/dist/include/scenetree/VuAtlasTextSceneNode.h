#ifndef VUATLASTEXTSCENENODE_H
#define VUATLASTEXTSCENENODE_H

#include "scenetree/VuTextSceneNode.h"

// A text node drawn from glyph-atlas (bitmap glyphs packed in a shared atlas).
// So far it is registered and keeps the text, but draws nothing.
class CVUAtlasTextSceneNode : public CVUTextSceneNode
{
    VU_DECLARE_RTTI(CVUAtlasTextSceneNode, CVUTextSceneNode, VU_RTTI_INSTANTIABLE)

public:
    CVUAtlasTextSceneNode();
    virtual ~CVUAtlasTextSceneNode();

    // Builds nothing yet: the mesh of this kind is still to come.
    virtual void PrepareToDraw() override;
};

#endif

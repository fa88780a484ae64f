#ifndef VUATLASTEXTSCENENODE_H
#define VUATLASTEXTSCENENODE_H

#include "scenetree/VuTextSceneNode.h"

// A text node drawn from glyph-atlas (bitmap glyphs packed in a shared atlas). So far only its registration exists.
class CVUAtlasTextSceneNode : public CVUTextSceneNode
{
    VU_DECLARE_RTTI(CVUAtlasTextSceneNode, CVUTextSceneNode, VU_RTTI_INSTANTIABLE)

public:
    CVUAtlasTextSceneNode();
    virtual ~CVUAtlasTextSceneNode();
};

#endif

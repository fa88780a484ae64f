#ifndef VUSDFATLASTEXTSCENENODE_H
#define VUSDFATLASTEXTSCENENODE_H

#include "scenetree/VuTextSceneNode.h"

// A text node drawn from distance-field glyphs packed in a shared atlas. So far only its registration exists.
class CVUSDFAtlasTextSceneNode : public CVUTextSceneNode
{
    VU_DECLARE_RTTI(CVUSDFAtlasTextSceneNode, CVUTextSceneNode, VU_RTTI_INSTANTIABLE)

public:
    CVUSDFAtlasTextSceneNode();
    virtual ~CVUSDFAtlasTextSceneNode();
};

#endif

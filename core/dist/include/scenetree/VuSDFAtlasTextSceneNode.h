#ifndef VUSDFATLASTEXTSCENENODE_H
#define VUSDFATLASTEXTSCENENODE_H

#include "scenetree/VuTextSceneNode.h"

// A text node drawn from distance-field glyphs packed in a shared atlas.
// So far it is registered and keeps the text, but draws nothing.
class CVUSDFAtlasTextSceneNode : public CVUTextSceneNode
{
    VU_DECLARE_RTTI(CVUSDFAtlasTextSceneNode, CVUTextSceneNode, VU_RTTI_INSTANTIABLE)

public:
    CVUSDFAtlasTextSceneNode();
    virtual ~CVUSDFAtlasTextSceneNode();

    // Builds nothing yet: the mesh of this kind is still to come.
    virtual void PrepareToDraw() override;
};

#endif

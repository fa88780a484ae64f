#ifndef VUBITMAPTEXTSCENENODE_H
#define VUBITMAPTEXTSCENENODE_H

#include "scenetree/VuTextSceneNode.h"

// A text node drawn from one bitmap rendered for the whole text. So far only its registration exists.
class CVUBitmapTextSceneNode : public CVUTextSceneNode
{
    VU_DECLARE_RTTI(CVUBitmapTextSceneNode, CVUTextSceneNode, VU_RTTI_INSTANTIABLE)

public:
    CVUBitmapTextSceneNode();
    virtual ~CVUBitmapTextSceneNode();
};

#endif

#ifndef VUBITMAPTEXTSCENENODE_H
#define VUBITMAPTEXTSCENENODE_H

#include "scenetree/VuTextSceneNode.h"

// A text node drawn from one bitmap rendered for the whole text.
// So far it is registered and keeps the text, but draws nothing.
class CVUBitmapTextSceneNode : public CVUTextSceneNode
{
    VU_DECLARE_RTTI(CVUBitmapTextSceneNode, CVUTextSceneNode, VU_RTTI_INSTANTIABLE)

public:
    CVUBitmapTextSceneNode();
    virtual ~CVUBitmapTextSceneNode();

    // Builds nothing yet: the mesh of this kind is still to come.
    virtual void PrepareToDraw() override;
};

#endif

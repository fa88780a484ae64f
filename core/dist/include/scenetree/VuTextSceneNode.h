#ifndef VUTEXTSCENENODE_H
#define VUTEXTSCENENODE_H

#include "scenetree/VuSceneNode.h"

// Base of the nodes that draw text; not creatable by name. So far it sets its
// node-kind word; the text itself comes with the text nodes.
class CVUTextSceneNode : public CVUSceneNode
{
    VU_DECLARE_RTTI(CVUTextSceneNode, CVUSceneNode, VU_RTTI_NON_INSTANTIABLE)

public:
    virtual ~CVUTextSceneNode();

protected:
    CVUTextSceneNode();
};

#endif

/*
 * Builds a scene node and tags it with the text type.
 */
#include "scenetree/VuTextSceneNode.h"

VU_DEFINE_RTTI(CVUTextSceneNode);

CVUTextSceneNode::CVUTextSceneNode()
{
    m_uNodeType = VU_SCENE_NODE_TYPE_TEXT;
}

CVUTextSceneNode::~CVUTextSceneNode() {}

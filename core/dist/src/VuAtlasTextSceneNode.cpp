/*
 * Defines a scene node with type information whose PrepareToDraw does nothing.
 */
#include "scenetree/VuAtlasTextSceneNode.h"

VU_DEFINE_RTTI(CVUAtlasTextSceneNode);

CVUAtlasTextSceneNode::CVUAtlasTextSceneNode() {}

CVUAtlasTextSceneNode::~CVUAtlasTextSceneNode() {}

void CVUAtlasTextSceneNode::PrepareToDraw() {}

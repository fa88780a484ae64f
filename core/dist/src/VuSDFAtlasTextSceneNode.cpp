/*
 * Defines a text scene node type with RTTI; preparing to draw does nothing.
 */
#include "scenetree/VuSDFAtlasTextSceneNode.h"

VU_DEFINE_RTTI(CVUSDFAtlasTextSceneNode);

CVUSDFAtlasTextSceneNode::CVUSDFAtlasTextSceneNode() {}

CVUSDFAtlasTextSceneNode::~CVUSDFAtlasTextSceneNode() {}

void CVUSDFAtlasTextSceneNode::PrepareToDraw() {}

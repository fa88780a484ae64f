/*
 * Registers the node's run-time type information; construction, destruction and draw preparation
 * add no work.
 */
#include "scenetree/VuBitmapTextSceneNode.h"

VU_DEFINE_RTTI(CVUBitmapTextSceneNode);

CVUBitmapTextSceneNode::CVUBitmapTextSceneNode() {}

CVUBitmapTextSceneNode::~CVUBitmapTextSceneNode() {}

void CVUBitmapTextSceneNode::PrepareToDraw() {}

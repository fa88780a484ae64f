#include "scenetree/VuSceneNodeProxy.h"

// The proxy is a plain record today; its forwarding setters come with the scene node.

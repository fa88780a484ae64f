#ifndef VUSCENENODEUTILITY_H
#define VUSCENENODEUTILITY_H

#include <list>
#include <utility>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "smartptr/VuSharedPtr.h"
#include "utility/VuAABB.h"

class CVUSceneNode;
class CVUSceneNodeProxy;
class CVURenderTarget;
class CVUSceneManager;
class CVUColor;

// Relates scene nodes to the screen: points and boxes between a node's local
// space, another node's, world space and the pixels of the render target
// above the node. Screen y grows downwards from the target's top edge.
// Missing nodes or targets are logged under "CVUSceneNodeUtility" and give
// the zero vector (the input box for WorldToScreenSpace).
class CVUSceneNodeUtility
{
public:
    // One proxy per node, in list order.
    static std::list<CVUSharedPtr<CVUSceneNodeProxy> > GetProxyList(const std::list<CVUSceneNode*>& nodes);
    // The render target the node is drawn into, from its parent upwards, and
    // the matrix from world space to that target's clip space. The node's own
    // target is not examined.
    static std::pair<CVUSharedPtr<CVURenderTarget>, glm::mat4> GetRenderTargetAndCameraMatrix(
        const CVUSceneNode* node);
    // Screen x, y and depth (0 to 1) of a local point.
    static glm::vec3 LocalToScreenSpace(CVUSceneNode* node, const glm::vec3& localPoint, bool logErrors);
    static glm::vec3 LocalToScreenSpace(CVUSceneNode* node, const glm::vec3& localPoint,
                                        CVUSharedPtr<CVURenderTarget> target, const glm::mat4& matrix,
                                        bool logErrors);
    // The local point under a screen point, at the depth of the local origin.
    static glm::vec3 ScreenToLocalSpace(CVUSceneNode* node, const glm::vec2& screenPoint);
    // A point of one node's local space in another's; a relative node whose
    // world matrix cannot be inverted is logged and gives (0, 0, 0).
    static glm::vec3 LocalToRelativeSpace(CVUSceneNode* localNode, CVUSceneNode* relativeNode,
                                          const glm::vec3& localPoint);
    // The screen box of a world box. Without a drawing surface the y axis is
    // flipped within the target's viewport instead of the surface.
    static CVUAABB WorldToScreenSpace(const CVUSceneNode* node, const CVUAABB& worldBox);
    // A new node drawing a width x height rectangle of one colour, sized
    // (width, height, 0) and waiting for layout; not initialised and without
    // parent. Solids of one colour share one 1 x 1 texture named after the
    // colour ("#RRGGBBAA").
    static CVUSceneNode* CreateSolid(CVUSceneManager* manager, const CVUColor& color, float width, float height);
};

#endif

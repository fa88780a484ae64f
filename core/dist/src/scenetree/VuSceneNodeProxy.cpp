/*
 * Passes property changes on to a scene node held by pointer, so that callers can keep hold of the
 * proxy instead of the node. Every setter is generated from one macro and does the same thing: it
 * tests the pointer, then makes the matching call on the node. Once the pointer is null the call
 * is dropped without a log or a return value, so a caller can't tell that nothing was changed.
 */
#include "scenetree/VuSceneNodeProxy.h"

#include "animation/VuVariant.h"
#include "scenetree/VuSceneNode.h"

// Each setter forwards to the node of the same name while the node lives.
#define VU_PROXY_FORWARD(NAME, PARAMS, ARGS) \
    void CVUSceneNodeProxy::NAME PARAMS      \
    {                                        \
        if (m_pNode != nullptr)              \
        {                                    \
            m_pNode->NAME ARGS;              \
        }                                    \
    }

// The parentheses around both lists keep their inner commas from splitting the macro arguments:
// (x, y, z) arrives as one argument and becomes m_pNode->SetAnchorPoint(x, y, z).
VU_PROXY_FORWARD(SetAnchorPoint, (const glm::vec3& anchor), (anchor))
VU_PROXY_FORWARD(SetAnchorPoint, (float x, float y, float z), (x, y, z))
VU_PROXY_FORWARD(SetAnchorPointX, (float x), (x))
VU_PROXY_FORWARD(SetAnchorPointY, (float y), (y))
VU_PROXY_FORWARD(SetAnchorPointZ, (float z), (z))
VU_PROXY_FORWARD(SetPosition, (const glm::vec3& position), (position))
VU_PROXY_FORWARD(SetPosition, (float x, float y, float z), (x, y, z))
VU_PROXY_FORWARD(SetPositionX, (float x), (x))
VU_PROXY_FORWARD(SetPositionY, (float y), (y))
VU_PROXY_FORWARD(SetPositionZ, (float z), (z))
VU_PROXY_FORWARD(SetRotation, (const glm::vec3& rotation), (rotation))
VU_PROXY_FORWARD(SetRotation, (float x, float y, float z), (x, y, z))
VU_PROXY_FORWARD(SetRotationX, (float x), (x))
VU_PROXY_FORWARD(SetRotationY, (float y), (y))
VU_PROXY_FORWARD(SetRotationZ, (float z), (z))
VU_PROXY_FORWARD(SetOrientation, (float x, float y, float z), (x, y, z))
VU_PROXY_FORWARD(SetOrientation, (const glm::quat& orientation), (orientation))
VU_PROXY_FORWARD(SetScale, (const glm::vec3& scale), (scale))
VU_PROXY_FORWARD(SetScale, (float x, float y, float z), (x, y, z))
VU_PROXY_FORWARD(SetScaleX, (float x), (x))
VU_PROXY_FORWARD(SetScaleY, (float y), (y))
VU_PROXY_FORWARD(SetScaleZ, (float z), (z))
VU_PROXY_FORWARD(Show, (), ())
VU_PROXY_FORWARD(Hide, (), ())
VU_PROXY_FORWARD(SetOpacity, (float opacity), (opacity))
VU_PROXY_FORWARD(SetInternalCustomTimelineValue, (unsigned int id, const CVUVariant& value), (id, value))

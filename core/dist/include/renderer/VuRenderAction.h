#ifndef VURENDERACTION_H
#define VURENDERACTION_H

#include "utility/VuTypes.h"

class CVUSceneNode;

// Kind of one entry of the draw list the scene tree writes and the renderer
// executes in order. 0 and values above 17 are skipped.
enum VU_NODE_DRAW_TYPE : VU_UINT32
{
    VU_DRAW_NODE = 1,
    VU_PUSH_CLIPPING = 2,
    VU_POP_CLIPPING = 3,
    VU_PUSH_TARGET = 4,
    VU_POP_TARGET = 5,
    VU_PUSH_BLEND_MODE = 6,
    VU_POP_BLEND_MODE = 7,
    VU_DRAW_MASKED_NODE = 8,
    VU_POP_MASK_BLEND_MODE = 9,
    VU_PUSH_EFFECT_TARGET = 10,
    VU_POP_EFFECT_TARGET = 11,
    VU_DRAW_EFFECT_PASSES = 12,
    VU_PUSH_TARGET_NO_CLEAR = 13,
    VU_PUSH_CAMERA = 14,
    VU_SET_CAMERA = 15,
    VU_APPLY_CAMERA = 16,
    VU_POP_CAMERA = 17
};

// One draw-list entry: an action kind and the node it applies to (not owned;
// null for the camera push and pop).
class CVURenderAction
{
public:
    CVURenderAction(VU_NODE_DRAW_TYPE type, CVUSceneNode* node) : m_eType(type), m_pNode(node) {}

    VU_NODE_DRAW_TYPE GetActionType() const { return m_eType; }
    CVUSceneNode* GetNode() const { return m_pNode; }

private:
    VU_NODE_DRAW_TYPE m_eType;
    CVUSceneNode* m_pNode;
};

#endif

#ifndef VUTESTPICK_H
#define VUTESTPICK_H

#include <glm/vec2.hpp>

#include "event/VuActionEvent.h"
#include "event/VuEventDispatcher.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNode.h"

// The node a press at the surface pixel (from the top left of a surface of the
// height given) goes to: the scene manager's own pick from its logical root,
// null when nothing is hit.
inline CVUSceneNode* VuTestPickedAt(CVUSceneManager* manager, int surfaceHeight, const glm::ivec2& at)
{
    CVUActionEvent pick(VU_ACTION_PICK);
    pick.SetX(at.x);
    pick.SetY(at.y);
    pick.SetYFromBottom(surfaceHeight - at.y);
    manager->CreatePickRay(&pick);
    if (!manager->GetLogicalRoot()->BroadcastEvent(CVUEventDispatcher::GetDefaultDispatcher(), &pick))
    {
        return nullptr;
    }
    return static_cast<CVUSceneNode*>(pick.GetTarget());
}

#endif

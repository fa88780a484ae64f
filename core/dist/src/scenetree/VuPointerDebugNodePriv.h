#ifndef VUPOINTERDEBUGNODEPRIV_H
#define VUPOINTERDEBUGNODEPRIV_H

#include "scenetree/VuSceneNode.h"

class CVUActionEvent;

// A debugging aid: one small marker, shared by the whole process, that is
// moved under the node last shown and placed where the pointer hit it. It is
// never initialised; it is drawn as a child of the node it marks and dies with
// it (the next Show then builds a new one).
class PointerDebugNode : public CVUSceneNode
{
public:
    PointerDebugNode();
    virtual ~PointerDebugNode();

    // Puts the marker under node at the event's local position.
    static void Show(CVUSceneNode* node, CVUActionEvent* event);

    static CVUSceneNode* m_sInstance;
};

#endif

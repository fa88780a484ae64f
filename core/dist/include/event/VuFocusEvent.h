#ifndef VUFOCUSEVENT_H
#define VUFOCUSEVENT_H

#include "event/VuEvent.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "smartptr/VuSharedPtr.h"

// Focus-in (26) and focus-out (27) event. The proxies keep the event safe when a
// node is destroyed before the event is handled.
class CVUFocusEvent : public CVUEvent
{
public:
    explicit CVUFocusEvent(VU_EVENT_TYPE type);
    CVUFocusEvent(const CVUFocusEvent& other);
    virtual ~CVUFocusEvent();

    virtual CVUEvent* Clone() const override;

    // The node that gains (26) or loses (27) focus.
    const CVUSharedPtr<CVUSceneNodeProxy>& GetNode() const { return m_node; }
    void SetNode(const CVUSharedPtr<CVUSceneNodeProxy>& node) { m_node = node; }
    // The other node of the change.
    const CVUSharedPtr<CVUSceneNodeProxy>& GetRelatedNode() const { return m_relatedNode; }
    void SetRelatedNode(const CVUSharedPtr<CVUSceneNodeProxy>& node) { m_relatedNode = node; }

private:
    CVUSharedPtr<CVUSceneNodeProxy> m_node;
    CVUSharedPtr<CVUSceneNodeProxy> m_relatedNode;
};

#endif

/*
 * Turns event deliveries into lines of text in a log owned by the caller, which capture-side and
 * bubble-side instances can share so that their lines interleave in delivery order. The recorder
 * never frees the log, so the log must outlive its registrations.
 */
#ifndef VU_TEST_EVENT_RECORDER_H
#define VU_TEST_EVENT_RECORDER_H

#include <set>
#include <string>
#include <vector>

#include "event/VuEvent.h"
#include "event/VuEventDispatcher.h"
#include "event/VuEventHandler.h"
#include "scenetree/VuSceneNode.h"

// Writes "node kind phase" for every delivery it sees. The capture-side
// listener takes phases 1 and 2, the bubble-side one phase 3 only.
class CVURecorder : public CVUEventHandler
{
public:
    CVURecorder(std::vector<std::string>* log, bool bubble) : m_pLog(log), m_bBubble(bubble), m_bHandle(false) {}

    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent* event) override
    {
        if (m_bBubble != (event->GetPhase() == VU_EVENT_PHASE_BUBBLE))
        {
            return false;
        }
        // The cast is unchecked, so this listener may be registered on scene nodes only.
        const CVUSceneNode* node = static_cast<const CVUSceneNode*>(event->GetCurrentTarget());
        m_pLog->push_back(std::string(node->GetName().GetData()) + " " + event->GetName().GetData() + " " +
                          std::to_string(event->GetPhase()));
        // Compared after the push, so the delivery that stops propagation is itself still logged.
        if (m_stopAt == m_pLog->back())
        {
            event->SetStopPropagation(true);
        }
        return m_bHandle || m_handleKinds.count(event->GetType()) != 0;
    }

    std::vector<std::string>* m_pLog;
    bool m_bBubble;
    bool m_bHandle;
    std::string m_stopAt;
    std::set<int> m_handleKinds;
};

#endif

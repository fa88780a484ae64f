#ifndef VUEVENTTRANSITION_H
#define VUEVENTTRANSITION_H

#include "event/VuEvent.h"
#include "state/VuTransition.h"

class CVUEventTarget;

// A transition taken when an event of one kind reaches an event target while the
// source is active. The machine listens on the target (one handler per target and
// kind, shared) and receives a wrapped copy of each such event. The event target must
// outlive the registration of the transitions that watch it: remove or delete them
// before the target.
class CVUEventTransition : public CVUTransition
{
public:
    CVUEventTransition(CVUEventTarget* target, VU_EVENT_TYPE kind, CVUCompoundState* source,
                       CVUAbstractState* targetState);
    virtual ~CVUEventTransition();

    // A wrapped event that names this transition's target and wraps an event of its kind.
    virtual bool TestEvent(CVUEvent* event) override;

    CVUEventTarget* GetEventTarget() const;
    VU_EVENT_TYPE GetEventType() const;
};

#endif

#ifndef VUANIMATINGLAYOUTSTATE_H
#define VUANIMATINGLAYOUTSTATE_H

#include "layout/VuLayoutState.h"

// Per-child state of an animating layout; it keeps nothing so far.
class CVUAnimatingLayoutState : public CVULayoutState
{
public:
    CVUAnimatingLayoutState();
    virtual ~CVUAnimatingLayoutState();
};

#endif

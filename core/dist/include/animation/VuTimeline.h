#ifndef VUTIMELINE_H
#define VUTIMELINE_H

#include "animation/VuAbstractTimeline.h"

// A key-framed timeline over scene nodes. So far only what a play request
// needs: its proxy and its start.
class CVUTimeline : public CVUAbstractTimeline
{
public:
    CVUTimeline();
    virtual ~CVUTimeline();
};

#endif

#ifndef VULAYOUTSTATE_H
#define VULAYOUTSTATE_H

// Per-node state a layout keeps between passes; owned by the node once
// assigned and deleted through the virtual destructor.
class CVULayoutState
{
public:
    CVULayoutState();
    virtual ~CVULayoutState();
};

#endif

#ifndef VUDEVPANELSCROLLBAR_H
#define VUDEVPANELSCROLLBAR_H

#include "signal/VuSignalHandler.h"

class CVUScrollBarView;
class CVUScrollingView;

// Keeps a scroll bar beside one of the developer panel's lists in step with
// it: the bar shows only while the list's items overflow it, its thumb is as
// long against the track as the list against its items and stands where the
// list is scrolled, and a drag on the bar scrolls the list. Neither view is
// owned; the panel's scene holds both. Main thread only.
class CVUDevPanelScrollBar : public CVUSignalHandler
{
public:
    CVUDevPanelScrollBar(CVUScrollingView* list, CVUScrollBarView* bar);
    ~CVUDevPanelScrollBar() override;

    // Shows or hides the bar and poses its thumb from the list as it is now.
    void Refresh();

private:
    CVUDevPanelScrollBar(const CVUDevPanelScrollBar&) = delete;
    CVUDevPanelScrollBar& operator=(const CVUDevPanelScrollBar&) = delete;

    void OnListScrolled(float position);
    void OnOverflowChanged(bool overflow);
    void OnBarDragged(float position);

    CVUScrollingView* m_pList;
    CVUScrollBarView* m_pBar;
};

#endif

#ifndef VULISTLAYOUTPACK_H
#define VULISTLAYOUTPACK_H

#include "view/VuListLayout.h"

// Packs the items end to end along the list's axis, in index order, each
// taking the extent its template declares.
class CVUListLayoutPack : public CVUListLayout
{
public:
    explicit CVUListLayoutPack(CVUListView* listView);

    virtual void Layout(bool animate, float& start, float& end) override;
};

#endif

#ifndef VUPAGEINDICATORVIEW_H
#define VUPAGEINDICATORVIEW_H

#include "asset/VuAssetViewTemplate.h"
#include "smartptr/VuSharedPtr.h"
#include "view/VuListView.h"

// A horizontal row of dots, one per page, in which the current page's dot is
// highlighted. The designer draws one sample dot, a view named "PageItem", in
// the indicator's composition: Init keeps that view's template for every dot
// and removes the sample. The indicator takes no input; code sets the number
// of pages and the current page. Main thread only.
class CVUPageIndicatorView : public CVUListView
{
    VU_DECLARE_RTTI(CVUPageIndicatorView, CVUListView, VU_RTTI_INSTANTIABLE)

public:
    CVUPageIndicatorView();
    ~CVUPageIndicatorView() override;

    // The list's Init, then the "PageItem" sample (mandatory). The row is
    // horizontal, may be pulled 10000 units past either end and ignores
    // events, whatever the list's properties say.
    bool Init() override;

    // Rebuilds the row with that many dots and centres it.
    void SetPageCount(unsigned int count);
    // Highlights the dot of that page (from 0) and un-highlights the others;
    // a page at or past the count leaves every dot un-highlighted.
    void SetCurrentPage(unsigned int page);

    const CVUSharedPtr<CVUAssetViewTemplate>& GetItemTemplate() const { return m_pItemTemplate; }

private:
    CVUSharedPtr<CVUAssetViewTemplate> m_pItemTemplate;
};

#endif

#ifndef VUPAGEINDICATORLISTITEM_H
#define VUPAGEINDICATORLISTITEM_H

#include "asset/VuAssetViewTemplate.h"
#include "smartptr/VuSharedPtr.h"
#include "view/VuListItem.h"

// One dot of a page indicator. Its view is always a page indicator dot view
// built from the item's template, whatever view class the template names; a
// change of the item's highlight plays the dot's "Highlight" timeline.
// Main thread only.
class CVUPageIndicatorListItem : public CVUListItem
{
public:
    explicit CVUPageIndicatorListItem(const CVUSharedPtr<CVUAssetViewTemplate>& itemTemplate);
    ~CVUPageIndicatorListItem() override;

    // Only a change of the flag reaches the view.
    void Highlight(bool highlight) override;
    // Null (with an error) when the dot view cannot be initialised.
    CVUSceneView* CreateView(CVUSceneManager* sceneManager) override;
    void OnStreamIn() override;
    void OnStreamOut() override;

private:
    CVUPageIndicatorListItem(const CVUPageIndicatorListItem&) = delete;
    CVUPageIndicatorListItem& operator=(const CVUPageIndicatorListItem&) = delete;
};

#endif

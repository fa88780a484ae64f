#include "view/VuPageIndicatorListItem.h"

#include "logging/VuLog.h"
#include "view/VuPageIndicatorListItemView.h"

namespace
{
const char* const CREATE_VIEW_TAG = "CVUPageIndicatorListItem::CreateView";
}  // namespace

CVUPageIndicatorListItem::CVUPageIndicatorListItem(const CVUSharedPtr<CVUAssetViewTemplate>& itemTemplate)
{
    SetListItemTemplate(itemTemplate);
}

CVUPageIndicatorListItem::~CVUPageIndicatorListItem()
{
}

void CVUPageIndicatorListItem::Highlight(bool highlight)
{
    if (highlight == IsHighlighted())
    {
        return;
    }
    CVUListItem::Highlight(highlight);
    CVUPageIndicatorListItemView* view = VuDynamicCast<CVUPageIndicatorListItemView>(m_pView);
    if (view != nullptr)
    {
        view->Highlight(highlight);
    }
}

CVUSceneView* CVUPageIndicatorListItem::CreateView(CVUSceneManager* sceneManager)
{
    // Always a dot view, whatever class the template names. A template that
    // cannot build a tree leaves a view that Init cannot take: that dot fails
    // like one whose Init failed.
    CVUPageIndicatorListItemView* view = new CVUPageIndicatorListItemView();
    const bool built = m_listItemTemplate && view->BuildFromTemplate(sceneManager, m_listItemTemplate);
    if (built && view->Init())
    {
        return view;
    }
    VU_LOG(CREATE_VIEW_TAG, VU_LOG_SEVERITY_ERROR, "ItemView Init failed.");
    view->RequestDeletion();
    return nullptr;
}

void CVUPageIndicatorListItem::OnStreamIn()
{
}

void CVUPageIndicatorListItem::OnStreamOut()
{
}

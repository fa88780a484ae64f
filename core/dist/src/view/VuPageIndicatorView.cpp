#include "view/VuPageIndicatorView.h"

#include <limits>

#include "logging/VuLog.h"
#include "view/VuPageIndicatorListItem.h"

VU_DEFINE_RTTI(CVUPageIndicatorView);

namespace
{
const char* const INIT_TAG = "CVUPageIndicatorView::Init";
// How far the row may be pulled past either end.
const float MAX_OUT_OF_RANGE = 10000.0f;
}  // namespace

CVUPageIndicatorView::CVUPageIndicatorView()
{
}

CVUPageIndicatorView::~CVUPageIndicatorView()
{
}

bool CVUPageIndicatorView::Init()
{
    if (!CVUListView::Init())
    {
        return false;
    }
    // The sample dot; the indicator itself never counts as its own sample.
    CVUSceneView* sample = GetNode<CVUSceneView>(CVUString("PageItem"));
    if (sample == nullptr || sample == this)
    {
        VU_LOG(INIT_TAG, VU_LOG_SEVERITY_ERROR, "Missing placeholder - PageItem");
        return false;
    }
    // The row's shape and input are fixed, whatever the list's properties chose.
    SetType(TYPE_HORIZONTAL, false);
    EnableEvents(false);
    SetMaxOutOfRange(MAX_OUT_OF_RANGE, MAX_OUT_OF_RANGE);
    m_pItemTemplate = sample->GetViewTemplate();
    sample->RequestDeletion();
    return true;
}

void CVUPageIndicatorView::SetPageCount(unsigned int count)
{
    Clear(false);
    for (unsigned int i = 0; i < count; ++i)
    {
        Add(new CVUPageIndicatorListItem(m_pItemTemplate), false);
    }
    Center();
}

void CVUPageIndicatorView::SetCurrentPage(unsigned int page)
{
    // A page past what an index can hold has no dot either.
    HighlightItem(page > static_cast<unsigned int>(std::numeric_limits<VU_INT32>::max()) ? -1 : static_cast<VU_INT32>(page));
}

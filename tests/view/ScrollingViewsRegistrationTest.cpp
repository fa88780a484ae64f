#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "smartptr/VuRtti.h"
#include "view/VuGridLayoutView.h"
#include "view/VuScrollBarView.h"
#include "view/VuScrollingTextView.h"
#include "view/VuScrollingView.h"

namespace
{
// Layout files name these classes: each is registered, kept by
// RegisterAllViews and made by name as a scene view of its own class.
TEST(ScrollingViewsRegistration, EachClassIsMadeByName)
{
    CVUSceneView::RegisterAllViews();
    const struct
    {
        const char* name;
        const CVURuntimeTypeInfo& type;
    } rows[] = {
        {"CVUScrollBarView", CVUScrollBarView::GetClassTypeInfo()},
        {"CVUGridLayoutView", CVUGridLayoutView::GetClassTypeInfo()},
        {"CVUScrollingTextView", CVUScrollingTextView::GetClassTypeInfo()},
        {"CVUScrollingView", CVUScrollingView::GetClassTypeInfo()},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CVUSceneView> view(VuRTTINew<CVUSceneView>(row.name));
        ASSERT_NE(nullptr, view);
        EXPECT_EQ(&row.type, &view->GetRuntimeTypeInfo());
        EXPECT_FALSE(view->IsInitialized());
    }
}
}  // namespace

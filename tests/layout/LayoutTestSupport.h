#ifndef LAYOUTTESTSUPPORT_H
#define LAYOUTTESTSUPPORT_H

// Views and nodes made in code with their string properties, and layouts
// that open the protected steps to the tests.

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "layout/VuStackLayout.h"
#include "scenetree/VuSceneNode.h"
#include "view/VuSceneView.h"

namespace layouttest
{
typedef std::initializer_list<std::pair<const char*, const char*>> Properties;

inline void SetProperties(CVUSceneNode* node, Properties properties)
{
    for (const auto& p : properties)
    {
        node->SetProperty(p.first, p.second);
    }
}

// A node of the size with the properties, added to the parent when given.
inline CVUSceneNode* MakeChild(CVUSceneNode* parent, const glm::vec3& size, Properties properties = {},
                               const char* name = "child")
{
    CVUSceneNode* node = new CVUSceneNode();
    node->SetName(name);
    node->SetSize(size, false);
    SetProperties(node, properties);
    if (parent != nullptr)
    {
        parent->AddChild(node);
    }
    return node;
}

inline CVUSceneView* MakeView(const glm::vec3& size, Properties properties = {}, const char* name = "view")
{
    CVUSceneView* view = new CVUSceneView();
    view->SetName(name);
    view->SetSize(size, false);
    SetProperties(view, properties);
    return view;
}

// One measure and apply pass with exact MeasureSpecs of the view's size.
inline void RunPass(CVUSceneView* view)
{
    const glm::vec3 size = view->GetSize();
    view->Measure(CVUSceneNode::MeasureSpec::CreateExactlySpec(size.x),
                  CVUSceneNode::MeasureSpec::CreateExactlySpec(size.y),
                  CVUSceneNode::MeasureSpec::CreateExactlySpec(size.z));
    view->ApplyMeasurements();
}

// A stack layout that records the order in which it places children and
// opens the protected steps.
class CVUTestStackLayout : public CVUStackLayout
{
public:
    void ApplyPosition(CVUSceneNode* child, const glm::vec3& position) override
    {
        placed.push_back(child);
        CVUStackLayout::ApplyPosition(child, position);
    }
    void Reconfigure() { Configure(); }
    using CVULayout::GetChild;
    using CVULayout::RemeasureChildrenForFillParent;
    using CVULayout::UpdateMeasuredSizeForFitContent;

    std::vector<CVUSceneNode*> placed;
};
}  // namespace layouttest

#endif

#ifndef INSPECTORTESTSUPPORT_H
#define INSPECTORTESTSUPPORT_H

// The inspector with a hand-built view in place of its template's, for tests
// and benchmarks that look at its texts, picking, outline and zoom without the
// developer panel's assets.

#include "debug/VuInspectorWidget.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuAtlasTextSceneNode.h"
#include "scenetree/VuSceneNode.h"
#include "utility/VuAABB.h"
#include "view/VuSceneView.h"

namespace inspectortest
{
const char* const TEXT_NODES[] = {"CursorPosition", "Name",     "Class",   "Template",  "Parent",
                                  "DrawParent",     "Position", "Anchor",  "Scale",     "Size",
                                  "Rotation",       "Opacity",  "Flags",   "Context",   "ColorText",
                                  "InspectorProperties", "InspectorMatrices"};
const char* const LAYOUT_TEXT_NODES[] = {"MarginTop",        "MarginBottom",        "MarginLeft",
                                         "MarginRight",      "PaddingTop",          "PaddingBottom",
                                         "PaddingLeft",      "PaddingRight",        "ParentPaddingTop",
                                         "ParentPaddingBottom", "ParentPaddingLeft", "ParentPaddingRight",
                                         "InspectorLayoutText"};

template <class T>
T* Add(CVUSceneNode* parent, const char* name, T* node)
{
    node->SetName(name);
    node->SetSceneManager(parent->GetSceneManager());
    parent->AddChild(node);
    return node;
}

inline CVUSceneNode* AddNode(CVUSceneNode* parent, const char* name)
{
    return Add(parent, name, new CVUSceneNode());
}

inline void GiveMaterial(CVUSceneNode* node)
{
    node->SetMaterial(CVUSharedPtr<CVUMaterial>(new CVUMaterial()), 0);
}

// A node with a flat mesh (0, 0)-(w, h) at (x, y), in composition units.
inline CVUSceneNode* AddSolid(CVUSceneNode* parent, const char* name, float x, float y, float w, float h)
{
    CVUSceneNode* node = AddNode(parent, name);
    CVUSharedPtr<CVUMesh> mesh(new CVUMesh());
    CVUAABB box;
    box.SetCorners(glm::vec3(0.0f), glm::vec3(w, h, 0.0f));
    mesh->SetAxisAlignedBoundingBox(box);
    node->SetMesh(mesh);
    node->SetPosition(x, y, 0.0f);
    return node;
}

// The inspector with a hand-built view in place of its template's: every node
// the rebuild writes to, the outline and the layout section.
class TestInspector : public CVUInspectorWidget
{
public:
    CVUSceneView* CreateView() override
    {
        ++createCount;
        if (parent == nullptr)
        {
            return nullptr;
        }
        CVUSceneView* view = Add(parent, "VuroEngineDevPanel_InspectorWidget", new CVUSceneView());
        view->SetSize(glm::vec3(1920.0f, 1080.0f, 0.0f), false);
        for (const char* name : TEXT_NODES)
        {
            Add(view, name, new CVUAtlasTextSceneNode());
        }
        for (const char* name : {"InspectorMainColumn", "InspectorLargeZoomView", "InspectorRegular", "Inspector"})
        {
            AddNode(view, name);
        }
        for (const char* name : {"ZoomedView", "LargeZoom", "ColorSample"})
        {
            GiveMaterial(AddNode(view, name));
        }
        CVUSceneView* layout = Add(view, "InspectorLayout", new CVUSceneView());
        AddNode(layout, "InspectorLayoutContent");
        for (const char* name : LAYOUT_TEXT_NODES)
        {
            Add(layout, name, new CVUAtlasTextSceneNode());
        }
        for (const char* name : {"WidthFillParent", "WidthFillParent", "HeightFillParent", "WidthFitContent",
                                 "HeightFitContent"})
        {
            AddNode(layout, name);
        }
        if (withOutline)
        {
            Add(view, "InspectorOutline", new CVUSceneView());
        }
        ConnectViewNodes(view);
        return view;
    }

    // Lets the test destroy the scene before the widget.
    void ForgetView() { m_pView = nullptr; }

    CVUSceneNode* parent = nullptr;
    bool withOutline = true;
    int createCount = 0;
};

} // namespace inspectortest

#endif

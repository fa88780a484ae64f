/*
 * Provides a scene node for tests that turns hook calls into lines of text, "name hook", in a
 * vector the test supplies. Several nodes can share one vector, which then shows the order of
 * hooks across a tree. Without a vector the node records nothing and counts zero.
 */
#ifndef SCENETESTNODES_H
#define SCENETESTNODES_H

#include <string>
#include <vector>

#include "scenetree/VuSceneNode.h"

// A node that writes every hook it receives, with its name, into a shared
// trace, so tests can check which hooks fire, how often and in which order.
class CVUTraceNode : public CVUSceneNode
{
public:
    explicit CVUTraceNode(const char* name, std::vector<std::string>* trace = nullptr) : m_pTrace(trace)
    {
        SetName(name);
    }

    // These overrides record and return without calling the base versions, so whatever the base
    // class does in the same hooks is skipped for this node.
    void DirtyFlagChanged() override { Note("DirtyFlagChanged"); }
    void OnDirtyFlagChanged() override { Note("OnDirtyFlagChanged"); }
    void TransformUpdated() override { Note("TransformUpdated"); }
    void OnTransformUpdated() override { Note("OnTransformUpdated"); }
    void VisibilityUpdated() override { Note("VisibilityUpdated"); }
    void OnVisibilityUpdated() override { Note("OnVisibilityUpdated"); }
    void CompositeOpacityUpdated() override { Note("CompositeOpacityUpdated"); }
    void OnCompositeOpacityUpdated() override { Note("OnCompositeOpacityUpdated"); }
    void WorldScaleUpdated() override { Note("WorldScaleUpdated"); }
    void OnWorldScaleUpdated() override { Note("OnWorldScaleUpdated"); }
    void WorldSurfaceScaleUpdated() override { Note("WorldSurfaceScaleUpdated"); }
    void OnWorldSurfaceScaleUpdated() override { Note("OnWorldSurfaceScaleUpdated"); }
    void BoundingBoxesUpdated() override { Note("BoundingBoxesUpdated"); }
    void OnBoundingBoxesUpdated() override { Note("OnBoundingBoxesUpdated"); }
    void OnChildAdded(CVUSceneNode* child) override { Note("OnChildAdded " + std::string(child->GetName())); }
    void OnChildRemoved(CVUSceneNode* child) override { Note("OnChildRemoved " + std::string(child->GetName())); }
    void OnSizeChanged() override { Note("OnSizeChanged"); }
    void LayoutDirtied() override { Note("LayoutDirtied"); }

    // The trace entries of this node, hook names only.
    int Count(const std::string& hook) const
    {
        int n = 0;
        if (m_pTrace != nullptr)
        {
            for (const std::string& line : *m_pTrace)
            {
                // The whole line must match. For a node "a", the hook "OnChildAdded b" finds "a
                // OnChildAdded b", while "OnChildAdded" alone finds nothing.
                n += line == std::string(GetName()) + " " + hook ? 1 : 0;
            }
        }
        return n;
    }

private:
    void Note(const std::string& hook)
    {
        if (m_pTrace != nullptr)
        {
            m_pTrace->push_back(std::string(GetName()) + " " + hook);
        }
    }

    // Borrowed, not deleted here: the vector must outlive the nodes that write to it.
    std::vector<std::string>* m_pTrace;
};

#endif

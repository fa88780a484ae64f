#ifndef VUSCENENODEPROXY_H
#define VUSCENENODEPROXY_H

class CVUSceneNode;

// Shared handle to one scene node. The node owns the first reference from its
// construction and clears m_pNode in its destructor; holders keep copies of the
// shared pointer and find a null node once the node is gone. UI thread only.
//
// The forwarding setters (position, scale, rotation, opacity, ...) are added with
// the scene node itself.
class CVUSceneNodeProxy
{
public:
    explicit CVUSceneNodeProxy(CVUSceneNode* node = nullptr) : m_pNode(node) {}

    CVUSceneNode* GetNode() const { return m_pNode; }

    // Read directly by holders; null once the node has been destroyed.
    CVUSceneNode* m_pNode;
};

#endif

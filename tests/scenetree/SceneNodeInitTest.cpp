/*
 * Checks what a scene node's Init needs, what it reads and how it reports failure. The death tests
 * show that a missing or null scene manager ends the process. The others give each node a manager
 * first, then look at the interactive property, the size taken from a mesh, and the walk through
 * the children, which a small subclass makes visible by counting calls.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "renderer/VuMesh.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNode.h"
#include "support/VuTestLogCapture.h"

namespace
{
// A node whose own Init answers as told, and which counts its calls.
class CVUInitNode : public CVUSceneNode
{
public:
    CVUInitNode(const char* name, bool result) : m_bResult(result), m_nCalls(0) { SetName(name); }

    bool Init() override
    {
        // Counted before the base runs, so a failing call counts too. The told result matters only
        // once the base Init has succeeded.
        ++m_nCalls;
        return CVUSceneNode::Init() && m_bResult;
    }

    bool m_bResult;
    int m_nCalls;
};
}  // namespace

TEST(SceneNodeInitDeathTest, WithoutASceneManagerInitStops)
{
    // This style runs the death test in a freshly started process instead of a bare fork, which
    // matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CVUSceneNode node;
            node.Init();
        },
        "Assertion failed: Invalid SceneManager, a SceneManager must be set using SetSceneManager\\.");
}

TEST(SceneNodeInitDeathTest, NullSceneManagerStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CVUSceneNode node;
            node.SetSceneManager(nullptr);
        },
        "Assertion failed: A scene node must have a valid scene manager");
}

TEST(SceneNodeInit, InteractivePropertyValues)
{
    CVUSceneManager manager;
    // Letter case is ignored for off. An unknown word such as yes is logged once, leaves the node
    // interactive and does not fail Init.
    const struct
    {
        const char* value;
        bool notInteractive;
        bool logged;
    } cases[] = {{"OFF", true, false}, {"Off", true, false}, {"on", false, false}, {"yes", false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        CVUTestLogCapture log;
        CVUSceneNode node;
        node.SetSceneManager(&manager);
        node.SetProperty("interactive", c.value);
        EXPECT_TRUE(node.Init());
        EXPECT_EQ(c.notInteractive, (node.GetSpecialTypes() & VU_SPECIAL_EVENT_TARGET_NOT_INTERACTIVE) != 0);
        EXPECT_EQ(c.logged ? 1 : 0,
                  log.Count(std::string("Node 'interactive' property value [") + c.value + "] was not recognized"));
    }
}

TEST(SceneNodeInit, UpdatesAndTakesItsSizeFromTheMesh)
{
    CVUSceneManager manager;
    CVUSceneNode node;
    node.SetSceneManager(&manager);
    CVUSharedPtr<CVUMesh> mesh(new CVUMesh());
    glm::mat4 transform(1.0f);
    // The diagonal of the mesh transform carries its size, and Init copies these three numbers to
    // a node that has none.
    transform[0][0] = 64.0f;
    transform[1][1] = 32.0f;
    transform[2][2] = 0.5f;
    mesh->SetTransform(transform);
    node.SetMesh(mesh);
    EXPECT_TRUE(node.Init());
    EXPECT_EQ(glm::vec3(64.0f, 32.0f, 0.5f), node.GetSize());
    EXPECT_EQ(0u, node.GetDirtyFlag());

    CVUSceneNode sized;
    sized.SetSceneManager(&manager);
    // One non-zero axis is enough for the size to count as set, so the mesh's 64 by 32 does not
    // replace it.
    sized.SetSize(glm::vec3(5.0f, 0.0f, 0.0f), false);
    sized.SetMesh(mesh);
    EXPECT_TRUE(sized.Init());
    EXPECT_EQ(glm::vec3(5.0f, 0.0f, 0.0f), sized.GetSize());
}

TEST(SceneNodeInit, AFailingChildStopsTheRest)
{
    CVUSceneManager manager;
    CVUSceneNode root;
    CVUInitNode* first = new CVUInitNode("first", true);
    CVUInitNode* second = new CVUInitNode("second", false);
    CVUInitNode* third = new CVUInitNode("third", true);
    for (CVUSceneNode* node : {static_cast<CVUSceneNode*>(&root), static_cast<CVUSceneNode*>(first),
                               static_cast<CVUSceneNode*>(second), static_cast<CVUSceneNode*>(third)})
    {
        node->SetSceneManager(&manager);
    }
    root.AddChild(first);
    root.AddChild(second);
    root.AddChild(third);
    CVUTestLogCapture log;
    // Children are initialized in the order they were added. The second fails, so the third is not
    // reached, the root fails as well, and a single error names the culprit.
    EXPECT_FALSE(root.Init());
    EXPECT_EQ(1, first->m_nCalls);
    EXPECT_EQ(1, second->m_nCalls);
    EXPECT_EQ(0, third->m_nCalls);
    EXPECT_EQ(std::vector<std::string>{"Could not initialize second"}, log.Texts(VU_LOG_SEVERITY_ERROR));
}

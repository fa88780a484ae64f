/*
 * Tests how the scene manager orders its staged scenes and how scenes leave and rejoin the stage.
 * An operation runs on scenes with known layer indices, then the child order, the indices and the
 * logged errors are compared. Later children lie nearer the front, so "before" a scene means after
 * it in the list. A scene placed beside another takes over that scene's layer index, which keeps
 * the indices in step with the child order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNode.h"
#include "support/VuTestLogCapture.h"

namespace
{
typedef std::vector<std::string> Names;
typedef std::map<std::string, VU_INT32> Indices;

class SceneManagerStaging : public testing::Test
{
protected:
    SceneManagerStaging() : manager(new CVUSceneManager()) {}
    ~SceneManagerStaging() override { delete manager; }

    // Gives the root a render target, which AddScene requires, and hands it to the manager, which
    // then owns it. ASSERT_TRUE needs a void function, and a failure ends Add but not the test
    // that called it.
    void Add(const char* name, VU_INT32 layerIndex)
    {
        CVUSceneNode* root = new CVUSceneNode();
        root->SetName(name);
        root->SetRenderTarget(CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateScreenTarget(CVUViewport())));
        ASSERT_TRUE(manager->AddScene(name, root, layerIndex, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
    }

    // A, B and C staged with layer indices 1, 2 and 3.
    void AddThree()
    {
        Add("A", 1);
        Add("B", 2);
        Add("C", 3);
    }

    // Reads the root's child list, so a node put directly under the logical root appears here too,
    // without having been added as a scene.
    Names Children() const
    {
        Names names;
        for (CVUSceneNode* node : manager->GetStagedScenes())
        {
            names.push_back(std::string(node->GetName()));
        }
        return names;
    }

    // A name the manager has no index for is left out of the map, so a lost entry fails the
    // comparison instead of showing the start value.
    Indices LayerIndices()
    {
        Indices indices;
        for (const char* name : {"A", "B", "C"})
        {
            VU_INT32 index = -100;
            if (manager->GetSceneLayerIndex(name, index))
            {
                indices[name] = index;
            }
        }
        return indices;
    }

    CVUSceneManager* manager;
};

// Joins tag and text, so that one comparison covers which method reported an error and what it
// said.
std::vector<std::string> Errors(const CVUTestLogCapture& capture)
{
    std::vector<std::string> lines;
    for (const CVUTestLogCapture::Line& line : capture.Lines())
    {
        if (line.severity == VU_LOG_SEVERITY_ERROR)
        {
            lines.push_back(line.tag + ": " + line.text);
        }
    }
    return lines;
}
}  // namespace

TEST_F(SceneManagerStaging, MovesOfStagedScenes)
{
    // Takes the manager as an argument because the table is built before the loop replaces the
    // manager; a captured pointer would be stale.
    typedef std::function<bool(CVUSceneManager*)> Move;
    struct Case
    {
        const char* what;
        Move move;
        bool result;
        Names children;
        Indices indices;
        std::vector<std::string> errors;
    };
    const Indices unchanged = {{"A", 1}, {"B", 2}, {"C", 3}};
    // The moved scene takes the index of its new neighbour and the others keep theirs:
    // MoveForward(A) steps past B and turns 1 into 2. BringToFront(C) leaves the order alone but
    // still returns true and gives C the 2 of B, the front-most of the others. A step past either
    // end fails without an error. An unknown name or a scene moved relative to itself fails and is
    // logged, except by UnstageScene, which fails silently.
    const Case cases[] = {
        {"MoveBefore(A, C)", [](CVUSceneManager* m) { return m->MoveBefore("A", "C"); }, true, {"B", "C", "A"},
         {{"A", 3}, {"B", 2}, {"C", 3}}, {}},
        {"MoveAfter(C, A)", [](CVUSceneManager* m) { return m->MoveAfter("C", "A"); }, true, {"C", "A", "B"},
         {{"A", 1}, {"B", 2}, {"C", 1}}, {}},
        {"MoveForward(A)", [](CVUSceneManager* m) { return m->MoveForward("A"); }, true, {"B", "A", "C"},
         {{"A", 2}, {"B", 2}, {"C", 3}}, {}},
        {"MoveBackward(C)", [](CVUSceneManager* m) { return m->MoveBackward("C"); }, true, {"A", "C", "B"},
         {{"A", 1}, {"B", 2}, {"C", 2}}, {}},
        {"MoveForward(C)", [](CVUSceneManager* m) { return m->MoveForward("C"); }, false, {"A", "B", "C"},
         unchanged, {}},
        {"MoveBackward(A)", [](CVUSceneManager* m) { return m->MoveBackward("A"); }, false, {"A", "B", "C"},
         unchanged, {}},
        {"BringToFront(C)", [](CVUSceneManager* m) { return m->BringToFront("C"); }, true, {"A", "B", "C"},
         {{"A", 1}, {"B", 2}, {"C", 2}}, {}},
        {"BringToFront(A)", [](CVUSceneManager* m) { return m->BringToFront("A"); }, true, {"B", "C", "A"},
         {{"A", 3}, {"B", 2}, {"C", 3}}, {}},
        {"SendToBack(C)", [](CVUSceneManager* m) { return m->SendToBack("C"); }, true, {"C", "A", "B"},
         {{"A", 1}, {"B", 2}, {"C", 1}}, {}},
        {"MoveBefore(A, A)", [](CVUSceneManager* m) { return m->MoveBefore("A", "A"); }, false, {"A", "B", "C"},
         unchanged, {"CVUSceneManager::MoveBefore: 'A' does not name a staged scene node"}},
        {"MoveAfter(B, B)", [](CVUSceneManager* m) { return m->MoveAfter("B", "B"); }, false, {"A", "B", "C"},
         unchanged, {"CVUSceneManager::MoveAfter: 'B' does not name a staged scene node"}},
        {"MoveBefore(A, X)", [](CVUSceneManager* m) { return m->MoveBefore("A", "X"); }, false, {"A", "B", "C"},
         unchanged, {"CVUSceneManager::MoveBefore: 'X' does not name a staged scene node"}},
        {"MoveAfter(X, A)", [](CVUSceneManager* m) { return m->MoveAfter("X", "A"); }, false, {"A", "B", "C"},
         unchanged, {"CVUSceneManager::MoveAfter: 'X' does not name a staged scene node"}},
        {"MoveForward(X)", [](CVUSceneManager* m) { return m->MoveForward("X"); }, false, {"A", "B", "C"},
         unchanged, {"CVUSceneManager::MoveForward: 'X' does not name a staged scene node"}},
        {"StageScene(A)", [](CVUSceneManager* m) { return m->StageScene("A"); }, false, {"A", "B", "C"},
         unchanged, {"CVUSceneManager::StageScene: 'A' does not name an unstaged scene node"}},
        {"StageScene(Z)", [](CVUSceneManager* m) { return m->StageScene("Z"); }, false, {"A", "B", "C"},
         unchanged, {"CVUSceneManager::StageScene: 'Z' does not name an unstaged scene node"}},
        {"UnstageScene(Z)", [](CVUSceneManager* m) { return m->UnstageScene("Z"); }, false, {"A", "B", "C"},
         unchanged, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh manager for each case, since a move changes order and indices for the cases
        // after it.
        delete manager;
        manager = new CVUSceneManager();
        AddThree();
        CVUTestLogCapture capture;
        EXPECT_EQ(c.result, c.move(manager));
        EXPECT_EQ(c.children, Children());
        EXPECT_EQ(c.indices, LayerIndices());
        EXPECT_EQ(c.errors, Errors(capture));
        EXPECT_EQ(3u, manager->GetStagedSceneCount());
    }
}

TEST_F(SceneManagerStaging, UnstagedScenesReturnToTheirPlace)
{
    AddThree();
    ASSERT_TRUE(manager->UnstageScene("B"));
    EXPECT_EQ(Names({"A", "C"}), Children());
    EXPECT_EQ(1u, manager->GetUnstagedSceneCount());
    // B comes back between A and C because its layer entry outlives the unstaging.
    ASSERT_TRUE(manager->StageScene("B"));
    EXPECT_EQ(Names({"A", "B", "C"}), Children());

    // The unstaged entries still order the staged ones.
    ASSERT_TRUE(manager->UnstageScene("A"));
    ASSERT_TRUE(manager->UnstageScene("C"));
    // With C staged first, A has to be inserted ahead of an existing child and not just appended.
    ASSERT_TRUE(manager->StageScene("C"));
    ASSERT_TRUE(manager->StageScene("A"));
    EXPECT_EQ(Names({"A", "B", "C"}), Children());
    EXPECT_EQ(0u, manager->GetUnstagedSceneCount());
}

TEST_F(SceneManagerStaging, StagingRelativeToAStagedScene)
{
    struct Case
    {
        const char* what;
        std::function<bool(CVUSceneManager*)> stage;
        Names children;
        VU_INT32 index;
    };
    // B starts with index 2 and takes 3 from C or 1 from A, whichever it lands beside. Front and
    // back use the outermost staged scene, so they match the rows that name C or A.
    const Case cases[] = {
        {"StageSceneBefore(B, C)", [](CVUSceneManager* m) { return m->StageSceneBefore("B", "C"); },
         {"A", "C", "B"}, 3},
        {"StageSceneAfter(B, A)", [](CVUSceneManager* m) { return m->StageSceneAfter("B", "A"); },
         {"B", "A", "C"}, 1},
        {"StageSceneAtFront(B)", [](CVUSceneManager* m) { return m->StageSceneAtFront("B"); }, {"A", "C", "B"}, 3},
        {"StageSceneAtBack(B)", [](CVUSceneManager* m) { return m->StageSceneAtBack("B"); }, {"B", "A", "C"}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        delete manager;
        manager = new CVUSceneManager();
        AddThree();
        ASSERT_TRUE(manager->UnstageScene("B"));
        EXPECT_TRUE(c.stage(manager));
        EXPECT_EQ(c.children, Children());
        // If B had no index, the map's operator[] would supply 0, which matches none of the rows.
        EXPECT_EQ(c.index, LayerIndices()["B"]);
        EXPECT_TRUE(manager->IsSceneStaged("B"));
    }
}

TEST_F(SceneManagerStaging, StagingBeforeAnUnstagedReferenceIsRefused)
{
    AddThree();
    ASSERT_TRUE(manager->UnstageScene("B"));
    // C stays registered but is off the stage, so it cannot serve as a reference. The error names
    // C, not B, and B stays unstaged.
    ASSERT_TRUE(manager->UnstageScene("C"));
    CVUTestLogCapture capture;
    EXPECT_FALSE(manager->StageSceneBefore("B", "C"));
    EXPECT_EQ(std::vector<std::string>({"CVUSceneManager::StageSceneBefore: 'C' does not name a staged scene node"}),
              Errors(capture));
    EXPECT_EQ(Names({"A"}), Children());
    EXPECT_EQ(2u, manager->GetUnstagedSceneCount());
}

TEST_F(SceneManagerStaging, TheOnlySceneKeepsItsOwnIndex)
{
    Add("A", 7);
    // With no other scene to take an index from, the 7 has to survive. The moves share one
    // manager, and each leaves A staged for the next.
    const std::function<bool(CVUSceneManager*)> moves[] = {
        [](CVUSceneManager* m) { return m->BringToFront("A"); },
        [](CVUSceneManager* m) { return m->SendToBack("A"); },
        [](CVUSceneManager* m) { return m->UnstageScene("A") && m->StageSceneAtFront("A"); },
        [](CVUSceneManager* m) { return m->UnstageScene("A") && m->StageSceneAtBack("A"); },
    };
    for (const std::function<bool(CVUSceneManager*)>& move : moves)
    {
        EXPECT_TRUE(move(manager));
        VU_INT32 index = 0;
        ASSERT_TRUE(manager->GetSceneLayerIndex("A", index));
        EXPECT_EQ(7, index);
        EXPECT_EQ(Names({"A"}), Children());
    }
}

TEST_F(SceneManagerStaging, MoveForwardPastAForeignChildKeepsTheLayerEntry)
{
    Add("A", 4);
    // X is a child of the logical root but not a registered scene, so it has no layer index to
    // pass on: A moves past it and keeps its 4.
    CVUSceneNode* foreign = new CVUSceneNode();
    foreign->SetName("X");
    manager->GetLogicalRoot()->AddChild(foreign);
    EXPECT_TRUE(manager->MoveForward("A"));
    EXPECT_EQ(Names({"X", "A"}), Children());
    VU_INT32 index = 0;
    ASSERT_TRUE(manager->GetSceneLayerIndex("A", index));
    EXPECT_EQ(4, index);
}

/*
 * Exercises sprite playback from the grid arithmetic of a sheet up to a node driven by the
 * engine's clock. A sheet maps a frame number to a texture matrix, an animation maps progress to a
 * position in its list of frames, and the node joins the two while reporting to a listener. Tests
 * advance the clock by hand, so the number of ticks and the reports can be predicted. The last
 * test leaves sprites and checks that node types can be created by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asset/VuAssetTexture.h"
#include "framework/VuFramework.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuSpriteSceneNode.h"
#include "smartptr/VuRtti.h"
#include "support/VuTestEngine.h"
#include "support/VuTestLogCapture.h"
#include "thread/VuTime.h"

namespace
{
typedef CVUSpriteSceneNode::SpriteAnimation Animation;

// Counts up from 0, so a position in the sequence equals the frame number shown. A count of 0
// gives an empty sequence.
std::vector<VU_UINT32> Frames(VU_UINT32 count)
{
    std::vector<VU_UINT32> frames;
    for (VU_UINT32 i = 0; i < count; ++i)
    {
        frames.push_back(i);
    }
    return frames;
}

CVUSharedPtr<CVUAssetTexture> Texture(int width, int height)
{
    // Carries a size but no pixels, which is enough for cutting a grid.
    CVUSharedPtr<CVUAssetTexture> texture(new CVUAssetTexture());
    texture->SetWidth(width);
    texture->SetHeight(height);
    return texture;
}

// Writes reports as text in order of arrival: "frame 0:3" means animation 0 reached position 3.
class Recorder : public CVUSpriteSceneNode::Listener
{
public:
    void OnSpriteFrameChanged(unsigned int animation, unsigned int position) override
    {
        calls.push_back("frame " + std::to_string(animation) + ":" + std::to_string(position));
    }
    void OnSpriteAnimationBegin(unsigned int animation) override
    {
        calls.push_back("begin " + std::to_string(animation));
    }
    void OnSpriteAnimationEnd(unsigned int animation) override { calls.push_back("end " + std::to_string(animation)); }
    std::vector<std::string> calls;
};

class SpriteNode : public testing::Test
{
protected:
    // A node with one 256 x 128 sheet of 64 x 64 frames.
    SpriteNode() : clock(engine.GetFramework()->GetTime())
    {
        // The sheet is handed to the node and not deleted by the fixture; the member is kept for
        // reading its material.
        sheet = new SpriteSheet(Texture(256, 128), 64.0f, 64.0f);
        node.AddSpriteSheet(sheet);
    }

    unsigned int Add(VU_UINT32 frames, VU_UINT32 fps, VU_UINT32 loops)
    {
        // The returned index grows with each call on the same node, so loops in the tests must use
        // it instead of assuming 0.
        return node.AddSpriteAnimation(new Animation(sheet, Frames(frames), fps, loops));
    }

    // Reads the material of the sheet, where displaying a frame leaves its matrix, so this tells
    // which frame is visible.
    glm::mat3 ShownMatrix() const { return sheet->GetMaterial()->GetTextureMatrix(0); }

    // Must stay the first member: the clock is fetched from it, and the node is destroyed before
    // it.
    CVUTestEngine engine;
    CVUTime* clock;
    CVUSpriteSceneNode node;
    SpriteSheet* sheet;
};
}  // namespace

TEST_F(SpriteNode, PlayLastsTheFramesOverTheFrameRate)
{
    // The duration is frames * 1000 / fps with the fraction dropped: 10 frames at 3 fps last 3333
    // ms, and 7 at 30 last 233 ms.
    struct Case
    {
        VU_UINT32 frames;
        VU_UINT32 fps;
        VU_UINT64 ms;
    };
    // An fps of 0 (a source without one) plays as 1.
    const Case cases[] = {{12, 24, 500}, {10, 3, 3333}, {7, 30, 233}, {5, 0, 5000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fps);
        const unsigned int index = Add(c.frames, c.fps, 1);
        node.SetCurrentAnimation(index);
        EXPECT_EQ(c.ms, node.GetAnimation()->GetDuration());
        // Selecting an animation prepares it but does not start it.
        EXPECT_EQ(CVUAnimation::STATUS_IDLE, node.GetStatus());
    }
}

TEST_F(SpriteNode, ProgressSelectsAPositionInsideTheSequence)
{
    const Animation four(sheet, Frames(4), 10, 1);
    const float progress[] = {0.0f, 0.24f, 0.25f, 0.999f, 1.0f, 7.0f, -0.2f, -0.25f, -100.0f};
    // Progress times the frame count, cut to a whole number: 0.24 * 4 = 0.96 gives 0, and 0.25 * 4
    // gives 1. From 1.0 upwards the last position holds. Below zero, -0.2 * 4 = -0.8 still cuts to
    // 0, while -0.25 * 4 = -1 leaves the range and gives the last position.
    const VU_UINT32 expected[] = {0, 0, 1, 3, 3, 3, 0, 3, 3};
    for (size_t i = 0; i < sizeof(progress) / sizeof(progress[0]); ++i)
    {
        SCOPED_TRACE(progress[i]);
        EXPECT_EQ(expected[i], four.GetSequenceIndexAtPercentage(progress[i]));
    }
    const Animation empty(sheet, std::vector<VU_UINT32>(), 10, 1);
    // An empty sequence has no last position to hold, so 0 comes back even at full progress.
    EXPECT_EQ(0u, empty.GetSequenceIndexAtPercentage(1.0f));
}

TEST_F(SpriteNode, SheetCutsTheTextureIntoAGrid)
{
    EXPECT_EQ(4u, sheet->GetColumns());
    EXPECT_EQ(2u, sheet->GetRows());
    // Frame 5 in four columns is column 5 % 4 = 1, row 5 / 4 = 1. The diagonal holds the size of
    // one cell, 64 / 256 and 64 / 128, and the third column of the matrix holds the offset.
    const glm::mat3 m = sheet->CalculateTextureMatrix(5);
    EXPECT_FLOAT_EQ(0.25f, m[0][0]);
    EXPECT_FLOAT_EQ(0.5f, m[1][1]);
    EXPECT_FLOAT_EQ(0.25f, m[2][0]);
    EXPECT_FLOAT_EQ(0.5f, m[2][1]);
    ASSERT_TRUE(sheet->GetMesh());
    EXPECT_FLOAT_EQ(64.0f, sheet->GetMesh()->GetTransform()[0][0]);
    EXPECT_FLOAT_EQ(64.0f, sheet->GetMesh()->GetTransform()[1][1]);
    sheet->DisplayFrame(7);
    EXPECT_FLOAT_EQ(0.75f, ShownMatrix()[2][0]);
    EXPECT_FLOAT_EQ(0.5f, ShownMatrix()[2][1]);

    // Content errors are logged (never as assertions) and show frame 0.
    CVUTestLogCapture log;
    // Frames count from 0, so 8 is the first index past the 4 x 2 grid.
    sheet->DisplayFrame(8);
    EXPECT_FLOAT_EQ(0.0f, ShownMatrix()[2][0]);
    EXPECT_FLOAT_EQ(0.0f, ShownMatrix()[2][1]);
    sheet->DisplayFrame(-1);
    SpriteSheet small(Texture(32, 32), 64.0f, 64.0f);
    // 32 / 64 would give no column. The count is raised to 1, and the single cell covers the whole
    // texture.
    EXPECT_EQ(1u, small.GetColumns());
    const glm::mat3 whole = small.CalculateTextureMatrix(3);
    EXPECT_FLOAT_EQ(1.0f, whole[0][0]);
    EXPECT_FLOAT_EQ(1.0f, whole[1][1]);
    SpriteSheet ragged(Texture(250, 128), 64.0f, 64.0f);
    // 250 / 64 is 3.9: the incomplete fourth column is dropped, and the sheet stays usable.
    EXPECT_EQ(3u, ragged.GetColumns());
    // A frame width of 0 must not reach the division; it too yields one column.
    SpriteSheet zero(Texture(256, 128), 0.0f, 64.0f);
    EXPECT_EQ(1u, zero.GetColumns());
    const std::vector<std::string> errors = log.Texts(VU_LOG_SEVERITY_ERROR);
    ASSERT_EQ(6u, errors.size());
    // The errors are checked in the order of the calls above, so a new faulty call in between
    // shifts the indices. A result of 0 from find means that the text starts with the phrase.
    EXPECT_EQ(0u, errors[0].find("Invalid index: frame 8 is outside the 4 x 2 grid"));
    EXPECT_EQ(0u, errors[1].find("Invalid index: frame -1"));
    EXPECT_EQ(0u, errors[2].find("Image size mismatch: a 32 x 32 texture holds no 64 x 64 frame"));
    EXPECT_EQ(0u, errors[3].find("Invalid index: frame 3 is outside the 1 x 1 grid"));
    EXPECT_EQ(0u, errors[4].find("Image size mismatch: a 250 x 128 texture is no whole multiple"));
    EXPECT_EQ(0u, errors[5].find("Image size mismatch"));
    for (const std::string& text : errors)
    {
        EXPECT_EQ(std::string::npos, text.find("Assertion failed"));
    }
}

TEST_F(SpriteNode, LoopsPlayAndTheListenerHearsEachChangeOnce)
{
    struct Case
    {
        VU_UINT32 loops;
        int plays;
    };
    // A loop count of 0 plays once, the same as 1.
    const Case cases[] = {{0, 1}, {1, 1}, {3, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.loops);
        Recorder recorder;
        node.SetListener(&recorder);
        // 4 frames at 4 fps: one play lasts a second.
        const unsigned int index = Add(4, 4, c.loops);
        node.SetCurrentAnimation(index);
        // Selecting already shows the first frame and takes over the sheet's mesh and material,
        // before Start is called.
        EXPECT_EQ(0, node.GetFramePosition());
        EXPECT_EQ(node.GetMesh(), sheet->GetMesh());
        EXPECT_EQ(node.GetMaterial(0), sheet->GetMaterial());
        node.Start();
        EXPECT_EQ("begin " + std::to_string(index), recorder.calls.at(0));
        int ticks = 0;
        // The limit of 100 ticks ends the loop if playback never does; the longest case needs 30.
        while (node.GetStatus() == CVUAnimation::STATUS_RUNNING && ticks < 100)
        {
            // Clears the changed flag, so that finding it set below can be credited to the clock
            // tick.
            node.Update(false);
            EXPECT_EQ(0u, node.GetDirtyFlag() & CVUSceneNode::DIRTY_CHANGED);
            clock->UpdateTime(100);
            ++ticks;
            // Redisplayed and marked changed on every tick.
            EXPECT_NE(0u, node.GetDirtyFlag() & CVUSceneNode::DIRTY_CHANGED);
        }
        // One play of 1000 ms takes ten ticks of 100 ms, so three loops take 30.
        EXPECT_EQ(10 * c.plays, ticks);
        EXPECT_EQ(CVUAnimation::STATUS_ENDED, node.GetStatus());
        // An ended animation stays on its last frame and does not return to the first.
        EXPECT_EQ(3, node.GetFramePosition());
        EXPECT_FLOAT_EQ(0.75f, ShownMatrix()[2][0]);
        EXPECT_EQ("end " + std::to_string(index), recorder.calls.back());
        // Once per change of position: no two neighbouring reports are equal.
        int forward = 0;
        // Leaves out the first and last entries, which are the begin and end reports checked
        // above.
        for (size_t i = 1; i + 1 < recorder.calls.size(); ++i)
        {
            if (i > 1)
            {
                EXPECT_NE(recorder.calls[i - 1], recorder.calls[i]);
            }
            // Position 3 is reached once per play, so counting its reports counts the plays.
            forward += recorder.calls[i] == "frame " + std::to_string(index) + ":3" ? 1 : 0;
        }
        EXPECT_EQ(c.plays, forward);
        // The recorder dies at the end of this pass while the node lives on, so the node must let
        // go of it first.
        node.SetListener(nullptr);
    }
}

TEST_F(SpriteNode, UnknownOrEmptyAnimationsChangeNothing)
{
    CVUTestLogCapture log;
    node.Start();
    node.Reset();
    EXPECT_EQ(nullptr, node.GetCurrentAnimation());
    EXPECT_EQ(-1, node.GetFramePosition());
    EXPECT_FALSE(node.GetMesh());

    const unsigned int first = Add(4, 4, 1);
    node.SetCurrentAnimation(first);
    node.SetCurrentAnimation(1);
    // Exactly one line also proves that Start and Reset without an animation logged nothing.
    ASSERT_EQ(1u, log.Lines().size());
    EXPECT_EQ("CVUSpriteSceneNode::SetCurrentAnimation", log.Lines()[0].tag);
    EXPECT_EQ(VU_LOG_SEVERITY_ERROR, log.Lines()[0].severity);
    EXPECT_EQ("Could not find animation index: 1", log.Lines()[0].text);

    const unsigned int empty = node.AddSpriteAnimation(new Animation(sheet, std::vector<VU_UINT32>(), 4, 1));
    // This index exists, unlike the one above, yet an animation without frames is refused too and
    // the earlier one stays current.
    node.SetCurrentAnimation(empty);
    EXPECT_EQ(2u, log.Texts(VU_LOG_SEVERITY_ERROR).size());
    EXPECT_EQ(node.GetSpriteAnimation(first), node.GetCurrentAnimation());
    EXPECT_EQ(1000u, node.GetAnimation()->GetDuration());
    EXPECT_EQ(nullptr, node.GetSpriteAnimation(5));
    EXPECT_EQ(nullptr, node.GetSpriteSheet(1));
    EXPECT_EQ(static_cast<VU_UINT32>(VU_SCENE_NODE_TYPE_SPRITE), node.GetNodeType());

    // Switching while playing applies the new animation's timing.
    node.Start();
    clock->UpdateTime(300);
    const unsigned int slow = Add(8, 2, 1);
    node.SetCurrentAnimation(slow);
    EXPECT_EQ(4000u, node.GetAnimation()->GetDuration());
    // The switch stops playback: the new animation waits for its own Start, although the old one
    // was running.
    EXPECT_EQ(CVUAnimation::STATUS_IDLE, node.GetStatus());
}

// A listener that deletes the node from one of its reports (a one-shot effect
// that removes itself on its last frame): the node touches nothing of itself
// afterwards, and its tween leaves the frame clock.
TEST_F(SpriteNode, AListenerMayDeleteTheNodeFromEachReport)
{
    class Deleter : public Recorder
    {
    public:
        // Takes the address of the test's own pointer, so that deleting the node also clears the
        // variable the test looks at.
        Deleter(const std::string& report, CVUSpriteSceneNode** node) : m_Report(report), m_ppNode(node) {}
        void OnSpriteFrameChanged(unsigned int animation, unsigned int position) override
        {
            // The report is recorded before the node is deleted, so the call that removes the node
            // still appears in the list.
            Recorder::OnSpriteFrameChanged(animation, position);
            DeleteOn("frame");
        }
        void OnSpriteAnimationBegin(unsigned int animation) override
        {
            Recorder::OnSpriteAnimationBegin(animation);
            DeleteOn("begin");
        }
        void OnSpriteAnimationEnd(unsigned int animation) override
        {
            Recorder::OnSpriteAnimationEnd(animation);
            DeleteOn("end");
        }

    private:
        void DeleteOn(const char* report)
        {
            // Reports of the same kind may arrive more than once; the null check keeps the node
            // from being deleted twice.
            if (m_Report == report && *m_ppNode != nullptr)
            {
                delete *m_ppNode;
                *m_ppNode = nullptr;
            }
        }
        std::string m_Report;
        CVUSpriteSceneNode** m_ppNode;
    };
    const struct
    {
        const char* report;
        std::vector<std::string> calls;
    } rows[] = {
        {"begin", {"begin 0"}},
        {"frame", {"begin 0", "frame 0:1"}},
        {"end", {"begin 0", "frame 0:1", "frame 0:2", "frame 0:3", "end 0"}},
    };
    // Taken before a node is made. Each pass must return to this count, or the clock would go on
    // calling a deleted tween.
    const size_t listening = clock->GetListenerCount();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.report);
        CVUSpriteSceneNode* effect = new CVUSpriteSceneNode();
        SpriteSheet* own = new SpriteSheet(Texture(256, 128), 64.0f, 64.0f);
        effect->AddSpriteSheet(own);
        Deleter deleter(row.report, &effect);
        effect->SetListener(&deleter);
        // 4 frames at 4 fps, played once.
        effect->SetCurrentAnimation(effect->AddSpriteAnimation(new Animation(own, Frames(4), 4, 1)));
        effect->Start();
        // In the "begin" case the node is gone before the first tick and the loop is skipped.
        // Otherwise 20 ticks give 2000 ms, twice the playing time.
        for (int ticks = 0; effect != nullptr && ticks < 20; ++ticks)
        {
            clock->UpdateTime(100);
        }
        EXPECT_EQ(nullptr, effect);
        EXPECT_EQ(row.calls, deleter.calls);
        EXPECT_EQ(listening, clock->GetListenerCount());
        // Does nothing when the test passes, since the pointer is null; after a failure it frees
        // the node while its listener still exists.
        delete effect;
    }
}

TEST(SpriteNodeRegistry, EveryNodeKindIsCreatableByName)
{
    // Registration has to come first, because the lookups below find types by name.
    CVUSceneNode::RegisterAllSceneNodes();
    const char* const names[] = {"CVUPerspectiveCameraSceneNode", "CVUOrthographicCameraSceneNode",
                                 "CVUImageSceneNode", "CVUNPatchSceneNode", "CVUSpriteSceneNode",
                                 "CVUAdjustmentLayerSceneNode"};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        CVUSceneNode* made = VuRTTINew<CVUSceneNode>(name);
        ASSERT_NE(nullptr, made);
        // Compares the object's own runtime type, so a name registered to the wrong class is
        // caught.
        EXPECT_EQ(CVUString(name), made->GetRuntimeTypeInfo().GetName());
        delete made;
    }
    // An abstract type is known by name but can't be created: the type information exists, while
    // creation gives null.
    const CVURuntimeTypeInfo* abstract = VuGetTypeInfo("CVUAbstractCameraSceneNode");
    ASSERT_NE(nullptr, abstract);
    EXPECT_EQ(nullptr, VuRTTINew<CVUSceneNode>("CVUAbstractCameraSceneNode"));
}

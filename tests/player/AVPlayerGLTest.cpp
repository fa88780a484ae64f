// Decoded frames on screen: the media back end's texture surface drawn by a
// video surface view on llvmpipe. The 160 x 120 clip is letterboxed into the
// 64 x 64 view as 64 x 48 at row 8.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlayerViewTestSupport.h"
#include "AVPlayerClip.h"
#include "asset/VuAssetViewTemplate.h"
#include "framework/VuFramework.h"
#include "import/VuViewTemplateFactory.h"
#include "logging/VuLog.h"
#include "network/VuUrl.h"
#include "platform/VuHostSettings.h"
#include "platform/VuPollLoop.h"
#include "player/VuAVPlayer.h"
#include "player/VuVideoSurface.h"
#include "player/VuVideoSurfaceView.h"
#include "renderer/VuGL.h"
#include "scenetree/VuSceneManager.h"
#include "support/VuTestGLContext.h"
#include "support/VuTestLogCapture.h"
#include "thread/VuTime.h"

namespace
{
typedef CVUAbstractVideoPlayer Player;

struct Rgb
{
    int r, g, b;
};

// A read-back pixel; surface row y is read at 63 - y (the read-back starts at
// the bottom row).
Rgb Pixel(int x, int y)
{
    unsigned char rgba[4] = {0, 0, 0, 0};
    VuGLReadPixels(x, 63 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return Rgb{rgba[0], rgba[1], rgba[2]};
}

void ExpectNear(const Rgb& expected, const Rgb& actual, const std::string& where)
{
    EXPECT_NEAR(expected.r, actual.r, 8) << where;
    EXPECT_NEAR(expected.g, actual.g, 8) << where;
    EXPECT_NEAR(expected.b, actual.b, 8) << where;
}

TEST(AVPlayerGL, DecodedFramesAppearUprightInTheView)
{
    ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
    playertest::ClipSpec spec;
    std::string error;
    const std::string clip = playertest::MakeClip(spec, &error);
    ASSERT_FALSE(clip.empty()) << error;
    CVUHostSettings::GetInstance().SetSilentAudioOutput(true);

    viewtest::ViewEngine env(64, 64, CVUTestEngine::VU_BACK_END_GL);
    CVUSceneManager manager;
    CVUVideoSurfaceView* view = playertest::StageVideoSurfaceView(env, manager);
    ASSERT_NE(nullptr, view);

    CVUAVPlayer player;
    player.Init();
    view->SetVideoSurface(player.GetSurface());
    CVUTime* clock = CVUFramework::GetInstance()->GetTime();
    auto frame = [&] {
        CVUPollLoop::GetInstance().RunOnce(5);
        clock->UpdateTime();
        for (int i = 0; i < 2; ++i)
        {
            env.Engine().RunFrame();
            manager.Update(true);
            manager.Draw();
        }
    };
    auto pump = [&](const std::function<bool()>& done) {
        // Generous: it ends as soon as the condition holds, and a loaded machine
        // decodes several times slower than real time.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < end) frame();
        return done();
    };

    player.Prepare(CVUUrl(CVUString(("file://" + clip).c_str())), static_cast<Player::STREAMING_FORMAT>(0),
                   Player::PLAYBACK_PAUSED);
    ASSERT_TRUE(pump([&] { return player.GetPlayerState() == Player::PLAYBACK_PAUSED; }));

    // Playing: the centre's red grows from frame to frame (frames 0 to 24).
    // How many frames are seen on the way depends on the machine's load (the
    // sink drops late frames); one change after the preroll frame shows play.
    player.Play();
    std::vector<int> reds;
    pump([&] {
        const int red = Pixel(32, 32).r;
        if (reds.empty() || red != reds.back()) reds.push_back(red);
        return reds.size() >= 8 || red > 200;
    });
    ASSERT_GE(reds.size(), 2u) << reds[0] << " " << Pixel(32, 32).g << " " << Pixel(32, 32).b << " " << Pixel(32, 2).r
                               << " size " << player.GetSurface()->GetSize().x;
    for (size_t i = 1; i < reds.size(); ++i)
    {
        EXPECT_GT(reds[i], reds[i - 1]) << i;
    }
    player.Pause();
    ASSERT_TRUE(pump([&] { return player.GetPlayerState() == Player::PLAYBACK_PAUSED; }));

    // Paused on frame 25 by an exact seek.
    CVUTestLogCapture log;
    player.Seek(1000);
    ASSERT_TRUE(pump([&] {
        return log.Contains("Seek Complete with result: Success | Video time is 1000, we requested 1000");
    }));
    frame();
    ExpectNear(Rgb{250, 0, 200}, Pixel(32, 32), "centre");
    for (int y : {9, 14, 19})
    {
        ExpectNear(Rgb{250, 200, 0}, Pixel(32, y), "top quarter, row " + std::to_string(y));
    }
    for (int y : {0, 6, 57, 63})
    {
        ExpectNear(Rgb{128, 128, 128}, Pixel(32, y), "outside the picture, row " + std::to_string(y));
    }
    view->SetVideoSurface(nullptr);
    player.Stop();
}
}  // namespace

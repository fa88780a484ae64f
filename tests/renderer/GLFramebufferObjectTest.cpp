// GL framebuffer objects in both roles, call by call against the fake GL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "renderer/VuRendererGL2.h"
#include "asset/VuAssetBufferObjectData.h"
#include "asset/VuAssetFramebuffer.h"
#include "renderer/VuCapabilities.h"
#include "renderer/VuGL.h"
#include "renderer/VuGLFramebufferObject.h"
#include "renderer/VuRenderState.h"
#include "renderer/VuRenderSystem.h"
#include "support/VuFakeGL.h"
#include "support/VuTestGLRenderer.h"
#include "support/VuTestLogCapture.h"

namespace
{
// The fake records calls as text, so numbers have to be spelled here as they are there: a 0x
// prefix and upper case digits without padding, for example 255 becomes "0xFF". Sixteen characters
// hold the prefix, the eight digits of a 32-bit value and the terminator.
std::string Hex(unsigned int value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", value);
    return text;
}

// Expected text of a whole bind call, compared for equality with recorded calls, so a change in
// the fake's spacing or number format breaks every test that uses it.
std::string BindFramebuffer(unsigned int name)
{
    return "glBindFramebuffer(" + Hex(GL_FRAMEBUFFER) + ", " + std::to_string(name) + ")";
}

// The closing bracket is part of the text, so even as a prefix it fixes both sizes: a search for
// 32, 16 cannot match a storage call for 32, 160.
std::string DepthStorage(int width, int height)
{
    return "glRenderbufferStorage(" + Hex(GL_RENDERBUFFER) + ", " + Hex(GL_DEPTH_COMPONENT16) + ", " +
           std::to_string(width) + ", " + std::to_string(height) + ")";
}

// A name of 0 gives the text of the call that detaches the depth renderbuffer, which the third
// load below is expected to make.
std::string AttachRenderbuffer(unsigned int name)
{
    return "glFramebufferRenderbuffer(" + Hex(GL_FRAMEBUFFER) + ", " + Hex(GL_DEPTH_ATTACHMENT) + ", " +
           Hex(GL_RENDERBUFFER) + ", " + std::to_string(name) + ")";
}

// Counts calls that begin with the prefix, so a bare command name matches whatever its arguments
// are. A call shorter than the prefix compares unequal and is not counted.
int CountPrefix(const std::vector<std::string>& calls, const std::string& prefix)
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
        return call.compare(0, prefix.size(), prefix) == 0;
    }));
}

// Deliberately not 0: a bind of the screen can then be told apart from a bind of GL's default
// framebuffer 0.
const unsigned int SCREEN = 5;

// Sets up a renderer on top of the fake GL, with the fake reporting SCREEN as the bound
// framebuffer. Tests drive one framebuffer object, then compare the calls taken from the fake, the
// object's status and the render state's write masks.
class GLFramebufferFakeGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before the renderer is made, since SCREEN_FBO_ID is checked against this
        // binding as soon as the renderer exists.
        m_fake.integers[GL_FRAMEBUFFER_BINDING] = static_cast<int>(SCREEN);
        ASSERT_TRUE(m_fake.Init());
        m_gl.reset(new CVUTestGLRenderer());
        ASSERT_EQ(SCREEN, CVURendererGL2::SCREEN_FBO_ID);
        // Drops the calls made while starting up, so a test sees only its own.
        m_fake.calls.clear();
    }

    // Runs after the test body's own objects are gone but before the fixture's members are
    // destroyed, so the renderer goes away while the fake and the log capture still exist.
    void TearDown() override { m_gl.reset(); }

    // Writes through the const capabilities record to choose how depth is attached: a texture when
    // true, a renderbuffer when false. Call it before Load, which is where the choice shows.
    void SetDepthTextures(bool supported)
    {
        const SVU_CAPS* caps = m_gl->GetRenderSystem()->GetCapabilities()->GetDeviceCapabilities();
        const_cast<SVU_CAPS*>(caps)->m_bDepthTextures = supported;
    }

    std::unique_ptr<CVUGLFramebufferObject> MakeObject(bool screen)
    {
        std::unique_ptr<CVUGLFramebufferObject> object(new CVUGLFramebufferObject(screen));
        object->SetTarget(GL_FRAMEBUFFER);
        return object;
    }

    // The width and height differ, so swapping them would show in the storage call. With both
    // flags false the asset has no attachment enabled.
    CVUSharedPtr<CVUAssetFramebuffer> MakeAsset(bool colour, bool depth)
    {
        CVUSharedPtr<CVUAssetFramebuffer> asset(new CVUAssetFramebuffer());
        asset->SetDimensions(32, 16);
        if (colour)
            asset->EnableAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_COLOR);
        if (depth)
            asset->EnableAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_DEPTH);
        return asset;
    }

    // Swapping with an empty list also clears the fake's record, so each result holds just the
    // calls since the previous Take. Calling it without using the result discards the calls so
    // far.
    std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        calls.swap(m_fake.calls);
        return calls;
    }

    bool ColorMask() const { return m_gl->GetRenderer()->GetRenderState()->m_ColorMask.Get(); }
    bool DepthMask() const { return m_gl->GetRenderer()->GetRenderState()->m_DepthMask.Get(); }

    // Declared before the renderer, so it is destroyed after it.
    CVUFakeGL m_fake;
    std::unique_ptr<CVUTestGLRenderer> m_gl;
    CVUTestLogCapture m_log;  // the attachments' preparation has no draw dispatcher here
};

// The screen's framebuffer belongs to someone else: Generate and Free change only the object's
// status, and Load refuses even a valid asset without touching GL.
TEST_F(GLFramebufferFakeGL, TheScreenRoleNeverMakesOrDeletesAFramebuffer)
{
    std::unique_ptr<CVUGLFramebufferObject> screen = MakeObject(true);
    CVUSharedPtr<CVUAssetFramebuffer> asset = MakeAsset(true, true);
    Take();
    screen->Generate();
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_HANDLE, screen->GetStatus());
    EXPECT_FALSE(screen->Load(CVUSharedPtr<CVUAssetHardware>(asset)));
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_HANDLE, screen->GetStatus());
    EXPECT_TRUE(Take().empty());

    screen->Use();
    // The whole list is compared, so a single bind is the only call Use may make.
    EXPECT_EQ(std::vector<std::string>{BindFramebuffer(SCREEN)}, Take());
    EXPECT_TRUE(ColorMask());
    EXPECT_TRUE(DepthMask());

    screen->Free();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_NO_HANDLE, screen->GetStatus());
    // The handle still names the screen after Free; the status, not the handle, tells that the
    // object was released.
    EXPECT_EQ(SCREEN, screen->GetHandle());
}

// Without a name of its own the object falls back to the screen's, so Use binds 5 with both write
// masks on, and Free has nothing to delete.
TEST_F(GLFramebufferFakeGL, AnOffscreenObjectBeforeItsGenerateBindsTheScreen)
{
    std::unique_ptr<CVUGLFramebufferObject> offscreen = MakeObject(false);
    offscreen->Use();
    EXPECT_EQ(std::vector<std::string>{BindFramebuffer(SCREEN)}, Take());
    EXPECT_TRUE(ColorMask());
    EXPECT_TRUE(DepthMask());
    offscreen->Free();
    EXPECT_TRUE(Take().empty());
}

TEST_F(GLFramebufferFakeGL, AColourOnlyAssetTurnsDepthWritesOffAndMakesNoRenderbuffer)
{
    // With depth textures off, a depth attachment would need a renderbuffer, so its absence below
    // comes from the asset alone.
    SetDepthTextures(false);
    std::unique_ptr<CVUGLFramebufferObject> offscreen = MakeObject(false);
    CVUSharedPtr<CVUAssetFramebuffer> asset = MakeAsset(true, false);
    offscreen->Generate();
    const unsigned int name = offscreen->GetHandle();
    EXPECT_NE(SCREEN, name);
    Take();
    ASSERT_TRUE(offscreen->Load(CVUSharedPtr<CVUAssetHardware>(asset)));
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_LOADED, offscreen->GetStatus());
    const std::vector<std::string> calls = Take();
    EXPECT_EQ(0, CountPrefix(calls, "glGenRenderbuffers"));
    EXPECT_EQ(0, CountPrefix(calls, "glFramebufferRenderbuffer"));
    // The prefix stops after the attachment point, so the texture's name is left open.
    EXPECT_EQ(1, CountPrefix(calls, "glFramebufferTexture2D(" + Hex(GL_FRAMEBUFFER) + ", " + Hex(GL_COLOR_ATTACHMENT0)));
    EXPECT_TRUE(ColorMask());
    EXPECT_FALSE(DepthMask());

    // Load has already turned the mask off. Turning it on again by hand proves that Use sets it
    // too, instead of relying on what Load left behind.
    m_gl->GetRenderer()->GetRenderState()->m_DepthMask = true;
    offscreen->Use();
    EXPECT_FALSE(DepthMask()) << "at every use";
}

// Follows one renderbuffer through four loads: created at 32 by 16, given new storage at 64 by 48,
// deleted once depth is disabled, then left alone.
TEST_F(GLFramebufferFakeGL, WithoutDepthTexturesOneRenderbufferSizedToTheAssetIsAttached)
{
    SetDepthTextures(false);
    std::unique_ptr<CVUGLFramebufferObject> offscreen = MakeObject(false);
    CVUSharedPtr<CVUAssetFramebuffer> asset = MakeAsset(true, true);
    offscreen->Generate();
    Take();

    ASSERT_TRUE(offscreen->Load(CVUSharedPtr<CVUAssetHardware>(asset)));
    // Read after the load, because the renderbuffer is made there and not in Generate.
    const unsigned int renderbuffer = offscreen->GetDepthRenderbuffer();
    ASSERT_NE(0u, renderbuffer);
    std::vector<std::string> calls = Take();
    EXPECT_EQ(1, CountPrefix(calls, "glGenRenderbuffers"));
    EXPECT_EQ(1, CountPrefix(calls, DepthStorage(32, 16)));
    EXPECT_EQ(1, CountPrefix(calls, AttachRenderbuffer(renderbuffer)));

    // A second load (a new size) keeps the one renderbuffer with new storage.
    asset->SetDimensions(64, 48);
    ASSERT_TRUE(offscreen->Load(CVUSharedPtr<CVUAssetHardware>(asset)));
    calls = Take();
    EXPECT_EQ(0, CountPrefix(calls, "glGenRenderbuffers"));
    EXPECT_EQ(0, CountPrefix(calls, "glDeleteRenderbuffers"));
    EXPECT_EQ(1, CountPrefix(calls, DepthStorage(64, 48)));
    EXPECT_EQ(renderbuffer, offscreen->GetDepthRenderbuffer());

    // Disabling depth deletes and detaches it at the next load; a further load
    // makes no renderbuffer call.
    asset->DisableAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_DEPTH);
    ASSERT_TRUE(offscreen->Load(CVUSharedPtr<CVUAssetHardware>(asset)));
    calls = Take();
    // The name saved from the first load is used, which shows that the deleted renderbuffer is the
    // one created then.
    EXPECT_EQ(1, CountPrefix(calls, "glDeleteRenderbuffers(1, " + std::to_string(renderbuffer) + ")"));
    EXPECT_EQ(1, CountPrefix(calls, AttachRenderbuffer(0)));
    EXPECT_EQ(0u, offscreen->GetDepthRenderbuffer());
    ASSERT_TRUE(offscreen->Load(CVUSharedPtr<CVUAssetHardware>(asset)));
    calls = Take();
    EXPECT_EQ(0, CountPrefix(calls, "glGenRenderbuffers") + CountPrefix(calls, "glDeleteRenderbuffers") +
                     CountPrefix(calls, "glFramebufferRenderbuffer") + CountPrefix(calls, "glRenderbufferStorage"));
}

// Both ways of letting go end in the same state, with no renderbuffer, the screen's handle and no
// status. They differ only in GL calls: none for an invalidated object, three for a freed one.
TEST_F(GLFramebufferFakeGL, InvalidateForgetsWithoutAGLCallAndFreeDeletesBoth)
{
    SetDepthTextures(false);
    CVUSharedPtr<CVUAssetFramebuffer> asset = MakeAsset(true, true);
    for (bool invalidate : {true, false})
    {
        std::unique_ptr<CVUGLFramebufferObject> offscreen = MakeObject(false);
        offscreen->Generate();
        // Both names must be saved before the release, since afterwards the object reports the
        // screen's handle and renderbuffer 0.
        const unsigned int name = offscreen->GetHandle();
        ASSERT_TRUE(offscreen->Load(CVUSharedPtr<CVUAssetHardware>(asset)));
        const unsigned int renderbuffer = offscreen->GetDepthRenderbuffer();
        Take();
        if (invalidate)
        {
            offscreen->InvalidateHandle();
            EXPECT_TRUE(Take().empty());
        }
        else
        {
            offscreen->Free();
            // The order matters: GL falls back to framebuffer 0 when the bound framebuffer is
            // deleted, and here the screen is 5, so the screen is bound before the delete.
            const std::vector<std::string> expected = {
                "glDeleteRenderbuffers(1, " + std::to_string(renderbuffer) + ")", BindFramebuffer(SCREEN),
                "glDeleteFramebuffers(1, " + std::to_string(name) + ")"};
            EXPECT_EQ(expected, Take());
        }
        EXPECT_EQ(0u, offscreen->GetDepthRenderbuffer());
        EXPECT_EQ(SCREEN, offscreen->GetHandle());
        EXPECT_EQ(VU_GPU_OBJECT_STATUS_NO_HANDLE, offscreen->GetStatus());
        offscreen->Load(CVUSharedPtr<CVUAssetHardware>(asset));
        EXPECT_TRUE(Take().empty()) << "no load until generated again";
    }
}

// The counterpart of the renderbuffer test: the same asset now yields a texture at the depth
// attachment and no renderbuffer, and depth writes stay on.
TEST_F(GLFramebufferFakeGL, WithDepthTexturesTheAssetsDepthTextureIsAttached)
{
    SetDepthTextures(true);
    std::unique_ptr<CVUGLFramebufferObject> offscreen = MakeObject(false);
    CVUSharedPtr<CVUAssetFramebuffer> asset = MakeAsset(true, true);
    offscreen->Generate();
    Take();
    ASSERT_TRUE(offscreen->Load(CVUSharedPtr<CVUAssetHardware>(asset)));
    const std::vector<std::string> calls = Take();
    EXPECT_EQ(0, CountPrefix(calls, "glGenRenderbuffers"));
    EXPECT_EQ(1, CountPrefix(calls, "glFramebufferTexture2D(" + Hex(GL_FRAMEBUFFER) + ", " + Hex(GL_DEPTH_ATTACHMENT)));
    EXPECT_TRUE(DepthMask());
}

// A failed load leaves different statuses behind. An incomplete framebuffer keeps what was there,
// HANDLE at first and LOADED after a good load, while an asset of another type gives RELOAD_FAILED
// before any GL call.
TEST_F(GLFramebufferFakeGL, IncompleteLoadsKeepTheStatusAndOtherAssetsTouchNothing)
{
    std::unique_ptr<CVUGLFramebufferObject> offscreen = MakeObject(false);
    CVUSharedPtr<CVUAssetFramebuffer> asset = MakeAsset(true, false);
    offscreen->Generate();
    m_fake.framebufferStatus = GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
    EXPECT_FALSE(offscreen->Load(CVUSharedPtr<CVUAssetHardware>(asset)));
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_HANDLE, offscreen->GetStatus());
    m_fake.framebufferStatus = GL_FRAMEBUFFER_COMPLETE;
    ASSERT_TRUE(offscreen->Load(CVUSharedPtr<CVUAssetHardware>(asset)));
    m_fake.framebufferStatus = GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
    EXPECT_FALSE(offscreen->Load(CVUSharedPtr<CVUAssetHardware>(asset)));
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_LOADED, offscreen->GetStatus());

    Take();
    // Also a hardware asset, so it passes as Load's parameter type, but it is not a framebuffer
    // asset.
    CVUSharedPtr<CVUAssetHardware> buffer(new CVUAssetBufferObjectData());
    EXPECT_FALSE(offscreen->Load(buffer));
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_RELOAD_FAILED, offscreen->GetStatus());
    EXPECT_TRUE(Take().empty());

    // Generate on an object with its own framebuffer makes no new name.
    const unsigned int name = offscreen->GetHandle();
    // Besides keeping the name, this takes the status from RELOAD_FAILED back to HANDLE.
    offscreen->Generate();
    EXPECT_EQ(name, offscreen->GetHandle());
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_HANDLE, offscreen->GetStatus());
    EXPECT_TRUE(Take().empty());
}

// Uses no fixture, because the fixture would create the render system whose absence is tested.
TEST(GLFramebufferWithoutRenderSystem, UseAndFreeReportItAndStillInvalidate)
{
    CVUFakeGL fake;
    ASSERT_TRUE(fake.Init());
    CVUTestLogCapture log;
    CVUGLFramebufferObject offscreen(false);
    offscreen.SetTarget(GL_FRAMEBUFFER);
    offscreen.Generate();
    fake.calls.clear();
    offscreen.Use();
    offscreen.Free();
    // One message from Use and one from Free.
    EXPECT_EQ(2, log.Count("Render System not found."));
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_NO_HANDLE, offscreen.GetStatus());
    // Peeking does not create the instance, so null shows that neither call brought a render
    // system into being.
    EXPECT_EQ(nullptr, CVURenderSystem::PeekInstance());
}
}

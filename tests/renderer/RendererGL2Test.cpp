// The GL 2 renderer's binding record: which binds and deletes reach the GL.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "renderer/VuRendererGL2.h"
#include "renderer/VuGL.h"
#include "support/VuFakeGL.h"
#include "support/VuTestGLContext.h"

namespace
{
// Unpadded upper-case hex, to match the text the fake GL records. The longest 32-bit value,
// 0xFFFFFFFF, takes 11 characters with its terminator and fits the buffer.
std::string Hex(unsigned int value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", value);
    return text;
}

// Builds the expected text of a bind: for glBindFramebuffer, GL_FRAMEBUFFER and 7 it gives
// "glBindFramebuffer(0x8D40, 7)".
std::string Call(const char* command, unsigned int target, unsigned int name)
{
    return std::string(command) + "(" + Hex(target) + ", " + std::to_string(name) + ")";
}

class RendererGL2FakeGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_bWasNull = CVURendererPriv::IsUsingNullRenderer();
        CVURendererPriv::SetUseNullRenderer(false);
        // Set before the renderer is built, because its constructor asks for the current binding
        // and takes the answer as the screen framebuffer.
        m_fake.integers[GL_FRAMEBUFFER_BINDING] = 7;
        ASSERT_TRUE(m_fake.Init());
        m_renderer.reset(new CVURendererGL2(nullptr));
        // Drops the calls made while loading and constructing, so that a test sees only what it
        // causes itself.
        m_fake.calls.clear();
    }

    void TearDown() override
    {
        m_renderer.reset();
        // This static outlives the renderer. The next constructor copies its old value into the
        // framebuffer record, so a leftover 7 would match the new screen id and the first switch
        // to the main target would send nothing.
        CVURendererGL2::SCREEN_FBO_ID = 0;
        CVURendererPriv::SetUseNullRenderer(m_bWasNull);
    }

    // Swapping leaves the fake's list empty, so each call returns just what was recorded since the
    // one before.
    std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        calls.swap(m_fake.calls);
        return calls;
    }

    bool m_bWasNull = false;
    CVUFakeGL m_fake;
    // Declared after m_fake and therefore destroyed before it, even when TearDown has not already
    // reset it.
    std::unique_ptr<CVURendererGL2> m_renderer;
};

TEST_F(RendererGL2FakeGL, ConstructionReadsTheScreenFramebufferAndCoversEveryUnit)
{
    EXPECT_EQ(7u, CVURendererGL2::SCREEN_FBO_ID);
    EXPECT_EQ(8u, m_renderer->GetTextureUnitCount());
    for (VU_UINT32 unit = 0; unit < m_renderer->GetTextureUnitCount(); ++unit)
        EXPECT_EQ(0u, m_renderer->GetBoundTexture(unit));
    // The record took the screen id of before the read (0), so the first
    // switch to the main target reaches the GL and the second does not.
    m_renderer->SetMainRenderTarget();
    m_renderer->SetMainRenderTarget();
    EXPECT_EQ(std::vector<std::string>{Call("glBindFramebuffer", GL_FRAMEBUFFER, 7)}, Take());
}

TEST_F(RendererGL2FakeGL, ATextureBoundOnTheCurrentUnitIsNotBoundAgain)
{
    m_renderer->SetCurrentTextureUnit(2);
    m_renderer->BindTexture(GL_TEXTURE_2D, 5);
    m_renderer->BindTexture(GL_TEXTURE_2D, 5);
    m_renderer->SetCurrentTextureUnit(3);
    // The record is kept per unit. Unit 3 does not hold texture 5 yet, so this bind goes out
    // although unit 2 already has it.
    m_renderer->BindTexture(GL_TEXTURE_2D, 5);
    const std::vector<std::string> expected = {
        "glActiveTexture(" + Hex(GL_TEXTURE0 + 2) + ")", Call("glBindTexture", GL_TEXTURE_2D, 5),
        "glActiveTexture(" + Hex(GL_TEXTURE0 + 3) + ")", Call("glBindTexture", GL_TEXTURE_2D, 5)};
    EXPECT_EQ(expected, Take());
}

TEST_F(RendererGL2FakeGL, DeletingATextureClearsEveryUnitHoldingIt)
{
    m_renderer->SetCurrentTextureUnit(0);
    m_renderer->BindTexture(GL_TEXTURE_2D, 9);
    m_renderer->SetCurrentTextureUnit(3);
    m_renderer->BindTexture(GL_TEXTURE_2D, 9);
    m_renderer->SetCurrentTextureUnit(1);
    m_renderer->BindTexture(GL_TEXTURE_2D, 4);
    Take();

    // Clears the record of units 0 and 3 without sending any bind; the delete is the only call it
    // makes. Unit 1 holds another texture and keeps it.
    m_renderer->DeleteTexture(9);
    EXPECT_EQ(0u, m_renderer->GetBoundTexture(0));
    EXPECT_EQ(0u, m_renderer->GetBoundTexture(3));
    EXPECT_EQ(4u, m_renderer->GetBoundTexture(1));

    // The driver may hand the name out again: the next bind must reach it.
    m_renderer->SetCurrentTextureUnit(3);
    m_renderer->BindTexture(GL_TEXTURE_2D, 9);
    const std::vector<std::string> expected = {"glDeleteTextures(1, 9)", "glActiveTexture(" + Hex(GL_TEXTURE0 + 3) + ")",
                                               Call("glBindTexture", GL_TEXTURE_2D, 9)};
    EXPECT_EQ(expected, Take());
}

TEST_F(RendererGL2FakeGL, BuffersAndFramebuffersBindOnlyOnChange)
{
    struct Step
    {
        const char* what;
        GLuint name;
        // The exact GL calls the step must cause; empty means that the record swallowed the bind.
        std::vector<std::string> calls;
    };
    // The steps share one renderer, so their order matters. Binding buffer 0 differs by kind: for
    // the vertex buffer it reaches the GL, while for the index buffer it sends nothing but still
    // changes the record, which is why index buffer 4 is sent again after it. The first
    // framebuffer 7 goes out because the record still holds the 0 from before the screen id was
    // read.
    const Step steps[] = {
        {"vbo", 3, {Call("glBindBuffer", GL_ARRAY_BUFFER, 3)}},
        {"vbo", 3, {}},
        {"vbo", 0, {Call("glBindBuffer", GL_ARRAY_BUFFER, 0)}},
        {"ibo", 0, {}},
        {"ibo", 4, {Call("glBindBuffer", GL_ELEMENT_ARRAY_BUFFER, 4)}},
        {"ibo", 4, {}},
        {"ibo", 0, {}},
        {"ibo", 4, {Call("glBindBuffer", GL_ELEMENT_ARRAY_BUFFER, 4)}},
        {"fbo", 7, {Call("glBindFramebuffer", GL_FRAMEBUFFER, 7)}},
        {"fbo", 7, {}},
        {"fbo", 2, {Call("glBindFramebuffer", GL_FRAMEBUFFER, 2)}},
        {"fbo", 2, {}},
    };
    for (const Step& step : steps)
    {
        const std::string what = step.what;
        if (what == "vbo")
            m_renderer->BindVBO(GL_ARRAY_BUFFER, step.name);
        else if (what == "ibo")
            m_renderer->BindIBO(GL_ELEMENT_ARRAY_BUFFER, step.name);
        else
            m_renderer->BindFBO(GL_FRAMEBUFFER, step.name);
        EXPECT_EQ(step.calls, Take()) << what << " " << step.name;
    }
}

TEST_F(RendererGL2FakeGL, DeletesForgetTheRecordBeforeDeleting)
{
    m_renderer->BindFBO(GL_FRAMEBUFFER, 2);
    m_renderer->BindVBO(GL_ARRAY_BUFFER, 3);
    m_renderer->BindIBO(GL_ELEMENT_ARRAY_BUFFER, 4);
    Take();

    m_renderer->DeleteFBO(5);  // not bound: no rebind
    m_renderer->DeleteFBO(2);  // bound: the screen framebuffer first
    m_renderer->DeleteVBO(3);
    m_renderer->DeleteIBO(4);
    // Framebuffer 2 is replaced by the screen's 7 before it is deleted, while the buffers are
    // deleted without an unbind and only their record goes to 0.
    const std::vector<std::string> expected = {
        "glDeleteFramebuffers(1, 5)", Call("glBindFramebuffer", GL_FRAMEBUFFER, 7), "glDeleteFramebuffers(1, 2)",
        "glDeleteBuffers(1, 3)", "glDeleteBuffers(1, 4)"};
    EXPECT_EQ(expected, Take());
    EXPECT_EQ(7u, m_renderer->GetBoundFramebuffer());
    EXPECT_EQ(0u, m_renderer->GetBoundVertexBuffer());
    EXPECT_EQ(0u, m_renderer->GetBoundIndexBuffer());

    m_renderer->BindVBO(GL_ARRAY_BUFFER, 3);
    m_renderer->BindIBO(GL_ELEMENT_ARRAY_BUFFER, 4);
    // Had the record kept 3 and 4, both binds would have been taken for repeats and dropped,
    // leaving the new buffers unbound.
    EXPECT_EQ(2u, Take().size()) << "recycled names reach the GL";
}

TEST_F(RendererGL2FakeGL, InitZeroesTheRecordAndRereadsTheScreenFramebuffer)
{
    m_renderer->SetCurrentTextureUnit(1);
    m_renderer->BindTexture(GL_TEXTURE_2D, 6);
    m_renderer->BindVBO(GL_ARRAY_BUFFER, 3);
    m_renderer->BindIBO(GL_ELEMENT_ARRAY_BUFFER, 4);
    m_renderer->BindFBO(GL_FRAMEBUFFER, 2);
    // A different answer from the fake GL shows that Init asks again and does not reuse the 7.
    m_fake.integers[GL_FRAMEBUFFER_BINDING] = 11;
    Take();

    EXPECT_TRUE(m_renderer->Init());
    EXPECT_EQ(11u, CVURendererGL2::SCREEN_FBO_ID);
    EXPECT_EQ(0u, m_renderer->GetCurrentTextureUnit());
    EXPECT_EQ(0u, m_renderer->GetBoundTexture(1));
    EXPECT_EQ(0u, m_renderer->GetBoundVertexBuffer());
    EXPECT_EQ(0u, m_renderer->GetBoundIndexBuffer());
    // The framebuffer record took the screen id of before the re-read.
    EXPECT_EQ(7u, m_renderer->GetBoundFramebuffer());
    Take();
    // The record says 7 and the screen id is now 11, so the switch counts as a change and is sent.
    m_renderer->SetMainRenderTarget();
    EXPECT_EQ(std::vector<std::string>{Call("glBindFramebuffer", GL_FRAMEBUFFER, 11)}, Take());
}

TEST(RendererGL2Llvmpipe, TheMainRenderTargetIsTheFramebufferBoundAtReset)
{
    CVURendererPriv::SetUseNullRenderer(false);
    CVUTestGLContext* context = CVUTestGLContext::Shared();
    ASSERT_NE(nullptr, context) << "no llvmpipe context";
    GLint before = 0;
    VuGLGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);

    GLuint framebuffer = 0;
    VuGLGenFramebuffers(1, &framebuffer);
    // Bound directly, before the renderer exists, so that its constructor finds this framebuffer
    // and adopts it as the screen's.
    VuGLBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    {
        CVURendererGL2 renderer(nullptr);
        EXPECT_EQ(framebuffer, CVURendererGL2::SCREEN_FBO_ID);
        // Moves the record off the new framebuffer, so that SetMainRenderTarget has a change to
        // send.
        renderer.BindFBO(GL_FRAMEBUFFER, static_cast<GLuint>(before));
        renderer.SetMainRenderTarget();
        GLint bound = 0;
        VuGLGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(static_cast<GLint>(framebuffer), bound);
        // Has to come before the delete. DeleteFBO replaces a bound framebuffer with the screen's,
        // and here that is the very one being deleted.
        renderer.BindFBO(GL_FRAMEBUFFER, static_cast<GLuint>(before));
        renderer.DeleteFBO(framebuffer);
    }
    GLint after = 0;
    VuGLGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    EXPECT_EQ(before, after);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), VuGLGetError());
    // The static still names the deleted framebuffer; put back the one that is bound.
    CVURendererGL2::SCREEN_FBO_ID = static_cast<GLuint>(before);
}
}

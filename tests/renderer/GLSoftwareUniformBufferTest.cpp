// The software uniform buffer: what it keeps and what Use sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "renderer/VuRendererGL2.h"
#include "asset/VuAssetShaderObject.h"
#include "asset/VuAssetShaderProgram.h"
#include "renderer/VuGL.h"
#include "renderer/VuGLShaderProgram.h"
#include "renderer/VuGLSoftwareUniformBuffer.h"
#include "support/VuFakeGL.h"
#include "support/VuTestGLRenderer.h"
#include "support/VuTestLogCapture.h"

namespace
{
// Checks a uniform buffer held in ordinary memory: Set copies values into a list of entries,
// Remove drops one, and Use sends the list to the active program. The fake GL answers fixed
// locations and records calls as text, so uploads are compared as exact strings. Use finds its
// program through the render system, so a test that expects uploads calls Activate first.
typedef IVUUniformBufferObject U;

// The fake takes its uniforms from uniformLocations and not from this source, so one trivial text
// serves both stages.
CVUSharedPtr<CVUAssetShaderProgram> AnyProgram()
{
    static const char source[] = "void main() {}";
    CVUSharedPtr<CVUAssetShaderProgram> program(new CVUAssetShaderProgram());
    for (int stage = 0; stage < 2; ++stage)
    {
        CVUSharedPtr<CVUAssetShaderObject> object(new CVUAssetShaderObject());
        // Leaves out the terminating zero, which sizeof counts.
        object->SetCode(reinterpret_cast<const VU_UINT8*>(source), sizeof(source) - 1,
                        CVUAssetShaderObject::CODE_TYPE_SOURCE);
        // The loop numbers are cast directly, so 0 and 1 must both be shader types.
        object->SetType(static_cast<CVUAssetShaderObject::SHADER_TYPE>(stage));
        program->AddShaderObject(object);
    }
    return program;
}

class GLUniformBufferFakeGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The numbers return as the first argument in the expected uploads. UbAbsent has no entry,
        // so its location is -1.
        m_fake.uniformLocations = {{"UbA", 1}, {"UbB", 2}, {"UbC", 3}, {"UbM", 4}, {"UbOdd", 5}};
        ASSERT_TRUE(m_fake.Init());
        m_gl.reset(new CVUTestGLRenderer());
    }

    // Takes the renderer down while the fake GL still exists. It does nothing when a test has
    // already reset it.
    void TearDown() override { m_gl.reset(); }

    void Activate()
    {
        CVUGLShaderProgram* program = new CVUGLShaderProgram();
        // The shared pointer owns the program from here; the raw one is kept for calls on the
        // concrete type.
        CVUSharedPtr<IVUShaderProgram> shared(program);
        program->Generate();
        // A failed assertion leaves Activate only, and the test body goes on.
        ASSERT_TRUE(program->Load(AnyProgram()));
        m_gl->GetRenderer()->SetActiveShader(shared);
        m_fake.calls.clear();
    }

    // Clears the record first, so the result covers this one Use. Location queries begin with
    // glGet and are filtered out.
    std::vector<std::string> Uploads()
    {
        m_fake.calls.clear();
        m_buffer.Use();
        std::vector<std::string> uploads;
        for (const std::string& call : m_fake.calls)
            if (call.compare(0, 9, "glUniform") == 0)
                uploads.push_back(call);
        return uploads;
    }

    CVUFakeGL m_fake;
    std::unique_ptr<CVUTestGLRenderer> m_gl;
    CVUGLSoftwareUniformBuffer m_buffer;
    const CVUUniformBufferId m_a = CVUUniformBufferId::Generate("UbA");
    const CVUUniformBufferId m_b = CVUUniformBufferId::Generate("UbB");
    const CVUUniformBufferId m_c = CVUUniformBufferId::Generate("UbC");
    const CVUUniformBufferId m_m = CVUUniformBufferId::Generate("UbM");
    const CVUUniformBufferId m_odd = CVUUniformBufferId::Generate("UbOdd");
    const CVUUniformBufferId m_absent = CVUUniformBufferId::Generate("UbAbsent");
};

TEST_F(GLUniformBufferFakeGL, SettingAnIdAgainReplacesItInPlace)
{
    float one = 1.0f;
    float vec[6] = {1, 2, 3, 4, 5, 6};
    m_buffer.Set(m_a, U::VU_UNIFORM_FLOAT, 1, reinterpret_cast<char*>(&one));
    m_buffer.Set(m_b, U::VU_UNIFORM_FLOAT, 1, reinterpret_cast<char*>(&one));
    // Same id, other type and count: entry 0 is rewritten and UbB keeps its place. The size
    // becomes 2 x 3 floats x 4 bytes = 24.
    m_buffer.Set(m_a, U::VU_UNIFORM_VEC3, 2, reinterpret_cast<char*>(vec));
    const auto& entries = m_buffer.GetEntries();
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(m_a, entries[0].m_id);
    EXPECT_EQ(U::VU_UNIFORM_VEC3, entries[0].m_eType);
    EXPECT_EQ(2u, entries[0].m_uCount);
    ASSERT_EQ(24u, entries[0].m_data.size());
    EXPECT_EQ(0, std::memcmp(vec, entries[0].m_data.data(), 24));
}

TEST_F(GLUniformBufferFakeGL, ByteSizesFollowTheType)
{
    struct Case
    {
        U::VU_UNIFORM_TYPE type;
        unsigned int count;
        size_t bytes;
    };
    // Elements times four bytes times count: a MAT3 has 9, so 36, and two MAT4 have 2 x 16, so
    // 128. Type 11 is unknown and stores nothing.
    const Case cases[] = {{U::VU_UNIFORM_VEC3, 2, 24}, {U::VU_UNIFORM_MAT3, 1, 36}, {U::VU_UNIFORM_MAT4, 2, 128},
                          {U::VU_UNIFORM_IVEC4, 1, 16}, {static_cast<U::VU_UNIFORM_TYPE>(11), 1, 0}};
    std::vector<char> data(256, 1);
    for (const Case& c : cases)
    {
        m_buffer.Set(m_a, c.type, c.count, data.data());
        EXPECT_EQ(c.bytes, m_buffer.GetEntries()[0].m_data.size()) << c.type;
    }
}

TEST_F(GLUniformBufferFakeGL, RemovingKeepsTheOrderAndUseSendsInIt)
{
    Activate();
    float values[3] = {1.0f, 2.0f, 3.0f};
    m_buffer.Set(m_a, U::VU_UNIFORM_FLOAT, 1, reinterpret_cast<char*>(&values[0]));
    m_buffer.Set(m_b, U::VU_UNIFORM_FLOAT, 1, reinterpret_cast<char*>(&values[1]));
    m_buffer.Set(m_c, U::VU_UNIFORM_FLOAT, 1, reinterpret_cast<char*>(&values[2]));
    m_buffer.Remove(m_b);
    // Removing an id that was not set must change nothing.
    m_buffer.Remove(m_absent);
    EXPECT_EQ((std::vector<std::string>{"glUniform1fv(1, 1, 1)", "glUniform1fv(3, 1, 3)"}), Uploads());

    m_buffer.Set(m_b, U::VU_UNIFORM_FLOAT, 1, reinterpret_cast<char*>(&values[1]));
    m_buffer.Set(m_a, U::VU_UNIFORM_FLOAT, 1, reinterpret_cast<char*>(&values[2]));
    // UbB lost its place when it was removed and returns at the end, while UbA takes its new value
    // in place. The order is therefore locations 1, 3, 2.
    EXPECT_EQ((std::vector<std::string>{"glUniform1fv(1, 1, 3)", "glUniform1fv(3, 1, 3)", "glUniform1fv(2, 1, 2)"}),
              Uploads());
}

TEST_F(GLUniformBufferFakeGL, UseSendsTemporariesMatricesUntransposedAndSkipsUnknownTypes)
{
    Activate();
    {
        // The vector is gone before Use runs, so Set must have copied the bytes.
        std::vector<float> temporary(4, 0.5f);
        m_buffer.Set(m_a, U::VU_UNIFORM_VEC4, 1, reinterpret_cast<char*>(temporary.data()));
    }
    float matrix[4] = {1, 2, 3, 4};
    m_buffer.Set(m_m, U::VU_UNIFORM_MAT2, 1, reinterpret_cast<char*>(matrix));
    int odd = 9;
    m_buffer.Set(m_odd, static_cast<U::VU_UNIFORM_TYPE>(11), 1, reinterpret_cast<char*>(&odd));
    GLint ivec[2] = {7, -7};
    m_buffer.Set(m_absent, U::VU_UNIFORM_IVEC2, 1, reinterpret_cast<char*>(ivec));

    // The full record is kept here, because the last check needs a location query that Uploads
    // would drop.
    m_fake.calls.clear();
    m_buffer.Use();
    const std::vector<std::string> calls = m_fake.calls;
    std::vector<std::string> uploads;
    for (const std::string& call : calls)
        if (call.compare(0, 9, "glUniform") == 0)
            uploads.push_back(call);
    // The 0 in the matrix call is the transpose flag, which OpenGL ES 2.0 requires to be false.
    // The upload to -1 is harmless, as GL ignores that location.
    const std::vector<std::string> expected = {"glUniform4fv(1, 1, 0.5, 0.5, 0.5, 0.5)",
                                               "glUniformMatrix2fv(4, 1, 0, 1, 2, 3, 4)",
                                               "glUniform2iv(-1, 1, 7, -7)"};
    EXPECT_EQ(expected, uploads);
    EXPECT_EQ(1, static_cast<int>(std::count(calls.begin(), calls.end(), "glGetUniformLocation(" +
                                                 std::to_string(m_fake.currentProgram) + ", UbOdd)")))
        << "an unknown type still asks for its location";
}

TEST_F(GLUniformBufferFakeGL, UseWithoutAnActiveProgramOrRenderSystemReportsIt)
{
    CVUTestLogCapture log;
    m_buffer.Use();
    EXPECT_EQ(1, log.Count("Renderer has no active shader"));
    m_gl.reset();
    m_buffer.Use();
    EXPECT_EQ(1, log.Count("Render system instance is invalid"));
    // Use must not have brought a render system into being while looking for one.
    EXPECT_EQ(nullptr, CVURenderSystem::PeekInstance());
}
}

// GL shader programs: builds, failures and the location cache against the
// fake GL, and real GLSL on llvmpipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "renderer/VuRendererPriv.h"
#include "asset/VuAssetShaderObject.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTexture.h"
#include "renderer/VuGL.h"
#include "renderer/VuGLShaderProgram.h"
#include "support/VuFakeGL.h"
#include "support/VuTestGLContext.h"
#include "support/VuTestLogCapture.h"

namespace
{
// Takes a GL shader program object through generating, loading, using, unloading and freeing,
// against a fake GL that records each call as text and then with real GLSL on Mesa's llvmpipe.
// Stage and Program wrap the sources below into the assets that Load takes. The fake tests compare
// status, handle and log with the recorded calls, and Take empties that record so that a check
// sees just the calls made since. The llvmpipe test asks GL itself which program is current and
// linked.
const char* const VERTEX =
    "attribute vec4 VuVertexPosition;\n"
    "void main() { gl_Position = VuVertexPosition; }\n";
const char* const FRAGMENT =
    "precision mediump float;\n"
    "uniform vec4 VuColor;\n"
    "void main() { gl_FragColor = VuColor; }\n";
const char* const FRAGMENT_TWO =
    "precision mediump float;\n"
    "uniform vec4 VuColor;\n"
    "uniform float VuAlpha;\n"
    "void main() { gl_FragColor = VuColor * VuAlpha; }\n";
const char* const BROKEN = "#error broken\nvoid main() { this does not compile }\n";

// The length handed over is strlen, so the terminating zero is not part of the code.
CVUSharedPtr<CVUAssetShaderObject> Stage(const char* source, CVUAssetShaderObject::SHADER_TYPE type,
                                         CVUAssetShaderObject::CODE_TYPE code = CVUAssetShaderObject::CODE_TYPE_SOURCE)
{
    CVUSharedPtr<CVUAssetShaderObject> object(new CVUAssetShaderObject());
    object->SetCode(reinterpret_cast<const VU_UINT8*>(source), static_cast<VU_UINT32>(std::strlen(source)), code);
    object->SetType(type);
    return object;
}

// The code type applies to the vertex stage alone, while the fragment stage keeps the default,
// source. With precompiled code the failure must therefore be logged for the Vertex stage.
CVUSharedPtr<CVUAssetShaderProgram> Program(const char* vertex, const char* fragment,
                                            CVUAssetShaderObject::CODE_TYPE code = CVUAssetShaderObject::CODE_TYPE_SOURCE)
{
    CVUSharedPtr<CVUAssetShaderProgram> program(new CVUAssetShaderProgram());
    program->SetName(CVUString("TestProgram"));
    program->AddShaderObject(Stage(vertex, CVUAssetShaderObject::SHADER_TYPE_VERTEX, code));
    program->AddShaderObject(Stage(fragment, CVUAssetShaderObject::SHADER_TYPE_FRAGMENT));
    // Gives the attribute a fixed location, which the first test expects to see bound by name in
    // the recorded calls.
    program->SetAttributeLocation(CVUString("VuVertexPosition"), 0);
    return program;
}

// Matches the beginning of each recorded call. A prefix that stops at the function name counts
// calls with any arguments, while one that runs to the closing parenthesis pins them:
// glLinkProgram(1) does not match glLinkProgram(12).
int Count(const std::vector<std::string>& calls, const std::string& prefix)
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
        return call.compare(0, prefix.size(), prefix) == 0;
    }));
}

// The program is declared last and so is destroyed first, while the fake GL and the log capture
// still exist.
class GLShaderProgramFakeGL : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_fake.Init()); }

    // Swaps the record out and leaves an empty one behind. Tests also call it and drop the result,
    // to discard the calls of their own preparation.
    std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        calls.swap(m_fake.calls);
        return calls;
    }

    CVUFakeGL m_fake;
    CVUTestLogCapture m_log;
    CVUGLShaderProgram m_program;
};

TEST_F(GLShaderProgramFakeGL, GenerateOnceThenBuildIntoAFreshProgramAndSwap)
{
    m_program.Generate();
    const unsigned int first = m_program.GetHandle();
    ASSERT_NE(0u, first);
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_HANDLE, m_program.GetStatus());
    // A second Generate must keep the existing name; a new one would replace it without a delete.
    m_program.Generate();
    EXPECT_EQ(first, m_program.GetHandle());
    Take();

    ASSERT_TRUE(m_program.Load(Program(VERTEX, FRAGMENT)));
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_LOADED, m_program.GetStatus());
    // The build goes into a new program object whose handle replaces the first, and the old object
    // has to be deleted exactly once, as the glDeleteProgram count below checks.
    EXPECT_NE(first, m_program.GetHandle());
    const std::vector<std::string> calls = Take();
    EXPECT_EQ(1, Count(calls, "glBindAttribLocation(" + std::to_string(m_program.GetHandle()) + ", 0, VuVertexPosition)"));
    EXPECT_EQ(1, Count(calls, "glLinkProgram(" + std::to_string(m_program.GetHandle()) + ")"));
    EXPECT_EQ(1, Count(calls, "glDeleteProgram(" + std::to_string(first) + ")"));
    // Both shaders stay attached after the link. InfoLogTexts depends on that when it walks the
    // attached list.
    EXPECT_EQ(2u, m_fake.programs[m_program.GetHandle()].attached.size());
    EXPECT_TRUE(m_log.Texts(VU_LOG_SEVERITY_ERROR).empty());
}

TEST_F(GLShaderProgramFakeGL, TheLocationCacheAsksGLOncePerIdAndEmptiesOnLink)
{
    // The fake answers 3 for this name. VuNotThere gets no entry, so its location is -1, as in
    // real GL.
    m_fake.uniformLocations["VuColor"] = 3;
    m_program.Generate();
    ASSERT_TRUE(m_program.Load(Program(VERTEX, FRAGMENT)));
    const CVUUniformBufferId colour = CVUUniformBufferId::Generate("VuColor");
    const CVUUniformBufferId missing = CVUUniformBufferId::Generate("VuNotThere");
    Take();
    EXPECT_EQ(3, m_program.GetUniformLocation(colour));
    EXPECT_EQ(-1, m_program.GetUniformLocation(missing));
    // Two ids, two calls: the first lookup of an id makes one query and nothing else.
    EXPECT_EQ(2u, Take().size());
    EXPECT_EQ(3, m_program.GetUniformLocation(colour));
    EXPECT_EQ(-1, m_program.GetUniformLocation(missing));
    EXPECT_TRUE(Take().empty()) << "answers, -1 included, come from the cache";

    // A default-constructed id has to answer -1 without growing the cache and without reaching GL.
    const size_t before = m_program.GetCachedLocationCount();
    EXPECT_EQ(-1, m_program.GetUniformLocation(CVUUniformBufferId()));
    EXPECT_EQ(before, m_program.GetCachedLocationCount()) << "the unset id leaves the cache";
    EXPECT_TRUE(Take().empty());

    // The sources are the same, but a location belongs to one linked program, so even an identical
    // rebuild has to empty the cache.
    ASSERT_TRUE(m_program.Load(Program(VERTEX, FRAGMENT)));
    EXPECT_EQ(0u, m_program.GetCachedLocationCount());
    Take();
    EXPECT_EQ(3, m_program.GetUniformLocation(colour));
    EXPECT_EQ(1u, Take().size()) << "asked again after the link";
}

// The cache is indexed by id. Asking for id 5 grows it to six entries, 0 to 5: the first five stay
// VU_LOCATION_UNKNOWN and entry 5 holds the answer, -1. The two values must differ, or an absent
// uniform could not be told from one not yet asked for.
TEST_F(GLShaderProgramFakeGL, IdFiveOnAnEmptyCacheLeavesSixEntries)
{
    m_program.GetUniformLocation(CVUUniformBufferId(5));
    ASSERT_EQ(6u, m_program.GetCachedLocationCount());
    for (size_t id = 0; id < 5; ++id)
        EXPECT_EQ(CVUGLShaderProgram::VU_LOCATION_UNKNOWN, m_program.GetCachedLocation(id)) << id;
    EXPECT_EQ(-1, m_program.GetCachedLocation(5));
}

TEST_F(GLShaderProgramFakeGL, ACompileFailureLogsTheStageAndLeavesTheProgram)
{
    m_program.Generate();
    const unsigned int handle = m_program.GetHandle();
    Take();
    EXPECT_FALSE(m_program.Load(Program(VERTEX, BROKEN)));
    // Nothing had been loaded, so the status stays at HANDLE. RELOAD_FAILED is for a program that
    // was loaded before, which the second half of this test covers.
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_HANDLE, m_program.GetStatus());
    EXPECT_EQ(handle, m_program.GetHandle());
    const std::vector<std::string> errors = m_log.Texts(VU_LOG_SEVERITY_ERROR);
    // The vertex stage compiles, so the fragment stage alone is logged.
    ASSERT_EQ(1u, errors.size());
    // The prefix stops after the first digit because the rest depends on the number the fake hands
    // out. Numbers are padded to three digits, so one below 100 begins with 0, as 7 gives 007.
    const std::string prefix = "Unable to compile shader object : TestProgram(Fragment)\nShader 0";
    EXPECT_EQ(0u, errors[0].find(prefix)) << errors[0];
    EXPECT_NE(std::string::npos, errors[0].find(":\n==========\n0:1: error")) << errors[0];
    const std::vector<std::string> calls = Take();
    EXPECT_EQ(0, Count(calls, "glLinkProgram"));
    EXPECT_EQ(2, Count(calls, "glDeleteShader")) << "the fresh program's shaders go with it";
    // The vertex shader that did compile must not outlive the failed build either.
    EXPECT_TRUE(m_fake.shaders.empty());

    // The same failure on a loaded program keeps the loaded one: status 3.
    ASSERT_TRUE(m_program.Load(Program(VERTEX, FRAGMENT)));
    const unsigned int loaded = m_program.GetHandle();
    EXPECT_FALSE(m_program.Load(Program(VERTEX, BROKEN)));
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_RELOAD_FAILED, m_program.GetStatus());
    EXPECT_EQ(loaded, m_program.GetHandle());
    EXPECT_EQ(2u, m_fake.programs[loaded].attached.size());
}

TEST_F(GLShaderProgramFakeGL, ALinkFailureLogsTheLinkLogAndKeepsTheCache)
{
    m_program.Generate();
    // Asking for id 2 makes three entries, 0 to 2. They must still be there after the failed link,
    // since the old program stays and its locations with it.
    m_program.GetUniformLocation(CVUUniformBufferId(2));
    // Both stages still compile, so the build gets as far as the link and its log.
    m_fake.linkSucceeds = false;
    EXPECT_FALSE(m_program.Load(Program(VERTEX, FRAGMENT)));
    EXPECT_EQ(1, m_log.Count("Unable to link shader program : link error"));
    EXPECT_EQ(3u, m_program.GetCachedLocationCount());
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_HANDLE, m_program.GetStatus());
}

TEST_F(GLShaderProgramFakeGL, PrecompiledCodeIsUnsupportedAndFailsToCompile)
{
    m_program.Generate();
    EXPECT_FALSE(m_program.Load(Program(VERTEX, FRAGMENT, CVUAssetShaderObject::CODE_TYPE_PRECOMPILED)));
    std::vector<CVUTestLogCapture::Line> lines;
    // Whole lines are collected here, not just their texts, because the tag is checked as well.
    for (const CVUTestLogCapture::Line& line : m_log.Lines())
        if (line.severity == VU_LOG_SEVERITY_ERROR)
            lines.push_back(line);
    // The unsupported feature is logged first, then the compile failure of the same stage.
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("VuGLShaderProgram", lines[0].tag);
    EXPECT_EQ("Unsupported feature: Precompiled OpenGL ES Shaders are currently unsupported", lines[0].text);
    EXPECT_EQ(0u, lines[1].text.find("Unable to compile shader object : TestProgram(Vertex)\n"));
}

TEST_F(GLShaderProgramFakeGL, MisuseIsReportedWithoutGLCalls)
{
    // Three loads are refused in turn: an asset of the wrong type, a null pointer and a program
    // asset without shader objects. Each has its own message.
    CVUSharedPtr<CVUAssetHardware> texture(new CVUAssetTexture());
    EXPECT_FALSE(m_program.Load(texture));
    EXPECT_EQ(1, m_log.Count("Incorrect asset type: CVUAssetTexture"));
    // Generate is not called in this test and no GL call is recorded, so HANDLE after a refused
    // load does not mean that a GL name exists.
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_HANDLE, m_program.GetStatus());
    EXPECT_FALSE(m_program.Load(CVUSharedPtr<CVUAssetShaderProgram>()));
    EXPECT_EQ(1, m_log.Count("Shader program asset is null"));
    EXPECT_FALSE(m_program.Load(CVUSharedPtr<CVUAssetShaderProgram>(new CVUAssetShaderProgram())));
    EXPECT_EQ(1, m_log.Count("No shader programm asset objects have been added to the shader program"));
    m_program.Use();
    EXPECT_EQ(1, m_log.Count("Shader program is invalid"));
    EXPECT_TRUE(Take().empty());
}

TEST_F(GLShaderProgramFakeGL, UnloadFreeAndDestructionMakeOnlyTheirOwnCalls)
{
    m_program.Generate();
    ASSERT_TRUE(m_program.Load(Program(VERTEX, FRAGMENT)));
    m_program.Use();
    EXPECT_EQ(m_program.GetHandle(), m_fake.currentProgram);
    // The first Unload finds shaders to detach and logs nothing; the second finds none and says
    // so. The status is HANDLE both times, because Unload gives up the shaders but not the
    // program's name.
    m_program.Unload();
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_HANDLE, m_program.GetStatus());
    EXPECT_EQ(0, m_log.Count("Nothing attached"));
    m_program.Unload();
    EXPECT_EQ(1, m_log.Count("Nothing attached"));
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_HANDLE, m_program.GetStatus());

    // Free gives up the name as well. The comparison with the old handle relies on the fake
    // handing out a new number, where a real GL may reuse a freed one.
    const unsigned int old = m_program.GetHandle();
    m_program.Free();
    EXPECT_EQ(0u, m_program.GetHandle());
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_NO_HANDLE, m_program.GetStatus());
    m_program.Generate();
    EXPECT_NE(0u, m_program.GetHandle());
    EXPECT_NE(old, m_program.GetHandle());
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_HANDLE, m_program.GetStatus());

    Take();
    {
        // The scope ends the life of a loaded program. Its destructor leaves the GL objects alone,
        // so an owner has to call Free to release them.
        CVUGLShaderProgram loaded;
        loaded.Generate();
        ASSERT_TRUE(loaded.Load(Program(VERTEX, FRAGMENT)));
        Take();
    }
    EXPECT_TRUE(Take().empty()) << "destruction makes no GL call";
}

TEST_F(GLShaderProgramFakeGL, InfoLogTexts)
{
    // Works before Generate: the number is padded to three digits and no log text follows the
    // rule.
    EXPECT_EQ("Shader 007:\n==========\n", std::string(m_program.GetShaderInfoLog(7).GetData()));
    m_program.Generate();
    // The program's number is padded like a shader's: 3 becomes 003, 42 becomes 042, and from 100
    // on nothing is added.
    const std::string header =
        "Program " + std::string(m_program.GetHandle() < 100 ? (m_program.GetHandle() < 10 ? "00" : "0") : "") +
        std::to_string(m_program.GetHandle()) + " Info Log:\n===================\n";
    EXPECT_EQ(header + "No shaders attached", std::string(m_program.GetShaderInfoLog().GetData()));
    EXPECT_EQ("", std::string(m_program.GetProgramInfoLog().GetData()));

    ASSERT_TRUE(m_program.Load(Program(VERTEX, FRAGMENT)));
    const std::vector<unsigned int> shaders = m_fake.programs[m_program.GetHandle()].attached;
    ASSERT_EQ(2u, shaders.size());
    std::string expected = "Program " + std::to_string(m_program.GetHandle());
    if (m_program.GetHandle() < 10)
        expected = "Program 00" + std::to_string(m_program.GetHandle());
    else if (m_program.GetHandle() < 100)
        expected = "Program 0" + std::to_string(m_program.GetHandle());
    expected += " Info Log:\n===================\n";
    // Without an argument the text joins the logs of the attached shaders in order of attachment,
    // each closed by a line break, under the program's header.
    for (unsigned int shader : shaders)
        expected += std::string(m_program.GetShaderInfoLog(shader).GetData()) + "\n";
    EXPECT_EQ(expected, std::string(m_program.GetShaderInfoLog().GetData()));
}

// The context comes from CVUTestGLContext::Shared, so a test should leave it with no program
// current and no error pending.
class GLShaderProgramLlvmpipe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CVURendererPriv::SetUseNullRenderer(false);
        ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
    }

    void TearDown() override
    {
        // GL only marks a program for deletion while it is current, so it is put aside before
        // Free.
        VuGLUseProgram(0);
        m_program.Free();
        // GL holds an error until it is asked, so this one query also catches an error raised
        // early in the test.
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), VuGLGetError());
    }

    CVUTestLogCapture m_log;
    CVUGLShaderProgram m_program;
};

TEST_F(GLShaderProgramLlvmpipe, AFailedRebuildKeepsTheProgramInUseAndAValidOneTakesEffect)
{
    const CVUUniformBufferId colour = CVUUniformBufferId::Generate("VuColor");
    const CVUUniformBufferId alpha = CVUUniformBufferId::Generate("VuAlpha");
    m_program.Generate();
    ASSERT_TRUE(m_program.Load(Program(VERTEX, FRAGMENT)));
    m_program.Use();
    const unsigned int handle = m_program.GetHandle();
    const int colourLocation = m_program.GetUniformLocation(colour);
    EXPECT_GE(colourLocation, 0);
    // FRAGMENT has no VuAlpha, so -1 goes into the cache here. The last load must drop that entry,
    // or the new uniform would still seem absent.
    EXPECT_EQ(-1, m_program.GetUniformLocation(alpha));

    EXPECT_FALSE(m_program.Load(Program(VERTEX, BROKEN)));
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_RELOAD_FAILED, m_program.GetStatus());
    EXPECT_EQ(handle, m_program.GetHandle());
    GLint current = 0;
    VuGLGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLint>(handle), current);
    GLint linked = 0;
    VuGLGetProgramiv(handle, GL_LINK_STATUS, &linked);
    EXPECT_EQ(GL_TRUE, linked);
    EXPECT_EQ(colourLocation, m_program.GetUniformLocation(colour));
    // The line above may answer from the cache, while this one asks GL. Both must agree that the
    // old location still holds after the failed rebuild.
    EXPECT_EQ(colourLocation, VuGLGetUniformLocation(handle, "VuColor"));
    ASSERT_EQ(1u, m_log.Texts(VU_LOG_SEVERITY_ERROR).size());
    EXPECT_EQ(0u, m_log.Texts(VU_LOG_SEVERITY_ERROR)[0].find("Unable to compile shader object : TestProgram(Fragment)\n"));

    // The status is RELOAD_FAILED at this point; a valid build has to bring it back to LOADED.
    ASSERT_TRUE(m_program.Load(Program(VERTEX, FRAGMENT_TWO)));
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_LOADED, m_program.GetStatus());
    EXPECT_GE(m_program.GetUniformLocation(alpha), 0) << "the new source is in effect";
    // Use is not called again. Since the replaced program was current, Load itself has to make the
    // new one current.
    VuGLGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLint>(m_program.GetHandle()), current) << "the current program follows the swap";
}
}

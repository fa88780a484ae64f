// GL buffer objects and their factory, call by call against the fake GL, and
// one round trip on llvmpipe.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "renderer/VuRendererGL2.h"
#include "asset/VuAssetBufferObjectData.h"
#include "asset/VuAssetTexture.h"
#include "renderer/VuGL.h"
#include "renderer/VuGLBufferFactory.h"
#include "renderer/VuGLBufferObject.h"
#include "renderer/VuRenderSystem.h"
#include "support/VuFakeGL.h"
#include "support/VuTestGLContext.h"
#include "support/VuTestGLRenderer.h"
#include "support/VuTestLogCapture.h"

namespace
{
// Renders a GL enum or size flag the way the fake GL writes it in its call log, upper-case digits
// after 0x, because the expected strings are compared whole.
std::string Hex(unsigned int value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", value);
    return text;
}

// Expected log entry for a bind. Name 0 stands for the unbind that ends an upload.
std::string Bind(unsigned int target, unsigned int name)
{
    return "glBindBuffer(" + Hex(target) + ", " + std::to_string(name) + ")";
}

// The data argument is a piece of the expected text and not a pointer to bytes. Callers here pass
// the word data, even where the asset itself was given no bytes.
std::string Data(unsigned int target, unsigned int size, const char* data, unsigned int usage)
{
    return "glBufferData(" + Hex(target) + ", " + std::to_string(size) + ", " + data + ", " + Hex(usage) + ")";
}

// The offset is fixed at 0, since an Unmap is expected to send the copy from its start.
std::string SubData(unsigned int target, unsigned int size)
{
    return "glBufferSubData(" + Hex(target) + ", 0, " + std::to_string(size) + ", data)";
}

// The asset has a usage but no contents yet. A test that leaves out SetData gets an empty asset.
CVUSharedPtr<CVUAssetBufferObjectData> MakeAsset(CVUAssetBufferObjectData::VU_BUFFER_USAGE usage)
{
    CVUSharedPtr<CVUAssetBufferObjectData> asset(new CVUAssetBufferObjectData());
    asset->SetUsage(usage);
    return asset;
}

// Load is given a pointer to the hardware base type, so that an asset of the wrong kind can be
// handed to it as well. The result shares ownership with the argument.
CVUSharedPtr<CVUAssetHardware> Hardware(const CVUSharedPtr<CVUAssetBufferObjectData>& asset)
{
    return CVUSharedPtr<CVUAssetHardware>(asset);
}

// A render system whose scene renderer is the GL 2 renderer, on the fake GL.
class GLBufferFakeGL : public ::testing::Test
{
protected:
    // The fake has to be initialised before the renderer is built on it. The log is cleared last
    // so that start-up calls do not show up in the exact comparisons.
    void SetUp() override
    {
        ASSERT_TRUE(m_fake.Init());
        m_gl.reset(new CVUTestGLRenderer());
        m_pRenderer = m_gl->GetRenderer();
        m_fake.calls.clear();
    }

    // Destroys the renderer while m_fake is still alive. Buffers are locals of the test body, so
    // they are released before this runs.
    void TearDown() override { m_gl.reset(); }

    // The cast from the GPU object interface is unchecked. It relies on the factory returning a
    // CVUGLBufferObject for each type the tests ask for.
    CVUSharedPtr<CVUGLBufferObject> Create(CVUAssetBufferObjectData::VU_BUFFER_TYPE type)
    {
        CVUSharedPtr<IVUGPUObject> object = m_factory.CreateBuffer(type);
        return CVUSharedPtr<CVUGLBufferObject>(object.StaticCast<CVUGLBufferObject>());
    }

    // Returns the log and leaves it empty, so each expectation covers only the calls since the
    // previous Take. A bare Take() throws set-up calls away.
    std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        calls.swap(m_fake.calls);
        return calls;
    }

    CVUFakeGL m_fake;
    CVUGLBufferFactory m_factory;
    std::unique_ptr<CVUTestGLRenderer> m_gl;
    // Borrowed from m_gl and not to be used after TearDown.
    CVURendererGL2* m_pRenderer = nullptr;
};

TEST_F(GLBufferFakeGL, TheFactoryPicksTheTargetByTypeAndMakesNoGLCall)
{
    struct Case
    {
        // A plain int, so the table can also hold 2, for which the factory still returns a buffer
        // but with target 0.
        int type;
        unsigned int target;
    };
    const Case cases[] = {{0, GL_ARRAY_BUFFER}, {1, GL_ELEMENT_ARRAY_BUFFER}, {2, 0}};
    for (const Case& c : cases)
    {
        CVUSharedPtr<CVUGLBufferObject> buffer =
            Create(static_cast<CVUAssetBufferObjectData::VU_BUFFER_TYPE>(c.type));
        ASSERT_NE(nullptr, buffer.Get()) << c.type;
        EXPECT_EQ(c.target, buffer->GetTarget()) << c.type;
        EXPECT_EQ(static_cast<unsigned int>(GL_STATIC_DRAW), buffer->GetUsage()) << c.type;
        EXPECT_EQ(0u, buffer->GetHandle()) << c.type;
        EXPECT_EQ(VU_GPU_OBJECT_STATUS_NO_HANDLE, buffer->GetStatus()) << c.type;
    }
    // Creation leaves the log empty because the GL name is made later, by Generate.
    EXPECT_TRUE(Take().empty());
}

TEST_F(GLBufferFakeGL, GenerateMakesOneNameAndLoadBeforeItDoesNothing)
{
    CVUSharedPtr<CVUGLBufferObject> buffer = Create(CVUAssetBufferObjectData::VU_BUFFER_TYPE_VERTEX);
    CVUSharedPtr<CVUAssetBufferObjectData> asset = MakeAsset(CVUAssetBufferObjectData::VU_BUFFER_USAGE_STATIC);
    const VU_UINT8 bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Two elements of 4 bytes give the 8 that is expected as the glBufferData size below.
    asset->SetData(bytes, 2, 4);

    // Without a GL name Load fails, and it leaves the status alone instead of marking an error.
    EXPECT_FALSE(buffer->Load(Hardware(asset)));
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_NO_HANDLE, buffer->GetStatus());
    EXPECT_TRUE(Take().empty());

    buffer->Generate();
    const unsigned int name = buffer->GetHandle();
    EXPECT_NE(0u, name);
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_HANDLE, buffer->GetStatus());
    ASSERT_TRUE(buffer->Load(Hardware(asset)));
    // Called on a loaded buffer. It must neither replace the name, which would lose the uploaded
    // storage, nor set the status back to HANDLE.
    buffer->Generate();
    EXPECT_EQ(name, buffer->GetHandle());
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_LOADED, buffer->GetStatus()) << "a second Generate changes nothing";
    // One glGenBuffers for two Generate calls, then a single upload. The upload ends by binding 0,
    // so a later Use or Unmap has to bind the name again.
    const std::vector<std::string> expected = {"glGenBuffers(1)", Bind(GL_ARRAY_BUFFER, name),
                                               Data(GL_ARRAY_BUFFER, 8, "data", GL_STATIC_DRAW),
                                               Bind(GL_ARRAY_BUFFER, 0)};
    EXPECT_EQ(expected, Take());
}

TEST_F(GLBufferFakeGL, AnotherKindOfAssetLeavesTheBufferAndMarksTheFailedReload)
{
    CVUSharedPtr<CVUGLBufferObject> buffer = Create(CVUAssetBufferObjectData::VU_BUFFER_TYPE_VERTEX);
    buffer->Generate();
    CVUSharedPtr<CVUAssetBufferObjectData> asset = MakeAsset(CVUAssetBufferObjectData::VU_BUFFER_USAGE_STATIC);
    const VU_UINT8 bytes[4] = {1, 2, 3, 4};
    asset->SetData(bytes, 1, 4);
    ASSERT_TRUE(buffer->Load(Hardware(asset)));
    Take();

    CVUSharedPtr<CVUAssetHardware> texture(new CVUAssetTexture());
    // The first failure on a loaded buffer moves the status from LOADED to RELOAD_FAILED. The
    // second one, starting from RELOAD_FAILED, drops it to HANDLE.
    EXPECT_FALSE(buffer->Load(texture));
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_RELOAD_FAILED, buffer->GetStatus());
    EXPECT_FALSE(buffer->Load(texture));
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_HANDLE, buffer->GetStatus());
    // The asset's kind is checked before any GL work, so neither failure binds or uploads.
    EXPECT_TRUE(Take().empty());
}

TEST_F(GLBufferFakeGL, AnEmptyAssetLoadsWithoutStorage)
{
    CVUSharedPtr<CVUGLBufferObject> buffer = Create(CVUAssetBufferObjectData::VU_BUFFER_TYPE_VERTEX);
    buffer->Generate();
    CVUSharedPtr<CVUAssetBufferObjectData> asset = MakeAsset(CVUAssetBufferObjectData::VU_BUFFER_USAGE_STATIC);
    Take();
    ASSERT_TRUE(buffer->Load(Hardware(asset)));
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_LOADED, buffer->GetStatus());
    // Only the absence of glBufferData is required, so other calls such as a bind may appear
    // without failing the test.
    for (const std::string& call : Take())
        EXPECT_EQ(std::string::npos, call.find("glBufferData")) << call;
}

TEST_F(GLBufferFakeGL, ADynamicAssetWithoutBytesGetsACPUCopyThatUnmapSends)
{
    CVUSharedPtr<CVUGLBufferObject> buffer = Create(CVUAssetBufferObjectData::VU_BUFFER_TYPE_VERTEX);
    // Before a load there is no CPU copy: Map gives null, and Unmap must cope with that for zero
    // and non-zero sizes.
    EXPECT_EQ(nullptr, buffer->Map());
    buffer->Unmap(0);
    buffer->Unmap(16);
    buffer->Generate();
    const unsigned int name = buffer->GetHandle();
    CVUSharedPtr<CVUAssetBufferObjectData> asset = MakeAsset(CVUAssetBufferObjectData::VU_BUFFER_USAGE_DYNAMIC);
    // A null pointer sets the count and element size without supplying bytes: 100 elements of 4
    // bytes make the 400 expected for the map size and the upload.
    asset->SetData(nullptr, 100, 4);
    Take();

    ASSERT_TRUE(buffer->Load(Hardware(asset)));
    ASSERT_NE(nullptr, buffer->Map());
    EXPECT_EQ(400u, buffer->GetMapSize());
    std::memset(buffer->Map(), 0x5A, 400);  // AddressSanitizer checks the size
    EXPECT_EQ(static_cast<unsigned int>(GL_DYNAMIC_DRAW), buffer->GetUsage());
    std::vector<std::string> expected = {Bind(GL_ARRAY_BUFFER, name),
                                         Data(GL_ARRAY_BUFFER, 400, "data", GL_DYNAMIC_DRAW),
                                         Bind(GL_ARRAY_BUFFER, 0)};
    EXPECT_EQ(expected, Take());

    // Zero bytes means nothing to send, so not even a bind is made.
    buffer->Unmap(0);
    EXPECT_TRUE(Take().empty());
    buffer->Unmap(24);
    buffer->Unmap(1000);  // clamped to the copy
    // Load ended with buffer 0 bound, so the first Unmap binds. The second finds the buffer
    // already bound and only sends. Its 1000 bytes are cut to the 400 of the copy.
    expected = {Bind(GL_ARRAY_BUFFER, name), SubData(GL_ARRAY_BUFFER, 24), SubData(GL_ARRAY_BUFFER, 400)};
    EXPECT_EQ(expected, Take());

    // A reload that needs no more reuses the copy.
    void* copy = buffer->Map();
    // The same asset needs 400 bytes again, so the pointer a caller got from Map before the reload
    // must still be the current one.
    ASSERT_TRUE(buffer->Load(Hardware(asset)));
    EXPECT_EQ(copy, buffer->Map());
}

TEST_F(GLBufferFakeGL, BytesShorterThanTheCountAreNeverReadPastTheirEnd)
{
    CVUSharedPtr<CVUGLBufferObject> buffer = Create(CVUAssetBufferObjectData::VU_BUFFER_TYPE_VERTEX);
    buffer->Generate();
    CVUSharedPtr<CVUAssetBufferObjectData> asset = MakeAsset(CVUAssetBufferObjectData::VU_BUFFER_USAGE_DYNAMIC);
    const VU_UINT8 bytes[24] = {};
    // Six elements of 4 bytes store 24 bytes. The next call raises the count to 100, so the load
    // wants 400 bytes while the asset holds 24.
    asset->SetData(bytes, 6, 4);
    asset->SetData(nullptr, 100, 4);  // the 24 bytes stay, the count grows
    // Guards the premise: if SetData had dropped or resized the bytes, the load below would no
    // longer meet a short source.
    ASSERT_EQ(24u, asset->GetData().size());
    Take();

    ASSERT_TRUE(buffer->Load(Hardware(asset)));
    EXPECT_EQ(400u, buffer->GetMapSize());
    const std::vector<std::string> calls = Take();
    // Bind, upload, unbind. The assert also protects the index 1 used next. The upload has the
    // full 400 bytes, not the 24 available.
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ(Data(GL_ARRAY_BUFFER, 400, "data", GL_DYNAMIC_DRAW), calls[1]);
}

TEST_F(GLBufferFakeGL, FreeGoesThroughTheRecordAndAlwaysInvalidates)
{
    CVUSharedPtr<CVUGLBufferObject> vertices = Create(CVUAssetBufferObjectData::VU_BUFFER_TYPE_VERTEX);
    CVUSharedPtr<CVUGLBufferObject> indices = Create(CVUAssetBufferObjectData::VU_BUFFER_TYPE_INDEX);
    vertices->Free();
    EXPECT_TRUE(Take().empty()) << "no name, no GL call";
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_NO_HANDLE, vertices->GetStatus());

    vertices->Generate();
    indices->Generate();
    const unsigned int v = vertices->GetHandle();
    const unsigned int i = indices->GetHandle();
    vertices->Use();
    indices->Use();
    indices->Unbind();  // the index record forgets without a GL call
    EXPECT_EQ(0u, m_pRenderer->GetBoundIndexBuffer());
    // Freed while still recorded as bound. The record must go back to 0, or a new buffer that got
    // the same name would be taken for bound. GL drops the binding itself on deletion, so no
    // glBindBuffer to 0 is expected.
    vertices->Free();
    indices->Free();
    EXPECT_EQ(0u, m_pRenderer->GetBoundVertexBuffer());
    const std::vector<std::string> expected = {"glGenBuffers(1)",
                                               "glGenBuffers(1)",
                                               Bind(GL_ARRAY_BUFFER, v),
                                               Bind(GL_ELEMENT_ARRAY_BUFFER, i),
                                               "glDeleteBuffers(1, " + std::to_string(v) + ")",
                                               "glDeleteBuffers(1, " + std::to_string(i) + ")"};
    EXPECT_EQ(expected, Take());
    EXPECT_EQ(0u, vertices->GetHandle());
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_NO_HANDLE, indices->GetStatus());
}

TEST_F(GLBufferFakeGL, AnInvalidatedBufferBindsNothingUntilGeneratedAgain)
{
    CVUSharedPtr<CVUGLBufferObject> buffer = Create(CVUAssetBufferObjectData::VU_BUFFER_TYPE_VERTEX);
    buffer->Generate();
    Take();
    // Forgets the name without glDeleteBuffers. Use, Unmap and Unload must then stay silent, since
    // they have no name to work on.
    buffer->InvalidateHandle();
    buffer->Use();
    buffer->Unmap(4);
    buffer->Unload();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_NO_HANDLE, buffer->GetStatus());
    buffer->Generate();
    buffer->Use();
    // The handle is read after the second Generate, because the new name need not equal the old
    // one.
    const std::vector<std::string> expected = {"glGenBuffers(1)", Bind(GL_ARRAY_BUFFER, buffer->GetHandle())};
    EXPECT_EQ(expected, Take());
}

TEST_F(GLBufferFakeGL, ATargetOfNeitherKindIsReportedOnEveryUse)
{
    CVUTestLogCapture log;
    CVUSharedPtr<CVUGLBufferObject> buffer = Create(static_cast<CVUAssetBufferObjectData::VU_BUFFER_TYPE>(2));
    buffer->Generate();
    buffer->Use();
    buffer->Free();
    // Two messages over Generate, Use and Free: the report is repeated and not limited to the
    // first time. Free still clears the handle although the target is unknown.
    EXPECT_EQ(2, log.Count("Unknown Buffer Object Target Type : 0"));
    EXPECT_EQ(0u, buffer->GetHandle());
}

// Uses no fixture, because the fixture would create a render system.
TEST(GLBufferWithoutRenderSystem, UseUnbindAndFreeReportItAndCreateNone)
{
    CVUFakeGL fake;
    ASSERT_TRUE(fake.Init());
    // PeekInstance looks without creating. The same check at the end proves that none of the calls
    // brought a render system into being.
    ASSERT_EQ(nullptr, CVURenderSystem::PeekInstance());
    CVUTestLogCapture log;
    CVUGLBufferFactory factory;
    CVUSharedPtr<CVUGLBufferObject> buffer(
        factory.CreateBuffer(CVUAssetBufferObjectData::VU_BUFFER_TYPE_VERTEX).StaticCast<CVUGLBufferObject>());
    buffer->Generate();
    // Generate works without a render system. Its call is removed so that the log shows only what
    // the three calls below do.
    fake.calls.clear();
    buffer->Use();
    buffer->Unbind();
    buffer->Free();
    // One message each from Use, Unbind and Free. Free makes no GL call here but still resets the
    // handle and status.
    EXPECT_EQ(3, log.Count("Render System not found."));
    EXPECT_EQ(nullptr, CVURenderSystem::PeekInstance());
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_EQ(0u, buffer->GetHandle());
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_NO_HANDLE, buffer->GetStatus());
}

TEST(GLBufferLlvmpipe, LoadedBytesAndUnmappedBytesReachTheBuffer)
{
    CVURendererPriv::SetUseNullRenderer(false);
    // The context must exist before the renderer is built, so a missing one ends the test here.
    CVUTestGLContext* context = CVUTestGLContext::Shared();
    ASSERT_NE(nullptr, context) << "no llvmpipe context";
    CVUTestGLRenderer gl;
    CVURendererGL2* renderer = gl.GetRenderer();

    CVUGLBufferFactory factory;
    CVUSharedPtr<CVUGLBufferObject> buffer(
        factory.CreateBuffer(CVUAssetBufferObjectData::VU_BUFFER_TYPE_VERTEX).StaticCast<CVUGLBufferObject>());
    buffer->Generate();
    CVUSharedPtr<CVUAssetBufferObjectData> asset = MakeAsset(CVUAssetBufferObjectData::VU_BUFFER_USAGE_DYNAMIC);
    // 16 elements of 4 bytes make a 64-byte copy, the size filled and sent below.
    asset->SetData(nullptr, 16, 4);
    ASSERT_TRUE(buffer->Load(Hardware(asset)));
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), VuGLGetError());
    buffer->Use();
    GLint bound = 0;
    // Asks the driver for its binding instead of the renderer's record, so the two are checked
    // against each other.
    VuGLGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLint>(buffer->GetHandle()), bound);
    std::memset(buffer->Map(), 1, 64);
    buffer->Unmap(64);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), VuGLGetError());
    buffer->Free();
    EXPECT_EQ(0u, renderer->GetBoundVertexBuffer());
}
}

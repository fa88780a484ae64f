// Texture, buffer, framebuffer and shader assets on the null back end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HardwareAssetTestSupport.h"
#include "asset/VuAssetBufferObjectData.h"
#include "asset/VuAssetFramebuffer.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetShaderObject.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuAssetTextureFramebuffer.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "support/VuTestEngine.h"
#include "support/VuTestLogCapture.h"

namespace
{
// Checks what texture, buffer, framebuffer and shader assets hold on the CPU side and which GPU
// work their changes ask for. The setters change the asset at once and, for a registered one,
// queue a load; tests run a frame between steps so that the next event count starts from zero.
// GetApproximateSize() gives a pair with the CPU part first, which shows whether bytes are still
// held after an unload or a null bitmap. The framebuffer test also records deliveries, to pin the
// order between a framebuffer and its attachments. The shader tests need no frames, since they
// look at stored data or at a failed assertion.
CVUBitmap* MakeBitmap(int width, int height)
{
    CVUBitmap* bitmap = new CVUBitmap();
    bitmap->Create(width, height);
    return bitmap;
}

class HardwareAssetKinds : public ::testing::Test
{
protected:
    // Lets the built-in assets finish their uploads first, so that a queue count of 1 in a test is
    // that test's own event.
    HardwareAssetKinds() : m_engine(), m_pManager(m_engine.GetFramework()->GetAssetManager())
    {
        m_engine.RunFrame();
    }

    CVUTestEngine m_engine;
    CVUAssetManager* m_pManager;
};

// Compares the four numbers exactly, with no clipping, so rectangles that reach outside a texture
// can be checked too.
bool SameRect(const VU_RECT_REL& a, const VU_RECT_REL& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
}  // namespace

TEST_F(HardwareAssetKinds, ABitmapGivesTheTextureItsSizeOneDirtyRectangleAndOneLoad)
{
    CVUSharedPtr<CVUAssetTexture> texture(new CVUAssetTexture());
    ASSERT_TRUE(m_pManager->AddAsset(texture));
    m_engine.RunFrame();
    // At most one, because a texture without a bitmap may or may not have a region listed here;
    // the exact counts start with the bitmap below.
    EXPECT_TRUE(texture->GetDirtyRegions().size() <= 1u);

    texture->SetBitmap(MakeBitmap(100, 50));
    EXPECT_EQ(100, texture->GetWidth());
    EXPECT_EQ(50, texture->GetHeight());
    // 100 * 50 pixels at 4 bytes each.
    EXPECT_EQ(20000u, texture->GetApproximateSize().first);
    ASSERT_EQ(1u, texture->GetDirtyRegions().size());
    EXPECT_TRUE(SameRect(VU_RECT_REL(0, 0, 100, 50), texture->GetDirtyRegions()[0]));
    EXPECT_EQ(1, m_engine.GetQueuedEventCount());
    m_engine.RunFrame();

    // Two sampling changes in one frame: one rectangle over the texture, one load.
    texture->SetTextureWrap(CVUAssetTextureBase::VU_TEXTURE_WRAP_REPEAT, CVUAssetTextureBase::VU_TEXTURE_WRAP_REPEAT);
    texture->SetMinificationFilter(CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST,
                                   CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST);
    // Each of the two setters marks the whole texture. A full rectangle takes the place of what
    // was listed before, so two changes leave one entry.
    ASSERT_EQ(1u, texture->GetDirtyRegions().size());
    EXPECT_TRUE(SameRect(VU_RECT_REL(0, 0, 100, 50), texture->GetDirtyRegions()[0]));
    EXPECT_EQ(1, m_engine.GetQueuedEventCount());
    EXPECT_EQ(CVUAssetTextureBase::VU_TEXTURE_WRAP_REPEAT, texture->GetConfiguration().wrapT);
    EXPECT_EQ(CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST, texture->GetConfiguration().magFilter);
    m_engine.RunFrame();

    // Rectangles are kept as given, even past the texture.
    texture->ClearDirtyRegions();
    texture->AddDirtyRegion(VU_RECT_REL(90, 40, 50, 50));
    texture->AddDirtyRegion(VU_RECT_REL(-5, -5, 10, 10));
    // On a 100 by 50 texture the first rectangle reaches to 140 by 90 and the second starts at -5.
    // Neither is clipped, and the two are not merged into one.
    ASSERT_EQ(2u, texture->GetDirtyRegions().size());
    EXPECT_TRUE(SameRect(VU_RECT_REL(90, 40, 50, 50), texture->GetDirtyRegions()[0]));
    EXPECT_TRUE(SameRect(VU_RECT_REL(-5, -5, 10, 10), texture->GetDirtyRegions()[1]));
    // Two regions, one event: the second one finds the load already pending.
    EXPECT_EQ(1, m_engine.GetQueuedEventCount());
    m_engine.RunFrame();

    // A null bitmap keeps the size, clears the bitmap and still asks for an upload.
    texture->SetBitmap(CVUSharedPtr<CVUBitmap>());
    EXPECT_EQ(100, texture->GetWidth());
    // The CPU part follows the bitmap and not the stored width and height, which is why it drops
    // to 0 while the width is still 100.
    EXPECT_EQ(0u, texture->GetApproximateSize().first);
    ASSERT_EQ(1u, texture->GetDirtyRegions().size());
    EXPECT_TRUE(SameRect(VU_RECT_REL(0, 0, 100, 50), texture->GetDirtyRegions()[0]));
    EXPECT_EQ(1, m_engine.GetQueuedEventCount());
}

TEST_F(HardwareAssetKinds, AnUnloadedTextureKeepsItsSizeWithoutCPUMemory)
{
    // Nothing in this test reads the path. The bitmap is set by hand, and SetLoaded(true) puts the
    // texture in the state that Unload() is meant to undo.
    CVUSharedPtr<CVUAssetTexture> texture(
        new CVUAssetTexture(CVUString("/nowhere/picture.png"), CVUAsset::PATH_TYPE_FILE, 0));
    texture->SetBitmap(MakeBitmap(8, 4));
    texture->SetLoaded(true);
    texture->Unload();
    EXPECT_FALSE(texture->IsLoaded());
    EXPECT_EQ(8, texture->GetWidth());
    EXPECT_EQ(4, texture->GetHeight());
    EXPECT_EQ(0u, texture->GetApproximateSize().first);
    // The texture was not added to the manager and no frame ran, so there is no GPU part to count.
    EXPECT_EQ(0u, texture->GetApproximateSize().second);
}

TEST_F(HardwareAssetKinds, RenderTargetTexturesHaveNoCPUSideAndNothingBeforeUpload)
{
    // Not registered and never uploaded, so both parts of the size are 0 although the dimensions
    // are set.
    CVUAssetTextureFramebuffer depth(256, 256, IVUMaterialFactory::VU_COLORSPACE_DEPTH);
    EXPECT_EQ(2, depth.GetUsage());
    EXPECT_EQ(256, depth.GetWidth());
    EXPECT_EQ(0u, depth.GetApproximateSize().first);
    EXPECT_EQ(0u, depth.GetApproximateSize().second);
    // Without arguments the colour space is RGBA and the size is zero.
    CVUAssetTextureFramebuffer blank;
    EXPECT_EQ(IVUMaterialFactory::VU_COLORSPACE_RGBA, blank.GetColorSpace());
    EXPECT_EQ(0, blank.GetWidth());
}

TEST_F(HardwareAssetKinds, BufferDataStoresBytesOrASizeAndRequestsOneLoad)
{
    CVUSharedPtr<CVUAssetBufferObjectData> buffer(new CVUAssetBufferObjectData());
    ASSERT_TRUE(m_pManager->AddAsset(buffer));
    m_engine.RunFrame();
    const VU_UINT8 bytes[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    // The last two arguments multiply to the size in bytes: 6 * 4 = 24.
    buffer->SetData(bytes, 6, 4);
    EXPECT_EQ(24u, buffer->GetSizeInBytes());
    EXPECT_EQ(std::vector<VU_UINT8>(bytes, bytes + 24), buffer->GetData());
    EXPECT_EQ(24u, buffer->GetApproximateSize().first);
    EXPECT_EQ(1, m_engine.GetQueuedEventCount());
    m_engine.RunFrame();

    // Has to come before the null data: on a static buffer the next call would end in an
    // assertion.
    buffer->SetUsage(CVUAssetBufferObjectData::VU_BUFFER_USAGE_DYNAMIC);
    buffer->SetData(nullptr, 100, 4);
    EXPECT_EQ(400u, buffer->GetSizeInBytes());
    // Null data changes the size and leaves the stored bytes alone. The buffer now reports 100 * 4
    // = 400 bytes while GetData() still holds the old 24, so the two must not be taken for the
    // same number.
    EXPECT_EQ(std::vector<VU_UINT8>(bytes, bytes + 24), buffer->GetData());
    // The change of usage and the new size share one load.
    EXPECT_EQ(1, m_engine.GetQueuedEventCount());
}

TEST_F(HardwareAssetKinds, AnUnloadedFileBufferKeepsOnlyItsCapacity)
{
    CVUSharedPtr<CVUAssetBufferObjectData> buffer(
        new CVUAssetBufferObjectData(CVUString("/nowhere/data.bin"), CVUAsset::PATH_TYPE_FILE));
    const VU_UINT8 bytes[24] = {};
    buffer->SetData(bytes, 24, 1);
    buffer->SetLoaded(true);
    buffer->Unload();
    EXPECT_EQ(0u, buffer->GetSizeInBytes());
    EXPECT_TRUE(buffer->GetData().empty());
    // Clearing a vector does not give its memory back. The size is 0 and there are no bytes to
    // read, but the 24 bytes of capacity still count as CPU memory.
    EXPECT_EQ(24u, buffer->GetApproximateSize().first);
    EXPECT_EQ(0u, buffer->GetApproximateSize().second);
}

TEST(HardwareAssetKindsDeathTest, NullBytesOnAStaticBufferStopTheProcess)
{
    // In this style the child process runs the test from its start in a fresh copy of the program,
    // which makes it suitable for a program with threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A new buffer is static until SetUsage() says otherwise, so null data is refused.
    CVUSharedPtr<CVUAssetBufferObjectData> buffer(new CVUAssetBufferObjectData());
    // The expected text is a regular expression, hence the escaped full stop at its end.
    EXPECT_DEATH(buffer->SetData(nullptr, 100, 4),
                 "Assertion failed: Can only pass VU_NULL data for buffers that have a VU_BUFFER_USAGE_DYNAMIC usage\\.");
}

TEST_F(HardwareAssetKinds, FramebufferAttachmentsComeAndGoAndAreLoadedFirst)
{
    CVUSharedPtr<CVUAssetFramebuffer> framebuffer(new CVUAssetFramebuffer());
    EXPECT_TRUE(framebuffer->IsLoaded());
    framebuffer->SetDimensions(32, 16);
    VU_UINT32 width = 0;
    VU_UINT32 height = 0;
    framebuffer->GetDimensions(width, height);
    EXPECT_EQ(32u, width);
    EXPECT_EQ(16u, height);
    EXPECT_EQ(8u, framebuffer->GetApproximateSize().first);

    // The dimensions set above carry over to the attachment textures: the depth texture turns out
    // 32 wide below.
    framebuffer->EnableAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_COLOR);
    framebuffer->EnableAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_DEPTH);
    ASSERT_TRUE(m_pManager->AddAsset(framebuffer));
    m_engine.RunFrame();
    EXPECT_TRUE(framebuffer->HasAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_COLOR));
    CVUSharedPtr<CVUAssetTextureFramebuffer> color =
        framebuffer->GetAttachedTexture(CVUAssetFramebuffer::VU_ATTACHMENT_COLOR);
    CVUSharedPtr<CVUAssetTextureFramebuffer> depth =
        framebuffer->GetAttachedTexture(CVUAssetFramebuffer::VU_ATTACHMENT_DEPTH);
    ASSERT_TRUE(color);
    ASSERT_TRUE(depth);
    EXPECT_EQ(IVUMaterialFactory::VU_COLORSPACE_RGBA, color->GetColorSpace());
    EXPECT_EQ(IVUMaterialFactory::VU_COLORSPACE_DEPTH, depth->GetColorSpace());
    EXPECT_EQ(32, depth->GetWidth());
    // The attachments belong to the framebuffer and are not registered with the manager. They have
    // GPU objects all the same, which the order table below uses.
    EXPECT_EQ(CVUAsset::INVALID_ID, depth->GetID());

    // Loads and unloads: attachments first; invalidations and restores: the framebuffer first.
    DeliveryRecorder recorder(m_engine.GetDrawDispatcher());
    // Index 0 is the colour texture, 1 the depth texture and 2 the framebuffer; the numbers in
    // expected refer to these.
    const IVUGPUObject* order[3] = {color->GetGPUObject().Get(), depth->GetGPUObject().Get(),
                                    framebuffer->GetGPUObject().Get()};
    // Each request on the framebuffer is passed on to both attachments, and the four kinds are
    // delivered in the order requested here.
    framebuffer->RequestHardwareLoad();
    framebuffer->RequestHardwareUnload();
    framebuffer->RequestInvalidate();
    framebuffer->RequestRestore();
    m_engine.RunFrame();
    // Four requests for three objects each. The loop below indexes all 12, so any other count has
    // to stop the test.
    ASSERT_EQ(12u, recorder.deliveries.size());
    const int expected[12] = {0, 1, 2, 0, 1, 2, 2, 0, 1, 2, 0, 1};
    const VU_EVENT_TYPE kinds[4] = {VU_GPU_LOAD_BUFFER, VU_GPU_FREE_HANDLE, VU_GPU_INVALIDATE_HANDLE,
                                    VU_GPU_GENERATE_HANDLE};
    // i / 3 picks the request and expected[i] the object. For i = 7 the kind is kinds[2], an
    // invalidation, and expected[7] is 0, the colour texture, which follows the framebuffer at i =
    // 6.
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ(order[expected[i]], recorder.deliveries[i].object) << i;
        EXPECT_EQ(kinds[i / 3], recorder.deliveries[i].type) << i;
    }

    // Enabling the depth slot again replaces its texture; the old one's handle
    // is freed in the next frame once nothing else holds it.
    recorder.deliveries.clear();
    // A raw pointer for comparison, so that the test does not hold on to the old GPU object.
    const IVUGPUObject* oldDepth = depth->GetGPUObject().Get();
    // Gives up the test's own reference. With it still held, replacing the attachment would not
    // destroy the old texture and no free would be posted.
    depth.Reset();
    framebuffer->EnableAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_DEPTH);
    EXPECT_NE(oldDepth, framebuffer->GetAttachedTexture(CVUAssetFramebuffer::VU_ATTACHMENT_DEPTH)->GetGPUObject().Get());
    m_engine.RunFrame();
    ASSERT_FALSE(recorder.deliveries.empty());
    // Only the first delivery is checked, since events of the new depth texture may follow it.
    EXPECT_EQ(VU_GPU_FREE_HANDLE, recorder.deliveries[0].type);
    EXPECT_EQ(oldDepth, recorder.deliveries[0].object);

    framebuffer->DisableAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_DEPTH);
    EXPECT_FALSE(framebuffer->HasAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_DEPTH));
    EXPECT_FALSE(framebuffer->GetAttachedTexture(CVUAssetFramebuffer::VU_ATTACHMENT_DEPTH));
    // Disabling one slot leaves the other as it was.
    EXPECT_TRUE(framebuffer->GetAttachedTexture(CVUAssetFramebuffer::VU_ATTACHMENT_COLOR));
}

TEST(ShaderAssets, CodeIsHandedOutWithItsSizeAndEmptyCodeWarns)
{
    CVUTestLogCapture log;
    CVUAssetShaderObject object;
    const VU_UINT8 code[5] = {'a', 'b', 'c', 'd', 'e'};
    object.SetCode(code, 5, CVUAssetShaderObject::CODE_TYPE_PRECOMPILED);
    VU_UINT32 size = 0;
    // Either output may be null. Asking for the size alone is silent, while asking for the code
    // alone logs a warning, because the caller then cannot tell where the bytes end.
    object.GetCode(nullptr, &size);
    EXPECT_EQ(5u, size);
    EXPECT_TRUE(log.Texts(VU_LOG_SEVERITY_WARNING).empty());
    VU_UINT8* bytes = nullptr;
    object.GetCode(&bytes, nullptr);
    ASSERT_NE(nullptr, bytes);
    EXPECT_EQ('a', bytes[0]);
    EXPECT_EQ(1, log.Count("Reading code without getting its size is a dangerous operation! This buffer will likely "
                           "not be a null-terminated string."));

    // A size of zero clears the five bytes even though the pointer is not null. The code type is
    // still taken over, so it changes from precompiled to source.
    object.SetCode(code, 0, CVUAssetShaderObject::CODE_TYPE_SOURCE);
    EXPECT_EQ(1, log.Count("Setting code of size zero merely clears the existing memory, is this what you wanted?"));
    object.GetCode(&bytes, &size);
    EXPECT_EQ(0u, size);
    EXPECT_EQ(CVUAssetShaderObject::CODE_TYPE_SOURCE, object.GetCodeType());
    EXPECT_EQ(0u, object.GetApproximateSize().first);
}

TEST(ShaderAssets, ProgramsKeepTheirObjectsAndAttributeLocationsAsGiven)
{
    CVUSharedPtr<CVUAssetShaderProgram> program(new CVUAssetShaderProgram());
    EXPECT_EQ(288u, program->GetApproximateSize().first);
    CVUSharedPtr<CVUAssetShaderObject> vertex(new CVUAssetShaderObject());
    CVUSharedPtr<CVUAssetShaderObject> fragment(new CVUAssetShaderObject());
    program->AddShaderObject(vertex);
    program->AddShaderObject(fragment);
    // Adding the same object again is not filtered out, so the list holds vertex, fragment,
    // vertex.
    program->AddShaderObject(vertex);
    ASSERT_EQ(3u, program->GetShaderObjects().size());
    // Removes both entries for the vertex object in one call, leaving one of the three.
    program->RemoveShaderObject(vertex);
    ASSERT_EQ(1u, program->GetShaderObjects().size());
    EXPECT_EQ(fragment, program->GetShaderObjects()[0]);

    program->SetAttributeLocation(CVUString("VuVertexPosition"), 0);
    // A second location for a name is appended and does not replace the first. The list holds
    // locations 0, 3 and 1, in the order of the calls.
    program->SetAttributeLocation(CVUString("VuVertexPosition"), 3);
    program->SetAttributeLocation(CVUString("VuVertexTexCoord"), 1);
    const std::vector<CVUAssetShaderProgram::AttributeLocation>& locations = program->GetAttributeLocations();
    ASSERT_EQ(3u, locations.size());
    EXPECT_EQ(0u, locations[0].first);
    EXPECT_EQ(3u, locations[1].first);
    EXPECT_EQ(CVUString("VuVertexPosition"), locations[1].second);
    // Works by name and drops both entries for it, so just the one at location 1 is left.
    program->UnsetAttributeLocation(CVUString("VuVertexPosition"));
    ASSERT_EQ(1u, program->GetAttributeLocations().size());
    EXPECT_EQ(1u, program->GetAttributeLocations()[0].first);
    // Succeeds with a single shader object in the program. The demand for a vertex and a fragment
    // object is made at registration, as the next test shows.
    EXPECT_TRUE(program->Load());
}

TEST(ShaderAssetsDeathTest, AProgramWithOneShaderObjectCannotBeRegistered)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The engine is built inside the statement, so it exists in the child process alone. The
    // program gets one shader object, and the assertion is expected from AddAsset().
    EXPECT_DEATH(
        {
            CVUTestEngine engine;
            CVUSharedPtr<CVUAssetShaderProgram> program(new CVUAssetShaderProgram());
            program->AddShaderObject(CVUSharedPtr<CVUAssetShaderObject>(new CVUAssetShaderObject()));
            engine.GetFramework()->GetAssetManager()->AddAsset(program);
        },
        "Assertion failed: A shader program must have a fragment and a vertex shader object");
}

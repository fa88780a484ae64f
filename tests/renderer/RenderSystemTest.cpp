// The render system with the null back end, and the uniform ids it interns.
#include <gtest/gtest.h>

#include "renderer/VuRendererPriv.h"
#include "asset/VuAssetFramebuffer.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetTexture.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "renderer/VuBufferObjectFactory.h"
#include "renderer/VuCapabilities.h"
#include "renderer/VuFramebufferFactory.h"
#include "renderer/VuMaterialFactory.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuNullSoftwareUniformBuffer.h"
#include "renderer/VuRenderState.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuShaderFactory.h"
#include "renderer/VuUniformBufferId.h"
#include "support/VuFakeGL.h"
#include "support/VuTestEngine.h"
#include "support/VuTestLogCapture.h"

namespace
{
// Runs the render system with the null back end and checks that it does its bookkeeping without
// touching GL, then checks the table that gives each uniform name a number. A test engine usually
// creates the render system and removes it at the end of its scope, while the tests of the
// instance itself call GetInstance and delete directly. The uniform table is static and outlives
// every render system, so the id tests compare against its size at the time and do not assume an
// empty one.
CVUBitmap* MakeBitmap(int width, int height)
{
    CVUBitmap* bitmap = new CVUBitmap();
    bitmap->Create(width, height);
    return bitmap;
}

// Gives the tests the setters and the render state of the private renderer class. The cast is
// unchecked and relies on the scene renderer being a CVURendererPriv.
CVURendererPriv* SceneRenderer(CVURenderSystem* system)
{
    return static_cast<CVURendererPriv*>(system->GetSceneRenderer());
}
}  // namespace

TEST(RenderSystemNull, AFullFrameOfGPUWorkMakesNoGLCall)
{
    CVUFakeGL fake;
    ASSERT_TRUE(fake.Init());
    // Drops anything Init recorded, so the final check sees only calls made from here on.
    fake.calls.clear();
    {
        // With no back end named, the engine uses the null one. The inner block makes its
        // destruction part of the test, since calls made during teardown are recorded too.
        CVUTestEngine engine;
        CVUAssetManager* manager = engine.GetFramework()->GetAssetManager();

        CVUSharedPtr<CVUAssetTexture> texture(new CVUAssetTexture());
        texture->SetBitmap(MakeBitmap(4, 4));
        CVUSharedPtr<CVUAssetBufferObjectData> buffer = CVUBufferObjectFactory::CreateVertexBufferAsset();
        const VU_UINT8 bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        // 2 x 4 covers all 8 bytes of the array.
        buffer->SetData(bytes, 2, 4);
        CVUSharedPtr<CVUAssetFramebuffer> framebuffer = CVUFramebufferFactory::CreateAsset(16, 16);
        framebuffer->EnableAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_COLOR);
        framebuffer->EnableAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_DEPTH);
        CVUSharedPtr<CVUAssetShaderProgram> program = CVUShaderFactory::CreateAssetFromSource("void main(){}", "void main(){}");
        ASSERT_TRUE(manager->AddAsset(texture));
        ASSERT_TRUE(manager->AddAsset(buffer));
        ASSERT_TRUE(manager->AddAsset(framebuffer));
        ASSERT_TRUE(manager->AddAsset(program));
        CVUSharedPtr<CVUMesh> quad = engine.GetRenderSystem()->GetMeshFactory()->CreateQuadMesh(10, 10, false);

        EXPECT_TRUE(engine.RunFrame());

        CVUSharedPtr<IVUUniformBufferObject> uniforms =
            engine.GetRenderSystem()->GetMaterialFactory()->CreateUniformBuffer();
        float alpha = 0.5f;
        uniforms->Set(CVUUniformBufferId::s_VuAlphaID, IVUUniformBufferObject::VU_UNIFORM_FLOAT, 1,
                      reinterpret_cast<char*>(&alpha));
        CVURendererPriv* renderer = SceneRenderer(engine.GetRenderSystem());
        renderer->SetBlendMode(CVURenderSystem::VU_BLEND_ADDITIVE);
        renderer->SetCullFace(CVURenderSystem::VU_CULL_FRONT);
        // Draws with an empty material pointer, which the null renderer has to accept.
        renderer->Draw(quad, CVUSharedPtr<CVUMaterial>(), uniforms, nullptr);
        renderer->ClearViewport();
        renderer->SetMainRenderTarget();
        engine.GetRenderSystem()->ResetFrameBufferBinding();
        renderer->GetRenderState()->Apply();

        // The null state sends nothing and cleans nothing.
        CVURenderState* state = renderer->GetRenderState();
        // Still dirty after the Apply just above, where a GL state would have come out clean.
        EXPECT_TRUE(state->m_Viewport.IsDirty());
        EXPECT_TRUE(state->m_BlendMode.IsDirty());
        EXPECT_TRUE(state->m_CullFace.IsDirty());
        EXPECT_TRUE(state->m_ColorMask.IsDirty());
        // The null uniform buffer keeps its values in memory, so what was set can be read back
        // without a device.
        EXPECT_FLOAT_EQ(0.5f, static_cast<CVUNullSoftwareUniformBuffer*>(uniforms.Get())->GetFloat(
                                  CVUUniformBufferId::s_VuAlphaID));
    }
    // The message is evaluated only when the check fails, and then the record holds at least one
    // call, so front() is valid.
    EXPECT_TRUE(fake.calls.empty()) << fake.calls.front();
}

TEST(RenderSystemNull, CapabilitiesReportEightTextureUnits)
{
    CVUTestEngine engine(false);
    const CVUCapabilities* caps = engine.GetRenderSystem()->GetCapabilities();
    EXPECT_EQ(8, caps->GetDeviceCapabilities()->m_nMaxTextureImageUnits);
    EXPECT_EQ(8, caps->GetAPICapabilities()->m_nMaxTextureImageUnits);
    // Unlike the unit count, the texture size stays 0, as there is no device to ask.
    EXPECT_EQ(0, caps->GetDeviceCapabilities()->m_nMaxTextureSize);
}

TEST(RenderSystemNull, TheCapabilityReportListsBothRecords)
{
    CVUTestEngine engine(false);
    const CVUCapabilities* caps = engine.GetRenderSystem()->GetCapabilities();
    const std::string report = caps->GetCapsReport().ToStdString();
    size_t lines = 0;
    for (char c : report)
    {
        lines += c == '\n' ? 1 : 0;
    }
    EXPECT_EQ(40u, lines);
    // Position 0 means the report opens with this text. The vendor is empty with the null back
    // end.
    EXPECT_EQ(0u, report.find("Device Capabilities\n-------------------\n\nVendor: \n"));
    // The newlines at both ends make this match a whole line and not part of a longer one.
    EXPECT_NE(std::string::npos, report.find("\nFrame Buffer Objects (FBOs): Unsupported\n"));
    EXPECT_NE(std::string::npos, report.find("\nMaximum Number Fragment Texture Image Units: 8\n"));
    EXPECT_NE(std::string::npos, report.find("\nMinimum Number Fragment Texture Image Units: 8\n"));
    // The last character is a newline, so the 40 newlines counted above stand for 40 complete
    // lines with no unfinished text after them.
    EXPECT_EQ(report.size() - 1, report.rfind('\n'));

    CVUTestLogCapture log;
    // The folder does not exist, so opening the file fails. The capture has to be in place before
    // this call to see the one message.
    caps->LogCapsReport(CVUString("/nonexistent-folder/caps.txt"));
    EXPECT_EQ(1, log.Count("Unable to open LogCapsReport text file [/nonexistent-folder/caps.txt]."));
}

TEST(RenderSystemNull, DeletingTheInstanceLetsTheNextGetInstanceBuildANewOne)
{
    CVURendererPriv::SetUseNullRenderer(true);
    CVURenderSystem* first = CVURenderSystem::GetInstance();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, CVURenderSystem::PeekInstance());
    EXPECT_NE(nullptr, first->GetMeshFactory());
    EXPECT_NE(nullptr, first->GetBufferFactory());
    EXPECT_NE(nullptr, first->GetMaterialFactory());
    EXPECT_NE(nullptr, first->GetSceneRenderer());
    // Nothing is initialised yet: the scene renderer has no render state.
    EXPECT_EQ(nullptr, SceneRenderer(first)->GetRenderState());
    // The destructor also clears the stored instance, so PeekInstance returns null and not a
    // dangling pointer.
    delete first;

    EXPECT_EQ(nullptr, CVURenderSystem::PeekInstance());
    // Asked twice because peeking must not create an instance, as GetInstance would.
    EXPECT_EQ(nullptr, CVURenderSystem::PeekInstance());
    CVURenderSystem* second = CVURenderSystem::GetInstance();
    // The new system may get the address of the old one, so a comparison with first would prove
    // nothing.
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(second, CVURenderSystem::PeekInstance());
    EXPECT_NE(nullptr, second->GetMeshFactory());
    EXPECT_NE(nullptr, second->GetSceneRenderer());
    delete second;
    CVURendererPriv::SetUseNullRenderer(false);
}

TEST(RenderSystemNull, InitGivesEachSurfaceAFreshRenderState)
{
    CVUTestEngine engine(false);
    CVURendererPriv* renderer = SceneRenderer(engine.GetRenderSystem());
    CVURenderState* first = renderer->GetRenderState();
    ASSERT_NE(nullptr, first);
    // With a null rectangle the scissor test is still switched on.
    renderer->SetScreenClipping(true, nullptr);
    EXPECT_TRUE(first->m_ScissorTest.Get());
    const VU_RECT_REL rectangle(1, 2, 3, 4);
    renderer->SetScreenClipping(true, &rectangle);
    EXPECT_EQ(rectangle, first->m_ScissorRectangle.Get());
    renderer->SetScreenClipping(false, &rectangle);
    EXPECT_FALSE(first->m_ScissorTest.Get());

    // The setters write straight into the current render state, so the values can be read through
    // first without an Apply.
    renderer->SetBlendColor(0.1f, 0.2f, 0.3f, 0.4f);
    renderer->SetDepthTest(CVURenderSystem::VU_DEPTH_GREATER);
    renderer->SetFrontFaceWinding(CVURenderSystem::VU_WINDING_CW);
    EXPECT_FLOAT_EQ(0.4f, first->m_BlendColor.Get().a);
    EXPECT_EQ(CVURenderSystem::VU_DEPTH_GREATER, first->m_DepthFunction.Get());
    EXPECT_EQ(CVURenderSystem::VU_WINDING_CW, first->m_Winding.Get());

    // Init gives the renderer a new render state. The old pointer must not be used after this, so
    // the state is fetched again below.
    EXPECT_TRUE(renderer->Init());
    ASSERT_NE(nullptr, renderer->GetRenderState());
    // VU_DEPTH_LEQUAL is the starting value. The VU_DEPTH_GREATER set above would still be here if
    // Init had kept the old state.
    EXPECT_EQ(CVURenderSystem::VU_DEPTH_LEQUAL, renderer->GetRenderState()->m_DepthFunction.Get());
}

TEST(UniformIds, BuiltInsAreTheFirstTenIds)
{
    // The position in this table is the expected id, so the order matters and must match the names
    // below.
    const CVUUniformBufferId* builtIns[] = {
        &CVUUniformBufferId::s_VuMatricesID,    &CVUUniformBufferId::s_VuNormalMatrixID,
        &CVUUniformBufferId::s_VuMVMatrixID,    &CVUUniformBufferId::s_VuMVPMatrixID,
        &CVUUniformBufferId::s_VuCameraMatrixID, &CVUUniformBufferId::s_VuModelMatrixID,
        &CVUUniformBufferId::s_VuMeshMatrixID,  &CVUUniformBufferId::s_VuAlphaID,
        &CVUUniformBufferId::s_VuColorID,       &CVUUniformBufferId::s_VuViewportSizeID};
    const char* names[] = {"VuMatrices",    "VuNormalMatrix", "VuMVMatrix", "VuMVPMatrix", "VuCameraMatrix",
                           "VuModelMatrix", "VuMeshMatrix",   "VuAlpha",    "VuColor",     "VuViewportSize"};
    for (VU_UINT32 i = 0; i < 10; ++i)
    {
        EXPECT_EQ(i, builtIns[i]->GetID()) << names[i];
        EXPECT_EQ(CVUString(names[i]), builtIns[i]->GetUniformName());
    }
    const size_t before = CVUUniformBufferId::GetUniformBufferStringStore().size();
    // Asking for a known name returns its existing id, 7 from the table above, and the store does
    // not grow.
    EXPECT_EQ(7u, CVUUniformBufferId::Generate("VuAlpha").GetID());
    EXPECT_EQ(before, CVUUniformBufferId::GetUniformBufferStringStore().size());
}

TEST(UniformIds, PerUnitIdsFollowTheBuiltInsAndInitRunsOnce)
{
    // The per-unit names are interned once per process, by the first render
    // system, in pairs (matrix, sampler) after the built-ins and after any name
    // interned before it: 8 units for the null back end, or the device's count
    // when a GL test of the same process came first.
    const bool first = CVUUniformBufferId::s_VuTextureID.empty();
    // Building the engine fills the per-unit tables, so the emptiness test has to come before it.
    CVUTestEngine engine(false);
    const size_t units = CVUUniformBufferId::s_VuTextureID.size();
    if (first)
    {
        EXPECT_EQ(8u, units);
    }
    // Fatal, because the loop below indexes units 0 to 7.
    ASSERT_GE(units, 8u);
    ASSERT_EQ(units, CVUUniformBufferId::s_VuTextureMatrixID.size());
    const VU_UINT32 firstUnit = CVUUniformBufferId::s_VuTextureMatrixID[0].GetID();
    EXPECT_GE(firstUnit, 10u);
    for (VU_UINT32 i = 0; i < 8; ++i)
    {
        // Each unit takes two ids, the matrix first and the sampler right after it. If the first
        // unit starts at 10, unit 3 has 16 and 17.
        EXPECT_EQ(firstUnit + 2 * i, CVUUniformBufferId::s_VuTextureMatrixID[i].GetID()) << i;
        EXPECT_EQ(firstUnit + 2 * i + 1, CVUUniformBufferId::s_VuTextureID[i].GetID()) << i;
    }
    EXPECT_EQ(CVUString("VuTexture7"), CVUUniformBufferId::s_VuTextureID[7].GetUniformName());
    EXPECT_EQ(CVUUniformBufferId::s_VuTextureID[7].GetID(), CVUUniformBufferId::Generate("VuTexture7").GetID());

    const size_t before = CVUUniformBufferId::GetUniformBufferStringStore().size();
    // Repeating Init, with or without capabilities, adds no units and interns no names.
    CVUUniformBufferId::Init();
    CVUUniformBufferId::Init(engine.GetRenderSystem()->GetCapabilities());
    EXPECT_EQ(units, CVUUniformBufferId::s_VuTextureID.size());
    EXPECT_EQ(before, CVUUniformBufferId::GetUniformBufferStringStore().size());

    const CVUUniformBufferId fresh = CVUUniformBufferId::Generate("TintAmountForThisTest");
    // Ids are handed out in sequence, so a new name gets the old size of the store as its id. This
    // holds only for a name that nothing in the process has interned before.
    EXPECT_EQ(before, fresh.GetID());
    EXPECT_EQ(CVUString("TintAmountForThisTest"), fresh.GetUniformName());
}

// Each new render system sizes the per-unit tables to its own units: a GL back
// end made after a null one gets sampler names for its upper units too, and a
// null one made afterwards has its eight again; a unit keeps its id throughout.
TEST(UniformIds, PerUnitIdsFollowEachNewRenderSystem)
{
    {
        CVUTestEngine engine(false);
        ASSERT_EQ(8u, CVUUniformBufferId::s_VuTextureID.size());
    }
    // Read after the engine is gone, which works because the tables are static.
    const VU_UINT32 unit7 = CVUUniformBufferId::s_VuTextureID[7].GetID();
    {
        CVUFakeGL fake;
        // The render system takes its unit count from this query, so the answer must be scripted
        // before the engine is built.
        fake.integers[GL_MAX_TEXTURE_IMAGE_UNITS] = 16;
        ASSERT_TRUE(fake.Init());
        // Declared after the fake and so destroyed before it, while its GL calls still have
        // somewhere to go.
        CVUTestEngine engine(false, CVUTestEngine::VU_BACK_END_GL);
        ASSERT_EQ(16u, CVUUniformBufferId::s_VuTextureID.size());
        ASSERT_EQ(16u, CVUUniformBufferId::s_VuTextureMatrixID.size());
        EXPECT_EQ(CVUString("VuTexture12"), CVUUniformBufferId::s_VuTextureID[12].GetUniformName());
        EXPECT_EQ(CVUString("VuTextureMatrix15"), CVUUniformBufferId::s_VuTextureMatrixID[15].GetUniformName());
        // VuTexture7 was interned by the first engine, so the rebuilt table finds the same id
        // again; cached ids stay valid across render systems.
        EXPECT_EQ(unit7, CVUUniformBufferId::s_VuTextureID[7].GetID());
    }
    {
        CVUTestEngine engine(false);
        // The table shrinks from 16 units back to 8, so it follows the current system and not the
        // largest one seen.
        ASSERT_EQ(8u, CVUUniformBufferId::s_VuTextureID.size());
        EXPECT_EQ(unit7, CVUUniformBufferId::s_VuTextureID[7].GetID());
    }
}

TEST(UniformIds, ADefaultIdIsUnsetAndNamesNothing)
{
    const CVUUniformBufferId unset;
    // The largest 32-bit value marks an unset id. Ids count up from 0, so an interned name does
    // not reach it in practice.
    EXPECT_EQ(0xFFFFFFFFu, unset.GetID());
    EXPECT_EQ(CVUUniformBufferId(), unset);
    for (VU_UINT32 i = 0; i < 10; ++i)
    {
        EXPECT_NE(CVUUniformBufferId(i), unset);
    }
    // The unset number lies far beyond the end of the store, so the lookup has to answer with an
    // empty name and not index with it.
    EXPECT_TRUE(unset.GetUniformName().IsEmpty());
}

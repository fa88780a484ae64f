// Masks and effects drawn through the render-action list on llvmpipe.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "renderer/VuRendererPriv.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuAssetTextureBase.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "renderer/VuEffect.h"
#include "renderer/VuGPUExportUtilities.h"
#include "renderer/VuMask.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuUniformBufferId.h"
#include "renderer/VuUniformBufferObject.h"
#include "scenetree/VuOrthographicCameraSceneNode.h"
#include "scenetree/VuSceneNode.h"
#include "support/VuTestEngine.h"
#include "support/VuTestGLContext.h"
#include "support/VuTestLogCapture.h"

namespace
{
// One 32-bit word per pixel, row after row, in the channel layout that Pack builds.
typedef std::vector<unsigned int> Image;

// Red goes in the lowest byte and alpha in the highest, so opaque red is 0xFF0000FF. An argument
// above 255 would spill into the next channel.
unsigned int Pack(unsigned int r, unsigned int g, unsigned int b, unsigned int a)
{
    return r | (g << 8) | (b << 16) | (a << 24);
}

class MaskEffectPixels : public testing::Test
{
protected:
    // A failed assertion here makes gtest skip the test body but still call TearDown, which copes
    // because m_pRoot is still null and the engine pointer empty.
    void SetUp() override
    {
        ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
        m_engine.reset(new CVUTestEngine(true, CVUTestEngine::VU_BACK_END_GL));
        m_pRoot = new CVUSceneNode();
        // Frame, Expected and ExpectImage have the 64 x 64 size written into them, so the viewport
        // cannot change alone.
        CVUSharedPtr<CVURenderTarget> target(CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, 64, 64)));
        // m_clear still has its default value here. A test that wants another background has to
        // call SetClearColor again, as the tint test does.
        target->SetClearColor(m_clear);
        m_pRoot->SetRenderTarget(target);
    }

    void TearDown() override
    {
        // The root goes first, then the textures, and the engine last, so that both are released
        // while the engine still exists.
        delete m_pRoot;
        m_assets.clear();
        m_engine.reset();
    }

    CVUSharedPtr<CVUAsset> BuiltIn(const char* name)
    {
        return m_engine->GetFramework()->GetAssetManager()->GetAsset(name);
    }

    // A 32 x 32 quad over pixels 0-31 x 0-31 with the program.
    CVUSceneNode* Quad(const char* program)
    {
        CVUSceneNode* node = new CVUSceneNode();
        node->SetMesh(CVURenderSystem::GetInstance()->GetMeshFactory()->CreateQuadMesh(32.0f, 32.0f, false));
        CVUSharedPtr<CVUMaterial> material(new CVUMaterial());
        material->SetShaderProgram(BuiltIn(program).DynamicCast<CVUAssetShaderProgram>());
        node->SetMaterial(material, 0);
        // The scale turns 32 units into 1, so the quad runs from -1 to 0 on both axes. That is
        // half of the -1 to 1 range, or 32 of the 64 pixels.
        node->SetPosition(-1.0f, -1.0f, 0.0f);
        node->SetScale(1.0f / 32.0f, 1.0f / 32.0f, 1.0f);
        m_pRoot->AddChild(node);
        return node;
    }

    // The texel callback is a plain function pointer, so a lambda passed here cannot capture
    // anything. It is called row by row with x running fastest.
    CVUSharedPtr<CVUAssetTexture> Texture(int width, int height, unsigned int (*texel)(int x, int y))
    {
        CVUBitmap* bitmap = new CVUBitmap();
        bitmap->Create(width, height);
        unsigned int* pixels = reinterpret_cast<unsigned int*>(bitmap->GetPixels());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[y * width + x] = texel(x, y);
        CVUSharedPtr<CVUAssetTexture> texture(new CVUAssetTexture(0));
        // Nearest filtering keeps the edge between two texels hard; blended texels would give
        // colours that the exact pixel comparison rejects.
        texture->SetMinificationFilter(CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST,
                                       CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST);
        texture->SetBitmap(bitmap);
        m_engine->GetFramework()->GetAssetManager()->AddAsset(texture);
        m_assets.push_back(texture);
        return texture;
    }

    // Updates the scene, lets the engine run its frame, then collects the render actions, draws
    // them and reads the target back. The list is built after the update so that it reflects the
    // current node state. If the read-back gives no bitmap, the result is all zeros, which a test
    // expecting any coloured pixel still reports as a mismatch.
    Image Frame()
    {
        m_pRoot->Update(true);
        m_engine->RunFrame();
        std::vector<CVURenderAction> list;
        m_pRoot->BuildDrawList(list);
        CVURenderSystem::GetInstance()->GetSceneRenderer()->RenderNodes(list);
        std::unique_ptr<CVUBitmap> bitmap(CVUGPUExportUtilities::ReadPixels(*m_pRoot->GetRenderTarget()));
        Image pixels(64 * 64, 0);
        if (bitmap)
            std::memcpy(pixels.data(), bitmap->GetPixels(), pixels.size() * 4);
        return pixels;
    }

    // The background with the colour over columns [first, last) of rows 0-31.
    static Image Expected(unsigned int background, int first, int last, unsigned int colour)
    {
        // The rows are fixed to the quad's 0-31, and last is exclusive: first 16 and last 32
        // colour 16 columns, 512 pixels in all.
        Image image(64 * 64, background);
        for (int row = 0; row < 32; ++row)
            for (int column = first; column < last; ++column)
                image[row * 64 + column] = colour;
        return image;
    }

    static void ExpectImage(const Image& expected, const Image& actual)
    {
        int wrong = 0;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            // The counter moves only on a mismatch, because && skips it otherwise. The first five
            // wrong pixels are printed and the rest are just counted, so a blank frame does not
            // flood the output.
            if (expected[i] != actual[i] && wrong++ < 5)
                ADD_FAILURE() << "column " << i % 64 << " row " << i / 64 << std::hex << ": 0x" << actual[i]
                              << " instead of 0x" << expected[i];
        }
        EXPECT_EQ(0, wrong);
    }

    CVUColor m_clear = CVUColor::Transparent;
    std::unique_ptr<CVUTestEngine> m_engine;
    CVUSceneNode* m_pRoot = nullptr;
    std::vector<CVUSharedPtr<CVUAsset> > m_assets;
};
}  // namespace

TEST_F(MaskEffectPixels, AMaskedNodeShowsOnlyWhereTheMaskIsOpaque)
{
    CVUSceneNode* node = Quad(CVUAssetManager::VU_PROGRAM_3D_SOLID);
    float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    node->GetMaterial(0)->GetShaderUniforms()->Set(CVUUniformBufferId::s_VuColorID,
                                                   IVUUniformBufferObject::VU_UNIFORM_VEC4, 1,
                                                   reinterpret_cast<char*>(red));
    CVUMask* mask = new CVUMask();
    // Columns 0-15 are transparent and 16-31 opaque. Texture and quad are both 32 wide, so the
    // mask edge falls on pixel column 16.
    mask->SetImage(Texture(32, 32, [](int x, int) { return x < 16 ? Pack(0, 0, 0, 0) : Pack(255, 255, 255, 255); }));
    node->AddMask(mask);
    CVUTestLogCapture log;
    ExpectImage(Expected(Pack(0, 0, 0, 0), 16, 32, Pack(255, 0, 0, 255)), Frame());
    EXPECT_TRUE(log.Texts(VU_LOG_SEVERITY_ERROR).empty());
}

TEST_F(MaskEffectPixels, ATintEffectTurnsTheNodeRedAndLeavesTheRestAsItWas)
{
    // An opaque blue background makes it visible if the effect touches pixels outside the node.
    m_clear = CVUColor(0.0f, 0.0f, 1.0f, 1.0f);
    m_pRoot->GetRenderTarget()->SetClearColor(m_clear);
    CVUSceneNode* node = Quad(CVUAssetManager::VU_PROGRAM_3D_RGB);
    node->GetMaterial(0)->SetTexture(
        0, BuiltIn(CVUAssetManager::VU_CHECKERBOARD_TEXTURE).DynamicCast<CVUAssetTextureBase>(),
        static_cast<VU_FLOAT*>(nullptr));

    // The camera maps the effect's 32 x 32 quad onto its targets: its view
    // looks along +z with y down, so the top plane is -32.
    CVUOrthographicCameraSceneNode* camera = new CVUOrthographicCameraSceneNode();
    camera->SetLeft(0.0f);
    camera->SetRight(32.0f);
    camera->SetBottom(0.0f);
    camera->SetTop(-32.0f);
    // The camera is not a child of the root, so it is updated by hand before the effect gets it.
    camera->Update(true);

    CVUEffect::EFFECT_CONFIG config;
    // One program name per pass: the count has to agree with the length of m_programNames.
    config.m_uPassCount = 2;
    config.m_uWidth = 32;
    config.m_uHeight = 32;
    config.m_uReferenceWidth = 32;
    config.m_uReferenceHeight = 32;
    config.m_programNames = {CVUAssetManager::VU_PROGRAM_3D_EFFECT_TINT, CVUAssetManager::VU_PROGRAM_3D_EFFECT_FLIP_COPY};
    // Black and white both map to red, so the dark and light squares of the checkerboard come out
    // alike and one colour can be expected over the whole quad.
    const struct
    {
        const char* name;
        const char* track;
        IVUUniformBufferObject::VU_UNIFORM_TYPE type;
        CVUVariant value;
    } uniforms[] = {{"TintAmount", "Tint_Amount to Tint", IVUUniformBufferObject::VU_UNIFORM_FLOAT, CVUVariant(100.0f)},
                    {"TintBlack", "Tint_Map Black To", IVUUniformBufferObject::VU_UNIFORM_VEC3, CVUVariant(1.0f, 0.0f, 0.0f)},
                    {"TintWhite", "Tint_Map White To", IVUUniformBufferObject::VU_UNIFORM_VEC3, CVUVariant(1.0f, 0.0f, 0.0f)}};
    for (const auto& u : uniforms)
    {
        EffectUniform uniform;
        // The id comes from the shader's uniform name, while m_name takes the separate track name;
        // the two strings are not interchangeable.
        uniform.m_id = CVUUniformBufferId::Generate(u.name);
        uniform.m_name = u.track;
        uniform.m_eType = u.type;
        uniform.m_value = u.value;
        config.m_uniforms.push_back(uniform);
    }
    config.m_pCamera = camera;
    CVUSharedPtr<CVUEffect> effect(new CVUEffect());
    ASSERT_TRUE(effect->SetEffect(node, config));
    node->SetDirtyFlag(CVUSceneNode::DIRTY_SHADER_UNIFORMS);

    CVUTestLogCapture log;
    Image frame = Frame();
    // The pass targets are made by the frame's GPU events: the second frame
    // draws through them.
    frame = Frame();
    ExpectImage(Expected(Pack(0, 0, 255, 255), 0, 32, Pack(255, 0, 0, 255)), frame);
    EXPECT_TRUE(log.Texts(VU_LOG_SEVERITY_ERROR).empty());
    // The local effect reference ends with this test, before TearDown deletes the node, so the tie
    // is cut while both still exist.
    effect->SetEffectOwner(nullptr);
}

// The built-in programs drawn through the engine's own draw on llvmpipe, with
// tiny inputs: each case draws one quad over a small viewport, one fragment
// per texel, with blending off, and reads the pixels back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "renderer/VuRendererGL2.h"
#include "asset/VuAssetBufferObjectData.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTexture.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "renderer/VuGL.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderState.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuShaderFactory.h"
#include "renderer/VuUniformBufferId.h"
#include "renderer/VuUniformBufferObject.h"
#include "support/VuTestEngine.h"
#include "support/VuTestGLContext.h"

namespace
{
// Renders the engine's built-in shader programs on a real GL context and compares the pixels with
// values worked out on the CPU. A test builds small textures through the fixture, passes them with
// a program name and uniforms to Draw, and gets the framebuffer back as packed texels, bottom row
// first. Draw takes further settings from fixture members, namely a replacement mesh, the blend
// switch and the clear colour, so a test sets those before it calls Draw. Textures and programs go
// through the engine's asset manager, and the frame that Draw runs uploads them before the quad is
// drawn.
typedef std::vector<unsigned int> Texels;

// Red goes into the lowest byte, so on a little-endian host the bytes lie in memory as R, G, B, A,
// the order that glReadPixels returns for GL_RGBA. Pack(200, 0, 0, 200) gives 0xC80000C8. The
// arguments are not masked, so a value above 255 would spill into the next channel.
unsigned int Pack(unsigned int r, unsigned int g, unsigned int b, unsigned int a)
{
    return r | (g << 8) | (b << 16) | (a << 24);
}

// The inverse of Pack: channel 0 is red and 3 is alpha. For 0xC80000C8, channel 3 shifts right by
// 24 and yields 200.
unsigned int Channel(unsigned int pixel, int channel)
{
    return (pixel >> (8 * channel)) & 0xFFu;
}

// One named shader input for Draw. The values must hold as many floats as the type needs, three
// for VEC3 for instance, because Draw passes on a bare pointer and a count of one element.
struct Uniform
{
    const char* name;
    IVUUniformBufferObject::VU_UNIFORM_TYPE type;
    std::vector<float> values;
};

// Owns an engine per test and the objects that must live through its draws. The engine is created
// in SetUp, so the helpers can't be used from a constructor.
class BuiltInShader : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so the tests may use
        // m_engine and m_renderer without checking them.
        ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
        m_engine.reset(new CVUTestEngine(true, CVUTestEngine::VU_BACK_END_GL));
        m_engine->RunFrame();
        // The dynamic_cast yields null if the engine came up with another scene renderer, and the
        // assertion below then stops the test before Draw can use it.
        m_renderer = dynamic_cast<CVURendererGL2*>(m_engine->GetRenderSystem()->GetSceneRenderer());
        ASSERT_NE(nullptr, m_renderer);
    }

    void TearDown() override
    {
        // The fixture's texture references are dropped while the engine still exists; resetting
        // the engine first would leave them to outlive it.
        m_textures.clear();
        m_engine.reset();
    }

    // A width x height texture of the texels (bottom row first), nearest
    // filtering, uploaded by the next frame.
    CVUSharedPtr<CVUAssetTexture> Texture(const Texels& texels, int width, int height)
    {
        CVUBitmap* bitmap = new CVUBitmap();
        bitmap->Create(width, height);
        // Copies four bytes per texel, so the caller must pass exactly width * height texels; the
        // count is not checked against the bitmap's size.
        std::memcpy(bitmap->GetPixels(), texels.data(), texels.size() * 4);
        CVUSharedPtr<CVUAssetTexture> texture(new CVUAssetTexture(0));
        texture->SetMinificationFilter(CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST,
                                       CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST);
        texture->SetBitmap(bitmap);
        m_engine->GetFramework()->GetAssetManager()->AddAsset(texture);
        // Keeps a reference until TearDown, so a test may pass the result straight into Draw as a
        // temporary.
        m_textures.push_back(texture);
        return texture;
    }

    // Draws the program over a width x height viewport cleared to transparent
    // black and returns its pixels, bottom row first. The quad covers the
    // viewport whatever the program does with the matrices.
    Texels Draw(const char* program, const std::vector<CVUSharedPtr<CVUAssetTexture> >& textures,
                const std::vector<Uniform>& uniforms, int width, int height, const float* textureMatrix = nullptr)
    {
        CVUSharedPtr<CVUMaterial> material(new CVUMaterial());
        material->SetShaderProgram(m_engine->GetFramework()
                                       ->GetAssetManager()
                                       ->GetAsset(program)
                                       .DynamicCast<CVUAssetShaderProgram>());
        // The position in the vector is the texture slot. The texture matrix goes to slot 0 alone,
        // and the const_cast is there because SetTexture takes a non-const pointer.
        for (size_t slot = 0; slot < textures.size(); ++slot)
            material->SetTexture(static_cast<VU_UINT32>(slot), textures[slot],
                                 slot == 0 ? const_cast<float*>(textureMatrix) : nullptr);
        for (const Uniform& uniform : uniforms)
        {
            // Set takes a non-const char pointer, so the values are copied rather than casting
            // away the constness of the caller's list.
            std::vector<float> data = uniform.values;
            material->GetShaderUniforms()->Set(CVUUniformBufferId::Generate(uniform.name), uniform.type, 1,
                                               reinterpret_cast<char*>(data.data()));
        }
        // Runs a frame so that textures and programs added since the last one are uploaded before
        // the draw samples them. Moving this below the draw would break the tests that create
        // their textures in the call itself.
        m_engine->RunFrame();
        CVUSharedPtr<CVUMesh> mesh = CVURenderSystem::GetInstance()->GetMeshFactory()->CreateQuadMesh(1.0f, 1.0f, false);
        // Scales by 2 and then moves by -1, which maps the range 0 to 1 onto clip space: 0 becomes
        // -1 and 1 becomes 2 * 1 - 1 = 1.
        glm::mat4 model =
            glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(-1.0f, -1.0f, 0.0f)), glm::vec3(2.0f, 2.0f, 1.0f));
        if (m_pMesh)
        {
            // A mesh of its own, already in clip space.
            mesh = m_pMesh;
            model = glm::mat4(1.0f);
        }
        CVUSharedPtr<CVURenderTarget> target(CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, width, height)));
        target->SetClearColor(m_clear);
        m_renderer->PushTarget(target);
        // The blend mode is pushed after the target and popped before it, so both stacks are back
        // in their earlier state when Draw returns and a second Draw in the same test starts
        // afresh.
        m_renderer->GetRenderState()->m_BlendMode.Push(m_bBlend ? CVURenderSystem::VU_BLEND_PREMULTIPLIED
                                                                : CVURenderSystem::VU_BLEND_NONE);
        m_renderer->Draw(mesh, material, CVUSharedPtr<IVUUniformBufferObject>(), &model);
        m_renderer->GetRenderState()->m_BlendMode.Pop();
        m_renderer->PopTarget();
        Texels pixels(static_cast<size_t>(width) * height, 0);
        // glReadPixels waits for the draws issued before it, so no explicit finish is needed. With
        // four bytes per pixel each row meets the default pack alignment of 4 at any width, and
        // the vector needs no padding.
        VuGLReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // A triangle strip of four vertices of the given floats per vertex, read
    // through the bindings (location, components) in order.
    CVUSharedPtr<CVUMesh> StripMesh(const std::vector<float>& vertices,
                                    const std::vector<std::pair<VU_UINT32, VU_INT32> >& bindings)
    {
        // The sum of the components is the vertex size in floats. The bindings {0,2}, {1,2},
        // {2,2}, {3,4}, {4,1} give 11 floats, hence a stride of 44 bytes and offsets of 0, 8, 16,
        // 24 and 40.
        VU_INT32 floats = 0;
        for (const auto& binding : bindings)
            floats += binding.second;
        CVUSharedPtr<CVUAssetBufferObjectData> buffer(new CVUAssetBufferObjectData());
        buffer->SetType(CVUAssetBufferObjectData::VU_BUFFER_TYPE_VERTEX);
        m_engine->GetFramework()->GetAssetManager()->AddAsset(buffer);
        // The length is given as a number of floats together with the element size of 4, not as a
        // number of bytes.
        buffer->SetData(reinterpret_cast<const VU_UINT8*>(vertices.data()), static_cast<VU_UINT32>(vertices.size()), 4);
        m_buffers.push_back(buffer);
        CVUSharedPtr<CVUMesh> mesh(new CVUMesh());
        mesh->AddVertexBuffer(buffer, CVUMesh::VU_BUFFER_OWNERSHIP_MESH);
        VU_UINT32 offset = 0;
        for (const auto& binding : bindings)
        {
            // The attributes are interleaved in one buffer, index 0, so the order of the bindings
            // must match the order of the floats within a vertex. The location is independent of
            // that order and may skip numbers.
            mesh->AddBinding(CVUMesh::VU_ATTRIBUTE_BINDING{0, binding.first, binding.second, floats * 4, offset});
            offset += static_cast<VU_UINT32>(binding.second) * 4;
        }
        mesh->SetPrimitive(CVUMesh::VU_GEOMETRY_PRIMITIVE_TRIANGLE_STRIP);
        // No index buffer is added; the count of 4 stands for the four vertices, drawn in buffer
        // order as two triangles.
        mesh->SetIndexCount(4);
        return mesh;
    }

    // Holds the vertex buffers made by StripMesh for as long as the fixture lives, besides the
    // reference that the mesh has.
    std::vector<CVUSharedPtr<CVUAssetBufferObjectData> > m_buffers;
    // When set, it replaces the factory quad and its model matrix in Draw. It stays in force for
    // later draws until a test assigns another mesh.
    CVUSharedPtr<CVUMesh> m_pMesh;
    // Off by default, so the pixels read back are the raw shader output; on, that output is
    // blended as premultiplied colour over m_clear.
    bool m_bBlend = false;
    CVUColor m_clear = CVUColor::Transparent;
    std::unique_ptr<CVUTestEngine> m_engine;
    // Borrowed from the engine, so it is valid only between SetUp and the reset of m_engine in
    // TearDown.
    CVURendererGL2* m_renderer = nullptr;
    std::vector<CVUSharedPtr<CVUAssetTexture> > m_textures;
};

// Compares channel by channel, since the difference of two packed pixels would mix the channels.
// The tolerance absorbs the rounding to 8 bits in the shader output.
void ExpectNear(const Texels& expected, const Texels& actual, unsigned int tolerance)
{
    // Leaves this helper on a size mismatch, before the loop could index past the shorter vector.
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        for (int c = 0; c < 4; ++c)
        {
            // The channels are made signed first; as unsigned numbers, 0 - 1 would wrap to a huge
            // difference.
            const int difference = static_cast<int>(Channel(expected[i], c)) - static_cast<int>(Channel(actual[i], c));
            EXPECT_LE(static_cast<unsigned int>(std::abs(difference)), tolerance)
                << "pixel " << i << " channel " << c << ": expected " << Channel(expected[i], c) << ", got "
                << Channel(actual[i], c);
        }
    }
}

unsigned int Grey(double weight)
{
    const unsigned int v = static_cast<unsigned int>(std::lround(weight * 255.0));
    return Pack(v, v, v, v);
}
}  // namespace

TEST_F(BuiltInShader, BlursCopyAtLowBlurrinessAndWeighTheirTaps)
{
    // A 4 x 4 input copied exactly below Blurriness 0.5.
    Texels input;
    // The factors keep each channel within a byte (at i = 15 they give 240, 135 and 75) and make
    // the 16 texels distinct, so a shifted or flipped copy would show.
    for (unsigned int i = 0; i < 16; ++i)
        input.push_back(Pack(i * 16, 255 - i * 8, i * 5, 255));
    for (const char* program : {CVUAssetManager::VU_PROGRAM_3D_EFFECT_BLUR_H, CVUAssetManager::VU_PROGRAM_3D_EFFECT_BLUR_V})
    {
        SCOPED_TRACE(program);
        const std::vector<Uniform> uniforms = {{"Blurriness", IVUUniformBufferObject::VU_UNIFORM_FLOAT, {0.4f}},
                                               {"widthstep", IVUUniformBufferObject::VU_UNIFORM_FLOAT, {0.25f}},
                                               {"heightstep", IVUUniformBufferObject::VU_UNIFORM_FLOAT, {0.25f}}};
        // Compares exactly, without a tolerance: below the threshold the programs must return the
        // texel itself and not a weighted sum that merely comes close.
        EXPECT_EQ(input, Draw(program, {Texture(input, 4, 4)}, uniforms, 4, 4));
    }

    // One white texel; the step is made one texel long, so each tap lands on
    // its own texel: 3 taps at Blurriness 1, 13 at 7.
    struct Case
    {
        float blurriness;
        std::vector<double> weights;  // centre first
    };
    // Weights by distance from the centre; the taps on the two sides mirror each other. Counting
    // both sides, the sums are 0.787 + 2 * 0.107 and 0.137 + 2 * 0.432, about 1 in both cases. The
    // closing 0.0 checks that the wider kernel ends after six taps a side.
    const Case cases[] = {{1.0f, {0.787, 0.107}},
                          {7.0f, {0.137, 0.130, 0.110, 0.083, 0.056, 0.034, 0.019, 0.0}}};
    const int size = 16;
    const int centre = 8;
    for (const Case& c : cases)
    {
        for (bool horizontal : {true, false})
        {
            SCOPED_TRACE(testing::Message() << "Blurriness " << c.blurriness << (horizontal ? " H" : " V"));
            // The other texels are transparent black, so an output pixel receives just the weight
            // of the one tap that hits the white texel. The output line is therefore the kernel
            // itself.
            Texels line(size, Pack(0, 0, 0, 0));
            line[centre] = Pack(255, 255, 255, 255);
            // Solves step * blurriness / 8 = 1 / size. The step is 0.5 at Blurriness 1 and about
            // 0.0714 at 7, and both come to 1/16, the width of one texel.
            const float step = 8.0f / (c.blurriness * size);
            const std::vector<Uniform> uniforms = {
                {"Blurriness", IVUUniformBufferObject::VU_UNIFORM_FLOAT, {c.blurriness}},
                {horizontal ? "widthstep" : "heightstep", IVUUniformBufferObject::VU_UNIFORM_FLOAT, {step}}};
            const Texels out = Draw(horizontal ? CVUAssetManager::VU_PROGRAM_3D_EFFECT_BLUR_H
                                               : CVUAssetManager::VU_PROGRAM_3D_EFFECT_BLUR_V,
                                    {Texture(line, horizontal ? size : 1, horizontal ? 1 : size)}, uniforms,
                                    horizontal ? size : 1, horizontal ? 1 : size);
            Texels expected(size, 0);
            // Writes both halves of the kernel around the centre; k = 0 writes the same pixel
            // twice. The largest k is 7, which reaches pixels 15 and 1, so a longer weight list
            // would need a larger size.
            for (size_t k = 0; k < c.weights.size(); ++k)
            {
                expected[centre + k] = Grey(c.weights[k]);
                expected[centre - k] = Grey(c.weights[k]);
            }
            ExpectNear(expected, out, 1);
        }
    }
}

TEST_F(BuiltInShader, TintSolidAndBGR)
{
    const Texels grey = {Pack(128, 128, 128, 200)};
    // Black and white are both mapped to red, so the result doesn't depend on how the program
    // weighs the grey value.
    const std::vector<Uniform> tint = {{"TintAmount", IVUUniformBufferObject::VU_UNIFORM_FLOAT, {100.0f}},
                                       {"TintBlack", IVUUniformBufferObject::VU_UNIFORM_VEC3, {1.0f, 0.0f, 0.0f}},
                                       {"TintWhite", IVUUniformBufferObject::VU_UNIFORM_VEC3, {1.0f, 0.0f, 0.0f}},
                                       {"VuAlpha", IVUUniformBufferObject::VU_UNIFORM_FLOAT, {1.0f}}};
    // Red times the texel's alpha (the texel is premultiplied), alpha kept.
    ExpectNear({Pack(200, 0, 0, 200)}, Draw(CVUAssetManager::VU_PROGRAM_3D_EFFECT_TINT, {Texture(grey, 1, 1)}, tint, 1, 1),
               1);

    const std::vector<Uniform> solid = {{"VuColor", IVUUniformBufferObject::VU_UNIFORM_VEC4, {1.0f, 0.5f, 0.0f, 1.0f}},
                                        {"VuAlpha", IVUUniformBufferObject::VU_UNIFORM_FLOAT, {0.4f}}};
    // The colour is multiplied by VuAlpha in all four channels: 1.0 * 0.4 * 255 = 102, 0.5 * 0.4 *
    // 255 = 51, and alpha again 102.
    ExpectNear({Pack(102, 51, 0, 102)}, Draw(CVUAssetManager::VU_PROGRAM_3D_SOLID, {}, solid, 1, 1), 1);

    const std::vector<Uniform> alpha = {{"VuAlpha", IVUUniformBufferObject::VU_UNIFORM_FLOAT, {1.0f}}};
    // Three different colour values, so that any exchange of channels is visible. The same texel
    // goes through both programs: BGR must swap red and blue, RGB must leave it alone.
    const Texels colour = {Pack(10, 20, 30, 255)};
    EXPECT_EQ((Texels{Pack(30, 20, 10, 255)}),
              Draw(CVUAssetManager::VU_PROGRAM_3D_BGR, {Texture(colour, 1, 1)}, alpha, 1, 1));
    EXPECT_EQ(colour, Draw(CVUAssetManager::VU_PROGRAM_3D_RGB, {Texture(colour, 1, 1)}, alpha, 1, 1));
}

TEST_F(BuiltInShader, YUVPlanesGiveVideoRangeBT709AndBlackOutsideTheImage)
{
    const unsigned int y = 180, cb = 100, cr = 160;
    // Luma is shifted down by 0.0625 and chroma is centred on zero. With these inputs Y is about
    // 0.643, Cb about -0.108 and Cr about 0.127.
    const double Y = y / 255.0 - 0.0625, Cb = cb / 255.0 - 0.5, Cr = cr / 255.0 - 0.5;
    // Clamps before rounding, as an 8-bit framebuffer does, so that an out-of-range sum can't
    // spill into a neighbouring channel in Pack.
    auto byte = [](double v) { return static_cast<unsigned int>(std::lround(std::min(1.0, std::max(0.0, v)) * 255.0)); };
    // The inputs come to 249, 180 and 133. Red, for example, is 1.1644 * 0.6434 + 1.7927 * 0.1275
    // = 0.9776, times 255 = 249.3.
    const unsigned int rgb = Pack(byte(1.1644 * Y + 1.7927 * Cr), byte(1.1644 * Y - 0.2133 * Cb - 0.5329 * Cr),
                                  byte(1.1644 * Y + 2.1124 * Cb), 255);
    const std::vector<Uniform> alpha = {{"VuAlpha", IVUUniformBufferObject::VU_UNIFORM_FLOAT, {0.5f}}};
    // Luma is read from the red channel of slot 0; chroma has Cb in red and Cr in green of slot 1,
    // so the order of the textures in the Draw call matters.
    const Texels luma(4, Pack(y, 0, 0, 255));
    const Texels chroma(4, Pack(cb, cr, 0, 255));
    // The texture matrix doubles s: the right half of the quad reads outside
    // the image and is opaque black times VuAlpha.
    const float doubleS[9] = {2.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    const Texels out = Draw(CVUAssetManager::VU_PROGRAM_3D_YUV, {Texture(luma, 2, 2), Texture(chroma, 2, 2)}, alpha, 4,
                            1, doubleS);
    // VuAlpha scales the colour as well as alpha, giving about 125, 90, 67 and 128. Halves such as
    // 124.5 may round either way on the GPU, which the tolerance of 1 allows.
    const unsigned int half = Pack(static_cast<unsigned int>(std::lround(Channel(rgb, 0) * 0.5)),
                                   static_cast<unsigned int>(std::lround(Channel(rgb, 1) * 0.5)),
                                   static_cast<unsigned int>(std::lround(Channel(rgb, 2) * 0.5)), 128);
    ExpectNear({half, half, Pack(0, 0, 0, 128), Pack(0, 0, 0, 128)}, out, 1);
}

TEST_F(BuiltInShader, AtlasTextReadsOneTexelPerPixelAndPageFourDrawsNothing)
{
    // A 4 x 4 atlas whose red channel numbers its texels; the glyph's origin
    // is the top-left corner of a 4 x 4 viewport and its texel origin 0.
    Texels atlas;
    // Red runs from 15 to 255 in steps of 16, so it differs for each texel and is not zero. The
    // constants in the other channels would give away a program that reads the wrong one.
    for (unsigned int i = 0; i < 16; ++i)
        atlas.push_back(Pack(i * 16 + 15, 7, 9, 11));
    struct Case
    {
        float page;
        bool blend;
    };
    // Page 4 needs blending: a transparent result leaves the blue clear colour in place, whereas
    // without blending it would overwrite it. Page 0 is drawn without blending so that its raw
    // output can be compared.
    for (const Case& c : {Case{0.0f, false}, Case{4.0f, true}})
    {
        SCOPED_TRACE(testing::Message() << "page " << c.page);
        std::vector<float> vertices;
        const float corners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};
        for (const auto& corner : corners)
        {
            // In order: corner position, texel origin (0, 0), glyph origin (-1, 1), white colour
            // and page. These are the 11 floats that the bindings passed to StripMesh divide up.
            const float vertex[11] = {corner[0], corner[1], 0.0f, 0.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, c.page};
            vertices.insert(vertices.end(), vertex, vertex + 11);
        }
        m_pMesh = StripMesh(vertices, {{0, 2}, {1, 2}, {2, 2}, {3, 4}, {4, 1}});
        m_bBlend = c.blend;
        m_clear = CVUColor(0.0f, 0.0f, 1.0f, 1.0f);
        const std::vector<Uniform> uniforms = {{"VuTextAtlasSize", IVUUniformBufferObject::VU_UNIFORM_FLOAT, {4.0f}},
                                               {"VuAlpha", IVUUniformBufferObject::VU_UNIFORM_FLOAT, {1.0f}}};
        const Texels out = Draw(CVUAssetManager::VU_PROGRAM_3D_TEXT, {Texture(atlas, 4, 4)}, uniforms, 4, 4);
        Texels expected;
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column < 4; ++column)
            {
                // Window rows run up, atlas rows down.
                const unsigned int a = Channel(atlas[(3 - row) * 4 + column], 0);
                expected.push_back(c.page < 3.5f ? Pack(a, a, a, a) : Pack(0, 0, 255, 255));
            }
        }
        EXPECT_EQ(expected, out);
    }
}

TEST_F(BuiltInShader, DistanceFieldTextPutsTheEdgeWhereTheRampCrossesOneHalf)
{
    // A ramp of 8 texels, linearly sampled, across an 8 x 1 viewport.
    const int size = 8;
    // Red climbs from 16 to 240 in steps of 32. Texel 3 holds 112 and texel 4 holds 144, so the
    // field passes one half midway between them.
    Texels ramp;
    for (int i = 0; i < size; ++i)
        ramp.push_back(Pack(static_cast<unsigned int>(i * 32 + 16), 0, 0, 255));
    // Linear filtering with clamped edges, redone on the CPU. Texel centres lie at (i + 0.5) /
    // size, hence the shift by 0.5; at u = 0.5, x is 3.5 and the result is the mean of 112 and
    // 144, 128 / 255. At the last texel j stays on i, so nothing past the end is read.
    auto distance = [&](double u) {
        const double x = std::min(std::max(u * size - 0.5, 0.0), size - 1.0);
        const int i = static_cast<int>(std::floor(x));
        const int j = std::min(i + 1, size - 1);
        const double f = x - i;
        return ((1.0 - f) * Channel(ramp[i], 0) + f * Channel(ramp[j], 0)) / 255.0;
    };
    // The formula that GLSL defines for smoothstep. It needs a < b, which holds here because the
    // ramp has a slope at each of the pixels.
    auto smooth = [](double a, double b, double x) {
        const double t = std::min(std::max((x - a) / (b - a), 0.0), 1.0);
        return t * t * (3.0 - 2.0 * t);
    };
    // The cutoff is compared with half a pixel in texture space, 0.0625 here: 1.0 keeps the single
    // sample, 0.0 selects the supersampled branch.
    for (float cutoff : {1.0f, 0.0f})
    {
        SCOPED_TRACE(testing::Message() << "cutoff " << cutoff);
        std::vector<float> vertices;
        const float corners[4][4] = {{-1.0f, -1.0f, 0.0f, 0.0f}, {1.0f, -1.0f, 1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f, 1.0f},
                                     {1.0f, 1.0f, 1.0f, 1.0f}};
        for (const auto& corner : corners)
        {
            const float vertex[10] = {corner[0], corner[1], 0.0f, 0.0f, corner[2], corner[3], 1.0f, 1.0f, 1.0f, 1.0f};
            vertices.insert(vertices.end(), vertex, vertex + 10);
        }
        m_pMesh = StripMesh(vertices, {{0, 4}, {1, 2}, {3, 4}});
        CVUSharedPtr<CVUAssetTexture> texture = Texture(ramp, size, 1);
        // Texture sets nearest filtering, so it is replaced before Draw runs the frame that
        // uploads the texture. With nearest sampling the interpolation in distance would not
        // apply.
        texture->SetMinificationFilter(CVUAssetTextureBase::VU_MIN_MAG_FILTER_LINEAR,
                                       CVUAssetTextureBase::VU_MIN_MAG_FILTER_LINEAR);
        const std::vector<Uniform> uniforms = {{"VuSuperSampleCutoff", IVUUniformBufferObject::VU_UNIFORM_FLOAT, {cutoff}},
                                               {"VuAlpha", IVUUniformBufferObject::VU_UNIFORM_FLOAT, {1.0f}}};
        const Texels out = Draw(CVUAssetManager::VU_PROGRAM_SDF_TEXT, {texture}, uniforms, size, 1);
        Texels expected;
        for (int i = 0; i < size; ++i)
        {
            const double t = (i + 0.5) / size;
            const double dx = 0.5 / size;
            // The change of the field across one pixel sets the width of the edge. Inside the ramp
            // that is 32 / 255, so s is about 0.088 and the edge runs from 0.412 to 0.588. At the
            // two ends clamping halves the change.
            const double s = 0.7 * std::fabs(distance(t + dx) - distance(t - dx));
            const double a = 0.5 - s;
            const double b = 0.5 + s;
            double alpha = smooth(a, b, distance(t));
            if (cutoff < dx)
            {
                // Two more samples lie 0.4 * 0.0625 = 0.025 to either side of the pixel centre,
                // and their coverage is a clamped linear ramp instead of a smoothstep.
                const double k = 0.4 * dx;
                auto coverage = [&](double u) { return std::min(std::max((distance(u) - a) / (b - a), 0.0), 1.0); };
                const double sum = 2.0 * coverage(t + k) + 2.0 * coverage(t - k);
                // The sum reaches 4 at most, so half of it plus alpha is at most 3, and the factor
                // brings it back to 1. For pixel 4 the samples give 1 and 0.725, alpha is 0.953,
                // and the result is about 0.893, or 228.
                alpha = (sum * 0.5 + alpha) * 0.33333;
            }
            const unsigned int v = static_cast<unsigned int>(std::lround(alpha * 255.0));
            expected.push_back(Pack(v, v, v, v));
        }
        ExpectNear(expected, out, 2);
        // The edge lies between pixels 3 and 4, where the ramp crosses 0.5.
        EXPECT_LT(Channel(out[3], 3), 128u);
        EXPECT_GT(Channel(out[4], 3), 128u);
    }
}

namespace
{
// The source of a registered built-in shader object.
std::string BuiltInSource(CVUTestEngine& engine, const char* name)
{
    // The cast gives null if the name is not registered or belongs to another type of asset. The
    // empty string returned in that case makes the caller's assertions fail.
    CVUSharedPtr<CVUAssetShaderObject> object =
        engine.GetFramework()->GetAssetManager()->GetAsset(name).DynamicCast<CVUAssetShaderObject>();
    if (!object)
        return std::string();
    VU_UINT8* code = nullptr;
    VU_UINT32 size = 0;
    object->GetCode(&code, &size);
    // Builds the string from pointer and size, so the code need not end in a null character.
    return code != nullptr ? std::string(reinterpret_cast<const char*>(code), size) : std::string();
}
}  // namespace

TEST_F(BuiltInShader, DistanceFieldTextOverAFlatFieldStepsAtOneHalfWithoutAZeroWidthSmoothstep)
{
    // A field without gradient gives the edge no width. smoothstep(a, b, x) is
    // undefined for a >= b, so a copy of the program whose smoothstep answers
    // 0.5 in that case shows every such call, alongside the program itself.
    std::string fragment = BuiltInSource(*m_engine, CVUAssetManager::VU_FSHADER_SDF_TEXT);
    const std::string precision = "precision highp float;\n";
    // The helper must go after the precision statement, since a fragment shader in GLSL ES has no
    // default precision for float. The search also fails if the source came back empty.
    const size_t at = fragment.find(precision);
    ASSERT_NE(std::string::npos, at);
    // The macro is defined after the function, so the smoothstep inside the function is still the
    // built-in one while the calls further down are redirected. In the other order the function
    // would call itself, which GLSL forbids.
    fragment.insert(at + precision.size(),
                    "float VuCheckedSmoothstep(float a, float b, float x)\n"
                    "{\n"
                    "    return a < b ? smoothstep(a, b, x) : 0.5;\n"
                    "}\n"
                    "#define smoothstep VuCheckedSmoothstep\n");
    const std::string vertex = BuiltInSource(*m_engine, CVUAssetManager::VU_VSHADER_SDF_TEXT);
    ASSERT_FALSE(vertex.empty());
    CVUSharedPtr<CVUAssetShaderProgram> checked =
        CVUShaderFactory::CreateAssetFromSource(CVUString(vertex.c_str()), CVUString(fragment.c_str()));
    ASSERT_TRUE(checked);
    // Locations 0, 1 and 3 must match the bindings given to StripMesh below, or the vertex floats
    // would reach the wrong inputs.
    checked->SetAttributeLocation(CVUString("VuVertexPosition"), 0);
    checked->SetAttributeLocation(CVUString("VuVertexTexCoord"), 1);
    checked->SetAttributeLocation(CVUString("VuVertexColor"), 3);
    // Draw looks programs up by name, so the copy needs one that differs from the built-in
    // program's.
    checked->SetName("SDF_TEXT_CHECKED");
    ASSERT_TRUE(m_engine->GetFramework()->GetAssetManager()->AddAsset(checked));

    std::vector<float> vertices;
    const float corners[4][4] = {{-1.0f, -1.0f, 0.0f, 0.0f}, {1.0f, -1.0f, 1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f, 1.0f},
                                 {1.0f, 1.0f, 1.0f, 1.0f}};
    for (const auto& corner : corners)
    {
        const float values[10] = {corner[0], corner[1], 0.0f, 0.0f, corner[2], corner[3], 1.0f, 1.0f, 1.0f, 1.0f};
        vertices.insert(vertices.end(), values, values + 10);
    }
    m_pMesh = StripMesh(vertices, {{0, 4}, {1, 2}, {3, 4}});
    const int size = 4;
    // The altered copy shows whether a zero-width smoothstep is reached at all; the real program
    // then has to give the same pixels.
    for (const char* program : {"SDF_TEXT_CHECKED", CVUAssetManager::VU_PROGRAM_SDF_TEXT})
    {
        // One level on each side of one half: 200 / 255 is about 0.78 and must be fully covered,
        // 50 / 255 is about 0.20 and must be empty.
        for (unsigned int level : {200u, 50u})
        {
            // The two values select the single sample and the supersampled branch, as in the ramp
            // test, so both are tried on a flat field.
            for (float cutoff : {1.0f, 0.0f})
            {
                SCOPED_TRACE(testing::Message() << program << ", field " << level << ", cutoff " << cutoff);
                CVUSharedPtr<CVUAssetTexture> flat = Texture(Texels(size, Pack(level, 0, 0, 255)), size, 1);
                const std::vector<Uniform> uniforms = {
                    {"VuSuperSampleCutoff", IVUUniformBufferObject::VU_UNIFORM_FLOAT, {cutoff}},
                    {"VuAlpha", IVUUniformBufferObject::VU_UNIFORM_FLOAT, {1.0f}}};
                const Texels out = Draw(program, {flat}, uniforms, size, 1);
                // Exact equality matters here: an answer of 0.5 from the checked smoothstep would
                // leave a partial alpha instead of 0 or 255.
                EXPECT_EQ(Texels(size, level > 128 ? Pack(255, 255, 255, 255) : 0u), out);
            }
        }
    }
    m_engine->GetFramework()->GetAssetManager()->RemoveAsset(checked);
}

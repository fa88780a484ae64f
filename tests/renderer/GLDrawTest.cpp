// The GL 2 draw of a mesh and a material, counted on the fake driver: program
// switches, attribute arrays, texture slots, built-in uniforms, chunked draw
// calls and clears.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuRenderState.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuOffscreenRenderTarget.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuShaderFactory.h"
#include "support/VuFakeGL.h"
#include "support/VuTestEngine.h"
#include "support/VuTestLogCapture.h"

namespace
{
// Spells values as the fake GL's log does, so expected calls can be compared as whole strings.
std::string Hex(unsigned int value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", value);
    return text;
}

// A text shorter than the prefix compares unequal, so it needs no length check. The prefix glDraw
// matches both glDrawArrays and glDrawElements.
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

class GLDraw : public testing::Test
{
protected:
    void SetUp() override
    {
        // Fixed locations make the uniform calls recognisable in the log: a glUniform1i to
        // location 10 sets the sampler VuTexture0. They are set before the engine starts.
        m_fake.uniformLocations = {{"VuMVPMatrix", 1}, {"VuMatrices", 2}, {"VuViewportSize", 3},
                                   {"VuTexture0", 10}, {"VuTexture1", 11}, {"VuTexture2", 12}};
        m_fake.integers[GL_MAX_TEXTURE_IMAGE_UNITS] = 8;
        ASSERT_TRUE(m_fake.Init());
        m_engine.reset(new CVUTestEngine(true, CVUTestEngine::VU_BACK_END_GL));
        m_engine->RunFrame();
        // Gives null if the engine picked another scene renderer, and the assert then stops the
        // test before m_renderer is used.
        m_renderer = dynamic_cast<CVURendererGL2*>(m_engine->GetRenderSystem()->GetSceneRenderer());
        ASSERT_NE(nullptr, m_renderer);
    }

    // The asset references go first, so that m_assets keeps no asset alive past the engine that
    // manages it.
    void TearDown() override
    {
        m_assets.clear();
        m_engine.reset();
    }

    CVUAssetManager* Manager() { return m_engine->GetFramework()->GetAssetManager(); }

    // Adds the asset to the manager and holds a reference until TearDown, so a test may drop its
    // own pointer. It returns the same pointer so that calls can be nested.
    template <class T>
    CVUSharedPtr<T> Register(const CVUSharedPtr<T>& asset)
    {
        Manager()->AddAsset(asset);
        m_assets.push_back(asset);
        return asset;
    }

    // Each call makes a separate asset. Two programs from this same source still count as
    // different ones and cause a switch.
    CVUSharedPtr<CVUAssetShaderProgram> Program()
    {
        return Register(CVUShaderFactory::CreateAssetFromSource("void main() {}", "void main() {}"));
    }

    // The contents are zeros because the tests look at the calls made and not at the pixels.
    CVUSharedPtr<CVUAssetBufferObjectData> Buffer(CVUAssetBufferObjectData::VU_BUFFER_TYPE type, VU_UINT32 bytes)
    {
        CVUSharedPtr<CVUAssetBufferObjectData> buffer(new CVUAssetBufferObjectData());
        buffer->SetType(type);
        Register(buffer);
        std::vector<VU_UINT8> data(bytes, 0);
        buffer->SetData(data);
        return buffer;
    }

    // A mesh of one vertex buffer read at the given attribute locations.
    CVUSharedPtr<CVUMesh> Mesh(std::vector<VU_UINT32> locations, bool indexed, VU_UINT32 count,
                               CVUMesh::VU_GEOMETRY_PRIMITIVE primitive = CVUMesh::VU_GEOMETRY_PRIMITIVE_TRIANGLES)
    {
        CVUSharedPtr<CVUMesh> mesh(new CVUMesh());
        // The vertex buffer has 80 bytes whatever the count, so even a mesh of 40000 vertices is
        // cheap to set up. The count shows only in the draw calls.
        mesh->AddVertexBuffer(Buffer(CVUAssetBufferObjectData::VU_BUFFER_TYPE_VERTEX, 80),
                              CVUMesh::VU_BUFFER_OWNERSHIP_MESH);
        VU_UINT32 offset = 0;
        // Each location gets the next offset, 8 further on: {0, 3} reads location 0 at offset 0
        // and location 3 at offset 8.
        for (VU_UINT32 location : locations)
        {
            mesh->AddBinding(CVUMesh::VU_ATTRIBUTE_BINDING{0, location, 2, 20, offset});
            offset += 8;
        }
        // Two bytes per index, in line with the GL_UNSIGNED_SHORT of the expected draws. Without
        // an index buffer the mesh is drawn by vertex order.
        if (indexed)
            mesh->SetIndexBuffer(Buffer(CVUAssetBufferObjectData::VU_BUFFER_TYPE_INDEX, count * 2),
                                 CVUMesh::VU_BUFFER_OWNERSHIP_MESH);
        mesh->SetIndexCount(count);
        mesh->SetPrimitive(primitive);
        return mesh;
    }

    CVUSharedPtr<CVUAssetTexture> Texture()
    {
        CVUBitmap* bitmap = new CVUBitmap();
        bitmap->Create(1, 1);
        CVUSharedPtr<CVUAssetTexture> texture(new CVUAssetTexture(0));
        texture->SetBitmap(bitmap);
        return Register(texture);
    }

    // A new material on each call, so when a second draw skips the program switch, it is because
    // the program is the same and not the material.
    CVUSharedPtr<CVUMaterial> Material(const CVUSharedPtr<CVUAssetShaderProgram>& program)
    {
        CVUSharedPtr<CVUMaterial> material(new CVUMaterial());
        material->SetShaderProgram(program);
        return material;
    }

    // To be called after a test has made its assets and before the draw it measures. The frame
    // runs with the new assets in place, and clearing the log then removes its calls.
    void Ready()
    {
        m_engine->RunFrame();
        m_fake.calls.clear();
    }

    // Filters in log order and leaves the log as it is, so tests clear m_fake.calls themselves
    // between two draws.
    std::vector<std::string> Calls(const char* prefix)
    {
        std::vector<std::string> picked;
        for (const std::string& call : m_fake.calls)
            if (StartsWith(call, prefix))
                picked.push_back(call);
        return picked;
    }

    // Passes no uniform buffer. A null transform makes the renderer keep the model matrix of the
    // draw before.
    void Draw(const CVUSharedPtr<CVUMesh>& mesh, const CVUSharedPtr<CVUMaterial>& material,
              const glm::mat4* transform = nullptr)
    {
        m_renderer->Draw(mesh, material, CVUSharedPtr<IVUUniformBufferObject>(), transform);
    }

    // Declared before the engine so that it is destroyed after it.
    CVUFakeGL m_fake;
    std::unique_ptr<CVUTestEngine> m_engine;
    // Owned by the engine's render system. It is invalid once TearDown has reset m_engine.
    CVURendererGL2* m_renderer = nullptr;
    std::vector<CVUSharedPtr<CVUAsset> > m_assets;
};
}  // namespace

TEST_F(GLDraw, DrawsWithOneProgramSwitchNothingAndASwitchDisablesTheOldLocationsFirst)
{
    CVUSharedPtr<CVUAssetShaderProgram> first = Program();
    CVUSharedPtr<CVUAssetShaderProgram> second = Program();
    CVUSharedPtr<CVUMesh> a = Mesh({0, 1}, false, 6);
    CVUSharedPtr<CVUMesh> b = Mesh({0, 1}, false, 6);
    CVUSharedPtr<CVUMesh> c = Mesh({0, 3}, false, 6);
    Ready();
    Draw(a, Material(first));
    EXPECT_EQ(1u, Calls("glUseProgram").size());
    m_fake.calls.clear();
    // A different mesh and material, but the same program and the same locations 0 and 1, so only
    // the draw call itself may be sent.
    Draw(b, Material(first));
    EXPECT_TRUE(Calls("glUseProgram").empty());
    EXPECT_TRUE(Calls("glEnableVertexAttribArray").empty());
    EXPECT_EQ(1u, Calls("glDrawArrays").size());
    m_fake.calls.clear();
    Draw(c, Material(second));
    const std::vector<std::string> arrays = Calls("gl");
    // Collects three kinds of call in one list to keep their order relative to each other, which
    // separate calls to Calls would lose.
    std::vector<std::string> order;
    for (const std::string& call : arrays)
        if (StartsWith(call, "glDisableVertexAttribArray") || StartsWith(call, "glEnableVertexAttribArray") ||
            StartsWith(call, "glUseProgram"))
            order.push_back(call.substr(0, call.find('(')) + call.substr(call.find('(')));
    // Both old locations are disabled before the new ones are enabled, and the program is switched
    // last. Location 1 would otherwise stay enabled for a mesh that gives it no data.
    ASSERT_EQ(5u, order.size());
    EXPECT_EQ("glDisableVertexAttribArray(0)", order[0]);
    EXPECT_EQ("glDisableVertexAttribArray(1)", order[1]);
    EXPECT_EQ("glEnableVertexAttribArray(0)", order[2]);
    EXPECT_EQ("glEnableVertexAttribArray(3)", order[3]);
    EXPECT_TRUE(StartsWith(order[4], "glUseProgram"));
}

// Two meshes of one program that bind different attributes: the second draw
// swaps the enabled arrays without switching the program.
TEST_F(GLDraw, AMeshWithOtherAttributesSwapsTheArraysUnderTheSameProgram)
{
    CVUSharedPtr<CVUAssetShaderProgram> program = Program();
    CVUSharedPtr<CVUMesh> a = Mesh({0, 1}, false, 6);
    CVUSharedPtr<CVUMesh> c = Mesh({0, 3}, false, 6);
    Ready();
    Draw(a, Material(program));
    m_fake.calls.clear();
    Draw(c, Material(program));
    EXPECT_TRUE(Calls("glUseProgram").empty());
    // Location 0 is used by both meshes and is still disabled and enabled again: the old set is
    // dropped as a whole, not compared entry by entry.
    EXPECT_EQ((std::vector<std::string>{"glDisableVertexAttribArray(0)", "glDisableVertexAttribArray(1)"}),
              Calls("glDisableVertexAttribArray"));
    EXPECT_EQ((std::vector<std::string>{"glEnableVertexAttribArray(0)", "glEnableVertexAttribArray(3)"}),
              Calls("glEnableVertexAttribArray"));
    EXPECT_EQ(1u, Calls("glDrawArrays").size());
}

TEST_F(GLDraw, LongDrawsAreCutIntoCallsOfAtMost16383)
{
    CVUSharedPtr<CVUAssetShaderProgram> program = Program();
    struct Case
    {
        VU_UINT32 count;
        bool indexed;
        // Also takes a value outside the known primitives. The case with 7 expects it to be drawn
        // as GL_TRIANGLES.
        CVUMesh::VU_GEOMETRY_PRIMITIVE primitive;
        std::vector<std::string> calls;
    };
    // The limit 16383 is 3 times 5461, so a cut in a triangle list falls between two triangles and
    // none is torn apart.
    const std::string tri = Hex(GL_TRIANGLES);
    // The last argument of glDrawElements is a byte offset, with 2 bytes per index. For 40000
    // indices the chunks start at index 0, 16383 and 32766, which gives offsets 0, 32766 and 65532
    // and leaves 7234 for the last call. glDrawArrays takes the first vertex itself, so there the
    // starts appear undoubled.
    const std::string us = Hex(GL_UNSIGNED_SHORT);
    // Strip: 16382 vertices per call with 2 shared, so starts move by 16380 and the last call has
    // 40000 - 32760 = 7240. Even starts keep the winding. Fan: the hub plus 16382 rim vertices per
    // call. The first ends at 16382, where the second begins. The last runs from 32763 to 39999,
    // 7237 vertices, plus the hub 7238. A fan needs a client index list, since glDrawArrays cannot
    // repeat the hub.
    const std::vector<Case> cases = {
        {16383, true, CVUMesh::VU_GEOMETRY_PRIMITIVE_TRIANGLES, {"glDrawElements(" + tri + ", 16383, " + us + ", 0)"}},
        {16384, true, CVUMesh::VU_GEOMETRY_PRIMITIVE_TRIANGLES,
         {"glDrawElements(" + tri + ", 16383, " + us + ", 0)", "glDrawElements(" + tri + ", 1, " + us + ", 32766)"}},
        {40000, true, CVUMesh::VU_GEOMETRY_PRIMITIVE_TRIANGLES,
         {"glDrawElements(" + tri + ", 16383, " + us + ", 0)", "glDrawElements(" + tri + ", 16383, " + us + ", 32766)",
          "glDrawElements(" + tri + ", 7234, " + us + ", 65532)"}},
        {40000, false, CVUMesh::VU_GEOMETRY_PRIMITIVE_TRIANGLES,
         {"glDrawArrays(" + tri + ", 0, 16383)", "glDrawArrays(" + tri + ", 16383, 16383)",
          "glDrawArrays(" + tri + ", 32766, 7234)"}},
        {5, false, CVUMesh::VU_GEOMETRY_PRIMITIVE_POINTS, {"glDrawArrays(" + Hex(GL_POINTS) + ", 0, 5)"}},
        {6, false, static_cast<CVUMesh::VU_GEOMETRY_PRIMITIVE>(7), {"glDrawArrays(" + tri + ", 0, 6)"}},
        // A strip's chunks overlap by two vertices and start on even vertices.
        {40000, false, CVUMesh::VU_GEOMETRY_PRIMITIVE_TRIANGLE_STRIP,
         {"glDrawArrays(" + Hex(GL_TRIANGLE_STRIP) + ", 0, 16382)",
          "glDrawArrays(" + Hex(GL_TRIANGLE_STRIP) + ", 16380, 16382)",
          "glDrawArrays(" + Hex(GL_TRIANGLE_STRIP) + ", 32760, 7240)"}},
        // A fan's chunks repeat the hub and start on the last rim vertex drawn.
        {40000, false, CVUMesh::VU_GEOMETRY_PRIMITIVE_TRIANGLE_FAN,
         {"glDrawElements(" + Hex(GL_TRIANGLE_FAN) + ", 16383, " + us + ", client 0 1 2 .. 16382)",
          "glDrawElements(" + Hex(GL_TRIANGLE_FAN) + ", 16383, " + us + ", client 0 16382 16383 .. 32763)",
          "glDrawElements(" + Hex(GL_TRIANGLE_FAN) + ", 7238, " + us + ", client 0 32763 32764 .. 39999)"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " primitive " << c.primitive << (c.indexed ? " indexed" : ""));
        CVUSharedPtr<CVUMesh> mesh = Mesh({0, 1}, c.indexed, c.count, c.primitive);
        Ready();
        Draw(mesh, Material(program));
        // The prefix takes in both draw functions, so a stray call of the other kind would fail
        // the comparison too.
        std::vector<std::string> draws = Calls("glDraw");
        EXPECT_EQ(c.calls, draws);
    }
}

TEST_F(GLDraw, TexturedSlotsBindTheirUnitsAndAnEmptySlotIsSkipped)
{
    CVUSharedPtr<CVUAssetShaderProgram> program = Program();
    CVUSharedPtr<CVUMesh> mesh = Mesh({0, 1}, false, 6);
    CVUSharedPtr<CVUMaterial> material = Material(program);
    CVUSharedPtr<CVUAssetTexture> t0 = Texture();
    CVUSharedPtr<CVUAssetTexture> t1 = Texture();
    material->SetTexture(0, t0, static_cast<VU_FLOAT*>(nullptr));
    material->SetTexture(1, t1, static_cast<VU_FLOAT*>(nullptr));
    // The third sampler does have a location, 12, so its absence from the calls below comes from
    // the empty slot and not from a missing uniform.
    material->SetTexture(2, CVUSharedPtr<CVUAssetTextureBase>(), static_cast<VU_FLOAT*>(nullptr));
    Ready();
    Draw(mesh, material);
    // Each pair is the uniform location and the texture unit: slot 0 puts unit 0 into location 10,
    // slot 1 puts unit 1 into location 11.
    const std::vector<std::string> samplers = {"glUniform1i(10, 0)", "glUniform1i(11, 1)"};
    EXPECT_EQ(samplers, Calls("glUniform1i"));
    const std::vector<std::string> units = {"glActiveTexture(" + Hex(GL_TEXTURE0) + ")",
                                            "glActiveTexture(" + Hex(GL_TEXTURE0 + 1) + ")"};
    EXPECT_EQ(units, Calls("glActiveTexture"));
    EXPECT_EQ(2u, Calls("glBindTexture").size());
}

TEST_F(GLDraw, ADrawWithoutATransformKeepsThePreviousModel)
{
    CVUSharedPtr<CVUAssetShaderProgram> program = Program();
    CVUSharedPtr<CVUMesh> mesh = Mesh({0, 1}, false, 6);
    CVUSharedPtr<CVUMaterial> material = Material(program);
    Ready();
    // glm stores matrices by column, so the translation fills the last four of the sixteen values.
    // That is why the logged MVP ends in 5, 7, 0, 1.
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(5.0f, 7.0f, 0.0f));
    Draw(mesh, material, &model);
    const std::vector<std::string> first = Calls("glUniformMatrix4fv");
    m_fake.calls.clear();
    // The draw must send the same matrices again and not fall back to an identity model.
    Draw(mesh, material);
    EXPECT_EQ(first, Calls("glUniformMatrix4fv"));
    // Stops the test before first[0] is read from an empty list.
    ASSERT_EQ(2u, first.size());
    // The MVP is the translation (view-projection and mesh are identities).
    EXPECT_NE(std::string::npos, first[0].find(", 5, 7, 0, 1)"));
    EXPECT_EQ(model, m_renderer->GetMatrices().m_Model);
}

TEST_F(GLDraw, AnUnloadableTextureOrAMissingProgramSkipsTheDrawWithAMessage)
{
    CVUSharedPtr<CVUAssetShaderProgram> program = Program();
    CVUSharedPtr<CVUMesh> mesh = Mesh({0, 1}, false, 6);
    CVUSharedPtr<CVUMaterial> material = Material(program);
    material->SetTexture(0, Texture(), static_cast<VU_FLOAT*>(nullptr));
    Ready();
    Draw(mesh, material);
    // A first good draw shows that the mesh, program and material work, so the skip below can only
    // come from the new texture.
    ASSERT_EQ(1u, Calls("glDrawArrays").size());
    // A texture that lost its GL name (as after a context loss), swapped in
    // after the material loaded: the on-demand load cannot bring it back.
    CVUSharedPtr<CVUAssetTexture> broken = Texture();
    material->SetTexture(0, broken, static_cast<VU_FLOAT*>(nullptr));
    Ready();
    // Done after Ready, so no frame runs between losing the name and the draw, and the draw itself
    // has to deal with the unloaded texture.
    broken->GetGPUObject()->InvalidateHandle();
    CVUTestLogCapture log;
    Draw(mesh, material);
    // The whole draw is dropped, with neither glDrawArrays nor glDrawElements, instead of drawing
    // with the texture left out.
    EXPECT_TRUE(Calls("glDraw").empty());
    EXPECT_EQ(1, log.Count("Attempted to render an unloaded texture, which failed to load on demand. Draw skipped."));

    log.Clear();
    m_fake.calls.clear();
    // A material without a program is refused even though a program was used earlier. Only a draw
    // with no material at all falls back to the previous one.
    Draw(mesh, Material(CVUSharedPtr<CVUAssetShaderProgram>()));
    EXPECT_EQ(1, log.Count("No shader specified, unable to render"));
    EXPECT_TRUE(Calls("glDraw").empty());
}

TEST_F(GLDraw, AClearClearsByTargetTypeInsideTheScissorTest)
{
    struct Case
    {
        // The last case passes 5, a type the renderer does not know, and expects no glClear at
        // all.
        CVURenderTarget::VU_RENDER_TARGET_TYPE type;
        std::vector<std::string> clears;
    };
    const std::vector<Case> cases = {
        {CVURenderTarget::VU_RENDER_TARGET_COLOR_DEPTH, {"glClear(" + Hex(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) + ")"}},
        {CVURenderTarget::VU_RENDER_TARGET_COLOR, {"glClear(" + Hex(GL_COLOR_BUFFER_BIT) + ")"}},
        {CVURenderTarget::VU_RENDER_TARGET_DEPTH, {"glClear(" + Hex(GL_DEPTH_BUFFER_BIT) + ")"}},
        {static_cast<CVURenderTarget::VU_RENDER_TARGET_TYPE>(5), {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        CVUSharedPtr<CVURenderTarget> target(CVURenderTarget::CreateOffscreenTarget(c.type, 8, 8));
        // Switched off and applied first, so that the glEnable made by ClearViewport is a real
        // change and appears in the log.
        m_renderer->GetRenderState()->m_ScissorTest = false;
        m_renderer->GetRenderState()->Apply();
        // Pushed without a clear, which leaves ClearViewport as the call that is measured.
        m_renderer->PushTargetNoClear(target);
        Ready();
        m_renderer->ClearViewport();
        // The parenthesis in the prefix keeps out calls such as glClearColor.
        EXPECT_EQ(c.clears, Calls("glClear("));
        const std::vector<std::string> scissor = {"glEnable(" + Hex(GL_SCISSOR_TEST) + ")"};
        EXPECT_EQ(scissor, Calls("glEnable"));
        // The clear enables the test in GL but leaves the recorded value at false. Marking it
        // dirty is what makes the next Apply send the recorded value again. Without that mark the
        // record and GL would disagree.
        EXPECT_FALSE(m_renderer->GetRenderState()->m_ScissorTest.Get());
        EXPECT_TRUE(m_renderer->GetRenderState()->m_ScissorTest.IsDirty());
        // Takes the target off again and runs a frame, so the next case does not start on this
        // one's target.
        m_renderer->PopTarget();
        m_engine->RunFrame();
    }
}

TEST_F(GLDraw, ADrawWithoutAMaterialNeedsAnEarlierProgram)
{
    CVUSharedPtr<CVUMesh> mesh = Mesh({0, 1}, false, 6);
    CVUSharedPtr<CVUMaterial> material = Material(Program());
    Ready();
    CVUTestLogCapture log;
    // The program has been created but not yet drawn with, and creation alone does not make it the
    // one to fall back on.
    Draw(mesh, CVUSharedPtr<CVUMaterial>());
    EXPECT_EQ(1, log.Count("No shader specified, unable to render"));
    EXPECT_TRUE(Calls("glDraw").empty());
    // Once a program was used, a draw without a material reuses it.
    Draw(mesh, material);
    m_fake.calls.clear();
    log.Clear();
    Draw(mesh, CVUSharedPtr<CVUMaterial>());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(1u, Calls("glDrawArrays").size());
    // The earlier program is still current in GL, so reusing it needs no switch.
    EXPECT_TRUE(Calls("glUseProgram").empty());
}

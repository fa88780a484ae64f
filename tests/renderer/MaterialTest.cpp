// Materials: texture slots with their matrices and uniform values, the slot
// limit of the device, and when a material counts as loaded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTexture.h"
#include "renderer/VuCapabilities.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuNullSoftwareUniformBuffer.h"
#include "renderer/VuRenderSystem.h"
#include "support/VuTestEngine.h"
#include "support/VuTestGLContext.h"
#include "support/VuTestLogCapture.h"
#include "support/VuTestStatusObject.h"

namespace
{
// A texture and a program whose GPU object's status the test sets.
typedef CVUTestStatusAsset<CVUAssetTexture> StatusTexture;
typedef CVUTestStatusAsset<CVUAssetShaderProgram> StatusProgram;

// Prepare comes before Force because the status is set on the GPU object behind the texture, not
// on the texture itself.
CVUSharedPtr<StatusTexture> PreparedTexture(VU_GPU_OBJECT_STATUS status)
{
    CVUSharedPtr<StatusTexture> texture(new StatusTexture());
    texture->Prepare();
    texture->Object()->Force(status);
    return texture;
}

class Material : public ::testing::Test
{
protected:
    Material() : m_engine(false) {}

    // The nine floats the material's uniform buffer holds for the slot's
    // texture matrix; empty when it holds none.
    static std::vector<float> UniformMatrix(const CVUMaterial& material, VU_UINT32 slot)
    {
        // Works only on the null back end, whose software buffer keeps the raw bytes of each
        // uniform; with another buffer type the cast gives null.
        const CVUNullSoftwareUniformBuffer* buffer =
            dynamic_cast<const CVUNullSoftwareUniformBuffer*>(material.GetShaderUniforms().Get());
        // ASSERT macros cannot be used in a function that returns a value, so the null case is
        // reported here and then guarded against below.
        EXPECT_NE(nullptr, buffer);
        // Starts as a type other than the expected one, so the MAT3 check passes only if Get
        // really filled it in.
        IVUUniformBufferObject::VU_UNIFORM_TYPE type = IVUUniformBufferObject::VU_UNIFORM_FLOAT;
        unsigned int count = 0;
        const std::vector<char>* bytes =
            buffer != nullptr ? buffer->Get(CVUUniformBufferId::s_VuTextureMatrixID[slot], &type, &count) : nullptr;
        if (bytes == nullptr)
        {
            return std::vector<float>();
        }
        EXPECT_EQ(IVUUniformBufferObject::VU_UNIFORM_MAT3, type);
        EXPECT_EQ(1u, count);
        // The length follows the stored byte count, so a matrix of the wrong size fails the
        // comparison in the test instead of being cut or padded.
        std::vector<float> values(bytes->size() / sizeof(float));
        std::memcpy(values.data(), bytes->data(), values.size() * sizeof(float));
        return values;
    }

    CVUTestEngine m_engine;
};

const std::vector<float> IDENTITY = {1, 0, 0, 0, 1, 0, 0, 0, 1};
}  // namespace

TEST_F(Material, ANewMaterialIsEmptyWithTheDevicesTextureUnits)
{
    CVUMaterial material;
    EXPECT_EQ(CVURenderSystem::VU_BLEND_PREMULTIPLIED, material.GetBlendMode());
    EXPECT_EQ(CVUColor::Transparent, material.GetColor());
    EXPECT_TRUE(material.GetShaderProgram().IsNull());
    EXPECT_TRUE(material.GetTextureBindings().empty());
    // The buffer exists because the fixture's engine has a render system; without one it stays
    // null, as a later test shows.
    EXPECT_FALSE(material.GetShaderUniforms().IsNull());
    // The null back end's device has 8 units.
    EXPECT_EQ(8u, material.GetMaxTexUnits());
    EXPECT_EQ(8, m_engine.GetRenderSystem()->GetCapabilities()->GetDeviceCapabilities()->m_nMaxTextureImageUnits);
    // Nothing to wait for.
    EXPECT_TRUE(material.IsLoaded());
}

TEST_F(Material, SlotsOutOfRangeAreRefusedWithAWarningUnderTheOperationsName)
{
    CVUMaterial material;
    CVUSharedPtr<CVUAssetTextureBase> texture(new CVUAssetTexture());
    // Differs from the identity, so a matrix that was stored can be told from the default one.
    float matrix[9] = {2, 0, 0, 0, 2, 0, 0, 0, 1};
    {
        // This capture ends with the block, so the later one for slot 7 starts with no lines in
        // it. Valid slots are 0 to 7, which makes 8 the first one refused.
        CVUTestLogCapture log;
        material.SetTexture(8, texture, matrix);
        EXPECT_TRUE(material.GetTexture(8).IsNull());
        material.ClearTextureSlot(8);
        const std::vector<CVUTestLogCapture::Line> lines = log.Lines();
        // In the order of the three calls above, since the log lines are matched by position.
        const char* tags[3] = {"CVUMaterial::SetTexture", "CVUMaterial::GetTexture", "CVUMaterial::ClearTextureSlot"};
        ASSERT_EQ(3u, lines.size());
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(tags[i], lines[i].tag);
            EXPECT_EQ(VU_LOG_SEVERITY_WARNING, lines[i].severity);
            EXPECT_EQ("Selected slot is out of range.", lines[i].text);
        }
    }
    EXPECT_TRUE(material.GetTextureBindings().empty());
    const CVUNullSoftwareUniformBuffer* buffer =
        dynamic_cast<const CVUNullSoftwareUniformBuffer*>(material.GetShaderUniforms().Get());
    ASSERT_NE(nullptr, buffer);
    // Asks for the uniform by its generated name, because a refused call must leave no value
    // behind under that name either.
    EXPECT_EQ(nullptr, buffer->Get(CVUUniformBufferId::Generate("VuTextureMatrix8")));
    // No stored matrix: the identity, for any slot and without a message.
    EXPECT_EQ(glm::mat3(1.0f), material.GetTextureMatrix(8));

    CVUTestLogCapture log;
    // Slot 7 is the last valid one: the same call that was refused for 8 now stores texture,
    // matrix and uniform without a message.
    material.SetTexture(7, texture, matrix);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(texture, material.GetTexture(7));
    EXPECT_EQ(glm::make_mat3(matrix), material.GetTextureMatrix(7));
    EXPECT_EQ(std::vector<float>(matrix, matrix + 9), UniformMatrix(material, 7));
}

TEST_F(Material, ASlotSetAgainWithoutAMatrixGoesBackToTheIdentity)
{
    CVUMaterial material;
    CVUSharedPtr<CVUAssetTextureBase> texture(new CVUAssetTexture());
    // glm takes the vectors as columns, so the flat uniform lists them one after the other. The
    // matrix maps u to 0.5u + 0.25 and v to 1 - v.
    const glm::mat3 scaled(glm::vec3(0.5f, 0.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(0.25f, 1.0f, 1.0f));
    material.SetTexture(0, texture, scaled);
    EXPECT_EQ(scaled, material.GetTextureMatrix(0));
    EXPECT_EQ(std::vector<float>({0.5f, 0, 0, 0, -1, 0, 0.25f, 1, 1}), UniformMatrix(material, 0));

    // A null matrix writes the identity over the old values rather than leaving them or removing
    // the uniform; otherwise the new texture would be drawn with the previous scale. The slot is
    // replaced, so the binding count stays at 1.
    material.SetTexture(0, texture, static_cast<VU_FLOAT*>(nullptr));
    EXPECT_EQ(glm::mat3(1.0f), material.GetTextureMatrix(0));
    EXPECT_EQ(IDENTITY, UniformMatrix(material, 0));
    EXPECT_EQ(1u, material.GetTextureBindings().size());
}

TEST_F(Material, AnEmptyTextureMakesAnEntryThatClearingTakesAwayWithItsUniform)
{
    CVUMaterial material;
    CVUSharedPtr<CVUAssetTextureBase> texture(new CVUAssetTexture());
    material.SetTexture(0, texture, static_cast<VU_FLOAT*>(nullptr));
    float matrix[9] = {1, 0, 0, 0, 1, 0, 0.5f, 0.5f, 1};
    // Setting a null texture is not the same as clearing: the slot keeps an entry with a null
    // texture, and its matrix is stored as usual.
    material.SetTexture(1, CVUSharedPtr<CVUAssetTextureBase>(), matrix);
    ASSERT_EQ(2u, material.GetTextureBindings().size());
    // The bindings are ordered by slot, so the last entry is the highest slot.
    EXPECT_EQ(1u, material.GetTextureBindings().rbegin()->first);
    EXPECT_TRUE(material.GetTextureBindings().rbegin()->second.IsNull());
    EXPECT_TRUE(material.GetTexture(1).IsNull());
    EXPECT_EQ(std::vector<float>(matrix, matrix + 9), UniformMatrix(material, 1));

    // Clearing removes the binding, the stored matrix and the uniform together. The getter then
    // falls back to the identity, while the uniform buffer holds nothing at all for the slot.
    material.ClearTextureSlot(1);
    ASSERT_EQ(1u, material.GetTextureBindings().size());
    EXPECT_EQ(0u, material.GetTextureBindings().begin()->first);
    EXPECT_EQ(glm::mat3(1.0f), material.GetTextureMatrix(1));
    EXPECT_TRUE(UniformMatrix(material, 1).empty());
    // Slot 0 is untouched.
    EXPECT_EQ(texture, material.GetTexture(0));
    EXPECT_EQ(IDENTITY, UniformMatrix(material, 0));
}

TEST_F(Material, LoadedOnceEveryGPUObjectIsUsableAndThenForGood)
{
    CVUMaterial material;
    // This status means a GPU object without usable contents yet, so the material has to wait for
    // it.
    CVUSharedPtr<StatusTexture> texture = PreparedTexture(VU_GPU_OBJECT_STATUS_HANDLE);
    material.SetTexture(0, texture, static_cast<VU_FLOAT*>(nullptr));
    // An empty slot is no reason to wait.
    material.SetTexture(2, CVUSharedPtr<CVUAssetTextureBase>(), static_cast<VU_FLOAT*>(nullptr));
    EXPECT_FALSE(material.IsLoaded());
    texture->Object()->Force(VU_GPU_OBJECT_STATUS_LOADED);
    EXPECT_TRUE(material.IsLoaded());
    // Slot 0 now holds a texture that is not loaded, but the earlier positive answer is kept. The
    // cases below therefore need new materials, as this one would report true whatever it held.
    material.SetTexture(0, PreparedTexture(VU_GPU_OBJECT_STATUS_HANDLE), static_cast<VU_FLOAT*>(nullptr));
    EXPECT_TRUE(material.IsLoaded());

    // A reloading texture still has usable contents; one never prepared has none.
    CVUMaterial reloading;
    // Even after a failed reload the earlier contents can be drawn, so this status does not hold
    // the material back.
    reloading.SetTexture(0, PreparedTexture(VU_GPU_OBJECT_STATUS_RELOAD_FAILED), static_cast<VU_FLOAT*>(nullptr));
    EXPECT_TRUE(reloading.IsLoaded());
    CVUMaterial unprepared;
    unprepared.SetTexture(0, CVUSharedPtr<CVUAssetTextureBase>(new CVUAssetTexture()), static_cast<VU_FLOAT*>(nullptr));
    EXPECT_FALSE(unprepared.IsLoaded());
}

TEST_F(Material, AProgramWithoutContentsKeepsTheMaterialUnloaded)
{
    CVUMaterial material;
    CVUSharedPtr<StatusProgram> program(new StatusProgram());
    ASSERT_TRUE(program->Prepare());
    material.SetShaderProgram(program);
    EXPECT_EQ(program, material.GetShaderProgram());
    // Both unloaded states are tried before the loaded one, because once IsLoaded has returned
    // true it would hide them.
    for (VU_GPU_OBJECT_STATUS status : {VU_GPU_OBJECT_STATUS_NO_HANDLE, VU_GPU_OBJECT_STATUS_HANDLE})
    {
        program->Object()->Force(status);
        EXPECT_FALSE(material.IsLoaded()) << status;
    }
    program->Object()->Force(VU_GPU_OBJECT_STATUS_LOADED);
    EXPECT_TRUE(material.IsLoaded());
}

TEST(MaterialWithoutRenderSystem, KeepsNoUniformBufferAndCreatesNoRenderSystem)
{
    // The result depends on no render system being left over from another test, so that is checked
    // first, through PeekInstance, which does not create one.
    ASSERT_EQ(nullptr, CVURenderSystem::PeekInstance());
    CVUMaterial material;
    EXPECT_TRUE(material.GetShaderUniforms().IsNull());
    // With no device to ask, the limit falls back to 8.
    EXPECT_EQ(8u, material.GetMaxTexUnits());
    // Setting and clearing have to cope with the null uniform buffer and must not bring a render
    // system into being on the way.
    material.SetTexture(0, CVUSharedPtr<CVUAssetTextureBase>(new CVUAssetTexture()), static_cast<VU_FLOAT*>(nullptr));
    material.ClearTextureSlot(0);
    EXPECT_TRUE(material.GetTextureBindings().empty());
    EXPECT_EQ(nullptr, CVURenderSystem::PeekInstance());
}

TEST(MaterialLlvmpipe, SlotsRunToTheTextureUnitsOfTheDevice)
{
    ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
    CVUTestEngine engine(false, CVUTestEngine::VU_BACK_END_GL);
    // The limit comes from the real device and may differ between machines, so the slots below are
    // worked out from it: with 16 units, slot 15 is accepted and 16 refused.
    const VU_INT32 units = engine.GetRenderSystem()->GetCapabilities()->GetDeviceCapabilities()->m_nMaxTextureImageUnits;
    ASSERT_GE(units, 8);
    CVUMaterial material;
    EXPECT_EQ(static_cast<VU_UINT32>(units), material.GetMaxTexUnits());
    CVUSharedPtr<CVUAssetTextureBase> texture(new CVUAssetTexture());
    CVUTestLogCapture log;
    material.SetTexture(static_cast<VU_UINT32>(units - 1), texture, static_cast<VU_FLOAT*>(nullptr));
    EXPECT_EQ(texture, material.GetTexture(static_cast<VU_UINT32>(units - 1)));
    EXPECT_TRUE(log.Lines().empty());
    material.SetTexture(static_cast<VU_UINT32>(units), texture, static_cast<VU_FLOAT*>(nullptr));
    EXPECT_EQ(1, log.Count("Selected slot is out of range."));
    // The single binding is the one at units - 1; the refused call added nothing.
    EXPECT_EQ(1u, material.GetTextureBindings().size());
}

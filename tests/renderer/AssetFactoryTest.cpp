// The shader and buffer factories and the null back end's GPU objects.
#include <gtest/gtest.h>

#include <string>

#include "renderer/VuRendererPriv.h"
#include "asset/VuAssetDecoderShaderObject.h"
#include "asset/VuAssetLoader.h"
#include "framework/VuFramework.h"
#include "renderer/VuBufferObjectFactory.h"
#include "renderer/VuFramebufferFactory.h"
#include "renderer/VuNullBufferObject.h"
#include "renderer/VuShaderFactory.h"
#include "renderer/VuShaderProgram.h"
#include "support/VuTestEngine.h"
#include "support/VuTestLogCapture.h"

namespace
{
// Copies the code by its byte count, so zero bytes inside a binary survive; an object with no code
// gives an empty string instead of reading through a null pointer.
std::string Code(const CVUSharedPtr<CVUAssetShaderObject>& object)
{
    VU_UINT8* code = nullptr;
    VU_UINT32 size = 0;
    object->GetCode(&code, &size);
    return code == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(code), size);
}

// Counts the decodes it is asked for.
class CountingShaderDecoder : public CVUAssetDecoderShaderObject
{
public:
    explicit CountingShaderDecoder(int* count) : m_pCount(count) {}
    // Overriding one overload hides the others of that name, and the using declaration below
    // brings them back for callers of this class.
    CVUSharedPtr<CVUAsset> DecodeAsset(const CVUString& path, const CVUAssetLoadParams* params) override
    {
        // Counted before the base class tries the file, so an attempt that fails is included.
        ++*m_pCount;
        return CVUAssetDecoderShaderObject::DecodeAsset(path, params);
    }
    using CVUAssetDecoderShaderObject::DecodeAsset;

private:
    int* m_pCount;
};
}  // namespace

TEST(ShaderFactory, ProgramsFromSourceHoldTwoObjectsVertexFirst)
{
    const CVUString vertex("attribute vec3 VuVertexPosition; void main() { gl_Position = vec4(1.0); }");
    // The two escapes are one character in UTF-8 but two bytes, so a length counted in characters
    // would cut the source short. The space after them also ends the hex escape, which would
    // otherwise swallow the 0 that follows.
    const CVUString fragment("void main() { gl_FragColor = vec4(\xc3\xa9 0.5); }");
    CVUSharedPtr<CVUAssetShaderProgram> program = CVUShaderFactory::CreateAssetFromSource(vertex, fragment);
    ASSERT_TRUE(program);
    const std::vector<CVUSharedPtr<CVUAssetShaderObject> >& objects = program->GetShaderObjects();
    ASSERT_EQ(2u, objects.size());
    EXPECT_EQ(CVUAssetShaderObject::SHADER_TYPE_VERTEX, objects[0]->GetType());
    EXPECT_EQ(CVUAssetShaderObject::SHADER_TYPE_FRAGMENT, objects[1]->GetType());
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_FALSE(objects[i]->IsFromDisk());
        EXPECT_EQ(CVUAssetShaderObject::CODE_TYPE_SOURCE, objects[i]->GetCodeType());
    }
    EXPECT_EQ(vertex.ToStdString(), Code(objects[0]));
    EXPECT_EQ(fragment.ToStdString(), Code(objects[1]));
    // The stored size equals the string's byte size, so no terminating zero is counted as code.
    EXPECT_EQ(fragment.GetSizeInBytes(), Code(objects[1]).size());

    VU_UINT8 binary[3] = {1, 2, 3};
    // The same array is passed twice with lengths 3 and 2, so the size of 2 read from the second
    // object shows that each stage keeps its own length.
    CVUSharedPtr<CVUAssetShaderProgram> precompiled = CVUShaderFactory::CreateAssetFromBinary(binary, 3, binary, 2);
    ASSERT_EQ(2u, precompiled->GetShaderObjects().size());
    EXPECT_EQ(CVUAssetShaderObject::CODE_TYPE_PRECOMPILED, precompiled->GetShaderObjects()[1]->GetCodeType());
    EXPECT_EQ(2u, Code(precompiled->GetShaderObjects()[1]).size());
}

TEST(ShaderFactory, AMissingVertexFileIsTheOneReportedAfterBothLoads)
{
    CVUTestEngine engine;
    int decodes = 0;
    // The decoder has to be added before the load below, or the attempts would not be counted.
    engine.GetFramework()->GetAssetLoader()->AddDecoder(new CountingShaderDecoder(&decodes));
    CVUTestLogCapture log;
    EXPECT_FALSE(CVUShaderFactory::CreateAssetFromPath(CVUString("/nowhere/a.vert"), CVUString("/nowhere/a.frag"),
                                                       CVUAssetShaderObject::CODE_TYPE_SOURCE));
    // Two decodes mean the fragment file is still tried after the vertex file has failed.
    EXPECT_EQ(2, decodes);
    EXPECT_EQ(1, log.Count("Unable to create shader program from because the vertex file [/nowhere/a.vert] could not "
                           "be loaded"));
    // Both files are missing, yet only the vertex failure is logged, so one bad program gives one
    // message.
    EXPECT_EQ(0, log.Count("Unable to create shader program from because the fragment file [/nowhere/a.frag] could "
                           "not be loaded"));
}

TEST(NullBackEnd, GPUObjectsAcceptEverythingAndDoNothing)
{
    // The flag is shared by the whole process, so its old value is kept and put back right after
    // the factory call. The assertions come later, which means a failing one cannot leave the null
    // renderer switched on for other tests.
    const bool wasNull = CVURendererPriv::IsUsingNullRenderer();
    CVURendererPriv::SetUseNullRenderer(true);
    // The factory looks at the flag when it creates the object; the program stays a null one after
    // the flag is restored.
    CVUSharedPtr<IVUGPUObject> object = CVUShaderFactory::CreateShaderProgram();
    CVURendererPriv::SetUseNullRenderer(wasNull);
    ASSERT_TRUE(object);
    IVUShaderProgram* program = dynamic_cast<IVUShaderProgram*>(object.Get());
    ASSERT_NE(nullptr, program);
    program->Generate();
    // Loading reports success even for a null asset, so code running without a GPU does not take
    // its failure path.
    EXPECT_TRUE(program->Load(CVUSharedPtr<CVUAssetHardware>()));
    program->Use();
    program->Unload();
    program->Free();
    program->InvalidateHandle();
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_NO_HANDLE, program->GetStatus());
    EXPECT_TRUE(program->GetShaderInfoLog().IsEmpty());
    EXPECT_TRUE(program->GetProgramInfoLog().IsEmpty());

    // The buffer base keeps no CPU copy to map.
    CVUNullBufferObject buffer;
    buffer.Generate();
    EXPECT_EQ(nullptr, buffer.Map());
    buffer.Unmap(16);
    // Generate hands out no handle on this back end, so the status is still NO_HANDLE after a full
    // generate, map and unmap round.
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_NO_HANDLE, buffer.GetStatus());
}

TEST(BufferAndFramebufferFactories, MakeUnregisteredAssetsOfTheirKind)
{
    CVUSharedPtr<CVUAssetBufferObjectData> vertices = CVUBufferObjectFactory::CreateVertexBufferAsset();
    CVUSharedPtr<CVUAssetBufferObjectData> indices = CVUBufferObjectFactory::CreateIndexBufferAsset();
    EXPECT_EQ(CVUAssetBufferObjectData::VU_BUFFER_TYPE_VERTEX, vertices->GetType());
    EXPECT_EQ(CVUAssetBufferObjectData::VU_BUFFER_TYPE_INDEX, indices->GetType());
    EXPECT_EQ(0u, vertices->GetSizeInBytes());
    // An asset that has not been registered carries a negative ID, which tells it apart from one
    // the asset manager knows.
    EXPECT_LT(vertices->GetID(), 0);
    // Creating the asset does not create anything on the GPU; it starts with zero bytes and no GPU
    // object.
    EXPECT_FALSE(vertices->GetGPUObject());

    CVUSharedPtr<CVUAssetFramebuffer> framebuffer = CVUFramebufferFactory::CreateAsset(640, 480);
    VU_UINT32 width = 0;
    VU_UINT32 height = 0;
    // The dimensions come back through reference parameters; starting both at 0 shows that the
    // call really wrote them.
    framebuffer->GetDimensions(width, height);
    EXPECT_EQ(640u, width);
    EXPECT_EQ(480u, height);
    EXPECT_LT(framebuffer->GetID(), 0);
}

// The built-in shader objects, programs and textures that the asset manager
// creates and pins, under the null back end.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "asset/VuAssetManager.h"
#include "asset/VuAssetShaderObject.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuSystemAssetHelper.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "support/VuTestEngine.h"

namespace
{
// Checks the 43 assets that exist as soon as an engine is up: their ids, names and kinds, the way
// programs refer to shader objects, the shader text, the texture pixels, and what is left of a
// built-in once it is removed. The fixture builds a fresh engine for each of its tests, so a
// removal in one test cannot be seen in another. Tests reach single assets by name through the
// manager and narrow them to a kind with a dynamic cast, or sweep the manager's list for one kind.
// The last test manages without the fixture because it has to end the engine's life halfway
// through its body.
class BuiltInAssets : public ::testing::Test
{
protected:
    // The manager is read out of m_engine, so m_engine has to stay declared above m_pManager:
    // members are initialised in the order of their declaration, whatever the order of this list.
    BuiltInAssets() : m_engine(), m_pManager(m_engine.GetFramework()->GetAssetManager()) {}

    // Finds a built-in by name and narrows it to T. The cast gives null for an asset of another
    // kind, so a wrong T shows up as a null pointer and not as a wrongly typed object.
    template <typename T>
    CVUSharedPtr<T> Get(const char* name)
    {
        return m_pManager->GetAsset(CVUString(name)).DynamicCast<T>();
    }

    // The live registered assets of the kind, in id order.
    template <typename T>
    std::vector<CVUSharedPtr<T> > AllOf() const
    {
        std::vector<CVUSharedPtr<T> > found;
        for (const CVUSharedPtr<CVUAsset>& asset : m_pManager->GetAssets())
        {
            // The cast doubles as the test of the kind. Of the 43 built-ins, 13 pass for shader
            // programs and 24 for shader objects; the others give null and are skipped.
            CVUSharedPtr<T> kind = asset.DynamicCast<T>();
            if (kind)
            {
                found.push_back(kind);
            }
        }
        return found;
    }

    static std::string Source(const CVUSharedPtr<CVUAssetShaderObject>& object)
    {
        VU_UINT8* code = nullptr;
        VU_UINT32 size = 0;
        object->GetCode(&code, &size);
        // The code comes as a pointer and a byte count, with no NUL at its end, so both must go
        // into the string. Built from the pointer alone it would read on past the last byte.
        return std::string(reinterpret_cast<const char*>(code), size);
    }

    CVUTestEngine m_engine;
    // Plain pointer into m_engine, good for as long as the engine lives.
    CVUAssetManager* m_pManager;
};

// Attribute name first, location second: the reverse of the program's own pairs, so that the
// expected lists below read as name and number.
typedef std::vector<std::pair<std::string, VU_UINT32> > Bindings;

// Keeps the order of the program's entries. Comparing the result with an expected list therefore
// checks the order of the attributes as well as their names and locations.
Bindings Attributes(const CVUSharedPtr<CVUAssetShaderProgram>& program)
{
    Bindings bindings;
    for (const CVUAssetShaderProgram::AttributeLocation& entry : program->GetAttributeLocations())
    {
        bindings.push_back(std::make_pair(std::string(entry.second.GetData()), entry.first));
    }
    return bindings;
}
}  // namespace

// Row n of the table must be the asset with id n. A built-in created in the middle shifts the ids
// of all that follow, so its row has to go in at the same place and the 43s in this test have to
// grow with it.
TEST_F(BuiltInAssets, TheFortyThreeIdsFollowTheConstructionSteps)
{
    struct Row
    {
        const char* name;
        // Name from the runtime type information, compared as text.
        const char* kind;
    };
    const char* BUFFER = "CVUAssetBufferObjectData";
    const char* OBJECT = "CVUAssetShaderObject";
    const char* PROGRAM = "CVUAssetShaderProgram";
    const char* TEXTURE = "CVUAssetTexture";
    const Row rows[43] = {
        {"NORMALIZED_QUAD_VBO", BUFFER},
        {"NORMALIZED_QUAD_YFLIP_VBO", BUFFER},
        {"TEXT_ATLAS_IBO", BUFFER},
        {"VSHADER_3D", OBJECT},
        {"FSHADER_3D_BGR", OBJECT},
        {"PROGRAM_3D_BGR", PROGRAM},
        {"FSHADER_3D_RGB", OBJECT},
        {"PROGRAM_3D_RGB", PROGRAM},
        {"VSHADER_3D_YUV", OBJECT},
        {"FSHADER_3D_YUV", OBJECT},
        {"PROGRAM_3D_YUV", PROGRAM},
        {"VSHADER_3D_YUV_SEPARATE", OBJECT},
        {"FSHADER_3D_YUV_SEPARATE", OBJECT},
        {"PROGRAM_3D_YUV_SEPARATE", PROGRAM},
        {"FSHADER_3D_SOLID", OBJECT},
        {"PROGRAM_3D_SOLID", PROGRAM},
        {"VSHADER_3D_TEXT", OBJECT},
        {"FSHADER_3D_TEXT", OBJECT},
        {"PROGRAM_3D_TEXT", PROGRAM},
        {"VSHADER_SDF_TEXT", OBJECT},
        {"FSHADER_SDF_TEXT", OBJECT},
        {"PROGRAM_SDF_TEXT", PROGRAM},
        {"VSHADER_3D_EFFECT_BLUR_H", OBJECT},
        {"FSHADER_3D_EFFECT_BLUR_H", OBJECT},
        {"PROGRAM_3D_EFFECT_BLUR_H", PROGRAM},
        {"VSHADER_3D_EFFECT_BLUR_V", OBJECT},
        {"FSHADER_3D_EFFECT_BLUR_V", OBJECT},
        {"PROGRAM_3D_EFFECT_BLUR_V", PROGRAM},
        {"VSHADER_3D_EFFECT_FLIP_COPY", OBJECT},
        {"FSHADER_3D_EFFECT_FLIP_COPY", OBJECT},
        {"PROGRAM_3D_EFFECT_FLIP_COPY", PROGRAM},
        {"VSHADER_3D_EFFECT_TINT", OBJECT},
        {"FSHADER_3D_EFFECT_TINT", OBJECT},
        {"PROGRAM_3D_EFFECT_TINT", PROGRAM},
        {"VSHADER_3D_EFFECT_TINT_FLIP_COPY", OBJECT},
        {"FSHADER_3D_EFFECT_TINT_FLIP_COPY", OBJECT},
        {"PROGRAM_3D_EFFECT_TINT_FLIP_COPY", PROGRAM},
        {"VSHADER_2D_GEOMETRY_BATCH", OBJECT},
        {"FSHADER_2D_GEOMETRY_BATCH", OBJECT},
        {"PROGRAM_2D_GEOMETRY_BATCH", PROGRAM},
        {"CHECKERBOARD_TEXTURE", TEXTURE},
        {"CROSSHAIR_TEXTURE", TEXTURE},
        {"SMALL_CROSSHAIR_TEXTURE", TEXTURE},
    };
    // Held by value, so the asset added at the end of the test does not change this list.
    const std::vector<CVUSharedPtr<CVUAsset> > assets = m_pManager->GetAssets();
    // Has to stop the test on a mismatch: the loop below indexes up to 42 and would run off the
    // end of a shorter list.
    ASSERT_EQ(43u, assets.size());
    for (int id = 0; id < 43; ++id)
    {
        EXPECT_EQ(id, assets[id]->GetID());
        EXPECT_EQ(std::string(rows[id].name), assets[id]->GetName().GetData()) << id;
        EXPECT_EQ(std::string(rows[id].kind), assets[id]->GetRuntimeTypeInfo().GetName().GetData()) << id;
        // The lookup by name must lead to the same object as the position in the list.
        EXPECT_EQ(assets[id], m_pManager->GetAsset(CVUString(rows[id].name))) << id;
        EXPECT_TRUE(m_pManager->IsSystemAsset(assets[id])) << id;
    }
    // The built-ins hold ids 0 to 42, so the first asset added afterwards gets 43. It also shows
    // that being registered is not enough to count as a system asset.
    CVUSharedPtr<CVUAsset> next(new CVUAssetTexture());
    ASSERT_TRUE(m_pManager->AddAsset(next));
    EXPECT_EQ(43, next->GetID());
    EXPECT_FALSE(m_pManager->IsSystemAsset(next));
}

TEST_F(BuiltInAssets, ProgramsShareTheirVertexObjectsAndBindTheirAttributes)
{
    CVUSharedPtr<CVUAssetShaderObject> vertex = Get<CVUAssetShaderObject>(CVUAssetManager::VU_VSHADER_3D);
    ASSERT_TRUE(vertex);
    for (const char* name : {CVUAssetManager::VU_PROGRAM_3D_BGR, CVUAssetManager::VU_PROGRAM_3D_RGB,
                             CVUAssetManager::VU_PROGRAM_3D_SOLID})
    {
        // The pointer that Get() returns is gone after this statement. The reference stays good
        // because built-ins are pinned, so the program lives on without it.
        const std::vector<CVUSharedPtr<CVUAssetShaderObject> >& objects =
            Get<CVUAssetShaderProgram>(name)->GetShaderObjects();
        ASSERT_EQ(2u, objects.size()) << name;
        // Compares identity: the three programs refer to one vertex object. The checks on the YUV
        // and flip copy objects further down compare text instead, because those are separate
        // objects.
        EXPECT_EQ(vertex, objects[0]) << name;
        EXPECT_EQ(CVUAssetShaderObject::SHADER_TYPE_FRAGMENT, objects[1]->GetType()) << name;
    }
    // The YUV programs' vertex objects are objects of their own with the same text.
    CVUSharedPtr<CVUAssetShaderObject> yuv = Get<CVUAssetShaderObject>(CVUAssetManager::VU_VSHADER_3D_YUV);
    ASSERT_TRUE(yuv);
    EXPECT_NE(vertex, yuv);
    EXPECT_EQ(Source(vertex), Source(yuv));
    // The flip copy uses the RGB fragment text in an object of its own.
    EXPECT_EQ(Source(Get<CVUAssetShaderObject>(CVUAssetManager::VU_FSHADER_3D_RGB)),
              Source(Get<CVUAssetShaderObject>(CVUAssetManager::VU_FSHADER_3D_EFFECT_FLIP_COPY)));

    const Bindings common = {{"VuVertexPosition", 0}, {"VuVertexTexCoord", 1}};
    const Bindings text = {{"VuVertexPosition", 0}, {"VuVertexTexCoord", 1}, {"VuGlyphPosition", 2},
                           {"VuVertexColor", 3}, {"VuAtlasPage", 4}};
    // A name keeps its location across the lists. VuVertexColor is 3 here too, although this list
    // has no VuGlyphPosition, so the numbers jump from 1 to 3.
    const Bindings coloured = {{"VuVertexPosition", 0}, {"VuVertexTexCoord", 1}, {"VuVertexColor", 3}};
    const std::vector<CVUSharedPtr<CVUAssetShaderProgram> > programs = AllOf<CVUAssetShaderProgram>();
    EXPECT_EQ(13u, programs.size());
    for (const CVUSharedPtr<CVUAssetShaderProgram>& program : programs)
    {
        const std::string name = program->GetName().GetData();
        // Splits the 13 programs into one with the text list, two with the coloured list and ten
        // with the common one. A new program is held to the common list unless it is named here.
        const Bindings& expected = name == "PROGRAM_3D_TEXT"                                          ? text
                                   : name == "PROGRAM_SDF_TEXT" || name == "PROGRAM_2D_GEOMETRY_BATCH" ? coloured
                                                                                                       : common;
        EXPECT_EQ(expected, Attributes(program)) << name;
        // The order inside a program is part of the check: vertex object at index 0, fragment
        // object at index 1.
        const std::vector<CVUSharedPtr<CVUAssetShaderObject> >& objects = program->GetShaderObjects();
        ASSERT_EQ(2u, objects.size()) << name;
        EXPECT_EQ(CVUAssetShaderObject::SHADER_TYPE_VERTEX, objects[0]->GetType()) << name;
        EXPECT_EQ(CVUAssetShaderObject::SHADER_TYPE_FRAGMENT, objects[1]->GetType()) << name;
    }
}

TEST_F(BuiltInAssets, ShaderObjectsHoldGLSLSourceThatDoesNotComeFromDisk)
{
    const std::vector<CVUSharedPtr<CVUAssetShaderObject> > objects = AllOf<CVUAssetShaderObject>();
    // 13 fragment objects and 11 vertex objects. There are two fewer vertex objects than programs
    // because VSHADER_3D serves three of them.
    EXPECT_EQ(24u, objects.size());
    for (const CVUSharedPtr<CVUAssetShaderObject>& object : objects)
    {
        const std::string name = object->GetName().GetData();
        EXPECT_FALSE(object->IsFromDisk()) << name;
        EXPECT_EQ(CVUAssetShaderObject::CODE_TYPE_SOURCE, object->GetCodeType()) << name;
        // The first letter of the name gives the stage, as in VSHADER_3D and FSHADER_3D_RGB. A
        // built-in shader object named in another way would be taken for a fragment shader here.
        EXPECT_EQ(name[0] == 'V' ? CVUAssetShaderObject::SHADER_TYPE_VERTEX : CVUAssetShaderObject::SHADER_TYPE_FRAGMENT,
                  object->GetType())
            << name;
        const std::string source = Source(object);
        // No version directive, no terminating NUL, and the precision first.
        EXPECT_EQ(std::string::npos, source.find("#version")) << name;
        EXPECT_EQ(std::string::npos, source.find('\0')) << name;
        // GLSL wants #extension lines ahead of any other statement, so in this one shader the
        // precision line comes second.
        const std::string prefix = name == "FSHADER_SDF_TEXT" ? "#extension GL_OES_standard_derivatives : enable\n" : "";
        // A find() result of 0 means the source begins with this text; finding it further in would
        // fail.
        EXPECT_EQ(0u, source.find(prefix + "precision highp float;\n")) << name;
    }
}

TEST_F(BuiltInAssets, RemovedBuiltInsLiveOnUnfoundAndStaySystemAssets)
{
    CVUSharedPtr<CVUAssetShaderProgram> rgb = CVUSystemAssetHelper::GetAssetProgramRGB();
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb, Get<CVUAssetShaderProgram>(CVUAssetManager::VU_PROGRAM_3D_RGB));
    // Watches the program without keeping it alive. With rgb reset on the next line, this test
    // holds no strong reference to it, and whatever keeps it alive later is not the test.
    CVUWeakPtr<CVUAssetShaderProgram> watched(rgb);
    rgb.Reset();

    // This one is held strongly on purpose, so that its id and its system status can still be read
    // after the removal.
    CVUSharedPtr<CVUAssetTexture> checkerboard = CVUSystemAssetHelper::GetAssetCheckerboardTexture();
    ASSERT_TRUE(checkerboard);
    m_pManager->RemoveAsset(checkerboard);
    EXPECT_FALSE(m_pManager->GetAsset(CVUString(CVUAssetManager::VU_CHECKERBOARD_TEXTURE)));
    EXPECT_TRUE(m_pManager->IsSystemAsset(checkerboard));
    // Removal takes away the name lookup and the id but not the system status, so that status
    // cannot be derived from being registered.
    EXPECT_EQ(CVUAsset::INVALID_ID, checkerboard->GetID());

    // The built-ins are not exempt: the list is empty afterwards. The weak pointer is looked at
    // only after this call, when the manager's list no longer holds the program either.
    m_pManager->RemoveAllAssets();
    EXPECT_FALSE(m_pManager->GetAsset(CVUString(CVUAssetManager::VU_PROGRAM_3D_RGB)));
    EXPECT_TRUE(m_pManager->GetAssets().empty());
    // Pinned: alive although nobody else holds it.
    ASSERT_FALSE(watched.IsNull());
    EXPECT_TRUE(m_pManager->IsSystemAsset(CVUSharedPtr<CVUAssetShaderProgram>(watched)));
}

TEST_F(BuiltInAssets, TexturesAreNearestFilteredBitmapsWrittenInCode)
{
    const VU_UINT32 K = 0xFF000000u;  // opaque black, packed red lowest
    const VU_UINT32 G = 0xFFBCBCBCu;  // opaque grey 188
    const VU_UINT32 O = 0x00000000u;  // transparent
    struct Row
    {
        const char* name;
        int size;
        // Row by row, size * size entries. In the 9 by 9 image, index 40 is row 4, column 4,
        // because 4 * 9 + 4 = 40.
        std::vector<VU_UINT32> pixels;
    };
    const Row rows[3] = {
        {CVUAssetManager::VU_CHECKERBOARD_TEXTURE, 2, {0xFF222222u, 0xFF888888u, 0xFF888888u, 0xFF222222u}},
        {CVUAssetManager::VU_CROSSHAIR_TEXTURE,
         9,
         {O, O, O, O, K, O, O, O, O, O, O, O, O, G, O, O, O, O, O, O, O, O, K, O, O, O, O,
          O, O, O, G, O, G, O, O, O, K, G, K, O, O, O, K, G, K, O, O, O, G, O, G, O, O, O,
          O, O, O, O, K, O, O, O, O, O, O, O, O, G, O, O, O, O, O, O, O, O, K, O, O, O, O}},
        {CVUAssetManager::VU_SMALL_CROSSHAIR_TEXTURE,
         5,
         {O, O, K, O, O, O, O, G, O, O, K, G, O, G, K, O, O, G, O, O, O, O, K, O, O}},
    };
    for (const Row& row : rows)
    {
        CVUSharedPtr<CVUAssetTexture> texture = Get<CVUAssetTexture>(row.name);
        ASSERT_TRUE(texture) << row.name;
        EXPECT_EQ(0, texture->GetUsage());
        // Nearest filtering takes a single texel without blending, so the 2 by 2 checkerboard
        // stays two flat greys when it is drawn large.
        EXPECT_EQ(CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST, texture->GetConfiguration().minFilter);
        EXPECT_EQ(CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST, texture->GetConfiguration().magFilter);
        EXPECT_EQ(CVUAssetTextureBase::VU_TEXTURE_WRAP_CLAMP_TO_EDGE, texture->GetConfiguration().wrapS);
        EXPECT_EQ(CVUAssetTextureBase::VU_TEXTURE_WRAP_CLAMP_TO_EDGE, texture->GetConfiguration().wrapT);
        CVUSharedPtr<CVUBitmap> bitmap = texture->GetBitmap();
        ASSERT_TRUE(bitmap) << row.name;
        // Width and height must stop the test on a mismatch, because the comparison below reads
        // size * size pixels straight from the bitmap's memory.
        ASSERT_EQ(row.size, bitmap->GetWidth());
        ASSERT_EQ(row.size, bitmap->GetHeight());
        EXPECT_EQ(32, bitmap->GetDepth());
        EXPECT_EQ(row.pixels,
                  std::vector<VU_UINT32>(bitmap->GetPixels(), bitmap->GetPixels() + row.size * row.size))
            << row.name;
    }
}

TEST(BuiltInAssetsLifetime, TheCrosshairsBorrowConstantPixelsThatOutliveTheManager)
{
    // Raw pointers, because they must not keep anything alive: they are read after the engine is
    // gone.
    const unsigned int* pixels[2] = {nullptr, nullptr};
    {
        CVUTestEngine engine;
        CVUAssetManager* manager = engine.GetFramework()->GetAssetManager();
        const char* names[2] = {CVUAssetManager::VU_CROSSHAIR_TEXTURE, CVUAssetManager::VU_SMALL_CROSSHAIR_TEXTURE};
        for (int i = 0; i < 2; ++i)
        {
            // This pointer ends with each pass of the loop, so the test holds no texture or bitmap
            // by the time the engine is destroyed.
            CVUSharedPtr<CVUAssetTexture> texture = manager->GetAsset(CVUString(names[i])).DynamicCast<CVUAssetTexture>();
            ASSERT_TRUE(texture);
            pixels[i] = texture->GetBitmap()->GetPixels();
        }
    }
    // The textures and their bitmaps are gone; the pixels were never theirs to
    // free (AddressSanitizer reports a read of freed memory here otherwise).
    EXPECT_EQ(0xFF000000u, pixels[0][4]);
    EXPECT_EQ(0u, pixels[0][40]);
    // The same two places as in the larger image: index 2 is the middle of the first row of five,
    // and 12 is the centre, 2 * 5 + 2.
    EXPECT_EQ(0xFF000000u, pixels[1][2]);
    EXPECT_EQ(0u, pixels[1][12]);
}

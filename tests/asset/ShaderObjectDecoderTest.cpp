/*
 * Checks how shader code gets from a file, a memory block or an existing asset into a shader
 * object, and how load parameters behave. The shader kind and code kind come from the parameters,
 * not from the file extension, so decoding without them fails. File failures log the cause first
 * and a general decode line second, and the tests compare that order. A small helper reads the
 * stored code back as a string, so contents can be compared byte for byte.
 */
#include <gtest/gtest.h>

#include <string>

#include "AssetTestSupport.h"
#include "asset/VuAssetBif.h"
#include "asset/VuAssetDecoderShaderObject.h"
#include "asset/VuAssetShaderObject.h"
#include "asset/VuImageAssetLoadParams.h"
#include "asset/VuShaderObjectAssetLoadParams.h"
#include "support/VuTestLogCapture.h"

namespace
{
std::string Code(const CVUAssetShaderObject& object)
{
    // Both outputs start empty, so an object without code gives an empty string, not a read
    // through a null pointer. The size is passed on explicitly because code may contain zero
    // bytes.
    VU_UINT8* code = nullptr;
    VU_UINT32 size = 0;
    object.GetCode(&code, &size);
    return code == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(code), size);
}

class ShaderObjectDecoderTest : public testing::Test
{
protected:
    // The folder, decoder and parameter sets are built afresh for each test.
    AssetsFolder folder;
    CVUAssetDecoderShaderObject decoder;
    CVUShaderObjectAssetLoadParams vertex{CVUAssetShaderObject::SHADER_TYPE_VERTEX,
                                         CVUAssetShaderObject::CODE_TYPE_SOURCE};
    CVUShaderObjectAssetLoadParams fragment{CVUAssetShaderObject::SHADER_TYPE_FRAGMENT,
                                           CVUAssetShaderObject::CODE_TYPE_PRECOMPILED};
};
}  // namespace

TEST_F(ShaderObjectDecoderTest, AFileBecomesTheCodeByteForByte)
{
    // The explicit length keeps the zero byte and the bytes after it, where a plain C string would
    // end at the zero. Comparing the result therefore shows that the code is not treated as text.
    const std::string source("attribute vec4 a;\nvoid main() { gl_Position = a; }\n\0tail", 55);
    const std::string path = folder.File("plain.vert", source);
    CVUSharedPtr<CVUAssetShaderObject> object =
        decoder.DecodeAsset(path.c_str(), &vertex).DynamicCast<CVUAssetShaderObject>();
    ASSERT_TRUE(object);
    EXPECT_EQ(CVUAssetShaderObject::SHADER_TYPE_VERTEX, object->GetType());
    EXPECT_EQ(CVUAssetShaderObject::CODE_TYPE_SOURCE, object->GetCodeType());
    EXPECT_TRUE(object->IsFromDisk());
    EXPECT_EQ(source, Code(*object));
    EXPECT_EQ(source.size(), object->GetApproximateSize().first);
}

TEST_F(ShaderObjectDecoderTest, FailuresLogTheCauseAndThenTheDecodeLine)
{
    const std::string path = folder.File("plain.vert", "void main() {}");
    CVUImageAssetLoadParams image;
    // Parameters of the wrong kind are treated just like missing ones, down to the same message.
    const CVUAssetLoadParams* refused[] = {nullptr, &image};
    for (const CVUAssetLoadParams* params : refused)
    {
        // A new capture for each round keeps the expected count at two.
        CVUTestLogCapture log;
        EXPECT_FALSE(decoder.DecodeAsset(path.c_str(), params));
        const std::vector<std::string> errors = log.Texts(VU_LOG_SEVERITY_ERROR);
        // Must stop the test on a mismatch, since the next lines index both entries.
        ASSERT_EQ(2u, errors.size());
        EXPECT_EQ("Could not decode shader object file [" + path + "] without decoding parameters.", errors[0]);
        EXPECT_EQ("Could not decode shader object file [" + path + "]", errors[1]);
    }
    // Without parameters no file is opened: a missing one fails the same way.
    CVUTestLogCapture log;
    EXPECT_FALSE(decoder.DecodeAsset("/nonexistent/x.vert", nullptr));
    EXPECT_TRUE(log.Contains("Could not decode shader object file [/nonexistent/x.vert] without decoding parameters."));
    log.Clear();
    // With valid parameters the file is really opened, so the cause logged first is now the failed
    // open.
    EXPECT_FALSE(decoder.DecodeAsset("/nonexistent/x.vert", &vertex));
    const std::vector<std::string> errors = log.Texts(VU_LOG_SEVERITY_ERROR);
    ASSERT_EQ(2u, errors.size());
    EXPECT_EQ("Could not open file [/nonexistent/x.vert]", errors[0]);
    EXPECT_EQ("Could not decode shader object file [/nonexistent/x.vert]", errors[1]);
}

TEST_F(ShaderObjectDecoderTest, AnEmptyFileGivesAnObjectWithoutCode)
{
    const std::string path = folder.File("empty.frag", "");
    CVUTestLogCapture log;
    CVUSharedPtr<CVUAsset> asset = decoder.DecodeAsset(path.c_str(), &fragment);
    // An empty file is a success with a warning-like message, not a failed decode.
    ASSERT_TRUE(asset);
    EXPECT_TRUE(log.Contains("Setting code of size zero merely clears the existing memory, is this what you wanted?"));
    EXPECT_EQ("", Code(*asset.DynamicCast<CVUAssetShaderObject>()));
}

TEST_F(ShaderObjectDecoderTest, MemoryDecodesCopyTheBytes)
{
    unsigned char bytes[] = {1, 2, 3, 4, 5};
    CVUSharedPtr<CVUAssetShaderObject> object =
        decoder.DecodeAsset(bytes, sizeof(bytes), &fragment).DynamicCast<CVUAssetShaderObject>();
    ASSERT_TRUE(object);
    // Changing the source after decoding proves that the object holds its own copy: its first byte
    // is still 1.
    bytes[0] = 9;
    EXPECT_EQ(std::string("\x01\x02\x03\x04\x05", 5), Code(*object));
    EXPECT_EQ(CVUAssetShaderObject::SHADER_TYPE_FRAGMENT, object->GetType());
    EXPECT_FALSE(object->IsFromDisk());
    // Raw shader bytes have no signature to test, so the decoder accepts even a null buffer of
    // length zero.
    EXPECT_TRUE(decoder.IsFormatSupported(nullptr, 0));

    CVUTestLogCapture log;
    EXPECT_FALSE(decoder.DecodeAsset(bytes, sizeof(bytes), nullptr));
    // The memory form logs a single error, with no general decode line after it as for files.
    EXPECT_EQ(std::vector<std::string>({"Failed to decode shader object memory buffer without decoding parameters"}),
              log.Texts(VU_LOG_SEVERITY_ERROR));
}

TEST_F(ShaderObjectDecoderTest, ExistingAssetsOfAnotherKindAreLeftAlone)
{
    CVUSharedPtr<CVUAsset> other(new CVUAssetBif());
    // The path leads to a readable file, so the refusal can only be due to the kind of asset.
    other->SetPath(folder.File("x.vert", "code").c_str(), CVUAsset::PATH_TYPE_FILE);
    CVUTestLogCapture log;
    EXPECT_FALSE(decoder.DecodeAsset(other));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(other->IsLoaded());

    CVUSharedPtr<CVUAssetShaderObject> object(new CVUAssetShaderObject(folder.File("y.vert", "abc").c_str(),
                                                                       CVUAsset::PATH_TYPE_FILE));
    EXPECT_FALSE(decoder.DecodeAsset(CVUSharedPtr<CVUAsset>(object)));  // no parameters of its own
    // An existing asset is decoded with the parameters it carries, so they must be set before the
    // second attempt. A clone is handed over, and the fixture's own member stays out of it.
    object->SetLoadParameters(vertex.Clone());
    EXPECT_TRUE(decoder.DecodeAsset(CVUSharedPtr<CVUAsset>(object)));
    EXPECT_EQ("abc", Code(*object));
    // Unloading discards the code, while the asset object itself remains usable.
    object->OnUnload();
    EXPECT_EQ("", Code(*object));
}

TEST(AssetLoadParams, DefaultsCopiesAndCreationByName)
{
    CVUImageAssetLoadParams image;
    // Minus one means that no size was asked for, which leaves the image at its own size.
    EXPECT_EQ(-1, image.GetWidth());
    EXPECT_EQ(-1, image.GetHeight());
    EXPECT_EQ(nullptr, image.GetBitmap());
    image.SetScaling(256, 128);
    EXPECT_EQ(256, image.GetWidth());
    EXPECT_EQ(128, image.GetHeight());

    CVUShaderObjectAssetLoadParams shader(CVUAssetShaderObject::SHADER_TYPE_FRAGMENT,
                                          CVUAssetShaderObject::CODE_TYPE_PRECOMPILED);
    // The copy is a separate heap object owned by the caller, hence the delete below.
    CVUShaderObjectAssetLoadParams* clone = shader.Clone();
    EXPECT_NE(&shader, clone);
    EXPECT_EQ(shader.GetShaderType(), clone->GetShaderType());
    EXPECT_EQ(shader.GetCodeType(), clone->GetCodeType());
    delete clone;

    CVUAssetLoadParams* byName = VuRTTINew<CVUAssetLoadParams>("CVUImageAssetLoadParams");
    ASSERT_NE(nullptr, byName);
    EXPECT_EQ(&CVUImageAssetLoadParams::GetClassTypeInfo(), &byName->GetRuntimeTypeInfo());
    delete byName;
    // These parameters are built from a shader kind and a code kind, and creating them by name
    // alone gives null.
    EXPECT_EQ(nullptr, VuRTTINew<CVUAssetLoadParams>("CVUShaderObjectAssetLoadParams"));

    CVUAssetDecoderShaderObject decoder;
    EXPECT_EQ("vert", decoder.GetExtension().ToStdString());
    // The general asset type is refused: a request has to name the shader object type.
    EXPECT_FALSE(decoder.SupportsType(CVUAsset::GetClassTypeInfo()));
    EXPECT_TRUE(decoder.SupportsType(CVUAssetShaderObject::GetClassTypeInfo()));
    EXPECT_FALSE(decoder.SupportsParams(&image));
    EXPECT_TRUE(decoder.SupportsParams(&shader));
}

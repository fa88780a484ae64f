/*
 * Turns small message catalogues into translation assets along three routes: the loader, the
 * decoder called directly, and the asset loading itself on first use. Each test writes the bytes
 * from Catalogue() into the assets folder and then asks for known translations, so a wrong lookup
 * shows up as a wrong word. The fixture registers the translation decoder with the framework's
 * loader before any test body runs, and it puts the process-wide locale back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetTestSupport.h"
#include "asset/VuAssetBif.h"
#include "asset/VuAssetDecoderTranslation.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuAssetTranslation.h"
#include "asset/VuImageAssetLoadParams.h"
#include "framework/VuLocale.h"
#include "framework/VuTranslation.h"
#include "support/MOImage.h"
#include "support/VuTestLogCapture.h"

namespace
{
const CVURuntimeTypeInfo& TRANSLATION = CVUAssetTranslation::GetClassTypeInfo();

std::string Catalogue()
{
    // The image is binary, so the string is built from an iterator range: a conversion from a C
    // string would stop at the first zero byte.
    const std::vector<unsigned char> image = MOImage::Build({{"Cancel", "Abbrechen"}, {"OK", "Gut"}}, false);
    return std::string(image.begin(), image.end());
}

class TranslationAssetTest : public testing::Test
{
protected:
    // previous is the first member, so the locale is read before the framework exists. The
    // destructor body runs before any member is destroyed, so it is restored while the framework
    // is still there.
    TranslationAssetTest() : previous(CVULocale::GetLocale())
    {
        CVULocale::SetLocale(CVULocale("", ""));
        framework->GetAssetLoader()->AddDecoder(new CVUAssetDecoderTranslation());
    }
    ~TranslationAssetTest() override { CVULocale::SetLocale(previous); }

    CVULocale previous;
    FrameworkScope framework;
    LocatorScope keepLocator;
    AssetsFolder folder;
};
}  // namespace

TEST_F(TranslationAssetTest, ACatalogueLoadsByNameAndItsTranslatorOutlivesTheAsset)
{
    const std::string path = folder.File("text/default/strings.mo", Catalogue());
    CVUAssetLocator locator;
    locator.SetBase(folder.Base().c_str());
    CVUAssetLoader::SetAssetLocator(locator);

    CVUSharedPtr<CVUAssetTranslation> asset =
        framework->GetAssetLoader()->Load(TRANSLATION, "strings.mo", nullptr).DynamicCast<CVUAssetTranslation>();
    ASSERT_TRUE(asset);
    EXPECT_TRUE(asset->IsLoaded());
    // The doubled slash belongs to the path the locator composes, so the comparison is with that
    // exact string and not with the one File returned.
    EXPECT_EQ(folder.Base() + "text//default/strings.mo", asset->GetPath().ToStdString());
    EXPECT_EQ(0u, asset->GetApproximateSize().first);

    CVUTranslation front;
    front.SetTranslator(asset->GetTranslator());
    // The front end received the translator before this call, so it must go on answering after the
    // unload and after the asset handle is dropped.
    asset->Unload();
    EXPECT_FALSE(asset->IsLoaded());
    EXPECT_EQ("Abbrechen", front.Translate("Cancel").ToStdString());
    asset.Reset();
    EXPECT_EQ("Gut", front.Translate("OK").ToStdString());
    (void)path;
}

// Both files hold the same bytes, so only the name can make the difference.
TEST_F(TranslationAssetTest, OnlyTheExtensionWithoutParametersChoosesTheDecoder)
{
    const std::string other = folder.File("strings.dat", Catalogue());
    const std::string mo = folder.File("strings.mo", Catalogue());
    CVUAssetLoader* loader = framework->GetAssetLoader();
    EXPECT_FALSE(loader->LoadFromPath(TRANSLATION, other.c_str(), nullptr));
    EXPECT_FALSE(loader->LoadFromPath(other.c_str(), nullptr));
    CVUImageAssetLoadParams image;
    EXPECT_EQ(nullptr, loader->GetDecoder(TRANSLATION, mo.c_str(), &image));
    EXPECT_TRUE(loader->LoadFromPath(TRANSLATION, mo.c_str(), nullptr));

    CVUAssetDecoderTranslation decoder;
    const std::string bytes = Catalogue();
    EXPECT_FALSE(decoder.IsFormatSupported(reinterpret_cast<const VU_UINT8*>(bytes.data()),
                                           static_cast<VU_UINT32>(bytes.size())));
    CVUTestLogCapture log;
    EXPECT_FALSE(decoder.DecodeAsset(reinterpret_cast<const VU_UINT8*>(bytes.data()),
                                     static_cast<VU_UINT32>(bytes.size()), nullptr));
    const std::vector<CVUTestLogCapture::Line> lines = log.Lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("CVUAssetDecoderTranslation", lines[0].tag);
    EXPECT_EQ(VU_LOG_SEVERITY_ERROR, lines[0].severity);
    EXPECT_EQ("Decoding a translation from memory is not supported", lines[0].text);

    log.Clear();
    // An asset of another type is refused without a log line, even though its path leads to a good
    // catalogue.
    CVUSharedPtr<CVUAsset> bif(new CVUAssetBif());
    bif->SetPath(mo.c_str(), CVUAsset::PATH_TYPE_FILE);
    EXPECT_FALSE(decoder.DecodeAsset(bif));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TranslationAssetTest, GetTranslatorLoadsOnDemand)
{
    const std::string good = folder.File("good.mo", Catalogue());
    CVUSharedPtr<CVUAssetTranslation> asset(new CVUAssetTranslation(good.c_str(), CVUAsset::PATH_TYPE_FILE));
    CVUSharedPtr<CVUTranslator> first = asset->GetTranslator();
    ASSERT_TRUE(first);
    EXPECT_EQ("Gut", first->Translate("OK").ToStdString());
    asset->Unload();
    EXPECT_FALSE(asset->IsLoaded());
    CVUSharedPtr<CVUTranslator> second = asset->GetTranslator();
    ASSERT_TRUE(second);
    // first is still held, so its address cannot have been reused: a different pointer proves that
    // the unload led to a second decode.
    EXPECT_NE(first.Get(), second.Get());

    const std::string corrupt = folder.File("corrupt.mo", "not a catalogue");
    // Unreadable content and an absent file end alike: no translator, an asset that stays
    // unloaded, and an error that names the path.
    for (const std::string& path : {corrupt, folder.Base() + "missing.mo"})
    {
        CVUSharedPtr<CVUAssetTranslation> broken(new CVUAssetTranslation(path.c_str(), CVUAsset::PATH_TYPE_FILE));
        CVUTestLogCapture log;
        EXPECT_FALSE(broken->GetTranslator());
        EXPECT_FALSE(broken->IsLoaded());
        EXPECT_TRUE(log.Contains("Failed to load asset: " + path));
    }

    // With no path there is nothing to load: the asset counts as loaded yet has no translator
    // until one is set.
    CVUSharedPtr<CVUAssetTranslation> pathless(new CVUAssetTranslation());
    EXPECT_FALSE(pathless->GetTranslator());
    EXPECT_TRUE(pathless->IsLoaded());
    pathless->SetTranslator(first);
    EXPECT_EQ(first.Get(), pathless->GetTranslator().Get());
}

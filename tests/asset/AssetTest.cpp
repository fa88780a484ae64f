/*
 * Exercises the life of an asset: loading, unloading, renaming, comparing and creation by class
 * name. A small subclass counts its load and unload hooks, so the tests can tell a change of state
 * from a call of the hook. Tests that need a loader or a registry create a framework first, so
 * that it outlives the assets declared after it. Failures are observed through captured log lines,
 * and the paths used name files that do not exist, so no load here can succeed by reading one.
 */
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "asset/VuAsset.h"
#include "asset/VuAssetDecoderShaderObject.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetShaderObject.h"
#include "support/VuTestLogCapture.h"

namespace
{
// A plain asset that counts its hooks.
class CountingAsset : public CVUAsset
{
    // Pairs with the VU_DEFINE_RTTI below, outside the unnamed namespace; the class needs both.
    VU_DECLARE_RTTI(CountingAsset, CVUAsset, VU_RTTI_INSTANTIABLE)

public:
    void OnLoad() override { ++loads; }
    void OnUnload() override { ++unloads; }
    int loads = 0;
    int unloads = 0;
};
}  // namespace

VU_DEFINE_RTTI(CountingAsset);

// With no path there is nothing to read: Load only marks the asset as loaded, and Unload leaves it
// so. Neither hook runs.
TEST(Asset, WithoutAPathLoadsWithoutTheHookAndCannotBeUnloaded)
{
    CVUSharedPtr<CountingAsset> asset(new CountingAsset());
    EXPECT_TRUE(asset->Load());
    EXPECT_TRUE(asset->IsLoaded());
    EXPECT_EQ(0, asset->loads);
    asset->Unload();
    EXPECT_TRUE(asset->IsLoaded());
    EXPECT_EQ(0, asset->unloads);
}

TEST(Asset, LoadOfALoadedAssetAsksNeitherTheLoaderNorTheHook)
{
    FrameworkScope framework;
    framework->GetAssetLoader()->AddDecoder(new CVUAssetDecoderShaderObject());
    CVUSharedPtr<CountingAsset> asset(new CountingAsset());
    asset->SetPath("/nonexistent/never.vert", CVUAsset::PATH_TYPE_FILE);
    // Sets the state directly, without OnLoad. The file does not exist, so a Load that still went
    // to the loader would fail and write a log line.
    asset->SetLoaded(true);
    CVUTestLogCapture log;
    EXPECT_TRUE(asset->Load());
    EXPECT_EQ(0, asset->loads);
    EXPECT_TRUE(log.Lines().empty());
    // Unlike the asset without a path above, this one has a path, so Unload takes effect and runs
    // the hook once.
    asset->Unload();
    EXPECT_FALSE(asset->IsLoaded());
    EXPECT_EQ(1, asset->unloads);
}

TEST(Asset, AFailedDecodeIsReportedAtEveryLoad)
{
    FrameworkScope framework;
    framework->GetAssetLoader()->AddDecoder(new CVUAssetDecoderShaderObject());
    CVUSharedPtr<CVUAssetShaderObject> asset(new CVUAssetShaderObject());
    asset->SetPath("/nonexistent/missing.vert", CVUAsset::PATH_TYPE_FILE);
    CVUTestLogCapture log;
    EXPECT_FALSE(asset->Load());
    // A failure is not remembered: the second call tries again and logs again, hence the count of
    // 2.
    EXPECT_FALSE(asset->Load());
    EXPECT_FALSE(asset->IsLoaded());
    EXPECT_EQ(2, log.Count("Failed to load asset: /nonexistent/missing.vert"));
}

TEST(Asset, RenamesReachTheRegistryOnlyForRegisteredAssets)
{
    FrameworkScope framework;
    CVUAssetManager* manager = framework->GetAssetManager();
    CVUSharedPtr<CVUAsset> loose(new CountingAsset());
    loose->SetName("loose");
    EXPECT_FALSE(manager->GetAsset("loose"));

    CVUSharedPtr<CVUAsset> registered(new CountingAsset());
    registered->SetName("before");
    ASSERT_TRUE(manager->AddAsset(registered));
    // The registry follows the rename: the old name stops resolving at once and the new one finds
    // the same object.
    registered->SetName("after");
    EXPECT_FALSE(manager->GetAsset("before"));
    EXPECT_EQ(registered.Get(), manager->GetAsset("after").Get());
    registered->SetName("");
    EXPECT_FALSE(manager->GetAsset("after"));
    // An empty name only removes the asset from lookup by name; the manager still holds it in its
    // list.
    EXPECT_EQ(1u, manager->GetAssets().size());
}

TEST(Asset, PathsAndEquality)
{
    CVUTestLogCapture log;
    CVUSharedPtr<CVUAsset> a(new CountingAsset());
    CVUSharedPtr<CVUAsset> b(new CountingAsset());
    a->SetPath("", CVUAsset::PATH_TYPE_NAME);
    EXPECT_TRUE(a->GetPath().IsEmpty());
    EXPECT_TRUE(log.Lines().empty());  // the locator was not asked

    // Two empty paths do not make two assets equal. Equality needs a path, and the same one on
    // both sides.
    EXPECT_FALSE(a->Equals(b));  // both without a path
    b->SetPath("/x/y.png", CVUAsset::PATH_TYPE_FILE);
    EXPECT_FALSE(a->Equals(b));
    a->SetPath("/x/y.png", CVUAsset::PATH_TYPE_FILE);
    EXPECT_TRUE(a->Equals(b));
    EXPECT_FALSE(a->Equals(CVUSharedPtr<CVUAsset>()));

    a->SetApproximateSize(1234);
    EXPECT_EQ(1234u, a->GetApproximateSize().first);
    EXPECT_EQ(0u, a->GetApproximateSize().second);
}

TEST(AssetDeathTest, LoadOfAnAssetNoSharedPointerOwnsStops)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The asset lives on the stack, so no shared pointer owns it, and Load stops the process
    // rather than hand out a pointer to it.
    EXPECT_DEATH(
        {
            CountingAsset asset;
            asset.SetPath("/nonexistent/file.vert", CVUAsset::PATH_TYPE_FILE);
            asset.Load();
        },
        "Assertion failed: Pointer is not managed by any CVUSharedPtr");
}

TEST(Asset, EveryAssetAndDecoderClassIsRegistered)
{
    const struct
    {
        const char* name;
        bool instantiable;
    } classes[] = {
        {"CVUAsset", false},
        {"CVUAssetShaderObject", true},
        {"CVUAssetBif", true},
        {"CVUAssetTranslation", true},
        {"CVUAssetDecoder", false},
        {"CVUAssetDecoderShaderObject", true},
        {"CVUAssetDecoderBif", true},
        {"CVUAssetDecoderTranslation", true},
        {"CVUAssetLoadParams", true},
        {"CVUImageAssetLoadParams", true},
        {"CVUShaderObjectAssetLoadParams", false},
    };
    for (const auto& c : classes)
    {
        const CVURuntimeTypeInfo* info = VuGetTypeInfo(c.name);
        // Stops the test on a missing class, because the next line dereferences the result.
        ASSERT_NE(nullptr, info) << c.name;
        EXPECT_EQ(c.instantiable, info->IsInstantiable()) << c.name;
    }
    // Creates the object from its class name alone. The result is a raw pointer, so the test
    // deletes it.
    CVUAsset* created = VuRTTINew<CVUAsset>("CVUAssetBif");
    ASSERT_NE(nullptr, created);
    EXPECT_FALSE(created->IsLoaded());
    delete created;
}

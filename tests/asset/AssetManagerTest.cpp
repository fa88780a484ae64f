/*
 * Checks the registry that CVUAssetManager keeps of assets by id, name and path. Adding an asset
 * gives it the next id, calls Prepare and makes it findable. The manager holds no strong
 * reference, so an asset lives only as long as its owners, and its entries stop counting once the
 * last of them lets go. PreparedAsset can be told to fail its preparation, and RecordingStrategy
 * notes the ids that a cache strategy is shown. The fixture tests use a manager of their own,
 * while the tests that rename registered assets or delete the framework go through the framework's
 * manager.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetTestSupport.h"
#include "asset/VuAsset.h"
#include "asset/VuAssetBif.h"
#include "asset/VuAssetCacheStrategy.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetShaderObject.h"
#include "framework/VuFramework.h"
#include "support/VuTestLogCapture.h"

namespace
{
// An asset whose preparation can be made to fail.
class PreparedAsset : public CVUAsset
{
    VU_DECLARE_RTTI(PreparedAsset, CVUAsset, VU_RTTI_INSTANTIABLE)

public:
    // Counts the call before answering, so failed attempts count as well and a test can tell a
    // refusal before preparation from a preparation that failed.
    bool Prepare() override
    {
        ++prepares;
        return prepareResult;
    }
    bool prepareResult = true;
    int prepares = 0;
};

// With the default empty path the result is what the manager's messages call a virtual asset. A
// path that is given need not exist on disk, since Prepare above reads nothing.
CVUSharedPtr<CVUAsset> Named(const char* name, const char* path = "")
{
    CVUSharedPtr<CVUAsset> asset(new PreparedAsset());
    asset->SetName(name);
    asset->SetPath(path, CVUAsset::PATH_TYPE_FILE);
    return asset;
}

class RecordingStrategy : public CVUAssetCacheStrategy
{
public:
    // Appends without clearing, so the ids of repeated runs add up.
    void Execute(std::vector<CVUSharedPtr<CVUAsset> >& assets) const override
    {
        for (size_t i = 0; i < assets.size(); ++i)
            seen.push_back(assets[i]->GetID());
    }
    // Mutable because Execute is const and still has to record.
    mutable std::vector<VU_UID> seen;
};

class AssetManagerTest : public testing::Test
{
protected:
    // Each test gets a new manager, so ids begin at 0 and the expected values can be written out
    // as numbers.
    CVUAssetManager manager;
};
}  // namespace

// Goes with the declaration inside the class. The type name shows up as type:[PreparedAsset] in
// the messages compared below.
VU_DEFINE_RTTI(PreparedAsset);

TEST_F(AssetManagerTest, ANullAssetIsRefusedWithoutConsumingAnId)
{
    CVUTestLogCapture log;
    EXPECT_FALSE(manager.AddAsset(CVUSharedPtr<CVUAsset>()));
    EXPECT_TRUE(log.Contains("A non-null asset must be supplied when adding it to the asset manager"));
    CVUSharedPtr<CVUAsset> asset = Named("a");
    ASSERT_TRUE(manager.AddAsset(asset));
    // The refused null took no id, so the first real asset still gets 0.
    EXPECT_EQ(0, asset->GetID());
}

// A second add reports success but only logs: the id stays, the list does not grow and Prepare is
// not run again. The wording of the message depends on whether the asset has a path.
TEST_F(AssetManagerTest, AddingTheSameAssetAgainChangesNothing)
{
    CVUSharedPtr<CVUAsset> withPath = Named("p", "/a/p.png");
    CVUSharedPtr<CVUAsset> virtualAsset = Named("v");
    ASSERT_TRUE(manager.AddAsset(withPath));
    ASSERT_TRUE(manager.AddAsset(virtualAsset));
    CVUTestLogCapture log;
    EXPECT_TRUE(manager.AddAsset(withPath));
    EXPECT_TRUE(manager.AddAsset(virtualAsset));
    EXPECT_TRUE(log.Contains("The asset with path:[/a/p.png] name:[p] ID:[0] type:[PreparedAsset] already exists in "
                             "the asset manager"));
    EXPECT_TRUE(log.Contains("The virtual asset with name:[v] ID:[1] type:[PreparedAsset] already exists in the "
                             "asset manager"));
    EXPECT_EQ(0, withPath->GetID());
    EXPECT_EQ(2u, manager.GetAssets().size());
    EXPECT_EQ(1, static_cast<PreparedAsset*>(withPath.Get())->prepares);
}

TEST_F(AssetManagerTest, ATakenPathRefusesAnotherLiveAssetUntilTheFirstDies)
{
    CVUSharedPtr<CVUAsset> first = Named("first", "/a/same.png");
    ASSERT_TRUE(manager.AddAsset(first));
    CVUSharedPtr<CVUAsset> second = Named("second", "/a/same.png");
    CVUTestLogCapture log;
    EXPECT_FALSE(manager.AddAsset(second));
    EXPECT_TRUE(log.Contains("The asset [/a/same.png] already exists in the asset manager"));
    // The path is checked before Prepare is called, and the refused asset ends up with neither an
    // id nor a name entry, so it can be added later.
    EXPECT_EQ(CVUAsset::INVALID_ID, second->GetID());
    EXPECT_EQ(0, static_cast<PreparedAsset*>(second.Get())->prepares);
    EXPECT_FALSE(manager.GetAsset("second"));

    // This was the last strong reference, so the first asset dies and its path is free again
    // without a call to RemoveAsset.
    first.Reset();
    EXPECT_TRUE(manager.AddAsset(second));
    EXPECT_EQ(second.Get(), manager.GetAssetFromPath("/a/same.png").Get());
}

// Unlike paths, names may repeat, and the asset added last answers to the name.
TEST_F(AssetManagerTest, NamesAreTakenOverAndRemovingEitherEraseTheName)
{
    CVUSharedPtr<CVUAsset> older = Named("shared");
    CVUSharedPtr<CVUAsset> newer = Named("shared");
    ASSERT_TRUE(manager.AddAsset(older));
    ASSERT_TRUE(manager.AddAsset(newer));
    EXPECT_EQ(newer.Get(), manager.GetAsset("shared").Get());
    manager.RemoveAsset(older);
    EXPECT_EQ(CVUAsset::INVALID_ID, older->GetID());
    // Removing the older asset drops the name entry although it led to the newer one. The newer
    // asset stays registered, as the count shows, but is no longer found by name.
    EXPECT_FALSE(manager.GetAsset("shared"));
    EXPECT_EQ(1u, manager.GetAssets().size());
}

// An id alone does not prove that an asset is registered; the object behind the entry has to be
// the same one. Otherwise renaming or removing the stranger would hit the entries of the asset
// that owns the id.
TEST(AssetManagerIds, AnAssetCarryingAnotherAssetsIdNeitherRemovesNorRenamesItsEntries)
{
    FrameworkScope framework;
    CVUAssetManager* manager = framework->GetAssetManager();
    CVUSharedPtr<CVUAsset> registered = Named("registered", "/a/registered.png");
    CVUSharedPtr<CVUAsset> bystander = Named("bystander");
    ASSERT_TRUE(manager->AddAsset(registered));
    ASSERT_TRUE(manager->AddAsset(bystander));
    // Taken as a baseline, so the test does not depend on what else the framework's manager may
    // hold.
    const size_t count = manager->GetAssets().size();
    // An id this registry gave to another object: the stranger is not registered here.
    CVUSharedPtr<CVUAsset> stranger = Named("stranger");
    stranger->SetID(registered->GetID());
    // Takes a name that belongs to bystander and then gives it up again, which tries both the
    // adding and the dropping of a name entry.
    stranger->SetName("bystander");
    stranger->SetName("renamed");
    manager->RemoveAsset(stranger);
    EXPECT_EQ(registered.Get(), manager->GetAsset("registered").Get());
    EXPECT_EQ(bystander.Get(), manager->GetAsset("bystander").Get());
    EXPECT_FALSE(manager->GetAsset("renamed"));
    EXPECT_EQ(registered.Get(), manager->GetAssetFromPath("/a/registered.png").Get());
    EXPECT_NE(CVUAsset::INVALID_ID, registered->GetID());
    EXPECT_EQ(count, manager->GetAssets().size());
    // The real owner of the id can still be removed in the normal way, so the calls above left its
    // entry usable.
    manager->RemoveAsset(registered);
    EXPECT_FALSE(manager->GetAsset("registered"));
    EXPECT_EQ(CVUAsset::INVALID_ID, registered->GetID());
}

// Two assets of one name: renaming the one the name no longer finds leaves the
// name with the other.
TEST(AssetManagerIds, RenamingAnAssetKeepsItsOldNameWhenItNamesAnotherAsset)
{
    FrameworkScope framework;
    CVUAssetManager* manager = framework->GetAssetManager();
    CVUSharedPtr<CVUAsset> older = Named("shared");
    CVUSharedPtr<CVUAsset> newer = Named("shared");
    ASSERT_TRUE(manager->AddAsset(older));
    ASSERT_TRUE(manager->AddAsset(newer));
    ASSERT_EQ(newer.Get(), manager->GetAsset("shared").Get());
    // SetName itself updates the framework's manager: the new name is found below with no further
    // call.
    older->SetName("older");
    EXPECT_EQ(newer.Get(), manager->GetAsset("shared").Get());
    EXPECT_EQ(older.Get(), manager->GetAsset("older").Get());
    manager->RemoveAsset(older);
    manager->RemoveAsset(newer);
}

// The asset loses its id again when Prepare fails, but the counter does not go back. Here the
// failed try uses 0, the retry gets 1 and the virtual asset at the end uses 2.
TEST_F(AssetManagerTest, AFailedPreparationLeavesTheAssetUnregisteredAndRetryable)
{
    CVUSharedPtr<CVUAsset> asset = Named("flaky", "/a/flaky.png");
    static_cast<PreparedAsset*>(asset.Get())->prepareResult = false;
    CVUTestLogCapture log;
    EXPECT_FALSE(manager.AddAsset(asset));
    EXPECT_TRUE(log.Contains("Could not prepare the asset [/a/flaky.png]"));
    EXPECT_EQ(CVUAsset::INVALID_ID, asset->GetID());
    EXPECT_FALSE(manager.GetAsset("flaky"));

    static_cast<PreparedAsset*>(asset.Get())->prepareResult = true;
    EXPECT_TRUE(manager.AddAsset(asset));
    EXPECT_EQ(1, asset->GetID());  // the failed attempt consumed id 0
    EXPECT_EQ(asset.Get(), manager.GetAsset("flaky").Get());

    CVUSharedPtr<CVUAsset> virtualAsset = Named("");
    static_cast<PreparedAsset*>(virtualAsset.Get())->prepareResult = false;
    EXPECT_FALSE(manager.AddAsset(virtualAsset));
    // With neither path nor name to show, the message identifies the asset by the id it was given
    // for the attempt.
    EXPECT_TRUE(log.Contains("Could not prepare the virtual asset [2]"));
}

TEST_F(AssetManagerTest, DeadAssetsAreNeitherFoundNorTraversed)
{
    CVUSharedPtr<CVUAsset> keep = Named("keep", "/a/keep");
    CVUSharedPtr<CVUAsset> gone = Named("gone", "/a/gone");
    ASSERT_TRUE(manager.AddAsset(keep));
    ASSERT_TRUE(manager.AddAsset(gone));
    // No RemoveAsset is called, so the lookups by name and by path, the listing and the strategies
    // each have to notice by themselves that the asset is gone.
    gone.Reset();
    EXPECT_FALSE(manager.GetAsset("gone"));
    EXPECT_FALSE(manager.GetAssetFromPath("/a/gone"));
    std::vector<CVUSharedPtr<CVUAsset> > live = manager.GetAssets();
    ASSERT_EQ(1u, live.size());
    EXPECT_EQ(keep.Get(), live[0].Get());
    // The strategy is a local and is destroyed before the fixture's manager, so the manager must
    // neither own it nor use it during its own destruction.
    RecordingStrategy strategy;
    manager.AddCacheStrategy(&strategy);
    manager.ExecuteCacheStrategies();
    EXPECT_EQ(std::vector<VU_UID>({0}), strategy.seen);
}

// Registrations are weak and most assets go without being removed: the
// entries they leave are dropped as new ones come, so a long run of assets made
// and released (list rows' text buffers, say) does not make every walk over the
// registrations slower and slower. The listing reserves room for every entry,
// which shows how many there are.
TEST_F(AssetManagerTest, EntriesOfAssetsGoneDoNotPileUp)
{
    CVUSharedPtr<CVUAsset> keep = Named("keep", "/a/keep");
    ASSERT_TRUE(manager.AddAsset(keep));
    // row is the sole owner, so each asset dies at the end of its pass and is never removed
    // explicitly.
    for (int i = 0; i < 5000; ++i)
    {
        const std::string name = "row" + std::to_string(i);
        CVUSharedPtr<CVUAsset> row = Named(name.c_str(), ("/rows/" + name).c_str());
        ASSERT_TRUE(manager.AddAsset(row));
    }
    const std::vector<CVUSharedPtr<CVUAsset> > live = manager.GetAssets();
    ASSERT_EQ(1u, live.size());
    EXPECT_EQ(keep.Get(), live[0].Get());
    // 5001 assets were added in all. A limit of 300 leaves room for clearing dead entries in
    // batches, but fails if they are all kept.
    EXPECT_LE(live.capacity(), 300u);
    EXPECT_EQ(keep.Get(), manager.GetAsset("keep").Get());
    EXPECT_EQ(keep.Get(), manager.GetAssetFromPath("/a/keep").Get());
    EXPECT_FALSE(manager.GetAsset("row4999"));
}

// An empty name is logged, while an empty path gives null without a message.
TEST_F(AssetManagerTest, EmptyLookUps)
{
    CVUTestLogCapture log;
    EXPECT_FALSE(manager.GetAsset(""));
    EXPECT_EQ(1, log.Count("Supplied asset name cannot be empty"));
    log.Clear();
    EXPECT_FALSE(manager.GetAssetFromPath(""));
    EXPECT_TRUE(log.Lines().empty());
    manager.RemoveAsset(CVUSharedPtr<CVUAsset>());
    EXPECT_TRUE(log.Contains("Cannot remove a null asset from the asset manager"));
}

TEST_F(AssetManagerTest, RemoveAssetsOfTypeMatchesTheExactTypeOnly)
{
    CVUSharedPtr<CVUAsset> shader(new CVUAssetShaderObject());
    CVUSharedPtr<CVUAsset> bif(new CVUAssetBif());
    CVUSharedPtr<CVUAsset> plain = Named("plain");
    ASSERT_TRUE(manager.AddAsset(shader));
    ASSERT_TRUE(manager.AddAsset(bif));
    ASSERT_TRUE(manager.AddAsset(plain));
    manager.RemoveAssetsOfType(CVUAsset::GetClassTypeInfo());  // a base: matches nothing
    EXPECT_EQ(3u, manager.GetAssets().size());
    manager.RemoveAssetsOfType(CVUAssetShaderObject::GetClassTypeInfo());
    // The test still holds the shader, so the removal can be seen on the object itself: it lives
    // on, with its id back at INVALID_ID.
    EXPECT_EQ(CVUAsset::INVALID_ID, shader->GetID());
    EXPECT_EQ(2u, manager.GetAssets().size());
    // Clears the names as well as the list, even though all three assets are still alive here.
    manager.RemoveAllAssets();
    EXPECT_TRUE(manager.GetAssets().empty());
    EXPECT_EQ(CVUAsset::INVALID_ID, bif->GetID());
    EXPECT_FALSE(manager.GetAsset("plain"));
}

// An asset without a path is written as VIRTUAL and one without a name as UNNAMED, so both lines
// keep the same fields. The lines follow the order of adding.
TEST_F(AssetManagerTest, DumpAssetListWritesOneLinePerLiveAsset)
{
    CVUSharedPtr<CVUAsset> named = Named("named", "/a/named.bin");
    CVUSharedPtr<CVUAsset> bare = Named("");
    bare->SetApproximateSize(77);
    ASSERT_TRUE(manager.AddAsset(named));
    ASSERT_TRUE(manager.AddAsset(bare));
    CVUTestLogCapture log;
    manager.DumpAssetList();
    const std::vector<std::string> lines = log.Texts(VU_LOG_SEVERITY_DEBUG);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("Asset path: /a/named.bin, Name: named, Type: PreparedAsset, Approx. Size: 0", lines[0]);
    EXPECT_EQ("Asset path: VIRTUAL, Name: UNNAMED, Type: PreparedAsset, Approx. Size: 77", lines[1]);
}

TEST_F(AssetManagerTest, StrategiesSeeTheLiveAssetsInIdOrder)
{
    std::vector<CVUSharedPtr<CVUAsset> > assets;
    for (int i = 0; i < 5; ++i)
    {
        assets.push_back(Named(""));
        ASSERT_TRUE(manager.AddAsset(assets.back()));
    }
    // Id 2 dies and leaves a gap; the others keep their ids rather than closing up.
    assets[2].Reset();
    RecordingStrategy first;
    RecordingStrategy second;
    manager.AddCacheStrategy(&first);
    manager.AddCacheStrategy(&second);
    // A null strategy has to be ignored; if it were kept, the run below would call through it.
    manager.AddCacheStrategy(nullptr);
    manager.ExecuteCacheStrategies();
    EXPECT_EQ(std::vector<VU_UID>({0, 1, 3, 4}), first.seen);
    EXPECT_EQ(first.seen, second.seen);
    manager.RemoveCacheStrategy(&first);
    manager.ExecuteCacheStrategies();
    // Once removed, first stays at its four ids, while second has run twice over the same four
    // assets and holds eight.
    EXPECT_EQ(4u, first.seen.size());
    EXPECT_EQ(8u, second.seen.size());
}

TEST_F(AssetManagerTest, DeveloperPanelAssetsAreSystemAssets)
{
    // The text looked for need not stand at the start of the name, and case counts, so the
    // all-lower-case name fails. None of these assets is registered, so the check works without an
    // id.
    EXPECT_TRUE(manager.IsSystemAsset(Named("xVuroEngineDevPanel_icon")));
    EXPECT_FALSE(manager.IsSystemAsset(Named("vuroenginedevpanel")));
    EXPECT_FALSE(manager.IsSystemAsset(Named("user")));
    EXPECT_FALSE(manager.IsSystemAsset(CVUSharedPtr<CVUAsset>()));
}

TEST(AssetFramework, TheFrameworkOwnsOneManagerAndOneLoader)
{
    CVUFramework* framework = CVUFramework::GetInstance();
    CVUAssetManager* manager = framework->GetAssetManager();
    ASSERT_NE(nullptr, manager);
    ASSERT_NE(nullptr, framework->GetAssetLoader());
    EXPECT_NE(nullptr, framework->GetTextEngine());
    EXPECT_EQ(manager, CVUFramework::GetInstance()->GetAssetManager());
    EXPECT_EQ(framework->GetAssetLoader(), CVUFramework::GetInstance()->GetAssetLoader());
    CVUSharedPtr<CVUAsset> asset = Named("survivor");
    ASSERT_TRUE(manager->AddAsset(asset));

    // Deleting the framework takes its manager with it. The asset outlives both through the test's
    // own reference and must not keep the id of a manager that is gone.
    delete framework;
    // PeekInstance does not create a framework, as GetInstance does, so it can show that none is
    // left.
    EXPECT_EQ(nullptr, CVUFramework::PeekInstance());
    EXPECT_EQ(CVUAsset::INVALID_ID, asset->GetID());
    CVUFramework* next = CVUFramework::GetInstance();
    EXPECT_FALSE(next->GetAssetManager()->GetAsset("survivor"));
    EXPECT_TRUE(next->GetAssetManager()->AddAsset(asset));
    // The new manager counts from 0 again, so an id is unique only within one manager.
    EXPECT_EQ(0, asset->GetID());
    // The call to GetInstance above made this framework, so the test deletes it and leaves none
    // behind for later tests.
    delete next;
}

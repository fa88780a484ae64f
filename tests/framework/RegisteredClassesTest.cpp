// The engine's registered classes as a whole: after the application's start-up
// the type registry holds exactly the engine's class tree, each class under
// its own name with its one base and its creatable flag, and every class that
// may be created by name is.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "animation/VuTimeInterpolator.h"
#include "asset/VuAsset.h"
#include "asset/VuAssetDecoder.h"
#include "asset/VuAssetLoadParams.h"
#include "asset/VuAssetTexture.h"
#include "layout/VuLayout.h"
#include "layout/VuLayoutConfig.h"
#include "player/VuAbstractVideoPlayer.h"
#include "scenetree/VuSceneNode.h"
#include "smartptr/VuRtti.h"

namespace
{
// The whole engine's class tree as the registry draws it (plain text, ASCII
// branches), one root after the other: a class's base is the class one level
// up, and "(Non-instantiable)" marks a class that cannot be created by name.
const char* const kEngineClassTree =
    "CVUSceneNode\n"
    "|-- CVUAbstractCameraSceneNode (Non-instantiable)\n"
    "|   |-- CVUOrthographicCameraSceneNode\n"
    "|   `-- CVUPerspectiveCameraSceneNode\n"
    "|-- CVUAdjustmentLayerSceneNode\n"
    "|-- CVUImageSceneNode\n"
    "|-- CVUNPatchSceneNode\n"
    "|-- CVUSceneView\n"
    "|   |-- CVUAbstractButtonView\n"
    "|   |   |-- CVUPushButtonView\n"
    "|   |   `-- CVUToggleButtonView\n"
    "|   |-- CVUActivityIndicatorView\n"
    "|   |-- CVUDrawerView\n"
    "|   |-- CVUGridLayoutView\n"
    "|   |-- CVUImageView\n"
    "|   |-- CVUListView\n"
    "|   |   |-- CVUPageIndicatorView\n"
    "|   |   `-- CVUScrollingTextView\n"
    "|   |-- CVUOutlineView\n"
    "|   |-- CVUPageIndicatorListItemView\n"
    "|   |-- CVUPlayerPreviewThumbnailView\n"
    "|   |-- CVUPopupView\n"
    "|   |-- CVUProgressBarView\n"
    "|   |-- CVURadioGroupView\n"
    "|   |-- CVUScreenView\n"
    "|   |-- CVUScrollBarView\n"
    "|   |-- CVUScrollingView\n"
    "|   |-- CVUStackView\n"
    "|   |-- CVUTextEditView\n"
    "|   |   `-- CVUPasswordTextEditView\n"
    "|   `-- CVUVideoSurfaceView\n"
    "|-- CVUSpriteSceneNode\n"
    "`-- CVUTextSceneNode (Non-instantiable)\n"
    "    |-- CVUAtlasTextSceneNode\n"
    "    |-- CVUBitmapTextSceneNode\n"
    "    `-- CVUSDFAtlasTextSceneNode\n"
    "CVUAsset (Non-instantiable)\n"
    "|-- CVUAssetBif\n"
    "|-- CVUAssetHardware (Non-instantiable)\n"
    "|   |-- CVUAssetBufferObjectData\n"
    "|   |-- CVUAssetFramebuffer\n"
    "|   |-- CVUAssetShaderProgram\n"
    "|   `-- CVUAssetTextureBase (Non-instantiable)\n"
    "|       |-- CVUAssetTexture\n"
    "|       `-- CVUAssetTextureFramebuffer\n"
    "|-- CVUAssetShaderObject\n"
    "|-- CVUAssetTimelineSource\n"
    "|-- CVUAssetTranslation\n"
    "`-- CVUAssetViewTemplate\n"
    "CVUAssetDecoder (Non-instantiable)\n"
    "|-- CVUAssetDecoderBif\n"
    "|-- CVUAssetDecoderImage\n"
    "|-- CVUAssetDecoderShaderObject\n"
    "|-- CVUAssetDecoderTemplate\n"
    "|-- CVUAssetDecoderTimelineSource\n"
    "`-- CVUAssetDecoderTranslation\n"
    "CVUAssetLoadParams\n"
    "|-- CVUImageAssetLoadParams\n"
    "`-- CVUShaderObjectAssetLoadParams (Non-instantiable)\n"
    "CVUTimeInterpolator (Non-instantiable)\n"
    "|-- CVUInterpolateBackEaseIn\n"
    "|-- CVUInterpolateBackEaseOut\n"
    "|-- CVUInterpolateBounceEaseOut\n"
    "|-- CVUInterpolateCircularEaseIn\n"
    "|-- CVUInterpolateCircularEaseInEaseOut\n"
    "|-- CVUInterpolateCircularEaseOut\n"
    "|-- CVUInterpolateElasticEaseOut\n"
    "|-- CVUInterpolateInvert\n"
    "|-- CVUInterpolateLinear\n"
    "|-- CVUInterpolateQuadEaseIn\n"
    "|-- CVUInterpolateQuadEaseInEaseOut\n"
    "|-- CVUInterpolateQuadEaseOut\n"
    "|-- CVUInterpolateQuintEaseOut\n"
    "`-- CVUInterpolateSigmoid\n"
    "CVULayout (Non-instantiable)\n"
    "`-- CVUAnimatingLayout (Non-instantiable)\n"
    "    |-- CVUGridLayout\n"
    "    |-- CVULinearLayout\n"
    "    |   |-- CVUAutoLinearLayout\n"
    "    |   |-- CVUColumnLayout\n"
    "    |   |-- CVURowLayout\n"
    "    |   `-- CVUShaftLayout\n"
    "    `-- CVUStackLayout\n"
    "CVULayoutConfig\n"
    "`-- CVUAnimatingLayoutConfig\n"
    "    `-- CVUGridLayoutConfig\n"
    "CVUAbstractVideoPlayer (Non-instantiable)\n"
    "`-- CVUAVPlayer (Non-instantiable)";

// One line of the tree text taken apart. ParseTree puts a base before the classes derived from it,
// and the creation test relies on that order.
struct ClassRow
{
    std::string name;
    std::string base;  // empty for a root
    bool instantiable;
};

// The rows of the tree text, in its order.
std::vector<ClassRow> ParseTree(const std::string& text)
{
    std::vector<ClassRow> rows;
    std::vector<std::string> path;  // the class at each depth of the current branch
    size_t start = 0;
    // The last line has no newline: end becomes text.size(), start moves one past it and the loop
    // stops. A newline at the end of the text would add a row with an empty name, so the tree
    // constant must not end with one.
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // Both branch forms, "|-- " and "`-- ", contain this mark, and the name starts three
        // characters after it. A root has no mark and starts at column 0.
        const size_t branch = line.find("-- ");
        const size_t column = branch == std::string::npos ? 0 : branch + 3;
        // Each level is four columns wide. In "|   `-- CVUPerspectiveCameraSceneNode" the mark is
        // found at 5, the name starts at 8 and the depth is 2.
        const size_t depth = column / 4;
        std::string name = line.substr(column);
        const std::string mark = " (Non-instantiable)";
        // The length is tested first because the subtraction would wrap for a name shorter than
        // the mark, and compare throws when its position lies past the end.
        const bool instantiable =
            name.size() < mark.size() || name.compare(name.size() - mark.size(), mark.size(), mark) != 0;
        if (!instantiable)
            name.resize(name.size() - mark.size());
        // Cuts the path back to the ancestors of this line, so its last element is the base. After
        // CVUPerspectiveCameraSceneNode at depth 2, the line of CVUAdjustmentLayerSceneNode at
        // depth 1 leaves only CVUSceneNode. At depth 0 the path is empty, and back() must not be
        // called. A line may go at most one level deeper than the line before it, or resize would
        // pad the path with empty names.
        path.resize(depth);
        rows.push_back(ClassRow{name, depth == 0 ? std::string() : path.back(), instantiable});
        path.push_back(name);
    }
    return rows;
}

std::string Std(const CVUString& s)
{
    return s.ToStdString();
}

// Creation by name through the root each class descends from, giving the
// created object's registered descriptor (null when nothing was created).
template <class Root>
const CVURuntimeTypeInfo* CreateAs(const std::string& name)
{
    // The object is destroyed on return. Only the address of its descriptor goes back, and the
    // caller compares that address without following it.
    std::unique_ptr<Root> object(VuRTTINew<Root>(CVUString(name.c_str())));
    return object ? &object->GetRuntimeTypeInfo() : nullptr;
}

// Maps the name of a root to the creation function for that root, because VuRTTINew needs the root
// as a type at compile time while a row gives only names. A new root in the tree text needs an
// entry here, or the creation test stops with "no root for".
const std::map<std::string, std::function<const CVURuntimeTypeInfo*(const std::string&)>>& Creators()
{
    // Static, so each call returns the same map. The creation test takes its iterator and the
    // end() it compares with from separate calls, which is valid only within one container.
    static const std::map<std::string, std::function<const CVURuntimeTypeInfo*(const std::string&)>> creators = {
        {"CVUSceneNode", CreateAs<CVUSceneNode>},
        {"CVUAsset", CreateAs<CVUAsset>},
        {"CVUAssetDecoder", CreateAs<CVUAssetDecoder>},
        {"CVUAssetLoadParams", CreateAs<CVUAssetLoadParams>},
        {"CVUTimeInterpolator", CreateAs<CVUTimeInterpolator>},
        {"CVULayout", CreateAs<CVULayout>},
        {"CVULayoutConfig", CreateAs<CVULayoutConfig>},
        {"CVUAbstractVideoPlayer", CreateAs<CVUAbstractVideoPlayer>},
    };
    return creators;
}

// googletest builds a new fixture for each test, so the start-up runs anew every time and the
// tests do not depend on their order.
class RegisteredClasses : public ::testing::Test
{
protected:
    // A fatal failure in SetUp skips the test body, so no test looks at the registry after a
    // failed start-up.
    void SetUp() override { ASSERT_TRUE(m_app.initialized); }

    InitializedApp m_app;  // the application's start-up, registration calls included
    const std::vector<ClassRow> m_rows = ParseTree(kEngineClassTree);
};

TEST_F(RegisteredClasses, TheRegistryHoldsExactlyTheEngineClasses)
{
    ASSERT_EQ(88u, m_rows.size());
    std::set<std::string> expected;
    for (const ClassRow& row : m_rows)
        expected.insert(row.name);
    // The row count checks the parser and the size of the set checks the names: a class listed
    // twice would give 88 rows but fewer names.
    ASSERT_EQ(88u, expected.size());

    std::set<std::string> registered;
    for (const auto& entry : CVURTTIRegistry::GetInstance().GetRegisteredTypes())
        registered.insert(Std(entry.first));
    // Compared in both directions, one name at a time, so that a failure names the missing or
    // surplus class instead of only reporting that the sets differ.
    for (const std::string& name : expected)
        EXPECT_EQ(1u, registered.count(name)) << "not registered: " << name;
    for (const std::string& name : registered)
        EXPECT_EQ(1u, expected.count(name)) << "registered but not an engine class: " << name;
}

TEST_F(RegisteredClasses, EachClassHasItsBaseAndCreatableFlag)
{
    int instantiable = 0;
    for (const ClassRow& row : m_rows)
    {
        SCOPED_TRACE(row.name);
        const CVURuntimeTypeInfo* info = VuGetTypeInfo(row.name.c_str());
        if (info == nullptr)
        {
            ADD_FAILURE() << "not registered";
            continue;
        }
        EXPECT_EQ(row.name, Std(info->GetName()));
        EXPECT_EQ(row.instantiable, info->IsInstantiable());
        // Adds up the creatable rows that were found in the registry: 88 rows less the 12 marked
        // ones give the 76 expected at the end. An unregistered creatable class is skipped above
        // and lowers the sum as well.
        instantiable += row.instantiable ? 1 : 0;
        const CVURTTIRegistry::TypeInfoList& bases = info->GetBasesTypeInfos();
        if (row.base.empty())
        {
            EXPECT_TRUE(bases.empty());
            continue;
        }
        // Fatal, because the lines below read bases[0].
        ASSERT_EQ(1u, bases.size());
        // Compares addresses: the base has to be the registry's own descriptor, not merely one of
        // the same name.
        EXPECT_EQ(VuGetTypeInfo(row.base.c_str()), bases[0]);
        EXPECT_EQ(row.base, Std(bases[0]->GetName()));
        EXPECT_TRUE(info->CanCastTo(*bases[0]));
        EXPECT_FALSE(bases[0]->CanCastTo(*info));
    }
    EXPECT_EQ(76, instantiable);
}

TEST_F(RegisteredClasses, EveryCreatableClassIsCreatedByName)
{
    // One pass is enough because a base precedes its derived classes. CVUPushButtonView takes over
    // the root of CVUAbstractButtonView, which took it from CVUSceneView, which took it from
    // CVUSceneNode.
    std::map<std::string, std::string> rootOf;
    for (const ClassRow& row : m_rows)
        rootOf[row.name] = row.base.empty() ? row.name : rootOf[row.base];

    for (const ClassRow& row : m_rows)
    {
        SCOPED_TRACE(row.name);
        const CVURuntimeTypeInfo* info = VuGetTypeInfo(row.name.c_str());
        if (info == nullptr)
            continue;  // reported by the registry test
        const auto creator = Creators().find(rootOf[row.name]);
        ASSERT_NE(Creators().end(), creator) << "no root for " << row.name;
        const CVURuntimeTypeInfo* created = creator->second(row.name);
        // The descriptor has to be the one of the class asked for; an object of its base would be
        // a failure too.
        if (row.instantiable)
            EXPECT_EQ(info, created);  // an object of exactly that class
        else
            EXPECT_EQ(nullptr, created);
    }
    // The texture, whose constructor takes a usage, is created with usage 0.
    std::unique_ptr<CVUAsset> texture(VuRTTINew<CVUAsset>("CVUAssetTexture"));
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(0u, static_cast<unsigned>(VuDynamicCast<CVUAssetTexture>(texture.get())->GetUsage()));
}

TEST_F(RegisteredClasses, TheRegistryDrawsTheEngineClassTree)
{
    std::string tree;
    for (const ClassRow& row : m_rows)
    {
        // Derived classes are skipped because the text drawn for their root already contains them.
        if (!row.base.empty())
            continue;
        const CVURuntimeTypeInfo* root = VuGetTypeInfo(row.name.c_str());
        ASSERT_NE(nullptr, root) << row.name;
        const CVUString text = CVURTTIRegistry::GetInstance().GenerateInheritanceTreeString(*root, false, true);
        // The newline goes between two roots and not after the last, which matches the layout of
        // the expected text.
        tree += (tree.empty() ? "" : "\n") + Std(text);
    }
    // One side is a std::string, so the texts are compared and not the pointers.
    EXPECT_EQ(kEngineClassTree, tree);
    // The loop asks only for the roots it expects, so an additional root in the registry would be
    // missing from the drawn text. This count catches it.
    EXPECT_EQ(8u, CVURTTIRegistry::GetInstance().GetRootTypeInfos().size());
}

}  // namespace

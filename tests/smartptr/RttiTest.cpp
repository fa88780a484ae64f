/*
 * Checks the runtime type descriptors, the registry that finds them by name, and the casts and
 * object creation built on both. Most checks use the fixture classes, which are already in the
 * global registry when the tests start, while the warning test fills a private registry so that
 * the global one stays intact. Casts are checked by address as well as by success, because classes
 * with several bases need the pointer moved. Error texts are captured from standard error and
 * compared in full.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RttiFixture.h"
#include "SmartPtrInspector.h"
#include "smartptr/VuRtti.h"
#include "smartptr/VuSharedPtr.h"

namespace
{
// Keeps the order of the list, since several tests check the order and not just the contents.
std::vector<std::string> Names(const CVURTTIRegistry::TypeInfoList& list)
{
    std::vector<std::string> names;
    for (const CVURuntimeTypeInfo* pInfo : list)
    {
        names.push_back(ToStd(pInfo->GetName()));
    }
    return names;
}

// Keeps only the given names, in the order found.
std::vector<std::string> Only(const std::vector<std::string>& names, const std::vector<std::string>& wanted)
{
    // The global registry may hold more classes than a test cares about, so listings are filtered
    // before comparison. The order of the first argument is kept; the order of the wanted names
    // has no effect.
    std::vector<std::string> result;
    for (const std::string& name : names)
    {
        for (const std::string& w : wanted)
        {
            if (name == w)
            {
                result.push_back(name);
            }
        }
    }
    return result;
}

// Markup adds colour tags around names, lines and notes; ascii replaces the box-drawing characters
// with "|--" and "`--".
std::string Tree(const CVURuntimeTypeInfo& type, bool markup, bool ascii)
{
    return ToStd(CVURTTIRegistry::GetInstance().GenerateInheritanceTreeString(type, markup, ascii));
}
} // namespace

TEST(Rtti, DescriptorsAreSingleAndNamedAfterTheirClass)
{
    // Addresses are compared rather than contents, because a descriptor is identified by its
    // address and there must be one per class.
    EXPECT_EQ(&VuTestView::GetClassTypeInfo(), &VuTestView::GetClassTypeInfo());
    EXPECT_EQ("VuTestPushButton", ToStd(VuTestPushButton::GetClassTypeInfo().GetName()));
    // A second GetInstance with another text returns the existing descriptor.
    const CVURuntimeTypeInfo& again = VuTestView::VuRttiTypeInfo::GetInstance("Other");
    EXPECT_EQ(&VuTestView::GetClassTypeInfo(), &again);
    EXPECT_EQ("VuTestView", ToStd(again.GetName()));

    VuTestPushButton a, b;
    // The static type is the root, so the answer has to come from the virtual call and name the
    // most derived registered class.
    VuTestNode* pNode = &a;
    EXPECT_EQ(&VuTestPushButton::GetClassTypeInfo(), &pNode->GetRuntimeTypeInfo());
    EXPECT_EQ(&a.GetRuntimeTypeInfo(), &b.GetRuntimeTypeInfo());
    // The second member of the pair is the address of the object as its own class, which callers
    // need before they can cast from a void pointer.
    EXPECT_EQ(static_cast<const void*>(&a), a.GetRuntimeTypeInfoWithObject().second);

    // A class without declarations of its own answers as its nearest registered ancestor.
    VuTestUnregisteredView unregistered;
    EXPECT_EQ(&VuTestView::GetClassTypeInfo(), &unregistered.GetRuntimeTypeInfo());
}

TEST(Rtti, DescriptorsCompareByIdentity)
{
    typedef CVURuntimeTypeInfoTypedSub<Root, void, void, void, VU_RTTI_INSTANTIABLE> RootInfo;
    RootInfo first((CVUString("Same"))), second((CVUString("Same")));
    // Both descriptors have the same class and the same name but are separate objects, so they are
    // unequal.
    EXPECT_FALSE(first == second);
    EXPECT_TRUE(first != second);
    EXPECT_TRUE(first == first);
    // "Alpha" has 5 letters and "Beta" has 4, so this operator does not follow the shorter-first
    // order that the registry queries use.
    EXPECT_TRUE(Alpha::GetClassTypeInfo() < Beta::GetClassTypeInfo());
    EXPECT_FALSE(Beta::GetClassTypeInfo() < Alpha::GetClassTypeInfo());
    Root::GetClassTypeInfo().RegisterWithLinker(); // does nothing
}

TEST(Rtti, BaseLists)
{
    EXPECT_TRUE(VuTestNode::GetClassTypeInfo().GetBasesTypeInfos().empty());
    const CVURTTIRegistry::TypeInfoList& bases = VuTestPushButton::GetClassTypeInfo().GetBasesTypeInfos();
    // Direct bases only: VuTestView and VuTestNode are further up and do not appear.
    EXPECT_EQ(std::vector<std::string>{"VuTestButton"}, Names(bases));
    // The list is returned by reference and stays the same object from call to call.
    EXPECT_EQ(&bases, &VuTestPushButton::GetClassTypeInfo().GetBasesTypeInfos());
    // With several bases the list follows the order in which they were declared to the macro.
    EXPECT_EQ((std::vector<std::string>{"VuTestView", "VuTestMixin", "VuTestExtra"}),
              Names(VuTestTriple::GetClassTypeInfo().GetBasesTypeInfos()));
}

TEST(Rtti, CanCastToWalksUpOnly)
{
    const CVURuntimeTypeInfo& push = VuTestPushButton::GetClassTypeInfo();
    const CVURuntimeTypeInfo& node = VuTestNode::GetClassTypeInfo();
    const CVURuntimeTypeInfo& view = VuTestView::GetClassTypeInfo();
    struct Case
    {
        const CVURuntimeTypeInfo* from;
        const CVURuntimeTypeInfo* to;
        bool expected;
    } cases[] = {
        {&push, &push, true},
        {&push, &node, true}, // three levels up
        {&push, &view, true},
        {&node, &push, false}, // never downwards
        {&view, &VuTestButton::GetClassTypeInfo(), false},
        {&push, &CVUTestListView::GetClassTypeInfo(), false}, // a sibling branch
        {&node, &Root::GetClassTypeInfo(), false},            // another hierarchy
        {&VuTestMixed::GetClassTypeInfo(), &VuTestMixin::GetClassTypeInfo(), true},
        {&VuTestTriple::GetClassTypeInfo(), &VuTestExtra::GetClassTypeInfo(), true},
        {&VuTestMixin::GetClassTypeInfo(), &VuTestMixed::GetClassTypeInfo(), false},
    };
    for (const Case& c : cases)
    {
        // The names are streamed into the message so that a failing row of the table can be told
        // from the others.
        EXPECT_EQ(c.expected, c.from->CanCastTo(*c.to)) << ToStd(c.from->GetName()) << " -> " << ToStd(c.to->GetName());
    }
    EXPECT_TRUE(push.CanCastTo<VuTestView>());
    EXPECT_FALSE(node.CanCastTo<VuTestView>());
}

TEST(Rtti, CastVoidToVoid)
{
    VuTestPushButton button;
    // A void pointer carries no type, so it must hold the address of an object of exactly the
    // class whose descriptor does the cast.
    const void* object = &button;
    const CVURuntimeTypeInfo& push = VuTestPushButton::GetClassTypeInfo();
    EXPECT_EQ(object, push.CastVoidToVoid(push, object));
    // Single inheritance puts the root at the start of the object here, so the address comes back
    // unchanged. That does not hold for the classes with several bases further down.
    EXPECT_EQ(object, push.CastVoidToVoid(VuTestNode::GetClassTypeInfo(), object));
    // An unrelated target gives null even though the object is valid, and a null object gives null
    // even though the target is valid.
    EXPECT_EQ(nullptr, push.CastVoidToVoid(CVUTestImageView::GetClassTypeInfo(), object));
    EXPECT_EQ(nullptr, push.CastVoidToVoid(VuTestNode::GetClassTypeInfo(), nullptr));
    EXPECT_EQ(nullptr, push.CastVoidToVoid(push, nullptr));
}

TEST(Rtti, DynamicCastByRegisteredType)
{
    VuTestPushButton button;
    VuTestNode* pNode = &button;
    EXPECT_EQ(&button, VuDynamicCast<VuTestPushButton>(pNode));
    // The comparison uses static_cast, which makes the compiler work out the expected address
    // without any descriptor.
    EXPECT_EQ(static_cast<VuTestButton*>(&button), VuDynamicCast<VuTestButton>(pNode));
    EXPECT_EQ(static_cast<VuTestView*>(&button), VuDynamicCast<VuTestView>(pNode));
    EXPECT_EQ(nullptr, VuDynamicCast<CVUTestImageView>(pNode));
    EXPECT_EQ(nullptr, VuDynamicCast<VuTestTextNode>(pNode));

    const VuTestNode* pConstNode = &button;
    const VuTestButton* pConstButton = VuDynamicCast<const VuTestButton>(pConstNode);
    EXPECT_EQ(VuDynamicCast<VuTestButton>(pNode), pConstButton);
    EXPECT_EQ(pConstButton, VuDynamicCast<VuTestButton>(pConstNode)); // a const source gives a const result

    VuTestNode* pNull = nullptr;
    EXPECT_EQ(nullptr, VuDynamicCast<VuTestView>(pNull));  // registered-type form
    EXPECT_EQ(nullptr, VuDynamicCast<VuTestNode>(pNull));  // up-cast form
    VuTestView* pView = &button;
    EXPECT_EQ(pNode, VuDynamicCast<VuTestNode>(pView));    // up-cast form

    VuTestUnregisteredView unregistered;
    pNode = &unregistered;
    // The object reports itself as VuTestView, its nearest registered ancestor, so a cast to that
    // class works while one to VuTestButton, a sibling, gives null.
    EXPECT_EQ(static_cast<VuTestView*>(&unregistered), VuDynamicCast<VuTestView>(pNode));
    EXPECT_EQ(nullptr, VuDynamicCast<VuTestButton>(pNode));
}

// A registered base that does not start the object is reached by converting
// the address at each step, never by passing it on unchanged.
TEST(Rtti, DynamicCastAdjustsAddressesOfBasesThatDoNotStartTheObject)
{
    VuTestOffsetView offset;
    VuTestNode* pNode = &offset;
    // The listener base comes first with its own data, so the node part starts later in the
    // object. Without this difference the checks below would pass even for a cast that never moves
    // the pointer.
    ASSERT_NE(static_cast<void*>(&offset), static_cast<void*>(pNode));
    EXPECT_EQ(&offset, VuDynamicCast<VuTestOffsetView>(pNode));
    EXPECT_EQ(static_cast<VuTestView*>(&offset), VuDynamicCast<VuTestView>(pNode));
    // Reading the field proves the address usable: from a wrong one the value would hardly be 11.
    EXPECT_EQ(11, VuDynamicCast<VuTestView>(pNode)->m_nodeData);

    VuTestMixed mixed;
    pNode = &mixed;
    VuTestMixin* pMixin = VuDynamicCast<VuTestMixin>(pNode);
    ASSERT_NE(nullptr, pMixin);
    EXPECT_EQ(static_cast<VuTestMixin*>(&mixed), pMixin);
    EXPECT_EQ(22, pMixin->m_mixinData);
    // The cast goes from the second base back to the whole object, so the pointer has to move
    // towards the start.
    EXPECT_EQ(&mixed, VuDynamicCast<VuTestMixed>(pMixin));
    EXPECT_EQ(static_cast<VuTestNode*>(&mixed), VuDynamicCast<VuTestNode>(pMixin)); // across bases

    VuTestTriple triple;
    VuTestExtra* pExtra = &triple;
    // Neither class derives from the other. The cast finds the complete VuTestTriple object first
    // and then moves to its VuTestMixin part.
    EXPECT_EQ(static_cast<VuTestMixin*>(&triple), VuDynamicCast<VuTestMixin>(pExtra));
}

TEST(Rtti, CreationByName)
{
    // The name picks the class to construct and the template argument the pointer type returned.
    // The caller owns the result, and deleting it through the base works because the destructor is
    // virtual.
    std::unique_ptr<VuTestView> pView(VuRTTINew<VuTestView>("VuTestPushButton"));
    ASSERT_NE(nullptr, pView);
    EXPECT_EQ(&VuTestPushButton::GetClassTypeInfo(), &pView->GetRuntimeTypeInfo());
    EXPECT_EQ(0, VuDynamicCast<VuTestPushButton>(pView.get())->m_pushData);

    std::unique_ptr<Root> pRoot(VuRTTINew<Root>(CVUString("Root"))); // a root marked instantiable
    ASSERT_NE(nullptr, pRoot);
    EXPECT_EQ(&Root::GetClassTypeInfo(), &pRoot->GetRuntimeTypeInfo());

    // VuTestMixin is the second base of VuTestTriple, so the new object's address must be
    // converted before it is returned; the value 22 read below confirms it.
    std::unique_ptr<VuTestMixin> pMixin(VuRTTINew<VuTestMixin>("VuTestTriple"));
    ASSERT_NE(nullptr, pMixin);
    EXPECT_EQ(&VuTestTriple::GetClassTypeInfo(), &pMixin->GetRuntimeTypeInfo());
    EXPECT_EQ(22, pMixin->m_mixinData);

    const CVURuntimeTypeInfo& push = VuTestPushButton::GetClassTypeInfo();
    void* pFirst = push.CreateVoidInstance();
    void* pSecond = push.CreateVoidInstance();
    EXPECT_NE(pFirst, pSecond);
    // The caller owns these objects too. A void pointer cannot be deleted properly, so each is
    // first cast back to the exact class that was constructed.
    delete static_cast<VuTestPushButton*>(pFirst);
    delete static_cast<VuTestPushButton*>(pSecond);
    // For a class marked non-instantiable the call returns null, which callers have to check for.
    EXPECT_EQ(nullptr, Beta::GetClassTypeInfo().CreateVoidInstance());
    EXPECT_FALSE(Beta::GetClassTypeInfo().IsInstantiable());
    EXPECT_TRUE(Alpha::GetClassTypeInfo().IsInstantiable());

    std::unique_ptr<VuTestNode> pNode(push.CreateInstance<VuTestNode>());
    EXPECT_NE(nullptr, pNode);

    // Value-initialised: fields that no constructor sets are zero.
    for (int i = 0; i < 4; ++i)
    {
        // Each pass frees its object before the next one allocates, so later passes may receive
        // memory that has been used. Zeros found there must come from the initialisation and not
        // from a fresh page.
        std::unique_ptr<VuTestNode> pZero(VuRTTINew<VuTestNode>("VuTestZeroFilled"));
        VuTestZeroFilled* pZeroFilled = VuDynamicCast<VuTestZeroFilled>(pZero.get());
        ASSERT_NE(nullptr, pZeroFilled);
        EXPECT_EQ(0, pZeroFilled->m_count);
        EXPECT_EQ(0.0, pZeroFilled->m_factor);
        EXPECT_EQ(nullptr, pZeroFilled->m_pPointer);
    }
}

TEST(Rtti, CreationFailuresWriteOneLineToStandardError)
{
    struct Case
    {
        // The name to create, followed by the exact line expected when VuTestView is requested.
        // VuTestTextNode fails on both counts, being neither a VuTestView nor instantiable, and
        // its line shows that the cast is checked first.
        std::string name;
        std::string line;
    } cases[] = {
        {"vutestview",
         "No class found with name 'vutestview'. The class may need to be registered using "
         "vutestview::GetClassTypeInfo().RegisterWithLinker().\n"},
        {"VuTestTextNode", "Instances of RTTI type with name 'VuTestTextNode' cannot be cast to the provided type "
                           "'VuTestView'.\n"},
        {"Root", "Instances of RTTI type with name 'Root' cannot be cast to the provided type 'VuTestView'.\n"},
    };
    for (const Case& c : cases)
    {
        // Remembered before the call, so the later comparison shows whether a node was built and
        // then thrown away.
        const int constructed = VuTestNode::s_constructed;
        testing::internal::CaptureStderr();
        // The capture is already running at this point and is read on the next line, so the text
        // compared is that of this one call.
        VuTestView* pView = VuRTTINew<VuTestView>(CVUString(c.name.c_str()));
        EXPECT_EQ(c.line, testing::internal::GetCapturedStderr()) << c.name;
        EXPECT_EQ(nullptr, pView);
        EXPECT_EQ(constructed, VuTestNode::s_constructed) << "nothing is constructed";
    }

    testing::internal::CaptureStderr();
    // VuTestNode is a base of the named class, so the cast check passes this time and the second
    // check, instantiability, produces the message.
    EXPECT_EQ(nullptr, VuRTTINew<VuTestNode>("VuTestTextNode"));
    EXPECT_EQ("RTTI type with name 'VuTestTextNode' cannot be instantiated.\n",
              testing::internal::GetCapturedStderr());
}

TEST(Rtti, LookupIsExact)
{
    EXPECT_EQ(&VuTestView::GetClassTypeInfo(), VuGetTypeInfo("VuTestView"));
    EXPECT_EQ(&VuTestView::GetClassTypeInfo(), VuGetTypeInfo(CVUString("VuTestView")));
    EXPECT_EQ(nullptr, VuGetTypeInfo("vutestview"));
    // One trailing space is enough to miss: names are not trimmed, and the lookup above shows that
    // case counts as well.
    EXPECT_EQ(nullptr, VuGetTypeInfo("VuTestView "));
    // The cast selects the overload for C strings, since a bare null pointer does not say which
    // one is meant.
    EXPECT_EQ(nullptr, VuGetTypeInfo(static_cast<const char*>(nullptr)));
    EXPECT_EQ(nullptr, VuGetTypeInfo(""));
    // Registered by the source-file macro during static initialisation.
    EXPECT_EQ(&VuTestPushButton::GetClassTypeInfo(), &VuTestPushButton::m_rRTTIRegistryInitializer);
}

TEST(RttiRegistry, QueriesFollowRegistryOrder)
{
    const CVURTTIRegistry& registry = CVURTTIRegistry::GetInstance();
    const CVURuntimeTypeInfo& view = VuTestView::GetClassTypeInfo();
    // Shorter names first: "CVUTestListView" (15 bytes) before "CVUTestImageView" (16).
    EXPECT_EQ((std::vector<std::string>{"VuTestMixed", "VuTestButton", "VuTestTriple", "CVUTestListView",
                                        "CVUTestImageView", "VuTestOffsetView"}),
              Names(registry.GetSubclassesTypeInfos(view, true)));
    // Passing false adds indirect subclasses. They are sorted into the same list and not grouped
    // by depth: VuTestPushButton comes last because it has 16 bytes like VuTestOffsetView and "P"
    // follows "O".
    EXPECT_EQ((std::vector<std::string>{"VuTestMixed", "VuTestButton", "VuTestTriple", "CVUTestListView",
                                        "CVUTestImageView", "VuTestOffsetView", "VuTestPushButton"}),
              Names(registry.GetSubclassesTypeInfos(view, false)));
    // The same order applies going up, so the list is no path from child to root. VuTestNode and
    // VuTestView both have 10 bytes and are ordered by their letters, with VuTestButton and its 12
    // bytes after them.
    EXPECT_EQ((std::vector<std::string>{"VuTestNode", "VuTestView", "VuTestButton"}),
              Names(registry.GetSuperclassesTypeInfos(VuTestPushButton::GetClassTypeInfo(), false)));
    EXPECT_EQ((std::vector<std::string>{"VuTestView", "VuTestMixin"}),
              Names(registry.GetSuperclassesTypeInfos(VuTestMixed::GetClassTypeInfo(), true)));
    // VuTestNode is reached through VuTestView and appears once, ahead of the direct bases because
    // of the sort.
    EXPECT_EQ((std::vector<std::string>{"VuTestNode", "VuTestView", "VuTestMixin"}),
              Names(registry.GetSuperclassesTypeInfos(VuTestMixed::GetClassTypeInfo(), false)));
    // Alpha is among the wanted names to show that it is absent: it has a base and so is not a
    // root.
    EXPECT_EQ((std::vector<std::string>{"Root", "VuTestNode", "VuTestExtra", "VuTestMixin"}),
              Only(Names(registry.GetRootTypeInfos()), {"Root", "VuTestNode", "VuTestMixin", "VuTestExtra", "Alpha"}));

    // The full listing is in plain name order.
    std::vector<std::string> all;
    // The key of an entry is the name under which the type was registered, which can differ from
    // the name in the descriptor.
    for (const auto& entry : registry.GetRegisteredTypes())
    {
        all.push_back(ToStd(entry.first));
    }
    EXPECT_EQ((std::vector<std::string>{"CVUTestImageView", "CVUTestListView", "Root", "VuTestButton"}),
              Only(all, {"VuTestButton", "CVUTestListView", "CVUTestImageView", "Root"}));
}

TEST(RttiRegistry, InheritanceTreeText)
{
    const CVURuntimeTypeInfo& root = Root::GetClassTypeInfo();
    // A child with siblings after it gets a tee and the last one a corner. The vertical bar before
    // AlphaOne is there because Beta still follows its parent; under a last child there would be
    // blanks instead.
    EXPECT_EQ("Root\n"
              "\u251C\u2500\u2500 Alpha\n"
              "\u2502   \u2514\u2500\u2500 AlphaOne\n"
              "\u2514\u2500\u2500 Beta (Non-instantiable)",
              Tree(root, false, false));
    EXPECT_EQ("Root\n"
              "|-- Alpha\n"
              "|   `-- AlphaOne\n"
              "`-- Beta (Non-instantiable)",
              Tree(root, false, true));
    // White marks names, gray the connecting lines and red the note on classes that cannot be
    // created. The root has no line in front of it, so its text starts with white.
    EXPECT_EQ("\\{color:white}Root\n"
              "\\{color:gray}\u251C\u2500\u2500 \\{color:white}Alpha\n"
              "\\{color:gray}\u2502   \u2514\u2500\u2500 \\{color:white}AlphaOne\n"
              "\\{color:gray}\u2514\u2500\u2500 \\{color:white}Beta\\{color:red} (Non-instantiable)",
              Tree(root, true, false));
    EXPECT_EQ("AlphaOne", Tree(AlphaOne::GetClassTypeInfo(), false, true)); // no subclasses: its line alone

    // Tree children in plain byte order: "CVUTestImageView" before "CVUTestListView".
    EXPECT_EQ("VuTestView\n"
              "|-- CVUTestImageView\n"
              "|-- CVUTestListView\n"
              "|-- VuTestButton\n"
              "|   `-- VuTestPushButton\n"
              "|-- VuTestMixed (2 bases: VuTestView and VuTestMixin)\n"
              "|-- VuTestOffsetView\n"
              "`-- VuTestTriple (3 bases: VuTestView, VuTestMixin and VuTestExtra)",
              Tree(VuTestView::GetClassTypeInfo(), false, true));
    // VuTestTriple appears under each of its registered bases, here the third one. The note on
    // bases counts registered ones only, which is why VuTestOffsetView has none in the tree above
    // despite its two C++ bases.
    EXPECT_EQ("\\{color:white}VuTestExtra\\{color:red} (Non-instantiable)\n"
              "\\{color:gray}`-- \\{color:white}VuTestTriple\\{color:gray} (3 bases: VuTestView, VuTestMixin and "
              "VuTestExtra)",
              Tree(VuTestExtra::GetClassTypeInfo(), true, true));
}

TEST(RttiRegistry, RegistrationWarnings)
{
    // A registry of its own lets the test overwrite and remove entries without disturbing the
    // global one that the other tests read.
    CVURTTIRegistry registry;
    const CVURuntimeTypeInfo& alpha = Alpha::GetClassTypeInfo();
    const CVURuntimeTypeInfo& beta = Beta::GetClassTypeInfo();

    testing::internal::CaptureStderr();
    // The helper returns the descriptor it was given, so a call to it can initialise a reference.
    EXPECT_EQ(&alpha, &registry.RegisterTypeHelper(alpha));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());

    testing::internal::CaptureStderr();
    // Two rules are broken at once: the given name differs from the descriptor's own, and "Alpha"
    // is already taken. Both warnings appear, the name mismatch first, and the registration still
    // goes ahead.
    registry.RegisterType(beta, "Alpha");
    EXPECT_EQ("WARNING: Registering a type with a different name [Alpha] than contained in the type itself [Beta]\n"
              "WARNING: Attempting to register the same RTTI type 'Alpha' multiple times. This can cause undefined "
              "behaviour.\n",
              testing::internal::GetCapturedStderr());
    EXPECT_EQ(&beta, registry.GetTypeForName("Alpha")); // the later registration replaces the earlier
    EXPECT_EQ("Beta", ToStd(beta.GetName()));
    // Lookup uses the registered name alone, so the descriptor cannot be found under the name it
    // contains.
    EXPECT_EQ(nullptr, registry.GetTypeForName("Beta"));

    testing::internal::CaptureStderr();
    // An unknown name causes a warning and changes nothing. Removing a known one warns as well but
    // does take effect, which leaves the registry empty.
    registry.UnregisterType("Gamma");
    registry.UnregisterType("Alpha");
    EXPECT_EQ("WARNING: Could not locate RTTI type with name 'Gamma'\n"
              "WARNING: Unregistering type with name 'Alpha'. This can cause undefined behaviour.\n",
              testing::internal::GetCapturedStderr());
    EXPECT_EQ(nullptr, registry.GetTypeForName("Alpha"));
    EXPECT_TRUE(registry.GetRegisteredTypes().empty());
}

// A converting assignment from a base-type pointer checks the object's
// registered type when both types are registered.
TEST(RttiSharedPtr, DynamicCastAndCheckedConversion)
{
    CVUSharedPtr<VuTestNode> node(new VuTestPushButton());
    CVUSharedPtr<CVUTestImageView> wrong = node.DynamicCast<CVUTestImageView>();
    EXPECT_TRUE(wrong.IsNull());
    // The failed cast took no share of the object, so the counts are as they were before it.
    EXPECT_EQ(Counts(1, 1), CountsOf(node));

    CVUSharedPtr<VuTestButton> button = node.DynamicCast<VuTestButton>();
    EXPECT_FALSE(button.IsNull());
    EXPECT_TRUE(button == node);
    // The cast result shares ownership with its source: one share for node and one for button.
    EXPECT_EQ(2u, node.GetUseCount());
    node.Reset();
    EXPECT_FALSE(button.IsNull()); // the cast result keeps the object alive
    EXPECT_EQ(1u, button.GetUseCount());

    CVUSharedPtr<const VuTestNode> constNode(button);
    // A const source needs a const target, and the cast still goes down from the root to the most
    // derived class.
    CVUSharedPtr<const VuTestPushButton> constPush = constNode.DynamicCast<const VuTestPushButton>();
    EXPECT_TRUE(constPush == button);

    CVUSharedPtr<VuTestNode> base(button);
    CVUSharedPtr<VuTestPushButton> push;
    // An assignment from a base pointer to a derived one compiles here and is settled at run time
    // by the object's registered type.
    push = base;
    EXPECT_TRUE(push == button);
    // Starts with an object of its own, so the assignment below shows that a failed conversion
    // clears the target and does not keep the old value.
    CVUSharedPtr<CVUTestListView> list(new CVUTestListView());
    list = base; // not a list view: the target becomes null
    EXPECT_TRUE(list.IsNull());
    EXPECT_EQ(5u, button.GetUseCount()); // button, constNode, constPush, base, push

    CVUSharedPtr<VuTestMixin> mixin;
    CVUSharedPtr<VuTestNode> mixedNode(new VuTestMixed());
    mixin = mixedNode; // across bases: the address is converted
    ASSERT_FALSE(mixin.IsNull());
    EXPECT_EQ(22, mixin->m_mixinData);
    // The two bases are unrelated, so the expected address is computed by going down to
    // VuTestMixed and up again; a single static_cast between them would not compile.
    EXPECT_EQ(static_cast<VuTestMixin*>(static_cast<VuTestMixed*>(mixedNode.Get())), mixin.Get());
}

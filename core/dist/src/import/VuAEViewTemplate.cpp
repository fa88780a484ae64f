/*
 * Wraps one parsed composition layout and builds scene nodes and timelines from it. The import
 * functions load the layout, have it validated and hand it to a private object, which the getters
 * and builders then read. BuildTree turns the active composition into nodes under a node the
 * caller supplies. BuildTimeline looks up a source by index, takes its backing store, creates a
 * timeline from that store and binds it to a node. A source therefore has to be registered under
 * its index before a timeline can be built from it, otherwise the result is null.
 */
#include "import/VuAEViewTemplate.h"

#include "AEFilter.pb.h"
#include "import/VuAEViewTemplatePriv.h"
#include "animation/VuTimeline.h"
#include "animation/VuTimelineBackingStore.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuAssetLocator.h"
#include "asset/VuAssetTimelineSource.h"
#include "asset/VuAssetViewTemplate.h"
#include "import/VuAEFilterUtilities.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "logging/VuLog.h"
#include "scenetree/VuSceneNode.h"
#include "view/VuSceneView.h"

namespace
{
const char* const LOG_TAG = "CVUViewTemplate";

// The source's store, or null when there is no source or its store cannot
// be loaded (a file that became unreadable after registration).
CVUSharedPtr<CVUTimelineBackingStore> StoreOf(const CVUSharedPtr<CVUAssetTimelineSource>& source)
{
    return source ? source->GetTimelineBackingStore() : CVUSharedPtr<CVUTimelineBackingStore>();
}

// Lets callers pass the result of CreateTimeline straight in: a null timeline skips the setup and
// comes back as null.
CVUTimeline* Bound(CVUTimeline* timeline, const CVUSharedPtr<CVUTimelineBackingStore>& store, CVUSceneNode* node)
{
    if (timeline != nullptr)
    {
        CVUAEFilterUtilities::SetupTimeline(timeline, store, node);
    }
    return timeline;
}
}  // namespace

// Takes ownership of priv, which the destructor deletes, so the caller must neither free it nor
// share it with a second template.
CVUAEViewTemplate::CVUAEViewTemplate(CVUAEViewTemplatePriv* priv) : m_pPriv(priv) {}

CVUAEViewTemplate::~CVUAEViewTemplate()
{
    delete m_pPriv;
}

CVUAEViewTemplate* CVUAEViewTemplate::ImportCompositionTemplate(const CVUString& name)
{
    return ImportCompositionTemplateFromPath(
        CVUAssetLoader::GetAssetLocator()->GetPath(name, CVUAssetViewTemplate::GetClassTypeInfo()));
}

CVUAEViewTemplate* CVUAEViewTemplate::ImportCompositionTemplateFromPath(const CVUString& path)
{
    aefilter::AELayout* layout = new aefilter::AELayout();
    if (!CVUAEFilterUtilities::LoadLayout(*layout, path))
    {
        // No template owns the layout yet on this path, so it has to be freed here.
        delete layout;
        return nullptr;
    }
    // Numbers that would become sizes, counts or ints are checked once here,
    // before anything is built from them.
    CVUAEFilterUtilities::ValidateLayout(*layout);
    return new CVUAEViewTemplate(new CVUAEViewTemplatePriv(layout));
}

void CVUAEViewTemplate::SetTimelineSource(unsigned int index, CVUSharedPtr<CVUAssetTimelineSource> source)
{
    // A taken index keeps its first source.
    m_pPriv->m_timelineSources.insert(std::make_pair(index, source));
}

// Uses find rather than operator[], so asking for an unknown index returns null without adding an
// empty entry that would block a later SetTimelineSource for that index.
CVUSharedPtr<CVUAssetTimelineSource> CVUAEViewTemplate::GetTimelineSource(unsigned int index)
{
    std::map<unsigned int, CVUSharedPtr<CVUAssetTimelineSource> >::const_iterator it =
        m_pPriv->m_timelineSources.find(index);
    return it != m_pPriv->m_timelineSources.end() ? it->second : CVUSharedPtr<CVUAssetTimelineSource>();
}

CVUTimeline* CVUAEViewTemplate::BuildTimeline(CVUSceneNode* node)
{
    return BuildTimeline(node, DEFAULT_TIMELINE_INDEX);
}

CVUTimeline* CVUAEViewTemplate::BuildTimeline(CVUSceneNode* node, const CVUString& markerName)
{
    return BuildTimeline(node, DEFAULT_TIMELINE_INDEX, markerName);
}

CVUTimeline* CVUAEViewTemplate::BuildTimeline(CVUSceneNode* node, CVUMarkerData::MARKER_ID markerID)
{
    return BuildTimeline(node, DEFAULT_TIMELINE_INDEX, markerID);
}

CVUTimeline* CVUAEViewTemplate::BuildTimeline(CVUSceneNode* node, int start, int end)
{
    return BuildTimeline(node, DEFAULT_TIMELINE_INDEX, start, end);
}

CVUTimeline* CVUAEViewTemplate::BuildTimeline(CVUSceneNode* node, unsigned int index)
{
    // The local shared pointer holds the store until the new timeline has been bound.
    CVUSharedPtr<CVUTimelineBackingStore> store = StoreOf(GetTimelineSource(index));
    return store ? Bound(store->CreateTimeline(), store, node) : nullptr;
}

CVUTimeline* CVUAEViewTemplate::BuildTimeline(CVUSceneNode* node, unsigned int index, const CVUString& markerName)
{
    CVUSharedPtr<CVUTimelineBackingStore> store = StoreOf(GetTimelineSource(index));
    return store ? Bound(store->CreateTimeline(markerName), store, node) : nullptr;
}

CVUTimeline* CVUAEViewTemplate::BuildTimeline(CVUSceneNode* node, unsigned int index,
                                              CVUMarkerData::MARKER_ID markerID)
{
    CVUSharedPtr<CVUTimelineBackingStore> store = StoreOf(GetTimelineSource(index));
    return store ? Bound(store->CreateTimeline(markerID), store, node) : nullptr;
}

CVUTimeline* CVUAEViewTemplate::BuildTimeline(CVUSceneNode* node, unsigned int index, int start, int end)
{
    // This check must precede the casts below, because a negative start or length would become a
    // huge unsigned value. Equal start and end pass and give a length of 0.
    if (start < 0 || end < start)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Invalid timeline range from %d to %d ms", start, end);
        return nullptr;
    }
    CVUSharedPtr<CVUTimelineBackingStore> store = StoreOf(GetTimelineSource(index));
    if (!store)
    {
        return nullptr;
    }
    // The second argument is a length, not an end time: a range from 500 to 2000 calls
    // CreateTimeline(500, 1500).
    return Bound(store->CreateTimeline(static_cast<VU_UINT64>(start), static_cast<VU_UINT64>(end - start)), store,
                 node);
}

void CVUAEViewTemplate::GetSize(float& width, float& height) const
{
    width = GetWidth();
    height = GetHeight();
}

float CVUAEViewTemplate::GetHeight() const
{
    return m_pPriv->m_pLayout->activecomp().height();
}

float CVUAEViewTemplate::GetWidth() const
{
    return m_pPriv->m_pLayout->activecomp().width();
}

float CVUAEViewTemplate::GetDefaultCameraDistance() const
{
    return m_pPriv->GetDefaultCameraDistance();
}

CVUString CVUAEViewTemplate::GetName() const
{
    return CVUString(m_pPriv->m_pLayout->activecomp().name());
}

const CVUString& CVUAEViewTemplate::GetViewClassName() const
{
    return m_pPriv->m_viewClassName;
}

bool CVUAEViewTemplate::GetBackgroundColor(CVUColor* color) const
{
    const aefilter::AEComposition& comp = m_pPriv->m_pLayout->activecomp();
    // A composition without a background colour and a null pointer both give false, and the
    // caller's colour stays as it was.
    if (!comp.has_bgcolor() || color == nullptr)
    {
        return false;
    }
    *color = CVUAEFilterUtilities::GetCVUColorFromAEColor(comp.bgcolor());
    return true;
}

// Writes to value only when the key is found, so a caller can preset a default and ignore a false
// result.
bool CVUAEViewTemplate::GetProperty(const CVUString& key, CVUString* value) const
{
    if (value == nullptr)
    {
        return false;
    }
    PropertyMap::const_iterator it = m_pPriv->m_properties.find(key);
    if (it == m_pPriv->m_properties.end())
    {
        return false;
    }
    *value = it->second;
    return true;
}

const CVUViewTemplate::PropertyMap& CVUAEViewTemplate::GetProperties() const
{
    return m_pPriv->m_properties;
}

const CVUViewTemplate::NameList& CVUAEViewTemplate::GetChildTemplateNames() const
{
    return m_pPriv->m_childTemplateNames;
}

VU_UINT32 CVUAEViewTemplate::GetApproximateSize() const
{
    // An estimate: each child name counts as one string object without its characters, and the
    // entries of the property and timeline source maps are not added.
    size_t size = sizeof(*this) + sizeof(*m_pPriv) + m_pPriv->m_childTemplateNames.size() * sizeof(CVUString);
    if (m_pPriv->m_pLayout != nullptr)
    {
        size += m_pPriv->m_pLayout->SpaceUsedLong();
    }
    return static_cast<VU_UINT32>(size);
}

bool CVUAEViewTemplate::BuildTree(CVUSceneNode* node)
{
    if (node == nullptr)
    {
        // No node means nothing to build, which counts as success. The other exit returns true as
        // well, so the result does not tell whether nodes were added.
        return true;
    }
    // One build's source list and node list live only for this call.
    VU_SCENE_SOURCE_LIST sources;
    VU_NODE_LIST nodes;
    // The sources come first because node creation is given this list.
    CVUAEFilterUtilities::LoadSources(*m_pPriv->m_pLayout, sources);
    CVUAEFilterUtilities::CreateNodesFromComposition(node->GetSceneManager(), &m_pPriv->m_pLayout->activecomp(),
                                                     &sources, &nodes);
    // Must run before the camera lookup below, which searches the node's children for the
    // composition's own camera.
    CVUAEFilterUtilities::AddNodes(node, &nodes);

    // The adjustment layers film the composition through its own camera, or
    // through one generated for this step only.
    const aefilter::AEComposition& composition = m_pPriv->m_pLayout->activecomp();
    CVUPerspectiveCameraSceneNode* camera = node->GetChild<CVUPerspectiveCameraSceneNode>(1u);
    CVUPerspectiveCameraSceneNode* generated = nullptr;
    if (camera == nullptr)
    {
        CVUString name(composition.name().c_str());
        name.Append("_GeneratedCamera");
        // A composition named Intro gets a camera named Intro_GeneratedCamera, with the distance
        // and size taken from the layout. It is never added to the node, so this function has to
        // free it.
        generated = CVUPerspectiveCameraSceneNode::BuildDefaultCamera(name, composition.defaultcameradistance(),
                                                                      composition.width(), composition.height());
        camera = generated;
    }
    CVUAEFilterUtilities::ProcessAdjustmentLayerEffects(&nodes, camera);
    // Still null when the composition has its own camera, and deleting null does nothing, so a
    // camera belonging to the tree is never freed here. After this line camera may dangle and must
    // not be used.
    delete generated;

    CVUSceneView* view = VuDynamicCast<CVUSceneView>(node);
    if (view != nullptr)
    {
        // Only a scene view has an anchor list, and it is built once the new nodes are attached;
        // other node types skip this step.
        view->BuildAnchorList();
    }

    // Works on the same node list as the steps above, so the list has to stay alive until this
    // call returns.
    CVUAEFilterUtilities::BuildSubTree(node->GetSceneManager(), &nodes);
    return true;
}

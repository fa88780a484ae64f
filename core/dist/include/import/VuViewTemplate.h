#ifndef VUVIEWTEMPLATE_H
#define VUVIEWTEMPLATE_H

#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "animation/VuMarkerData.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuColor.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

class CVUAssetTimelineSource;
class CVUAssetViewTemplate;
class CVUSceneManager;
class CVUSceneNode;
class CVUSceneView;
class CVUTimeline;

// A named, reusable composition from which views and their timelines are
// built. One ".layout" file gives one template; a view-template asset holds
// it and any number of views are built from it.
class CVUViewTemplate
{
public:
    // The index of the timeline source read from the ".timeline" file of the
    // template's own name.
    static constexpr unsigned int DEFAULT_TIMELINE_INDEX = 0;

    typedef std::map<CVUString, CVUString> PropertyMap;
    typedef std::vector<CVUString> NameList;

    virtual ~CVUViewTemplate() {}

    // Registers a source under the index; a taken index keeps its first source.
    virtual void SetTimelineSource(unsigned int index, CVUSharedPtr<CVUAssetTimelineSource> source) = 0;
    // The source under the index, or null.
    virtual CVUSharedPtr<CVUAssetTimelineSource> GetTimelineSource(unsigned int index) = 0;

    // New timelines bound to the node's draw children, owned by the caller;
    // null without a source under the index (0 for the forms without one), or
    // without the named marker. The (start, end) forms take the range from
    // start to end in milliseconds; a negative start or an end below the
    // start gives null.
    virtual CVUTimeline* BuildTimeline(CVUSceneNode* node) = 0;
    virtual CVUTimeline* BuildTimeline(CVUSceneNode* node, const CVUString& markerName) = 0;
    virtual CVUTimeline* BuildTimeline(CVUSceneNode* node, CVUMarkerData::MARKER_ID markerID) = 0;
    virtual CVUTimeline* BuildTimeline(CVUSceneNode* node, int start, int end) = 0;
    virtual CVUTimeline* BuildTimeline(CVUSceneNode* node, unsigned int index) = 0;
    virtual CVUTimeline* BuildTimeline(CVUSceneNode* node, unsigned int index, const CVUString& markerName) = 0;
    virtual CVUTimeline* BuildTimeline(CVUSceneNode* node, unsigned int index,
                                       CVUMarkerData::MARKER_ID markerID) = 0;
    virtual CVUTimeline* BuildTimeline(CVUSceneNode* node, unsigned int index, int start, int end) = 0;

    virtual void GetSize(float& width, float& height) const = 0;
    virtual float GetHeight() const = 0;
    virtual float GetWidth() const = 0;
    // The distance of the camera made for a composition without one.
    virtual float GetDefaultCameraDistance() const;
    virtual CVUString GetName() const = 0;
    // The registered class of the views built from it; empty for the plain view.
    virtual const CVUString& GetViewClassName() const = 0;
    // The background colour in *color and true; false (colour untouched) without one.
    virtual bool GetBackgroundColor(CVUColor* color) const = 0;
    // False for a null output or a missing key.
    virtual bool GetProperty(const CVUString& key, CVUString* value) const = 0;
    virtual const PropertyMap& GetProperties() const = 0;
    virtual const NameList& GetChildTemplateNames() const = 0;
    // A byte estimate for the asset cache.
    virtual VU_UINT32 GetApproximateSize() const = 0;
    // Builds the composition's nodes under the node.
    virtual bool BuildTree(CVUSceneNode* node) = 0;

    // The registered view-template asset "<name>.layout", loaded and
    // registered when absent; null on failure.
    static CVUSharedPtr<CVUAssetViewTemplate> GetViewTemplate(const CVUString& name);
    // Width and height of that template's composition; (0, 0) without one.
    static glm::vec2 GetViewTemplateSize(const CVUString& name);
    // A new view of the template's class built from the asset, owned by the
    // caller; null when the class cannot be created.
    static CVUSceneView* BuildView(CVUSceneManager* sceneManager, const CVUSharedPtr<CVUAssetViewTemplate>& asset);
};

#endif

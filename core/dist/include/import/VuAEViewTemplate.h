/*
 * Builds scene nodes and timelines from one parsed layout file, as often as views of it are
 * needed. A static import creates the template, BuildTree puts the composition's nodes under a
 * given node, and BuildTimeline binds a new timeline to that node's draw children. The state sits
 * behind one private pointer, so users of the header do not depend on its type.
 */
#ifndef VUAEVIEWTEMPLATE_H
#define VUAEVIEWTEMPLATE_H

#include "import/VuViewTemplate.h"

class CVUAEViewTemplatePriv;

// The view template of one parsed ".layout" file.
class CVUAEViewTemplate : public CVUViewTemplate
{
public:
    // Takes ownership of the private object.
    explicit CVUAEViewTemplate(CVUAEViewTemplatePriv* priv);
    // Defined out of line because the private type is incomplete here.
    virtual ~CVUAEViewTemplate();

    // Resolves a bare template name in the layout directories and imports it.
    static CVUAEViewTemplate* ImportCompositionTemplate(const CVUString& name);
    // Reads a ".layout" file into a new template owned by the caller; null on failure.
    static CVUAEViewTemplate* ImportCompositionTemplateFromPath(const CVUString& path);

    virtual void SetTimelineSource(unsigned int index, CVUSharedPtr<CVUAssetTimelineSource> source) override;
    virtual CVUSharedPtr<CVUAssetTimelineSource> GetTimelineSource(unsigned int index) override;

    virtual CVUTimeline* BuildTimeline(CVUSceneNode* node) override;
    virtual CVUTimeline* BuildTimeline(CVUSceneNode* node, const CVUString& markerName) override;
    virtual CVUTimeline* BuildTimeline(CVUSceneNode* node, CVUMarkerData::MARKER_ID markerID) override;
    // Two plain ints after the node select this range form: (node, 0, 500) covers 0 to 500 ms of
    // source 0, while (node, 1u, 0, 500) takes the same range from source 1.
    virtual CVUTimeline* BuildTimeline(CVUSceneNode* node, int start, int end) override;
    virtual CVUTimeline* BuildTimeline(CVUSceneNode* node, unsigned int index) override;
    virtual CVUTimeline* BuildTimeline(CVUSceneNode* node, unsigned int index, const CVUString& markerName) override;
    virtual CVUTimeline* BuildTimeline(CVUSceneNode* node, unsigned int index,
                                       CVUMarkerData::MARKER_ID markerID) override;
    virtual CVUTimeline* BuildTimeline(CVUSceneNode* node, unsigned int index, int start, int end) override;

    virtual void GetSize(float& width, float& height) const override;
    virtual float GetHeight() const override;
    virtual float GetWidth() const override;
    virtual float GetDefaultCameraDistance() const override;
    virtual CVUString GetName() const override;
    virtual const CVUString& GetViewClassName() const override;
    virtual bool GetBackgroundColor(CVUColor* color) const override;
    virtual bool GetProperty(const CVUString& key, CVUString* value) const override;
    virtual const PropertyMap& GetProperties() const override;
    virtual const NameList& GetChildTemplateNames() const override;
    virtual VU_UINT32 GetApproximateSize() const override;
    // Run this before BuildTimeline on the same node, since a track whose layer has no draw child
    // there stays unbound.
    virtual bool BuildTree(CVUSceneNode* node) override;

private:
    // Copying is ruled out because two templates would then own the same private object.
    CVUAEViewTemplate(const CVUAEViewTemplate&) = delete;
    CVUAEViewTemplate& operator=(const CVUAEViewTemplate&) = delete;

    CVUAEViewTemplatePriv* m_pPriv;
};

#endif

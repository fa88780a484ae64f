#ifndef VUOUTLININGWIDGET_H
#define VUOUTLININGWIDGET_H

#include <vector>

#include "asset/VuAssetViewTemplate.h"
#include "debug/VuDevWidget.h"
#include "smartptr/VuSharedPtr.h"

class CVUSceneNode;

// Outlines over the bounds of the running scenes' nodes: turned on, it puts
// an outline view (coloured by depth, in one of six styles) over every node
// below the scene roots but the panel's own nodes and cameras; turned off, it
// dismisses them. The style is chosen among the configuration items.
class CVUOutliningWidget : public CVUDevWidget
{
public:
    CVUOutliningWidget();
    virtual ~CVUOutliningWidget();

    virtual void OnPanelItemClicked() override;
    virtual void OnConfigurationItemClicked(int index) override;
    virtual ConfigurationItems GetConfigurationButtonTitles() const override;

    // The scene manager's logical root, above every staged scene, whether or
    // not the panel's own scene is staged; null while the panel has no view.
    CVUSceneNode* GetRootNode() const;
    // The name of every outline view the widget creates.
    static const CVUString& GetOutlineName();
    // The template of a style (0 to 5), loaded on first use; null when missing.
    CVUSharedPtr<CVUAssetViewTemplate> GetOutlineTemplate(unsigned int style);

    void SetupOutlines();
    void DeleteExistingOutlines();
    void RecursiveDeleteExistingOutlines(CVUSceneNode* node);
    void RecursiveSetOutline(const CVUSharedPtr<CVUAssetViewTemplate>& outlineTemplate, CVUSceneNode* node,
                             unsigned int depth);

    int GetOutlineStyle() const { return m_nOutlineStyle; }

private:
    std::vector<CVUSharedPtr<CVUAssetViewTemplate> > m_vOutlineTemplates;
    int m_nOutlineStyle;
};

#endif

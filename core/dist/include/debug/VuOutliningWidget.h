#ifndef VUOUTLININGWIDGET_H
#define VUOUTLININGWIDGET_H

#include <vector>

#include "asset/VuAssetViewTemplate.h"
#include "debug/VuDevWidget.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "smartptr/VuSharedPtr.h"

class CVUSceneNode;

// Outlines over the bounds of the running scenes' nodes: turned on, it puts
// an outline view (coloured by depth, in one of six styles) over every node
// below the scene roots but the panel's own nodes and cameras; turned off, it
// dismisses them, on the screens staged at that moment and on those off the
// stage alike. The style is chosen among the configuration items.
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

    // Dismisses the existing outlines, then outlines the staged scenes in the
    // current style; nothing without a root node.
    void SetupOutlines();
    // Dismisses the outlines under the root and every outline view this
    // widget made that still exists, staged or not.
    void DeleteExistingOutlines();
    void RecursiveDeleteExistingOutlines(CVUSceneNode* node);
    void RecursiveSetOutline(const CVUSharedPtr<CVUAssetViewTemplate>& outlineTemplate, CVUSceneNode* node,
                             unsigned int depth);

    int GetOutlineStyle() const { return m_nOutlineStyle; }

private:
    // Dismisses, with animation, the outline views this widget made that still
    // exist, and forgets them.
    void DismissMadeOutlines();

    std::vector<CVUSharedPtr<CVUAssetViewTemplate> > m_vOutlineTemplates;
    // The outline views made since the last dismissal, through their proxies:
    // a view deleted with its node, or after its own dismissal, reads null.
    // Screens off the stage keep their outlines, out of reach of a walk from
    // the root.
    std::vector<CVUSharedPtr<CVUSceneNodeProxy> > m_vMadeOutlines;
    int m_nOutlineStyle;
};

#endif

/*
 * Adds outline views to nodes of the scene tree and removes them again, as a dev panel item with
 * selectable styles. A click flips the active state and sets up or deletes the outlines; picking a
 * style while active rebuilds them. SetupOutlines clears the old outlines, takes the cached
 * template of the chosen style and walks the tree from the scenes root. Outlines are found again
 * by their shared name and view type, and through the proxies in m_vMadeOutlines.
 */
#include "debug/VuOutliningWidget.h"

#include "debug/VuDevPanel.h"
#include "debug/VuOutlineView.h"
#include "import/VuViewTemplate.h"
#include "logging/VuLog.h"
#include "scenetree/VuAbstractCameraSceneNode.h"
#include "view/VuSceneView.h"

namespace
{
const char* const LOG_TAG = "CVUOutliningWidget";
const char* const OUTLINE_NAME_SUFFIX = "-Outline";

struct OutlineStyle
{
    const char* title;
    const char* subtitle;
    const char* templateName;
};

// The row number is the style index shared by the menu entries, m_nOutlineStyle and the cached
// templates, so their order must stay the same.
const OutlineStyle STYLES[] = {
    {"Thin Outline", "", "VuroEngineDevPanel_OutlineThin"},
    {"Thick Outline", "", "VuroEngineDevPanel_OutlineThick"},
    {"Solid Fill", "Fills all views with a semi-transparent color.", "VuroEngineDevPanel_OutlineSolid"},
    {"Fill + Outline", "Shows both a solid fill and a thin outline.", "VuroEngineDevPanel_OutlineSolidWithLine"},
    {"Info Square", "Include nodes' names.", "VuroEngineDevPanel_OutlineInfo"},
    {"More Info Square", "Include nodes' names and positions.", "VuroEngineDevPanel_OutlineMoreInfo"},
};
const int STYLE_COUNT = static_cast<int>(sizeof(STYLES) / sizeof(STYLES[0]));
}  // namespace

CVUOutliningWidget::CVUOutliningWidget()
    : CVUDevWidget(CVUString("View Outlines"), CVUString("Show the bounds of scene nodes.")), m_nOutlineStyle(0)
{
    m_nState = STATE_INACTIVE;
    SetUsesConfigurationItems(true);
}

CVUOutliningWidget::~CVUOutliningWidget() {}

const CVUString& CVUOutliningWidget::GetOutlineName()
{
    // Built on the first call and kept for later ones. The name contains the dev panel prefix,
    // which also makes the scene tree viewer leave outlines out of its list.
    static const CVUString name = CVUString(CVUDevPanel::DEV_PANEL_ASSETS_PREFIX) + CVUString(OUTLINE_NAME_SUFFIX);
    return name;
}

void CVUOutliningWidget::OnPanelItemClicked()
{
    if (m_nState == STATE_INACTIVE)
    {
        m_nState = STATE_ACTIVE;
        SetupOutlines();
        if (m_pParentPanel != nullptr)
        {
            m_pParentPanel->Close();
        }
    }
    else
    {
        m_nState = STATE_INACTIVE;
        DeleteExistingOutlines();
    }
}

CVUDevWidget::ConfigurationItems CVUOutliningWidget::GetConfigurationButtonTitles() const
{
    ConfigurationItems items;
    items.reserve(STYLE_COUNT);
    for (int i = 0; i < STYLE_COUNT; ++i)
    {
        CVUString title(STYLES[i].title);
        if (i == m_nOutlineStyle)
        {
            title.Append(CVUString(" [Active]"));
        }
        items.push_back(std::make_pair(title, CVUString(STYLES[i].subtitle)));
    }
    return items;
}

void CVUOutliningWidget::OnConfigurationItemClicked(int index)
{
    // Only the six offered styles exist.
    if (index < 0 || index >= STYLE_COUNT)
    {
        return;
    }
    // Stored before either branch, because SetupOutlines selects its template by this value.
    m_nOutlineStyle = index;
    if (m_nState == STATE_ACTIVE)
    {
        SetupOutlines();
    }
    else
    {
        SimulatePanelItemClicked();
    }
    if (m_pParentPanel != nullptr)
    {
        m_pParentPanel->Close();
    }
}

CVUSceneNode* CVUOutliningWidget::GetRootNode() const
{
    if (m_pParentPanel == nullptr || m_pParentPanel->GetPanelView() == nullptr)
    {
        return nullptr;
    }
    return GetScenesRoot();
}

// Loads all the templates on first use, then serves them by style index. A negative style cast to
// unsigned becomes a huge value, so the upper bound check turns it away too.
CVUSharedPtr<CVUAssetViewTemplate> CVUOutliningWidget::GetOutlineTemplate(unsigned int style)
{
    if (m_vOutlineTemplates.empty())
    {
        m_vOutlineTemplates.reserve(STYLE_COUNT);
        for (int i = 0; i < STYLE_COUNT; ++i)
        {
            m_vOutlineTemplates.push_back(CVUViewTemplate::GetViewTemplate(CVUString(STYLES[i].templateName)));
        }
    }
    if (style >= m_vOutlineTemplates.size())
    {
        return CVUSharedPtr<CVUAssetViewTemplate>();
    }
    return m_vOutlineTemplates[style];
}

void CVUOutliningWidget::SetupOutlines()
{
    // The root is checked before anything is deleted, so without a panel view the existing
    // outlines stay as they are.
    CVUSceneNode* root = GetRootNode();
    if (root == nullptr)
    {
        return;
    }
    DeleteExistingOutlines();
    RecursiveSetOutline(GetOutlineTemplate(static_cast<unsigned int>(m_nOutlineStyle)), root, 0);
}

// Works in two passes: the walk finds outlines under the current root by name and type, then the
// list reaches those made here that the walk did not meet, even when there is no root.
void CVUOutliningWidget::DeleteExistingOutlines()
{
    CVUSceneNode* root = GetRootNode();
    if (root != nullptr)
    {
        RecursiveDeleteExistingOutlines(root);
    }
    DismissMadeOutlines();
}

void CVUOutliningWidget::DismissMadeOutlines()
{
    // Taken out first: nothing a dismissal sets off can reach the list walked.
    std::vector<CVUSharedPtr<CVUSceneNodeProxy> > made;
    made.swap(m_vMadeOutlines);
    for (const CVUSharedPtr<CVUSceneNodeProxy>& proxy : made)
    {
        // Dismissing an outline already on its way out changes nothing.
        CVUOutlineView* outline = VuDynamicCast<CVUOutlineView>(proxy->GetNode());
        if (outline != nullptr)
        {
            outline->Dismiss(true);
        }
    }
}

void CVUOutliningWidget::RecursiveDeleteExistingOutlines(CVUSceneNode* node)
{
    CVUOutlineView* outline = VuDynamicCast<CVUOutlineView>(node);
    if (outline != nullptr && outline->GetName() == GetOutlineName())
    {
        outline->Dismiss(true);
    }
    // A dismissal may end at once and detach the outline: walk a snapshot.
    const unsigned int count = node->GetChildCount();
    std::vector<CVUSceneNode*> children;
    children.reserve(count);
    for (unsigned int i = 0; i < count; ++i)
    {
        children.push_back(node->GetChild(i));
    }
    for (CVUSceneNode* child : children)
    {
        if (child != nullptr)
        {
            RecursiveDeleteExistingOutlines(child);
        }
    }
}

void CVUOutliningWidget::RecursiveSetOutline(const CVUSharedPtr<CVUAssetViewTemplate>& outlineTemplate,
                                             CVUSceneNode* node, unsigned int depth)
{
    const CVUString& outlineName = GetOutlineName();
    // An outline is inserted at index 0 before its siblings are counted, so the walk meets the
    // outlines it has just made and turns back here.
    if (node->GetName() == outlineName && VuDynamicCast<CVUOutlineView>(node) != nullptr)
    {
        return;
    }
    const CVUSceneNode* panelView = m_pParentPanel != nullptr ? m_pParentPanel->GetPanelView() : nullptr;
    // Returning here skips the whole subtree, not just this node, so nothing below a camera or the
    // panel view is outlined. An empty template ends the walk at the root.
    if (node == panelView ||
        node->GetName().Contains(CVUString(CVUDevPanel::DEV_PANEL_ASSETS_PREFIX), CVUString::CASE_SENSITIVE) ||
        VuDynamicCast<CVUAbstractCameraSceneNode>(node) != nullptr || !outlineTemplate)
    {
        return;
    }
    // Nodes without a grandparent get no outline, but their children are still walked. If the root
    // has no parent, depths 0 and 1 are passed over and the first outlines appear at depth 2.
    if (node->GetParent() != nullptr && node->GetParent()->GetParent() != nullptr)
    {
        CVUSceneManager* manager = node->GetSceneManager();
        if (manager == nullptr)
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Scene node with name [%s] has no associated scene manager.",
                   node->GetName().GetData());
        }
        else
        {
            CVUOutlineView* outline = new CVUOutlineView();
            // A template that cannot build leaves the outline empty (Init
            // reports it) rather than stopping the application.
            if (!outline->BuildFromTemplate(manager, outlineTemplate))
            {
                outline->MarkLeftEmpty();
            }
            outline->Init();
            outline->SetName(outlineName);
            node->AddChild(outline, 0);
            outline->ConfigureForDepth(depth);
            outline->ShowOutline(true);
            m_vMadeOutlines.push_back(outline->GetSceneNodeProxy());
        }
    }
    const unsigned int count = node->GetChildCount();
    // The fixed count keeps children appended meanwhile from prolonging the walk, and the fresh
    // count keeps the index in range if the list shrinks.
    for (unsigned int i = 0; i < count && i < node->GetChildCount(); ++i)
    {
        RecursiveSetOutline(outlineTemplate, node->GetChild(i), depth + 1);
    }
}

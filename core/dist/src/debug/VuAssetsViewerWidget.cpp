/*
 * Lists the loaded assets with their memory use in a developer panel and shows a clicked texture
 * enlarged. CreateView builds the view and binds the enlarging animation to it; OnShow sorts the
 * assets, merges runs of geometry batch buffers, adds up the totals and fills the list; OnHide
 * empties it again. A click on a row arrives at OnAssetClicked, which sets the picture and starts
 * the animation, and the end of the animation moves the focus. m_pPreviousFocus spans that path
 * and is cleared wherever the view it points to may disappear.
 */
#include "debug/VuAssetsViewerWidget.h"

#include <algorithm>

#include "asset/VuAssetBufferObjectData.h"
#include "asset/VuAssetFramebuffer.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetShaderObject.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTextureBase.h"
#include "asset/VuAssetTextureFramebuffer.h"
#include "asset/VuAssetTimelineSource.h"
#include "asset/VuAssetViewTemplate.h"
#include "debug/VuAssetsViewerAssetType.h"
#include "debug/VuAssetsViewerAssetView.h"
#include "debug/VuAssetsViewerListItem.h"
#include "debug/VuAssetsViewerSummaryListItem.h"
#include "debug/VuDevPanel.h"
#include "event/VuKeyEvent.h"
#include "framework/VuFramework.h"
#include "import/VuViewTemplate.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuTextSceneNode.h"
#include "view/VuImageView.h"
#include "view/VuListView.h"
#include "view/VuPushButtonView.h"

namespace
{
const CVUString LOG_TAG("CVUDevWidgetAssetsViewer");
const CVUString ASSETS_VIEWER_WIDGET_TEMPLATE_NAME("VuroEngineDevPanel_AssetsViewerWidget");
const CVUString ASSETS_VIEWER_ITEM_TEMPLATE_NAME("VuroEngineDevPanel_AssetsViewerListItem");
const CVUString ASSETS_VIEWER_SUMMARY_ITEM_TEMPLATE_NAME("VuroEngineDevPanel_AssetsViewerSummary");
// The open bracket ends the prefix, so buffers that differ in what follows it belong to the same
// group.
const CVUString GEOMETRY_BATCH_PREFIX("GeometryBatchBuffer[");

// Main-memory plus GPU bytes, in 64 bits so that large assets do not wrap.
unsigned long long ApproximateBytes(const CVUAsset& asset)
{
    const std::pair<VU_UINT32, VU_UINT32> size = asset.GetApproximateSize();
    return static_cast<unsigned long long>(size.first) + static_cast<unsigned long long>(size.second);
}

// The first match wins. System assets are tested before the classes, so a system texture is
// counted under System and not under Textures.
CVUAssetsViewerAssetType Classify(CVUAssetManager* assets, const CVUSharedPtr<CVUAsset>& asset)
{
    if (assets->IsSystemAsset(asset.StaticCast<const CVUAsset>()))
    {
        return VU_ASSETS_VIEWER_SYSTEM;
    }
    if (asset.DynamicCast<CVUAssetTextureBase>())
    {
        return VU_ASSETS_VIEWER_TEXTURES;
    }
    if (asset.DynamicCast<CVUAssetTimelineSource>())
    {
        return VU_ASSETS_VIEWER_TIMELINES;
    }
    if (asset.DynamicCast<CVUAssetBufferObjectData>())
    {
        return VU_ASSETS_VIEWER_BUFFERS;
    }
    if (asset.DynamicCast<CVUAssetViewTemplate>())
    {
        return VU_ASSETS_VIEWER_VIEW_TEMPLATES;
    }
    if (asset.DynamicCast<CVUAssetShaderObject>() || asset.DynamicCast<CVUAssetShaderProgram>())
    {
        return VU_ASSETS_VIEWER_SHADERS;
    }
    if (asset.DynamicCast<CVUAssetFramebuffer>())
    {
        return VU_ASSETS_VIEWER_FRAMEBUFFERS;
    }
    return VU_ASSETS_VIEWER_OTHER;
}

bool StartsWithGeometryBatchPrefix(const CVUString& name)
{
    return name.StartsWith(GEOMETRY_BATCH_PREFIX, static_cast<CVUString::CASE_MODE>(0));
}
}  // namespace

CVUAssetsViewerWidget::CVUAssetsViewerWidget()
    : CVUDevWidgetWithView(CVUString("Assets Viewer"), CVUString("View loaded assets and memory usage.")),
      m_pPreviousFocus(nullptr)
{
    // Both directions of the animation end in this one handler, which tells them apart by the
    // toggle's state.
    m_LargeViewToggle.AnimationEnded.Connect(*this, &CVUAssetsViewerWidget::OnLargeViewAnimationCompleted);
}

CVUAssetsViewerWidget::~CVUAssetsViewerWidget()
{
    ListenForBackButton(this, false);
    m_pItemTemplate.Reset();
}

// Orders by size with the largest first, then by class name, then by asset name. Geometry batch
// buffers of equal size thereby become neighbours, which the run counting in OnShow relies on.
// Neither pointer may be null.
bool CVUAssetsViewerWidget::SortAssets(const CVUSharedPtr<CVUAsset>& a, const CVUSharedPtr<CVUAsset>& b)
{
    const unsigned long long sizeA = ApproximateBytes(*a);
    const unsigned long long sizeB = ApproximateBytes(*b);
    if (sizeA != sizeB)
    {
        return sizeA > sizeB;
    }
    const CVUString& classA = a->GetRuntimeTypeInfo().GetName();
    const CVUString& classB = b->GetRuntimeTypeInfo().GetName();
    if (classA != classB)
    {
        return classA < classB;
    }
    return a->GetName() < b->GetName();
}

// Collects a node before its children, depth first; a null node adds nothing.
void CVUAssetsViewerWidget::GetTextSceneNodes(std::vector<CVUTextSceneNode*>& nodes, CVUSceneNode* node)
{
    if (node == nullptr)
    {
        return;
    }
    CVUTextSceneNode* text = VuDynamicCast<CVUTextSceneNode>(node);
    if (text != nullptr)
    {
        nodes.push_back(text);
    }
    for (unsigned int i = 0; i < node->GetChildCount(); ++i)
    {
        GetTextSceneNodes(nodes, node->GetChild(i));
    }
}

CVUSceneView* CVUAssetsViewerWidget::CreateView()
{
    // Kept for later views and for the rows in OnShow. If the lookup fails, the widget still opens
    // and the next CreateView tries again.
    if (!m_pItemTemplate)
    {
        m_pItemTemplate = CVUViewTemplate::GetViewTemplate(ASSETS_VIEWER_ITEM_TEMPLATE_NAME);
    }
    CVUSharedPtr<CVUAssetViewTemplate> widgetTemplate =
        CVUViewTemplate::GetViewTemplate(ASSETS_VIEWER_WIDGET_TEMPLATE_NAME);
    if (!widgetTemplate)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Unable to locate view template for assets viewer widget.");
        return nullptr;
    }
    CVUSceneManager* sceneManager = m_pParentPanel != nullptr ? m_pParentPanel->GetSceneManager() : nullptr;
    if (sceneManager == nullptr)
    {
        // A view is built into the panel's scene: without one there is nothing to show.
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Failed to init assets viewer widget.");
        return nullptr;
    }
    CVUSceneView* view = new CVUSceneView();
    view->BuildFromTemplate(sceneManager, widgetTemplate);
    if (!view->Init())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Failed to init assets viewer widget.");
        delete view;
        return nullptr;
    }
    view->SetIsFocusRoot(true);
    // The toggle only ever plays the timelines of the current view.
    m_LargeViewToggle.RemoveTimelines();
    m_LargeViewToggle.ResetToState(CVUAnimationToggleController::OFF);
    CVUSceneView* large = view->GetNode<CVUSceneView>(CVUString("AssetsViewerLargeView"));
    if (large != nullptr)
    {
        // The view keeps ownership of the timelines, so they must be taken out of the toggle
        // before the view is deleted; DeleteView does so.
        m_LargeViewToggle.SetTimelines(large->GetTimeline(CVUString("In")), large->GetTimeline(CVUString("Out")),
                                       CVUAnimationToggleController::CALLER_OWNS);
        m_LargeViewToggle.ResetToState(CVUAnimationToggleController::OFF);
        large->SetIsFocusRoot(true);
        CVUImageView* image = large->GetNode<CVUImageView>(CVUString("AssetsViewerAssetImage"));
        if (image != nullptr)
        {
            image->SetScaleMode(CVUImageView::SCALE_FIT);
        }
        CVUPushButtonView* button = view->GetNode<CVUPushButtonView>(CVUString("AssetsViewerButton"));
        if (button != nullptr)
        {
            button->ButtonClicked.Connect(*this, &CVUAssetsViewerWidget::OnDismissLargeViewClicked);
        }
    }
    return view;
}

// Fills the list afresh from the assets loaded at this moment; assets loaded later do not appear
// until the next call.
void CVUAssetsViewerWidget::OnShow()
{
    if (m_pParentPanel != nullptr)
    {
        m_pParentPanel->Close();
    }
    // Empties the list first, since a second call would otherwise add all rows again.
    OnHide();
    if (m_pView == nullptr)
    {
        return;
    }
    CVUListView* list = m_pView->GetNode<CVUListView>(CVUString("AssetsViewerList"));
    if (list == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Could not locate list in assets viewer widget.");
        return;
    }
    CVUAssetManager* assets = CVUFramework::GetInstance()->GetAssetManager();
    // A copy of the list: sorting it and resetting its entries leaves the manager's own list
    // alone.
    std::vector<CVUSharedPtr<CVUAsset> > sorted = assets->GetAssets();
    std::sort(sorted.begin(), sorted.end(), &CVUAssetsViewerWidget::SortAssets);

    // The panel's own text buffers take a name the walk below leaves out.
    if (m_pParentPanel != nullptr && m_pParentPanel->GetPanelView() != nullptr)
    {
        std::vector<CVUTextSceneNode*> texts;
        GetTextSceneNodes(texts, m_pParentPanel->GetPanelView());
        // The prefix in this name is what the loop tests for, so the panel does not list the
        // buffers it needs to draw itself.
        const CVUString bufferName = CVUString(CVUDevPanel::DEV_PANEL_ASSETS_PREFIX) + CVUString("TextVertexBuffer");
        for (CVUTextSceneNode* text : texts)
        {
            const CVUSharedPtr<CVUMesh>& mesh = text->GetMesh();
            if (mesh && mesh->GetNumVertexBuffers() > 0 && mesh->GetVertexBuffer(0))
            {
                mesh->GetVertexBuffer(0)->SetName(bufferName);
            }
        }
    }

    const CVUString panelPrefix(CVUDevPanel::DEV_PANEL_ASSETS_PREFIX);
    // The rows go into the list at once, summary first: one layout of the list.
    std::vector<CVUListItem*> rows;
    rows.reserve(sorted.size() + 1);
    // Reserves the first place for the summary, which can be built only after the loop has the
    // totals.
    rows.push_back(nullptr);
    unsigned long long totalBytes = 0;
    VU_INT32 totalCount = 0;
    // Counts the members of the current run of batch buffers, the present asset included.
    VU_INT32 runCount = 1;
    CVUAssetsViewerSummaryTable table;
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        CVUSharedPtr<CVUAsset>& asset = sorted[i];
        const CVUString& name = asset->GetName();
        // The panel's own assets get no row and do not enter the totals.
        if (name.Contains(panelPrefix, static_cast<CVUString::CASE_MODE>(0)))
        {
            continue;
        }
        if (StartsWithGeometryBatchPrefix(name))
        {
            // All but the last buffer of a run just raise the count. Of three neighbours, two are
            // skipped and the third gets a row marked with 3 instances.
            if (i + 1 < sorted.size() && StartsWithGeometryBatchPrefix(sorted[i + 1]->GetName()))
            {
                ++runCount;
                continue;
            }
        }
        else
        {
            runCount = 1;
        }
        // Sizes, products and totals in 64 bits: 32-bit sums wrap above 4 GiB.
        const unsigned long long bytes = ApproximateBytes(*asset) * static_cast<unsigned long long>(runCount);
        totalBytes += bytes;
        totalCount += runCount;
        // A type seen for the first time starts with a count and a size of zero.
        std::pair<VU_UINT32, VU_UINT64>& entry = table[Classify(assets, asset)];
        entry.first += static_cast<VU_UINT32>(runCount);
        entry.second += bytes;

        CVUAssetsViewerListItem* item = new CVUAssetsViewerListItem(asset, runCount);
        item->SetListItemTemplate(m_pItemTemplate);
        item->AssetClicked.Connect(*this, &CVUAssetsViewerWidget::OnAssetClicked);
        // Gives up this list's reference now that the item has the asset, so it does not raise the
        // reference count shown in the row. The variable must not be used after this.
        asset.Reset();
        runCount = 1;
        // The asset is already in the totals at this point, so the summary stays complete even
        // when no row can be made.
        if (m_pItemTemplate)
        {
            rows.push_back(item);
        }
        else
        {
            // Without its template a row cannot build a view: the template
            // lookup has said why.
            delete item;
        }
    }
    // The summary view reads this entry to work out the shares, so it must be set before the
    // summary item is made.
    table[VU_ASSETS_VIEWER_TOTAL] = std::make_pair(static_cast<VU_UINT32>(totalCount), totalBytes);

    CVUSharedPtr<CVUAssetViewTemplate> summaryTemplate =
        CVUViewTemplate::GetViewTemplate(ASSETS_VIEWER_SUMMARY_ITEM_TEMPLATE_NAME);
    if (summaryTemplate)
    {
        CVUAssetsViewerSummaryListItem* summary = new CVUAssetsViewerSummaryListItem(table);
        summary->SetListItemTemplate(summaryTemplate);
        rows.front() = summary;
    }
    // From here the rows belong to the list, which deletes them when it is cleared.
    list->Insert(rows, 0, false);
    ListenForBackButton(this, true);
}

// The toggle is emptied before the base class deletes the view, as it would otherwise keep
// pointers to deleted timelines.
void CVUAssetsViewerWidget::DeleteView()
{
    // The large view's timelines go with the view.
    m_LargeViewToggle.RemoveTimelines();
    m_LargeViewToggle.ResetToState(CVUAnimationToggleController::OFF);
    m_pPreviousFocus = nullptr;
    CVUDevWidgetWithView::DeleteView();
}

void CVUAssetsViewerWidget::OnHide()
{
    if (m_pView == nullptr)
    {
        return;
    }
    CVUListView* list = m_pView->GetNode<CVUListView>(CVUString("AssetsViewerList"));
    if (list != nullptr)
    {
        // The rows hold references to their assets; clearing them lets assets go that nothing else
        // uses.
        list->Clear(false);
    }
    CVUSceneView* large = m_pView->GetNode<CVUSceneView>(CVUString("AssetsViewerLargeView"));
    if (large != nullptr)
    {
        CVUImageView* image = large->GetNode<CVUImageView>(CVUString("AssetsViewerAssetImage"));
        if (image != nullptr)
        {
            // The enlarged picture would likewise keep its texture alive while the widget is
            // hidden.
            image->Reset();
        }
    }
    // The remembered view may belong to a row deleted with the list.
    m_pPreviousFocus = nullptr;
    ListenForBackButton(this, false);
}

// Opens the enlarged view for a texture, or for a framebuffer through its colour attachment. For
// other assets, and while the widget is not active, it returns before anything has changed.
void CVUAssetsViewerWidget::OnAssetClicked(const CVUSharedPtr<CVUAsset>& asset)
{
    if (m_pView == nullptr || m_nState != STATE_ACTIVE || !asset)
    {
        return;
    }
    CVUSharedPtr<CVUAssetTextureBase> image = asset.DynamicCast<CVUAssetTextureBase>();
    if (!image)
    {
        CVUSharedPtr<CVUAssetFramebuffer> framebuffer = asset.DynamicCast<CVUAssetFramebuffer>();
        if (!framebuffer || !framebuffer->HasAttachment(CVUAssetFramebuffer::VU_ATTACHMENT_COLOR))
        {
            return;
        }
        image = framebuffer->GetAttachedTexture(CVUAssetFramebuffer::VU_ATTACHMENT_COLOR)
                    .StaticCast<CVUAssetTextureBase>();
    }
    CVUSceneManager* manager = m_pView->GetSceneManager();
    // Taken before the animation starts, because its end moves the focus to the button in the
    // enlarged view.
    m_pPreviousFocus = manager != nullptr ? manager->GetViewWithFocus() : nullptr;
    CVUSceneView* large = m_pView->GetNode<CVUSceneView>(CVUString("AssetsViewerLargeView"));
    if (large != nullptr)
    {
        large->SetIsFocusRoot(true);
        CVUImageView* imageView = large->GetNode<CVUImageView>(CVUString("AssetsViewerAssetImage"));
        if (imageView != nullptr)
        {
            imageView->SetScaleMode(CVUImageView::SCALE_FIT);
            imageView->SetImage(CVUAssetsViewerAssetView::GetPreviewTexture(image));
        }
        CVUPushButtonView* button = large->GetNode<CVUPushButtonView>(CVUString("AssetsViewerButton"));
        if (button != nullptr)
        {
            button->Show();
        }
    }
    m_LargeViewToggle.ToggleOn();
}

void CVUAssetsViewerWidget::OnDismissLargeViewClicked()
{
    m_LargeViewToggle.ToggleOff();
}

// Runs when either animation has ended. After opening, the button takes the focus, so a key press
// can close the view again; after closing, the focus goes back to the view that had it before.
void CVUAssetsViewerWidget::OnLargeViewAnimationCompleted()
{
    if (m_pView == nullptr)
    {
        return;
    }
    CVUSceneView* large = m_pView->GetNode<CVUSceneView>(CVUString("AssetsViewerLargeView"));
    if (large == nullptr)
    {
        return;
    }
    if (m_LargeViewToggle.GetState() == CVUAnimationToggleController::ON)
    {
        CVUPushButtonView* button = large->GetNode<CVUPushButtonView>(CVUString("AssetsViewerButton"));
        if (button != nullptr)
        {
            button->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB());
        }
    }
    else if (m_pPreviousFocus != nullptr)
    {
        // The large view is a focus root: while its button holds the focus, a
        // view outside it may not take it, so the closed view lets it go first.
        CVUSceneManager* manager = m_pView->GetSceneManager();
        CVUSceneView* focused = manager != nullptr ? manager->GetViewWithFocus() : nullptr;
        // Clears the focus only if it lies in the enlarged view, so a focus that has meanwhile
        // moved elsewhere is not dropped here.
        if (focused != nullptr && (focused == large || large->IsAncestorOf(focused)))
        {
            manager->ClearFocus();
        }
        m_pPreviousFocus->RequestFocus(CVUSceneView::FOCUS_FORWARD, CVUAABB());
        // The pointer serves one return of the focus; the next click stores a new one.
        m_pPreviousFocus = nullptr;
    }
}

// Takes the same way out as Escape below and reports the press as handled.
bool CVUAssetsViewerWidget::OnBackButtonPressed()
{
    SimulatePanelItemClicked();
    return true;
}

// Reacts to the press of Escape; its release and all other keys are reported as not handled.
bool CVUAssetsViewerWidget::OnHandleKeyInputs(const CVUKeyEvent& event)
{
    if (event.GetType() == VU_KEY_DOWN && event.GetKeyCode() == VU_KEY_ESCAPE)
    {
        SimulatePanelItemClicked();
        return true;
    }
    return false;
}

#include "debug/VuDevWidgetWithText.h"

#include "debug/VuDevPanel.h"
#include "event/VuKeyEvent.h"
#include "import/VuViewTemplate.h"
#include "layout/VuLayoutConfig.h"
#include "logging/VuLog.h"
#include "scenetree/VuTextSceneNode.h"
#include "view/VuPushButtonView.h"
#include "view/VuSceneView.h"
#include "view/VuScrollingTextView.h"

namespace
{
const char* const LOG_TAG = "CVUDevWidgetText";
const char* const FLOATING_NAME = "TextWidgetFloating";
const char* const NON_FLOATING_NAME = "TextWidgetNonFloatingScroll";
const char* const TITLE_NAME = "Placeholder-Title";
const char* const TEXT_NAME = "Placeholder-Text";
const char* const TEXT_SCROLL_NAME = "TextWidgetTextScroll";
}

constexpr const char CVUDevWidgetWithText::TEXT_WIDGET_TEMPLATE_NAME[];
constexpr const char CVUDevWidgetWithText::TEXT_WIDGET_LIST_ITEM_TEMPLATE_NAME[];

CVUDevWidgetWithText::CVUDevWidgetWithText(const CVUString& title, const CVUString& subtitle)
    : CVUDevWidgetWithView(title, subtitle), m_bFloatingMode(false)
{
}

CVUDevWidgetWithText::~CVUDevWidgetWithText()
{
    ListenForBackButton(this, false);
}

CVUSceneView* CVUDevWidgetWithText::CreateView()
{
    CVUSharedPtr<CVUAssetViewTemplate> viewTemplate = CVUViewTemplate::GetViewTemplate(TEXT_WIDGET_TEMPLATE_NAME);
    if (!viewTemplate)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Unable to locate view template for text widget.");
        return nullptr;
    }
    CVUSceneView* view = new CVUSceneView();
    CVUSceneManager* sceneManager = m_pParentPanel != nullptr ? m_pParentPanel->GetSceneManager() : nullptr;
    view->BuildFromTemplate(sceneManager, viewTemplate);
    if (!view->Init())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Failed to init text widget.");
        delete view;
        return nullptr;
    }
    CVUPushButtonView* floating = view->GetNode<CVUPushButtonView>(FLOATING_NAME);
    if (floating != nullptr)
    {
        floating->ButtonClicked.Connect(*this, &CVUDevWidgetWithText::OnClicked);
    }
    CVUScrollingTextView* scroll = view->GetNode<CVUScrollingTextView>(TEXT_SCROLL_NAME);
    if (scroll != nullptr)
    {
        scroll->SetListItemTemplateName(TEXT_WIDGET_LIST_ITEM_TEMPLATE_NAME);
    }
    return view;
}

void CVUDevWidgetWithText::OnShow()
{
    if (!m_bFloatingMode && m_pParentPanel != nullptr)
    {
        m_pParentPanel->Close();
    }
    SetFloatingMode(m_bFloatingMode);
}

void CVUDevWidgetWithText::SetText(const CVUString& text)
{
    m_Text = text;
    UpdateText();
}

void CVUDevWidgetWithText::SetFloatingMode(bool floating)
{
    m_bFloatingMode = floating;
    if (m_pView != nullptr)
    {
        CVUSceneNode* floatingNode = m_pView->GetNode(CVUString(FLOATING_NAME));
        if (floatingNode != nullptr)
        {
            floatingNode->Show(floating);
        }
        CVUSceneNode* nonFloatingNode = m_pView->GetNode(CVUString(NON_FLOATING_NAME));
        if (nonFloatingNode != nullptr)
        {
            nonFloatingNode->Show(!floating);
        }
    }
    UpdateText();
}

void CVUDevWidgetWithText::UpdateText()
{
    if (m_pView == nullptr)
    {
        return;
    }
    CVUSceneNode* container = m_pView->GetNode(CVUString(m_bFloatingMode ? FLOATING_NAME : NON_FLOATING_NAME));
    if (container == nullptr)
    {
        return;
    }
    CVUTextSceneNode* title = container->GetNode<CVUTextSceneNode>(TITLE_NAME);
    if (title != nullptr)
    {
        title->SetText(m_Title);
    }
    if (m_bFloatingMode)
    {
        CVUTextSceneNode* text = container->GetNode<CVUTextSceneNode>(TEXT_NAME);
        if (text != nullptr)
        {
            text->SetMarkedUpText(m_Text, nullptr, nullptr);
        }
        return;
    }
    CVUScrollingTextView* scroll = m_pView->GetNode<CVUScrollingTextView>(TEXT_SCROLL_NAME);
    if (scroll != nullptr)
    {
        scroll->SetMarkedUpText(m_Text, nullptr, nullptr);
    }
}

void CVUDevWidgetWithText::OnClicked()
{
    if (m_pView == nullptr)
    {
        return;
    }
    CVUSceneNode* floating = m_pView->GetNode<CVUPushButtonView>(FLOATING_NAME);
    if (floating == nullptr)
    {
        return;
    }
    CVULayoutConfig* config = floating->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_OR_CREATE);
    if (config == nullptr)
    {
        return;
    }
    config->SetItemGravity(config->GetItemGravity().x > 0.5f ? CVULayoutConfig::GRAVITY_TOP_LEFT
                                                              : CVULayoutConfig::GRAVITY_BOTTOM_RIGHT);
    floating->RequestLayout();
}

void CVUDevWidgetWithText::OnPanelItemClicked()
{
    CVUDevWidgetWithView::OnPanelItemClicked();
    RefreshState();
    if (m_nState == STATE_ACTIVE)
    {
        ListenForBackButton(this, true);
    }
    else if (m_nState == STATE_INACTIVE)
    {
        ListenForBackButton(this, false);
    }
}

bool CVUDevWidgetWithText::OnHandleKeyInputs(const CVUKeyEvent& event)
{
    if (m_bFloatingMode || event.GetType() != VU_KEY_DOWN || event.GetKeyCode() != VU_KEY_ESCAPE)
    {
        return false;
    }
    SimulatePanelItemClicked();
    return true;
}

bool CVUDevWidgetWithText::OnBackButtonPressed()
{
    if (m_bFloatingMode)
    {
        return false;
    }
    SimulatePanelItemClicked();
    return true;
}

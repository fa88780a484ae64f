#include "view/VuScrollingTextView.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "animation/VuAnimation.h"
#include "event/VuKeyEvent.h"
#include "event/VuTrackpadEvent.h"
#include "framework/VuAppContext.h"
#include "graphics/VuTextLayout.h"
#include "import/VuViewTemplate.h"
#include "input/VuScrollController.h"
#include "logging/VuLog.h"
#include "renderer/VuSurface.h"
#include "scenetree/VuFocus.h"
#include "scenetree/VuFocusState.h"
#include "streamer/VuStreamer.h"
#include "utility/VuVuroMarkupParser.h"
#include "view/VuListItem.h"

VU_DEFINE_RTTI(CVUScrollingTextView);

namespace
{
const char* const LOG_TAG = "ScrollingTextView";
const float EPSILON = std::numeric_limits<float>::epsilon();
// A line never shows as empty: an empty part is one space.
const char* const EMPTY_LINE = " ";

[[noreturn]] void Fail(const char* message)
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: %s", message);
    abort();
}

// Trackpad travel is in units of the screen; a view shorter than the screen
// scales it down so that a swipe crosses the view as it would the screen.
float GetEventScalingFactor(const CVUSceneView* view)
{
    const CVUSurface* surface = CVUAppContext::GetInstance()->GetSurface();
    if (surface == nullptr || surface->GetHeight() <= 0)
    {
        return 1.0f;
    }
    const float regionHeight = CVUFocus::GetScreenSpaceFocusRegion(view).GetHeight();
    if (!(regionHeight > EPSILON))
    {
        return 1.0f;
    }
    return regionHeight / static_cast<float>(surface->GetHeight());
}

// Style 0 of the template's "Placeholder-Text" node, read from a view built
// for the purpose and deleted again.
CVUTextSceneNode::VU_TEXT_STYLE_DEF GetDefaultStyle(CVUSceneManager* sceneManager,
                                                    const CVUSharedPtr<CVUAssetViewTemplate>& asset)
{
    if (!asset)
    {
        Fail("A view template must be provided.");
    }
    std::unique_ptr<CVUSceneView> view(new CVUSceneView());
    if (!view->BuildFromTemplate(sceneManager, asset))
    {
        Fail("Failed to initialize view from template.");
    }
    CVUTextSceneNode* text = nullptr;
    if (!view->FindNode(text, CVUString("Placeholder-Text"), CVUSceneView::FETCH_MANDATORY, CVUString(LOG_TAG)) ||
        text == nullptr)
    {
        Fail("Failed to find required text scene node in view.");
    }
    return text->GetTextStyle(0);
}

// The height of the glyph box of the node's text as it lays out now. A text
// node lays its text out only when it is drawn, so a line's view that has
// just been built still holds the layout of its template's text (none at all
// for an empty one) and would give the template's height, or 0; the line and
// the box it has now are laid out here, and the draw reuses that layout.
// A box text lays out no row past its box's bottom: while the rows could
// reach it, the box grows, so that a line taller than the template's box
// keeps all its rows.
float MeasureTextHeight(CVUTextSceneNode* node)
{
    for (;;)
    {
        const CVUSharedPtr<const CVUTextLayout>& layout = node->GetTextLayout(node->CreateTextRenderInfo());
        const float height = node->CalculateGlyphBox().height;
        const VU_UINT32 rows = layout ? layout->GetLineCount() : 0;
        if (!node->IsBoxType() || rows == 0 || node->GetBoxHeight() <= 0 ||
            height + height / static_cast<float>(rows) <= static_cast<float>(node->GetBoxHeight()))
        {
            return height;
        }
        node->SetBoxTypeOn(node->GetBoxWidth(), 2 * node->GetBoxHeight());
    }
}

// Splits at every "\n", keeping empty parts.
std::vector<CVUString> SplitLines(const CVUString& text)
{
    std::vector<CVUString> lines;
    const std::string bytes(text.GetData(), text.GetSizeInBytes());
    size_t begin = 0;
    for (;;)
    {
        const size_t end = bytes.find('\n', begin);
        if (end == std::string::npos)
        {
            lines.push_back(CVUString(bytes.substr(begin).c_str()));
            break;
        }
        lines.push_back(CVUString(bytes.substr(begin, end - begin).c_str()));
        begin = end + 1;
    }
    return lines;
}
}  // namespace

CVUTextSceneNode::TextStyleList GetStylesForRange(const CVUTextSceneNode::TextStyleList& styles, VU_UINT32 start,
                                                  VU_UINT32 length)
{
    CVUTextSceneNode::TextStyleList range;
    size_t i = 0;
    while (i < styles.size() && styles[i].lastCodepointIndex < start)
    {
        ++i;
    }
    const VU_UINT64 end = static_cast<VU_UINT64>(start) + length;
    for (; i < styles.size(); ++i)
    {
        CVUTextSceneNode::VU_TEXT_STYLE_DEF style = styles[i];
        const VU_UINT32 index = style.lastCodepointIndex;
        style.lastCodepointIndex = index - start;
        range.push_back(style);
        if (static_cast<VU_UINT64>(index) > end)
        {
            break;
        }
    }
    if (!range.empty())
    {
        range.back().lastCodepointIndex = 0xFFFFFFFFu;
    }
    return range;
}

namespace vuro_private
{
// One line of a scrolling text view. Its view is built when it streams in
// and deleted when it streams out. The streamer places and tests a line by
// its height, so a line is measured before the streamer first finds it in
// its stream window: the view it streams in with (or a view made for the
// purpose) lays the line out first. Its view is as tall as the line.
class ScrollingTextListItem : public CVUListItem
{
public:
    ScrollingTextListItem(const CVUString& line, const CVUTextSceneNode::TextStyleList& styles,
                          const CVUSharedPtr<CVUAssetViewTemplate>& asset)
        : m_pTextNode(nullptr),
          m_Text(line),
          m_Styles(styles),
          m_fWidth(0.0f),
          m_fHeight(0.0f),
          m_nTextBoxWidth(0),
          m_nTextBoxHeight(0),
          m_bMeasured(false)
    {
        SetListItemTemplate(asset);
        CVUSharedPtr<CVUViewTemplate> viewTemplate = asset ? asset->GetTemplate() : CVUSharedPtr<CVUViewTemplate>();
        if (viewTemplate)
        {
            m_fWidth = viewTemplate->GetWidth();
        }
    }
    ~ScrollingTextListItem() override { m_pTextNode = nullptr; }

    float GetHeight() const override { return m_fHeight; }
    float GetWidth() const override { return m_fWidth; }

    // A line not yet measured that lies in the stream window builds the view
    // it streams in with and measures itself on it; the list is laid out
    // with its height and the line is tested again, so that it is never
    // found out of view for a height of 0 (the first line, at the very top,
    // would be). The new size is reported to slots that may delete the view
    // or its lines; the streamer learns of it from its own watch.
    void IsInRange(float centre, float rangeWidth, bool& visible, bool& streamed, bool& loaded) const override
    {
        CVUListItem::IsInRange(centre, rangeWidth, visible, streamed, loaded);
        if (streamed && !m_bMeasured)
        {
            CVUCourse::Watch watch(m_life);
            const_cast<ScrollingTextListItem*>(this)->MeasureBeforeStreamIn();
            if (!watch.Lives())
            {
                return;
            }
            CVUListItem::IsInRange(centre, rangeWidth, visible, streamed, loaded);
        }
    }

    void SetWidth(float width)
    {
        m_fWidth = width;
        if (GetView() != nullptr)
        {
            UpdateViewWidth(GetView(), m_pTextNode);
        }
        m_bMeasured = false;
        UpdateListItemHeight();
    }

    CVUSceneView* CreateView(CVUSceneManager* sceneManager) override
    {
        CVUSceneView* view = nullptr;
        const CVUSharedPtr<CVUAssetViewTemplate>& asset = GetListItemTemplate();
        if (asset)
        {
            view = new CVUSceneView();
            if (!view->BuildFromTemplate(sceneManager, asset) || !view->Init())
            {
                delete view;
                view = nullptr;
            }
        }
        m_pTextNode = nullptr;
        if (view == nullptr ||
            !view->FindNode(m_pTextNode, CVUString("Placeholder-Text"), CVUSceneView::FETCH_MANDATORY,
                            CVUString(LOG_TAG)) ||
            m_pTextNode == nullptr)
        {
            Fail("Could not locate required nodes in list item view.");
        }
        m_pTextNode->SetText(m_Text);
        if (!m_Styles.empty())
        {
            m_pTextNode->SetTextStyles(m_Styles);
        }
        if (m_nTextBoxWidth == 0)
        {
            m_nTextBoxWidth = m_pTextNode->GetBoxWidth();
        }
        if (m_pTextNode->IsBoxType() && m_nTextBoxHeight > m_pTextNode->GetBoxHeight())
        {
            m_pTextNode->SetBoxTypeOn(m_pTextNode->GetBoxWidth(), m_nTextBoxHeight);
        }
        UpdateViewWidth(view, m_pTextNode);
        if (m_bMeasured)
        {
            UpdateViewHeight(view);
        }
        return view;
    }

    void OnStreamIn() override { UpdateListItemHeight(); }

    void OnStreamOut() override
    {
        CVUSceneView* view = m_pView;
        m_pView = nullptr;
        delete view;
        m_pTextNode = nullptr;
    }

    // The text box follows the item's width, keeping the template's margins.
    void UpdateViewWidth(CVUSceneView* view, CVUTextSceneNode* textNode)
    {
        if (view == nullptr || std::fabs(view->GetSize().x - m_fWidth) <= EPSILON)
        {
            return;
        }
        glm::vec3 size = view->GetSize();
        size.x = m_fWidth;
        view->SetSize(size, true);
        if (textNode != nullptr)
        {
            const int width = m_nTextBoxWidth + static_cast<int>(m_fWidth - TemplateWidth());
            if (textNode->IsBoxType())
            {
                textNode->SetBoxTypeOn(width, textNode->GetBoxHeight());
            }
            else
            {
                // A point text has no box height: made a box of its 0 height
                // it would lay nothing out and the line would vanish. It
                // stays a point text bounded by the new width.
                textNode->SetPointTypeOn(width);
            }
        }
    }

    // The view's height follows the line's (its width follows the item's).
    void UpdateViewHeight(CVUSceneView* view)
    {
        if (view == nullptr || std::fabs(view->GetSize().y - m_fHeight) <= EPSILON)
        {
            return;
        }
        glm::vec3 size = view->GetSize();
        size.y = m_fHeight;
        view->SetSize(size, true);
    }

    float GetTextHeight()
    {
        if (GetView() != nullptr && m_pTextNode != nullptr)
        {
            return Measure(m_pTextNode);
        }
        CVUListView* list = GetListView();
        CVUSceneManager* manager = list != nullptr ? list->GetSceneManager() : nullptr;
        std::unique_ptr<CVUSceneView> view(CreateView(manager));
        const float height = m_pTextNode != nullptr ? Measure(m_pTextNode) : 0.0f;
        m_pTextNode = nullptr;
        return height;
    }

    void UpdateListItemHeight()
    {
        if (m_bMeasured)
        {
            return;
        }
        const float height = GetTextHeight();
        m_bMeasured = true;
        const bool changed = std::fabs(height - m_fHeight) > EPSILON;
        m_fHeight = height;
        UpdateViewHeight(GetView());
        if (changed && GetListView() != nullptr)
        {
            GetListView()->Layout(false);
        }
    }

    const CVUString& GetLine() const { return m_Text; }
    const CVUTextSceneNode::TextStyleList& GetStyles() const { return m_Styles; }

private:
    // The view it streams in with waits hidden for VisibleIn, as a view
    // built by StreamIn does.
    void MeasureBeforeStreamIn()
    {
        const bool hadView = GetView() != nullptr;
        GenerateView();
        if (!hadView && GetView() != nullptr)
        {
            GetView()->Hide();
        }
        UpdateListItemHeight();
    }

    // The line's height; the box height it needed is kept for the views
    // built later.
    float Measure(CVUTextSceneNode* node)
    {
        const float height = MeasureTextHeight(node);
        if (node->IsBoxType())
        {
            m_nTextBoxHeight = node->GetBoxHeight();
        }
        return height;
    }

    float TemplateWidth() const
    {
        const CVUSharedPtr<CVUAssetViewTemplate>& asset = GetListItemTemplate();
        CVUSharedPtr<CVUViewTemplate> viewTemplate = asset ? asset->GetTemplate() : CVUSharedPtr<CVUViewTemplate>();
        return viewTemplate ? viewTemplate->GetWidth() : 0.0f;
    }

    CVUTextSceneNode* m_pTextNode;
    CVUString m_Text;
    CVUTextSceneNode::TextStyleList m_Styles;
    float m_fWidth;
    float m_fHeight;
    VU_INT32 m_nTextBoxWidth;
    VU_INT32 m_nTextBoxHeight;
    bool m_bMeasured;
    // Only its end matters: it tells a measure that the line went.
    mutable CVUCourse m_life;
};
}  // namespace vuro_private

using vuro_private::ScrollingTextListItem;

CVUScrollingTextView::CVUScrollingTextView() : m_bTrackpadScrolling(false)
{
}

CVUScrollingTextView::~CVUScrollingTextView()
{
}

bool CVUScrollingTextView::Init()
{
    if (!CVUListView::Init())
    {
        return false;
    }
    if (GetFocusInTimeline() != nullptr)
    {
        SetFocusable(true);
        const VU_EVENT_TYPE kinds[] = {VU_KEY_DOWN, VU_KEY_UP, VU_TRACKPAD_DOWN, VU_TRACKPAD_MOVE, VU_TRACKPAD_UP};
        for (VU_EVENT_TYPE kind : kinds)
        {
            AddEventListener(kind, this, CVUEventTarget::EVENT_PHASE_BUBBLE);
        }
    }
    return true;
}

bool CVUScrollingTextView::RequestFocus(FOCUS_DIRECTION direction, const CVUAABB& region)
{
    return CVUSceneView::RequestFocus(direction, region);
}

bool CVUScrollingTextView::SetListItemTemplateName(const CVUString& name)
{
    if (m_pListItemTemplate)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "A list item template has already been assigned to this scrolling text view. Any existing text will "
               "be cleared and the provided item template will be used instead.");
        Clear(false);
    }
    m_pListItemTemplate = CVUViewTemplate::GetViewTemplate(name);
    if (!m_pListItemTemplate)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Could not locate list item view template: %s", name.GetData());
        return false;
    }
    return true;
}

void CVUScrollingTextView::SetText(const CVUString& text)
{
    if (!m_pListItemTemplate)
    {
        Fail("The SetListItemTemplateName() function must be called with a valid template name prior to calling "
             "SetText().");
    }
    // The emptied list and the new size are reported to slots that may
    // delete the view or set other text: that call stands.
    m_course.Change();
    if (!Empty(false))
    {
        return;
    }
    const CVUTextSceneNode::TextStyleList noStyles;
    for (const CVUString& line : SplitLines(text))
    {
        AppendLine(new ScrollingTextListItem(line.IsEmpty() ? CVUString(EMPTY_LINE) : line, noStyles,
                                             m_pListItemTemplate));
    }
    if (!LayOutAppendedLines())
    {
        return;
    }
    m_Text = text;
    m_MarkedUpText = CVUString();
}

void CVUScrollingTextView::SetMarkedUpText(const CVUString& markup, CVUTextMarkupParser* parser,
                                           const CVUCustomMarkupTagsProvider* tagsProvider)
{
    m_course.Change();
    if (!Empty(false))
    {
        return;
    }
    CVUVuroMarkupParser ownParser;
    CVUTextMarkupParser* used = parser != nullptr ? parser : &ownParser;
    if (m_DefaultStyle.fontId == -1)
    {
        m_DefaultStyle = GetDefaultStyle(GetSceneManager(), m_pListItemTemplate);
    }
    CVUString plain;
    CVUTextSceneNode::TextStyleList styles;
    if (!used->ParseMarkup(markup, m_DefaultStyle, tagsProvider, true, &plain, &styles))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "One or more errors were encountered while parsing marked-up text. The assigned text and styles may "
               "not be what is expected.");
    }
    VU_UINT32 offset = 0;
    for (const CVUString& line : SplitLines(plain))
    {
        const VU_UINT32 length = line.GetLength();
        const CVUTextSceneNode::TextStyleList lineStyles = GetStylesForRange(styles, offset, length);
        offset += length + 1;
        AppendLine(
            new ScrollingTextListItem(line.IsEmpty() ? CVUString(EMPTY_LINE) : line, lineStyles, m_pListItemTemplate));
    }
    if (!LayOutAppendedLines())
    {
        return;
    }
    m_MarkedUpText = markup;
    m_Text = plain;
}

// Appending line by line with Add would lay out and re-centre the whole list
// once per line, quadratic in the line count. The lines go into the list
// first and are laid out once: the streamer then tests them in index order,
// and each line its window reaches measures itself and lays the list out
// again before it is tested, so the window fills exactly as it would line by
// line.
void CVUScrollingTextView::AppendLine(CVUListItem* item)
{
    item->SetListView(this);
    item->SetIndexInList(static_cast<VU_INT32>(GetListItemCount()));
    GetStreamer()->AddItem(item);
}

bool CVUScrollingTextView::LayOutAppendedLines()
{
    CVUCourse::Watch watch(m_course);
    Layout(false);
    if (!watch.Holds())
    {
        return false;
    }
    UpdateContents();
    return watch.Holds();
}

const CVUString& CVUScrollingTextView::GetMarkedUpText() const
{
    return m_MarkedUpText.IsEmpty() ? m_Text : m_MarkedUpText;
}

void CVUScrollingTextView::SizeChanged()
{
    CVUSceneView::SizeChanged();
    const float width = GetSize().x;
    // A line whose height changes reports the new size to slots that may
    // delete the view.
    CVUCourse::Watch watch(m_course);
    for (VU_UINT32 i = 0; i < GetListItemCount(); ++i)
    {
        ScrollingTextListItem* item = static_cast<ScrollingTextListItem*>(GetListItem(static_cast<VU_INT32>(i)));
        if (item != nullptr)
        {
            item->SetWidth(width);
            if (!watch.Lives())
            {
                return;
            }
        }
    }
    // The lines' new heights move the ones below: the windows are tested
    // again at the frame's end.
    SetContentsNeedUpdate();
}

bool CVUScrollingTextView::TryMoveInScrollDirection(bool forward)
{
    const float edge = forward ? 1.0f : 0.0f;
    if (std::fabs(GetCurrentPercentage() - edge) <= 2.0f * EPSILON)
    {
        return false;
    }
    const float distance = 0.4f * GetSize().y;
    GetScrollController()->MoveByAnimate(forward ? -distance : distance, 100, nullptr);
    return true;
}

bool CVUScrollingTextView::HandleTrackpadEvent(CVUEvent* event)
{
    const CVUTrackpadEvent* trackpad = static_cast<const CVUTrackpadEvent*>(event);
    CVUScrollController* controller = GetScrollController();
    const float scale = GetEventScalingFactor(this);
    // The view always scrolls the inverted, non-natural way.
    const float position = trackpad->GetPosition().y * scale * -1.0f;
    const VU_UINT64 time = event->GetTimestamp();
    switch (event->GetType())
    {
        case VU_TRACKPAD_DOWN:
        {
            // The scroll's start and end are reported to listeners that may
            // delete the view.
            CVUCourse::Watch watch(m_course);
            controller->GestureStart(0.0f, time);
            if (watch.Lives())
            {
                m_bTrackpadScrolling = true;
            }
            return true;
        }
        case VU_TRACKPAD_MOVE:
        {
            const glm::vec2& threshold = CVUFocusState::GetMoveGestureThreshold();
            if (!m_bTrackpadScrolling || !(std::fabs(trackpad->GetPosition().x * scale) < threshold.x))
            {
                return false;
            }
            const float pct = controller->GetPctPos();
            if ((position < -threshold.y && pct == 1.0f) || (position > threshold.y && pct == 0.0f))
            {
                // Pulled past an end: the list view's own handling (focus
                // leaving the view) takes the event.
                CVUCourse::Watch watch(m_course);
                controller->GestureEnd(1000.0f * position, time);
                if (!watch.Lives())
                {
                    return true;
                }
                m_bTrackpadScrolling = false;
                return false;
            }
            controller->GestureMove(1000.0f * position, time);
            return true;
        }
        case VU_TRACKPAD_UP:
        {
            CVUCourse::Watch watch(m_course);
            controller->GestureEnd(1000.0f * position, time);
            if (watch.Lives())
            {
                m_bTrackpadScrolling = false;
            }
            return true;
        }
        default:
            return false;
    }
}

bool CVUScrollingTextView::HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event)
{
    if (event == nullptr)
    {
        return false;
    }
    if (CVUSceneView::HandleEvent(dispatcher, event))
    {
        return true;
    }
    // Keys and the trackpad reach a view with a FocusIn timeline only.
    const bool listening = GetFocusInTimeline() != nullptr;
    bool handled = false;
    if (listening && event->GetType() == VU_KEY_DOWN)
    {
        const VU_KEY_CODE code = static_cast<const CVUKeyEvent*>(event)->GetKeyCode();
        if (code == VU_KEY_DOWN_ARROW)
        {
            handled = TryMoveInScrollDirection(true);
        }
        else if (code == VU_KEY_UP_ARROW)
        {
            handled = TryMoveInScrollDirection(false);
        }
    }
    else if (listening && event->IsTrackpadEvent())
    {
        handled = HandleTrackpadEvent(event);
    }
    if (handled)
    {
        return true;
    }
    return CVUListView::HandleEvent(dispatcher, event);
}

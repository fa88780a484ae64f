#ifndef VUSCROLLINGTEXTVIEW_H
#define VUSCROLLINGTEXTVIEW_H

#include "scenetree/VuTextSceneNode.h"
#include "view/VuListView.h"

class CVUCustomMarkupTagsProvider;
class CVUTextMarkupParser;

// A long plain or marked-up text shown as a vertical list with one item per
// line, so that only the lines near the visible range build views. Every
// line's view comes from one list-item template holding a text node named
// "Placeholder-Text"; markup styles are cut per line. Scrolled by dragging,
// and, when the template has a "FocusIn" timeline, by the Up and Down keys and
// the trackpad. Callers set the template first, then the text. Main thread
// only.
class CVUScrollingTextView : public CVUListView
{
    VU_DECLARE_RTTI(CVUScrollingTextView, CVUListView, VU_RTTI_INSTANTIABLE)

public:
    CVUScrollingTextView();
    ~CVUScrollingTextView() override;

    // The list view's Init; with a FocusIn timeline the view takes focus and
    // listens to keys and the trackpad.
    bool Init() override;
    // Every line takes the view's new width and measures itself again.
    void SizeChanged() override;
    // The view itself takes focus, not its lines.
    bool HandlesFocusInDescendants() const override { return false; }
    bool RequestFocus(FOCUS_DIRECTION direction, const CVUAABB& region) override;
    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) override;

    // The template of every line; a second call warns and clears the text.
    // False (with an error) when no template of that name can be loaded.
    bool SetListItemTemplateName(const CVUString& name);
    // Shows plain text, one line per "\n"-separated part.
    void SetText(const CVUString& text);
    const CVUString& GetText() const { return m_Text; }
    // Shows marked-up text; a null parser uses the engine's own markup parser.
    void SetMarkedUpText(const CVUString& markup, CVUTextMarkupParser* parser,
                         const CVUCustomMarkupTagsProvider* tagsProvider);
    // The last markup, or the plain text when none was set.
    const CVUString& GetMarkedUpText() const;
    // Scrolls 0.4 of the view's height; false at the end already reached.
    bool TryMoveInScrollDirection(bool forward);

private:
    CVUScrollingTextView(const CVUScrollingTextView&) = delete;
    CVUScrollingTextView& operator=(const CVUScrollingTextView&) = delete;

    bool HandleTrackpadEvent(CVUEvent* event);
    // Adds a line's item at the end without laying the list out.
    void AppendLine(CVUListItem* item);
    // One layout and one re-centring for the lines appended; false when a
    // slot of the new size deleted the view or gave it other text.
    bool LayOutAppendedLines();

    CVUSharedPtr<CVUAssetViewTemplate> m_pListItemTemplate;
    bool m_bTrackpadScrolling;
    CVUString m_Text;
    CVUString m_MarkedUpText;
    CVUTextSceneNode::VU_TEXT_STYLE_DEF m_DefaultStyle;
};

// The styles of the code points [start, start + length) of a text, with
// indices relative to start; the last one reaches to the end of the range.
CVUTextSceneNode::TextStyleList GetStylesForRange(const CVUTextSceneNode::TextStyleList& styles, VU_UINT32 start,
                                                  VU_UINT32 length);

#endif

#ifndef VULISTVIEW_H
#define VULISTVIEW_H

#include <vector>

#include <glm/vec3.hpp>

#include "asset/VuAssetViewTemplate.h"
#include "input/VuScrollController.h"
#include "signal/VuCourse.h"
#include "signal/VuSignal.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuRect.h"
#include "view/VuSceneView.h"

class CVUListItem;
class CVUListLayout;
class CVUStreamer;
class CVUTimeInterpolator;
class CVUTimelineGroup;

// A scrollable, virtualised list of list items along one axis. The items
// live in a streamer, and only those near the visible part have views; a list
// layout places them inside the content root (the template's "ListRoot"
// node), and a scroll controller turns drags, wheel turns and programmatic
// requests into moves of that root. The list re-centres the streamer after
// every move, keeps an optional "scrollbar" node in step, passes scroll and
// overpull reports on to its own listeners, and can page, wrap around as a
// carousel and remap a timeline onto its visible items. A slot or listener
// may delete the list or call any of its methods: a scroll, a page or a
// highlight asked from a slot stands, and what the interrupted call still had
// to do is dropped. Main thread only.
class CVUListView : public CVUSceneView,
                    public CVUScrollController::ScrollListener,
                    public CVUScrollController::OutOfRangeListener
{
    VU_DECLARE_RTTI(CVUListView, CVUSceneView, VU_RTTI_INSTANTIABLE)

public:
    enum TYPE
    {
        TYPE_VERTICAL = 0,
        TYPE_HORIZONTAL = 1
    };

    enum STATE
    {
        STATE_IDLE = 0,
        STATE_SCROLLING = 1
    };

    // Where ScrollToItem puts the item.
    enum SCROLL_HINT
    {
        SCROLL_HINT_START = 0,
        SCROLL_HINT_END = 1,
        SCROLL_HINT_CENTER = 2
    };

    // In a carousel, which way a wrapping move goes.
    enum SCROLL_DIRECTION
    {
        SCROLL_DIRECTION_ANY = 0,
        SCROLL_DIRECTION_FORWARD = 1,
        SCROLL_DIRECTION_BACKWARD = 2
    };

    // How a focus candidate list places the items around the list's wrap:
    // where they are, items after the reference one a content length
    // earlier (before the list start), or items before it a content length
    // later (after the list end).
    enum ITEM_LOCATION
    {
        ITEM_LOCATION_NONE = 0,
        ITEM_LOCATION_BEFORE = 1,
        ITEM_LOCATION_AFTER = 2
    };

    // Passed through to the list layout, which gives the values their meaning.
    enum SELECTION_DIRECTION
    {
        SELECTION_DIRECTION_UP = 0,
        SELECTION_DIRECTION_DOWN = 1,
        SELECTION_DIRECTION_LEFT = 2,
        SELECTION_DIRECTION_RIGHT = 3
    };

    // Hears the list's scrolling. Not owned.
    class ScrollListener
    {
    public:
        virtual ~ScrollListener() {}
        virtual void OnScrolledToStart(CVUListView*) {}
        virtual void OnScrolledToEnd(CVUListView*) {}
        virtual void OnScrollStarted(CVUListView*) {}
        virtual void OnScrollEnded(CVUListView*) {}
        virtual void OnScrolled(CVUListView*, float) {}
    };

    // Hears the list's overpull, as the controller reports it. Not owned.
    class OutOfRangeListener
    {
    public:
        virtual ~OutOfRangeListener() {}
        virtual void OnOutOfRangeAtStart(CVUListView*, float, float) {}
        virtual void OnOutOfRangeAtEnd(CVUListView*, float, float) {}
        virtual void OnOutOfRangeAtStartDirectionChanged(CVUListView*, float, float) {}
        virtual void OnOutOfRangeAtEndDirectionChanged(CVUListView*, float, float) {}
        virtual void OnOutOfRangeAtStartSnapBack(CVUListView*, float) {}
        virtual void OnOutOfRangeAtEndSnapBack(CVUListView*, float) {}
        virtual void OnOutOfRangeAtStartBegan(CVUListView*, float, float) {}
        virtual void OnOutOfRangeAtEndBegan(CVUListView*, float, float) {}
        virtual void OnOutOfRangeAtStartFinished(CVUListView*) {}
        virtual void OnOutOfRangeAtEndFinished(CVUListView*) {}
    };

    CVUListView();
    // Deletes the timeline groups, the controller, the streamer (and with it
    // the items and their views) and the list layout.
    virtual ~CVUListView();

    // ---- Overrides of the scene view ----------------------------------------------
    virtual bool Init() override;
    virtual void SetSize(const glm::vec3& size, bool requestLayout) override;
    virtual void FocusGainedInDescendants() override;
    virtual void FocusChangedInDescendants() override;
    virtual void UpdateEnd() override;
    virtual bool HandlesFocusInDescendants() const override;
    virtual bool RequestFocus(FOCUS_DIRECTION direction, const CVUAABB& region) override;
    virtual CVUSceneView* FindNextFocusInDescendants(const CVUSceneView* view,
                                                     FOCUS_DIRECTION direction) const override;
    virtual void ViewReflowed(const glm::vec3& scale) override;
    virtual bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) override;

    // ---- The list's own virtual operations ----------------------------------------
    // The list layout places every item; the content size follows.
    virtual void Layout(bool animate);
    virtual void OnScrollStarted(CVUScrollController* controller) override;
    virtual void OnScrollEnded(CVUScrollController* controller) override;
    virtual void OnScrolled(CVUScrollController* controller, VU_SCROLLED_INFO info) override;
    virtual void OnOutOfRangeAtStart(CVUScrollController* controller, float amount, float delta) override;
    virtual void OnOutOfRangeAtEnd(CVUScrollController* controller, float amount, float delta) override;
    virtual void OnOutOfRangeAtStartDirectionChanged(CVUScrollController* controller, float amount,
                                                     float delta) override;
    virtual void OnOutOfRangeAtEndDirectionChanged(CVUScrollController* controller, float amount,
                                                   float delta) override;
    virtual void OnOutOfRangeAtStartSnapBack(CVUScrollController* controller, float amount) override;
    virtual void OnOutOfRangeAtEndSnapBack(CVUScrollController* controller, float amount) override;
    virtual void OnOutOfRangeAtStartBegan(CVUScrollController* controller, float amount, float delta) override;
    virtual void OnOutOfRangeAtEndBegan(CVUScrollController* controller, float amount, float delta) override;
    virtual void OnOutOfRangeAtStartFinished(CVUScrollController* controller) override;
    virtual void OnOutOfRangeAtEndFinished(CVUScrollController* controller) override;
    // Scrolls the least needed to show the whole item.
    virtual void RevealItem(CVUListItem* item, VU_UINT32 durationMs, CVUTimeInterpolator* interpolator);
    virtual const CVUSharedPtr<CVUAssetViewTemplate>& GetReferenceNodeViewTemplate() const;

    // ---- Signals ------------------------------------------------------------------------
    // The newly highlighted item.
    CVUSignal<CVUListItem*> ItemHighlighted;
    // The new page and the previous one, adjusted for the carousel.
    CVUSignal<VU_INT32, VU_INT32> PageChanged;
    // The new content size.
    CVUSignal<float> ContentSizeChanged;

    // ---- Set-up and shape -----------------------------------------------------------------
    void SetType(TYPE type, bool carousel);
    TYPE GetType() const { return m_eType; }
    bool GetIsCarousel() const { return m_bCarousel; }
    // Whether the list wraps around now: asked for, and the content is long
    // enough.
    bool ShouldActAsCarousel() const { return m_bCarousel && m_bCarouselPossible; }
    void SetMaxOutOfRange(float start, float end);
    float GetMaxOutOfRangeStart() const { return m_fMaxOutOfRangeStart; }
    float GetMaxOutOfRangeEnd() const { return m_fMaxOutOfRangeEnd; }
    // Takes ownership and deletes the previous layout; null or the same
    // layout is ignored.
    void SetListLayout(CVUListLayout* layout);
    CVUListLayout* GetListLayout() const { return m_pListLayout; }
    CVUSceneNode* GetRootNode() const { return m_pRootNode; }
    const glm::vec3& GetRootStartPosition() const { return m_rootStartPosition; }
    CVUStreamer* GetStreamer() const { return m_pStreamer; }
    CVUScrollController* GetScrollController() const { return m_pScrollController; }
    void SetVisibleRangeEnabled();
    void SetVisibleRangeDisabled();
    bool GetVisibleRangeEnabled() const { return m_bVisibleRangeEnabled; }
    void SetMouseWheelScrollSpeed(VU_INT32 speed) { m_nMouseWheelScrollSpeed = speed; }
    VU_INT32 GetMouseWheelScrollSpeed() const { return m_nMouseWheelScrollSpeed; }
    void SetScrollThreshold(VU_INT32 threshold) { m_nScrollThreshold = threshold; }
    VU_INT32 GetScrollThreshold() const { return m_nScrollThreshold; }
    void SetScrollMaxVelocityCoeff(float coeff);
    void SetScrollListener(ScrollListener* listener) { m_pScrollListener = listener; }
    void SetOutOfRangeListener(OutOfRangeListener* listener) { m_pOutOfRangeListener = listener; }
    CVUTimelineGroup* GetInTimelineGroup() const { return m_pInTimelineGroup; }
    CVUTimelineGroup* GetOutTimelineGroup() const { return m_pOutTimelineGroup; }
    // Makes the two groups the view's own In and Out timelines.
    void EnableTimelineGroupsAsInOutTimelines();
    STATE GetState() const { return m_eState; }
    // The list's size on its axis.
    float GetListExtent() const;

    // ---- Contents ---------------------------------------------------------------------------
    void Add(CVUListItem* item, bool animate);
    // Any index outside the list appends.
    void Insert(CVUListItem* item, VU_INT32 index, bool animate);
    // Many items at once, in their order, laid out once: adding rows one by
    // one lays the whole list out at every row.
    void Add(const std::vector<CVUListItem*>& items, bool animate);
    void Insert(const std::vector<CVUListItem*>& items, VU_INT32 index, bool animate);
    void Remove(VU_UINT32 index, bool animate);
    // Empties the list (the items deleted at once or through the dispatcher)
    // and puts the content root back where Init found it.
    void Clear(bool deleteLater);
    VU_UINT32 GetListItemCount() const;
    CVUListItem* GetListItem(VU_INT32 index) const;
    CVUListItem* GetFirstListItem() const;
    CVUListItem* GetLastListItem() const;
    CVUListItem* GetFirstVisibleItem() const;
    float GetContentSize() const { return m_fContentSize; }
    void Cells2SizeAndPos(const VU_RECT_REL* cells, VU_POINT2D* size, VU_POINT2D* position) const;
    // The streamer is re-centred once at the end of this frame's update.
    void SetContentsNeedUpdate() { m_bContentsNeedUpdate = true; }

    // ---- Scrolling, pages and highlight -------------------------------------------------
    float GetCurrentPercentage() const;
    void SetCurrentPercentage(float fraction, VU_UINT64 durationMs, CVUTimeInterpolator* interpolator);
    void ScrollToItem(CVUListItem* item, SCROLL_HINT hint, VU_INT32 durationMs, SCROLL_DIRECTION direction,
                      CVUTimeInterpolator* interpolator);
    void Center();
    void SetPageSize(float size, bool alwaysCenterOnPage, bool onePagePerGesture);
    float GetPageSize() const;
    VU_INT32 GetPageCount() const;
    VU_INT32 GetCurPage() const;
    VU_INT32 GetItemPage(VU_INT32 index) const;
    void ShowPage(VU_INT32 page, bool animate, SCROLL_DIRECTION direction, VU_INT32 durationMs);
    void ShowNextPage(bool animate) { ChangePage(1, animate); }
    void ShowPrevPage(bool animate) { ChangePage(-1, animate); }
    void ChangePage(VU_INT32 delta, bool animate);
    void HighlightItem(VU_INT32 index);
    CVUListItem* GetHighlightedListItem() const;
    VU_INT32 FindNextHighlightedListItem(SELECTION_DIRECTION direction) const;
    void RemapTimeline(const CVUString& name);

    // ---- Focus --------------------------------------------------------------------------------
    // The first item whose view is the view or an ancestor of it; null for a
    // view outside the content root.
    CVUListItem* GetItemForView(const CVUSceneView* view) const;
    SCROLL_DIRECTION GetFocusItemLocation() const { return m_eFocusItemLocation; }

protected:
    // The streamer centred on the content root's position.
    void UpdateContents();
    void UpdateScrollBar();
    // False when a slot deleted the list.
    bool ContentsSizeUpdated(float size);
    // Clear without a change of course: false when a slot deleted the list
    // or called one of its methods.
    bool Empty(bool deleteLater);
    void UpdateListSize(float extent);
    void UpdateCarouselStatus();
    // The controller's window and bounds: a carousel is unbounded. With
    // keepMotion, a drag or an animated move under way goes on (the window
    // must be unchanged).
    void AdjustListBoundaries(bool keepMotion = false);
    void ForceCarouselUpdate();
    void InitScrollBar();
    // The page modulo the page count while acting as a carousel.
    VU_INT32 AdjustPageForCarousel(VU_INT32 page) const;
    float AxisOf(const glm::vec3& v) const { return m_eType == TYPE_HORIZONTAL ? v.x : v.y; }
    float ItemExtent(const CVUListItem* item) const;

    // Changed by every scroll, page, highlight or clear asked of the list.
    CVUCourse m_course;
    // Changed by every insertion and removal of items; a focus search, which
    // streams items in and out, watches it (from const code).
    mutable CVUCourse m_itemsCourse;

private:
    CVUListView(const CVUListView&) = delete;
    CVUListView& operator=(const CVUListView&) = delete;

    void OnInTimelineStopped();
    void OnOutTimelineStarted();
    void EndGesture(CVUActionEvent* event);
    // Scrolls the item of the focused view into sight.
    void RevealFocusedItem();
    // Highlights the item and reports it; false when a slot deleted the list
    // or called one of its methods.
    bool Highlight(VU_INT32 index);

    TYPE m_eType;
    float m_fContentSize;
    bool m_bCarousel;
    bool m_bCarouselPossible;
    float m_fMaxOutOfRangeStart;
    float m_fMaxOutOfRangeEnd;
    CVUSceneNode* m_pRootNode;
    glm::vec3 m_rootStartPosition;
    glm::vec3 m_rootInitialPosition;
    STATE m_eState;
    float m_fPointerDownPosition;
    VU_UINT64 m_uPointerDownTime;
    float m_fLastPointerPosition;
    VU_INT32 m_nMouseWheelScrollSpeed;
    VU_INT32 m_nScrollThreshold;
    VU_UINT32 m_uFocusRevealDuration;
    bool m_bPointerPressed;
    CVUSceneNode* m_pScrollBar;
    float m_fScrollBarScale;
    glm::vec3 m_scrollBarStart;
    glm::vec3 m_scrollBarEnd;
    CVUStreamer* m_pStreamer;
    CVUScrollController* m_pScrollController;
    CVUListLayout* m_pListLayout;
    OutOfRangeListener* m_pOutOfRangeListener;
    ScrollListener* m_pScrollListener;
    bool m_bVisibleRangeEnabled;
    CVUTimelineGroup* m_pInTimelineGroup;
    CVUTimelineGroup* m_pOutTimelineGroup;
    bool m_bContentsNeedUpdate;
    CVUSharedPtr<CVUAssetViewTemplate> m_referenceNodeViewTemplate;

protected:
    // From which side the last carousel focus move reached its item.
    SCROLL_DIRECTION m_eFocusItemLocation;
};

#endif

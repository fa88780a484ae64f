#ifndef VULISTITEM_H
#define VULISTITEM_H

#include <glm/vec3.hpp>

#include "animation/VuAnimation.h"
#include "asset/VuAssetViewTemplate.h"
#include "signal/VuCourse.h"
#include "signal/VuSignal.h"
#include "smartptr/VuSharedPtr.h"
#include "streamer/VuStreamedItem.h"
#include "utility/VuRect.h"

class CVUAbstractTimeline;
class CVUListView;
class CVUSceneNodeProxy;
class CVUSceneManager;
class CVUSceneView;
class CVUTimelineTrack;

// One entry of a list view. It exists from the moment it is added, but builds
// its view from its list-item template only when first streamed in; it shows
// and hides the view as it becomes visible or not, and registers the view's
// "In" and "Out" timelines with the list's timeline groups while it is
// streamed in. It knows its position in the list's content root, the cells a
// list layout gave it, its highlight and its index. Main thread only.
class CVUListItem : public CVUStreamedItem, public CVUAnimation::Listener, public CVUSignalHandler
{
public:
    enum CELLS_VALIGN_TYPE
    {
        CELLS_VALIGN_CENTER = 0,
        CELLS_VALIGN_TOP = 1,
        CELLS_VALIGN_BOTTOM = 2
    };

    enum CELLS_HALIGN_TYPE
    {
        CELLS_HALIGN_CENTER = 0,
        CELLS_HALIGN_RIGHT = 1,
        CELLS_HALIGN_LEFT = 2
    };

    CVUListItem();
    // Asks for the deletion of an owned view (it goes on the next frame).
    virtual ~CVUListItem();

    virtual void StreamIn() override;
    virtual void StreamOut() override;
    virtual void VisibleIn() override;
    virtual void VisibleOut() override;
    virtual void LoadIn() override;
    virtual void LoadOut() override;
    virtual void IsInRange(float centre, float rangeWidth, bool& visible, bool& streamed,
                           bool& loaded) const override;
    virtual float GetHeight() const;
    virtual float GetWidth() const;
    // Adjusted in place by the list during carousel wrapping.
    virtual VU_RECT_REL& GetCellsRect() const;
    virtual void Highlight(bool highlight);
    virtual CVUAbstractTimeline* GetMoveTimeline() const { return nullptr; }
    virtual CVUTimelineTrack* GetPositionTrack() const { return nullptr; }
    virtual void OnScrolled(const glm::vec3& move, float offset);
    virtual CVUSceneView* CreateView(CVUSceneManager* sceneManager);
    virtual void OnStreamIn() {}
    virtual void OnStreamOut() {}
    virtual void OnLoadIn() {}
    virtual void OnLoadOut() {}
    virtual void OnVisibleIn() {}
    virtual void OnVisibleOut() {}
    virtual void OnAnimate(CVUAnimation* animation, float fraction) override;

    // Once; a second call is a fatal assertion.
    void SetListView(CVUListView* listView);
    CVUListView* GetListView() const { return m_pListView; }
    void SetListItemTemplate(const CVUSharedPtr<CVUAssetViewTemplate>& asset) { m_listItemTemplate = asset; }
    const CVUSharedPtr<CVUAssetViewTemplate>& GetListItemTemplate() const { return m_listItemTemplate; }
    void SetItemOwnsView(bool owns) { m_bItemOwnsView = owns; }
    CVUSceneView* GetView() const { return m_pView; }
    // Places the item, at once or over 500 ms.
    void SetPosition(float x, float y, bool animate);
    float GetPositionX() const { return m_fPositionX; }
    float GetPositionY() const { return m_fPositionY; }
    void SetCellsRect(const VU_RECT_REL& cells) { m_cellsRect = cells; }
    void SetCellsRectVAlign(CELLS_VALIGN_TYPE align) { m_eCellsVAlign = align; }
    CELLS_VALIGN_TYPE GetCellsRectVAlign() const { return m_eCellsVAlign; }
    void SetCellsRectHAlign(CELLS_HALIGN_TYPE align) { m_eCellsHAlign = align; }
    CELLS_HALIGN_TYPE GetCellsRectHAlign() const { return m_eCellsHAlign; }
    void SetCellsRectPadding(float horizontal, float vertical);
    void GetCellsRectPadding(float& horizontal, float& vertical) const;
    void SetIndexInList(VU_INT32 index) { m_nIndexInList = index; }
    VU_INT32 GetIndexInList() const { return m_nIndexInList; }
    bool IsHighlighted() const { return m_bHighlighted; }
    // Builds the view when there is none.
    void GenerateView();
    // Places and scales the view from the item's position and cells.
    void SetViewPosition();
    void ApplyMoveTimeline(float offset);

    // Releases a view streamed in or shown only to take focus once focus
    // leaves it.
    void OnFocusLost();

protected:
    CVUSharedPtr<CVUAssetViewTemplate> m_listItemTemplate;
    CVUListView* m_pListView;
    CVUSceneView* m_pView;

private:
    CVUListItem(const CVUListItem&) = delete;
    CVUListItem& operator=(const CVUListItem&) = delete;

    float m_fPositionX;
    float m_fPositionY;
    float m_fCellsWidth;
    float m_fCellsHeight;
    mutable VU_RECT_REL m_cellsRect;
    CELLS_VALIGN_TYPE m_eCellsVAlign;
    CELLS_HALIGN_TYPE m_eCellsHAlign;
    float m_fCellsVPadding;
    float m_fCellsHPadding;
    VU_INT32 m_nIndexInList;
    float m_fMoveStart;
    float m_fMoveEnd;
    bool m_bMoveReversed;
    bool m_bHighlighted;
    float m_fStreamRangeFactor;
    float m_fLoadRangeFactor;
    CVUAnimation* m_pMoveAnimation;
    glm::vec3 m_moveFrom;
    glm::vec3 m_moveTo;
    bool m_bItemOwnsView;
    // Ends with the item: an overridable hook may delete it, or its list.
    CVUCourse m_life;
    // Tells whether the view still exists when an item deleted late (after
    // Clear through the dispatcher) outlives its list and the list's nodes.
    CVUSharedPtr<CVUSceneNodeProxy> m_viewProxy;
};

#endif

#ifndef VUINSPECTORWIDGET_H
#define VUINSPECTORWIDGET_H

#include <list>
#include <utility>
#include <vector>

#include "debug/VuDevWidgetWithView.h"
#include "event/VuActionEvent.h"
#include "smartptr/VuSharedPtr.h"
#include "view/VuAnimationToggleController.h"

#include <glm/glm.hpp>

class CVUSceneNode;
class CVUSceneNodeProxy;
class CVUSceneView;
class CVUTextSceneNode;

// The developer panel's inspector of the scene node under the pointer. While
// it is on, every pointer event finds the topmost node under the pointer,
// writes its report into the widget's view, glides an outline over it and
// shows a magnified read-back of the pixels around the pointer. It never
// consumes the pointer event. Main thread only.
class CVUInspectorWidget : public CVUDevWidgetWithView
{
public:
    // The section the view shows besides the general information.
    enum MODE : int
    {
        MODE_GENERAL_INFO = 0,
        MODE_LARGE_ZOOM = 1,
        MODE_PROPERTIES = 2,
        MODE_MATRICES = 3,
        MODE_LAYOUT = 4
    };

    CVUInspectorWidget();
    virtual ~CVUInspectorWidget();

    virtual void OnConfigurationItemClicked(int index) override;
    // Moves the inspected position to the pointer; never consumes the input.
    virtual bool OnHandleActionInputs(int x, int y, int z, unsigned char attribute, VU_EVENT_TYPE type,
                                      unsigned char pointerId, bool hover) override;
    virtual ConfigurationItems GetConfigurationButtonTitles() const override;
    virtual CVUSceneView* CreateView() override;
    virtual void DeleteView() override;
    virtual void OnShow() override;
    // The press under way is over: the box no longer keeps its height for it.
    virtual void OnInputCancelled() override;
    // Lets go of a picked node that has left the stage, and asks for the frames
    // that a read-back waiting for the panel to go needs.
    virtual bool OnUpdate(bool* skip) override;
    // Reads back the zoom that waited for a frame drawn without the panel.
    virtual void OnDraw() override;

    void UpdateForPosition(int x, int y);
    // The rebuild: picking, the report, the mode's section, the outline and the zoom.
    void UpdateForCurrentPosition();
    // Shows the parts of the view that belong to the current mode.
    void ReconfigureWidget();
    // Slot of the "Inspector" button: moves it to the opposite corner.
    void OnInspectorClicked();

    // Picking: the topmost node at a surface position (y from the top), or null.
    CVUSceneNode* FindNodeAt(int x, int y);
    CVUSceneNode* FindNodeAt(CVUSceneNode* node, CVUActionEvent event);
    bool IsIgnoredNode(CVUSceneNode* node) const;
    // Glides the outline over the node; hides it for null.
    void UpdateHighlightNodeFor(CVUSceneNode* node);
    // Reads back the pixels around the position into the zoom and the colour sample.
    void UpdateZoomedView(int x, int y);
    void UpdateContextSensitiveInfo(CVUSceneNode* node, CVUTextSceneNode* textNode);
    // The layout section (mode 4); null hides it.
    void ConfigureLayout(CVUSceneNode* node);

    MODE GetMode() const { return m_eMode; }
    const glm::ivec2& GetPosition() const { return m_position; }
    bool IsViewsOnly() const { return m_bViewsOnly; }
    bool IsIncludingHidden() const { return m_bIncludeHidden; }
    const CVUSharedPtr<CVUSceneNodeProxy>& GetCurrentNode() const { return m_currentNode; }
    const std::list<CVUSharedPtr<CVUSceneNodeProxy> >& GetIgnoredNodes() const { return m_ignoredNodes; }
    CVUSceneView* GetHighlightView() const { return m_pHighlightView; }
    const CVUAnimationToggleController& GetHighlightController() const { return m_highlightController; }

protected:
    // Connects the "Inspector" button and takes the outline "InspectorOutline"
    // with its "Show" timeline from a built view (the last steps of CreateView).
    void ConnectViewNodes(CVUSceneView* view);

private:
    void WriteGeneralInfo(CVUSceneNode* node);
    void WriteProperties(CVUSceneNode* node);
    void WriteMatrices(CVUSceneNode* node);
    // Places the information column's entries at their template positions,
    // each moved down by the extra lines of the texts above it (the layout
    // mode's two-line size entry), so that no entry is drawn over another.
    void StackColumnEntries();
    // Works out how tall the box must be to hold what its mode shows.
    void FitBoxToContent();
    // Gives the box (and its background) the height worked out last.
    bool ResizeBoxToFit();
    // A press is under way, or a pointer event has been handed on to the
    // scene and not yet picked there: the box keeps the height it is drawn at.
    bool IsBoxHeightHeld() const { return m_uPressedPointers != 0 || m_bPointerEventQueued; }
    // Reads back the zoom now, or, while the panel is drawn over the
    // application, once a frame has been drawn without it.
    void RequestZoomedView();

    CVUSceneView* m_pHighlightView;
    CVUAnimationToggleController m_highlightController;
    bool m_bViewsOnly;
    bool m_bIncludeHidden;
    MODE m_eMode;
    glm::ivec2 m_position;
    CVUSharedPtr<CVUSceneNodeProxy> m_currentNode;
    std::list<CVUSharedPtr<CVUSceneNodeProxy> > m_ignoredNodes;
    // The information column's entries, top to bottom, with their template y;
    // taken from the view when it is built, dropped with it.
    std::vector<std::pair<CVUSceneNode*, float> > m_columnEntries;
    // The box "Inspector" and its background "InspectorBackground" (null
    // when it has no mesh to scale), taken from the view when it is built.
    CVUSceneNode* m_pBox;
    CVUSceneNode* m_pBoxBackground;
    // The zoom waits for a frame drawn without the panel.
    bool m_bZoomPending;
    // The zoom changed after the frame was drawn: the next frame shows it.
    bool m_bZoomChangedAfterDraw;
    // The box's height for the current report, in its units; 0 before any.
    float m_fFittedBoxHeight;
    // One bit per pointer id that is down, from its press to its release, or
    // until the press ends unseen: the panel opens over it, the application
    // goes to the background, or the tool is turned off (cleared when it is
    // shown again).
    VU_UINT32 m_uPressedPointers;
    // A pointer event has been handed on since the last update: the scene
    // picks it in the next frame, after the widgets' update.
    bool m_bPointerEventQueued;
};

#endif

#ifndef VUSCENETREEVIEWER_H
#define VUSCENETREEVIEWER_H

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "event/VuEvent.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuAABB.h"
#include "utility/VuString.h"

class CVUKeyEvent;
class CVUSceneManager;
class CVUSceneNode;
class CVUSceneNodeProxy;
class CVUSceneTreeViewerCanvas;

// Draws the logical scene tree over the application as indented text lines, one
// per node, with a selection moved by keys or the wheel, and marks the selected
// node on screen with its outline, its ancestors' outlines, its anchor and its
// matrices. Everything is drawn with the geometry batch in surface pixels, once
// per frame, on the main thread.
class CVUSceneTreeViewer
{
public:
    explicit CVUSceneTreeViewer(CVUSceneManager* sceneManager);
    ~CVUSceneTreeViewer();

    // Switching on takes a new copy of the staged scenes; the selection stays.
    void SetActive(bool active);
    bool IsActive() const { return m_bActive; }

    // F2 toggles the active flag; while active, Up, Down, Page Up and Page
    // Down move the selection.
    void HandleKeyInputs(const CVUKeyEvent& event);
    // While active, a wheel event moves the selection: a negative amount down,
    // a positive one up.
    void HandleActionInputs(int x, int y, int amount, unsigned char attribute, VU_EVENT_TYPE type,
                            unsigned char pointerId, bool hover);

    // Computes the window of lines around the selection; always true.
    bool Update();
    // Draws the tree and the selected node's details.
    void Draw();
    // The line of one node, then its children; pen is where the next line goes.
    void ShowSceneTreeRecursively(CVUSceneNode* node, glm::vec2& pen, bool parentShown);
    // Outlines, edge arrows, anchor cross, size label and matrices of the node;
    // nothing for null. Runs inside the viewer's own Begin and End.
    void DrawSelectedNode(CVUSceneNode* node);
    // The node's box on screen, in pixels from the top-left corner.
    CVUAABB GetScreenAABBForNode(CVUSceneNode* node);

    int GetSelectionIndex() const { return m_iSelectionIndex; }
    int GetFirstVisibleLine() const { return m_iFirstVisibleLine; }
    int GetLastVisibleLine() const { return m_iLastVisibleLine; }
    // The node whose line is selected in the last drawn frame, or null.
    CVUSceneNode* GetSelectedNode() const { return m_pSelectedNode; }
    // Nodes counted by the last walk of the tree.
    int GetLineCount() const { return m_iLineCounter; }
    // Where the viewer draws; null draws with the geometry batch.
    void SetCanvas(CVUSceneTreeViewerCanvas* canvas) { m_pCanvas = canvas; }

private:
    CVUSceneTreeViewer(const CVUSceneTreeViewer&) = delete;
    CVUSceneTreeViewer& operator=(const CVUSceneTreeViewer&) = delete;

    CVUSceneTreeViewerCanvas* Canvas() const;

    bool m_bActive;
    int m_iFirstVisibleLine;
    int m_iLastVisibleLine;
    int m_iSelectionIndex;
    CVUSceneNode* m_pSelectedNode;
    int m_iLineCounter;
    // Handles of the staged scenes taken at activation: a scene deleted since
    // then reads as null and is skipped.
    std::vector<CVUSharedPtr<CVUSceneNodeProxy> > m_vSceneRoots;
    CVUSceneManager* m_pSceneManager;
    CVUSceneTreeViewerCanvas* m_pCanvas;
    // Kept between frames so that formatting a line allocates nothing.
    std::string m_lineBuffer;
    CVUString m_lineText;
    std::vector<CVUAABB> m_ancestorBoxes;
};

#endif

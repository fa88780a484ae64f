#ifndef VUSCENETREEVIEWERPRIV_H
#define VUSCENETREEVIEWERPRIV_H

#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "utility/VuAABB.h"
#include "utility/VuString.h"

class CVUSceneNode;

// What the scene tree viewer draws with: the geometry batch in the engine, a
// recorder in tests. Rectangles are (x, y, width, height) in surface pixels
// from the top-left corner; filled ones cover the whole texture.
class CVUSceneTreeViewerCanvas
{
public:
    virtual ~CVUSceneTreeViewerCanvas() {}
    virtual void Begin() = 0;
    virtual void End() = 0;
    virtual void DrawRect(const glm::vec4& rect, const glm::vec4& colour) = 0;
    virtual void DrawOutline(const glm::vec4& rect, const glm::vec4& colour, float lineWidth) = 0;
    virtual void DrawText(const CVUString& text, const glm::vec2& position, const glm::vec4& colour,
                          float scale) = 0;
};

namespace VuSceneTreeViewerPriv
{
extern const glm::vec4 SCENE_GRAPH_VIEWERVISIBLE_COLOR;
extern const glm::vec4 SCENE_GRAPH_VIEWERCLEARVISIBLE_COLOR;
extern const glm::vec4 SCENE_GRAPH_VIEWERINVISIBLE_COLOR;
extern const glm::vec4 SCENE_GRAPH_VIEWERSELECTED_COLOR;
extern const glm::vec4 SCENE_GRAPH_VIEWERPARENT_COLOR;
extern const float SCENE_GRAPH_VIEWEROUT_OF_SCREEN_ARROW_PADDING;

// The canvas that draws with the geometry batch.
CVUSceneTreeViewerCanvas* GetGeometryBatchCanvas();

struct VU_TREE_WINDOW
{
    int m_iLinesPerPage;
    int m_iFirstVisibleLine;
    int m_iLastVisibleLine;
};

// The lines drawn on a surface of that height around the selection.
VU_TREE_WINDOW ComputeTreeWindow(int surfaceHeight, int selectionIndex);

// The colour of a node's line.
glm::vec4 GetLineColour(bool shown, bool cleared, bool selected);

// Appends the line texts of a node: the short form (class name, "^599 ", node
// name) and the long form of the selected line with its opacities and render
// target.
void AppendShortLine(CVUSceneNode* node, std::string* out);
void AppendLongLine(CVUSceneNode* node, std::string* out);

// One matrix block: the header, then one line per column of four elements.
void AppendMatrixBlock(const char* header, const glm::mat4& matrix, std::string* out);
// "120.0 x 48.5".
void AppendSizeLabel(float width, float height, std::string* out);

// The x of an edge arrow for a box centred at centreX, kept off the sides.
float GetArrowX(float centreX, float surfaceWidth);

// Everything DrawSelectedNode draws once the node's boxes are known: the
// ancestors' outlines, the node's outline, an edge arrow when the box lies
// above or below the surface, the anchor cross, the size label and the matrix
// blocks (the mesh block only when mesh is not null).
struct VU_SELECTED_NODE_DETAILS
{
    const CVUAABB* m_pAncestorBoxes;
    size_t m_uAncestorCount;
    CVUAABB m_box;
    glm::vec3 m_anchor;
    glm::mat4 m_local;
    glm::mat4 m_world;
    const glm::mat4* m_pMesh;
};
void DrawSelectedNodeDetails(CVUSceneTreeViewerCanvas* canvas, const VU_SELECTED_NODE_DETAILS& details,
                             float surfaceWidth, float surfaceHeight, std::string* buffer, CVUString* text);
}  // namespace VuSceneTreeViewerPriv

#endif

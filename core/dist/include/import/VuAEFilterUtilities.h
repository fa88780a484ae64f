#ifndef VUAEFILTERUTILITIES_H
#define VUAEFILTERUTILITIES_H

#include <vector>

#include "AEFilter.pb.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuColor.h"
#include "utility/VuString.h"

class CVUAsset;
class CVUAssetViewTemplate;
class CVUSceneManager;
class CVUPerspectiveCameraSceneNode;
class CVUSceneNode;
class CVUTimeline;
class CVUTimelineBackingStore;

// One loaded source of a layout: its kind, its asset (a texture, or the view
// template asset of an embedded composition), its ids and size, the sprite
// fields and a solid's colour.
struct VU_SCENE_SOURCE_MAP
{
    VU_SCENE_SOURCE_MAP();

    aefilter::AESourceType m_eSourceType;
    CVUSharedPtr<CVUAsset> m_pAsset;
    long long m_uSourceID;
    long long m_uMaskSourceID;
    float m_fWidth;
    float m_fHeight;
    int m_nFrameCount;
    int m_nFPS;
    int m_nLoopCount;
    CVUColor m_color;
};
typedef std::vector<VU_SCENE_SOURCE_MAP> VU_SCENE_SOURCE_LIST;

// One camera or layer node made for a composition, with the parent link and
// the embedded composition it is built from. The item does not own the node.
struct VU_NODE_LIST_ITEM
{
    VU_NODE_LIST_ITEM();

    CVUSceneNode* m_pNode;
    bool m_bHasParent;
    int m_nParentID;
    long long m_uSourceID;
    CVUSharedPtr<CVUAssetViewTemplate> m_pViewTemplate;
};
typedef std::vector<VU_NODE_LIST_ITEM> VU_NODE_LIST;

// Turns the layer's Fast Blur and Tint effects into at most one multi-pass
// effect on `node` (the last effect of each kind counts). An effect without
// parameters is skipped; a blur without "Fast Blur_Blur Dimensions" attaches
// nothing. An effect whose size or reference size is below one pixel is
// skipped with the warning "Failed to init effect asset.".
void AddEffectsToNode(const aefilter::AEComposition* composition, const aefilter::AELayer& layer, CVUSceneNode* node,
                      VU_SCENE_SOURCE_LIST* sources);

// Static functions of the After Effects importer.
class CVUAEFilterUtilities
{
public:
    // Reads a ".layout" file: major version, minor version and byte count N
    // (32-bit integers), then N bytes of one AELayout message. Versions above
    // AEFILTER_MAJOR_VERSION_NUMBER / AEFILTER_MINOR_VERSION_NUMBER are
    // refused. Returns true when the whole message was read and parsed into
    // `layout`; on false the message may hold part of the file and must not
    // be used. A file that cannot be opened gives false without a log line.
    static bool LoadLayout(aefilter::AELayout& layout, const CVUString& path);

    // The largest size (pixels) the import accepts for a composition, a
    // source, a text box or a leading; a larger number is out of range.
    static const int MAX_IMPORT_SIZE = 16777216;
    // The largest font size (pixels) of a text layer.
    static const int MAX_FONT_SIZE = 2048;
    // The largest size (pixels) a text layer is laid out at: its font size
    // times the x or y scale of its transform. A larger (or not finite)
    // scale is brought down to the one that gives this size, with a warning
    // (a glyph of this size is a bitmap of 16 MB at most).
    static const int MAX_TEXT_PIXEL_SIZE = 4096;
    // The largest frame count of a sprite source.
    static const int MAX_SPRITE_FRAMES = 65536;

    // Checks, before anything is built, every number of the layout that
    // becomes a size, a count or an int: each one that is not finite or out
    // of range is replaced in the message by the value the import uses, with
    // one error line naming its composition, camera, layer or source and the
    // field ("Layer [L]: boundsWidth [-2147483648] is out of range 0 to
    // 16777216; 0 is used"). Sizes, counts and the camera distance become 0
    // (a composition of zero size shows nothing), a camera's field of view
    // outside 0 to 180 degrees becomes 45. A text layer's scale is bounded
    // by MAX_TEXT_PIXEL_SIZE (a warning line). Returns the number of fields
    // replaced.
    static int ValidateLayout(aefilter::AELayout& layout);

    // Reads a ".timeline" file: byte count N, then N bytes of one AETimeline
    // message. Returns true when the message was read and parsed into
    // `timeline`. A refused file writes "Failed to parse project." to the
    // standard error stream (a negative count and a missing file write
    // nothing).
    static bool LoadTimeline(aefilter::AETimeline& timeline, const CVUString& path);

    // A finalized backing store of the message's tracks and markers; never
    // null. Tracks without a target name and custom tracks without keys are
    // skipped; times become whole milliseconds (negative or not-a-number
    // times 0, too large ones the largest count).
    static CVUSharedPtr<CVUTimelineBackingStore> CreateTimelineBackingStore(const aefilter::AETimeline& timeline);
    // Binds the timeline's tracks to the node's direct draw children by layer
    // id (a track without such a child is unbound) and connects those
    // children's effects to their tracks.
    static void SetupTimeline(CVUTimeline* timeline, CVUSharedPtr<CVUTimelineBackingStore> store, CVUSceneNode* node);

    // The colour of the message, each component clamped to 0..1.
    static CVUColor GetCVUColorFromAEColor(const aefilter::AEColor& color);

    // The kind of text node made for a text layer that names no class.
    enum TEXT_NODE_TYPE
    {
        TEXT_NODE_ATLAS = 0,
        TEXT_NODE_BITMAP = 1,
        TEXT_NODE_SDF_ATLAS = 2
    };
    static TEXT_NODE_TYPE s_eTextNodeType;

    // Finds or makes the asset of every source of the layout, registers its
    // fonts and appends one record per usable source (two for a mask source)
    // to `sources`.
    static void LoadSources(const aefilter::AELayout& layout, VU_SCENE_SOURCE_LIST& sources);

    // Makes one node per camera and layer of the composition, cameras first,
    // and appends an item for each to `nodes`; nothing is attached.
    static void CreateNodesFromComposition(CVUSceneManager* manager, const aefilter::AEComposition* composition,
                                           VU_SCENE_SOURCE_LIST* sources, VU_NODE_LIST* nodes);

    // Attaches every listed node to its parent layer's node, or to `root`
    // when it has no parent, and makes every node a draw child of `root` in
    // list order. A node whose parent is missing (or is itself, or lies
    // beneath it: parent links that form a cycle, reported with an error
    // line) is deleted with its items. Always true.
    static bool AddNodes(CVUSceneNode* root, VU_NODE_LIST* nodes);

    // Has every listed view that embeds a composition build its subtree from
    // that composition's template. Always true.
    static bool BuildSubTree(CVUSceneManager* manager, VU_NODE_LIST* nodes);

    // Makes everything a composition draws below each listed adjustment
    // layer render into an offscreen target filmed by a camera named after
    // the composition plus "_AL Camera", feeds that target to the layer's
    // effect and shows it through a node named after the composition plus
    // "_AL Output" placed directly after the layer. Later adjustment layers
    // of the composition reuse the target. A layer without a parent, or
    // whose target or composition would have no pixels, is skipped with an
    // error line. `compositionCamera` lends its lens, position, target and
    // up vector; the caller keeps it.
    static void ProcessAdjustmentLayerEffects(VU_NODE_LIST* items, CVUPerspectiveCameraSceneNode* compositionCamera);
};

#endif

#ifndef VUASSETSVIEWERASSETTYPE_H
#define VUASSETSVIEWERASSETTYPE_H

#include <map>
#include <utility>

#include "utility/VuTypes.h"

// The kinds of asset the assets viewer's summary groups by, with the total last.
enum CVUAssetsViewerAssetType : VU_INT32
{
    VU_ASSETS_VIEWER_TEXTURES = 0,
    VU_ASSETS_VIEWER_TIMELINES = 1,
    VU_ASSETS_VIEWER_BUFFERS = 2,
    VU_ASSETS_VIEWER_VIEW_TEMPLATES = 3,
    VU_ASSETS_VIEWER_FRAMEBUFFERS = 4,
    VU_ASSETS_VIEWER_SHADERS = 5,
    VU_ASSETS_VIEWER_SYSTEM = 6,
    VU_ASSETS_VIEWER_OTHER = 7,
    VU_ASSETS_VIEWER_TOTAL = 8
};

// Per type: the instance count and the byte total.
typedef std::map<CVUAssetsViewerAssetType, std::pair<VU_UINT32, VU_UINT64> > CVUAssetsViewerSummaryTable;

#endif

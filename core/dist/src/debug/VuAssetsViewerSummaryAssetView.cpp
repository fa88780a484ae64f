/*
 * Shows the asset totals per type as a row of columns and as a bar whose segments are scaled by
 * each type's share of the bytes. OnInit finds the bar and the columns in the template, reads the
 * overall total from the table and lets ConfigureItem fill one column and one segment per type.
 * The names from GetNameForType serve both as text and as the names of template nodes, so the two
 * must agree.
 */
#include "debug/VuAssetsViewerSummaryAssetView.h"

#include <list>
#include <vector>

#include "debug/VuAssetsViewerAssetView.h"
#include "scenetree/VuTextSceneNode.h"

namespace
{
const CVUString& LogTag()
{
    static const CVUString LOG_TAG("CVUAssetsViewerSummaryAssetView");
    return LOG_TAG;
}

// The template must offer at least this many columns; those beyond the types in use are hidden.
const unsigned int COLUMN_COUNT = 12;
// Covers the nine types named in GetNameForType, the total included. OnInit casts 0 to 8 to the
// enum, so its values must run from zero without gaps.
const int TYPE_COUNT = 9;
}  // namespace

CVUAssetsViewerSummaryAssetView::CVUAssetsViewerSummaryAssetView(const CVUAssetsViewerSummaryTable& table)
    : m_rTable(table)
{
}

CVUAssetsViewerSummaryAssetView::~CVUAssetsViewerSummaryAssetView() {}

bool CVUAssetsViewerSummaryAssetView::OnInit()
{
    CVUSceneView* bar = GetNode<CVUSceneView>(CVUString("AssetsViewerSummaryBar"));
    if (bar == nullptr)
    {
        VU_LOG(LogTag(), VU_LOG_SEVERITY_ERROR, "Could not locate summary bar node.");
        return false;
    }
    const std::list<CVUSceneNode*> found = GetNodes(CVUString("AssetsViewerSummaryColumn"));
    if (found.size() < COLUMN_COUNT)
    {
        VU_LOG(LogTag(), VU_LOG_SEVERITY_ERROR, "Could not locate summary item nodes.");
        return false;
    }
    // Reverses the order in which the nodes were found, so type 0 goes into the last one.
    const std::vector<CVUSceneNode*> columns(found.rbegin(), found.rend());
    long long totalBytes = 0;
    // Without a total entry the sum stays 0 and every share becomes 0.
    CVUAssetsViewerSummaryTable::const_iterator total = m_rTable.find(VU_ASSETS_VIEWER_TOTAL);
    if (total != m_rTable.end())
    {
        totalBytes = static_cast<long long>(total->second.second);
    }
    for (int type = 0; type < TYPE_COUNT; ++type)
    {
        ConfigureItem(bar, totalBytes, columns[type], static_cast<CVUAssetsViewerAssetType>(type), m_rTable);
    }
    for (unsigned int i = TYPE_COUNT; i < COLUMN_COUNT; ++i)
    {
        columns[i]->Show(false);
    }
    return true;
}

void CVUAssetsViewerSummaryAssetView::ConfigureItem(CVUSceneView* bar, long long totalBytes, CVUSceneNode* column,
                                                    CVUAssetsViewerAssetType type,
                                                    const CVUAssetsViewerSummaryTable& table)
{
    // A type without assets has no entry in the table and is shown with a count and size of zero.
    VU_UINT32 count = 0;
    long long bytes = 0;
    CVUAssetsViewerSummaryTable::const_iterator entry = table.find(type);
    if (entry != table.end())
    {
        count = entry->second.first;
        bytes = static_cast<long long>(entry->second.second);
    }
    // The test avoids a division by zero in an empty table. With 25 MB of 100 MB the share is
    // 0.25, and the segment is drawn at a quarter of its full width.
    const float share = totalBytes != 0 ? static_cast<float>(bytes) / static_cast<float>(totalBytes) : 0.0f;
    const CVUString name = GetNameForType(type);
    if (bar != nullptr)
    {
        CVUSceneNode* segment = bar->GetNode(name);
        if (segment != nullptr)
        {
            segment->SetScaleX(share);
        }
    }
    if (column == nullptr)
    {
        return;
    }
    // The column holds one colour bar per type; the one named after this type stays visible, which
    // ties the column's colour to the bar segment.
    ShowOnlyNodeWithName(column->GetNode(CVUString("AssetViewerSummaryColorBars")), name);
    CVUTextSceneNode* title = column->GetNode<CVUTextSceneNode>(CVUString("Placeholder-Title"));
    if (title != nullptr)
    {
        // Upper case is for display alone; the node lookups need the name as it is.
        title->SetText(name.ToUpper());
    }
    // The value is appended to the label in the node, so each column may be configured just once
    // per view.
    CVUAssetsViewerAssetView::ConfigureTextNode(column->GetNode<CVUTextSceneNode>(CVUString("Count")),
                                                CVUString() + static_cast<long long>(count));
    CVUAssetsViewerAssetView::ConfigureTextNode(column->GetNode<CVUTextSceneNode>(CVUString("Size")),
                                                CVUAssetsViewerAssetView::FormatBytes(bytes));
}

// A changed string here also changes which nodes ConfigureItem finds. An unknown type gives an
// empty name.
CVUString CVUAssetsViewerSummaryAssetView::GetNameForType(CVUAssetsViewerAssetType type)
{
    switch (type)
    {
    case VU_ASSETS_VIEWER_TEXTURES:
        return CVUString("Textures");
    case VU_ASSETS_VIEWER_TIMELINES:
        return CVUString("Timelines");
    case VU_ASSETS_VIEWER_BUFFERS:
        return CVUString("Buffers");
    case VU_ASSETS_VIEWER_VIEW_TEMPLATES:
        return CVUString("View Templates");
    case VU_ASSETS_VIEWER_FRAMEBUFFERS:
        return CVUString("Framebuffers");
    case VU_ASSETS_VIEWER_SHADERS:
        return CVUString("Shaders");
    case VU_ASSETS_VIEWER_SYSTEM:
        return CVUString("System");
    case VU_ASSETS_VIEWER_OTHER:
        return CVUString("Other");
    case VU_ASSETS_VIEWER_TOTAL:
        return CVUString("* Total *");
    default:
        return CVUString();
    }
}

// Looks at direct children only. If none has the name, all of them end up hidden.
void CVUAssetsViewerSummaryAssetView::ShowOnlyNodeWithName(CVUSceneNode* node, const CVUString& name)
{
    if (node == nullptr)
    {
        return;
    }
    for (unsigned int i = 0; i < node->GetChildCount(); ++i)
    {
        CVUSceneNode* child = node->GetChild(i);
        if (child != nullptr)
        {
            child->Show(child->GetName() == name);
        }
    }
}

/*
 * Measures the children of a view and places them in rows and columns. Configure reads the
 * settings; OnMeasure has the children packed into an arrangement, measures them in up to five
 * passes and leaves the row and column records in m_pMeasurementData; OnApplyMeasurements turns
 * those records into sizes and positions. A measure must therefore come before an apply, and the
 * same data can be applied again. The sizing helpers work on one axis at a time, as rows and
 * columns share one record type. A record's position is an end edge without spacing while
 * measuring, but a start edge with spacing while applying.
 */
#include "layout/VuGridLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "layout/VuGridArrangementPriv.h"
#include "layout/VuGridLayoutConfig.h"
#include "logging/VuLog.h"
#include "view/VuSceneView.h"

VU_DEFINE_RTTI(CVUGridLayout);

using vuro_private::Child;
using vuro_private::Column;
using vuro_private::MeasurementData;
using vuro_private::Row;

namespace
{
const char* const LOG_TAG = "CVUGridLayout";
const float EPSILON = 1.1920929e-07f;

typedef CVUSceneNode::MeasureSpec MeasureSpec;

// The five measure passes.
enum ChildrenToAffect
{
    // OnMeasure counts through these values, so their order is the measuring order: children that
    // need no leftover space come first, and those filling both axes come last, when the rest have
    // claimed their share.
    AFFECT_FILL_NONE = 0,
    AFFECT_FILL_WIDTH = 1,
    AFFECT_FILL_HEIGHT = 2,
    AFFECT_FILL_WIDTH_AGAIN = 3,
    AFFECT_FILL_BOTH = 4
};

// Which kinds of child the arrangement holds.
struct FillKinds
{
    bool none = false;
    bool widthOnly = false;
    bool heightOnly = false;
    bool both = false;
};

// Width over height, so 200 by 100 gives 2. An axis that is undefined or has no usable size gives
// the neutral ratio 1; the negated comparisons also send a NaN size there and keep the divisor
// above zero.
float GetMeasureSpecAspectRatio(const MeasureSpec& width, const MeasureSpec& height)
{
    if (width.m_eMode == CVUSceneNode::MEASURE_MODE_UNDEFINED ||
        height.m_eMode == CVUSceneNode::MEASURE_MODE_UNDEFINED || !(width.m_fSize > EPSILON) ||
        !(height.m_fSize > EPSILON))
    {
        return 1.0f;
    }
    return width.m_fSize / height.m_fSize;
}

// The indices are display positions, so the records line up with the loops of OnMeasure. A child
// returned for several cells marks the row and column of each of them. Flags are only ever raised
// here, so the caller passes in fresh records.
void ExtractFillDataFrom(const vuro_private::Arrangement& arrangement, std::vector<Row>* rows,
                         std::vector<Column>* columns, FillKinds* kinds)
{
    for (VU_UINT32 i = 0; i < rows->size(); ++i)
    {
        for (VU_UINT32 j = 0; j < columns->size(); ++j)
        {
            const Child* child = arrangement.AtInFillOrder(i, j);
            if (child == nullptr)
            {
                continue;
            }
            (*rows)[i].fill = (*rows)[i].fill || child->fillsHeight;
            (*columns)[j].fill = (*columns)[j].fill || child->fillsWidth;
            if (child->fillsWidth && child->fillsHeight)
            {
                kinds->both = true;
            }
            else if (child->fillsWidth)
            {
                kinds->widthOnly = true;
            }
            else if (child->fillsHeight)
            {
                kinds->heightOnly = true;
            }
            else
            {
                kinds->none = true;
            }
        }
    }
}

// How many of the first `count` records have the fill flag.
VU_UINT32 CountFilling(const std::vector<Row>& records, VU_UINT32 count)
{
    VU_UINT32 filling = 0;
    // The count may be a configured number larger than the number of records, so it is capped.
    const size_t end = std::min<size_t>(count, records.size());
    for (size_t k = 0; k < end; ++k)
    {
        filling += records[k].fill ? 1 : 0;
    }
    return filling;
}

// A pass with no matching child is skipped. The repeated width pass needs both single-axis kinds:
// without height-only children nothing claims column width after the first width pass, and its
// result stands.
bool ShouldSkipPass(int pass, const FillKinds& kinds)
{
    switch (pass)
    {
    case AFFECT_FILL_NONE:
        return !kinds.none;
    case AFFECT_FILL_WIDTH:
        return !kinds.widthOnly;
    case AFFECT_FILL_HEIGHT:
        return !kinds.heightOnly;
    case AFFECT_FILL_WIDTH_AGAIN:
        return !(kinds.widthOnly && kinds.heightOnly);
    default:
        return !kinds.both;
    }
}

// The conditions exclude each other, so a child belongs to one pass, or to both width passes if it
// fills the width alone.
bool IsInCorrectModeForMeasurement(const Child& child, int pass)
{
    switch (pass)
    {
    case AFFECT_FILL_NONE:
        return !child.fillsWidth && !child.fillsHeight;
    case AFFECT_FILL_WIDTH:
    case AFFECT_FILL_WIDTH_AGAIN:
        return child.fillsWidth && !child.fillsHeight;
    case AFFECT_FILL_HEIGHT:
        return !child.fillsWidth && child.fillsHeight;
    default:
        return child.fillsWidth && child.fillsHeight;
    }
}

// The span's share of the records from `first` on, plus the spacings inside
// it.
float GetCellSizeInPixels(const std::vector<Row>& records, float spacing, VU_UINT32 span, VU_UINT32 first)
{
    // The span must be at least 1, as the subtraction is unsigned.
    const float inner = spacing * static_cast<float>(span - 1);
    if (first >= records.size())
    {
        return inner;
    }
    const VU_UINT32 d = std::min<VU_UINT32>(span, static_cast<VU_UINT32>(records.size() - first));
    float sum = 0.0f;
    for (VU_UINT32 k = 0; k < d; ++k)
    {
        sum += records[first + k].size;
    }
    if (d < span)
    {
        // A span reaching past the last record is scaled up as if the absent records had the
        // average size: span 3 over two records of 40 and 60 gives 100 * 3 / 2 = 150, before the
        // spacings.
        sum *= static_cast<float>(span) / static_cast<float>(d);
    }
    return sum + inner;
}

// Raises the spanned records to the child's share; returns the new largest.
float UpdateMaximumSize(std::vector<Row>* records, float extent, float largest, VU_UINT32 first, VU_UINT32 span,
                        float spacing)
{
    // The spacings inside the span belong to the child but to no record, so they come off first:
    // an extent of 210 over 2 records with spacing 10 gives each a share of 100. Records already
    // larger keep their size, and the part of a span past the last record is dropped.
    const float share = (extent - spacing * static_cast<float>(span - 1)) / static_cast<float>(span);
    const size_t end = std::min<size_t>(static_cast<size_t>(first) + span, records->size());
    for (size_t k = first; k < end; ++k)
    {
        (*records)[k].size = std::max((*records)[k].size, share);
        largest = std::max(largest, (*records)[k].size);
    }
    return largest;
}

// Sets end edges, as the measure passes expect: sizes 30 and 50 give positions 30 and 80. Spacing
// is left out because OnMeasure handles it separately.
void RecomputePositions(std::vector<Row>* records)
{
    float position = 0.0f;
    for (Row& record : *records)
    {
        position += record.size;
        record.position = position;
    }
}

// Takes the larger size for each record, so a filling child can widen a record but never narrow
// what the other children need. The end edges move with the sizes, hence the new positions; the
// caller must then read the content extent again.
void MergeDynamicIntoStatic(std::vector<Row>* records, const std::vector<Row>& dynamic)
{
    for (size_t k = 0; k < records->size() && k < dynamic.size(); ++k)
    {
        (*records)[k].size = std::max((*records)[k].size, dynamic[k].size);
    }
    RecomputePositions(records);
}

// Extent of the first `count` records without spacing, or 0 if there are none. It reads the stored
// end edge, so the positions must be up to date.
float EndOf(const std::vector<Row>& records, VU_UINT32 count)
{
    const size_t last = std::min<size_t>(count, records.size());
    return last == 0 ? 0.0f : records[last - 1].position;
}

// A negative extra shrinks the records. The share is the extra divided by `count`, and every
// record receives it, including those beyond `count`: 60 over a count of 3 adds 20 to each.
void DistributeEvenlyTo(std::vector<Row>* records, float extra, VU_UINT32 count)
{
    if (std::fabs(extra) < EPSILON || count == 0)
    {
        return;
    }
    const float share = extra / static_cast<float>(count);
    for (Row& record : *records)
    {
        record.size += share;
    }
}

// The MeasureSpec of one axis of a child in a pass. `fillPass`: the pass shares
// the leftover on this axis.
MeasureSpec ChildAxisSpec(const MeasureSpec& axisSpec, bool fillPass, bool uniform, VU_UINT32 count,
                          VU_UINT32 filling, VU_UINT32 span, float spacing, float content, float largest,
                          const std::vector<Row>& records, VU_UINT32 index)
{
    MeasureSpec spec = axisSpec;
    const float inner = spacing * static_cast<float>(span - 1);
    if (axisSpec.m_eMode == CVUSceneNode::MEASURE_MODE_UP_TO)
    {
        if (uniform)
        {
            // Equal shares whatever the content: 320 available over 4 columns is 80 each, so a
            // span of 2 with spacing 10 may take 170.
            spec.m_fSize = axisSpec.m_fSize / static_cast<float>(std::max<VU_UINT32>(count, 1)) * span + inner;
        }
        else if (fillPass)
        {
            // A filling child in rows beyond a given count finds no filling
            // record among the counted ones: it shares as if it were one.
            spec.m_fSize = (axisSpec.m_fSize - content) / static_cast<float>(std::max<VU_UINT32>(filling, 1)) * span +
                           GetCellSizeInPixels(records, spacing, span, index);
        }
        else if (index > 0 && index - 1 < records.size())
        {
            // A child that does not share the leftover may use what remains after the records
            // before it: with 320 available and the previous record ending at 120, it gets 200. At
            // index 0 it gets the whole axis.
            spec.m_fSize -= records[index - 1].position;
        }
    }
    else if (axisSpec.m_eMode == CVUSceneNode::MEASURE_MODE_UNDEFINED && fillPass)
    {
        // An undefined axis has no leftover to divide, so a filling child is limited to the extent
        // its cells already have from the children measured so far. Without a fill pass the
        // undefined spec goes through unchanged.
        spec = MeasureSpec::CreateUpToSpec(uniform ? largest * span + inner
                                                   : GetCellSizeInPixels(records, spacing, span, index));
    }
    return spec;
}
}  // namespace

// A row or column count of 0 means not given; OnMeasure then takes the count from the arrangement.
// The measurement data stays null until the first completed measure.
CVUGridLayout::CVUGridLayout()
    : m_fSpacing(10.0f),
      m_uRowsCount(0),
      m_uColumnsCount(0),
      m_bUniformRows(false),
      m_bUniformColumns(false),
      m_eFillOrder(FILL_ORDER_AUTOMATIC),
      m_ePackMode(PACK_MODE_TETRIS),
      m_pMeasurementData(nullptr)
{
}

CVUGridLayout::~CVUGridLayout()
{
    // The layout owns the data of its last measure, and deleting it also frees the arrangement
    // inside.
    delete m_pMeasurementData;
    m_pMeasurementData = nullptr;
}

const CVURuntimeTypeInfo& CVUGridLayout::GetLayoutConfigType() const
{
    return CVUGridLayoutConfig::GetClassTypeInfo();
}

// Each property is read only if the view has it, so an absent one leaves the current value in
// place. Without an attached view only the base class is configured.
void CVUGridLayout::Configure()
{
    CVUAnimatingLayout::Configure();
    CVUSceneView* view = GetAttachedNode();
    if (view == nullptr)
    {
        return;
    }
    CVUString value;
    if (view->GetProperty("spacing", &value))
    {
        m_fSpacing = CVULayoutConfig::ParseLengthValue(value.ToLowerInvariant());
    }
    if (view->GetProperty("rows", &value))
    {
        // Clamped while still signed: -3 becomes 0, meaning no given count, where a direct cast to
        // unsigned would give a huge one.
        m_uRowsCount = static_cast<VU_UINT32>(std::max<long long>(0, value.ToLowerInvariant().ToValue<long long>()));
    }
    if (view->GetProperty("columns", &value))
    {
        m_uColumnsCount =
            static_cast<VU_UINT32>(std::max<long long>(0, value.ToLowerInvariant().ToValue<long long>()));
    }
    if (view->GetProperty("uniform-rows", &value))
    {
        m_bUniformRows = CVULayoutConfig::ParseBooleanValue(value);
    }
    if (view->GetProperty("uniform-columns", &value))
    {
        m_bUniformColumns = CVULayoutConfig::ParseBooleanValue(value);
    }
    if (view->GetProperty("fill-order", &value))
    {
        static const CVULayoutConfig::Keyword words[] = {
            {"auto", FILL_ORDER_AUTOMATIC},
            {"automatic", FILL_ORDER_AUTOMATIC},
            {"top-left-to-right", FILL_ORDER_TOP_LEFT_TO_RIGHT},
            {"left-top-to-bottom", FILL_ORDER_LEFT_TOP_TO_BOTTOM},
            {"top-right-to-left", FILL_ORDER_TOP_RIGHT_TO_LEFT},
            {"right-top-to-bottom", FILL_ORDER_RIGHT_TOP_TO_BOTTOM},
            {"bottom-left-to-right", FILL_ORDER_BOTTOM_LEFT_TO_RIGHT},
            {"left-bottom-to-top", FILL_ORDER_LEFT_BOTTOM_TO_TOP},
            {"bottom-right-to-left", FILL_ORDER_BOTTOM_RIGHT_TO_LEFT},
            {"right-bottom-to-top", FILL_ORDER_RIGHT_BOTTOM_TO_TOP}};
        const CVUString word = value.ToLowerInvariant();
        // Preset to the order that the message below names for an unknown word.
        VU_UINT32 order = FILL_ORDER_AUTOMATIC;
        if (!CVULayoutConfig::LookUpKeyword(word, words, sizeof(words) / sizeof(words[0]), &order))
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Unsupported fill order [%s] -- defaulting to 'automatic'.",
                   word.GetData());
        }
        m_eFillOrder = static_cast<FILL_ORDER>(order);
    }
    if (view->GetProperty("pack-mode", &value))
    {
        static const CVULayoutConfig::Keyword words[] = {{"wrap", PACK_MODE_WRAP},       {"tetris", PACK_MODE_TETRIS},
                                                         {"masonry", PACK_MODE_TETRIS},  {"first", PACK_MODE_FIRST},
                                                         {"packery", PACK_MODE_FIRST}};
        const CVUString word = value.ToLowerInvariant();
        // Preset in the same way as the fill order.
        VU_UINT32 mode = PACK_MODE_TETRIS;
        if (!CVULayoutConfig::LookUpKeyword(word, words, sizeof(words) / sizeof(words[0]), &mode))
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Unsupported pack mode [%s] -- defaulting to 'tetris'.",
                   word.GetData());
        }
        m_ePackMode = static_cast<PACK_MODE>(mode);
    }
}

// Builds a new set of records, fills it pass by pass, then settles the size of the view. Without
// an attached view it returns early and leaves the previous measurement data untouched.
void CVUGridLayout::OnMeasure(const MeasureSpec& width, const MeasureSpec& height, const MeasureSpec& depth)
{
    CVUSceneView* view = GetAttachedNode();
    if (view == nullptr)
    {
        return;
    }
    MeasurementData* data = new MeasurementData();

    // The layoutable children in layout order; background children are
    // measured by the base afterwards.
    const unsigned int count = GetChildCount();
    data->children.reserve(count);
    for (unsigned int i = 0; i < count; ++i)
    {
        CVUSceneNode* node = GetChild(i);
        if (!IsLayoutable(node))
        {
            continue;
        }
        const CVULayoutConfig* config = GetConfigOf(node);
        if (config != nullptr && config->IsBackground())
        {
            // Only noted here: a background child takes no cell and has no influence on the
            // content size.
            data->background = true;
            continue;
        }
        Child child;
        child.node = node;
        const CVUGridLayoutConfig* grid = VuDynamicCast<const CVUGridLayoutConfig>(config);
        // A child whose config is of another type, or absent, keeps the default span of one cell
        // by one.
        if (grid != nullptr)
        {
            child.cellWidth = grid->GetCellWidth();
            child.cellHeight = grid->GetCellHeight();
        }
        if (config != nullptr)
        {
            child.fillsWidth = config->GetSizeConstraints().width.fill;
            child.fillsHeight = config->GetSizeConstraints().height.fill;
        }
        data->children.push_back(child);
    }

    const float aspect = GetMeasureSpecAspectRatio(width, height);
    // The arrangement holds pointers to the elements of data->children, so that vector must not
    // grow, shrink or be reordered from here on. Both are kept in the same MeasurementData and so
    // live equally long.
    data->arrangement =
        CalculateArrangement(data->children, m_uRowsCount, m_uColumnsCount, aspect, m_eFillOrder, m_ePackMode);
    const vuro_private::Arrangement& arrangement = *data->arrangement;
    std::vector<Row>& rows = data->rowRecords;
    std::vector<Column>& columns = data->columnRecords;
    rows.assign(arrangement.GetRowsInFillOrder(), Row());
    columns.assign(arrangement.GetColumnsInFillOrder(), Column());
    FillKinds kinds;
    ExtractFillDataFrom(arrangement, &rows, &columns, &kinds);

    // A configured count wins over the number of records. With 2 rows configured and 3 in the
    // arrangement, the third row is still measured and placed, but the content height, the
    // leftover and the spacing are worked out for 2.
    const VU_UINT32 R = m_uRowsCount != 0 ? m_uRowsCount : static_cast<VU_UINT32>(rows.size());
    const VU_UINT32 C = m_uColumnsCount != 0 ? m_uColumnsCount : static_cast<VU_UINT32>(columns.size());
    data->rows = R;
    data->columns = C;
    const VU_UINT32 fillColumns = CountFilling(columns, C);
    const VU_UINT32 fillRows = CountFilling(rows, R);

    const Padding& padding = GetPadding();
    const glm::vec3 paddingTotal = padding.GetTotal();
    const float spacing = m_fSpacing;
    glm::vec3 size = GetDefaultSize(view, width, height, depth);
    // Padding and the gaps between columns come off in advance, so specs and record sizes deal
    // with cells alone: 330 wide without padding, with 4 columns and spacing 10, leaves 300. The
    // gaps are added back to the content after the passes.
    MeasureSpec widthSpec = MeasureSpec::CreateUpToSpec(size.x - paddingTotal.x - static_cast<float>(C - 1) * spacing);
    MeasureSpec heightSpec =
        MeasureSpec::CreateUpToSpec(size.y - paddingTotal.y - static_cast<float>(R - 1) * spacing);
    const MeasureSpec depthSpec = MeasureSpec::CreateUpToSpec(size.z - paddingTotal.z);
    // Asked for each axis separately, because the answers decide below which axis hands its
    // leftover to the records.
    const bool fitWidth = UpdateMeasureSpecsForFitContent(view, &widthSpec, nullptr, nullptr);
    const bool fitHeight = UpdateMeasureSpecsForFitContent(view, nullptr, &heightSpec, nullptr);
    glm::vec3 content(0.0f);
    float widest = 0.0f;
    float tallest = 0.0f;

    // Sizes of filling children on their filling axis go into these copies. Written straight into
    // the records, they would count as content and reduce the leftover of the filling children
    // measured in later passes.
    std::vector<Row> dynamicRows;
    std::vector<Column> dynamicColumns;
    bool dynamicMade = false;
    if (!data->children.empty())
    {
        for (int pass = AFFECT_FILL_NONE; pass <= AFFECT_FILL_BOTH; ++pass)
        {
            if (ShouldSkipPass(pass, kinds))
            {
                continue;
            }
            if (pass != AFFECT_FILL_NONE && !dynamicMade)
            {
                // Copied once, before the first pass with filling children, so the copies start
                // from the sizes of the children that fill neither axis.
                dynamicRows = rows;
                dynamicColumns = columns;
                dynamicMade = true;
            }
            const bool widthFillPass =
                pass == AFFECT_FILL_WIDTH || pass == AFFECT_FILL_WIDTH_AGAIN || pass == AFFECT_FILL_BOTH;
            const bool heightFillPass = pass == AFFECT_FILL_HEIGHT || pass == AFFECT_FILL_BOTH;
            for (VU_UINT32 i = 0; i < rows.size(); ++i)
            {
                for (VU_UINT32 j = 0; j < columns.size(); ++j)
                {
                    // Brings the end edge of the previous column up to date before it is used as
                    // the start of this one. It has to happen ahead of the checks below, since
                    // empty cells and finished children skip the rest of the loop, while a
                    // spanning child may have widened the column meanwhile.
                    if (j > 0)
                    {
                        columns[j - 1].position = columns[j - 1].size + (j >= 2 ? columns[j - 2].position : 0.0f);
                    }
                    Child* child = arrangement.AtInFillOrder(i, j);
                    if (child == nullptr)
                    {
                        continue;
                    }
                    // The flags make a child count once per pass, at the first of its cells to be
                    // met. The repeated width pass has a flag of its own because the first width
                    // pass has already set `processed` for the same children.
                    const bool pending =
                        pass == AFFECT_FILL_WIDTH_AGAIN ? !child->processedInPass3 : !child->processed;
                    if (!pending || !IsInCorrectModeForMeasurement(*child, pass))
                    {
                        continue;
                    }
                    const MeasureSpec childWidth =
                        ChildAxisSpec(widthSpec, widthFillPass, m_bUniformColumns, C, fillColumns, child->cellWidth,
                                      spacing, content.x, widest, columns, j);
                    const MeasureSpec childHeight =
                        ChildAxisSpec(heightSpec, heightFillPass, m_bUniformRows, R, fillRows, child->cellHeight,
                                      spacing, content.y, tallest, rows, i);
                    MeasureChildWithMargins(child->node, childWidth, childHeight, depthSpec,
                                            CVULayoutConfig::CubeOffset::zeroInstance);
                    const CVULayoutConfig* config = GetConfigOf(child->node);
                    // Margins are included, so the records describe the space a child occupies
                    // rather than its bare size.
                    const glm::vec3 s = GetAdjustedMeasuredSize(child->node) +
                                        (config != nullptr ? config->GetMargin().GetTotal() : glm::vec3(0.0f));
                    if (!child->fillsWidth)
                    {
                        widest = UpdateMaximumSize(&columns, s.x, widest, j, child->cellWidth, spacing);
                    }
                    else if (!(pass == AFFECT_FILL_WIDTH && kinds.heightOnly))
                    {
                        widest = UpdateMaximumSize(&dynamicColumns, s.x, widest, j, child->cellWidth, spacing);
                    }
                    tallest = UpdateMaximumSize(child->fillsHeight ? &dynamicRows : &rows, s.y, tallest, i,
                                                child->cellHeight, spacing);
                    content.z = std::max(content.z, s.z);
                    columns[j].position = columns[j].size + (j > 0 ? columns[j - 1].position : 0.0f);
                    if (pass == AFFECT_FILL_WIDTH_AGAIN)
                    {
                        child->processedInPass3 = true;
                    }
                    else
                    {
                        child->processed = true;
                    }
                }
                // The loop refreshes only the column before the current one, so the last column is
                // closed here.
                const size_t last = columns.size() - 1;
                columns[last].position = columns[last].size + (last > 0 ? columns[last - 1].position : 0.0f);
                rows[i].position = rows[i].size + (i > 0 ? rows[i - 1].position : 0.0f);
            }
            // Updated between passes, not within one, so children of the same pass divide the same
            // leftover whatever the order in which they are visited.
            content.x = EndOf(columns, C);
            content.y = EndOf(rows, R);
        }
    }
    // Only children that fill the width have written to the column copies; the same holds for
    // height and rows below.
    if (dynamicMade && (kinds.widthOnly || kinds.both))
    {
        MergeDynamicIntoStatic(&columns, dynamicColumns);
        content.x = EndOf(columns, C);
    }
    if (dynamicMade && (kinds.heightOnly || kinds.both))
    {
        MergeDynamicIntoStatic(&rows, dynamicRows);
        content.y = EndOf(rows, R);
    }
    // The largest share of any column, filling children included, becomes the size of all. The
    // positions are not renewed, since OnApplyMeasurements computes its own.
    if (m_bUniformColumns)
    {
        for (Column& column : columns)
        {
            column.size = widest;
        }
        content.x = widest * static_cast<float>(C);
    }
    if (m_bUniformRows)
    {
        for (Row& row : rows)
        {
            row.size = tallest;
        }
        content.y = tallest * static_cast<float>(R);
    }
    content.x += static_cast<float>(C - 1) * spacing;
    content.y += static_cast<float>(R - 1) * spacing;
    // An axis that fits its content has nothing to hand out. Otherwise the columns absorb the
    // difference: 330 available and 270 used, gaps included, over 3 columns adds 20 to each.
    // Content larger than the view makes the difference negative and narrows them.
    if (!fitWidth)
    {
        DistributeEvenlyTo(&columns, size.x - paddingTotal.x - content.x, C);
    }
    if (!fitHeight)
    {
        DistributeEvenlyTo(&rows, size.y - paddingTotal.y - content.y, R);
    }
    // The size must be final before it is stored and before the background children are measured
    // against it.
    UpdateMeasuredSizeForFitContent(view, &size, content, padding);
    view->SetMeasuredSize(size);
    if (data->background)
    {
        MeasureBackgroundChildren(view, size);
    }
    // The previous data is replaced only now, so m_pMeasurementData never points to a half-filled
    // measure.
    delete m_pMeasurementData;
    m_pMeasurementData = data;
}

// Walks the cells in display order, turning records into start edges and placing each child at the
// first of its cells. It relies on the sizes left by OnMeasure and stops the process if there has
// been no completed measure.
void CVUGridLayout::OnApplyMeasurements()
{
    if (m_pMeasurementData == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL,
               "Assertion failed: No measurement data found! Has the Measure function been called?");
        abort();
    }
    CVUSceneView* view = GetAttachedNode();
    if (view == nullptr)
    {
        return;
    }
    MeasurementData& data = *m_pMeasurementData;
    // The measure, or an earlier apply, left these flags set; without the reset no child would be
    // placed.
    for (Child& child : data.children)
    {
        child.processed = false;
    }
    const glm::vec3 size = view->GetMeasuredSize();
    const float spacing = m_fSpacing;
    std::vector<Row>& rows = data.rowRecords;
    std::vector<Column>& columns = data.columnRecords;
    const glm::vec3& near = GetPadding().GetNear();
    for (VU_UINT32 i = 0; i < rows.size(); ++i)
    {
        // Start edges now, with spacing: sizes 40 and 60 with spacing 10 put the first three
        // records at 0, 50 and 120. Each needs the one before it to be finished.
        rows[i].position = i == 0 ? 0.0f : rows[i - 1].position + rows[i - 1].size + spacing;
        for (VU_UINT32 j = 0; j < columns.size(); ++j)
        {
            // The column edges are the same for every row, so they are worked out during the first
            // one, ahead of the check that skips empty cells.
            if (i == 0)
            {
                columns[j].position = j == 0 ? 0.0f : columns[j - 1].position + columns[j - 1].size + spacing;
            }
            Child* child = data.arrangement->AtInFillOrder(i, j);
            if (child == nullptr || child->processed)
            {
                continue;
            }
            CVUSceneNode* node = child->node;
            // Checked again, as this can have changed since the measure. A node that is no longer
            // layoutable still applies its own measurements but receives no size or position from
            // the grid.
            const bool layoutable = IsLayoutable(node);
            if (layoutable)
            {
                ApplySize(node, node->GetMeasuredSize());
            }
            node->ApplyMeasurements();
            if (layoutable)
            {
                // The cell is as deep as the whole view, since the grid divides only width and
                // height.
                glm::vec3 cell(0.0f, 0.0f, size.z);
                // The sum is taken in 64 bits because a very large span could wrap around in 32
                // bits and end the loop at once. Columns past the last record add nothing.
                for (VU_UINT32 k = j; k < columns.size() && k < static_cast<VU_UINT64>(j) + child->cellWidth; ++k)
                {
                    cell.x += columns[k].size;
                }
                // A spanning child also covers the gaps inside its span: columns of 40 and 60 with
                // spacing 10 make a cell 110 wide.
                cell.x += spacing * static_cast<float>(child->cellWidth - 1);
                for (VU_UINT32 k = i; k < rows.size() && k < static_cast<VU_UINT64>(i) + child->cellHeight; ++k)
                {
                    cell.y += rows[k].size;
                }
                cell.y += spacing * static_cast<float>(child->cellHeight - 1);
                const glm::vec3 offset = near + glm::vec3(columns[j].position, rows[i].position, 0.0f);
                const CVULayoutConfig* config = GetConfigOf(node);
                // The child may be smaller than its cell; the gravity of the layout and of the
                // item decide where in the cell it sits.
                const glm::vec3 corner = GetTopLeftPositionWithGravity(
                    GetGravity(), config->GetItemGravity(), offset, cell, CVULayoutConfig::CubeOffset::zeroInstance,
                    GetAdjustedMeasuredSize(node), config->GetMargin(),
                    GetUnadjustedPosition(node->GetPosition(), node));
                ApplyPosition(node, GetAdjustedPosition(corner, node));
            }
            child->processed = true;
        }
    }
    if (data.background)
    {
        ApplyMeasurementsToBackgroundChildren();
    }
}

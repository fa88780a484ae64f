/*
 * Keeps a paragraph's font runs in the order they were added and answers lookups by index, giving
 * null or -1 outside the range.
 */
#include "graphics/VuFontRuns.h"

CVUFontRuns::CVUFontRuns(VU_INT32 initialCapacity)
{
    if (initialCapacity > 0)
    {
        m_runs.reserve(static_cast<size_t>(initialCapacity));
    }
}

// Limits are not compared with the previous one, so the caller must add runs in rising order.
VU_INT32 CVUFontRuns::add(const CVULEFontInstance* font, VU_INT32 limit)
{
    if (font == nullptr || limit < 0)
    {
        return -1;
    }
    m_runs.push_back(Run{font, limit});
    return static_cast<VU_INT32>(m_runs.size()) - 1;
}

const CVULEFontInstance* CVUFontRuns::getFont(VU_INT32 run) const
{
    return run >= 0 && run < getCount() ? m_runs[static_cast<size_t>(run)].font : nullptr;
}

VU_INT32 CVUFontRuns::getLimit(VU_INT32 run) const
{
    return run >= 0 && run < getCount() ? m_runs[static_cast<size_t>(run)].limit : -1;
}

VU_INT32 CVUFontRuns::getLimit() const
{
    return m_runs.empty() ? 0 : m_runs.back().limit;
}

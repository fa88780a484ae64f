#ifndef VUFONTRUNS_H
#define VUFONTRUNS_H

#include <cstddef>
#include <vector>

#include "utility/VuTypes.h"

class CVULEFontInstance;

// The fonts of a paragraph: runs of (font, limit), each covering the
// characters from the previous run's limit up to its own. The fonts are not
// owned and must outlive every paragraph layout made from the runs.
class CVUFontRuns
{
public:
    explicit CVUFontRuns(VU_INT32 initialCapacity = 0);

    // Index of the new run, or -1 for a null font or a negative limit.
    VU_INT32 add(const CVULEFontInstance* font, VU_INT32 limit);
    VU_INT32 getCount() const { return static_cast<VU_INT32>(m_runs.size()); }
    // Null for an index out of range.
    const CVULEFontInstance* getFont(VU_INT32 run) const;
    // -1 for an index out of range.
    VU_INT32 getLimit(VU_INT32 run) const;
    // The last run's limit; 0 without runs.
    VU_INT32 getLimit() const;
    void reset() { m_runs.clear(); }

private:
    struct Run
    {
        const CVULEFontInstance* font;
        VU_INT32 limit;
    };
    std::vector<Run> m_runs;
};

#endif

/*
 * Splits a path at its last separator: "a/b.txt" gives the name "b.txt" and the parent "a/",
 * separator kept.
 */
#include "framework/VuFile.h"

#include "framework/VuDir.h"

CVUString CVUFile::ExtractFilenameFromPath(const CVUString& path)
{
    const VU_INT32 index = path.LastIndexOf(CVUDir::GetSeparator());
    // Without a separator the whole path is the name.
    if (index < 0)
        return path;
    return path.SubStr(static_cast<VU_UINT32>(index) + 1);
}

CVUString CVUFile::ExtractParentFromPath(const CVUString& path)
{
    const VU_INT32 index = path.LastIndexOf(CVUDir::GetSeparator());
    if (index < 0)
        return CVUString();
    return path.SubStr(0, static_cast<VU_UINT32>(index) + 1);
}

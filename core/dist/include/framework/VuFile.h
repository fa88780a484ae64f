#ifndef VUFILE_H
#define VUFILE_H

#include "utility/VuString.h"

// Splits a path at its last "/" into the parent directory and the file name.
// Only "/" separates (a backslash is an ordinary character) and nothing is
// normalised: repeated separators, "." and ".." stay as they are.
class CVUFile
{
public:
    // The text after the last separator, or the whole path without one.
    static CVUString ExtractFilenameFromPath(const CVUString& path);
    // The text up to and including the last separator, or empty without one.
    static CVUString ExtractParentFromPath(const CVUString& path);

private:
    CVUFile() = delete;
};

#endif

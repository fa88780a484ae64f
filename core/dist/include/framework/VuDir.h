#ifndef VUDIR_H
#define VUDIR_H

#include <vector>

#include "utility/VuString.h"

// The path separator and directory listings.
class CVUDir
{
public:
    // "/" (one process-wide string, created on first use).
    static const CVUString& GetSeparator();
    // The bare names of every entry of the directory, "." and ".." included,
    // sorted by name (byte order) so that the result does not depend on the
    // file system. A path that cannot be opened as a directory logs an error
    // and gives an empty vector.
    static std::vector<CVUString> GetListing(const CVUString& path);

private:
    CVUDir() = delete;
};

#endif

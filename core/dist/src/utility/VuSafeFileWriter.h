#ifndef VUSAFEFILEWRITER_H
#define VUSAFEFILEWRITER_H

#include <cstdio>

#include "utility/VuString.h"

// Replaces a file without ever losing its old contents: the new contents go to
// a temporary file beside the target, every write is checked, the file is
// flushed, synced and closed, and only then renamed over the target. Until
// Commit succeeds the target is untouched; a writer destroyed without a
// successful Commit removes its temporary file.
class CVUSafeFileWriter
{
public:
    CVUSafeFileWriter();
    ~CVUSafeFileWriter();

    // Creates the temporary file beside the target. False when it cannot.
    bool Open(const CVUString& target);
    // False once any write failed.
    bool Write(const char* data, size_t bytes);
    bool Write(const CVUString& text) { return Write(text.GetData(), text.GetSizeInBytes()); }
    // Flushes, syncs, closes and renames over the target; false on any failure
    // (the target then keeps its old contents).
    bool Commit();

private:
    CVUSafeFileWriter(const CVUSafeFileWriter&) = delete;
    CVUSafeFileWriter& operator=(const CVUSafeFileWriter&) = delete;

    void Discard();

    FILE* m_pFile;
    CVUString m_target;
    CVUString m_temporary;
    bool m_bFailed;
};

#endif

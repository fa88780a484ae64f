/*
 * Replaces a file's contents by way of a sibling temporary and a rename. The calls run in the
 * order Open, any number of Writes, then Commit. A non-null m_pFile marks a replacement in
 * progress, and m_bFailed, once set, makes Commit drop the temporary instead of renaming it.
 * Opening again or destroying the object discards unfinished work.
 */
#include "utility/VuSafeFileWriter.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

CVUSafeFileWriter::CVUSafeFileWriter() : m_pFile(nullptr), m_bFailed(false) {}

CVUSafeFileWriter::~CVUSafeFileWriter()
{
    Discard();
}

bool CVUSafeFileWriter::Open(const CVUString& target)
{
    Discard();
    m_bFailed = false;
    if (target.IsEmpty())
        return false;
    // Only regular files are replaced: renaming over a device or a directory
    // would destroy it. A symbolic link stays; the file it names is replaced.
    std::string path = target.ToStdString();
    struct stat old;
    const bool exists = stat(path.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return false;
    struct stat link;
    if (exists && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
    {
        // rename would replace the link itself, so the real path is used; the temporary then also
        // lies in that file's directory, as rename cannot cross file systems.
        char* resolved = realpath(path.c_str(), nullptr);
        if (resolved == nullptr)
            return false;
        path = resolved;
        free(resolved);
    }
    std::string pattern = path + ".tmpXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return false;
    // The new file keeps the permissions of the file it replaces (mkstemp
    // makes it private).
    const mode_t mode = exists ? (old.st_mode & 07777) : 0644;
    fchmod(fd, mode);
    m_pFile = fdopen(fd, "wb");
    if (m_pFile == nullptr)
    {
        close(fd);
        unlink(name.data());
        return false;
    }
    m_target = CVUString(path);
    m_temporary = CVUString(name.data());
    return true;
}

bool CVUSafeFileWriter::Write(const char* data, size_t bytes)
{
    if (m_pFile == nullptr || m_bFailed)
        return false;
    if (bytes != 0 && fwrite(data, 1, bytes, m_pFile) != bytes)
        m_bFailed = true;
    return !m_bFailed;
}

bool CVUSafeFileWriter::Commit()
{
    if (m_pFile == nullptr)
        return false;
    bool ok = !m_bFailed;
    // ok stands last in each line so that flush, sync and close all run even after an earlier
    // failure; the stream is released either way.
    ok = fflush(m_pFile) == 0 && ok;
    ok = fsync(fileno(m_pFile)) == 0 && ok;
    ok = fclose(m_pFile) == 0 && ok;
    m_pFile = nullptr;
    if (ok)
        ok = rename(m_temporary.GetData(), m_target.GetData()) == 0;
    if (!ok)
        unlink(m_temporary.GetData());
    m_temporary.Clear();
    return ok;
}

void CVUSafeFileWriter::Discard()
{
    if (m_pFile != nullptr)
    {
        fclose(m_pFile);
        m_pFile = nullptr;
        unlink(m_temporary.GetData());
        m_temporary.Clear();
    }
}

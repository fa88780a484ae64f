/*
 * Ties a scratch directory to the lifetime of an object, which cannot be copied, so that only one
 * owner deletes the tree.
 */
#ifndef VALUESTESTFOLDER_H
#define VALUESTESTFOLDER_H

#include <cstdlib>
#include <string>

#include <ftw.h>
#include <unistd.h>

// A fresh folder under the temporary directory, removed with its contents.
class ValuesTestFolder
{
public:
    ValuesTestFolder()
    {
        const char *base = getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/vuvalues.XXXXXX";
        // mkdtemp writes the final name over the X characters, so it needs a writable buffer.
        char *made = mkdtemp(&pattern[0]);
        // An empty path marks failure, and the destructor then removes nothing.
        m_path = made != nullptr ? made : "";
    }
    ~ValuesTestFolder()
    {
        if (!m_path.empty())
        {
            // Contents come before their directory, which must be empty to be removed; symbolic
            // links are not followed.
            nftw(m_path.c_str(), Remove, 16, FTW_DEPTH | FTW_PHYS);
        }
    }
    ValuesTestFolder(const ValuesTestFolder &) = delete;
    ValuesTestFolder &operator=(const ValuesTestFolder &) = delete;

    const std::string &Path() const { return m_path; }

private:
    static int Remove(const char *path, const struct stat *, int, struct FTW *) { return ::remove(path); }
    std::string m_path;
};

#endif

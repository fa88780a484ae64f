/*
 * Gives tests a scratch directory and helpers that read and write whole files as raw bytes. The
 * directory goes with its TempDir, so declare that object before whatever uses the files.
 */
#ifndef FRAMEWORKTESTSUPPORT_H
#define FRAMEWORKTESTSUPPORT_H

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../logging/LogTestPolicy.h"

// A fresh directory under /tmp, removed with everything in it.
class TempDir
{
public:
    TempDir()
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array.
        char pattern[] = "/tmp/vuframeworkXXXXXX";
        m_path = mkdtemp(pattern);
    }
    ~TempDir()
    {
        const std::string command = "rm -rf '" + m_path + "'";
        // A failed removal does not fail the test.
        if (system(command.c_str()) != 0)
        {
        }
    }
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Replaces existing content. The stream closes on return, so the caller can act on the finished
// file at once.
inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A file that cannot be opened gives an empty string.
inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

#endif

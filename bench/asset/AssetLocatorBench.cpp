// GetPath over 20 qualifier directories of 500 files each, for names in the last
// directory searched and for names found nowhere, against a hash-map look-up of
// the same names.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "asset/VuAssetConfigurationDataSource.h"
#include "asset/VuAssetLocator.h"
#include "asset/VuAssetShaderObject.h"
#include "framework/VuScreen.h"
#include "logging/VuLogPolicy.h"
#include "logging/VuLogger.h"

namespace
{
// Times path look-ups in a generated directory tree and sets them beside a plain hash map holding
// the same answers. Folder creates the empty files, collects the names to ask for, and prepares
// both the locator and the map. The benchmarks share one Folder, built on first use and before any
// timed loop, and cycle through their name lists.
const int DIRECTORIES = 20;
const int FILES = 500;

class BenchSource : public CVUAssetConfigurationDataSource
{
protected:
    const CVUScreen* GetScreenImpl() override { return &m_screen; }
    VU_INT16 GetSurfaceWidthImpl() override { return 750; }
    VU_INT16 GetSurfaceHeightImpl() override { return 1334; }

private:
    CVUScreen m_screen{750, 1334, 326, 326};
};

struct Folder
{
    Folder()
    {
        char pattern[] = "/tmp/vulocatorbenchXXXXXX";
        base = mkdtemp(pattern);
        mkdir((base + "/shader").c_str(), 0700);
        char name[64];
        for (int d = 0; d < DIRECTORIES; ++d)
        {
            snprintf(name, sizeof(name), "/shader/d%02d", d);
            const std::string dir = base + name;
            mkdir(dir.c_str(), 0700);
            for (int f = 0; f < FILES; ++f)
            {
                // The directory number is part of the file name, so a name exists in just one
                // directory: f19_007.vert is found in d19 alone.
                snprintf(name, sizeof(name), "/f%02d_%03d.vert", d, f);
                FILE* file = fopen((dir + name).c_str(), "wb");
                if (file != nullptr)
                    fclose(file);
                // The + 1 skips the leading slash, which is needed for the path but not for the
                // look-up name.
                if (d == DIRECTORIES - 1)
                    lastNames.push_back(std::string(name + 1));
            }
        }
        for (int f = 0; f < FILES; ++f)
        {
            snprintf(name, sizeof(name), "missing_%03d.vert", f);
            missingNames.push_back(name);
        }
        CVUAssetConfigurationDataSource::SetCustomInstance(new BenchSource());
        // Logging is turned down before any look-up, so that messages about names not found cannot
        // add to the measured time.
        CVULogger::GetLogPolicy()->SetGeneralThreshold(VU_LOG_SEVERITY_NONE);
        locator.SetBase((base + "/").c_str());
        // The d19 written here is the last directory only while DIRECTORIES is 20; the two have to
        // change together.
        for (const std::string& n : lastNames)
            table[n] = base + "/shader/d19/" + n;
    }
    ~Folder()
    {
        const std::string command = "rm -rf '" + base + "'";
        // The result is read only to use it up; a failed removal is ignored and leaves the files
        // in /tmp.
        if (system(command.c_str()) != 0)
        {
        }
    }
    std::string base;
    std::vector<std::string> lastNames;
    std::vector<std::string> missingNames;
    CVUAssetLocator locator;
    std::unordered_map<std::string, std::string> table;
};

Folder& TheFolder()
{
    static Folder folder;
    return folder;
}

void RunGetPath(benchmark::State& state, const std::vector<std::string>& source)
{
    Folder& folder = TheFolder();
    // The names are converted up front, which keeps the string conversion out of the timed loop.
    std::vector<CVUString> names(source.begin(), source.end());
    size_t i = 0;
    for (auto _ : state)
    {
        // The index wraps at the list's size, so successive iterations ask for 500 different names
        // in turn and not for one name repeatedly.
        benchmark::DoNotOptimize(
            folder.locator.GetPath(names[i++ % names.size()], CVUAssetShaderObject::GetClassTypeInfo()));
    }
}

void BM_GetPathHitInLastDirectory(benchmark::State& state)
{
    RunGetPath(state, TheFolder().lastNames);
}
BENCHMARK(BM_GetPathHitInLastDirectory);

void BM_GetPathMiss(benchmark::State& state)
{
    RunGetPath(state, TheFolder().missingNames);
}
BENCHMARK(BM_GetPathMiss);

void BM_HashMapLookUp(benchmark::State& state)
{
    Folder& folder = TheFolder();
    size_t i = 0;
    for (auto _ : state)
    {
        const std::string& name = folder.lastNames[i++ % folder.lastNames.size()];
        auto found = folder.table.find(name);
        // The stored path is copied into a new string, so the figure covers producing a result
        // string as well as the hash search.
        benchmark::DoNotOptimize(found != folder.table.end() ? std::string(found->second) : name);
    }
}
BENCHMARK(BM_HashMapLookUp);
}  // namespace

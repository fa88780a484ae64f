#ifndef ASSETTESTSUPPORT_H
#define ASSETTESTSUPPORT_H

#include <sys/stat.h>

#include <string>
#include <vector>

#include "asset/VuAssetConfigurationDataSource.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuAssetLocator.h"
#include "event/VuEventDispatcher.h"
#include "framework/FrameworkTestSupport.h"
#include "framework/VuFramework.h"
#include "framework/VuScreen.h"
#include "thread/VuThread.h"

// A screen and surface of the test's choosing for the qualifier configurations.
class TestDataSource : public CVUAssetConfigurationDataSource
{
public:
    TestDataSource(int width, int height, int xDpi, int yDpi, VU_INT16 surfaceWidth = 0, VU_INT16 surfaceHeight = 0)
        : m_screen(width, height, xDpi, yDpi), m_surfaceWidth(surfaceWidth), m_surfaceHeight(surfaceHeight)
    {
    }

    // Installs a data source for the life of the object.
    class Scope
    {
    public:
        Scope(int width, int height, int xDpi, int yDpi, VU_INT16 surfaceWidth = 0, VU_INT16 surfaceHeight = 0)
        {
            CVUAssetConfigurationDataSource::SetCustomInstance(
                new TestDataSource(width, height, xDpi, yDpi, surfaceWidth, surfaceHeight));
        }
        ~Scope() { CVUAssetConfigurationDataSource::SetCustomInstance(nullptr); }
    };

protected:
    const CVUScreen* GetScreenImpl() override { return &m_screen; }
    VU_INT16 GetSurfaceWidthImpl() override { return m_surfaceWidth; }
    VU_INT16 GetSurfaceHeightImpl() override { return m_surfaceHeight; }

private:
    CVUScreen m_screen;
    VU_INT16 m_surfaceWidth;
    VU_INT16 m_surfaceHeight;
};

// A temporary assets folder: directories and files are made on demand.
class AssetsFolder
{
public:
    // The base, with its trailing "/".
    std::string Base() const { return m_dir.Path() + "/"; }

    std::string Dir(const std::string& relative) const
    {
        std::string path = m_dir.Path();
        size_t start = 0;
        while (start <= relative.size())
        {
            size_t slash = relative.find('/', start);
            if (slash == std::string::npos)
                slash = relative.size();
            path += "/" + relative.substr(start, slash - start);
            mkdir(path.c_str(), 0700);
            start = slash + 1;
        }
        return path;
    }

    // Writes a file at a path relative to the base, making its directories.
    std::string File(const std::string& relative, const std::string& bytes = "x")
    {
        const size_t slash = relative.rfind('/');
        if (slash != std::string::npos)
            Dir(relative.substr(0, slash));
        const std::string path = m_dir.Path() + "/" + relative;
        WriteFile(path, bytes);
        return path;
    }

private:
    TempDir m_dir;
};

// The loader's process-wide locator, put back when the test ends.
class LocatorScope
{
public:
    LocatorScope() : m_saved(*CVUAssetLoader::GetAssetLocator()) {}
    ~LocatorScope() { CVUAssetLoader::SetAssetLocator(m_saved); }

private:
    CVUAssetLocator m_saved;
};

// An event dispatcher for the test's thread, as the loader's completions need.
class DispatcherScope
{
public:
    DispatcherScope() : m_dispatcher(new CVUEventDispatcher())
    {
        CVUEventDispatcher::SetDispatcher(CVUThread::GetCurrentThreadId(), m_dispatcher);
    }
    ~DispatcherScope()
    {
        CVUEventDispatcher::RemoveDispatcher(CVUThread::GetCurrentThreadId());
        m_dispatcher.Reset();
    }
    void Process() { m_dispatcher->ProcessAllEvents(); }
    int Pending() const { return m_dispatcher->GetEventCount(); }

private:
    CVUSharedPtr<CVUEventDispatcher> m_dispatcher;
};

// A framework for the test, deleted at its end (with its manager and loader).
class FrameworkScope
{
public:
    FrameworkScope() : m_pFramework(CVUFramework::GetInstance()) {}
    ~FrameworkScope() { delete m_pFramework; }
    CVUFramework* operator->() const { return m_pFramework; }

private:
    CVUFramework* m_pFramework;
};



// A BIF container written byte by byte: the header, the index (timestamps and
// offsets, with the end marker) and the images.
inline std::string MakeBif(const std::vector<unsigned int>& timestamps, unsigned int multiplier,
                           const std::vector<std::string>& images)
{
    std::string bytes("\x89" "BIF\r\n\x1a\n", 8);
    auto put = [&bytes](unsigned int value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    put(0);
    put(static_cast<unsigned int>(timestamps.size()));
    put(multiplier);
    bytes.resize(64, '\0');
    unsigned int offset = 64 + 8 * static_cast<unsigned int>(timestamps.size() + 1);
    for (size_t i = 0; i < timestamps.size(); ++i)
    {
        put(timestamps[i]);
        put(offset);
        offset += static_cast<unsigned int>(images[i].size());
    }
    put(0xFFFFFFFFu);
    put(offset);
    for (size_t i = 0; i < images.size(); ++i)
        bytes += images[i];
    return bytes;
}

// Sets a little-endian word of a container.
inline void PutWord(std::string& bytes, size_t offset, unsigned int value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

#endif

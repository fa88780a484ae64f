#ifndef VUFILEWATCHER_H
#define VUFILEWATCHER_H

#include "signal/VuSignal.h"
#include "utility/VuString.h"

// Interface of a file-watching back end: registers watches and reports
// changes through the owning watcher's signals.
class CVUFileWatcherPriv
{
public:
    virtual ~CVUFileWatcherPriv() {}
    virtual int AddWatch(const CVUString& path) = 0;
    virtual void RemoveWatch(int id) = 0;
    virtual void UpdateAsyncHandler() = 0;
};

// Reports that watched paths were modified, deleted or created. The reports
// come from the platform's back end; this platform has none yet, so nothing
// is ever reported and AddWatch gives -1.
class CVUFileWatcher
{
public:
    CVUSignal<const CVUString&> FileModified;
    CVUSignal<const CVUString&> FileDeleted;
    CVUSignal<const CVUString&> FileCreated;

    CVUFileWatcher();
    ~CVUFileWatcher();

    // The back end's watch id, or -1 when there is no back end.
    int AddWatch(const CVUString& path);
    // Passed to the back end; nothing without one.
    void RemoveWatch(int id);
    void UpdateAsyncHandler();

    bool HasBackEnd() const { return m_pPriv != nullptr; }

private:
    CVUFileWatcher(const CVUFileWatcher&) = delete;
    CVUFileWatcher& operator=(const CVUFileWatcher&) = delete;

    CVUFileWatcherPriv* m_pPriv;
};

#endif

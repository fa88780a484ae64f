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
    // A descriptor that turns readable when reports are pending, or -1.
    virtual int GetDescriptor() const { return -1; }
};

// Reports that watched paths were modified, deleted or created, each with the
// path exactly as given to AddWatch. On Linux the back end is inotify: a file is
// watched through its directory, so a file replaced by a rename stays watched.
// No thread is started: UpdateAsyncHandler reads what is pending without
// blocking and emits on the calling thread; a poll loop waits on GetDescriptor.
// A slot may delete the watcher or remove watches; the reports still pending
// for a path no longer watched are dropped.
class CVUFileWatcher
{
public:
    CVUSignal<const CVUString&> FileModified;
    CVUSignal<const CVUString&> FileDeleted;
    CVUSignal<const CVUString&> FileCreated;

    CVUFileWatcher();
    ~CVUFileWatcher();

    // A non-negative id, unique while the watcher lives; -1 (and a warning) when
    // there is no back end or the file's directory cannot be watched.
    int AddWatch(const CVUString& path);
    // An unknown id does nothing.
    void RemoveWatch(int id);
    // Emits the pending reports; returns at once when there are none.
    void UpdateAsyncHandler();
    // Readable when reports are pending; -1 without a back end.
    int GetDescriptor() const;

    bool HasBackEnd() const { return m_pPriv != nullptr; }

private:
    CVUFileWatcher(const CVUFileWatcher&) = delete;
    CVUFileWatcher& operator=(const CVUFileWatcher&) = delete;

    CVUFileWatcherPriv* m_pPriv;
};

#endif

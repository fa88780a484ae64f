#ifndef VUFILEWATCHERINOTIFY_H
#define VUFILEWATCHERINOTIFY_H

#include <map>
#include <string>
#include <vector>

#include "framework/VuFileWatcher.h"
#include "signal/VuCourse.h"

// The Linux file-watching back end: one non-blocking inotify descriptor per
// watcher. A file is watched through its parent directory (writes closed,
// creations, deletions and renames both ways), so that a file replaced by a
// rename stays watched; files of one directory share one directory watch.
class CVUFileWatcherInotify : public CVUFileWatcherPriv
{
public:
    // Null (with an error logged) when inotify is not available.
    static CVUFileWatcherInotify* New(CVUFileWatcher* owner);
    ~CVUFileWatcherInotify() override;

    int AddWatch(const CVUString& path) override;
    void RemoveWatch(int id) override;
    void UpdateAsyncHandler() override;
    int GetDescriptor() const override { return m_nDescriptor; }

private:
    struct Watch
    {
        CVUString path;    // as given
        std::string name;  // the file name within its directory
        int directory;     // the inotify watch of the directory
    };
    enum REPORT
    {
        REPORT_MODIFIED,
        REPORT_CREATED,
        REPORT_DELETED
    };

    CVUFileWatcherInotify(CVUFileWatcher* owner, int descriptor);
    CVUFileWatcherInotify(const CVUFileWatcherInotify&) = delete;
    CVUFileWatcherInotify& operator=(const CVUFileWatcherInotify&) = delete;

    void Report(REPORT report, const CVUString& path);
    bool IsWatched(const CVUString& path) const;

    CVUFileWatcher* m_pOwner;
    int m_nDescriptor;
    int m_nNextId;
    std::map<int, Watch> m_watches;
    // Reports of one update, emitted after the read so that a slot may change the watches.
    std::vector<std::pair<REPORT, CVUString> > m_pending;
    // Changed by RemoveWatch; ends with the watcher, which owns this back end.
    CVUCourse m_course;
};

#endif

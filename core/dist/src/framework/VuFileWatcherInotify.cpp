/*
 * Turns inotify's directory events into modified, created and deleted reports for single files.
 * AddWatch() maps a file to its directory's watch and its bare name. UpdateAsyncHandler() drains
 * the descriptor, matches each event by directory and name, and queues reports in m_pending; only
 * after the last read does it call the owner, whose slots may change the watches or delete the
 * watcher. m_course tells that loop which of the two happened.
 */
#include "framework/VuFileWatcherInotify.h"

#include <errno.h>
#include <string.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "logging/VuLog.h"

namespace
{
const char* const LOG_TAG = "CVUFileWatcher";
// The mask must be the same for each file of a directory, because adding a watch again replaces
// the mask of the shared one. IN_ONLYDIR makes the call fail when the parent is not a directory.
const uint32_t DIRECTORY_EVENTS = IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;
}  // namespace

CVUFileWatcherInotify* CVUFileWatcherInotify::New(CVUFileWatcher* owner)
{
    const int descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor < 0)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "inotify is not available: %s", strerror(errno));
        return nullptr;
    }
    return new CVUFileWatcherInotify(owner, descriptor);
}

CVUFileWatcherInotify::CVUFileWatcherInotify(CVUFileWatcher* owner, int descriptor)
    : m_pOwner(owner), m_nDescriptor(descriptor), m_nNextId(0)
{
}

CVUFileWatcherInotify::~CVUFileWatcherInotify()
{
    // Closing the descriptor releases every watch.
    close(m_nDescriptor);
    m_nDescriptor = -1;
}

int CVUFileWatcherInotify::AddWatch(const CVUString& path)
{
    const std::string text(path.GetData());
    const size_t slash = text.rfind('/');
    // "conf/a.txt" gives "conf" and "a.txt", "/a.txt" gives "/" and "a.txt", and a bare "a.txt" is
    // looked for in ".".
    const std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : text.substr(0, slash));
    const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    if (name.empty())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "%s names no file: it is not watched.", path.GetData());
        return -1;
    }
    // inotify hands out one watch per directory: a second file there shares it.
    const int directoryWatch = inotify_add_watch(m_nDescriptor, directory.c_str(), DIRECTORY_EVENTS);
    if (directoryWatch < 0)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Cannot watch %s: %s", path.GetData(), strerror(errno));
        return -1;
    }
    // Ids count up from 0 and are not reused, so an old id cannot hit a newer watch.
    const int id = m_nNextId++;
    Watch& watch = m_watches[id];
    watch.path = path;
    watch.name = name;
    watch.directory = directoryWatch;
    return id;
}

void CVUFileWatcherInotify::RemoveWatch(int id)
{
    std::map<int, Watch>::iterator found = m_watches.find(id);
    if (found == m_watches.end())
    {
        return;
    }
    const int directory = found->second.directory;
    m_watches.erase(found);
    m_course.Change();
    // The directory's inotify watch is shared, so it is dropped only when no remaining file uses
    // it.
    for (std::map<int, Watch>::const_iterator it = m_watches.begin(); it != m_watches.end(); ++it)
    {
        if (it->second.directory == directory)
        {
            return;
        }
    }
    inotify_rm_watch(m_nDescriptor, directory);
}

void CVUFileWatcherInotify::Report(REPORT report, const CVUString& path)
{
    m_pending.push_back(std::make_pair(report, path));
}

void CVUFileWatcherInotify::UpdateAsyncHandler()
{
    // Events are read in place through a cast, hence the alignment.
    alignas(struct inotify_event) char buffer[4096];
    for (;;)
    {
        const ssize_t length = read(m_nDescriptor, buffer, sizeof(buffer));
        if (length <= 0)
        {
            if (length < 0 && errno == EINTR)
            {
                continue;
            }
            break;  // EAGAIN: nothing more pending
        }
        for (ssize_t offset = 0; offset < length;)
        {
            const struct inotify_event* event = reinterpret_cast<const struct inotify_event*>(buffer + offset);
            // An event is its header plus len bytes of padded name. The offset moves on before the
            // checks below, so that their continue cannot loop on the same event.
            offset += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
            if ((event->mask & IN_Q_OVERFLOW) != 0)
            {
                // Reports were lost: every owner re-reads.
                for (std::map<int, Watch>::const_iterator it = m_watches.begin(); it != m_watches.end(); ++it)
                {
                    Report(REPORT_MODIFIED, it->second.path);
                }
                continue;
            }
            // Without a name the event concerns the directory itself, not a file in it.
            if (event->len == 0)
            {
                continue;
            }
            for (std::map<int, Watch>::const_iterator it = m_watches.begin(); it != m_watches.end(); ++it)
            {
                const Watch& watch = it->second;
                if (watch.directory != event->wd || watch.name != event->name)
                {
                    continue;
                }
                if ((event->mask & IN_CLOSE_WRITE) != 0)
                {
                    Report(REPORT_MODIFIED, watch.path);
                }
                if ((event->mask & (IN_CREATE | IN_MOVED_TO)) != 0)
                {
                    Report(REPORT_CREATED, watch.path);
                }
                if ((event->mask & (IN_DELETE | IN_MOVED_FROM)) != 0)
                {
                    Report(REPORT_DELETED, watch.path);
                }
            }
        }
    }
    if (m_pending.empty())
    {
        return;
    }
    std::vector<std::pair<REPORT, CVUString> > reports;
    // The swap empties m_pending and makes the list local, so path stays readable even if a slot
    // deletes the watcher.
    reports.swap(m_pending);
    // A slot may delete the watcher, or remove watches: the reports left for
    // a path no longer watched are dropped.
    CVUCourse::Watch watch(m_course);
    bool removed = false;
    for (size_t i = 0; i < reports.size(); ++i)
    {
        const CVUString& path = reports[i].second;
        // The lookup is needed only after a removal. It goes by path, so a file watched under two
        // ids is still reported while one remains.
        if (removed && !IsWatched(path))
        {
            continue;
        }
        switch (reports[i].first)
        {
            case REPORT_MODIFIED:
                m_pOwner->FileModified(path);
                break;
            case REPORT_CREATED:
                m_pOwner->FileCreated(path);
                break;
            case REPORT_DELETED:
                m_pOwner->FileDeleted(path);
                break;
        }
        // This must come before any use of a member: if a slot deleted the watcher, this object is
        // gone.
        if (!watch.Lives())
        {
            return;
        }
        if (!watch.Holds())
        {
            removed = true;
            watch.Renew();
        }
    }
}

bool CVUFileWatcherInotify::IsWatched(const CVUString& path) const
{
    for (std::map<int, Watch>::const_iterator it = m_watches.begin(); it != m_watches.end(); ++it)
    {
        if (it->second.path == path)
        {
            return true;
        }
    }
    return false;
}

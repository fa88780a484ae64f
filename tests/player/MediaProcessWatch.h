#ifndef MEDIAPROCESSWATCH_H
#define MEDIAPROCESSWATCH_H

// What the media framework leaves in the process, for the player's cases to
// check: the critical messages that GLib and GStreamer log (a failed
// g_return_if_fail check is one), and the process's threads and descriptors.

#include <dirent.h>

#include <atomic>
#include <mutex>
#include <string>

#include <glib.h>

namespace playertest
{
class MediaCriticals
{
public:
    // Counts from the first call on; the messages are still printed.
    static void Watch()
    {
        static std::once_flag once;
        std::call_once(once, [] { Previous() = g_log_set_default_handler(&MediaCriticals::Handle, nullptr); });
    }
    static int Count() { return Counter().load(); }
    static std::string Last()
    {
        std::lock_guard<std::mutex> lock(Lock());
        return LastText();
    }

private:
    static void Handle(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer data)
    {
        if ((level & G_LOG_LEVEL_CRITICAL) != 0)
        {
            std::lock_guard<std::mutex> lock(Lock());
            std::string text = message != nullptr ? message : "";
            text.erase(0, text.find_first_not_of(" \n"));
            LastText() = std::string(domain != nullptr ? domain : "") + ": " + text;
            ++Counter();
        }
        Previous()(domain, level, message, data);
    }
    static GLogFunc& Previous()
    {
        static GLogFunc previous = g_log_default_handler;
        return previous;
    }
    static std::atomic<int>& Counter()
    {
        static std::atomic<int> counter(0);
        return counter;
    }
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::string& LastText()
    {
        static std::string text;
        return text;
    }
};

// Entries of a folder of /proc/self: "task" counts threads, "fd" descriptors.
inline int ProcessEntries(const char* folder)
{
    DIR* dir = opendir((std::string("/proc/self/") + folder).c_str());
    if (dir == nullptr) return -1;
    int count = 0;
    while (const dirent* entry = readdir(dir))
    {
        if (entry->d_name[0] != '.') ++count;
    }
    closedir(dir);
    // The descriptor that reads the folder.
    return std::string(folder) == "fd" ? count - 1 : count;
}
}  // namespace playertest

#endif

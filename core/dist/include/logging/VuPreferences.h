#ifndef VUPREFERENCES_H
#define VUPREFERENCES_H

#include <map>
#include <ostream>
#include <vector>

#include "signal/VuSignal.h"
#include "utility/VuString.h"

class CVUFileWatcher;

// Name/value settings read from and written to a text file of "name = value"
// lines (UTF-8, one entry per line, split at "=", trimmed; no comments). The
// log policy takes its thresholds and line-part switches from one.
//
// Reading a line: it is trimmed (bytes 0x09-0x0D and blanks), cut at every
// "=" with empty parts dropped; exactly two parts make an entry (both trimmed
// again), a later line of a name wins, and any other line that is not blank is
// logged as a bad line and skipped. Writing: "name = value\n" per entry in
// ascending byte order of the names.
//
// Names and values must read back as written: Set refuses (with a warning)
// empty values, names or values with line breaks, "=" or white space at either
// end. Saves replace the file atomically and never lose the old contents.
class CVUPreferences : public CVUSignalHandler
{
public:
    typedef std::map<CVUString, CVUString> EntryMap;

    CVUSignal<CVUPreferences> PreferencesModified;
    CVUSignal<CVUPreferences> PreferencesCreated;
    CVUSignal<CVUPreferences> PreferencesDeleted;

    CVUPreferences();
    // Loads the file at once when the path is not empty (construction never
    // fails: a missing file gives no entries).
    CVUPreferences(const CVUString& filePath, bool watch);
    // Takes the path and the entries; the copy has fresh, unconnected signals
    // and no watcher.
    CVUPreferences(const CVUPreferences& other);
    CVUPreferences& operator=(const CVUPreferences& other);
    virtual ~CVUPreferences();

    // Re-reads the file. False only without a file path; a file that cannot
    // be opened gives true and no entries.
    virtual bool Load();
    // Writes every entry to the path (the file path when empty). False when
    // there is no target or the file could not be written; the old file is
    // then intact.
    virtual bool Save(const CVUString& path = CVUString()) const;

    // The value, or the empty string. *found is set to true only when the
    // entry exists (left untouched otherwise).
    CVUString Get(const CVUString& name, bool* found = nullptr) const;
    // Creates or replaces an entry (not saved). An empty name is ignored; a
    // name or value that would not read back from the file is refused with a
    // warning. True when the entry was set.
    bool Set(const CVUString& name, const CVUString& value);
    std::vector<CVUString> GetNames() const;
    void Clear();

    const CVUString& GetFilePath() const { return m_filePath; }
    bool IsWatchRequested() const { return m_bWatch; }

    // A new watcher whose signals are connected queued to this object's slots.
    // The caller owns it.
    CVUFileWatcher* CreateFileWatcher();

    // Slots: act when the reported path occurs inside the file path (an empty
    // path matches every file). Modified and created re-read the file, then
    // emit their signal with a copy; deleted only emits.
    void OnFileModified(const CVUString& path);
    void OnFileDeleted(const CVUString& path);
    void OnFileCreated(const CVUString& path);

    // Per-frame hook of a watching back end; this platform has none.
    void UpdateFileMonitor();
    void CleanUpFileWatcher();

    // Whether a name or value can be stored (see Set).
    static bool IsValidName(const CVUString& name);
    static bool IsValidValue(const CVUString& value);

    // The lines a file of these entries holds.
    CVUString ToText() const;

private:
    void ParseText(const char* text, size_t bytes);

    CVUString m_filePath;
    bool m_bWatch;
    EntryMap m_entries;
    int m_watchId;
    CVUFileWatcher* m_pFileWatcher;
};

std::ostream& operator<<(std::ostream& out, const CVUPreferences& preferences);

#endif

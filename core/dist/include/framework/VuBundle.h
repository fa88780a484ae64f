#ifndef VUBUNDLE_H
#define VUBUNDLE_H

#include <map>

#include "framework/VuAny.h"
#include "utility/VuString.h"

// Arguments handed to a screen: a map from keys to values of any type. Bundles
// are values; a copy owns copies of the values.
class CVUBundle
{
public:
    typedef std::map<CVUString, CVUAny> EntryMap;

    CVUBundle();
    CVUBundle(const CVUBundle& other);
    CVUBundle& operator=(const CVUBundle& other);
    virtual ~CVUBundle();

    // Exact, case-sensitive key comparison.
    bool IsKeyPresent(const CVUString& key) const;
    // Removes every entry (OnDataModified is not called).
    void Clear();

    // Puts a copy of the value under the key, then reports the key through
    // OnDataModified.
    template <class T>
    void SetValue(const CVUString& key, const T& value)
    {
        m_entries[key] = CVUAny(value);
        OnDataModified(key);
    }

    // Copies the value under the key into out when it is a T; false, with out
    // untouched, when the key is absent or holds another type.
    template <class T>
    bool GetValue(const CVUString& key, T& out) const
    {
        EntryMap::const_iterator it = m_entries.find(key);
        if (it == m_entries.end() || !it->second.template ContainsType<T>())
            return false;
        out = it->second.template Get<T>();
        return true;
    }

    // Removes the entry and reports the key through OnDataModified when there
    // was one.
    bool RemoveValue(const CVUString& key);

    // The hook through which a derived bundle learns that the value under a key
    // changed. Nothing here.
    virtual void OnDataModified(const CVUString& key);

private:
    EntryMap m_entries;
};

#endif

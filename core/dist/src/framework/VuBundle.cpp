/*
 * Keeps a bundle's entries in a map and offers lookup, removal, clearing and copying;
 * RemoveValue() reports a successful removal through OnDataModified().
 */
#include "framework/VuBundle.h"

CVUBundle::CVUBundle() {}

CVUBundle::CVUBundle(const CVUBundle& other) : m_entries(other.m_entries) {}

CVUBundle& CVUBundle::operator=(const CVUBundle& other)
{
    if (this != &other)
    {
        m_entries.clear();
        m_entries = other.m_entries;
    }
    return *this;
}

CVUBundle::~CVUBundle() {}

bool CVUBundle::IsKeyPresent(const CVUString& key) const
{
    return m_entries.find(key) != m_entries.end();
}

void CVUBundle::Clear()
{
    m_entries.clear();
}

bool CVUBundle::RemoveValue(const CVUString& key)
{
    if (m_entries.erase(key) == 0)
        return false;
    // The entry is already gone here, so a handler no longer finds the key.
    OnDataModified(key);
    return true;
}

void CVUBundle::OnDataModified(const CVUString&) {}

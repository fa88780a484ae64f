#ifndef VUURLQUERY_H
#define VUURLQUERY_H

#include "network/VuUrl.h"
#include "utility/VuString.h"

#include <utility>
#include <vector>

// The query builder of CVUUrl: an ordered list of key and value pairs, stored in
// plain (decoded) form, parsed from query text, changed, looked up and written
// back. Keys need not be unique; keys compare byte-exactly. A plain value: it
// never fails and never logs.
class CVUUrlQuery
{
public:
    typedef std::pair<CVUString, CVUString> Parameter;
    typedef std::vector<Parameter> Parameters;

    CVUUrlQuery() {}
    // Parses the URL's stored query text.
    explicit CVUUrlQuery(const CVUUrl& url);
    CVUUrlQuery(const CVUString& text, CVUUrl::ENCODING encoding);

    // Replaces the list by the pairs of the text: pieces between "&" (an empty
    // last piece does not count), each cut at its first "=" into key and value.
    void SetString(const CVUString& text, CVUUrl::ENCODING encoding);
    void SetParameters(const Parameters& parameters, CVUUrl::ENCODING encoding);
    void Clear() { m_parameters.clear(); }
    bool IsEmpty() const { return m_parameters.empty(); }

    bool operator==(const CVUUrlQuery& other) const;
    bool operator!=(const CVUUrlQuery& other) const { return !(*this == other); }

    // Appends a pair; pairs with the same key stay.
    void Add(const CVUString& key, const CVUString& value, CVUUrl::ENCODING encoding);
    // Removes the first pair with the key.
    void Remove(const CVUString& key, CVUUrl::ENCODING encoding);
    // Removes every pair with the key.
    void RemoveAll(const CVUString& key, CVUUrl::ENCODING encoding);

    const Parameters& GetParameters() const { return m_parameters; }
    Parameters GetParameters(CVUUrl::ENCODING encoding) const;
    // The value of the first pair with the stored key; when there is none, sets
    // *notFound (when given) and returns the empty string. A found key leaves
    // *notFound as it was.
    const CVUString& GetValue(const CVUString& key, bool* notFound = nullptr) const;
    CVUString GetValue(const CVUString& key, CVUUrl::ENCODING encoding, bool* notFound = nullptr) const;
    std::vector<CVUString> GetValues(const CVUString& key, CVUUrl::ENCODING encoding) const;
    bool HasKey(const CVUString& key, CVUUrl::ENCODING encoding) const;

    // The pairs as query text: "&" between pairs, "=" only before a non-empty value.
    CVUString ToString(CVUUrl::ENCODING encoding) const;

private:
    Parameters m_parameters;
};

#endif

/*
 * Holds a URL query as an ordered list of key and value pairs, kept decoded whatever form they
 * came in. Plain converts incoming text to that form and Shown converts outgoing text. Keys may
 * repeat: lookups of a single value take the first match, and order is kept. ParseQuery and
 * GenerateQuery translate between the list and the text with "&" and "=".
 */
#include "network/VuUrlQuery.h"

namespace
{
const CVUString& PARAMETERS_DELIMITER()
{
    // Built on first use, so it is ready even if a query is parsed while other static objects are
    // being constructed.
    static const CVUString s_text("&");
    return s_text;
}
const CVUString& KEY_VALUE_DELIMITER()
{
    static const CVUString s_text("=");
    return s_text;
}

CVUString Plain(const CVUString& text, CVUUrl::ENCODING encoding)
{
    // A lookup key must pass through here as well, because it is compared with decoded keys.
    return encoding != CVUUrl::ENCODED ? text : CVUUrl::Decode(text);
}

CVUString Shown(const CVUString& text, CVUUrl::ENCODING encoding)
{
    return encoding != CVUUrl::ENCODED ? text : CVUUrl::Encode(text);
}

void ParseQuery(const CVUString& text, CVUUrl::ENCODING encoding, CVUUrlQuery::Parameters& parameters)
{
    parameters.clear();
    // Splitting comes before decoding, so escaped delimiters stay inside their value: "a=1%262" is
    // one parameter with the value "1&2".
    const std::vector<CVUString> pieces = text.Split(PARAMETERS_DELIMITER(), false, CVUString::NPOS);
    for (const CVUString& piece : pieces)
    {
        // The limit of 2 leaves later "=" signs in the value: "a=b=c" gives the key "a" and the
        // value "b=c".
        const std::vector<CVUString> keyAndValue = piece.Split(KEY_VALUE_DELIMITER(), false, 2);
        const CVUString key = keyAndValue.empty() ? CVUString() : keyAndValue[0];
        const CVUString value = keyAndValue.size() < 2 ? CVUString() : keyAndValue[1];
        parameters.push_back(std::make_pair(Plain(key, encoding), Plain(value, encoding)));
    }
}

// Replaces text with the joined parameters. In decoded form a "&" or "=" within a value is written
// bare, so only the encoded form can be parsed back to the same list.
void GenerateQuery(const CVUUrlQuery::Parameters& parameters, CVUUrl::ENCODING encoding, CVUString& text)
{
    std::string out;
    bool first = true;
    for (const CVUUrlQuery::Parameter& parameter : parameters)
    {
        if (!first)
            out += PARAMETERS_DELIMITER().ToStdString();
        first = false;
        const bool encode = encoding == CVUUrl::ENCODED;
        out += (encode ? vuro_private::EncodeQueryParameter(parameter.first) : parameter.first).ToStdString();
        // An empty value is written without "=", so "a=" and "a" both come out as "a".
        if (parameter.second.IsNotEmpty())
        {
            out += KEY_VALUE_DELIMITER().ToStdString();
            out += (encode ? vuro_private::EncodeQueryParameter(parameter.second) : parameter.second).ToStdString();
        }
    }
    text = CVUString(std::move(out));
}
}  // namespace

CVUUrlQuery::CVUUrlQuery(const CVUUrl& url)
{
    ParseQuery(url.GetQuery(CVUUrl::ENCODED), CVUUrl::ENCODED, m_parameters);
}

CVUUrlQuery::CVUUrlQuery(const CVUString& text, CVUUrl::ENCODING encoding)
{
    ParseQuery(text, encoding, m_parameters);
}

void CVUUrlQuery::SetString(const CVUString& text, CVUUrl::ENCODING encoding)
{
    ParseQuery(text, encoding, m_parameters);
}

void CVUUrlQuery::SetParameters(const Parameters& parameters, CVUUrl::ENCODING encoding)
{
    if (encoding != CVUUrl::ENCODED)
    {
        m_parameters = parameters;
        return;
    }
    // Decoded into a separate list and swapped in at the end, so the old parameters stay until the
    // new ones are complete.
    Parameters plain;
    plain.reserve(parameters.size());
    for (const Parameter& parameter : parameters)
        plain.push_back(std::make_pair(CVUUrl::Decode(parameter.first), CVUUrl::Decode(parameter.second)));
    m_parameters.swap(plain);
}

bool CVUUrlQuery::operator==(const CVUUrlQuery& other) const
{
    return this == &other || m_parameters == other.m_parameters;
}

void CVUUrlQuery::Add(const CVUString& key, const CVUString& value, CVUUrl::ENCODING encoding)
{
    m_parameters.push_back(std::make_pair(Plain(key, encoding), Plain(value, encoding)));
}

// Removes the first match only; RemoveAll takes out every one.
void CVUUrlQuery::Remove(const CVUString& key, CVUUrl::ENCODING encoding)
{
    const CVUString plain = Plain(key, encoding);
    for (Parameters::iterator it = m_parameters.begin(); it != m_parameters.end(); ++it)
    {
        if (it->first == plain)
        {
            m_parameters.erase(it);
            // Erasing invalidates the iterator, so the loop must not go on.
            return;
        }
    }
}

void CVUUrlQuery::RemoveAll(const CVUString& key, CVUUrl::ENCODING encoding)
{
    const CVUString plain = Plain(key, encoding);
    Parameters kept;
    for (const Parameter& parameter : m_parameters)
    {
        if (parameter.first != plain)
            kept.push_back(parameter);
    }
    m_parameters.swap(kept);
}

CVUUrlQuery::Parameters CVUUrlQuery::GetParameters(CVUUrl::ENCODING encoding) const
{
    if (encoding != CVUUrl::ENCODED)
        return m_parameters;
    Parameters encoded;
    encoded.reserve(m_parameters.size());
    for (const Parameter& parameter : m_parameters)
        encoded.push_back(std::make_pair(CVUUrl::Encode(parameter.first), CVUUrl::Encode(parameter.second)));
    return encoded;
}

// Expects a decoded key. The result refers into the parameter list and is valid only until the
// list changes.
const CVUString& CVUUrlQuery::GetValue(const CVUString& key, bool* notFound) const
{
    for (const Parameter& parameter : m_parameters)
    {
        if (parameter.first == key)
            return parameter.second;
    }
    // Set on a miss but not reset on a hit, so the caller must start with false.
    if (notFound != nullptr)
        *notFound = true;
    return CVUString::EMPTY_STRING;
}

CVUString CVUUrlQuery::GetValue(const CVUString& key, CVUUrl::ENCODING encoding, bool* notFound) const
{
    bool missing = false;
    // The flag tells a missing key from a present key with an empty value. The temporary key may
    // go away, since the returned reference is never to it.
    const CVUString& value = GetValue(Plain(key, encoding), &missing);
    if (missing)
    {
        if (notFound != nullptr)
            *notFound = true;
        return CVUString();
    }
    return Shown(value, encoding);
}

std::vector<CVUString> CVUUrlQuery::GetValues(const CVUString& key, CVUUrl::ENCODING encoding) const
{
    const CVUString plain = Plain(key, encoding);
    std::vector<CVUString> values;
    for (const Parameter& parameter : m_parameters)
    {
        if (parameter.first == plain)
            values.push_back(Shown(parameter.second, encoding));
    }
    return values;
}

bool CVUUrlQuery::HasKey(const CVUString& key, CVUUrl::ENCODING encoding) const
{
    bool missing = false;
    // The value is ignored: a key with an empty value still counts as present.
    GetValue(Plain(key, encoding), &missing);
    return !missing;
}

CVUString CVUUrlQuery::ToString(CVUUrl::ENCODING encoding) const
{
    CVUString text;
    GenerateQuery(m_parameters, encoding, text);
    return text;
}

/*
 * Splits a URL into eight text parts and joins chosen parts back together. The parts are held
 * percent-encoded, apart from the scheme and port, which are kept as given: setters pass text
 * through Stored, getters through Read, and the ENCODING argument says which form the caller uses.
 * Parsing runs from ParseURLInto through ParseSchemelessURLInto to the public setters, so parsed
 * and hand-set parts follow the same rules. Delimiters are not stored with the parts; ToString and
 * GetAuthority put them back.
 */
#include "network/VuUrl.h"

#include "network/VuUrlQuery.h"

#include <string>
#include <string_view>

const CVUString CVUUrl::SCHEME_HTTP("http");
const CVUString CVUUrl::SCHEME_HTTPS("https");

namespace
{
// The delimiters: constants, so they exist before any use from any thread.
constexpr std::string_view SCHEME_DELIMITER = ":";
constexpr std::string_view AUTHORITY_INDICATOR = "//";
constexpr std::string_view AUTHENTICATION_INDICATOR = "@";
constexpr std::string_view PASSWORD_DELIMITER = ":";
constexpr std::string_view PORT_DELIMITER = ":";
constexpr std::string_view IPV6_END_INDICATOR = "]";
constexpr std::string_view PATH_DELIMITER = "/";
constexpr std::string_view QUERY_DELIMITER = "?";
constexpr std::string_view FRAGMENT_DELIMITER = "#";
// What ends an authority.
constexpr std::string_view AUTHORITY_END = "/#?";

// Character sets of the parts, for DECODED texts.
const unsigned int USER_INFO_EXCLUSIONS = 0x117;
const unsigned int HOST_EXCLUSIONS = 0x217;
const unsigned int PATH_EXCLUSIONS = 0x077;
const unsigned int QUERY_EXCLUSIONS = 0x0B7;
const unsigned int PARAMETER_EXCLUSIONS = 0x007;

// Any value other than ENCODED counts as decoded text.
bool IsDecoded(CVUUrl::ENCODING encoding)
{
    return encoding != CVUUrl::ENCODED;
}

// Brings a part into its stored form. Text given as ENCODED is kept unchanged and unchecked, so
// the caller answers for its escapes; other text is escaped except for the characters the
// exclusion bits let through.
CVUString Stored(const CVUString& text, unsigned int exclusions, CVUUrl::ENCODING encoding)
{
    return IsDecoded(encoding) ? vuro_private::Encode(text, exclusions) : text;
}

// The counterpart of Stored: the stored text is already encoded, so only a decoded reading needs
// work.
CVUString Read(const CVUString& text, CVUUrl::ENCODING encoding)
{
    return IsDecoded(encoding) ? CVUUrl::Decode(text) : text;
}

// Tells whether a byte may stand unescaped. Each bit in exclusions lets one group of characters
// through, and the groups add up. No group holds "%" or the space, so these are escaped under
// every mask, and a literal "%" in decoded text survives a round trip: "100%" becomes "100%25" and
// decodes back to "100%".
bool IsUnescaped(unsigned char c, unsigned int exclusions)
{
    using namespace vuro_private;
    // Bytes of multi-byte UTF-8 characters are escaped one by one, whatever the mask: C3 A9
    // becomes "%C3%A9".
    if (c >= 0x80)
        return false;
    if ((exclusions & EXCLUDE_ALPHA) && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
        return true;
    if ((exclusions & EXCLUDE_DIGIT) && c >= '0' && c <= '9')
        return true;
    struct Set
    {
        unsigned int bit;
        const char* characters;
    };
    static const Set s_sets[] = {{EXCLUDE_UNRESERVED_MARKS, "-._~"}, {EXCLUDE_GEN_DELIMS, "#/:?@[]"},
                                 {EXCLUDE_SUB_DELIMS, "!$&'()*+,;="}, {EXCLUDE_PCHAR_MARKS, ":@"},
                                 {EXCLUDE_PATH_MARKS, "/"},           {EXCLUDE_QUERY_MARKS, "/?"},
                                 {EXCLUDE_QUERY_SUB_DELIMS, "$&+,;="}, {EXCLUDE_IP_LITERAL_MARKS, "[]:"}};
    for (const Set& set : s_sets)
    {
        if (!(exclusions & set.bit))
            continue;
        for (const char* p = set.characters; *p != '\0'; ++p)
        {
            if (static_cast<unsigned char>(*p) == c)
                return true;
        }
    }
    return false;
}

// The mask lets Encode pass the whole byte for its second digit. For 0x2F the call with c >> 4
// gives '2' and the call with c gives 'F'.
char GetHexForLowerNibble(unsigned int value)
{
    static const char s_digits[] = "0123456789ABCDEF";
    return s_digits[value & 0x0F];
}

// Takes both letter cases. On any other character it returns false and leaves *value as it was.
bool DecodeNibble(char character, unsigned int* value)
{
    if (character >= '0' && character <= '9')
        *value = character - '0';
    else if (character >= 'A' && character <= 'F')
        *value = character - 'A' + 10;
    else if (character >= 'a' && character <= 'f')
        *value = character - 'a' + 10;
    else
        return false;
    return true;
}

// The remainder after the scheme's ":": authority, fragment, query, path.
void ParseSchemelessURLInto(std::string remainder, CVUUrl::ENCODING encoding, CVUUrl& url)
{
    // Only a remainder that starts with "//" has an authority; "mailto:a@b" goes on with "a@b" as
    // its path.
    if (remainder.compare(0, AUTHORITY_INDICATOR.size(), AUTHORITY_INDICATOR) == 0)
    {
        const size_t start = AUTHORITY_INDICATOR.size();
        const size_t end = remainder.find_first_of(AUTHORITY_END, start);
        url.SetAuthority(CVUString(remainder.substr(start, end == std::string::npos ? std::string::npos : end - start)),
                         encoding);
        // The "/" that ends the authority is dropped, as ToString writes it again, while "#" or
        // "?" must stay for the searches below. "//host/a?b" leaves "a?b", and "//host?b" leaves
        // "?b".
        if (end == std::string::npos)
            remainder.clear();
        else if (remainder.compare(end, PATH_DELIMITER.size(), PATH_DELIMITER) == 0)
            remainder.erase(0, end + PATH_DELIMITER.size());
        else
            remainder.erase(0, end);
    }
    // The fragment is cut off before the query is looked for, so a "?" inside the fragment is not
    // taken for the start of a query: "a#b?c" has the fragment "b?c" and no query.
    const size_t fragment = remainder.rfind(FRAGMENT_DELIMITER);
    if (fragment != std::string::npos)
    {
        url.SetFragment(CVUString(remainder.substr(fragment + FRAGMENT_DELIMITER.size())), encoding);
        remainder.erase(fragment);
    }
    // The first "?" starts the query, and later ones belong to it: "a?b?c" gives the path "a" and
    // the query "b?c".
    const size_t query = remainder.find(QUERY_DELIMITER);
    if (query != std::string::npos)
    {
        url.SetQuery(CVUString(remainder.substr(query + QUERY_DELIMITER.size())), encoding);
        remainder.erase(query);
    }
    url.SetPath(CVUString(remainder), encoding);
}

void ParseURLInto(const CVUString& text, CVUUrl::ENCODING encoding, CVUUrl& url)
{
    // Empty text changes nothing here, so SetString clears the object first.
    const std::string& bytes = text.ToStdString();
    if (bytes.empty())
        return;
    const size_t colon = bytes.find(SCHEME_DELIMITER);
    // Without a ":" the whole text becomes the scheme and no other part is set.
    if (colon == std::string::npos)
    {
        url.SetScheme(text);
        return;
    }
    url.SetScheme(CVUString(bytes.substr(0, colon)));
    ParseSchemelessURLInto(bytes.substr(colon + SCHEME_DELIMITER.size()), encoding, url);
}
}  // namespace

namespace vuro_private
{
// Escapes byte by byte, three output characters for each byte that is not let through. The reserve
// covers text that needs no escapes; otherwise the string grows.
CVUString Encode(const CVUString& text, unsigned int exclusions)
{
    const std::string& bytes = text.ToStdString();
    std::string out;
    out.reserve(bytes.size());
    for (char byte : bytes)
    {
        const unsigned char c = static_cast<unsigned char>(byte);
        if (IsUnescaped(c, exclusions))
        {
            out.push_back(byte);
        }
        else
        {
            out.push_back('%');
            out.push_back(GetHexForLowerNibble(c >> 4));
            out.push_back(GetHexForLowerNibble(c));
        }
    }
    return CVUString(std::move(out));
}

CVUString EncodeQueryParameter(const CVUString& text)
{
    return Encode(text, PARAMETER_EXCLUSIONS);
}
}  // namespace vuro_private

CVUUrl::CVUUrl(const CVUString& text, ENCODING encoding)
{
    ParseURLInto(text, encoding, *this);
}

void CVUUrl::SetString(const CVUString& text, ENCODING encoding)
{
    // Parsing sets only the parts it meets, so values from the former URL would remain without
    // this.
    Clear();
    ParseURLInto(text, encoding, *this);
}

void CVUUrl::Clear()
{
    m_scheme.Clear();
    m_username.Clear();
    m_password.Clear();
    m_host.Clear();
    m_port.Clear();
    m_path.Clear();
    m_query.Clear();
    m_fragment.Clear();
}

bool CVUUrl::IsEmpty() const
{
    return m_scheme.IsEmpty() && m_username.IsEmpty() && m_password.IsEmpty() && m_host.IsEmpty() &&
           m_port.IsEmpty() && m_path.IsEmpty() && m_query.IsEmpty() && m_fragment.IsEmpty();
}

bool CVUUrl::operator==(const CVUUrl& other) const
{
    if (this == &other)
        return true;
    return m_scheme == other.m_scheme && m_username == other.m_username && m_password == other.m_password &&
           m_host == other.m_host && m_port == other.m_port && m_path == other.m_path &&
           m_query == other.m_query && m_fragment == other.m_fragment;
}

// Orders by the first part that differs, in the order of the arrays, with the query compared last.
// Both arrays must list the same parts in the same order, and every part operator== looks at, or
// unequal URLs could count as equivalent in a sorted container.
bool CVUUrl::operator<(const CVUUrl& other) const
{
    const CVUString* const mine[] = {&m_scheme,   &m_host, &m_path,     &m_username,
                                     &m_password, &m_port, &m_fragment, &m_query};
    const CVUString* const theirs[] = {&other.m_scheme,   &other.m_host, &other.m_path,     &other.m_username,
                                       &other.m_password, &other.m_port, &other.m_fragment, &other.m_query};
    for (size_t i = 0; i < sizeof(mine) / sizeof(mine[0]); ++i)
    {
        const VU_INT32 order = mine[i]->Compare(*theirs[i], CVUString::CASE_SENSITIVE);
        if (order != 0)
            return order < 0;
    }
    return false;
}

// Takes "user:password@host:port" apart and replaces all four parts: what the text lacks is
// cleared, so nothing of an earlier authority stays behind.
void CVUUrl::SetAuthority(const CVUString& authority, ENCODING encoding)
{
    const std::string& bytes = authority.ToStdString();
    std::string hostAndPort = bytes;
    const size_t at = bytes.find(AUTHENTICATION_INDICATOR);
    if (at != std::string::npos)
    {
        SetAuthentication(CVUString(bytes.substr(0, at)), encoding);
        hostAndPort = bytes.substr(at + AUTHENTICATION_INDICATOR.size());
    }
    else
    {
        m_username.Clear();
        m_password.Clear();
    }
    // The last colon is used because an IPv6 host has colons of its own. "[::1]:80" splits into
    // host "[::1]" and port "80".
    const size_t colon = hostAndPort.rfind(PORT_DELIMITER);
    // Text that ends in "]" has no port: in "[::1]" the last colon is part of the address.
    const bool bracketed = hostAndPort.size() >= IPV6_END_INDICATOR.size() &&
                           hostAndPort.compare(hostAndPort.size() - IPV6_END_INDICATOR.size(),
                                               IPV6_END_INDICATOR.size(), IPV6_END_INDICATOR) == 0;
    if (colon != std::string::npos && !bracketed)
    {
        // The port text is stored unchecked; GetPort finds out whether it is a number.
        m_port = CVUString(hostAndPort.substr(colon + PORT_DELIMITER.size()));
        hostAndPort.erase(colon);
    }
    else
    {
        m_port.Clear();
    }
    SetHost(CVUString(hostAndPort), encoding);
}

void CVUUrl::SetAuthentication(const CVUString& authentication, ENCODING encoding)
{
    const std::string& bytes = authentication.ToStdString();
    // Split at the first colon, so a password may contain more of them: "a:b:c" gives the user
    // name "a" and the password "b:c".
    const size_t colon = bytes.find(PASSWORD_DELIMITER);
    if (colon == std::string::npos)
    {
        m_password.Clear();
        SetUsername(authentication, encoding);
        return;
    }
    SetPassword(CVUString(bytes.substr(colon + PASSWORD_DELIMITER.size())), encoding);
    SetUsername(CVUString(bytes.substr(0, colon)), encoding);
}

void CVUUrl::SetUsername(const CVUString& username, ENCODING encoding)
{
    m_username = Stored(username, USER_INFO_EXCLUSIONS, encoding);
}

void CVUUrl::SetPassword(const CVUString& password, ENCODING encoding)
{
    m_password = Stored(password, USER_INFO_EXCLUSIONS, encoding);
}

void CVUUrl::SetHost(const CVUString& host, ENCODING encoding)
{
    m_host = Stored(host, HOST_EXCLUSIONS, encoding);
}

void CVUUrl::SetPort(int port)
{
    // A negative port means none, matching the -1 that GetPort returns.
    if (port < 0)
        m_port.Clear();
    else
        m_port = CVUString::FromValue<int>(port);
}

void CVUUrl::SetPath(const CVUString& path, ENCODING encoding)
{
    m_path = Stored(path, PATH_EXCLUSIONS, encoding);
}

void CVUUrl::SetQuery(const CVUString& query, ENCODING encoding)
{
    m_query = Stored(query, QUERY_EXCLUSIONS, encoding);
}

void CVUUrl::SetQuery(const CVUUrlQuery& query)
{
    // Asked for in encoded form because m_query holds encoded text and this assignment bypasses
    // Stored.
    m_query = query.ToString(ENCODED);
}

void CVUUrl::SetFragment(const CVUString& fragment, ENCODING encoding)
{
    // Fragments use the same character set as queries.
    m_fragment = Stored(fragment, QUERY_EXCLUSIONS, encoding);
}

CVUString CVUUrl::GetUsername(ENCODING encoding) const
{
    return Read(m_username, encoding);
}

CVUString CVUUrl::GetPassword(ENCODING encoding) const
{
    return Read(m_password, encoding);
}

CVUString CVUUrl::GetHost(ENCODING encoding) const
{
    return Read(m_host, encoding);
}

CVUString CVUUrl::GetPath(ENCODING encoding) const
{
    return Read(m_path, encoding);
}

CVUString CVUUrl::GetQuery(ENCODING encoding) const
{
    return Read(m_query, encoding);
}

CVUString CVUUrl::GetFragment(ENCODING encoding) const
{
    return Read(m_fragment, encoding);
}

// Returns -1 for a missing port, for text that does not convert to an int and for a negative
// number.
int CVUUrl::GetPort() const
{
    if (m_port.IsEmpty())
        return -1;
    bool error = false;
    const int port = m_port.To<int>(&error);
    return error || port < 0 ? -1 : port;
}

CVUString CVUUrl::GetAuthentication(ENCODING encoding) const
{
    // An empty password is treated as absent, so no trailing ":" is written.
    if (m_password.IsEmpty())
        return GetUsername(encoding);
    return GetUsername(encoding) + CVUString(std::string(PASSWORD_DELIMITER)) + GetPassword(encoding);
}

CVUString CVUUrl::GetAuthority(ENCODING encoding) const
{
    CVUString authority = GetAuthentication(encoding);
    // The "@" is written only after some user information; a bare host gets none.
    if (authority.IsNotEmpty())
        authority += CVUString(std::string(AUTHENTICATION_INDICATOR));
    authority += GetHost(encoding);
    if (m_port.IsNotEmpty())
    {
        authority += CVUString(std::string(PORT_DELIMITER));
        authority += m_port;
    }
    return authority;
}

CVUUrlQuery CVUUrl::GetQueryBuilder() const
{
    // The stored text is encoded, so the builder must be told so, or its keys and values would
    // keep their escapes.
    return CVUUrlQuery(m_query, ENCODED);
}

// Writes the parts chosen by the bit mask in URL order. A delimiter appears only if some other
// part is chosen as well, so one part asked for alone comes out bare: QUERY gives "a=1", while
// PATH | QUERY gives "p?a=1".
CVUString CVUUrl::ToString(int parts, ENCODING encoding) const
{
    // Whether a bit other than the named ones is chosen.
    auto other = [parts](int named) { return (parts & ~named) != 0; };
    std::string out;
    bool schemeWritten = false;
    bool authorityWritten = false;

    if (parts & SCHEME)
    {
        out += m_scheme.ToStdString();
        if (other(SCHEME))
            out += SCHEME_DELIMITER;
        schemeWritten = true;
    }
    // The block is skipped when all four parts are empty, which also keeps "//" out of URLs such
    // as "mailto:x".
    if ((parts & (USERNAME | PASSWORD | HOST | PORT)) &&
        (m_username.IsNotEmpty() || m_password.IsNotEmpty() || m_host.IsNotEmpty() || m_port.IsNotEmpty()))
    {
        // The "//" belongs between scheme and authority, so HOST | PATH without SCHEME gives
        // "host/p".
        if (schemeWritten)
        {
            out += AUTHORITY_INDICATOR;
            authorityWritten = true;
        }
        bool userInfoWritten = false;
        if ((parts & USERNAME) && m_username.IsNotEmpty())
        {
            out += Read(m_username, encoding).ToStdString();
            userInfoWritten = true;
        }
        if ((parts & PASSWORD) && m_password.IsNotEmpty())
        {
            if (other(PASSWORD))
                out += PASSWORD_DELIMITER;
            out += Read(m_password, encoding).ToStdString();
            userInfoWritten = true;
        }
        if (userInfoWritten)
        {
            authorityWritten = true;
            // User name and password together still need no "@"; a bit outside these two is what
            // brings it in.
            if (other(USERNAME | PASSWORD))
                out += AUTHENTICATION_INDICATOR;
        }
        if (parts & HOST)
        {
            out += Read(m_host, encoding).ToStdString();
            authorityWritten = true;
        }
        if ((parts & PORT) && m_port.IsNotEmpty())
        {
            if (other(PORT))
                out += PORT_DELIMITER;
            out += m_port.ToStdString();
            authorityWritten = true;
        }
    }
    if (parts & PATH)
    {
        // The parser removed this slash from the path. It is put back only after an authority, so
        // the path of "mailto:x" stays "x".
        if (authorityWritten && m_path.IsNotEmpty())
            out += PATH_DELIMITER;
        out += Read(m_path, encoding).ToStdString();
    }
    if ((parts & QUERY) && m_query.IsNotEmpty())
    {
        if (other(QUERY))
            out += QUERY_DELIMITER;
        out += Read(m_query, encoding).ToStdString();
    }
    if ((parts & FRAGMENT) && m_fragment.IsNotEmpty())
    {
        if (other(FRAGMENT))
            out += FRAGMENT_DELIMITER;
        out += Read(m_fragment, encoding).ToStdString();
    }
    return CVUString(std::move(out));
}

CVUString CVUUrl::Encode(const CVUString& text)
{
    return vuro_private::Encode(text, PARAMETER_EXCLUSIONS);
}

// Undoes percent escapes in one pass, so the output is not decoded again: "%2541" becomes "%41". A
// "%" without two hex digits after it is copied as it stands, and "+" is not turned into a space.
CVUString CVUUrl::Decode(const CVUString& text)
{
    const std::string& bytes = text.ToStdString();
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size())
    {
        unsigned int high = 0;
        unsigned int low = 0;
        // The length test comes first, so the two digits are read only when both exist. "%4" at
        // the end of the text stays "%4".
        if (bytes[i] == '%' && i + 2 < bytes.size() && DecodeNibble(bytes[i + 1], &high) &&
            DecodeNibble(bytes[i + 2], &low))
        {
            out.push_back(static_cast<char>(high * 16 + low));
            i += 3;
        }
        else
        {
            out.push_back(bytes[i]);
            ++i;
        }
    }
    return CVUString(std::move(out));
}

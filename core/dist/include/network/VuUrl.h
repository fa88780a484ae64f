#ifndef VUURL_H
#define VUURL_H

#include "utility/VuString.h"

class CVUUrlQuery;

namespace vuro_private
{
// Sets of ASCII characters that percent-encoding leaves unescaped, one per bit.
enum ENCODING_EXCLUSIONS
{
    EXCLUDE_ALPHA = 0x001,              // A-Z a-z
    EXCLUDE_DIGIT = 0x002,              // 0-9
    EXCLUDE_UNRESERVED_MARKS = 0x004,   // - . _ ~
    EXCLUDE_GEN_DELIMS = 0x008,         // # / : ? @ [ ]
    EXCLUDE_SUB_DELIMS = 0x010,         // ! $ & ' ( ) * + , ; =
    EXCLUDE_PCHAR_MARKS = 0x020,        // : @
    EXCLUDE_PATH_MARKS = 0x040,         // /
    EXCLUDE_QUERY_MARKS = 0x080,        // / ?
    EXCLUDE_QUERY_SUB_DELIMS = 0x100,   // $ & + , ; =
    EXCLUDE_IP_LITERAL_MARKS = 0x200    // [ ] :
};

// Percent-encodes the text byte by byte: bytes of the sets in the mask (a bitwise
// or of ENCODING_EXCLUSIONS) stay, every other byte becomes "%" and two upper-case
// hexadecimal digits ("%" itself always does).
CVUString Encode(const CVUString& text, unsigned int exclusions);
// Encode with letters, digits and "-" "." "_" "~" unescaped: a query key or value.
CVUString EncodeQueryParameter(const CVUString& text);
}  // namespace vuro_private

// A URL of eight text parts (scheme, user name, password, host, port, path, query,
// fragment), each kept in percent-encoded form; an empty part is an absent one.
// A plain value: it never fails and never logs; texts that are not valid URLs are
// still cut by the parsing rules.
class CVUUrl
{
public:
    // The form in which a text crosses the interface: ENCODED texts are in URL form
    // and are stored and returned unchanged; DECODED texts are plain, encoded with
    // the part's character set when set and decoded when read. Any value other than
    // ENCODED counts as DECODED.
    enum ENCODING
    {
        ENCODED = 0,
        DECODED = 1
    };

    // Parts chosen for ToString, a bit each.
    enum PARTS
    {
        SCHEME = 0x01,
        USERNAME = 0x02,
        PASSWORD = 0x04,
        HOST = 0x08,
        PORT = 0x10,
        PATH = 0x20,
        QUERY = 0x40,
        FRAGMENT = 0x80,
        ALL = 0xFF
    };

    static const CVUString SCHEME_HTTP;
    static const CVUString SCHEME_HTTPS;

    CVUUrl() {}
    // Parses the text (see SetString).
    explicit CVUUrl(const CVUString& text, ENCODING encoding = ENCODED);

    // Empties every part, then parses the text: the scheme up to the first ":"
    // (the whole text when there is none), an authority after "//" up to the next
    // "/", "?" or "#", the fragment after the last "#", the query after the first
    // "?" and the rest as the path.
    void SetString(const CVUString& text, ENCODING encoding = ENCODED);
    void Clear();
    bool IsEmpty() const;

    // Equal when all eight stored (encoded) parts are byte-equal.
    bool operator==(const CVUUrl& other) const;
    bool operator!=(const CVUUrl& other) const { return !(*this == other); }
    // Orders by scheme, host, path, user name, password, port, fragment and query,
    // byte-wise.
    bool operator<(const CVUUrl& other) const;

    void SetScheme(const CVUString& scheme) { m_scheme = scheme; }
    // User information before the first "@", then the host and a port after the
    // last ":" (none when the text ends with "]").
    void SetAuthority(const CVUString& authority, ENCODING encoding = ENCODED);
    // The user name before the first ":", the password after it.
    void SetAuthentication(const CVUString& authentication, ENCODING encoding = ENCODED);
    void SetUsername(const CVUString& username, ENCODING encoding = ENCODED);
    void SetPassword(const CVUString& password, ENCODING encoding = ENCODED);
    void SetHost(const CVUString& host, ENCODING encoding = ENCODED);
    void SetPort(const CVUString& port) { m_port = port; }
    // A negative number empties the port.
    void SetPort(int port);
    void SetPath(const CVUString& path, ENCODING encoding = ENCODED);
    void SetQuery(const CVUString& query, ENCODING encoding = ENCODED);
    // The builder's text, encoded.
    void SetQuery(const CVUUrlQuery& query);
    void SetFragment(const CVUString& fragment, ENCODING encoding = ENCODED);

    const CVUString& GetScheme() const { return m_scheme; }
    const CVUString& GetPortString() const { return m_port; }
    CVUString GetUsername(ENCODING encoding = ENCODED) const;
    CVUString GetPassword(ENCODING encoding = ENCODED) const;
    CVUString GetHost(ENCODING encoding = ENCODED) const;
    CVUString GetPath(ENCODING encoding = ENCODED) const;
    CVUString GetQuery(ENCODING encoding = ENCODED) const;
    CVUString GetFragment(ENCODING encoding = ENCODED) const;
    // The port number; -1 when there is none or it is not a number of 0 or more.
    int GetPort() const;
    // The user name, and ":" and the password when there is one.
    CVUString GetAuthentication(ENCODING encoding = ENCODED) const;
    // The authentication and "@" when there is one, the host, and ":" and the port
    // when there is one.
    CVUString GetAuthority(ENCODING encoding = ENCODED) const;
    // A builder made from the stored query text.
    CVUUrlQuery GetQueryBuilder() const;

    // The text of the chosen parts (a bitwise or of PARTS), each delimiter written
    // only between parts that are written; scheme and port are never decoded.
    CVUString ToString(int parts = ALL, ENCODING encoding = ENCODED) const;

    // Percent-encoding with letters, digits and "-" "." "_" "~" unescaped.
    static CVUString Encode(const CVUString& text);
    // Percent-decoding: "%" and two hexadecimal digits become that byte; any other
    // "%" stays, and so does "+".
    static CVUString Decode(const CVUString& text);

private:
    CVUString m_scheme;
    CVUString m_username;
    CVUString m_password;
    CVUString m_host;
    CVUString m_port;
    CVUString m_path;
    CVUString m_query;
    CVUString m_fragment;
};

#endif

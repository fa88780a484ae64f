/*
 * Checks CVUUrl and CVUUrlQuery by feeding them literal texts and comparing the parts, the written
 * text and the key and value pairs that come back. The ENCODED and DECODED arguments run through
 * the checks: the first says a text already carries percent escapes, the second that it is
 * literal. The URL tests go from a parse table to ports, escaping, partial writing and comparison.
 * The query tests then do the same for ordered pairs, and the last one passes a query from a URL
 * to a CVUUrlQuery and back.
 */
#include <gtest/gtest.h>

#include <string>

#include "network/VuUrl.h"
#include "network/VuUrlQuery.h"

namespace
{
struct ParseCase
{
    const char* text;
    const char* scheme;
    const char* username;
    const char* password;
    const char* host;
    const char* port;
    const char* path;
    const char* query;
    const char* fragment;
    const char* written;  // ToString(ALL, ENCODED)
};

const ParseCase PARSE_CASES[] = {
    {"http://host:8080/a/b?x=1#f", "http", "", "", "host", "8080", "a/b", "x=1", "f", "http://host:8080/a/b?x=1#f"},
    {"http://host/", "http", "", "", "host", "", "", "", "", "http://host"},
    {"http://host", "http", "", "", "host", "", "", "", "", "http://host"},
    {"file:///a/b", "file", "", "", "", "", "a/b", "", "", "file:a/b"},
    {"host", "host", "", "", "", "", "", "", "", "host:"},
    {"a/b:c", "a/b", "", "", "", "", "c", "", "", "a/b:c"},
    {"http://host#f", "http", "", "", "host", "", "", "", "f", "http://host#f"},
    {"http://host?x#f", "http", "", "", "host", "", "", "x", "f", "http://host?x#f"},
    {"s:a#b#c", "s", "", "", "", "", "a#b", "", "c", "s:a#b#c"},
    {"http://[::1]:8080/p", "http", "", "", "[::1]", "8080", "p", "", "", "http://[::1]:8080/p"},
    {"http://[::1]/p", "http", "", "", "[::1]", "", "p", "", "", "http://[::1]/p"},
    {"http://:8080/p", "http", "", "", "", "8080", "p", "", "", "http://:8080/p"},
    {"http://host:/p", "http", "", "", "host", "", "p", "", "", "http://host/p"},
    {"http://u:p:w@h@x/p", "http", "u", "p:w", "h@x", "", "p", "", "", "http://u:p:w@h@x/p"},
    {"rtsp://user@cam:554/live?x=1&y=2", "rtsp", "user", "", "cam", "554", "live", "x=1&y=2", "",
     "rtsp://user@cam:554/live?x=1&y=2"},
    // The scheme is written even when empty, with its ":" before the other parts.
    {"", "", "", "", "", "", "", "", "", ":"},
};
}  // namespace

TEST(Url, ParsesEveryPartAndWritesTheTextBack)
{
    for (const ParseCase& c : PARSE_CASES)
    {
        // Adds the input to each failure message, as every row runs through the same expectations.
        SCOPED_TRACE(c.text);
        const CVUUrl url(c.text, CVUUrl::ENCODED);
        EXPECT_EQ(CVUString(c.scheme), url.GetScheme());
        EXPECT_EQ(CVUString(c.username), url.GetUsername(CVUUrl::ENCODED));
        EXPECT_EQ(CVUString(c.password), url.GetPassword(CVUUrl::ENCODED));
        EXPECT_EQ(CVUString(c.host), url.GetHost(CVUUrl::ENCODED));
        EXPECT_EQ(CVUString(c.port), url.GetPortString());
        EXPECT_EQ(CVUString(c.path), url.GetPath(CVUUrl::ENCODED));
        EXPECT_EQ(CVUString(c.query), url.GetQuery(CVUUrl::ENCODED));
        EXPECT_EQ(CVUString(c.fragment), url.GetFragment(CVUUrl::ENCODED));
        EXPECT_EQ(CVUString(c.written), url.ToString(CVUUrl::ALL, CVUUrl::ENCODED));
    }
}

TEST(Url, PortsReadAsNumbersOrMinusOne)
{
    struct Case
    {
        const char* port;
        // -1 means the port text gives no usable number: empty, not digits, negative, or too large
        // for an int as in the last row. "0" is a number and stays 0.
        int number;
    } cases[] = {{"8080", 8080}, {"", -1}, {"abc", -1}, {"-5", -1}, {"0", 0}, {"99999999999", -1}};
    for (const Case& c : cases)
    {
        CVUUrl url;
        url.SetPort(CVUString(c.port));
        EXPECT_EQ(c.number, url.GetPort()) << c.port;
    }
    CVUUrl url("http://host:80/");
    url.SetPort(443);
    EXPECT_EQ(CVUString("443"), url.GetPortString());
    // A port of -1 clears the text; it is not stored as "-1".
    url.SetPort(-1);
    EXPECT_TRUE(url.GetPortString().IsEmpty());
    // An authority that ends in a bracketed literal has no port, whatever was there.
    url.SetPort(8080);
    // Port 8080 is set first so that the empty port below proves that SetAuthority removed it.
    url.SetAuthority("[::1]", CVUUrl::ENCODED);
    EXPECT_TRUE(url.GetPortString().IsEmpty());
    EXPECT_EQ(CVUString("[::1]"), url.GetHost());
}

TEST(Url, EncodeAndDecode)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // Letters, digits and "-._~" stay as they are and every other byte here becomes an escape, a
    // space as "%20" and not "+". Encoding twice escapes twice, since "%" itself turns into "%25":
    // "%20" gives "%2520".
    const Case encoded[] = {{"a+b c~", "a%2Bb%20c~"}, {"%20", "%2520"}, {"AZaz09-._~", "AZaz09-._~"},
                            {"\xC3\xA4/", "%C3%A4%2F"}, {"", ""}};
    for (const Case& c : encoded)
        EXPECT_EQ(CVUString(c.out), CVUUrl::Encode(c.in)) << c.in;
    // A "%" without two hex digits behind it is kept and reading goes on at the next character. In
    // "%%41" the first "%" stays and "%41" becomes "A". A "+" is not turned into a space.
    const Case decoded[] = {{"%41%4a%4A", "AJJ"}, {"%zz", "%zz"}, {"a%4", "a%4"}, {"%%41", "%A"},
                            {"+", "+"},           {"%", "%"},     {"%C3%A4", "\xC3\xA4"}};
    for (const Case& c : decoded)
        EXPECT_EQ(CVUString(c.out), CVUUrl::Decode(c.in)) << c.in;
    // Decoding keeps bytes that are not UTF-8 as they are.
    EXPECT_EQ(std::string("a\xFF"), CVUUrl::Decode("a%FF").ToStdString());
}

TEST(Url, DecodedSettersEncodeWithThePartsCharacterSet)
{
    CVUUrl url;
    // The slash separates path segments, so the path setter leaves it alone, while Encode turns it
    // into "%2F".
    url.SetPath("a b/c", CVUUrl::DECODED);
    EXPECT_EQ(CVUString("a%20b/c"), url.GetPath(CVUUrl::ENCODED));
    EXPECT_EQ(CVUString("a b/c"), url.GetPath(CVUUrl::DECODED));
    url.SetQuery("x=1&y=2 3", CVUUrl::DECODED);
    EXPECT_EQ(CVUString("x=1&y=2%203"), url.GetQuery(CVUUrl::ENCODED));
    url.SetHost("\xC3\xA4", CVUUrl::DECODED);
    EXPECT_EQ(CVUString("%C3%A4"), url.GetHost(CVUUrl::ENCODED));
    EXPECT_EQ(CVUString("\xC3\xA4"), url.GetHost(CVUUrl::DECODED));
    // Here ":" and "@" must be escaped, or the authority would split in the wrong place when it is
    // parsed again.
    url.SetUsername("a:b@c", CVUUrl::DECODED);
    EXPECT_EQ(CVUString("a%3Ab%40c"), url.GetUsername(CVUUrl::ENCODED));
    // The split at the first "@" comes before the escaping: "u" is the user and "h@x" the host,
    // whose own "@" is then escaped.
    url.SetAuthority("u@h@x", CVUUrl::DECODED);
    EXPECT_EQ(CVUString("h%40x"), url.GetHost(CVUUrl::ENCODED));

    // ENCODED text is stored as it is, even where it would need escaping.
    url.SetPath("a b", CVUUrl::ENCODED);
    EXPECT_EQ(CVUString("a b"), url.GetPath(CVUUrl::ENCODED));

    // Read as DECODED, the "%" in the text is a literal character and is escaped again; read as
    // ENCODED, "%20" is kept.
    EXPECT_EQ(CVUString("a%2520b"), CVUUrl("http://host/a%20b", CVUUrl::DECODED).GetPath(CVUUrl::ENCODED));
    EXPECT_EQ(CVUString("a%20b"), CVUUrl("http://host/a%20b", CVUUrl::ENCODED).GetPath(CVUUrl::ENCODED));
    // With no mode given, the constructor reads the text as ENCODED, otherwise "%20" would come
    // back here instead of a space.
    EXPECT_EQ(CVUString("http://host/a b"), CVUUrl("http://host/a%20b").ToString(CVUUrl::ALL, CVUUrl::DECODED));
}

TEST(Url, ChosenPartsAreWrittenWithTheirDelimitersOnly)
{
    const CVUUrl url("http://user:pw@host:81/p?q#f");
    struct Case
    {
        int parts;
        const char* text;
    } cases[] = {{CVUUrl::HOST, "host"},
                 {CVUUrl::USERNAME | CVUUrl::PASSWORD, "user:pw"},
                 {CVUUrl::PORT, "81"},
                 {CVUUrl::PATH | CVUUrl::QUERY, "p?q"},
                 {CVUUrl::HOST | CVUUrl::PATH, "host/p"},
                 {CVUUrl::SCHEME | CVUUrl::HOST | CVUUrl::PORT, "http://host:81"},
                 {CVUUrl::ALL, "http://user:pw@host:81/p?q#f"}};
    for (const auto& c : cases)
        EXPECT_EQ(CVUString(c.text), url.ToString(c.parts, CVUUrl::ENCODED)) << c.parts;

    CVUUrl noQuery("s:p");
    // A chosen part that is empty adds nothing, so there is no trailing "?".
    EXPECT_EQ(CVUString("s:"), noQuery.ToString(CVUUrl::SCHEME | CVUUrl::QUERY, CVUUrl::ENCODED));
    CVUUrl noScheme;
    noScheme.SetHost("h", CVUUrl::ENCODED);
    EXPECT_EQ(CVUString("://h"), noScheme.ToString(CVUUrl::ALL, CVUUrl::ENCODED));
    EXPECT_EQ(CVUString("user:pw@host:81"), url.GetAuthority(CVUUrl::ENCODED));
    EXPECT_EQ(CVUString("user:pw"), url.GetAuthentication(CVUUrl::DECODED));
}

TEST(Url, EmptinessEqualityAndOrder)
{
    CVUUrl url;
    EXPECT_TRUE(url.IsEmpty());
    url.SetPort(1);
    EXPECT_FALSE(url.IsEmpty());
    url.Clear();
    EXPECT_TRUE(url.IsEmpty());

    EXPECT_EQ(CVUUrl("http://a/b?c"), CVUUrl("http://a/b?c"));
    CVUUrl a;
    // Both paths decode to "A", yet the URLs differ.
    a.SetPath("%41", CVUUrl::ENCODED);
    CVUUrl b;
    b.SetPath("A", CVUUrl::ENCODED);
    EXPECT_NE(a, b);  // stored texts are compared

    EXPECT_TRUE(CVUUrl("http://h/p?a") < CVUUrl("http://h/p?b"));
    EXPECT_FALSE(CVUUrl("http://h/p?b") < CVUUrl("http://h/p?a"));
    // Comparing hosts first would turn the result round, as "z" sorts after "a".
    EXPECT_TRUE(CVUUrl("a://z") < CVUUrl("b://a"));  // the scheme decides before the host
    EXPECT_TRUE(CVUUrl("s://h:10") < CVUUrl("s://h:9"));  // ports order as text
    // Equal URLs must not be less than each other, which ordered containers such as std::set
    // require.
    EXPECT_FALSE(CVUUrl("s://h") < CVUUrl("s://h"));

    CVUUrl set;
    set.SetString("http://x/y");
    set.SetString("ftp:z");
    EXPECT_EQ(CVUString("ftp:z"), set.ToString());
    // The host of the first text must not survive the second SetString.
    EXPECT_TRUE(set.GetHost().IsEmpty());
}

TEST(UrlQuery, ParsesAndWritesPairs)
{
    struct Case
    {
        const char* text;
        // The pairs are decoded, in text order, with duplicate keys kept.
        CVUUrlQuery::Parameters pairs;
        // Writing normalises: "a=" loses its "=", a second "=" in a value becomes "%3D", and an
        // invalid escape has its "%" escaped. An empty pair at the start or in the middle is kept,
        // but a trailing "&" adds none.
        const char* encoded;  // ToString(ENCODED)
    } cases[] = {
        {"", {}, ""},
        {"a=1&a=2", {{"a", "1"}, {"a", "2"}}, "a=1&a=2"},
        {"a", {{"a", ""}}, "a"},
        {"a=", {{"a", ""}}, "a"},
        {"=v", {{"", "v"}}, "=v"},
        {"a=b=c", {{"a", "b=c"}}, "a=b%3Dc"},
        {"a&&b", {{"a", ""}, {"", ""}, {"b", ""}}, "a&&b"},
        {"&a", {{"", ""}, {"a", ""}}, "&a"},
        {"a&", {{"a", ""}}, "a"},
        {"x=%41", {{"x", "A"}}, "x=A"},
        {"q=a+b", {{"q", "a+b"}}, "q=a%2Bb"},
        {"q=a%7eb", {{"q", "a~b"}}, "q=a~b"},
        {"x=%zz", {{"x", "%zz"}}, "x=%25zz"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const CVUUrlQuery query(c.text, CVUUrl::ENCODED);
        EXPECT_EQ(c.pairs, query.GetParameters());
        EXPECT_EQ(CVUString(c.encoded), query.ToString(CVUUrl::ENCODED));
    }
    const CVUUrlQuery plain("x=%41", CVUUrl::DECODED);
    EXPECT_EQ((CVUUrlQuery::Parameters{{"x", "%41"}}), plain.GetParameters());
    EXPECT_EQ(CVUString("x=%2541"), plain.ToString(CVUUrl::ENCODED));
}

TEST(UrlQuery, LooksUpChangesAndCompares)
{
    CVUUrlQuery query("a=1&a=2&b=3", CVUUrl::ENCODED);
    EXPECT_EQ(CVUString("1"), query.GetValue("a"));
    EXPECT_EQ((std::vector<CVUString>{"1", "2"}), query.GetValues("a", CVUUrl::DECODED));
    // Tells a missing key from a key with an empty value, as both return an empty string.
    bool notFound = false;
    EXPECT_TRUE(query.GetValue("A", &notFound).IsEmpty());  // keys compare exactly
    EXPECT_TRUE(notFound);
    EXPECT_FALSE(query.HasKey("A", CVUUrl::DECODED));
    EXPECT_TRUE(query.HasKey("%61", CVUUrl::ENCODED));
    // Takes out just the first "a"; the pair with "2" stays until RemoveAll.
    query.Remove("a", CVUUrl::DECODED);
    EXPECT_EQ((CVUUrlQuery::Parameters{{"a", "2"}, {"b", "3"}}), query.GetParameters());
    query.RemoveAll("%61", CVUUrl::ENCODED);
    EXPECT_EQ((CVUUrlQuery::Parameters{{"b", "3"}}), query.GetParameters());
    query.Remove("missing", CVUUrl::DECODED);
    EXPECT_EQ(1u, query.GetParameters().size());

    CVUUrlQuery built;
    built.Add("k", "v w", CVUUrl::DECODED);
    EXPECT_EQ(CVUString("k=v%20w"), built.ToString(CVUUrl::ENCODED));
    EXPECT_EQ(CVUString("k=v w"), built.ToString(CVUUrl::DECODED));
    EXPECT_EQ(CVUString("v%20w"), built.GetValue("k", CVUUrl::ENCODED));
    notFound = false;
    EXPECT_TRUE(built.GetValue("z", CVUUrl::ENCODED, &notFound).IsEmpty());
    EXPECT_TRUE(notFound);
    EXPECT_EQ((CVUUrlQuery::Parameters{{"k", "v%20w"}}), built.GetParameters(CVUUrl::ENCODED));

    // Replaces the earlier pair and decodes both key and value.
    built.SetParameters({{"a%20b", "%41"}}, CVUUrl::ENCODED);
    EXPECT_EQ((CVUUrlQuery::Parameters{{"a b", "A"}}), built.GetParameters());

    EXPECT_EQ(CVUUrlQuery("a=1&b=2", CVUUrl::ENCODED), CVUUrlQuery("a=1&b=2", CVUUrl::ENCODED));
    // The order of the pairs counts in a comparison.
    EXPECT_NE(CVUUrlQuery("a=1&b=2", CVUUrl::ENCODED), CVUUrlQuery("b=2&a=1", CVUUrl::ENCODED));
    query.Clear();
    EXPECT_TRUE(query.IsEmpty());
}

TEST(UrlQuery, RoundTripThroughTheUrl)
{
    CVUUrl url("http://host/p?x=1&y=a b", CVUUrl::ENCODED);
    const CVUUrlQuery query = url.GetQueryBuilder();
    EXPECT_EQ(query, CVUUrlQuery(url));
    // The raw space in the stored query is decoded as a space and written as "%20", so the round
    // trip normalises the URL's text.
    url.SetQuery(query);
    EXPECT_EQ(CVUString("x=1&y=a%20b"), url.GetQuery(CVUUrl::ENCODED));
    EXPECT_EQ(CVUString("http://host/p?x=1&y=a%20b"), url.ToString(CVUUrl::ALL, CVUUrl::ENCODED));
}

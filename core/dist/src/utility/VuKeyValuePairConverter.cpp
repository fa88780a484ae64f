/*
 * Converts between a list of key and value pairs and one text such as "key:value; key2:value2;".
 * Reading is a single pass that gathers the current key or value in runs, drops quotes and
 * escaping backslashes, and notes the byte offsets of the first and last quote. Those offsets tell
 * the trimming step which outer white space was protected. Writing skips empty keys, escapes
 * special characters and then adds quotes where white space at an end must survive.
 */
#include "utility/VuKeyValuePairConverter.h"

namespace
{

// Marks that no quote was seen. 0 cannot serve, because a quote may stand at offset 0.
const VU_UINT32 UNSET = 0xFFFFFFFFu;

// Tab to carriage return and the space. Bytes outside ASCII do not match, whether char is signed
// or not.
bool IsWhiteSpace(char byte)
{
    return (byte >= '\t' && byte <= '\r') || byte == ' ';
}

bool IsSpecial(char byte)
{
    return byte == '"' || byte == ':' || byte == ';' || byte == '\\';
}

}

// Puts a backslash before every double quote, colon, semicolon and backslash.
static void EscapeSpecialCharacters(CVUString& text)
{
    const std::string& bytes = text.ToStdString();
    std::string escaped;
    escaped.reserve(bytes.size() + 8);
    for (char byte : bytes)
    {
        if (IsSpecial(byte))
        {
            escaped.push_back('\\');
        }
        escaped.push_back(byte);
    }
    // An equal size means nothing was escaped, so the text is left alone. Otherwise a:b has become
    // a\:b.
    if (escaped.size() != bytes.size())
    {
        text = CVUString(escaped);
    }
}

// Encloses a text that begins or ends with white space in double quotes.
static void WrapPostfixAndPrefixSpacesWithQuotes(CVUString& text)
{
    const std::string& bytes = text.ToStdString();
    // front and back are undefined on an empty string.
    if (bytes.empty())
    {
        return;
    }
    if (IsWhiteSpace(bytes.front()) || IsWhiteSpace(bytes.back()))
    {
        text.Prepend("\"", 1);
        text.Append("\"", 1);
    }
}

// Trims one key or value. Without quotes all white space at both ends goes;
// with quotes only the white space before the first quote and after the last
// one goes, and what the quotes protected stays.
static void TrimPart(CVUString& text, VU_UINT32 firstQuote, VU_UINT32 lastQuote)
{
    if (firstQuote == UNSET && lastQuote == UNSET)
    {
        text.Trim();
        return;
    }
    const VU_UINT32 size = text.GetSizeInBytes();
    // The right end goes first, because trimming the left would shift the offset of the last
    // quote. With two spaces on both sides of a quoted " a ", the offsets are 2 and 5 and the size
    // is 7: up to two bytes go at each end and " a " remains.
    text.TrimRight(lastQuote <= size ? size - lastQuote : 0);
    text.TrimLeft(firstQuote);
}

static CVUKeyValuePairConverter::KeyValuePair CreateKeyValuePair(const CVUString& key, const CVUString& value,
                                                                  VU_UINT32 keyFirstQuote, VU_UINT32 keyLastQuote,
                                                                  VU_UINT32 valueFirstQuote, VU_UINT32 valueLastQuote)
{
    // The pair holds its own copies, which are trimmed while the caller's strings stay as they
    // are.
    CVUKeyValuePairConverter::KeyValuePair pair(key, value);
    TrimPart(pair.first, keyFirstQuote, keyLastQuote);
    TrimPart(pair.second, valueFirstQuote, valueLastQuote);
    return pair;
}

// The text a : "x;y" ; b gives the pairs (a, x;y) and (b, empty).
CVUKeyValuePairConverter::KeyValuePairList CVUKeyValuePairConverter::ExtractKeyValuePairs(const CVUString& text)
{
    KeyValuePairList list;

    CVUString key;
    CVUString value;
    bool quoted = false;
    bool readingKey = true;
    bool pairComplete = false;
    VU_UINT32 keyFirstQuote = UNSET;
    VU_UINT32 keyLastQuote = UNSET;
    VU_UINT32 valueFirstQuote = UNSET;
    VU_UINT32 valueLastQuote = UNSET;

    const CVUString::ConstIterator end = text.end();
    // Start of the run not yet copied. Text is appended only when a quote, separator or escape
    // ends the run.
    CVUString::ConstIterator segmentStart = text.begin();
    CVUString::ConstIterator it = text.begin();

    for (; it != end; ++it)
    {
        CVUString& target = readingKey ? key : value;
        const VU_UINT32 codePoint = *it;
        if (codePoint == '"')
        {
            quoted = !quoted;
            target.Append(segmentStart, it);
            VU_UINT32& firstQuote = readingKey ? keyFirstQuote : valueFirstQuote;
            VU_UINT32& lastQuote = readingKey ? keyLastQuote : valueLastQuote;
            if (firstQuote == UNSET)
            {
                // Measured after the pending run was appended, so it is the number of bytes in
                // front of the quote. The quote itself is not stored.
                firstQuote = target.GetSizeInBytes();
            }
            lastQuote = target.GetSizeInBytes();
            segmentStart = it;
            ++segmentStart;
        }
        else if (codePoint == ':')
        {
            // Only the first unquoted colon splits: a:b:c has key a and value b:c.
            if (!quoted && readingKey)
            {
                key.Append(segmentStart, it);
                segmentStart = it;
                ++segmentStart;
                readingKey = false;
            }
        }
        else if (codePoint == ';')
        {
            if (!quoted)
            {
                target.Append(segmentStart, it);
                segmentStart = it;
                ++segmentStart;
                pairComplete = true;
            }
        }
        else if (codePoint == '\\')
        {
            CVUString::ConstIterator next = it;
            ++next;
            // A backslash that ends the input stays in the text.
            if (next != end)
            {
                target.Append(segmentStart, it);
                // The iterator moves onto the escaped character and the loop increment then passes
                // it, so it is not examined as a quote or separator.
                it = next;
                // The escaped code point is collected later as ordinary text.
                segmentStart = it;
            }
        }

        if (pairComplete)
        {
            KeyValuePair pair =
                CreateKeyValuePair(key, value, keyFirstQuote, keyLastQuote, valueFirstQuote, valueLastQuote);
            // Tested after trimming, so a stray semicolon or a blank key yields no pair.
            if (pair.first.IsNotEmpty())
            {
                list.push_back(pair);
            }
            key.Clear();
            value.Clear();
            // The quoted flag needs no reset, because a pair completes only outside quotes.
            keyFirstQuote = keyLastQuote = valueFirstQuote = valueLastQuote = UNSET;
            readingKey = true;
            pairComplete = false;
        }
    }

    // The rest of the input (an unclosed quote runs to here) ends the last pair.
    (readingKey ? key : value).Append(segmentStart, end);
    KeyValuePair pair = CreateKeyValuePair(key, value, keyFirstQuote, keyLastQuote, valueFirstQuote, valueLastQuote);
    if (pair.first.IsNotEmpty())
    {
        list.push_back(pair);
    }
    return list;
}

CVUString CVUKeyValuePairConverter::ConvertKeyValuePairListToString(const KeyValuePairList& list)
{
    CVUString text;
    for (const KeyValuePair& pair : list)
    {
        if (pair.first.IsEmpty())
        {
            continue;
        }
        if (text.IsNotEmpty())
        {
            // Purely for readability: the reader trims this space from the front of the next key.
            text.Append(" ", 1);
        }
        CVUString key(pair.first);
        // Escaping must come before wrapping, or the added quotes would be escaped as well.
        EscapeSpecialCharacters(key);
        WrapPostfixAndPrefixSpacesWithQuotes(key);
        text.Append(key);
        // An empty value is written as the key alone, without a colon, which the reader turns back
        // into an empty value.
        if (pair.second.IsNotEmpty())
        {
            CVUString value(pair.second);
            EscapeSpecialCharacters(value);
            WrapPostfixAndPrefixSpacesWithQuotes(value);
            text.Append(":", 1);
            text.Append(value);
        }
        text.Append(";", 1);
    }
    return text;
}

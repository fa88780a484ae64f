// Base64 encoding and decoding (RFC 4648 alphabet).

#include "utility/VuStdLib.h"

#include "logging/VuLog.h"

namespace
{
// Turns bytes into Base64 text and back. The encoder joins three bytes into one 24-bit number and
// cuts it into four 6-bit indexes into this table; the decoder maps each character back with
// Base64Value and gathers the bits until a byte is full. The table's order and the ranges in
// Base64Value must stay in step, or text would not decode to what was encoded.
const char VU_BASE64_CHARS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char VU_PADDING_CHARACTER = '=';
const unsigned char VU_INVALID_CHAR = 0xFF;

unsigned char Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
    {
        return static_cast<unsigned char>(c - 'A');
    }
    if (c >= 'a' && c <= 'z')
    {
        return static_cast<unsigned char>(c - 'a' + 26);
    }
    if (c >= '0' && c <= '9')
    {
        return static_cast<unsigned char>(c - '0' + 52);
    }
    if (c == '+')
    {
        return 62;
    }
    if (c == '/')
    {
        return 63;
    }
    // Real values end at 63, so 0xFF cannot be mistaken for one.
    return VU_INVALID_CHAR;
}
} // namespace

std::vector<VU_CHAR> VuBase64Encode(const VU_CHAR *data, VU_UINT32 length)
{
    std::vector<VU_CHAR> result;
    // Each started group of three bytes takes four characters: 4 bytes give 4 * (6 / 3) = 8.
    result.reserve(4 * ((static_cast<size_t>(length) + 2) / 3));
    // Read as unsigned, so that a byte above 0x7F does not spread sign bits over its neighbours
    // when shifted.
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(data);
    VU_UINT32 i = 0;
    for (; i + 3 <= length; i += 3)
    {
        const VU_UINT32 value = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        result.push_back(VU_BASE64_CHARS[(value >> 18) & 63]);
        result.push_back(VU_BASE64_CHARS[(value >> 12) & 63]);
        result.push_back(VU_BASE64_CHARS[(value >> 6) & 63]);
        result.push_back(VU_BASE64_CHARS[value & 63]);
    }
    const VU_UINT32 left = length - i;
    if (left == 1)
    {
        // The single byte 0x4D becomes 0x4D0000, with indexes 19 and 16, so the text is "TQ==".
        const VU_UINT32 value = bytes[i] << 16;
        result.push_back(VU_BASE64_CHARS[(value >> 18) & 63]);
        result.push_back(VU_BASE64_CHARS[(value >> 12) & 63]);
        result.push_back(VU_PADDING_CHARACTER);
        result.push_back(VU_PADDING_CHARACTER);
    }
    else if (left == 2)
    {
        const VU_UINT32 value = bytes[i] << 16 | bytes[i + 1] << 8;
        result.push_back(VU_BASE64_CHARS[(value >> 18) & 63]);
        result.push_back(VU_BASE64_CHARS[(value >> 12) & 63]);
        result.push_back(VU_BASE64_CHARS[(value >> 6) & 63]);
        result.push_back(VU_PADDING_CHARACTER);
    }
    return result;
}

std::vector<VU_CHAR> VuBase64Decode(const VU_CHAR *text, VU_UINT32 length)
{
    // An upper bound, cut to the real count at the end: "TQ==" reserves 3 bytes and produces 1.
    std::vector<VU_CHAR> result(static_cast<size_t>((3ull * length) / 4));
    size_t produced = 0;
    VU_UINT32 accumulator = 0;
    int bits = 0;
    for (VU_UINT32 i = 0; i < length; ++i)
    {
        const char c = text[i];
        const unsigned char value = Base64Value(c);
        if (value == VU_INVALID_CHAR)
        {
            // Padding is skipped quietly; decoding goes on after it, from the
            // bits left over.
            if (c != VU_PADDING_CHARACTER)
            {
                VU_LOG("VuBase64Decode", VU_LOG_SEVERITY_ERROR,
                       "Non-Base64 character '%c' (0x%x) detected.", static_cast<int>(c), static_cast<int>(c));
            }
            continue;
        }
        accumulator = (accumulator << 6) | value;
        bits += 6;
        if (bits >= 8)
        {
            bits -= 8;
            if (produced < result.size())
            {
                result[produced++] = static_cast<VU_CHAR>((accumulator >> bits) & 0xFF);
            }
            // Drops the bits already written; at most 4 stay for the next character.
            accumulator &= (1u << bits) - 1;
        }
    }
    result.resize(produced);
    return result;
}

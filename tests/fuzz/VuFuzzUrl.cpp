// Arbitrary text as a URL, in both encodings: every part read back, the text
// rebuilt, encoded and decoded, and the query taken apart.

#include <cstddef>
#include <cstdint>

#include "network/VuUrl.h"
#include "network/VuUrlQuery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CVUString text(reinterpret_cast<const char*>(data), static_cast<VU_UINT32>(size));
    for (CVUUrl::ENCODING encoding : {CVUUrl::ENCODED, CVUUrl::DECODED})
    {
        CVUUrl url;
        url.SetString(text, encoding);
        (void)url.GetScheme();
        (void)url.GetUsername(CVUUrl::DECODED);
        (void)url.GetPassword(CVUUrl::DECODED);
        (void)url.GetHost(CVUUrl::DECODED);
        (void)url.GetPath(CVUUrl::DECODED);
        (void)url.GetFragment(CVUUrl::DECODED);
        (void)url.GetPort();
        (void)url.GetAuthority(CVUUrl::DECODED);
        const CVUString again = url.ToString(CVUUrl::ALL, encoding);
        CVUUrl copy(again);
        (void)copy.ToString(CVUUrl::HOST | CVUUrl::PATH | CVUUrl::QUERY, CVUUrl::DECODED);
        CVUUrlQuery query = url.GetQueryBuilder();
        for (const auto& parameter : query.GetParameters(CVUUrl::DECODED))
        {
            (void)query.GetValues(parameter.first, CVUUrl::DECODED);
        }
        (void)query.ToString(CVUUrl::ENCODED);
        query.Add(text, text, CVUUrl::DECODED);
        url.SetQuery(query);
        (void)url.ToString();
    }
    (void)CVUUrl::Decode(CVUUrl::Encode(text));
    (void)CVUUrl::Decode(text);
    return 0;
}

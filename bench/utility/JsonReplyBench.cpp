// The automation server's reply path: build {"status":0,"value":{...}} and
// write it as text; and the cost of one microsecond clock reading.

#include <benchmark/benchmark.h>

#include "utility/VuRapidJSONUtility.h"
#include "utility/VuStdLib.h"

namespace
{
void BuildAndWriteReply(benchmark::State &state)
{
    for (auto _ : state)
    {
        // Both documents are created and destroyed inside the loop, so their allocations and
        // releases count towards the reply's cost.
        rapidjson::Document value;
        value.SetObject();
        CVURapidJSONUtility::AddStringField(&value, "ELEMENT", "140734799804416");
        CVURapidJSONUtility::AddIntegerField(&value, "x", 120);
        CVURapidJSONUtility::AddIntegerField(&value, "y", 348);
        // 0.75 is exact in binary, so the conversion to float adds no rounding digits to the
        // number.
        CVURapidJSONUtility::AddFloatField(&value, "opacity", 0.75f);
        CVURapidJSONUtility::AddBooleanField(&value, "displayed", true);

        rapidjson::Document reply;
        reply.SetObject();
        CVURapidJSONUtility::AddIntegerField(&reply, "status", 0);
        // The inner object is complete by now; it is filled first and attached as the last field.
        CVURapidJSONUtility::AddObjectField(&reply, "value", value);
        const CVUString text = CVURapidJSONUtility::CreateStringFromDocument(reply);
        benchmark::DoNotOptimize(text.GetData());
    }
}
BENCHMARK(BuildAndWriteReply);

void ParseCommand(benchmark::State &state)
{
    // Made once, so the loop times parsing and the field lookup but not the building of the input.
    const CVUString command("{\"name\":\"getelementbyid\",\"args\":{\"id\":\"page_button_1\"}}");
    for (auto _ : state)
    {
        CVUParsingError error;
        rapidjson::Document *document = CVURapidJSONUtility::CreateDocumentFromString(command, error);
        CVUString name;
        CVURapidJSONUtility::GetStringField(document, "name", name, error);
        benchmark::DoNotOptimize(name.GetData());
        // The caller owns the returned document. Without this delete each iteration would leak
        // one, and its release is part of the measured time.
        delete document;
    }
}
BENCHMARK(ParseCommand);

void GetTimeuS(benchmark::State &state)
{
    for (auto _ : state)
    {
        // Passing the result on keeps the compiler from dropping a reading that nothing else uses.
        benchmark::DoNotOptimize(VuGetTimeuS());
    }
}
BENCHMARK(GetTimeuS);
} // namespace

// Parsing a 1 KB marked-up text with 20 tags into plain text and style ranges,
// against setting the same plain text on a text node.

#include <benchmark/benchmark.h>

#include <string>

#include "scenetree/VuTextSceneNode.h"
#include "utility/VuVuroMarkupParser.h"

namespace
{
class CBenchTextNode : public CVUTextSceneNode
{
public:
    void PrepareToDraw() override {}
};

// Ten styled stretches, each opened and closed by a tag, in about 1 KB.
CVUString MarkedUpText()
{
    const char* const opens[] = {"\\{color:red}", "\\{font-size:24}", "\\{color:#336699;leading:30}",
                                 "\\{all-caps}", "\\{tracking:20;kerning:2}"};
    std::string text;
    for (int i = 0; i < 10; ++i)
    {
        text += "Plain words before the styled part of line ";
        text += std::to_string(i);
        text += ", ";
        text += opens[i % 5];
        text += "and styled words inside it";
        text += "\\{end}. ";
    }
    return CVUString(text.c_str());
}

void BM_ParseMarkup(benchmark::State& state)
{
    const CVUString text = MarkedUpText();
    const CVUVuroMarkupParser parser;
    const CVUTextSceneNode::VU_TEXT_STYLE_DEF style;
    CVUString plain;
    CVUTextSceneNode::TextStyleList styles;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(parser.ParseMarkup(text, style, nullptr, false, &plain, &styles));
    }
    state.SetBytesProcessed(state.iterations() * text.GetSizeInBytes());
    state.counters["tags"] = 20;
    state.counters["bytes"] = text.GetSizeInBytes();
}
BENCHMARK(BM_ParseMarkup);

void BM_SetPlainText(benchmark::State& state)
{
    CVUString plain;
    CVUTextSceneNode::TextStyleList styles;
    CVUVuroMarkupParser().ParseMarkup(MarkedUpText(), CVUTextSceneNode::VU_TEXT_STYLE_DEF(), nullptr, false, &plain,
                                      &styles);
    CBenchTextNode node;
    for (auto _ : state)
    {
        node.SetText(plain);
    }
    state.SetBytesProcessed(state.iterations() * plain.GetSizeInBytes());
}
BENCHMARK(BM_SetPlainText);
}  // namespace

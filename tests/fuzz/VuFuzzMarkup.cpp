// Arbitrary bytes as marked-up text: parsed with a custom style provider, then
// shown by a text node of a box, which lays the plain text out with its styles.

#include <cstddef>
#include <cstdint>

#include "VuFuzzSupport.h"
#include "scenetree/VuBitmapTextSceneNode.h"
#include "utility/VuVuroMarkupParser.h"

namespace
{
class Styles : public CVUCustomMarkupTagsProvider
{
public:
    CVUString GetStyleDefinition(const CVUString& name) const override
    {
        if (name == CVUString("big"))
        {
            return CVUString("font-size: 40; color: red");
        }
        if (name == CVUString("self"))
        {
            return CVUString("style: self");
        }
        return CVUString();
    }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vufuzz::Engine::Get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vufuzz::Engine& engine = vufuzz::Engine::Get();
    const CVUString text(reinterpret_cast<const char*>(data), static_cast<VU_UINT32>(size));
    const Styles styles;
    CVUVuroMarkupParser parser;
    CVUString plain;
    CVUTextSceneNode::TextStyleList ranges;
    parser.ParseMarkup(text, CVUTextSceneNode::VU_TEXT_STYLE_DEF(), &styles, true, &plain, &ranges);
    (void)CVUVuroMarkupParser::HasMarkup(text);
    {
        CVUBitmapTextSceneNode node;
        node.SetFontSize(14, 0, 0xFFFFFFFFu);
        node.SetBoxTypeOn(120, 60);
        node.SetMultiline(true);
        node.SetEllipses(true);
        node.SetMarkedUpText(text, &parser, &styles);
        node.Update(true);
    }
    engine.EndInput();
    return 0;
}

#ifndef DRAWABLETEXTNODETEST_H
#define DRAWABLETEXTNODETEST_H

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "asset/VuAssetBufferObjectData.h"
#include "framework/VuFramework.h"
#include "graphics/VuTextEngine.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuAtlasTextSceneNode.h"
#include "scenetree/VuBitmapTextSceneNode.h"
#include "scenetree/VuSDFAtlasTextSceneNode.h"
#include "scenetree/VuSceneNode.h"
#include "support/VuTestEngine.h"
#include "support/VuTestFonts.h"

// The three drawable text kinds, for tables over them.
struct TextKind
{
    const char* name;
    std::function<CVUTextSceneNode*()> create;
    // Whether the kind draws glyph quads from an atlas into a vertex buffer of its own.
    bool quads;
};

inline void PrintTo(const TextKind& kind, std::ostream* os)
{
    *os << kind.name;
}

inline std::vector<TextKind> TextKinds()
{
    return {{"CVUAtlasTextSceneNode", [] { return new CVUAtlasTextSceneNode(); }, true},
            {"CVUSDFAtlasTextSceneNode", [] { return new CVUSDFAtlasTextSceneNode(); }, true},
            {"CVUBitmapTextSceneNode", [] { return new CVUBitmapTextSceneNode(); }, false}};
}

inline std::string KindName(const testing::TestParamInfo<TextKind>& info)
{
    return std::string(info.param.name).substr(3);
}

// The engine with the null back end and a framework whose text engine has
// DejaVu Sans; text nodes go below a plain root (optionally under a scaled
// parent) and are built by updating the root.
class DrawableText
{
public:
    DrawableText()
        : m_engine(new CVUTestEngine(true, CVUTestEngine::VU_BACK_END_NULL)),
          m_font(GetTextEngine()->AddFont(FontPath("DejaVuSans.ttf").c_str()))
    {
    }

    ~DrawableText()
    {
        delete m_pRoot;
        m_engine.reset();
    }

    CVUTextEngine* GetTextEngine() const { return m_engine->GetFramework()->GetTextEngine(); }

    // A visible node of DejaVu Sans at that size with the text, named, below
    // the parent (the root when null).
    template <typename Node>
    Node* Add(Node* node, const char* text, int size = 20, const char* name = "label",
              CVUSceneNode* parent = nullptr)
    {
        node->SetName(name);
        node->SetFontID(m_font, 0, 0xFFFFFFFFu);
        node->SetFontSize(size, 0, 0xFFFFFFFFu);
        node->SetFontColor(CVUColor::White, 0, 0xFFFFFFFFu);
        node->SetText(text);
        (parent != nullptr ? parent : m_pRoot)->AddChild(node);
        return node;
    }

    // A plain node below the root scaled by (s, s, 1).
    CVUSceneNode* ScaledParent(float s)
    {
        CVUSceneNode* parent = new CVUSceneNode();
        parent->SetScale(s, s, 1.0f);
        m_pRoot->AddChild(parent);
        return parent;
    }

    // One scene update: dirty visible text nodes rebuild their meshes.
    void Update() { m_pRoot->Update(true); }

    // The vertices of a node's glyph buffer.
    template <typename Vertex>
    static std::vector<Vertex> Vertices(const CVUSharedPtr<CVUAssetBufferObjectData>& buffer)
    {
        const std::vector<VU_UINT8>& bytes = buffer->GetData();
        const Vertex* first = reinterpret_cast<const Vertex*>(bytes.data());
        return std::vector<Vertex>(first, first + bytes.size() / sizeof(Vertex));
    }

    std::unique_ptr<CVUTestEngine> m_engine;
    VU_UID m_font;
    CVUSceneNode* m_pRoot = new CVUSceneNode();
};

#endif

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
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTextureBase.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuNullSoftwareUniformBuffer.h"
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

    // A glyph-quad material: the program, the atlas texture in slot 0 and one
    // float uniform of that value.
    static void ExpectGlyphMaterial(const CVUMaterial* material, const CVUAssetShaderProgram* program,
                                    const CVUAssetTextureBase* texture, const char* uniform, float value)
    {
        ASSERT_NE(nullptr, material);
        EXPECT_EQ(program, material->GetShaderProgram().Get());
        EXPECT_EQ(texture, material->GetTexture(0).Get());
        const CVUNullSoftwareUniformBuffer* uniforms =
            dynamic_cast<const CVUNullSoftwareUniformBuffer*>(material->GetShaderUniforms().Get());
        ASSERT_NE(nullptr, uniforms);
        EXPECT_EQ(value, uniforms->GetFloat(CVUUniformBufferId::Generate(uniform)));
    }

    std::unique_ptr<CVUTestEngine> m_engine;
    VU_UID m_font;
    CVUSceneNode* m_pRoot = new CVUSceneNode();
};

// The fixture of the tests of one kind: Make adds a node of that kind, of
// DefaultSize units unless told otherwise.
template <typename Node, int DefaultSize>
class DrawableTextOfKind : public testing::Test, public DrawableText
{
protected:
    Node* Make(const char* text, int size = DefaultSize, const char* name = "label", CVUSceneNode* parent = nullptr)
    {
        return Add(new Node(), text, size, name, parent);
    }
};

#endif

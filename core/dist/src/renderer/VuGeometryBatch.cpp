/*
 * Draws tinted rectangles, outlines and bitmap-font text in surface pixels, gathering neighbouring
 * quads that share a texture into one draw call. Callers bracket their drawing with Begin and End.
 * DrawRect writes vertices straight into the mapped buffer of the current ring slot, and the
 * outline, render target and text methods all end up there. A change of texture, a full buffer or
 * End makes Flush unmap that slot, draw it and map the next one.
 */
#include "renderer/VuGeometryBatch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "renderer/VuGeometryBatchFont.h"
#include "asset/VuAssetBufferObjectData.h"
#include "asset/VuAssetFramebuffer.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuAssetTextureFramebuffer.h"
#include "framework/VuAppContext.h"
#include "framework/VuAppLifecycleDeleteQueue.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "logging/VuLog.h"
#include "renderer/VuBufferObject.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuOffscreenRenderTarget.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderer.h"
#include "renderer/VuSurface.h"
#include "renderer/VuTextureFactory.h"

CVUGeometryBatch* CVUGeometryBatch::s_pInstance = nullptr;

namespace
{
const char* const LOG_TAG = "SpriteBatch";
const int QUAD_BYTES = 4 * CVUGeometryBatch::VERTEX_SIZE;
// Components are 4-byte floats. DrawRect writes eight of them for a vertex, which takes a
// VERTEX_SIZE of 32 and makes a quad 128 bytes.
const int FLOATS_PER_VERTEX = CVUGeometryBatch::VERTEX_SIZE / 4;

// Null while there is no framework; callers test for that and carry on without a manager.
CVUAssetManager* AssetManager()
{
    CVUFramework* framework = CVUFramework::PeekInstance();
    return framework != nullptr ? framework->GetAssetManager() : nullptr;
}

void Register(const CVUSharedPtr<CVUAsset>& asset)
{
    CVUAssetManager* manager = AssetManager();
    if (manager != nullptr)
        manager->AddAsset(asset);
}

[[noreturn]] void Fatal(const char* message)
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, message);
    abort();
}
}

// The batch is made on first use. The delete queue gets the address of s_pInstance, not a copy of
// the pointer, and the destructor resets it.
CVUGeometryBatch* CVUGeometryBatch::GetInstance()
{
    if (s_pInstance == nullptr)
    {
        s_pInstance = new CVUGeometryBatch();
        CVUAppLifecycleDeleteQueue::GetInstance()->Add<CVUGeometryBatch>(&s_pInstance);
    }
    return s_pInstance;
}

CVUGeometryBatch::CVUGeometryBatch()
    : m_pWrite(nullptr),
      m_fScaleX(0.0f),
      m_fScaleY(0.0f),
      m_iRingIndex(0),
      m_bBegun(false),
      m_iPendingQuads(0),
      m_scratch(static_cast<size_t>(MAX_QUADS) * QUAD_BYTES, 0),
      m_uFlushCount(0)
{
    m_pMesh = CVUSharedPtr<CVUMesh>(new CVUMesh());
    m_pMaterial = CVUSharedPtr<CVUMaterial>(new CVUMaterial());

    m_pFontTexture =
        CVUTextureFactory::CreateAsset(VU_GEOMETRY_BATCH_FONT_PNG, VU_GEOMETRY_BATCH_FONT_PNG_SIZE)
            .DynamicCast<CVUAssetTexture>();
    if (m_pFontTexture.Get() != nullptr)
    {
        m_pFontTexture->SetName("GEOMETRY_BATCH_ASCII_TEXT");
        // Glyph quads stand on whole pixels and span whole cells: nearest
        // sampling then reads every texel of a cell, once at 1:1 and n times
        // at n:1, and never a texel of the neighbouring cell.
        m_pFontTexture->SetMinificationFilter(CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST,
                                              CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST);
        CVUSharedPtr<CVUBitmap> glyphs = m_pFontTexture->GetBitmap();
        if (glyphs)
        {
            m_pSmoothFontTexture = CVUSharedPtr<CVUAssetTexture>(new CVUAssetTexture(0));
            m_pSmoothFontTexture->SetMinificationFilter(CVUAssetTextureBase::VU_MIN_MAG_FILTER_LINEAR,
                                                        CVUAssetTextureBase::VU_MIN_MAG_FILTER_LINEAR);
            m_pSmoothFontTexture->SetBitmap(glyphs);
            // Kept out of the asset manager: its GPU object is made here.
            m_pSmoothFontTexture->Prepare();
        }
    }

    CVUBitmap* white = new CVUBitmap();
    white->Create(1, 1);
    // A single opaque white texel reads the same at any uv, so plain rectangles can take the
    // textured path.
    std::memset(white->GetPixels(), 0xFF, 4);
    m_pWhiteTexture = CVUSharedPtr<CVUAssetTexture>(new CVUAssetTexture(0));
    m_pWhiteTexture->SetMinificationFilter(CVUAssetTextureBase::VU_MIN_MAG_FILTER_LINEAR,
                                           CVUAssetTextureBase::VU_MIN_MAG_FILTER_LINEAR);
    m_pWhiteTexture->SetBitmap(white);
    m_pWhiteTexture->SetName("WHITE_TEXTURE");

    if (m_pFontTexture.Get() != nullptr)
        Register(m_pFontTexture);
    Register(m_pWhiteTexture);

    // The indices never change, because quads lie one after another in every vertex buffer. Quad 2
    // starts at vertex 8 and gets 9, 10, 8 and 8, 10, 11. The highest index, 4 * MAX_QUADS - 1,
    // has to fit in 16 bits.
    std::vector<VU_UINT16> indices(static_cast<size_t>(MAX_QUADS) * 6);
    for (int q = 0; q < MAX_QUADS; ++q)
    {
        const VU_UINT16 v = static_cast<VU_UINT16>(4 * q);
        VU_UINT16* quad = &indices[static_cast<size_t>(q) * 6];
        // Given DrawRect's corner order of top left, bottom left, bottom right, top right, both
        // triangles run counter-clockwise in clip space when width and height are positive.
        quad[0] = static_cast<VU_UINT16>(v + 1);
        quad[1] = static_cast<VU_UINT16>(v + 2);
        quad[2] = v;
        quad[3] = v;
        quad[4] = static_cast<VU_UINT16>(v + 2);
        quad[5] = static_cast<VU_UINT16>(v + 3);
    }
    m_pIndexBuffer = CVUSharedPtr<CVUAssetBufferObjectData>(new CVUAssetBufferObjectData());
    m_pIndexBuffer->SetType(CVUAssetBufferObjectData::VU_BUFFER_TYPE_INDEX);
    Register(m_pIndexBuffer);
    m_pIndexBuffer->SetData(reinterpret_cast<const VU_UINT8*>(indices.data()), static_cast<VU_UINT32>(indices.size()),
                            2);
    m_pIndexBuffer->SetName("GeometryBatchBuffer[Index]");

    for (int slot = 0; slot < RING_SIZE; ++slot)
    {
        CVUSharedPtr<CVUAssetBufferObjectData> buffer(new CVUAssetBufferObjectData());
        Register(buffer);
        buffer->SetUsage(CVUAssetBufferObjectData::VU_BUFFER_USAGE_DYNAMIC);
        buffer->SetType(CVUAssetBufferObjectData::VU_BUFFER_TYPE_VERTEX);
        // No vertices yet, just the size: room for MAX_QUADS quads of four vertices.
        buffer->SetData(nullptr, static_cast<VU_UINT32>(MAX_QUADS) * 4, VERTEX_SIZE);
        char name[48];
        std::snprintf(name, sizeof(name), "GeometryBatchBuffer[%d]", slot);
        buffer->SetName(name);
        CVUSharedPtr<IVUGPUObject> object = buffer->GetGPUObject();
        // Generated and loaded directly, since MapCurrent needs the GPU object as soon as the
        // first Begin.
        if (object.Get() != nullptr)
        {
            object->Generate();
            object->Load(buffer);
        }
        m_ring[slot] = buffer;
    }

    m_pMesh->SetIndexBuffer(m_pIndexBuffer, CVUMesh::VU_BUFFER_OWNERSHIP_SHARED);
    m_pMesh->SetPrimitive(CVUMesh::VU_GEOMETRY_PRIMITIVE_TRIANGLES);

    CVUAssetManager* manager = AssetManager();
    if (manager != nullptr)
        m_pProgram = manager->GetAsset(CVUAssetManager::VU_PROGRAM_2D_GEOMETRY_BATCH).DynamicCast<CVUAssetShaderProgram>();
    // The last number is a byte offset and must match what DrawRect writes: position at 0, uv at
    // 8, and a four-float colour from 16 to 32.
    m_pMesh->AddBinding(CVUMesh::VU_ATTRIBUTE_BINDING{0, 0, 2, VERTEX_SIZE, 0});
    m_pMesh->AddBinding(CVUMesh::VU_ATTRIBUTE_BINDING{0, 1, 2, VERTEX_SIZE, 8});
    m_pMesh->AddBinding(CVUMesh::VU_ATTRIBUTE_BINDING{0, 3, 4, VERTEX_SIZE, 16});
    m_pMaterial->SetShaderProgram(m_pProgram);
}

CVUGeometryBatch::~CVUGeometryBatch()
{
    for (int slot = 0; slot < RING_SIZE; ++slot)
        m_ring[slot] = CVUSharedPtr<CVUAssetBufferObjectData>();
    // Without this GetInstance would go on returning a destroyed batch.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

// Null if the slot is empty or its GPU object is not a buffer object. The raw pointer is for
// immediate use; the slot's asset is what the batch holds on to.
CVUBufferObject* CVUGeometryBatch::RingObject(int index) const
{
    const CVUSharedPtr<CVUAssetBufferObjectData>& buffer = m_ring[index];
    return buffer.Get() != nullptr ? dynamic_cast<CVUBufferObject*>(buffer->GetGPUObject().Get()) : nullptr;
}

// Falls back to the scratch memory when the slot cannot be mapped, so DrawRect can write without
// testing m_pWrite.
void CVUGeometryBatch::MapCurrent()
{
    CVUBufferObject* object = RingObject(m_iRingIndex);
    void* memory = object != nullptr ? object->Map() : nullptr;
    m_pWrite = memory != nullptr ? static_cast<unsigned char*>(memory) : m_scratch.data();
}

void CVUGeometryBatch::Begin()
{
    if (m_bBegun)
        Fatal("Assertion failed: Cannot call begin() twice without calling end()");
    CVUSurface* surface = CVUAppContext::GetInstance()->GetSurface();
    const float width = surface != nullptr ? static_cast<float>(surface->GetWidth()) : 0.0f;
    const float height = surface != nullptr ? static_cast<float>(surface->GetHeight()) : 0.0f;
    // Maps pixels to the clip range of width 2: a surface 800 wide gives 0.0025. With no surface
    // the scale is 0 and all corners collapse onto one point. The scales are read only here, so
    // they hold for the whole batch.
    m_fScaleX = width > 0.0f ? 2.0f / width : 0.0f;
    m_fScaleY = height > 0.0f ? 2.0f / height : 0.0f;
    // A batch made while the built-in programs were missing looks its
    // program up again until it finds it.
    if (m_pProgram.Get() == nullptr)
    {
        CVUAssetManager* manager = AssetManager();
        if (manager != nullptr)
        {
            m_pProgram =
                manager->GetAsset(CVUAssetManager::VU_PROGRAM_2D_GEOMETRY_BATCH).DynamicCast<CVUAssetShaderProgram>();
            m_pMaterial->SetShaderProgram(m_pProgram);
        }
    }
    m_bBegun = true;
    MapCurrent();
}

// Takes rect as x, y, width, height but uv as two corners, left, top, right, bottom. The quad is
// only written here; it is drawn at the next Flush.
void CVUGeometryBatch::DrawRect(const CVUSharedPtr<CVUAssetTextureBase>& texture, const glm::vec4& rect,
                                const glm::vec4& colour, const glm::vec4& uv)
{
    if (!m_bBegun)
        Fatal("Assertion failed: Should call begin() before calling draw()");
    // Pending quads must be drawn with their own texture before it is replaced. Flush also clears
    // m_pCurrentTexture, so the assignment has to come after it.
    if (texture.Get() != m_pCurrentTexture.Get())
        Flush();
    m_pCurrentTexture = texture;
    // Colour is premultiplied to suit the material's default blend mode: (1, 0.5, 0) at alpha 0.5
    // becomes (0.5, 0.25, 0, 0.5).
    const glm::vec4 c(colour.r * colour.a, colour.g * colour.a, colour.b * colour.a, colour.a);
    const float corners[4][4] = {{rect.x, rect.y, uv.x, uv.y},
                                 {rect.x, rect.y + rect.w, uv.x, uv.w},
                                 {rect.x + rect.z, rect.y + rect.w, uv.z, uv.w},
                                 {rect.x + rect.z, rect.y, uv.z, uv.y}};
    // There is always room for this quad, because the call that fills the last place flushes
    // before it returns.
    float* vertex = reinterpret_cast<float*>(m_pWrite + static_cast<size_t>(m_iPendingQuads) * QUAD_BYTES);
    for (int i = 0; i < 4; ++i, vertex += FLOATS_PER_VERTEX)
    {
        // On a surface 800 wide, x = 0 gives -1, x = 400 gives 0 and x = 800 gives 1. The y below
        // is negated because pixel rows count downwards while clip space points up.
        vertex[0] = corners[i][0] * m_fScaleX - 1.0f;
        vertex[1] = -(corners[i][1] * m_fScaleY - 1.0f);
        vertex[2] = corners[i][2];
        vertex[3] = corners[i][3];
        vertex[4] = c.r;
        vertex[5] = c.g;
        vertex[6] = c.b;
        vertex[7] = c.a;
    }
    if (++m_iPendingQuads >= MAX_QUADS)
        Flush();
}

void CVUGeometryBatch::DrawRect(const glm::vec4& rect, const glm::vec4& colour, const glm::vec4& uv)
{
    DrawRect(m_pWhiteTexture, rect, colour, uv);
}

// Looks into the buffer being written now. After a Flush that is the next slot, so quads already
// drawn are not found here, and quad is checked against the capacity, not against the number
// pending.
const float* CVUGeometryBatch::GetWrittenVertices(int quad) const
{
    if (m_pWrite == nullptr || quad < 0 || quad >= MAX_QUADS)
        return nullptr;
    return reinterpret_cast<const float*>(m_pWrite + static_cast<size_t>(quad) * QUAD_BYTES);
}

// Draws the pending quads and moves on to the next ring slot. With nothing pending it returns
// early and keeps both slot and texture.
void CVUGeometryBatch::Flush()
{
    if (m_iPendingQuads == 0)
        return;
    if (m_pCurrentTexture.Get() == nullptr)
        m_pCurrentTexture = m_pWhiteTexture;
    // The null matrix resets slot 0 to the identity, so uvs reach the shader's texture matrix
    // unscaled.
    m_pMaterial->SetTexture(0, m_pCurrentTexture, static_cast<VU_FLOAT*>(nullptr));
    CVUBufferObject* object = RingObject(m_iRingIndex);
    // Unmapped before the draw, and told how many bytes were filled: 10 quads are 10 * QUAD_BYTES.
    if (object != nullptr)
        object->Unmap(static_cast<VU_UINT32>(m_iPendingQuads * QUAD_BYTES));
    // The mesh carries one vertex buffer at a time; the slot of the previous flush makes way for
    // this one.
    if (m_pMesh->GetNumVertexBuffers() > 0)
        m_pMesh->RemoveVertexBuffer(0);
    m_pMesh->AddVertexBuffer(m_ring[m_iRingIndex], CVUMesh::VU_BUFFER_OWNERSHIP_SHARED);
    // Six indices a quad limit the draw to the filled part of the buffer.
    m_pMesh->SetIndexCount(static_cast<VU_UINT32>(m_iPendingQuads * 6));
    CVURenderSystem::GetInstance()->GetSceneRenderer()->Draw(m_pMesh, m_pMaterial,
                                                             CVUSharedPtr<IVUUniformBufferObject>(), nullptr);
    ++m_uFlushCount;
    // The next quads go into a different buffer from the one just submitted, which comes round
    // again after RING_SIZE flushes.
    m_iRingIndex = (m_iRingIndex + 1) % RING_SIZE;
    MapCurrent();
    m_iPendingQuads = 0;
    // The next DrawRect sees a different texture and calls Flush again, which does nothing as no
    // quads are pending.
    m_pCurrentTexture = CVUSharedPtr<CVUAssetTextureBase>();
}

void CVUGeometryBatch::End()
{
    if (!m_bBegun)
        Fatal("Assertion failed: Should call begin() before calling end()");
    m_bBegun = false;
    if (m_iPendingQuads > 0)
        Flush();
    // Begin or the last Flush left a slot mapped with nothing in it, so it is released with 0
    // bytes written.
    CVUBufferObject* object = RingObject(m_iRingIndex);
    if (object != nullptr)
        object->Unmap(0);
}

// The four bars lie inside rect. For (10, 10, 100, 50) and a width of 2, the bottom bar starts at
// y = 58 and the right one at x = 108.
void CVUGeometryBatch::DrawOutline(const glm::vec4& rect, const glm::vec4& colour, float lineWidth)
{
    const glm::vec4 uv(0.0f, 0.0f, 1.0f, 1.0f);
    DrawRect(glm::vec4(rect.x, rect.y, rect.z, lineWidth), colour, uv);
    DrawRect(glm::vec4(rect.x, rect.y + rect.w - lineWidth, rect.z, lineWidth), colour, uv);
    DrawRect(glm::vec4(rect.x, rect.y, lineWidth, rect.w), colour, uv);
    DrawRect(glm::vec4(rect.x + rect.z - lineWidth, rect.y, lineWidth, rect.w), colour, uv);
}

// Draws the target's colour attachment like any other texture; without a target or framebuffer it
// draws nothing.
void CVUGeometryBatch::DrawRectWithRenderTarget(const CVUSharedPtr<CVUOffscreenRenderTarget>& target,
                                                const glm::vec4& rect, const glm::vec4& colour, const glm::vec4& uv)
{
    if (target.Get() == nullptr)
        return;
    CVUSharedPtr<CVUAssetFramebuffer> framebuffer = target->GetFramebufferAsset();
    if (framebuffer.Get() == nullptr)
        return;
    DrawRect(framebuffer->GetAttachedTexture(CVUAssetFramebuffer::VU_ATTACHMENT_COLOR), rect, colour, uv);
}

void CVUGeometryBatch::DrawText(const CVUString& text, const glm::vec2& position, const glm::vec4& colour,
                                float scale, VU_TEXT_STYLE style)
{
    const glm::vec4 black(0.0f, 0.0f, 0.0f, colour.a);
    // Shadow and outline are extra passes of the same text, one or four, drawn first so that the
    // text lands on top. They use the plain style, which ends the recursion.
    if (style == VU_TEXT_STYLE_DROP_SHADOW)
    {
        DrawText(text, position + glm::vec2(1.0f, 1.0f), black, scale, VU_TEXT_STYLE_PLAIN);
    }
    else if (style == VU_TEXT_STYLE_OUTLINE)
    {
        static const glm::vec2 offsets[4] = {glm::vec2(-1.0f, 0.0f), glm::vec2(1.0f, 0.0f), glm::vec2(0.0f, -1.0f),
                                             glm::vec2(0.0f, 1.0f)};
        for (const glm::vec2& offset : offsets)
            DrawText(text, position + offset, black, scale, VU_TEXT_STYLE_PLAIN);
    }
    // The pen advances by whole cells from a start on a whole pixel; each
    // glyph's quad is the pen's cell with its edges rounded to whole pixels, so
    // that at a whole-number scale pixel centres fall on texel centres and
    // nearest sampling shows every texel of the cell. Other scales sample the
    // linearly filtered copy of the font.
    const float startX = std::floor(position.x + 0.5f);
    glm::vec2 pen(startX, std::floor(position.y + 0.5f));
    const float cellWidth = 9.0f * scale;
    const float cellHeight = 16.0f * scale;
    glm::vec4 current = colour;
    const bool whole = scale == std::floor(scale) && scale >= 1.0f;
    CVUSharedPtr<CVUAssetTextureBase> font(whole || !m_pSmoothFontTexture ? m_pFontTexture : m_pSmoothFontTexture);
    for (CVUString::ConstIterator it = text.begin(); it != text.end(); ++it)
    {
        const unsigned int c = *it;
        if (c == 10)
        {
            // A new line returns to the rounded start and keeps the current colour.
            pen.x = startX;
            pen.y += cellHeight;
            continue;
        }
        if (c == 94)
        {
            // A caret and three digits set red, green and blue; a caret cut
            // short by the end of the text changes what digits there are.
            float* channels[3] = {&current.r, &current.g, &current.b};
            for (int i = 0; i < 3; ++i)
            {
                CVUString::ConstIterator next = it;
                ++next;
                if (next == text.end())
                    break;
                it = next;
                *channels[i] = (static_cast<float>(*it) - 48.0f) / 9.0f;
            }
            continue;
        }
        // The font image is a grid of 32 x 8 cells. Code 65 is column 1, row 2, so s runs from
        // 0.03125 to 0.0625 and t from 0.25 to 0.375.
        const float s0 = static_cast<float>(c % 32) / 32.0f;
        const float t0 = static_cast<float>(c / 32) / 8.0f;
        const float s1 = s0 + 1.0f / 32.0f;
        const float t1 = t0 + 1.0f / 8.0f;
        // Neighbours round the same edge and so meet without a gap. At scale 1.5 a cell is 13.5
        // wide: from 0, the first glyph spans 0 to 14 and the second 14 to 27.
        const float left = std::floor(pen.x + 0.5f);
        const float top = std::floor(pen.y + 0.5f);
        const float right = std::floor(pen.x + cellWidth + 0.5f);
        const float bottom = std::floor(pen.y + cellHeight + 0.5f);
        DrawRect(font, glm::vec4(left, top, right - left, bottom - top), current, glm::vec4(s0, t0, s1, t1));
        pen.x += cellWidth;
    }
}

CVUGeometryBatch::TEXT_SIZE_INFO CVUGeometryBatch::GetTextSizeForCurrentSurface(VU_TEXT_SIZE size)
{
    CVUSurface* surface = CVUAppContext::GetInstance()->GetSurface();
    // Stays 0 without a surface, which ends in the smallest result, a 9 x 16 cell at scale 1.
    int shorter = 0;
    if (surface != nullptr)
        shorter = std::min(surface->GetWidth(), surface->GetHeight());
    int divisor = 80;
    switch (size)
    {
    case VU_TEXT_SIZE_TINY: divisor = 240; break;
    case VU_TEXT_SIZE_SMALL: divisor = 160; break;
    case VU_TEXT_SIZE_MEDIUM: divisor = 80; break;
    case VU_TEXT_SIZE_LARGE: divisor = 40; break;
    case VU_TEXT_SIZE_HUGE: divisor = 26; break;
    default: break;
    }
    // The wanted cell height in pixels, then in font cells of 16. A shorter side of 1080 at the
    // large size gives 27, then 1.6875, which is rounded up to 2 for a cell of 18 x 32.
    const int p = shorter / divisor;
    float s = static_cast<float>(p) / 16.0f;
    if (s < 0.75f)
        s = 0.75f;
    // The font is drawn at whole multiples of its own 9 x 16 cell, the
    // smallest that is not below the size the surface asks for: a fraction of
    // a cell would drop or double rows and columns of its glyphs.
    TEXT_SIZE_INFO info;
    const int multiple = std::max(1, static_cast<int>(std::ceil(s)));
    info.m_cellSize = glm::ivec2(9 * multiple, 16 * multiple);
    info.m_fScale = static_cast<float>(multiple);
    return info;
}

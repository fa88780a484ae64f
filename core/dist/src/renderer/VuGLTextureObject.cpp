#include "renderer/VuGLTextureObject.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif
#include <memory>
#include <mutex>

#include "graphics/VuBitmapPriv.h"
#include "renderer/VuRendererGL2.h"
#include "asset/VuAssetTexture.h"
#include "graphics/VuBitmap.h"
#include "logging/VuLog.h"
#include "renderer/VuGL.h"

namespace
{
const CVUString LOG_TAG("CVUGLTextureObject");
const int RGBA_BYTES = 4;

// A configuration may hold values outside its enumerations (it is read from
// files); they are read as plain integers and fall back to the defaults.
template <class E>
int ValueOf(const E& field)
{
    static_assert(sizeof(E) == sizeof(int), "enumerations are int-sized");
    int value = 0;
    std::memcpy(&value, &field, sizeof(value));
    return value;
}

GLint Filter(const CVUAssetTextureBase::VU_MIN_MAG_FILTER& filter)
{
    return ValueOf(filter) == CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST ? GL_NEAREST : GL_LINEAR;
}

GLint Wrap(const CVUAssetTextureBase::VU_TEXTURE_WRAP& wrap)
{
    switch (ValueOf(wrap))
    {
    case CVUAssetTextureBase::VU_TEXTURE_WRAP_MIRRORED_REPEAT:
        return GL_MIRRORED_REPEAT;
    case CVUAssetTextureBase::VU_TEXTURE_WRAP_REPEAT:
        return GL_REPEAT;
    default:
        return GL_CLAMP_TO_EDGE;
    }
}

bool IsPackedRGBA(const CVUBitmapPriv& bitmap)
{
    return bitmap.GetDepth() == 32 && bitmap.GetAlpha() && bitmap.GetXPitch() == RGBA_BYTES &&
           bitmap.GetYPitch() == bitmap.GetWidth() * RGBA_BYTES;
}

// The rows a 24-bit upload converts into. One buffer is kept between uploads (a
// fresh buffer of a large texture costs more in page faults than the conversion),
// up to KEPT_ROWS_BYTES: a larger one goes after its upload. An upload leases it
// for its duration, so uploads on several threads never share it; the kept
// buffer is a plain static rather than thread-local storage, which a thread would
// otherwise keep (with a destructor to run at its exit) after its first upload.
const size_t KEPT_ROWS_BYTES = 16u << 20;  // a 2048 x 2048 texture

std::mutex g_keptRowsMutex;
std::unique_ptr<unsigned char[]> g_keptRows;
size_t g_keptRowsSize = 0;

class ConversionRows
{
public:
    ConversionRows() = default;
    ConversionRows(const ConversionRows&) = delete;
    ConversionRows& operator=(const ConversionRows&) = delete;
    ~ConversionRows()
    {
        if (m_data == nullptr || m_size > KEPT_ROWS_BYTES)
            return;
        std::lock_guard<std::mutex> lock(g_keptRowsMutex);
        if (m_size > g_keptRowsSize)
        {
            g_keptRows = std::move(m_data);
            g_keptRowsSize = m_size;
        }
    }

    // At least bytes long (valid while this lease lives), or null.
    unsigned char* Get(size_t bytes)
    {
        if (m_size < bytes)
        {
            {
                std::lock_guard<std::mutex> lock(g_keptRowsMutex);
                if (g_keptRowsSize >= bytes)
                {
                    m_data = std::move(g_keptRows);
                    m_size = g_keptRowsSize;
                    g_keptRowsSize = 0;
                    return m_data.get();
                }
            }
            m_data.reset(new (std::nothrow) unsigned char[bytes]);
            m_size = m_data != nullptr ? bytes : 0;
        }
        return m_data.get();
    }

private:
    std::unique_ptr<unsigned char[]> m_data;
    size_t m_size = 0;
};

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define VU_TEXTURE_AVX2_ROWS 1
// Eight pixels a step from one 32-byte load (its last 8 bytes unused, so the step
// is taken while the load stays inside the row): the 24 bytes are spread to 12 a
// 128-bit lane, then each lane's four pixels to their 32-bit words. Returns how
// many pixels it did.
__attribute__((target("avx2"))) int Row24Avx2(const unsigned char* in, int width, unsigned char* out)
{
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0);
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1, 3, 4,
                                            5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + 11 <= width; x += 8, in += 24, out += 32)
    {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
        const __m256i pixels = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(v, lanes), spread);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_or_si256(pixels, opaque));
    }
    return x;
}

bool HasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif

bool IsOpaque24(const CVUBitmapPriv& bitmap)
{
    return bitmap.GetDepth() == 24 && !bitmap.GetAlpha() && bitmap.GetXPitch() >= 3 && bitmap.GetWidth() > 0 &&
           bitmap.GetHeight() > 0;
}

// A band of converted rows: small enough to stay in the cache until GL has copied it.
const size_t BAND_BYTES = 256u << 10;

// One row of a 24-bit bitmap without alpha as packed RGBA8: each pixel's three
// bytes, then 0xFF (what the general conversion below makes of them).
void RowFrom24(const unsigned char* in, int xPitch, int width, unsigned char* out)
{
    int x = 0;
#if defined(VU_TEXTURE_AVX2_ROWS)
    if (xPitch == 3 && HasAvx2())
    {
        x = Row24Avx2(in, width, out);
        in += static_cast<ptrdiff_t>(x) * 3;
        out += static_cast<ptrdiff_t>(x) * RGBA_BYTES;
    }
#endif
#if defined(__SSE2__)
    if (xPitch == 3)
    {
        // Four pixels a step from one 16-byte load (while the load stays inside the
        // row): each pixel's three bytes moved into its own 32-bit lane.
        const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
        const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        for (; x + 6 <= width; x += 4, in += 12, out += 4 * RGBA_BYTES)
        {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            const __m128i ab = _mm_unpacklo_epi32(v, _mm_srli_si128(v, 3));
            const __m128i cd = _mm_unpacklo_epi32(_mm_srli_si128(v, 6), _mm_srli_si128(v, 9));
            const __m128i pixels = _mm_unpacklo_epi64(ab, cd);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                             _mm_or_si128(_mm_and_si128(pixels, colour), opaque));
        }
    }
#endif
    if (xPitch == 3)
    {
        // Four bytes read per pixel, the fourth (the next pixel's) replaced by 0xFF;
        // the row's last pixel is read byte by byte.
        for (; x + 1 < width; ++x, in += 3, out += RGBA_BYTES)
        {
            uint32_t word;
            std::memcpy(&word, in, sizeof(word));
            word = (word & 0x00FFFFFFu) | 0xFF000000u;
            std::memcpy(out, &word, sizeof(word));
        }
    }
    for (; x < width; ++x, in += xPitch, out += RGBA_BYTES)
    {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 0xFF;
    }
}

// A 24-bit bitmap without alpha as packed RGBA8 rows in one pass, in the leased
// conversion rows.
const unsigned char* PackedFrom24(const CVUBitmapPriv& bitmap, ConversionRows& conversionRows)
{
    const int width = bitmap.GetWidth();
    const int height = bitmap.GetHeight();
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (width <= 0 || height <= 0 || count > SIZE_MAX / RGBA_BYTES)
        return nullptr;
    unsigned char* rows = conversionRows.Get(count * RGBA_BYTES);
    if (rows == nullptr)
        return nullptr;
    for (int y = 0; y < height; ++y)
        RowFrom24(bitmap.GetBuffer() + static_cast<ptrdiff_t>(y) * bitmap.GetYPitch(), bitmap.GetXPitch(), width,
                  rows + static_cast<size_t>(y) * width * RGBA_BYTES);
    return rows;
}

// The whole of a 24-bit bitmap without alpha sent over the bound texture's image of
// the same size, a band of rows at a time, each converted just before GL copies it.
bool UploadBands24(GLenum target, GLint level, GLenum format, GLenum type, const CVUBitmapPriv& bitmap,
                   ConversionRows& conversionRows)
{
    const int width = bitmap.GetWidth();
    const int height = bitmap.GetHeight();
    const size_t rowBytes = static_cast<size_t>(width) * RGBA_BYTES;
    const int bandRows = static_cast<int>(std::max<size_t>(1, std::min<size_t>(BAND_BYTES / rowBytes, height)));
    unsigned char* band = conversionRows.Get(rowBytes * static_cast<size_t>(bandRows));
    if (band == nullptr)
        return false;
    for (int top = 0; top < height; top += bandRows)
    {
        const int count = std::min(bandRows, height - top);
        for (int row = 0; row < count; ++row)
            RowFrom24(bitmap.GetBuffer() + static_cast<ptrdiff_t>(top + row) * bitmap.GetYPitch(), bitmap.GetXPitch(),
                      width, band + static_cast<size_t>(row) * rowBytes);
        VuGLTexSubImage2D(target, level, 0, top, width, count, format, type, band);
    }
    return true;
}

// The bitmap's pixels as packed RGBA8 rows: its own buffer when it already is
// that, a 24-bit one converted in one pass into the leased conversion rows, else
// a converted copy made through the blit engine, which the caller keeps alive for
// the upload (the asset's bitmap is left as it is).
const unsigned char* PackedPixels(CVUBitmapPriv& bitmap, ConversionRows& rows, std::unique_ptr<CVUBitmapPriv>& copy)
{
    if (IsPackedRGBA(bitmap))
        return bitmap.GetBuffer();
    if (bitmap.GetDepth() == 24 && !bitmap.GetAlpha() && bitmap.GetXPitch() >= 3)
    {
        if (const unsigned char* packed = PackedFrom24(bitmap, rows))
            return packed;
    }
    copy.reset(bitmap.Clone(-1, -1));
    if (!copy || !copy->ChangeBitDepth(32) || !copy->SetAlpha(true) || !IsPackedRGBA(*copy))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Unable to convert a %d-bit bitmap to RGBA for upload",
               static_cast<int>(bitmap.GetDepth()));
        copy.reset();
        return nullptr;
    }
    return copy->GetBuffer();
}
}

CVUGLTextureObject::CVUGLTextureObject()
    : CVUGLAbstractBufferObject(0),
      m_nLevel(0),
      m_nInternalFormat(0),
      m_nWidth(0),
      m_nHeight(0),
      m_nBorder(0),
      m_uFormat(0),
      m_uType(0),
      m_bFullUpload(true)
{
}

CVUGLTextureObject::~CVUGLTextureObject() {}

void CVUGLTextureObject::Configure(int level, int internalFormat, int width, int height, int border,
                                   unsigned int format, unsigned int type)
{
    m_nLevel = level;
    m_nInternalFormat = internalFormat;
    m_nWidth = width;
    m_nHeight = height;
    m_nBorder = border;
    m_uFormat = format;
    m_uType = type;
    m_bFullUpload = true;
}

void CVUGLTextureObject::Generate()
{
    if (m_uHandle != 0)
        return;
    VuGLGenTextures(1, &m_uHandle);
    SetStatus(VU_GPU_OBJECT_STATUS_HANDLE);
    m_bFullUpload = true;
}

bool CVUGLTextureObject::Load(const CVUSharedPtr<CVUAssetHardware>& asset)
{
    if (m_uHandle == 0)
        return false;
    CVUSharedPtr<CVUAssetTextureBase> texture = asset.DynamicCast<CVUAssetTextureBase>();
    if (texture.Get() == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Incorrect asset type: %s",
               asset.Get() != nullptr ? asset->GetRuntimeTypeInfo().GetName().GetData() : "null");
        SetStatus(GetStatus() == VU_GPU_OBJECT_STATUS_LOADED ? VU_GPU_OBJECT_STATUS_RELOAD_FAILED
                                                             : VU_GPU_OBJECT_STATUS_HANDLE);
        return false;
    }

    const CVUAssetTextureBase::VU_TEXTURE_CONFIG& config = texture->GetConfiguration();
    Use();
    VuGLTexParameteri(m_uTarget, GL_TEXTURE_MIN_FILTER, Filter(config.minFilter));
    VuGLTexParameteri(m_uTarget, GL_TEXTURE_MAG_FILTER, Filter(config.magFilter));
    VuGLTexParameteri(m_uTarget, GL_TEXTURE_WRAP_S, Wrap(config.wrapS));
    VuGLTexParameteri(m_uTarget, GL_TEXTURE_WRAP_T, Wrap(config.wrapT));

    CVUSharedPtr<CVUBitmap> bitmap;
    CVUSharedPtr<CVUAssetTexture> bitmapTexture = asset.DynamicCast<CVUAssetTexture>();
    if (bitmapTexture.Get() != nullptr)
        bitmap = bitmapTexture->GetBitmap();
    CVUBitmapPriv* source = bitmap.Get() != nullptr ? bitmap->GetPriv() : nullptr;
    if (source != nullptr && source->GetBuffer() == nullptr)
        source = nullptr;

    const std::vector<VU_RECT_REL>& regions = texture->GetDirtyRegions();
    ConversionRows rows;
    std::unique_ptr<CVUBitmapPriv> converted;
    const unsigned char* pixels = nullptr;
    if (source != nullptr)
    {
        if (source->GetWidth() != m_nWidth)
        {
            m_nWidth = source->GetWidth();
            m_bFullUpload = true;
        }
        if (source->GetHeight() != m_nHeight)
        {
            m_nHeight = source->GetHeight();
            m_bFullUpload = true;
        }
        const bool whole = regions.size() == 1 && regions[0].x == 0 && regions[0].y == 0 &&
                           regions[0].width == m_nWidth && regions[0].height == m_nHeight;
        if (!m_bFullUpload && whole && IsOpaque24(*source))
        {
            // The image GL holds has this size already: a 24-bit bitmap is sent over
            // it a band of rows at a time, each converted just before GL copies it,
            // so that the converted rows are still in the cache for that copy.
            if (!UploadBands24(m_uTarget, m_nLevel, m_uFormat, m_uType, *source, rows))
                VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Unable to convert a 24-bit bitmap to RGBA for upload");
            texture->ClearDirtyRegions();
            SetStatus(VU_GPU_OBJECT_STATUS_LOADED);
            return true;
        }
        if (!m_bFullUpload && whole)
            m_bFullUpload = true;
        if (m_bFullUpload || !regions.empty())
            pixels = PackedPixels(*source, rows, converted);
    }

    if (m_bFullUpload)
    {
        if (source == nullptr || pixels != nullptr)
        {
            m_bFullUpload = false;
            VuGLTexImage2D(m_uTarget, m_nLevel, m_nInternalFormat, m_nWidth, m_nHeight, m_nBorder, m_uFormat,
                           m_uType, pixels);
        }
    }
    else if (pixels != nullptr)
    {
        for (const VU_RECT_REL& region : regions)
        {
            // Regions may reach past the bitmap: only the part inside is sent.
            const long long x0 = std::max(0LL, static_cast<long long>(region.x));
            const long long y0 = std::max(0LL, static_cast<long long>(region.y));
            const long long x1 = std::min(static_cast<long long>(m_nWidth),
                                          static_cast<long long>(region.x) + region.width);
            const long long y1 = std::min(static_cast<long long>(m_nHeight),
                                          static_cast<long long>(region.y) + region.height);
            if (x1 <= x0 || y1 <= y0)
                continue;
            UploadRegion(pixels, m_nWidth * RGBA_BYTES, static_cast<int>(x0), static_cast<int>(y0),
                         static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
        }
    }
    texture->ClearDirtyRegions();
    SetStatus(VU_GPU_OBJECT_STATUS_LOADED);
    return true;
}

void CVUGLTextureObject::UploadRegion(const unsigned char* pixels, int pitch, int x, int y, int width, int height)
{
    const unsigned char* first = pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * RGBA_BYTES;
    const size_t rowBytes = static_cast<size_t>(width) * RGBA_BYTES;
    if (rowBytes != static_cast<size_t>(pitch))
    {
        // ES 2 has no unpack row length: a narrower region's rows are packed first.
        m_regionRows.resize(rowBytes * static_cast<size_t>(height));
        for (int row = 0; row < height; ++row)
            std::memcpy(&m_regionRows[row * rowBytes], first + static_cast<size_t>(row) * pitch, rowBytes);
        first = m_regionRows.data();
    }
    VuGLTexSubImage2D(m_uTarget, m_nLevel, x, y, width, height, m_uFormat, m_uType, first);
}

void CVUGLTextureObject::Unload()
{
    Free();
    m_bFullUpload = true;
}

void CVUGLTextureObject::Use() const
{
    if (m_uHandle == 0)
        return;
    CVURendererGL2* renderer = CVURendererGL2::Find(LOG_TAG, __PRETTY_FUNCTION__, __LINE__);
    if (renderer != nullptr)
        renderer->BindTexture(m_uTarget, m_uHandle);
}

void CVUGLTextureObject::Free()
{
    if (m_uHandle != 0)
    {
        CVURendererGL2* renderer = CVURendererGL2::Find(LOG_TAG, __PRETTY_FUNCTION__, __LINE__);
        if (renderer != nullptr)
            renderer->DeleteTexture(m_uHandle);
    }
    InvalidateHandle();
}

void CVUGLTextureObject::InvalidateHandle()
{
    m_uHandle = 0;
    SetStatus(VU_GPU_OBJECT_STATUS_NO_HANDLE);
}

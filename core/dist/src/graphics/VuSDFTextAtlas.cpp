/*
 * Turns the coverage bitmap of a glyph into a signed distance field and stores it in an atlas
 * layer. SetRegion drives the work: it copies the glyph into the middle of a zeroed square, has
 * MakeSignedFieldMap replace that square by its field in place, then writes the padded window
 * around the glyph and records it. The padding equals the field radius, so the field can fade out
 * within the glyph's own box. The work buffers are one static set, so two glyphs must not be
 * processed at the same time.
 */
#include "graphics/VuSDFTextAtlas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/edtaa3func.h"

namespace
{
// Work buffers shared by every distance-field atlas and kept for the process:
// glyphs are placed one at a time on the thread that builds text meshes.
struct FieldBuffers
{
    std::vector<double> image;
    std::vector<VU_INT16> offsetX;
    std::vector<VU_INT16> offsetY;
    std::vector<double> gradientX;
    std::vector<double> gradientY;
    std::vector<double> outside;
    std::vector<double> inside;
};

FieldBuffers& Buffers()
{
    static FieldBuffers buffers;
    return buffers;
}

// Distances of the shape in the image (0 inside it), never negative.
void DistancesTo(const double* image, VU_INT32 size, FieldBuffers& buffers, std::vector<double>& distances)
{
    // The buffers still hold the previous pass, and computegradient fills only interior pixels, so
    // the border has to be zeroed first.
    std::fill(buffers.gradientX.begin(), buffers.gradientX.end(), 0.0);
    std::fill(buffers.gradientY.begin(), buffers.gradientY.end(), 0.0);
    computegradient(image, size, size, buffers.gradientX.data(), buffers.gradientY.data());
    edtaa3(image, buffers.gradientX.data(), buffers.gradientY.data(), size, size, buffers.offsetX.data(),
           buffers.offsetY.data(), distances.data());
    for (double& distance : distances)
    {
        distance = std::max(distance, 0.0);
    }
}
}  // namespace

CVUSDFTextAtlas::CVUSDFTextAtlas(VU_INT32 fontSize, VU_INT32 radius)
    : m_nSDFFontSize(fontSize), m_nSDFRadius(radius < 1 ? 1 : radius)
{
    // Takes the raised member, not the argument: a radius of at least 1 also keeps
    // GetDistanceScale from dividing by 0.
    SetGlyphPadding(m_nSDFRadius);
    SetName("SDF_TEXT_ATLAS");
}

CVUSDFTextAtlas::~CVUSDFTextAtlas()
{
}

bool CVUSDFTextAtlas::CreateNewFontAtlas(VU_UINT32 width, VU_UINT32 height)
{
    const bool created = CreateNewAtlas(width, height, 4);
    SetTextureWrap(CVUAssetTextureBase::VU_TEXTURE_WRAP_MIRRORED_REPEAT, CVUAssetTextureBase::VU_TEXTURE_WRAP_MIRRORED_REPEAT);
    SetTextureFilter(CVUAssetTextureBase::VU_MIN_MAG_FILTER_LINEAR, CVUAssetTextureBase::VU_MIN_MAG_FILTER_LINEAR);
    return created;
}

bool CVUSDFTextAtlas::CompareGlyphDetails(VU_GLYPH_DETAILS* a, VU_GLYPH_DETAILS* b) const
{
    // Only font and glyph index count, so details that differ elsewhere share one atlas glyph.
    // Null equals nothing, not even another null.
    return a != nullptr && b != nullptr && a->fontId == b->fontId && a->glyphIndex == b->glyphIndex;
}

double CVUSDFTextAtlas::GetDistanceScale() const
{
    // Rounded up so that the field reaches its end within the radius: radius 3 gives 43, and 3 *
    // 43 = 129 covers the 128 steps from the edge value.
    return std::ceil(128.0 / static_cast<double>(m_nSDFRadius));
}

void CVUSDFTextAtlas::RenderGlyphToScratchBuffer(double* buffer, VU_INT32 size, VU_INT32 offsetX, VU_INT32 offsetY,
                                                 VU_REGION region, const VU_UINT8* data, VU_INT32 stride) const
{
    for (VU_INT32 r = 0; r < region.rect.height; ++r)
    {
        const VU_UINT8* source = data + static_cast<std::ptrdiff_t>(r) * stride;
        double* target = buffer + static_cast<size_t>(offsetY + r) * static_cast<size_t>(size) + offsetX;
        for (VU_INT32 c = 0; c < region.rect.width; ++c)
        {
            target[c] = source[c] / 255.0;
        }
    }
}

void CVUSDFTextAtlas::MakeSignedFieldMap(VU_INT32 size, double* buffer)
{
    FieldBuffers& buffers = Buffers();
    const size_t count = static_cast<size_t>(size) * static_cast<size_t>(size);
    buffers.offsetX.resize(count);
    buffers.offsetY.resize(count);
    buffers.gradientX.resize(count);
    buffers.gradientY.resize(count);
    buffers.outside.resize(count);
    buffers.inside.resize(count);

    DistancesTo(buffer, size, buffers, buffers.outside);
    for (size_t i = 0; i < count; ++i)
    {
        // The inverted image makes the background the shape, so the second pass measures how deep
        // a pixel lies inside the glyph.
        buffer[i] = 1.0 - buffer[i];
    }
    DistancesTo(buffer, size, buffers, buffers.inside);

    const double scale = GetDistanceScale();
    for (size_t i = 0; i < count; ++i)
    {
        // With radius 8 the scale is 16: a pixel 3 outside gives 128 + 48 = 176 and is stored as
        // 79, one 3 inside gives 80 and is stored as 175. Larger values therefore lie deeper in
        // the glyph.
        double value = 128.0 + (buffers.outside[i] - buffers.inside[i]) * scale;
        value = std::min(std::max(value, 0.0), 255.0);
        buffer[i] = 255.0 - value;
    }
}

void CVUSDFTextAtlas::SetRegion(VU_INT64 id, void* owner, VU_REGION region, const VU_UINT8* data, VU_INT32 stride)
{
    const VU_INT32 padding = GetGlyphPadding();
    const VU_INT32 width = region.rect.width;
    const VU_INT32 height = region.rect.height;
    // The region's rectangle has the bare glyph's size but the padded box's position, so the box
    // is what must fit the layer.
    const VU_INT32 boxWidth = width + 2 * padding;
    const VU_INT32 boxHeight = height + 2 * padding;
    if (width < 0 || height < 0 || !IsWritable(region, boxWidth, boxHeight) ||
        (data == nullptr && width > 0 && height > 0))
    {
        return;
    }
    // A 10 x 20 glyph with padding 8 has a 26 x 36 box and a square of 36. The glyph starts at
    // column 13 and the window at column 5, which leaves the 8 columns of padding.
    const VU_INT32 size = std::max(boxWidth, boxHeight);
    std::vector<double>& image = Buffers().image;
    image.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 0.0);

    // The glyph in the middle of the square, at least the radius away from its sides.
    RenderGlyphToScratchBuffer(image.data(), size, (size - width) / 2, (size - height) / 2, region, data, stride);
    MakeSignedFieldMap(size, image.data());

    // The box-sized window in which the glyph lies exactly the radius inside.
    const double* window =
        image.data() + static_cast<size_t>((size - boxHeight) / 2) * static_cast<size_t>(size) + (size - boxWidth) / 2;
    WriteLayer(region.layer, region.rect.x, region.rect.y, boxWidth, boxHeight, window, size);

    AppendGlyphRecord(id, owner, region.layer, region.rect.x, region.rect.y, boxWidth, boxHeight);
    UpdateAtlas();
}

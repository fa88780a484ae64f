// The transform blitters: a rectangle of one bitmap drawn as a textured quad through
// four destination points, nearest-sample (Copy) or bilinear (Filter), in every blit mode.
//
// Every variant is one instantiation of TransformWalk (VuBitmapBlitInternal.h) over a
// pair's rules, a sampler, the place of its colour-key test, the weight of the source, the
// 50 % blend and the zero-weight skip; the mode is decoded once per blit through the
// pair's table, so the per-pixel loops test nothing but the colour key, the weight where
// the variant skips transparent texels and, in the Filter variants, the margin.

#include "graphics/VuBitmapBlitInternal.h"

#include <cstring>

#include "graphics/VuBitmapLog.h"
#include "graphics/VuBitmapPriv.h"

// The 32-bit pixel words are taken apart as little-endian bytes.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the blitters assume a little-endian machine");

namespace
{
using namespace VuBlit;

// ---- the named variants ------------------------------------------------------------------

// 16 onto 16
const VU_TRANSFORM_FN TransformCopy_16_16 =
    &TransformWalk<Pair1616, Nearest, TKEY_NONE, W_NONE, false, false>;
// A 16-bit source carries no alpha of its own, so this group has no W_ALPHA variant and no variant
// sets the zero-weight skip. A global alpha of 0 in the modes without blend or logic never gets
// this far, because DecodeTransformMode replaces the variant with NOTHING first.
const VU_TRANSFORM_FN TransformGlobalAlphaCopy_16_16 =
    &TransformWalk<Pair1616, Nearest, TKEY_NONE, W_GLOBAL, false, false>;
const VU_TRANSFORM_FN TransformTransCopy_16_16 =
    &TransformWalk<Pair1616, Nearest, TKEY_SAMPLE, W_NONE, false, false>;
const VU_TRANSFORM_FN TransformTransGlobalAlphaCopy_16_16 =
    &TransformWalk<Pair1616, Nearest, TKEY_SAMPLE, W_GLOBAL, false, false>;
// The fifth template argument turns on the 50 % blend. Besides serving the blend modes, this
// variant stands in for the global-alpha copy when the global alpha is exactly 128, so a change
// here also shows up in that mode.
const VU_TRANSFORM_FN TransformBlendCopy_16_16 =
    &TransformWalk<Pair1616, Nearest, TKEY_NONE, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformBlendGlobalAlphaCopy_16_16 =
    &TransformWalk<Pair1616, Nearest, TKEY_NONE, W_GLOBAL, true, false>;
const VU_TRANSFORM_FN TransformTransBlendCopy_16_16 =
    &TransformWalk<Pair1616, Nearest, TKEY_SAMPLE, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformTransBlendGlobalAlphaCopy_16_16 =
    &TransformWalk<Pair1616, Nearest, TKEY_SAMPLE, W_GLOBAL, true, false>;
// The Filter half of the group repeats the Copy half with Bilinear565 in place of Nearest. The
// pair's rules stay the same, so a change to Pair1616 reaches both halves.
const VU_TRANSFORM_FN TransformFilter_16_16 =
    &TransformWalk<Pair1616, Bilinear565, TKEY_NONE, W_NONE, false, false>;
const VU_TRANSFORM_FN TransformGlobalAlphaFilter_16_16 =
    &TransformWalk<Pair1616, Bilinear565, TKEY_NONE, W_GLOBAL, false, false>;
const VU_TRANSFORM_FN TransformTransFilter_16_16 =
    &TransformWalk<Pair1616, Bilinear565, TKEY_SAMPLE, W_NONE, false, false>;
const VU_TRANSFORM_FN TransformTransGlobalAlphaFilter_16_16 =
    &TransformWalk<Pair1616, Bilinear565, TKEY_SAMPLE, W_GLOBAL, false, false>;
const VU_TRANSFORM_FN TransformBlendFilter_16_16 =
    &TransformWalk<Pair1616, Bilinear565, TKEY_NONE, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformBlendGlobalAlphaFilter_16_16 =
    &TransformWalk<Pair1616, Bilinear565, TKEY_NONE, W_GLOBAL, true, false>;
// From here the key test sits at TKEY_T00, while the two keyed filters without blend above use
// TKEY_SAMPLE. The placement is part of each variant's behaviour, so do not level the two when
// editing the list.
const VU_TRANSFORM_FN TransformTransBlendFilter_16_16 =
    &TransformWalk<Pair1616, Bilinear565, TKEY_T00, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformTransBlendGlobalAlphaFilter_16_16 =
    &TransformWalk<Pair1616, Bilinear565, TKEY_T00, W_GLOBAL, true, false>;

// 16A onto 16
const VU_TRANSFORM_FN TransformCopy_16A_16 =
    &TransformWalk<Pair16A16, Nearest, TKEY_NONE, W_NONE, false, false>;
// With W_ALPHA the last argument is true, so texels of zero weight are skipped. Every W_ALPHA
// variant in these lists sets that flag.
const VU_TRANSFORM_FN TransformAlphaCopy_16A_16 =
    &TransformWalk<Pair16A16, Nearest, TKEY_NONE, W_ALPHA, false, true>;
// Unlike the 16 onto 16 form, the global-alpha variants of this pair also skip zero weights. In
// this group the skip is set exactly where the weight is not W_NONE.
const VU_TRANSFORM_FN TransformGlobalAlphaCopy_16A_16 =
    &TransformWalk<Pair16A16, Nearest, TKEY_NONE, W_GLOBAL, false, true>;
const VU_TRANSFORM_FN TransformTransCopy_16A_16 =
    &TransformWalk<Pair16A16, Nearest, TKEY_SAMPLE, W_NONE, false, false>;
const VU_TRANSFORM_FN TransformTransAlphaCopy_16A_16 =
    &TransformWalk<Pair16A16, Nearest, TKEY_SAMPLE, W_ALPHA, false, true>;
const VU_TRANSFORM_FN TransformTransGlobalAlphaCopy_16A_16 =
    &TransformWalk<Pair16A16, Nearest, TKEY_SAMPLE, W_GLOBAL, false, true>;
const VU_TRANSFORM_FN TransformBlendCopy_16A_16 =
    &TransformWalk<Pair16A16, Nearest, TKEY_NONE, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformBlendAlphaCopy_16A_16 =
    &TransformWalk<Pair16A16, Nearest, TKEY_NONE, W_ALPHA, true, true>;
const VU_TRANSFORM_FN TransformBlendGlobalAlphaCopy_16A_16 =
    &TransformWalk<Pair16A16, Nearest, TKEY_NONE, W_GLOBAL, true, true>;
const VU_TRANSFORM_FN TransformTransBlendCopy_16A_16 =
    &TransformWalk<Pair16A16, Nearest, TKEY_SAMPLE, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformTransBlendAlphaCopy_16A_16 =
    &TransformWalk<Pair16A16, Nearest, TKEY_SAMPLE, W_ALPHA, true, true>;
const VU_TRANSFORM_FN TransformTransBlendGlobalAlphaCopy_16A_16 =
    &TransformWalk<Pair16A16, Nearest, TKEY_SAMPLE, W_GLOBAL, true, true>;
const VU_TRANSFORM_FN TransformFilter_16A_16 =
    &TransformWalk<Pair16A16, Bilinear565, TKEY_NONE, W_NONE, false, false>;
const VU_TRANSFORM_FN TransformAlphaFilter_16A_16 =
    &TransformWalk<Pair16A16, Bilinear565, TKEY_NONE, W_ALPHA, false, true>;
const VU_TRANSFORM_FN TransformGlobalAlphaFilter_16A_16 =
    &TransformWalk<Pair16A16, Bilinear565, TKEY_NONE, W_GLOBAL, false, true>;
const VU_TRANSFORM_FN TransformTransFilter_16A_16 =
    &TransformWalk<Pair16A16, Bilinear565, TKEY_SAMPLE, W_NONE, false, false>;
// Among the keyed filters without blend, only the alpha one tests at TKEY_T00 in this group; its
// plain and global-alpha neighbours use TKEY_SAMPLE. With blend, all three use TKEY_T00.
const VU_TRANSFORM_FN TransformTransAlphaFilter_16A_16 =
    &TransformWalk<Pair16A16, Bilinear565, TKEY_T00, W_ALPHA, false, true>;
const VU_TRANSFORM_FN TransformTransGlobalAlphaFilter_16A_16 =
    &TransformWalk<Pair16A16, Bilinear565, TKEY_SAMPLE, W_GLOBAL, false, true>;
const VU_TRANSFORM_FN TransformBlendFilter_16A_16 =
    &TransformWalk<Pair16A16, Bilinear565, TKEY_NONE, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformBlendAlphaFilter_16A_16 =
    &TransformWalk<Pair16A16, Bilinear565, TKEY_NONE, W_ALPHA, true, true>;
const VU_TRANSFORM_FN TransformBlendGlobalAlphaFilter_16A_16 =
    &TransformWalk<Pair16A16, Bilinear565, TKEY_NONE, W_GLOBAL, true, true>;
const VU_TRANSFORM_FN TransformTransBlendFilter_16A_16 =
    &TransformWalk<Pair16A16, Bilinear565, TKEY_T00, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformTransBlendAlphaFilter_16A_16 =
    &TransformWalk<Pair16A16, Bilinear565, TKEY_T00, W_ALPHA, true, true>;
const VU_TRANSFORM_FN TransformTransBlendGlobalAlphaFilter_16A_16 =
    &TransformWalk<Pair16A16, Bilinear565, TKEY_T00, W_GLOBAL, true, true>;

// 16 onto 16A
const VU_TRANSFORM_FN TransformCopy_16_16A =
    &TransformWalk<TransformPair1616A, Nearest, TKEY_NONE, W_NONE, false, false>;
// This group matches the 16 onto 16 list argument for argument, key placement included, and
// differs only in the pair's rules. TransformPair1616A is what adapts the arithmetic to the
// destination with alpha.
const VU_TRANSFORM_FN TransformGlobalAlphaCopy_16_16A =
    &TransformWalk<TransformPair1616A, Nearest, TKEY_NONE, W_GLOBAL, false, false>;
const VU_TRANSFORM_FN TransformTransCopy_16_16A =
    &TransformWalk<TransformPair1616A, Nearest, TKEY_SAMPLE, W_NONE, false, false>;
const VU_TRANSFORM_FN TransformTransGlobalAlphaCopy_16_16A =
    &TransformWalk<TransformPair1616A, Nearest, TKEY_SAMPLE, W_GLOBAL, false, false>;
const VU_TRANSFORM_FN TransformBlendCopy_16_16A =
    &TransformWalk<TransformPair1616A, Nearest, TKEY_NONE, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformBlendGlobalAlphaCopy_16_16A =
    &TransformWalk<TransformPair1616A, Nearest, TKEY_NONE, W_GLOBAL, true, false>;
const VU_TRANSFORM_FN TransformTransBlendCopy_16_16A =
    &TransformWalk<TransformPair1616A, Nearest, TKEY_SAMPLE, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformTransBlendGlobalAlphaCopy_16_16A =
    &TransformWalk<TransformPair1616A, Nearest, TKEY_SAMPLE, W_GLOBAL, true, false>;
const VU_TRANSFORM_FN TransformFilter_16_16A =
    &TransformWalk<TransformPair1616A, Bilinear565, TKEY_NONE, W_NONE, false, false>;
const VU_TRANSFORM_FN TransformGlobalAlphaFilter_16_16A =
    &TransformWalk<TransformPair1616A, Bilinear565, TKEY_NONE, W_GLOBAL, false, false>;
const VU_TRANSFORM_FN TransformTransFilter_16_16A =
    &TransformWalk<TransformPair1616A, Bilinear565, TKEY_SAMPLE, W_NONE, false, false>;
const VU_TRANSFORM_FN TransformTransGlobalAlphaFilter_16_16A =
    &TransformWalk<TransformPair1616A, Bilinear565, TKEY_SAMPLE, W_GLOBAL, false, false>;
const VU_TRANSFORM_FN TransformBlendFilter_16_16A =
    &TransformWalk<TransformPair1616A, Bilinear565, TKEY_NONE, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformBlendGlobalAlphaFilter_16_16A =
    &TransformWalk<TransformPair1616A, Bilinear565, TKEY_NONE, W_GLOBAL, true, false>;
const VU_TRANSFORM_FN TransformTransBlendFilter_16_16A =
    &TransformWalk<TransformPair1616A, Bilinear565, TKEY_T00, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformTransBlendGlobalAlphaFilter_16_16A =
    &TransformWalk<TransformPair1616A, Bilinear565, TKEY_T00, W_GLOBAL, true, false>;

// Whole 32-bit words: the plain and keyed copies of 16A onto 16A and of 32 onto 32
const VU_TRANSFORM_FN TransformCopy_32_32 =
    &TransformWalk<Pair3232, Nearest, TKEY_NONE, W_NONE, false, false>;
// This variant and the plain copy above are entered in two tables, TRANSFORM_16A16A and
// TRANSFORM_3232. A change made for one pair therefore changes the other as well.
const VU_TRANSFORM_FN TransformTransCopy_32_32 =
    &TransformWalk<Pair3232, Nearest, TKEY_SAMPLE, W_NONE, false, false>;

// 16A onto 16A
const VU_TRANSFORM_FN TransformAlphaCopy_16A_16A =
    &TransformWalk<Pair16A16A, Nearest, TKEY_NONE, W_ALPHA, false, true>;
// This is one of two weighted variants in the group that do not skip zero weights; the other is
// TransformGlobalAlphaFilter_16A_16A. The keyed and blended global-alpha forms do skip, so the
// flag cannot be derived from the weight alone here.
const VU_TRANSFORM_FN TransformGlobalAlphaCopy_16A_16A =
    &TransformWalk<Pair16A16A, Nearest, TKEY_NONE, W_GLOBAL, false, false>;
const VU_TRANSFORM_FN TransformTransAlphaCopy_16A_16A =
    &TransformWalk<Pair16A16A, Nearest, TKEY_SAMPLE, W_ALPHA, false, true>;
const VU_TRANSFORM_FN TransformTransGlobalAlphaCopy_16A_16A =
    &TransformWalk<Pair16A16A, Nearest, TKEY_SAMPLE, W_GLOBAL, false, true>;
const VU_TRANSFORM_FN TransformBlendCopy_16A_16A =
    &TransformWalk<Pair16A16A, Nearest, TKEY_NONE, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformBlendAlphaCopy_16A_16A =
    &TransformWalk<Pair16A16A, Nearest, TKEY_NONE, W_ALPHA, true, true>;
const VU_TRANSFORM_FN TransformBlendGlobalAlphaCopy_16A_16A =
    &TransformWalk<Pair16A16A, Nearest, TKEY_NONE, W_GLOBAL, true, true>;
const VU_TRANSFORM_FN TransformTransBlendCopy_16A_16A =
    &TransformWalk<Pair16A16A, Nearest, TKEY_SAMPLE, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformTransBlendAlphaCopy_16A_16A =
    &TransformWalk<Pair16A16A, Nearest, TKEY_SAMPLE, W_ALPHA, true, true>;
const VU_TRANSFORM_FN TransformTransBlendGlobalAlphaCopy_16A_16A =
    &TransformWalk<Pair16A16A, Nearest, TKEY_SAMPLE, W_GLOBAL, true, true>;
// There is no whole-word shortcut for the filtered form: the plain bilinear variant goes through
// Pair16A16A, although the plain nearest copy of the same pair uses Pair3232.
const VU_TRANSFORM_FN TransformFilter_16A_16A =
    &TransformWalk<Pair16A16A, Bilinear565, TKEY_NONE, W_NONE, false, false>;
const VU_TRANSFORM_FN TransformAlphaFilter_16A_16A =
    &TransformWalk<Pair16A16A, Bilinear565, TKEY_NONE, W_ALPHA, false, true>;
const VU_TRANSFORM_FN TransformGlobalAlphaFilter_16A_16A =
    &TransformWalk<Pair16A16A, Bilinear565, TKEY_NONE, W_GLOBAL, false, false>;
const VU_TRANSFORM_FN TransformTransFilter_16A_16A =
    &TransformWalk<Pair16A16A, Bilinear565, TKEY_SAMPLE, W_NONE, false, false>;
// The key placement follows the same split as in 16A onto 16: TKEY_T00 for the alpha filter and
// for all blended keyed filters, TKEY_SAMPLE for the plain and global-alpha keyed filters.
const VU_TRANSFORM_FN TransformTransAlphaFilter_16A_16A =
    &TransformWalk<Pair16A16A, Bilinear565, TKEY_T00, W_ALPHA, false, true>;
const VU_TRANSFORM_FN TransformTransGlobalAlphaFilter_16A_16A =
    &TransformWalk<Pair16A16A, Bilinear565, TKEY_SAMPLE, W_GLOBAL, false, true>;
const VU_TRANSFORM_FN TransformBlendFilter_16A_16A =
    &TransformWalk<Pair16A16A, Bilinear565, TKEY_NONE, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformBlendAlphaFilter_16A_16A =
    &TransformWalk<Pair16A16A, Bilinear565, TKEY_NONE, W_ALPHA, true, true>;
const VU_TRANSFORM_FN TransformBlendGlobalAlphaFilter_16A_16A =
    &TransformWalk<Pair16A16A, Bilinear565, TKEY_NONE, W_GLOBAL, true, true>;
const VU_TRANSFORM_FN TransformTransBlendFilter_16A_16A =
    &TransformWalk<Pair16A16A, Bilinear565, TKEY_T00, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformTransBlendAlphaFilter_16A_16A =
    &TransformWalk<Pair16A16A, Bilinear565, TKEY_T00, W_ALPHA, true, true>;
const VU_TRANSFORM_FN TransformTransBlendGlobalAlphaFilter_16A_16A =
    &TransformWalk<Pair16A16A, Bilinear565, TKEY_T00, W_GLOBAL, true, true>;

// 24 onto 24: the key as three bytes (bits 0-23), except where said
const VU_TRANSFORM_FN TransformCopy_24_24 =
    &TransformWalk<Pair2424, Nearest, TKEY_NONE, W_NONE, false, false>;
const VU_TRANSFORM_FN TransformGlobalAlphaCopy_24_24 =
    &TransformWalk<Pair2424, Nearest, TKEY_NONE, W_GLOBAL, false, false>;
const VU_TRANSFORM_FN TransformTransCopy_24_24 =
    &TransformWalk<Pair2424, Nearest, TKEY_SAMPLE, W_NONE, false, false>;
const VU_TRANSFORM_FN TransformTransGlobalAlphaCopy_24_24 =
    &TransformWalk<Pair2424, Nearest, TKEY_SAMPLE, W_GLOBAL, false, false>;
const VU_TRANSFORM_FN TransformBlendCopy_24_24 =
    &TransformWalk<Pair2424, Nearest, TKEY_NONE, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformBlendGlobalAlphaCopy_24_24 =
    &TransformWalk<Pair2424, Nearest, TKEY_NONE, W_GLOBAL, true, false>;
const VU_TRANSFORM_FN TransformTransBlendCopy_24_24 =
    &TransformWalk<Pair2424, Nearest, TKEY_SAMPLE, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformTransBlendGlobalAlphaCopy_24_24 =
    &TransformWalk<Pair2424, Nearest, TKEY_SAMPLE, W_GLOBAL, true, false>;
const VU_TRANSFORM_FN TransformFilter_24_24 =
    &TransformWalk<Pair2424, Bilinear888, TKEY_NONE, W_NONE, false, false>;
const VU_TRANSFORM_FN TransformGlobalAlphaFilter_24_24 =
    &TransformWalk<Pair2424, Bilinear888, TKEY_NONE, W_GLOBAL, false, false>;
// In this pair all four keyed filters test at TKEY_T00, with or without blend. The other pairs
// keep TKEY_SAMPLE for at least their plain keyed filter.
const VU_TRANSFORM_FN TransformTransFilter_24_24 =
    &TransformWalk<Pair2424, Bilinear888, TKEY_T00, W_NONE, false, false>;
const VU_TRANSFORM_FN TransformTransGlobalAlphaFilter_24_24 =
    &TransformWalk<Pair2424, Bilinear888, TKEY_T00, W_GLOBAL, false, false>;
const VU_TRANSFORM_FN TransformBlendFilter_24_24 =
    &TransformWalk<Pair2424, Bilinear888, TKEY_NONE, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformBlendGlobalAlphaFilter_24_24 =
    &TransformWalk<Pair2424, Bilinear888, TKEY_NONE, W_GLOBAL, true, false>;
const VU_TRANSFORM_FN TransformTransBlendFilter_24_24 =
    &TransformWalk<Pair2424, Bilinear888, TKEY_T00, W_NONE, true, false>;
// This is the one variant built on Pair2424WholeKey; the other fifteen of the group use Pair2424.
// It is the exception to the three-byte key rule, so the same colour key may match differently
// here than in its neighbours.
const VU_TRANSFORM_FN TransformTransBlendGlobalAlphaFilter_24_24 =
    &TransformWalk<Pair2424WholeKey, Bilinear888, TKEY_T00, W_GLOBAL, true, false>;

// 24A onto 24
const VU_TRANSFORM_FN TransformCopy_24A_24 =
    &TransformWalk<Pair24A24, Nearest, TKEY_NONE, W_NONE, false, false>;
const VU_TRANSFORM_FN TransformAlphaCopy_24A_24 =
    &TransformWalk<Pair24A24, Nearest, TKEY_NONE, W_ALPHA, false, true>;
// For this pair the skip goes with W_ALPHA alone. The global-alpha variants process every texel
// that passes the key, even at weight 0, unlike those of 16A onto 16.
const VU_TRANSFORM_FN TransformGlobalAlphaCopy_24A_24 =
    &TransformWalk<Pair24A24, Nearest, TKEY_NONE, W_GLOBAL, false, false>;
const VU_TRANSFORM_FN TransformTransCopy_24A_24 =
    &TransformWalk<Pair24A24, Nearest, TKEY_SAMPLE, W_NONE, false, false>;
const VU_TRANSFORM_FN TransformTransAlphaCopy_24A_24 =
    &TransformWalk<Pair24A24, Nearest, TKEY_SAMPLE, W_ALPHA, false, true>;
const VU_TRANSFORM_FN TransformTransGlobalAlphaCopy_24A_24 =
    &TransformWalk<Pair24A24, Nearest, TKEY_SAMPLE, W_GLOBAL, false, false>;
const VU_TRANSFORM_FN TransformBlendCopy_24A_24 =
    &TransformWalk<Pair24A24, Nearest, TKEY_NONE, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformBlendAlphaCopy_24A_24 =
    &TransformWalk<Pair24A24, Nearest, TKEY_NONE, W_ALPHA, true, true>;
const VU_TRANSFORM_FN TransformBlendGlobalAlphaCopy_24A_24 =
    &TransformWalk<Pair24A24, Nearest, TKEY_NONE, W_GLOBAL, true, false>;
const VU_TRANSFORM_FN TransformTransBlendCopy_24A_24 =
    &TransformWalk<Pair24A24, Nearest, TKEY_SAMPLE, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformTransBlendAlphaCopy_24A_24 =
    &TransformWalk<Pair24A24, Nearest, TKEY_SAMPLE, W_ALPHA, true, true>;
const VU_TRANSFORM_FN TransformTransBlendGlobalAlphaCopy_24A_24 =
    &TransformWalk<Pair24A24, Nearest, TKEY_SAMPLE, W_GLOBAL, true, false>;
const VU_TRANSFORM_FN TransformFilter_24A_24 =
    &TransformWalk<Pair24A24, Bilinear888, TKEY_NONE, W_NONE, false, false>;
const VU_TRANSFORM_FN TransformAlphaFilter_24A_24 =
    &TransformWalk<Pair24A24, Bilinear888, TKEY_NONE, W_ALPHA, false, true>;
const VU_TRANSFORM_FN TransformGlobalAlphaFilter_24A_24 =
    &TransformWalk<Pair24A24, Bilinear888, TKEY_NONE, W_GLOBAL, false, false>;
// Only the plain keyed filter tests at TKEY_SAMPLE here. The alpha, global-alpha and blended keyed
// filters that follow use TKEY_T00.
const VU_TRANSFORM_FN TransformTransFilter_24A_24 =
    &TransformWalk<Pair24A24, Bilinear888, TKEY_SAMPLE, W_NONE, false, false>;
const VU_TRANSFORM_FN TransformTransAlphaFilter_24A_24 =
    &TransformWalk<Pair24A24, Bilinear888, TKEY_T00, W_ALPHA, false, true>;
const VU_TRANSFORM_FN TransformTransGlobalAlphaFilter_24A_24 =
    &TransformWalk<Pair24A24, Bilinear888, TKEY_T00, W_GLOBAL, false, false>;
const VU_TRANSFORM_FN TransformBlendFilter_24A_24 =
    &TransformWalk<Pair24A24, Bilinear888, TKEY_NONE, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformBlendAlphaFilter_24A_24 =
    &TransformWalk<Pair24A24, Bilinear888, TKEY_NONE, W_ALPHA, true, true>;
const VU_TRANSFORM_FN TransformBlendGlobalAlphaFilter_24A_24 =
    &TransformWalk<Pair24A24, Bilinear888, TKEY_NONE, W_GLOBAL, true, false>;
const VU_TRANSFORM_FN TransformTransBlendFilter_24A_24 =
    &TransformWalk<Pair24A24, Bilinear888, TKEY_T00, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformTransBlendAlphaFilter_24A_24 =
    &TransformWalk<Pair24A24, Bilinear888, TKEY_T00, W_ALPHA, true, true>;
const VU_TRANSFORM_FN TransformTransBlendGlobalAlphaFilter_24A_24 =
    &TransformWalk<Pair24A24, Bilinear888, TKEY_T00, W_GLOBAL, true, false>;

// The 24 onto 24A and 32 onto 32 arithmetic is the scaled blitters' own (ScaledPair2424A,
// ScaledPair3232).

// 24 onto 24A: the source opaque, the global-alpha composite with red weight 255
const VU_TRANSFORM_FN TransformCopy_24_24A =
    &TransformWalk<ScaledPair2424A, Nearest, TKEY_NONE, W_NONE, false, false>;
const VU_TRANSFORM_FN TransformGlobalAlphaCopy_24_24A =
    &TransformWalk<ScaledPair2424A, Nearest, TKEY_NONE, W_GLOBAL, false, false>;
const VU_TRANSFORM_FN TransformTransCopy_24_24A =
    &TransformWalk<ScaledPair2424A, Nearest, TKEY_SAMPLE, W_NONE, false, false>;
const VU_TRANSFORM_FN TransformTransGlobalAlphaCopy_24_24A =
    &TransformWalk<ScaledPair2424A, Nearest, TKEY_SAMPLE, W_GLOBAL, false, false>;
const VU_TRANSFORM_FN TransformBlendCopy_24_24A =
    &TransformWalk<ScaledPair2424A, Nearest, TKEY_NONE, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformBlendGlobalAlphaCopy_24_24A =
    &TransformWalk<ScaledPair2424A, Nearest, TKEY_NONE, W_GLOBAL, true, false>;
const VU_TRANSFORM_FN TransformTransBlendCopy_24_24A =
    &TransformWalk<ScaledPair2424A, Nearest, TKEY_SAMPLE, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformTransBlendGlobalAlphaCopy_24_24A =
    &TransformWalk<ScaledPair2424A, Nearest, TKEY_SAMPLE, W_GLOBAL, true, false>;
// The filters of this group need Bilinear888Opaque instead of Bilinear888, which the other 24- and
// 32-bit groups use: the source has no alpha, but the composite onto a destination with alpha
// treats it as opaque.
const VU_TRANSFORM_FN TransformFilter_24_24A =
    &TransformWalk<ScaledPair2424A, Bilinear888Opaque, TKEY_NONE, W_NONE, false, false>;
const VU_TRANSFORM_FN TransformGlobalAlphaFilter_24_24A =
    &TransformWalk<ScaledPair2424A, Bilinear888Opaque, TKEY_NONE, W_GLOBAL, false, false>;
// The plain keyed filter is again the odd one, with TKEY_SAMPLE; the other keyed filters of the
// group use TKEY_T00.
const VU_TRANSFORM_FN TransformTransFilter_24_24A =
    &TransformWalk<ScaledPair2424A, Bilinear888Opaque, TKEY_SAMPLE, W_NONE, false, false>;
const VU_TRANSFORM_FN TransformTransGlobalAlphaFilter_24_24A =
    &TransformWalk<ScaledPair2424A, Bilinear888Opaque, TKEY_T00, W_GLOBAL, false, false>;
const VU_TRANSFORM_FN TransformBlendFilter_24_24A =
    &TransformWalk<ScaledPair2424A, Bilinear888Opaque, TKEY_NONE, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformBlendGlobalAlphaFilter_24_24A =
    &TransformWalk<ScaledPair2424A, Bilinear888Opaque, TKEY_NONE, W_GLOBAL, true, false>;
const VU_TRANSFORM_FN TransformTransBlendFilter_24_24A =
    &TransformWalk<ScaledPair2424A, Bilinear888Opaque, TKEY_T00, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformTransBlendGlobalAlphaFilter_24_24A =
    &TransformWalk<ScaledPair2424A, Bilinear888Opaque, TKEY_T00, W_GLOBAL, true, false>;

// 32 onto 32 (and 24A with alpha onto 24A): composites with red weight 255
const VU_TRANSFORM_FN TransformAlphaCopy_32_32 =
    &TransformWalk<ScaledPair3232, Nearest, TKEY_NONE, W_ALPHA, false, true>;
// The global-alpha variants leave the zero-weight skip off. DecodeTransformMode catches a global
// alpha of 0 for the unkeyed, unblended modes 2 and 3 without a logic field; in the keyed and
// blended modes the walk runs even at 0.
const VU_TRANSFORM_FN TransformGlobalAlphaCopy_32_32 =
    &TransformWalk<ScaledPair3232, Nearest, TKEY_NONE, W_GLOBAL, false, false>;
const VU_TRANSFORM_FN TransformTransAlphaCopy_32_32 =
    &TransformWalk<ScaledPair3232, Nearest, TKEY_SAMPLE, W_ALPHA, false, true>;
const VU_TRANSFORM_FN TransformTransGlobalAlphaCopy_32_32 =
    &TransformWalk<ScaledPair3232, Nearest, TKEY_SAMPLE, W_GLOBAL, false, false>;
const VU_TRANSFORM_FN TransformBlendCopy_32_32 =
    &TransformWalk<ScaledPair3232, Nearest, TKEY_NONE, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformBlendAlphaCopy_32_32 =
    &TransformWalk<ScaledPair3232, Nearest, TKEY_NONE, W_ALPHA, true, true>;
const VU_TRANSFORM_FN TransformBlendGlobalAlphaCopy_32_32 =
    &TransformWalk<ScaledPair3232, Nearest, TKEY_NONE, W_GLOBAL, true, false>;
const VU_TRANSFORM_FN TransformTransBlendCopy_32_32 =
    &TransformWalk<ScaledPair3232, Nearest, TKEY_SAMPLE, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformTransBlendAlphaCopy_32_32 =
    &TransformWalk<ScaledPair3232, Nearest, TKEY_SAMPLE, W_ALPHA, true, true>;
const VU_TRANSFORM_FN TransformTransBlendGlobalAlphaCopy_32_32 =
    &TransformWalk<ScaledPair3232, Nearest, TKEY_SAMPLE, W_GLOBAL, true, false>;
// The plain filter belongs to ScaledPair3232, while the plain and keyed nearest copies of this
// pair are the whole-word Pair3232 variants. The pair's Copy row therefore mixes two sets of
// rules.
const VU_TRANSFORM_FN TransformFilter_32_32 =
    &TransformWalk<ScaledPair3232, Bilinear888, TKEY_NONE, W_NONE, false, false>;
const VU_TRANSFORM_FN TransformAlphaFilter_32_32 =
    &TransformWalk<ScaledPair3232, Bilinear888, TKEY_NONE, W_ALPHA, false, true>;
const VU_TRANSFORM_FN TransformGlobalAlphaFilter_32_32 =
    &TransformWalk<ScaledPair3232, Bilinear888, TKEY_NONE, W_GLOBAL, false, false>;
// TKEY_SAMPLE is used for this plain keyed filter only; the remaining keyed filters of the group
// test at TKEY_T00.
const VU_TRANSFORM_FN TransformTransFilter_32_32 =
    &TransformWalk<ScaledPair3232, Bilinear888, TKEY_SAMPLE, W_NONE, false, false>;
const VU_TRANSFORM_FN TransformTransAlphaFilter_32_32 =
    &TransformWalk<ScaledPair3232, Bilinear888, TKEY_T00, W_ALPHA, false, true>;
const VU_TRANSFORM_FN TransformTransGlobalAlphaFilter_32_32 =
    &TransformWalk<ScaledPair3232, Bilinear888, TKEY_T00, W_GLOBAL, false, false>;
const VU_TRANSFORM_FN TransformBlendFilter_32_32 =
    &TransformWalk<ScaledPair3232, Bilinear888, TKEY_NONE, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformBlendAlphaFilter_32_32 =
    &TransformWalk<ScaledPair3232, Bilinear888, TKEY_NONE, W_ALPHA, true, true>;
const VU_TRANSFORM_FN TransformBlendGlobalAlphaFilter_32_32 =
    &TransformWalk<ScaledPair3232, Bilinear888, TKEY_NONE, W_GLOBAL, true, false>;
const VU_TRANSFORM_FN TransformTransBlendFilter_32_32 =
    &TransformWalk<ScaledPair3232, Bilinear888, TKEY_T00, W_NONE, true, false>;
const VU_TRANSFORM_FN TransformTransBlendAlphaFilter_32_32 =
    &TransformWalk<ScaledPair3232, Bilinear888, TKEY_T00, W_ALPHA, true, true>;
const VU_TRANSFORM_FN TransformTransBlendGlobalAlphaFilter_32_32 =
    &TransformWalk<ScaledPair3232, Bilinear888, TKEY_T00, W_GLOBAL, true, false>;

// ---- pair tables -------------------------------------------------------------------------

struct VU_TRANSFORM_ENTRY
{
    // A null pointer means that no quad is drawn. RunTransformPair checks for it before calling.
    VU_TRANSFORM_FN pfn;
    // The name is more than a label. DecodeTransformMode derives its key and global-alpha flags
    // from the text, and FindTransformVariant looks variants up by it, so renaming a variant can
    // change the decoded result.
    const char* szName;
};

// Makes an entry from a variant and its own name, so pointer and text cannot drift apart. The row
// macros paste the full identifier before this macro is expanded, so VU_TRANSFORM_ROW(Copy,
// _16_16) yields "TransformCopy_16_16" and not the unpasted pieces.
#define VU_TV(NAME) {NAME, #NAME}

// The entry for a blit that would leave the destination unchanged. Its name is null too, so code
// that inspects the name has to test it first. It is never stored in a table row.
const VU_TRANSFORM_ENTRY NOTHING = {nullptr, nullptr};

// The variants of one pair by the four low mode bits, nearest-sample and bilinear; the low
// bits whose global alpha is looked at before choosing (a bit per value, only without a
// logic field: 255 runs the row with bit 0x01 set and 0x02 clear, 128 that row's blend,
// 0 nothing); the logic pass.
struct VU_TRANSFORM_TABLE
{
    // Indexed by the low four mode bits: 0x01 alpha, 0x02 global alpha, 0x04 colour key, 0x08
    // blend. Index 6, for example, is the keyed global-alpha variant and index 12 the keyed blend.
    // The order of the entries in the row macros must keep to this.
    VU_TRANSFORM_ENTRY copy[16];
    // Same index as the Copy row. The filter bit selects the row and is never part of the index.
    VU_TRANSFORM_ENTRY filter[16];
    // Bit n stands for low mode n, so 0x00CC covers modes 2, 3, 6 and 7, and 0x000C covers modes 2
    // and 3. A value of 0 leaves the row's own variant in place for every global alpha.
    VU_UINT16 uGlobalAlphaTested;
    // Follows the destination's pixel layout, not the source's: in the tables below 16-bit
    // destinations use LOGIC_16, 24-bit ones LOGIC_24, and those with alpha or 32 bits LOGIC_32.
    // ApplyLogic receives it unchanged.
    VU_LOGIC_KIND eLogic;
    bool bComplementBelow255; // complemented passes run only for logic values below 255
    // Logged by RunTransformPair when the mode is rejected. The capital letter differs between the
    // tables, so the texts are not interchangeable for anything that compares log output.
    const char* szUnknownMode;
};

// The row of a source without alpha, where mode bit 0x01 changes nothing; Copy or Filter.
#define VU_TRANSFORM_ROW(FORM, SUF)                                                                                  \
    {                                                                                                                \
        VU_TV(Transform##FORM##SUF), VU_TV(Transform##FORM##SUF), VU_TV(TransformGlobalAlpha##FORM##SUF),            \
            VU_TV(TransformGlobalAlpha##FORM##SUF), VU_TV(TransformTrans##FORM##SUF),                                \
            VU_TV(TransformTrans##FORM##SUF), VU_TV(TransformTransGlobalAlpha##FORM##SUF),                           \
            VU_TV(TransformTransGlobalAlpha##FORM##SUF), VU_TV(TransformBlend##FORM##SUF),                           \
            VU_TV(TransformBlend##FORM##SUF), VU_TV(TransformBlendGlobalAlpha##FORM##SUF),                           \
            VU_TV(TransformBlendGlobalAlpha##FORM##SUF), VU_TV(TransformTransBlend##FORM##SUF),                      \
            VU_TV(TransformTransBlend##FORM##SUF), VU_TV(TransformTransBlendGlobalAlpha##FORM##SUF),                 \
            VU_TV(TransformTransBlendGlobalAlpha##FORM##SUF)                                                         \
    }

// The row of a source with alpha, where mode bit 0x01 picks the Alpha variants while 0x02
// is clear; PLAIN and TRANS are the unweighted plain and keyed variants.
#define VU_TRANSFORM_ALPHA_ROW(FORM, SUF, PLAIN, TRANS)                                                             \
    {                                                                                                               \
        PLAIN, VU_TV(TransformAlpha##FORM##SUF), VU_TV(TransformGlobalAlpha##FORM##SUF),                            \
            VU_TV(TransformGlobalAlpha##FORM##SUF), TRANS, VU_TV(TransformTransAlpha##FORM##SUF),                   \
            VU_TV(TransformTransGlobalAlpha##FORM##SUF), VU_TV(TransformTransGlobalAlpha##FORM##SUF),               \
            VU_TV(TransformBlend##FORM##SUF), VU_TV(TransformBlendAlpha##FORM##SUF),                                \
            VU_TV(TransformBlendGlobalAlpha##FORM##SUF), VU_TV(TransformBlendGlobalAlpha##FORM##SUF),               \
            VU_TV(TransformTransBlend##FORM##SUF), VU_TV(TransformTransBlendAlpha##FORM##SUF),                      \
            VU_TV(TransformTransBlendGlobalAlpha##FORM##SUF), VU_TV(TransformTransBlendGlobalAlpha##FORM##SUF)      \
    }

// The mask 0x00CC takes in the plain and keyed global-alpha modes but not the blended ones (10,
// 11, 14 and 15), which keep their weighted variant at any global alpha. This is also the only
// table whose complemented logic passes depend on the value being below 255.
const VU_TRANSFORM_TABLE TRANSFORM_1616 = {VU_TRANSFORM_ROW(Copy, _16_16), VU_TRANSFORM_ROW(Filter, _16_16),
                                           0x00CC, LOGIC_16, true, "unknown blit mode."};

// With a mask of 0 the decoder never swaps the variant for this pair. A global alpha of 0, 128 or
// 255 goes through the weighted walk like any other value.
const VU_TRANSFORM_TABLE TRANSFORM_16A16 = {
    VU_TRANSFORM_ALPHA_ROW(Copy, _16A_16, VU_TV(TransformCopy_16A_16), VU_TV(TransformTransCopy_16A_16)),
    VU_TRANSFORM_ALPHA_ROW(Filter, _16A_16, VU_TV(TransformFilter_16A_16), VU_TV(TransformTransFilter_16A_16)),
    0, LOGIC_16, false, "unknown blit mode."};

// The source decides the row macro and the destination the logic kind: no alpha in the source
// means the plain row, where modes 0 and 1 share a variant, while the destination's 32-bit pixels
// call for LOGIC_32.
const VU_TRANSFORM_TABLE TRANSFORM_1616A = {VU_TRANSFORM_ROW(Copy, _16_16A), VU_TRANSFORM_ROW(Filter, _16_16A), 0,
                                            LOGIC_32, false, "unknown blit mode."};

// The plain and keyed entries of the Copy row are the whole-word copies, which is why the row
// macro takes them as arguments instead of pasting their names. The Filter row has variants of its
// own for both.
const VU_TRANSFORM_TABLE TRANSFORM_16A16A = {
    VU_TRANSFORM_ALPHA_ROW(Copy, _16A_16A, VU_TV(TransformCopy_32_32), VU_TV(TransformTransCopy_32_32)),
    VU_TRANSFORM_ALPHA_ROW(Filter, _16A_16A, VU_TV(TransformFilter_16A_16A), VU_TV(TransformTransFilter_16A_16A)),
    0, LOGIC_32, false, "Unknown blit mode."};

// Both rows come from the macro for sources without alpha, so each variant fills two neighbouring
// slots: modes 4 and 5, for instance, both give the keyed copy.
const VU_TRANSFORM_TABLE TRANSFORM_2424 = {VU_TRANSFORM_ROW(Copy, _24_24), VU_TRANSFORM_ROW(Filter, _24_24), 0,
                                           LOGIC_24, false, "Unknown blit mode."};

// The alpha bit matters here only while the global-alpha bit is clear: mode 1 gives the alpha
// copy, but modes 2 and 3 both give the global-alpha copy.
const VU_TRANSFORM_TABLE TRANSFORM_24A24 = {
    VU_TRANSFORM_ALPHA_ROW(Copy, _24A_24, VU_TV(TransformCopy_24A_24), VU_TV(TransformTransCopy_24A_24)),
    VU_TRANSFORM_ALPHA_ROW(Filter, _24A_24, VU_TV(TransformFilter_24A_24), VU_TV(TransformTransFilter_24A_24)),
    0, LOGIC_24, false, "Unknown blit mode."};

// The names use the 24_24A suffix although the arithmetic comes from ScaledPair2424A. Lookups and
// decoding go by the name, so the shared rules do not affect them.
const VU_TRANSFORM_TABLE TRANSFORM_2424A = {VU_TRANSFORM_ROW(Copy, _24_24A), VU_TRANSFORM_ROW(Filter, _24_24A), 0,
                                            LOGIC_32, false, "Unknown blit mode."};

// 32 onto 32 looks at the global alpha in modes 2 and 3 (and their Filter forms) only.
const VU_TRANSFORM_TABLE TRANSFORM_3232 = {
    VU_TRANSFORM_ALPHA_ROW(Copy, _32_32, VU_TV(TransformCopy_32_32), VU_TV(TransformTransCopy_32_32)),
    VU_TRANSFORM_ALPHA_ROW(Filter, _32_32, VU_TV(TransformFilter_32_32), VU_TV(TransformTransFilter_32_32)),
    0x000C, LOGIC_32, false, "Unknown blit mode."};

// By VU_TRANSFORM_PAIR.
const VU_TRANSFORM_TABLE* const TRANSFORM_TABLES[TRANSFORM_PAIR_COUNT] = {
    &TRANSFORM_1616,  &TRANSFORM_16A16, &TRANSFORM_1616A, &TRANSFORM_16A16A,
    &TRANSFORM_2424, &TRANSFORM_24A24, &TRANSFORM_2424A, &TRANSFORM_3232};

// The corners of the quad and of the source rectangle must fit 16.16 fixed point.
const VU_INT64 FIXED_MIN = -32768;
// The largest whole number that survives the scaling: 32767 * 65536 is 2147418112, while 32768 *
// 65536 is 2^31 and would overflow a signed 32-bit value. At the other end -32768 * 65536 is
// exactly the smallest 32-bit value, so the limits are not symmetric.
const VU_INT64 FIXED_MAX = 32767;

// Takes 64 bits so that a caller can pass a sum such as x + width - 1 without wrapping it before
// the test. Both limits are included.
inline bool InFixedRange(VU_INT64 n)
{
    return n >= FIXED_MIN && n <= FIXED_MAX;
}

} // namespace

// Turns a mode into a variant and an optional logic pass without touching any pixels. The low four
// bits index the pair's row, the filter bit picks which row, and the global alpha may replace the
// entry. The result depends only on the arguments and the constant tables. An invalid pair or mode
// comes back with bKnown false and nothing to run.
VU_TRANSFORM_DECISION VuBlit::DecodeTransformMode(VU_TRANSFORM_PAIR ePair, VU_UINT32 uMode, VU_UINT8 uGlobalAlpha,
                                                  VU_UINT32 uLogicValue)
{
    // The defaults describe a rejected mode: not known, no variant, no name. The -1 is the value
    // RunTransformPair reads as no logic pass, so it must stay negative.
    VU_TRANSFORM_DECISION r = {false, nullptr, nullptr, false, false, -1, false, 0};
    const VU_UINT32 uFiltered = uMode & VU_BLIT_MODE_FILTER;
    // The filter bit is removed before the mode is validated and split, so a mode is accepted or
    // rejected alike in its Copy and Filter forms.
    const VU_UINT32 uRest = uMode & ~static_cast<VU_UINT32>(VU_BLIT_MODE_FILTER);
    // The pair has to be checked before it indexes TRANSFORM_TABLES. The cast to unsigned turns a
    // negative value into a very large one, so a single comparison covers both ends.
    if (static_cast<unsigned>(ePair) >= TRANSFORM_PAIR_COUNT || !IsValidMode(uRest))
        return r;
    r.bKnown = true;

    const VU_TRANSFORM_TABLE& table = *TRANSFORM_TABLES[ePair];
    const VU_TRANSFORM_ENTRY* row = uFiltered ? table.filter : table.copy;
    const VU_UINT32 uLow = uRest & 0x0F;
    // A copy, since the global-alpha cases below may replace it while the table stays constant.
    VU_TRANSFORM_ENTRY entry = row[uLow];
    // Any bit in the logic field (0xF0) turns the shortcut off. A global alpha of 0 combined with
    // a logic field therefore still selects the row's weighted variant.
    if ((uRest & 0xF0) == 0 && (table.uGlobalAlphaTested & (1u << uLow)))
    {
        // Clears global alpha and sets alpha. Low mode 6 becomes (6 & ~2) | 1 = 5, the keyed
        // variant, and modes 2 and 3 both become 1. For 16 onto 16 slots 1 and 5 are the plain and
        // keyed variants. For 32 onto 32 slot 1 is the alpha variant, so the texel's own alpha
        // still counts at a global alpha of 255.
        const VU_UINT32 uPlain = (uLow & ~static_cast<VU_UINT32>(VU_BLIT_MODE_GLOBAL_ALPHA)) | VU_BLIT_MODE_ALPHA;
        // Full weight needs no global factor, and 128 is served by the 50 % blend: low mode 2 goes
        // to slot 1 | 8 = 9. Values other than 0, 128 and 255 keep the weighted variant. Each
        // replacement stays in the chosen row, so filtering is preserved.
        if (uGlobalAlpha == 255)
            entry = row[uPlain];
        else if (uGlobalAlpha == 128)
            entry = row[uPlain | VU_BLIT_MODE_BLEND];
        else if (uGlobalAlpha == 0)
            entry = NOTHING;
    }

    r.pfnVariant = entry.pfn;
    r.szVariant = entry.szName;
    // NOTHING has a null name, which strncmp and strstr must not be given. Both flags then keep
    // their false defaults.
    if (entry.szName)
    {
        // Fourteen characters cover "Transform" plus "Trans". The match has to be anchored at the
        // start and include both parts, because every name contains "Trans" within "Transform"
        // itself.
        r.bKey = strncmp(entry.szName, "TransformTrans", 14) == 0;
        // Both flags describe the variant finally chosen, not the mode asked for. When a global
        // alpha of 255 has turned mode 2 into the plain copy, this is false although the mode has
        // the global-alpha bit.
        r.bGlobalAlpha = strstr(entry.szName, "GlobalAlpha") != nullptr;
    }
    const int nOperation = LogicOperation(uRest);
    const bool bComplement = (uRest & VU_BLIT_MODE_LOGIC_NOT) != 0;
    // The test uses the value as given, before it is complemented. A plain pass is dropped for 0.
    // A complemented 16 onto 16 pass runs for 0 to 254 and is dropped from 255 upwards; with the
    // other pairs a complemented pass follows the same non-zero test as a plain one.
    const bool bRuns = (bComplement && table.bComplementBelow255) ? uLogicValue < 255 : uLogicValue != 0;
    if (nOperation >= 0 && bRuns)
    {
        r.nLogicOperation = nOperation;
        r.bLogicComplement = bComplement;
        // The complement is taken here, over all 32 bits, and RunTransformPair hands on only this
        // value. Complementing again further down would undo it: 0 becomes 0xFFFFFFFF here, and a
        // second pass would bring back 0.
        r.uLogicValue = bComplement ? ~uLogicValue : uLogicValue;
    }
    return r;
}

// Looks a variant up by its exact, case-sensitive name with a linear search through all tables.
// Returns null for a null or unknown name. Variants found in no table row cannot be reached this
// way.
VU_TRANSFORM_FN VuBlit::FindTransformVariant(const char* szName)
{
    if (!szName)
        return nullptr;
    // Some names occur more than once, in neighbouring slots or in two tables, such as
    // TransformCopy_32_32. Each occurrence holds the same pointer, so stopping at the first one is
    // enough.
    for (const VU_TRANSFORM_TABLE* pTable : TRANSFORM_TABLES)
    {
        for (int i = 0; i < 16; ++i)
        {
            // strcmp needs no null test here, because every slot is filled through VU_TV and so
            // has a name. A slot left empty in a new table would break this.
            if (strcmp(pTable->copy[i].szName, szName) == 0)
                return pTable->copy[i].pfn;
            if (strcmp(pTable->filter[i].szName, szName) == 0)
                return pTable->filter[i].pfn;
        }
    }
    return nullptr;
}

// Fills the four vertices in 16.16 fixed point, links them in the order of the points and returns
// the index of the top one. The caller must already have checked that the rectangle is at least 1
// by 1 and that all coordinates lie within the fixed-point range; neither is tested here and the
// products would overflow.
int VuBlit::BuildTransformVertices(const VU_RECT_REL& srcRect, const VU_POINT points[4],
                                   __VU_2D_TRANSFORM_VERTEX vertices[4])
{
    // The corners of the source rectangle, first and last columns and rows inclusive, in the
    // order top-left, top-right, bottom-right, bottom-left.
    const VU_INT32 u[4] = {srcRect.x, srcRect.x + srcRect.width - 1, srcRect.x + srcRect.width - 1, srcRect.x};
    // The last row is y + height - 1, since the corners name texels and not the edges between
    // them. A rectangle at (10, 20) of 4 by 2 gives u = 10, 13, 13, 10 and v = 20, 20, 21, 21.
    // With a width or height of 1 the opposite corners coincide.
    const VU_INT32 v[4] = {srcRect.y, srcRect.y, srcRect.y + srcRect.height - 1, srcRect.y + srcRect.height - 1};
    for (int i = 0; i < 4; ++i)
    {
        // Multiplying rather than shifting also gives a defined result for negative numbers, which
        // the destination points may be: -3 becomes -196608.
        vertices[i].u = u[i] * 65536;
        vertices[i].v = v[i] * 65536;
        vertices[i].x = points[i].x * 65536;
        vertices[i].y = points[i].y * 65536;
        // The chain is open: the fourth vertex ends it with null, which is also what stops the
        // search below. The pointers lead into the caller's array, so the vertices must not be
        // copied or moved afterwards.
        vertices[i].pNext = i < 3 ? &vertices[i + 1] : nullptr;
    }
    // The top vertex: the first along the chain with the smallest row.
    int nTop = 0;
    // Counts along with the pointer, because the result is an index into the array and not a
    // vertex address.
    int i = 0;
    for (const __VU_2D_TRANSFORM_VERTEX* p = &vertices[0]; p; p = p->pNext, ++i)
    {
        // The strict comparison keeps the first vertex when rows are equal. Rows 5, 5, 9, 9 give
        // index 0, and rows 9, 5, 5, 9 give index 1. Using <= would start from the last of the
        // equal vertices instead.
        if (p->y < vertices[nTop].y)
            nTop = i;
    }
    return nTop;
}

// Runs one transform blit: decode the mode, check the source rectangle and the coordinates, build
// the vertices, call the variant, then apply the logic pass. The order matters, as each step
// relies on the checks before it. A rejected blit returns before any pixel of the destination is
// written.
void VuBlit::RunTransformPair(VU_TRANSFORM_PAIR ePair, const char* szTag, CVUBitmapPriv& dest, const VU_RECT& clip,
                              CVUBitmapPriv* pSrcImage, VU_UINT32 uBlitMode, const VU_RECT_REL* pSrcRect,
                              const VU_POINT* pP1, const VU_POINT* pP2, const VU_POINT* pP3, const VU_POINT* pP4)
{
    // Missing arguments or buffers end the call without a log entry, unlike the bad modes and
    // coordinates below. The pointers are dereferenced from here on.
    if (!pSrcImage || !pSrcRect || !pP1 || !pP2 || !pP3 || !pP4 || !dest.GetBuffer() || !pSrcImage->GetBuffer())
        return;
    // Fetched once, so the decision and the variant work from the same colour key and global
    // alpha.
    const VU_BLIT_PARAMS params = dest.GetBlitParams();
    const VU_TRANSFORM_DECISION decision =
        DecodeTransformMode(ePair, uBlitMode, params.uGlobalAlpha, params.uLogicValue);
    if (!decision.bKnown)
    {
        // bKnown is also false for a pair out of range, and then there is no table to take the
        // text from. That case returns without a log entry.
        if (static_cast<unsigned>(ePair) < TRANSFORM_PAIR_COUNT)
            VU_BITMAP_LOG(szTag, VU_BITMAP_ERROR, "%s", TRANSFORM_TABLES[ePair]->szUnknownMode);
        return;
    }

    // The variants read wherever the source rectangle says: it must lie inside the source.
    const VU_RECT_REL& s = *pSrcRect;
    // The sums are made in 64 bits so that a large x plus width cannot wrap to a small number and
    // pass. Touching the far edge is allowed: with a source 64 wide, x = 60 and width = 4 give 64
    // and pass, while width = 5 gives 65 and is rejected.
    if (s.width < 1 || s.height < 1 || s.x < 0 || s.y < 0 ||
        static_cast<VU_INT64>(s.x) + s.width > pSrcImage->GetWidth() ||
        static_cast<VU_INT64>(s.y) + s.height > pSrcImage->GetHeight())
    {
        VU_BITMAP_LOG(szTag, VU_BITMAP_ERROR, "Transform blit source rectangle outside the source.");
        return;
    }
    const VU_POINT points[4] = {*pP1, *pP2, *pP3, *pP4};
    // Lying inside the source is not enough, since a bitmap may be larger than the fixed-point
    // range. The last column and row are tested because those are the values that get scaled: x =
    // 32760 with width 8 ends at 32767 and passes, with width 9 it is rejected.
    bool bInRange = InFixedRange(static_cast<VU_INT64>(s.x) + s.width - 1) &&
                    InFixedRange(static_cast<VU_INT64>(s.y) + s.height - 1);
    // The destination points only have to fit the number range. They may lie outside the
    // destination or be negative; the clip rectangle is handed to the variant for that.
    for (const VU_POINT& p : points)
        bInRange = bInRange && InFixedRange(p.x) && InFixedRange(p.y);
    if (!bInRange)
    {
        VU_BITMAP_LOG(szTag, VU_BITMAP_ERROR, "Transform blit coordinates outside the 16.16 range.");
        return;
    }

    // The vertices live on the stack and point to each other, so they are valid only until this
    // call returns. A variant must not keep them.
    __VU_2D_TRANSFORM_VERTEX vertices[4];
    // Building the vertices happens inside the index expression: the function fills the array
    // first and the index it returns then selects the top vertex.
    __VU_2D_TRANSFORM_VERTEX* const pTop = &vertices[BuildTransformVertices(s, points, vertices)];
    // The end of the chain, which is the bottom-left corner of the source rectangle and belongs to
    // the fourth point, wherever that lies in the destination.
    __VU_2D_TRANSFORM_VERTEX* const pLast = &vertices[3];

    // The variant is null when the decoder chose NOTHING. The quad is then left out, but control
    // still goes on to the logic test below.
    if (decision.pfnVariant)
        decision.pfnVariant(dest.GetBuffer(), pSrcImage->GetBuffer(), dest.GetXMov(), dest.GetYMov(), s.width,
                            s.height, pSrcImage->GetXMov(), pSrcImage->GetYMov(), &clip, &vertices[0], pLast, pTop,
                            pTop, params.uColorKey, params.uGlobalAlpha);

    // The logic pass covers the top-left block of the source rectangle's size, never more
    // than the destination holds.
    if (decision.nLogicOperation >= 0)
    {
        // The smaller of the two sizes in each direction: a 100 by 40 source rectangle on a 64 by
        // 64 destination gives a block of 64 by 40. Neither the four points nor the clip rectangle
        // has any influence on this block.
        const int nWidth = s.width < dest.GetWidth() ? s.width : dest.GetWidth();
        const int nHeight = s.height < dest.GetHeight() ? s.height : dest.GetHeight();
        // Comes after the quad, so it works on the pixels the variant has just written where the
        // two areas overlap. The narrowing cast is reached only for an operation that is not
        // negative, and the value already includes any complement.
        ApplyLogic(TRANSFORM_TABLES[ePair]->eLogic, static_cast<VU_UINT8>(decision.nLogicOperation),
                   decision.uLogicValue, dest.GetBuffer(), nWidth, nHeight, dest.GetXMov(), dest.GetYMov());
    }
}

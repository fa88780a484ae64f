#ifndef VUGEOMETRYBATCHFONT_H
#define VUGEOMETRYBATCHFONT_H

// The geometry batch's built-in font image, a PNG rendered at build time:
// 288 x 128 pixels of 9 x 16 cells, the glyph of code c in column c mod 32 and
// row c div 32 (rows from the top), glyph pixels opaque white and all others
// transparent white.
extern const unsigned char VU_GEOMETRY_BATCH_FONT_PNG[];
extern const unsigned int VU_GEOMETRY_BATCH_FONT_PNG_SIZE;

#endif

#ifndef TALVOK_GLFONT_H
#define TALVOK_GLFONT_H

#include <cstddef>
#include <vector>

// Bitmap fonts in the .glf format: a luminance-alpha glyph sheet with one
// rectangle per character, drawn as textured quads.

// One character's quad: size in font units and its sheet rectangle.
struct FontGlyph {
	float width;	// quad width in font units (also the advance)
	float height;	// quad height in font units
	float s1, t1;	// texture coordinates of the top-left corner
	float s2, t2;	// texture coordinates of the bottom-right corner
};

struct GLFONT {
	unsigned int texture;	// GL texture name of the glyph sheet
	int texWidth;		// sheet width in texels
	int texHeight;		// sheet height in texels
	int firstChar;		// code of the first glyph
	int lastChar;		// code of the last glyph
	FontGlyph* glyphs;	// lastChar - firstChar + 1 records, null until loaded

	GLFONT() : texture(0), texWidth(0), texHeight(0), firstChar(0), lastChar(0), glyphs(nullptr) {}
};

// Limits a font file must keep. Character codes are taken as signed bytes
// when drawing, but a font may number its glyphs up to 255.
const int GLF_HEADER_SIZE = 24;
const int GLF_GLYPH_SIZE = 24;
const int GLF_MIN_CHAR = -128;
const int GLF_MAX_CHAR = 255;
const int GLF_MAX_SHEET_SIDE = 4096;

// The current font, set by glFontBegin and cleared by glFontEnd.
extern GLFONT* glFont;

// Parses a whole .glf file held in memory. On success fills the font's
// sizes and character range, gives it a new glyph array (freeing none: the
// caller owns what was there) and copies the 2 x texWidth x texHeight sheet
// bytes into sheet. Fails, touching nothing, on a short file or a header
// whose sizes or range are out of the limits above. Does not set texture.
bool glfParse(const unsigned char* data, size_t size, GLFONT* font, std::vector<unsigned char>* sheet);

// Index into font->glyphs of character c (taken as a signed byte), or -1
// when the font has no glyph for it.
int glfGlyphIndex(const GLFONT* font, char c);

// Width of text in font units as glFontTextOut lays it out (glyphs the
// font lacks are skipped); 0 for a font that is not loaded.
float glfTextWidth(const GLFONT* font, const char* text);

// Loads the file and uploads its sheet under textureName, or under a newly
// generated name when textureName is 0. Returns 1 on success, 0 on failure
// with the font left as it was.
int glFontCreate(GLFONT* font, const char* path, unsigned int textureName);
// Frees the glyph array; the texture stays.
void glFontDestroy(GLFONT* font);
// Enables blending, makes font current (when loaded) and binds its sheet.
void glFontBegin(GLFONT* font);
// Draws text with the current font, the first glyph's top-left at
// (x, y, z). Characters the font has no glyph for are skipped.
void glFontTextOut(const char* text, float x, float y, float z);
// The same at (x, y) of the current matrix with glyphs scaled by scale;
// the matrix is left as it was.
void glFontTextAt(const char* text, float x, float y, float scale);

// Width of text in font units (the glyph advances summed); 0 without glyphs.
float glFontTextWidth(const GLFONT* font, const char* text);

// Glyph scale in window pixels for text whose layout gives it `scale` in a
// window 650 high: it grows with the window, and its letters never come
// out under about 8 pixels (a glyph's capitals fill 0.63 of its scale).
float readableTextScale(float scale, int viewHeight);
// Clears the current font and disables blending.
void glFontEnd();

#endif

/*
 * Loads .glf bitmap fonts and draws text with them in immediate-mode GL. glFontCreate reads the
 * whole file, and glfParse checks the header and builds the glyph array and sheet bytes. Only
 * after that is the texture uploaded and the font overwritten. Drawing goes through the global
 * glFont: glFontBegin sets it and binds its texture, glFontTextOut and glFontTextAt draw with it,
 * and glFontEnd clears it. Text drawn outside a Begin/End pair therefore produces nothing.
 */
#include "glfont.h"

#include <GL/glew.h>
#include <cstdio>
#include <cstring>
#include <new>

GLFONT* glFont = nullptr;

namespace {

// Largest file glFontCreate reads: the biggest header the limits allow.
const long GLF_MAX_FILE_SIZE = GLF_HEADER_SIZE + (long)GLF_GLYPH_SIZE * (GLF_MAX_CHAR - GLF_MIN_CHAR + 1) +
	2L * GLF_MAX_SHEET_SIDE * GLF_MAX_SHEET_SIDE;

// Assembles the four bytes least significant first, so the value is the same whatever the host's
// byte order.
int readInt32(const unsigned char* p) {
	unsigned int v = (unsigned int)p[0] | ((unsigned int)p[1] << 8) | ((unsigned int)p[2] << 16) |
		((unsigned int)p[3] << 24);
	int r;
	memcpy(&r, &v, sizeof r);
	return r;
}

float readFloat32(const unsigned char* p) {
	unsigned int v = (unsigned int)p[0] | ((unsigned int)p[1] << 8) | ((unsigned int)p[2] << 16) |
		((unsigned int)p[3] << 24);
	float f;
	memcpy(&f, &v, sizeof f);
	return f;
}

}

bool glfParse(const unsigned char* data, size_t size, GLFONT* font, std::vector<unsigned char>* sheet) {
	// Only the words at offsets 4, 8, 12 and 16 are read; the rest of the 24-byte header is
	// ignored.
	if (data == nullptr || font == nullptr || sheet == nullptr || size < (size_t)GLF_HEADER_SIZE) return false;
	// Field by field: the file's header was once a raw struct holding a
	// pointer, so its layout must not depend on this build's word size.
	int texWidth = readInt32(data + 4);
	int texHeight = readInt32(data + 8);
	int firstChar = readInt32(data + 12);
	int lastChar = readInt32(data + 16);
	if (texWidth < 1 || texWidth > GLF_MAX_SHEET_SIDE || texHeight < 1 || texHeight > GLF_MAX_SHEET_SIDE) return false;
	if (firstChar < GLF_MIN_CHAR || lastChar > GLF_MAX_CHAR || firstChar > lastChar) return false;

	size_t count = (size_t)(lastChar - firstChar + 1);
	size_t sheetBytes = 2u * (size_t)texWidth * (size_t)texHeight;
	// The limits above bound every factor, so this sum cannot overflow. A 256 by 256 sheet with
	// codes 32 to 126 needs 24 + 95 x 24 + 131072 = 133376 bytes; any bytes past that are ignored.
	size_t needed = (size_t)GLF_HEADER_SIZE + count * GLF_GLYPH_SIZE + sheetBytes;
	if (size < needed) return false;

	FontGlyph* glyphs = new (std::nothrow) FontGlyph[count];
	if (glyphs == nullptr) return false;
	const unsigned char* p = data + GLF_HEADER_SIZE;
	for (size_t i = 0; i < count; i++, p += GLF_GLYPH_SIZE) {
		glyphs[i].width = readFloat32(p);
		glyphs[i].height = readFloat32(p + 4);
		glyphs[i].s1 = readFloat32(p + 8);
		glyphs[i].t1 = readFloat32(p + 12);
		glyphs[i].s2 = readFloat32(p + 16);
		glyphs[i].t2 = readFloat32(p + 20);
	}
	sheet->assign(p, p + sheetBytes);

	font->texWidth = texWidth;
	font->texHeight = texHeight;
	font->firstChar = firstChar;
	font->lastChar = lastChar;
	font->glyphs = glyphs;
	return true;
}

int glfGlyphIndex(const GLFONT* font, char c) {
	if (font == nullptr || font->glyphs == nullptr) return -1;
	// Bytes above 127 become negative codes, so 0xE9 is -23. With firstChar 32, 'A' (65) gives
	// index 33.
	int code = (signed char)c;
	if (code < font->firstChar || code > font->lastChar) return -1;
	return code - font->firstChar;
}

int glFontCreate(GLFONT* font, const char* path, unsigned int textureName) {
	if (font == nullptr || path == nullptr) return 0;
	FILE* f = fopen(path, "rb");
	if (f == nullptr) return 0;
	std::vector<unsigned char> data;
	long size = -1;
	if (fseek(f, 0, SEEK_END) == 0) size = ftell(f);
	if (size < GLF_HEADER_SIZE || size > GLF_MAX_FILE_SIZE || fseek(f, 0, SEEK_SET) != 0) {
		fclose(f);
		return 0;
	}
	data.resize((size_t)size);
	size_t got = fread(data.data(), 1, data.size(), f);
	fclose(f);
	if (got != data.size()) return 0;

	GLFONT parsed;
	std::vector<unsigned char> sheet;
	// The file is parsed into a local GLFONT first, so any failure up to here leaves *font and the
	// GL state unchanged.
	if (!glfParse(data.data(), data.size(), &parsed, &sheet)) return 0;

	GLuint name = textureName;
	if (name == 0) glGenTextures(1, &name);
	glBindTexture(GL_TEXTURE_2D, name);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
	// Each sheet row is 2 x texWidth bytes, which need not be a multiple of four. This alignment
	// setting stays in effect after the call.
	glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	// Internal format 2 keeps both channels, luminance and alpha, as the sheet stores them.
	glTexImage2D(GL_TEXTURE_2D, 0, 2, parsed.texWidth, parsed.texHeight, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
		sheet.data());

	// Reloading into a loaded font replaces its glyphs.
	delete[] font->glyphs;
	*font = parsed;
	// parsed.texture is still 0, so the name has to be set after the copy.
	font->texture = name;
	return 1;
}

void glFontDestroy(GLFONT* font) {
	if (font == nullptr) return;
	// Clearing the current font keeps glFontTextOut from reading the glyphs freed below.
	if (glFont == font) glFont = nullptr;
	delete[] font->glyphs;
	font->glyphs = nullptr;
}

void glFontBegin(GLFONT* font) {
	glEnable(GL_BLEND);
	// Blending is enabled even when no usable font is given; glFontEnd turns it off again.
	glFont = (font != nullptr && font->glyphs != nullptr) ? font : nullptr;
	if (glFont != nullptr) glBindTexture(GL_TEXTURE_2D, glFont->texture);
}

float glfTextWidth(const GLFONT* font, const char* text) {
	if (!font || !font->glyphs || !text) return 0;
	float width = 0;
	for (const char* c = text; *c != '\0'; c++) {
		int index = glfGlyphIndex(font, *c);
		if (index >= 0) width += font->glyphs[index].width;
	}
	return width;
}

void glFontTextOut(const char* text, float x, float y, float z) {
	if (glFont == nullptr || text == nullptr) return;
	// All glyphs go into one quad batch. Each quad runs down from y by the glyph height, and x
	// then advances by the glyph width.
	glBegin(GL_QUADS);
	for (const char* c = text; *c != '\0'; c++) {
		int index = glfGlyphIndex(glFont, *c);
		if (index < 0) continue;
		const FontGlyph& g = glFont->glyphs[index];
		glTexCoord2f(g.s1, g.t1);
		glVertex3f(x, y, z);
		glTexCoord2f(g.s1, g.t2);
		glVertex3f(x, y - g.height, z);
		glTexCoord2f(g.s2, g.t2);
		glVertex3f(x + g.width, y - g.height, z);
		glTexCoord2f(g.s2, g.t1);
		glVertex3f(x + g.width, y, z);
		x += g.width;
	}
	glEnd();
}

void glFontTextAt(const char* text, float x, float y, float scale) {
	glPushMatrix();
	glTranslatef(x, y, 0.0f);
	glScalef(scale, scale, scale);
	glFontTextOut(text, 0.0f, 0.0f, 0.0f);
	glPopMatrix();
}

void glFontEnd() {
	glFont = nullptr;
	glDisable(GL_BLEND);
}

float readableTextScale(float scale, int viewHeight) {
	// A view height of zero or less counts as 650. A scale of 20 in a 1300-high view gives unit 2
	// and 40, which is above the 28 floor. A scale of 5 in a 325-high view gives 2.5, which is
	// raised to 7 and then to 13.
	float unit = (float)(viewHeight > 0 ? viewHeight : 650) / 650.0f;
	float v = scale * unit;
	if (v < 14.0f * unit) v = 14.0f * unit;
	return v < 13.0f ? 13.0f : v;
}

float glFontTextWidth(const GLFONT* font, const char* text) {
	if (!font || !font->glyphs || !text) return 0.0f;
	float w = 0.0f;
	for (const char* c = text; *c; c++) {
		int i = glfGlyphIndex(font, *c);
		if (i >= 0) w += font->glyphs[i].width;
	}
	return w;
}

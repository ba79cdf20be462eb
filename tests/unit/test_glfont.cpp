// .glf parsing on bytes built here in the file's little-endian layout, and
// glFontCreate's failure paths on real files (they fail before any GL call).
#include "glfont.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void putInt(std::vector<unsigned char>* out, int32_t v) {
	uint32_t u = (uint32_t)v;
	for (int i = 0; i < 4; i++) out->push_back((unsigned char)(u >> (8 * i)));
}

void putFloat(std::vector<unsigned char>* out, float f) {
	int32_t v;
	memcpy(&v, &f, 4);
	putInt(out, v);
}

// A font file: glyph i has width i + 1, height 2 + i, s1 0.01 i, t1 0.02 i,
// s2 0.5 + 0.01 i, t2 0.25; sheet byte k is k & 255.
std::vector<unsigned char> makeGlf(int first, int last, int w, int h, int headerTexture = 4242) {
	// The bytes come in a fixed order. First are six header ints: texture, width, height, first,
	// last and one filler. Next come six floats for each of the last - first + 1 glyphs. Last come
	// 2 * w * h sheet bytes. For 32..126 at 8 x 4 that is 24 + 95 * 24 + 64 = 2368 bytes.
	std::vector<unsigned char> out;
	putInt(&out, headerTexture);
	putInt(&out, w);
	putInt(&out, h);
	putInt(&out, first);
	putInt(&out, last);
	putInt(&out, 0x7fffffff);	// stands where a pointer once was
	// When last is below first this loop runs zero times, so the file has a header and no glyphs.
	for (int i = 0; i <= last - first; i++) {
		putFloat(&out, (float)(i + 1));
		putFloat(&out, (float)(2 + i));
		putFloat(&out, 0.01f * i);
		putFloat(&out, 0.02f * i);
		putFloat(&out, 0.5f + 0.01f * i);
		putFloat(&out, 0.25f);
	}
	// The product is taken in 64 bits so 65536 x 65536 cannot overflow. Sheet bytes are written
	// only for a positive size under a million, so bad headers never build a huge buffer.
	if (w > 0 && h > 0 && (int64_t)w * h < 1000000) {
		for (int64_t k = 0; k < 2 * (int64_t)w * h; k++) out.push_back((unsigned char)(k & 255));
	}
	return out;
}

// Each field gets its own value and glyphs is null, so expectUntouched can tell a failed parse
// that wrote anything from one that left the font alone.
GLFONT sentinelFont() {
	GLFONT f;
	f.texture = 99;
	f.texWidth = 7;
	f.texHeight = 9;
	f.firstChar = 11;
	f.lastChar = 12;
	f.glyphs = nullptr;
	return f;
}

void expectUntouched(const GLFONT& f) {
	EXPECT_EQ(f.texture, 99u);
	EXPECT_EQ(f.texWidth, 7);
	EXPECT_EQ(f.texHeight, 9);
	EXPECT_EQ(f.firstChar, 11);
	EXPECT_EQ(f.lastChar, 12);
	EXPECT_EQ(f.glyphs, nullptr);
}

// mkstemp replaces the X's with a unique name and opens the file. An empty vector leaves an empty
// file. A failed open or a short write returns an empty string instead of a path.
std::string writeTemp(const std::vector<unsigned char>& bytes) {
	char path[] = "/tmp/talvok_glf_XXXXXX";
	int fd = mkstemp(path);
	if (fd < 0) return "";
	if (!bytes.empty() && write(fd, bytes.data(), bytes.size()) != (ssize_t)bytes.size()) path[0] = '\0';
	close(fd);
	return path;
}

}

TEST(GlfParse, ReadsHeaderGlyphsAndSheetFieldByField) {
	std::vector<unsigned char> file = makeGlf(32, 126, 8, 4);
	GLFONT font = sentinelFont();
	std::vector<unsigned char> sheet;
	// The header's texture is 4242 and the sentinel's is 99, so the check below shows that the
	// parser keeps the caller's texture name.
	ASSERT_TRUE(glfParse(file.data(), file.size(), &font, &sheet));
	EXPECT_EQ(font.texWidth, 8);
	EXPECT_EQ(font.texHeight, 4);
	EXPECT_EQ(font.firstChar, 32);
	EXPECT_EQ(font.lastChar, 126);
	EXPECT_EQ(font.texture, 99u) << "the file's texture name must not be taken";
	ASSERT_NE(font.glyphs, nullptr);
	for (int i = 0; i <= 94; i++) {
		EXPECT_FLOAT_EQ(font.glyphs[i].width, (float)(i + 1));
		EXPECT_FLOAT_EQ(font.glyphs[i].height, (float)(2 + i));
		EXPECT_FLOAT_EQ(font.glyphs[i].s1, 0.01f * i);
		EXPECT_FLOAT_EQ(font.glyphs[i].t1, 0.02f * i);
		EXPECT_FLOAT_EQ(font.glyphs[i].s2, 0.5f + 0.01f * i);
		EXPECT_FLOAT_EQ(font.glyphs[i].t2, 0.25f);
	}
	// The sheet is 2 * 8 * 4 = 64 bytes, so each byte equals its own index.
	ASSERT_EQ(sheet.size(), 64u);
	for (size_t k = 0; k < sheet.size(); k++) EXPECT_EQ(sheet[k], (unsigned char)k);
	glFontDestroy(&font);
	EXPECT_EQ(font.glyphs, nullptr);
}

TEST(GlfParse, AcceptsTrailingBytes) {
	std::vector<unsigned char> file = makeGlf(65, 70, 2, 2);
	// A 2 x 2 sheet is still 8 bytes after 13 extra bytes are added, so the parser reads only what
	// the header asks for.
	file.resize(file.size() + 13, 0xee);
	GLFONT font;
	std::vector<unsigned char> sheet;
	ASSERT_TRUE(glfParse(file.data(), file.size(), &font, &sheet));
	EXPECT_EQ(sheet.size(), 8u);
	glFontDestroy(&font);
}

TEST(GlfParse, EveryTruncationFailsAndLeavesFontUntouched) {
	std::vector<unsigned char> file = makeGlf(65, 67, 2, 2);
	// For 65..67 at 2 x 2 the file is 24 + 72 + 8 = 104 bytes. So every prefix of length 0 to 103
	// must fail.
	for (size_t n = 0; n < file.size(); n++) {
		GLFONT font = sentinelFont();
		std::vector<unsigned char> sheet;
		EXPECT_FALSE(glfParse(file.data(), n, &font, &sheet)) << "length " << n;
		expectUntouched(font);
	}
}

TEST(GlfParse, RejectsHeadersOutsideTheLimits) {
	struct Case {
		const char* what;
		int first, last, w, h;
	};
	const Case cases[] = {
		{"lastChar below firstChar", 100, 99, 4, 4},
		{"zero width", 32, 126, 0, 4},
		{"negative height", 32, 126, 4, -4},
		{"sheet side above the limit", 32, 126, 8192, 1},
		{"width x height overflowing 32 bits", 32, 33, 65536, 65536},
		{"firstChar far below any byte", -100000, 32, 4, 4},
		{"lastChar far above any byte", 32, 100000, 4, 4},
		{"glyph count overflowing", -2147483647, 2147483647, 4, 4},
	};
	for (const Case& c : cases) {
		// The file holds one glyph, plus a sheet only when the sizes are sane. The memcpy below
		// overwrites the first 20 bytes with texture 1 and the case's fields, and leaves the
		// filler int as makeGlf wrote it.
		std::vector<unsigned char> file = makeGlf(c.first, c.first, c.w, c.h);
		// Patch the real header in; pad so a size check alone cannot save us.
		std::vector<unsigned char> header;
		putInt(&header, 1);
		putInt(&header, c.w);
		putInt(&header, c.h);
		putInt(&header, c.first);
		putInt(&header, c.last);
		memcpy(file.data(), header.data(), 20);
		file.resize(file.size() + 4096, 0);
		GLFONT font = sentinelFont();
		std::vector<unsigned char> sheet;
		EXPECT_FALSE(glfParse(file.data(), file.size(), &font, &sheet)) << c.what;
		expectUntouched(font);
	}
}

TEST(GlfParse, GlyphIndexSkipsCharactersOutsideTheFont) {
	std::vector<unsigned char> file = makeGlf(32, 126, 2, 2);
	GLFONT font;
	std::vector<unsigned char> sheet;
	ASSERT_TRUE(glfParse(file.data(), file.size(), &font, &sheet));
	struct Case {
		char c;
		int index;
	};
	const Case cases[] = {
		{' ', 0}, {'A', 33}, {'~', 94}, {'\x1f', -1}, {'\x7f', -1}, {(char)0xC8, -1}, {(char)0x80, -1}, {'\0', -1},
	};
	// The space is the first glyph, so it maps to 0. 'A' is 65 - 32 = 33 and '~' is 126 - 32 = 94.
	// Control bytes, DEL and bytes above 127 all fall outside 32..126 and give -1.
	for (const Case& c : cases) EXPECT_EQ(glfGlyphIndex(&font, c.c), c.index) << (int)(signed char)c.c;
	glFontDestroy(&font);

	// A font that numbers glyphs from -128 covers the high bytes as signed codes.
	file = makeGlf(-128, 127, 2, 2);
	ASSERT_TRUE(glfParse(file.data(), file.size(), &font, &sheet));
	// 0xC8 as a signed code is -56. Counting from -128 gives an index of -56 + 128 = 72.
	EXPECT_EQ(glfGlyphIndex(&font, (char)0xC8), 0xC8 - 256 + 128);
	EXPECT_EQ(glfGlyphIndex(&font, 'A'), 65 + 128);
	glFontDestroy(&font);

	GLFONT empty;
	// A default GLFONT and a null pointer must both give -1 rather than an index.
	EXPECT_EQ(glfGlyphIndex(&empty, 'A'), -1);
	EXPECT_EQ(glfGlyphIndex(nullptr, 'A'), -1);
}

TEST(GlfCreate, MissingShortOrBadFilesReturnZeroAndLeaveFontAlone) {
	std::vector<unsigned char> good = makeGlf(32, 126, 4, 4);
	// This file drops the last sheet byte. The next one has last below first. Together with an
	// empty file and a path in a missing directory, that makes four files that cannot load.
	std::vector<unsigned char> truncated(good.begin(), good.end() - 1);
	std::vector<unsigned char> bad = makeGlf(50, 40, 4, 4);
	std::string paths[] = {writeTemp({}), writeTemp(truncated), writeTemp(bad), "/nonexistent/dir/font.glf"};
	for (const std::string& p : paths) {
		GLFONT font = sentinelFont();
		EXPECT_EQ(glFontCreate(&font, p.c_str(), 777), 0) << p;
		expectUntouched(font);
		// Only paths under /tmp/ are unlinked. Failed temp files come back as empty strings and
		// the missing path is never created, so both are skipped.
		if (p.rfind("/tmp/", 0) == 0) unlink(p.c_str());
	}
	GLFONT font = sentinelFont();
	EXPECT_EQ(glFontCreate(&font, "/tmp", 777), 0) << "a directory is no font";
	expectUntouched(font);
}

TEST(GlfDraw, BeginOnUnloadedFontLeavesNoCurrentFont) {
	// Only the font bookkeeping is checked here; drawing is covered with GL.
	GLFONT unloaded;
	// The global glFont is pointed at this font first, so destroying the font has to clear that
	// global.
	glFont = &unloaded;
	glFontDestroy(&unloaded);
	EXPECT_EQ(glFont, nullptr) << "destroying the current font must not leave it current";
}

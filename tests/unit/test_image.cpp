// decodeImageTexels on images written here with the toolkit's own writer
// and on the small PNG, BMP and JPEG seeds of fuzz_image: power-of-two
// padding, vertical flip, RGB or RGBA, BMP header variants. The header
// readers on hand-built headers, and hostile files under texture names
// (other formats' signatures, cut headers, huge sizes) refused before any
// decoder sees them.
#include "wxImageLoader.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <wx/image.h>
#include <wx/log.h>

namespace {

std::string tempPath(const char* name) {
	return std::string("/tmp/talvok_img_") + std::to_string(getpid()) + "_" + name;
}

// Pixel (x, y), y from the top as images store it.
unsigned char red(int x, int y) { return (unsigned char)(x * 2 + 1); }
unsigned char green(int x, int y) { return (unsigned char)(y * 3 + 2); }
unsigned char blue(int x, int y) { return (unsigned char)((x ^ y) & 255); }
unsigned char alphaOf(int x, int y) { return (unsigned char)((x + 7 * y) & 255); }

// The loader registers the toolkit's handlers on its first call; the
// writers used here are the same handlers.
void initHandlers() {
	ImageTexels unused;
	decodeImageTexels("/nonexistent", &unused);
}

std::string writeImage(int w, int h, bool alpha, wxBitmapType type, const char* name) {
	initHandlers();
	wxImage img(w, h);
	if (alpha) img.SetAlpha();
	for (int y = 0; y < h; y++)
		for (int x = 0; x < w; x++) {
			img.SetRGB(x, y, red(x, y), green(x, y), blue(x, y));
			if (alpha) img.SetAlpha(x, y, alphaOf(x, y));
		}
	std::string path = tempPath(name);
	wxLogNull quiet;
	if (!img.SaveFile(wxString::FromUTF8(path.c_str()), type)) return "";
	return path;
}

// Blocks of flat colour survive JPEG well: top half red, bottom half blue.
std::string writeBlocksJpeg(int w, int h, const char* name) {
	initHandlers();
	wxImage img(w, h);
	for (int y = 0; y < h; y++)
		for (int x = 0; x < w; x++) {
			if (y < h / 2) img.SetRGB(x, y, 230, 20, 20);
			else img.SetRGB(x, y, 20, 20, 230);
		}
	std::string path = tempPath(name);
	wxLogNull quiet;
	if (!img.SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_JPEG)) return "";
	return path;
}

const unsigned char* texel(const ImageTexels& t, int col, int row) {
	return &t.texels[((size_t)row * t.texWidth + col) * t.components];
}

bool paddingIsZero(const ImageTexels& t) {
	for (int row = 0; row < t.texHeight; row++)
		for (int col = 0; col < t.texWidth; col++) {
			if (col < t.width && row < t.height) continue;
			const unsigned char* p = texel(t, col, row);
			for (int c = 0; c < t.components; c++)
				if (p[c] != 0) return false;
		}
	return true;
}

}

TEST(ImageSize, PowerOfTwoByIntegers) {
	struct Case {
		int n;
		bool pow2;
		int next;
	};
	const Case cases[] = {
		{-4, false, 0}, {0, false, 0}, {1, true, 1}, {2, true, 2}, {3, false, 4}, {60, false, 64}, {64, true, 64},
		{100, false, 128}, {128, true, 128}, {8193, false, 16384}, {1 << 30, true, 1 << 30}, {(1 << 30) + 1, false, 0},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(isPowerOfTwo(c.n), c.pow2) << c.n;
		EXPECT_EQ(nextPowerOfTwo(c.n), c.next) << c.n;
	}
}

TEST(ImageDecode, ExactLayoutForLosslessFormats) {
	struct Case {
		const char* name;
		wxBitmapType type;
		int w, h;
		bool alpha;
		int texW, texH;
	};
	const Case cases[] = {
		{"a256.png", wxBITMAP_TYPE_PNG, 256, 256, true, 256, 256},
		{"a64x100.bmp", wxBITMAP_TYPE_BMP, 64, 100, false, 64, 128},
		{"a100x60.png", wxBITMAP_TYPE_PNG, 100, 60, false, 128, 64},
		{"a1.png", wxBITMAP_TYPE_PNG, 1, 1, false, 1, 1},
		{"a5x3.png", wxBITMAP_TYPE_PNG, 5, 3, true, 8, 4},
	};
	for (const Case& c : cases) {
		std::string path = writeImage(c.w, c.h, c.alpha, c.type, c.name);
		ASSERT_FALSE(path.empty()) << c.name;
		ImageTexels t;
		ASSERT_TRUE(decodeImageTexels(path.c_str(), &t)) << c.name;
		EXPECT_EQ(t.width, c.w) << c.name;
		EXPECT_EQ(t.height, c.h) << c.name;
		EXPECT_EQ(t.texWidth, c.texW) << c.name;
		EXPECT_EQ(t.texHeight, c.texH) << c.name;
		EXPECT_EQ(t.components, c.alpha ? 4 : 3) << c.name;
		ASSERT_EQ(t.texels.size(), (size_t)c.texW * c.texH * t.components) << c.name;
		int wrong = 0;
		for (int row = 0; row < c.h; row++)
			for (int col = 0; col < c.w; col++) {
				int y = c.h - 1 - row;	// texture row 0 is the image's bottom row
				const unsigned char* p = texel(t, col, row);
				if (p[0] != red(col, y) || p[1] != green(col, y) || p[2] != blue(col, y)) wrong++;
				if (c.alpha && p[3] != alphaOf(col, y)) wrong++;
			}
		EXPECT_EQ(wrong, 0) << c.name;
		EXPECT_TRUE(paddingIsZero(t)) << c.name;
		unlink(path.c_str());
	}
}

TEST(ImageDecode, JpegIsPaddedAndFlipped) {
	std::string path = writeBlocksJpeg(100, 60, "blocks.jpg");
	ASSERT_FALSE(path.empty());
	ImageTexels t;
	ASSERT_TRUE(decodeImageTexels(path.c_str(), &t));
	EXPECT_EQ(t.texWidth, 128);
	EXPECT_EQ(t.texHeight, 64);
	EXPECT_EQ(t.components, 3);
	const unsigned char* bottom = texel(t, 50, 0);
	EXPECT_GT(bottom[2], 180) << "texture row 0 holds the image's bottom (blue) row";
	EXPECT_LT(bottom[0], 70);
	const unsigned char* top = texel(t, 50, 59);
	EXPECT_GT(top[0], 180) << "texture row 59 holds the image's top (red) row";
	EXPECT_LT(top[2], 70);
	EXPECT_TRUE(paddingIsZero(t)) << "rows 60-63 and columns 100-127 are zero";
	unlink(path.c_str());
}

TEST(ImageDecode, RefusesWhatItCannotMakeATextureOf) {
	std::string text = tempPath("text.png");
	{
		std::ofstream out(text);
		out << "this is not an image at all, whatever its name says\n";
	}
	std::string empty = tempPath("empty.png");
	{ std::ofstream out(empty); }
	std::string good = writeImage(32, 32, false, wxBITMAP_TYPE_PNG, "cut.png");
	std::ifstream in(good, std::ios::binary);
	std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	std::string cut = tempPath("cut2.png");
	{
		std::ofstream out(cut, std::ios::binary);
		out.write(bytes.data(), 40);	// signature and part of the header
	}
	std::string wide = writeImage(IMAGE_MAX_SIDE + 1, 1, false, wxBITMAP_TYPE_PNG, "wide.png");
	ASSERT_FALSE(wide.empty());
	struct Case {
		const char* what;
		std::string path;
	};
	const Case cases[] = {
		{"missing", "/nonexistent/image.png"}, {"not an image", text}, {"empty", empty},
		{"truncated PNG", cut}, {"wider than the limit", wide}, {"a directory", "/tmp"},
	};
	for (const Case& c : cases) {
		ImageTexels t;
		EXPECT_FALSE(decodeImageTexels(c.path.c_str(), &t)) << c.what;
	}
	for (const std::string& p : {text, empty, good, cut, wide}) unlink(p.c_str());
}

namespace {

typedef std::vector<unsigned char> Bytes;

void put16be(Bytes* b, uint32_t v) {
	b->push_back((unsigned char)(v >> 8));
	b->push_back((unsigned char)v);
}

void put32be(Bytes* b, uint32_t v) {
	put16be(b, v >> 16);
	put16be(b, v & 0xffff);
}

void put16le(Bytes* b, uint32_t v) {
	b->push_back((unsigned char)v);
	b->push_back((unsigned char)(v >> 8));
}

void put32le(Bytes* b, uint32_t v) {
	put16le(b, v & 0xffff);
	put16le(b, v >> 16);
}

void setLe32(Bytes* b, size_t at, uint32_t v) {
	for (int k = 0; k < 4; k++) (*b)[at + k] = (unsigned char)(v >> (8 * k));
}

void putText(Bytes* b, const char* s) {
	b->insert(b->end(), s, s + strlen(s));
}

Bytes prefix(const Bytes& b, size_t n) {
	return Bytes(b.begin(), b.begin() + std::min(n, b.size()));
}

Bytes withTail(Bytes b, std::initializer_list<unsigned char> tail) {
	b.insert(b.end(), tail.begin(), tail.end());
	return b;
}

Bytes padded(Bytes b, size_t size) {
	if (b.size() < size) b.resize(size, 0);
	return b;
}

// Signature and IHDR (no CRC check is made before decoding), zero-padded to
// total bytes.
Bytes pngHeader(uint32_t w, uint32_t h, int depth, int colourType, size_t total) {
	Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
	put32be(&b, 13);
	putText(&b, "IHDR");
	put32be(&b, w);
	put32be(&b, h);
	b.push_back((unsigned char)depth);
	b.push_back((unsigned char)colourType);
	b.push_back(0);
	b.push_back(0);
	b.push_back(0);
	return padded(b, total);
}

// File header, an info header of headerSize bytes (12 for the core
// header), a zero palette when bits <= 8 (the colours named, or 2^bits),
// then pixelBytes zero bytes of pixels.
Bytes bmpHeader(uint32_t headerSize, int32_t w, int32_t h, int bits, int compression, uint32_t colours,
	size_t pixelBytes) {
	size_t entries = bits > 8 || bits < 1 ? 0 : colours > 0 ? colours : (size_t)1 << bits;
	size_t pixelsAt = 14 + headerSize + entries * (headerSize == 12 ? 3 : 4);
	Bytes b;
	putText(&b, "BM");
	put32le(&b, (uint32_t)(pixelsAt + pixelBytes));
	put32le(&b, 0);
	put32le(&b, (uint32_t)pixelsAt);
	put32le(&b, headerSize);
	if (headerSize == 12) {
		put16le(&b, (uint32_t)w);
		put16le(&b, (uint32_t)h);
		put16le(&b, 1);
		put16le(&b, (uint32_t)bits);
	} else {
		put32le(&b, (uint32_t)w);
		put32le(&b, (uint32_t)h);
		put16le(&b, 1);
		put16le(&b, (uint32_t)bits);
		put32le(&b, (uint32_t)compression);
		put32le(&b, 0);	// image size
		put32le(&b, 2835);
		put32le(&b, 2835);
		put32le(&b, colours);
		put32le(&b, 0);
	}
	return padded(b, pixelsAt + pixelBytes);
}

// SOI, an APP0 segment, then a frame header of the given marker with one
// component per sampling byte; zero-padded to total bytes.
Bytes jpegHeader(unsigned char marker, uint32_t w, uint32_t h, const std::vector<unsigned char>& sampling, size_t total) {
	Bytes b = {0xff, 0xd8, 0xff, 0xe0};
	put16be(&b, 16);
	putText(&b, "JFIF");
	for (int i = 0; i < 10; i++) b.push_back(i == 1 || i == 2 ? 1 : 0);	// NUL, version 1.1, density
	b.push_back(0xff);
	b.push_back(marker);
	put16be(&b, (uint32_t)(8 + 3 * sampling.size()));
	b.push_back(8);
	put16be(&b, h);
	put16be(&b, w);
	b.push_back((unsigned char)sampling.size());
	for (size_t i = 0; i < sampling.size(); i++) {
		b.push_back((unsigned char)(i + 1));
		b.push_back(sampling[i]);
		b.push_back(0);
	}
	return padded(b, total);
}

std::string writeBytes(const Bytes& b, const char* name) {
	std::string path = tempPath(name);
	std::ofstream out(path, std::ios::binary);
	out.write(reinterpret_cast<const char*>(b.data()), (std::streamsize)b.size());
	return out ? path : "";
}

Bytes readBytes(const std::string& path) {
	std::ifstream in(path, std::ios::binary);
	return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A BMP of the test pattern (red/green/blue above), 24 bits in BGR rows or
// 32 bits BGRA with alpha 255, stored bottom-up or top-down. At 32 bits the
// V4 and V5 headers state the layout as bit fields. (The toolkit does not
// read bit fields placed after a plain info header.)
Bytes patternBmp(uint32_t headerSize, int w, int h, int bits, bool topDown) {
	size_t stride = ((size_t)w * bits + 31) / 32 * 4;
	bool fields = bits == 32 && headerSize > 40;
	Bytes b = bmpHeader(headerSize, w, topDown ? -h : h, bits, fields ? 3 : 0, 0, 0);
	if (fields) {
		const uint32_t masks[4] = {0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000};
		for (int i = 0; i < 4; i++)
			setLe32(&b, 14 + 40 + 4 * i, masks[i]);
	}
	for (int r = 0; r < h; r++) {
		int y = topDown ? r : h - 1 - r;
		size_t start = b.size();
		for (int x = 0; x < w; x++) {
			b.push_back(blue(x, y));
			b.push_back(green(x, y));
			b.push_back(red(x, y));
			if (bits == 32) b.push_back(255);
		}
		b.resize(start + stride, 0);
	}
	setLe32(&b, 2, (uint32_t)b.size());
	return b;
}

// Where the header of a well-formed test image ends: IHDR, the info header,
// or the first frame header (these test files hold no 0xFF 0xCn elsewhere
// before it).
size_t headerEnd(const Bytes& b) {
	switch (sniffImageFormat(b.data(), b.size())) {
	case IMAGE_PNG: return 8 + 8 + 13;
	case IMAGE_BMP: return 14 + (b[14] | (b[15] << 8));
	case IMAGE_JPEG:
		for (size_t i = 2; i + 3 < b.size(); i++)
			if (b[i] == 0xff && b[i + 1] >= 0xc0 && b[i + 1] <= 0xcf && b[i + 1] != 0xc4)
				return i + 2 + (size_t)((b[i + 2] << 8) | b[i + 3]);
		return b.size() + 1;
	default: return 0;
	}
}

}

TEST(ImageHeader, FormatComesFromTheFirstBytesOnly) {
	struct Case {
		const char* what;
		Bytes bytes;
		ImageFormat format;
	};
	const Case cases[] = {
		{"PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}, IMAGE_PNG},
		{"PNG signature cut", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a}, IMAGE_UNKNOWN},
		{"BMP", {'B', 'M'}, IMAGE_BMP},
		{"JPEG", {0xff, 0xd8, 0xff}, IMAGE_JPEG},
		{"JPEG SOI alone", {0xff, 0xd8}, IMAGE_UNKNOWN},
		{"GIF", {'G', 'I', 'F', '8', '9', 'a'}, IMAGE_UNKNOWN},
		{"TIFF little-endian", {'I', 'I', 42, 0}, IMAGE_UNKNOWN},
		{"TIFF big-endian", {'M', 'M', 0, 42}, IMAGE_UNKNOWN},
		{"PNM", {'P', '6', '\n'}, IMAGE_UNKNOWN},
		{"PCX", {0x0a, 0x05, 0x01, 0x08}, IMAGE_UNKNOWN},
		{"ICO", {0, 0, 1, 0, 1, 0}, IMAGE_UNKNOWN},
		{"OS/2 bitmap array", {'B', 'A'}, IMAGE_UNKNOWN},
		{"empty", {}, IMAGE_UNKNOWN},
	};
	for (const Case& c : cases) {
		Bytes b = c.bytes;	// exactly sized, so over-reads show under ASan
		EXPECT_EQ(sniffImageFormat(b.data(), b.size()), c.format) << c.what;
	}
	EXPECT_EQ(sniffImageFormat(nullptr, 8), IMAGE_UNKNOWN);
}

// Sizes each reader gives for well-formed headers, and the malformed ones
// it refuses. checkImageHeader adds the limit: 0 < side <= IMAGE_MAX_SIDE.
TEST(ImageHeader, SizesFromHeadersAndRefusals) {
	const int M = IMAGE_MAX_SIDE;
	struct Case {
		const char* what;
		Bytes bytes;
		bool readable;	// the format's reader accepts it
		int w, h;	// as read
		bool withinLimit;	// checkImageHeader accepts it
	};
	Bytes noIhdr = pngHeader(4, 4, 8, 2, 64);
	memcpy(&noIhdr[12], "IDAT", 4);
	Bytes jpegScanFirst = {0xff, 0xd8, 0xff, 0xda, 0, 2, 0xff, 0xc0, 0, 11, 8, 0, 8, 0, 8, 1, 1, 0x11, 0};
	Bytes jpegFill = {0xff, 0xd8, 0xff, 0xff, 0xff, 0xd0, 0xff, 0xc2, 0, 11, 8, 0, 3, 0, 5, 1, 1, 0x11, 0};
	Bytes jpegGarbage = {0xff, 0xd8, 0xff, 0xe0, 0, 2, 0x12, 0xff, 0xc0, 0, 11, 8, 0, 8, 0, 8, 1, 1, 0x11, 0};
	Bytes jpegShortLength = {0xff, 0xd8, 0xff, 0xe0, 0, 1, 0xff, 0xc0, 0, 11, 8, 0, 8, 0, 8, 1, 1, 0x11, 0};
	Bytes jpegLongSegment = {0xff, 0xd8, 0xff, 0xe1, 0x10, 0x00, 0xff, 0xc0, 0, 11, 8, 0, 8, 0, 8, 1, 1, 0x11, 0};
	Bytes jpegEoiFirst = {0xff, 0xd8, 0xff, 0xd9, 0xff, 0xc0, 0, 11, 8, 0, 8, 0, 8, 1, 1, 0x11, 0};
	const Case cases[] = {
		{"PNG RGB", pngHeader(100, 60, 8, 2, 64), true, 100, 60, true},
		{"PNG 16-bit RGBA at the limit", pngHeader(M, 1, 16, 6, 128), true, M, 1, true},
		{"PNG wider than the limit", pngHeader(M + 1, 1, 8, 0, 64), true, M + 1, 1, false},
		{"PNG zero height", pngHeader(5, 0, 8, 2, 64), true, 5, 0, false},
		{"PNG sides past 2^31", pngHeader(0x80000000u, 1, 8, 0, 64), false, 0, 0, false},
		{"PNG 65535^2 in 100 bytes", pngHeader(65535, 65535, 8, 6, 100), false, 0, 0, false},
		{"PNG 8192^2 in 200 bytes", pngHeader(M, M, 8, 2, 200), false, 0, 0, false},
		{"PNG bad colour type", pngHeader(4, 4, 8, 5, 64), false, 0, 0, false},
		{"PNG bad bit depth", pngHeader(4, 4, 3, 0, 64), false, 0, 0, false},
		{"PNG chunk other than IHDR first", noIhdr, false, 0, 0, false},
		{"BMP info header", bmpHeader(40, 3, 2, 24, 0, 0, 24), true, 3, 2, true},
		{"BMP top-down", bmpHeader(40, 3, -2, 24, 0, 0, 24), true, 3, 2, true},
		{"BMP core header", bmpHeader(12, 3, 2, 24, 0, 0, 24), true, 3, 2, true},
		{"BMP V4 header, bit fields", bmpHeader(108, 2, 2, 32, 3, 0, 16), true, 2, 2, true},
		{"BMP V5 header, 16 bits", bmpHeader(124, 2, 2, 16, 0, 0, 8), true, 2, 2, true},
		{"BMP V2 and V3 headers", bmpHeader(52, 1, 1, 8, 0, 0, 4), true, 1, 1, true},
		{"BMP RLE8, end code only", withTail(bmpHeader(40, 300, 200, 8, 1, 0, 0), {0, 1}), true, 300, 200, true},
		{"BMP RLE8 runs, literal run, delta", withTail(bmpHeader(40, 3, 3, 8, 1, 0, 0),
			{3, 1, 0, 0, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 0, 2, 7, 0, 1}), true, 3, 3, true},
		{"BMP RLE4 runs and odd literal run", withTail(bmpHeader(40, 5, 2, 4, 2, 0, 0),
			{5, 0x12, 0, 0, 0, 3, 0x12, 0x30, 2, 0x45, 0, 1}), true, 5, 2, true},
		{"BMP indices within a 2-colour palette", withTail(bmpHeader(40, 2, 1, 8, 0, 2, 0), {1, 1, 0, 0}), true, 2, 1,
			true},
		{"BMP index past a 2-colour palette", withTail(bmpHeader(40, 2, 1, 8, 0, 2, 0), {1, 2, 0, 0}), false, 0, 0,
			false},
		{"BMP 4-bit, padding nibble ignored", withTail(bmpHeader(40, 3, 1, 4, 0, 3, 0), {0x12, 0x05, 0, 0}), true,
			3, 1, true},
		{"BMP 4-bit index past 3 colours", withTail(bmpHeader(40, 3, 1, 4, 0, 3, 0), {0x12, 0x30, 0, 0}), false, 0,
			0, false},
		{"BMP 1-bit, padding bit ignored", withTail(bmpHeader(40, 9, 1, 1, 0, 1, 0), {0, 0x40, 0, 0}), true, 9, 1,
			true},
		{"BMP 1-bit index past 1 colour", withTail(bmpHeader(40, 9, 1, 1, 0, 1, 0), {0, 0x80, 0, 0}), false, 0, 0,
			false},
		{"BMP RLE8 run of an index past the palette", withTail(bmpHeader(40, 3, 1, 8, 1, 4, 0), {3, 4, 0, 1}),
			false, 0, 0, false},
		{"BMP RLE4 literal index past the palette", withTail(bmpHeader(40, 3, 1, 4, 2, 2, 0),
			{0, 3, 0x01, 0x20, 0, 1}), false, 0, 0, false},
		{"BMP pixels starting inside the palette", [] {
			Bytes b = bmpHeader(40, 2, 1, 8, 0, 4, 4);
			setLe32(&b, 10, 14 + 40 + 4 * 3);
			return b;
		}(), false, 0, 0, false},
		{"BMP RLE8 run past the row's end", withTail(bmpHeader(40, 3, 2, 8, 1, 0, 0), {4, 1, 0, 1}),
			false, 0, 0, false},
		{"BMP RLE8 literal run past the row's end", withTail(bmpHeader(40, 3, 2, 8, 1, 0, 0),
			{0, 4, 1, 2, 3, 4, 0, 1}), false, 0, 0, false},
		{"BMP RLE4 literal run past the row's end", withTail(bmpHeader(40, 3, 2, 4, 2, 0, 0),
			{0, 4, 0x12, 0x34, 0, 1}), false, 0, 0, false},
		{"BMP RLE8 literal run cut short", withTail(bmpHeader(40, 8, 2, 8, 1, 0, 0), {0, 6, 1, 2, 3}),
			false, 0, 0, false},
		{"BMP RLE8 delta out of the bitmap", withTail(bmpHeader(40, 3, 2, 8, 1, 0, 0), {0, 2, 0, 2, 0, 1}),
			false, 0, 0, false},
		{"BMP RLE8 rows past the top", withTail(bmpHeader(40, 3, 1, 8, 1, 0, 0), {3, 1, 0, 0, 3, 1, 0, 1}),
			false, 0, 0, false},
		{"BMP RLE8 without an end code", withTail(bmpHeader(40, 3, 2, 8, 1, 0, 0), {3, 1, 0, 0}),
			false, 0, 0, false},
		{"BMP last row's padding left out", bmpHeader(40, 3, 2, 24, 0, 0, 12 + 9), true, 3, 2, true},
		{"BMP rows missing", bmpHeader(40, 3, 2, 24, 0, 0, 12 + 8), false, 0, 0, false},
		{"BMP 65535^2 in 60 bytes", bmpHeader(40, 65535, 65535, 24, 0, 0, 6), false, 0, 0, false},
		{"BMP INT_MIN height", bmpHeader(40, 4, INT32_MIN, 24, 0, 0, 6), false, 0, 0, false},
		{"BMP 2^31-1 sides in 68 bytes", bmpHeader(40, INT32_MAX, INT32_MAX, 1, 0, 0, 6), false, 0, 0, false},
		{"BMP RLE8 larger than the limit", withTail(bmpHeader(40, 1, M + 1, 8, 1, 0, 0), {0, 1}), true, 1, M + 1,
			false},
		{"BMP negative width", bmpHeader(40, -3, 2, 24, 0, 0, 24), false, 0, 0, false},
		{"BMP zero width", bmpHeader(40, 0, 2, 24, 0, 0, 24), true, 0, 2, false},
		{"BMP top-down RLE", bmpHeader(40, 3, -2, 8, 1, 0, 6), false, 0, 0, false},
		{"BMP RLE4 at 8 bits", bmpHeader(40, 3, 2, 8, 2, 0, 6), false, 0, 0, false},
		{"BMP bit fields at 24 bits", bmpHeader(40, 3, 2, 24, 3, 0, 24), false, 0, 0, false},
		{"BMP embedded JPEG", bmpHeader(40, 3, 2, 0, 4, 0, 6), false, 0, 0, false},
		{"BMP 7 bits", bmpHeader(40, 3, 2, 7, 0, 0, 6), false, 0, 0, false},
		{"BMP 300 palette colours", bmpHeader(40, 2, 2, 8, 0, 300, 8), false, 0, 0, false},
		{"BMP 17 colours at 4 bits", bmpHeader(40, 2, 2, 4, 0, 17, 8), false, 0, 0, false},
		{"BMP OS/2 2.x header", bmpHeader(64, 2, 2, 24, 0, 0, 16), false, 0, 0, false},
		{"BMP header size past the end", prefix(bmpHeader(124, 2, 2, 24, 0, 0, 0), 100), false, 0, 0, false},
		{"JPEG baseline", jpegHeader(0xc0, 16, 8, {0x22, 0x11, 0x11}, 64), true, 16, 8, true},
		{"JPEG progressive grey", jpegHeader(0xc2, 9, 9, {0x11}, 64), true, 9, 9, true},
		{"JPEG fill bytes and a restart marker", jpegFill, true, 5, 3, true},
		{"JPEG 65535^2 in 80 bytes", jpegHeader(0xc0, 65535, 65535, {0x11}, 80), false, 0, 0, false},
		{"JPEG at the limit in 1 MB", jpegHeader(0xc1, M, M, {0x11}, 1 << 20), true, M, M, true},
		{"JPEG at the limit in 200 bytes", jpegHeader(0xc0, M, M, {0x22, 0x11, 0x11}, 200), false, 0, 0, false},
		{"JPEG wider than the limit", jpegHeader(0xc0, M + 8, 8, {0x11}, 2048), true, M + 8, 8, false},
		{"JPEG zero height", jpegHeader(0xc0, 8, 0, {0x11}, 64), true, 8, 0, false},
		{"JPEG no components", jpegHeader(0xc0, 8, 8, {}, 64), false, 0, 0, false},
		{"JPEG five components", jpegHeader(0xc0, 8, 8, {0x11, 0x11, 0x11, 0x11, 0x11}, 64), false, 0, 0, false},
		{"JPEG sampling factor 0", jpegHeader(0xc0, 8, 8, {0x10}, 64), false, 0, 0, false},
		{"JPEG sampling factor 5", jpegHeader(0xc0, 8, 8, {0x51}, 64), false, 0, 0, false},
		{"JPEG DHT is no frame header", jpegHeader(0xc4, 8, 8, {0x11}, 64), false, 0, 0, false},
		{"JPEG scan before the frame header", jpegScanFirst, false, 0, 0, false},
		{"JPEG EOI before the frame header", jpegEoiFirst, false, 0, 0, false},
		{"JPEG garbage between segments", jpegGarbage, false, 0, 0, false},
		{"JPEG segment length below 2", jpegShortLength, false, 0, 0, false},
		{"JPEG segment past the end", jpegLongSegment, false, 0, 0, false},
	};
	for (const Case& c : cases) {
		const Bytes& b = c.bytes;
		int w = -1, h = -1;
		bool read = false;
		switch (sniffImageFormat(b.data(), b.size())) {
		case IMAGE_PNG: read = readPngSize(b.data(), b.size(), &w, &h); break;
		case IMAGE_BMP: read = readBmpSize(b.data(), b.size(), &w, &h); break;
		case IMAGE_JPEG: read = readJpegSize(b.data(), b.size(), &w, &h); break;
		default: ADD_FAILURE() << c.what << ": not sniffed";
		}
		EXPECT_EQ(read, c.readable) << c.what;
		if (c.readable && read) {
			EXPECT_EQ(w, c.w) << c.what;
			EXPECT_EQ(h, c.h) << c.what;
		}
		int cw = -1, ch = -1;
		ImageFormat f = checkImageHeader(b.data(), b.size(), IMAGE_MAX_SIDE, &cw, &ch);
		EXPECT_EQ(f != IMAGE_UNKNOWN, c.withinLimit) << c.what;
		if (f == IMAGE_UNKNOWN) {
			EXPECT_EQ(cw, -1) << c.what << ": sizes are written only on success";
		} else {
			EXPECT_EQ(cw, c.w) << c.what;
			EXPECT_EQ(ch, c.h) << c.what;
		}
		// Every cut through the header is refused, never read past.
		if (c.withinLimit) {
			size_t end = headerEnd(b);
			ASSERT_LE(end, b.size()) << c.what;
			for (size_t n = 0; n < end; n++) {
				Bytes cut = prefix(b, n);
				EXPECT_EQ(checkImageHeader(cut.data(), cut.size(), IMAGE_MAX_SIDE, &cw, &ch), IMAGE_UNKNOWN)
					<< c.what << " cut to " << n << " bytes";
			}
		}
	}
}

// The fuzz seeds cover the variants: PNG grey, 16-bit, 1-bit, palette with
// transparency; BMP from 1 to 32 bits, core/V4/V5 headers, top-down, bit
// fields, RLE4/RLE8; JPEG baseline, 4:2:0, grey, progressive, CMYK. Each
// name ends in _<width>x<height>.
TEST(ImageDecode, EverySeedVariantDecodesToItsSize) {
	const std::string dir = std::string(TALVOK_SOURCE_DIR) + "/fuzz/corpus/image/";
	DIR* d = opendir(dir.c_str());
	ASSERT_NE(d, nullptr) << dir;
	std::vector<std::string> names;
	while (dirent* e = readdir(d))
		if (e->d_name[0] != '.') names.push_back(e->d_name);
	closedir(d);
	ASSERT_FALSE(names.empty());
	for (const std::string& name : names) {
		int w = 0, h = 0;
		size_t us = name.rfind('_');
		ASSERT_TRUE(us != std::string::npos && sscanf(name.c_str() + us, "_%dx%d.", &w, &h) == 2) << name;
		Bytes b = readBytes(dir + name);
		int hw = 0, hh = 0;
		EXPECT_NE(checkImageHeader(b.data(), b.size(), IMAGE_MAX_SIDE, &hw, &hh), IMAGE_UNKNOWN) << name;
		EXPECT_EQ(hw, w) << name;
		EXPECT_EQ(hh, h) << name;
		ImageTexels t;
		ASSERT_TRUE(decodeImageTexels((dir + name).c_str(), &t)) << name;
		EXPECT_EQ(t.width, w) << name;
		EXPECT_EQ(t.height, h) << name;
		EXPECT_EQ(t.texWidth, nextPowerOfTwo(w)) << name;
		EXPECT_EQ(t.texHeight, nextPowerOfTwo(h)) << name;
		EXPECT_TRUE(paddingIsZero(t)) << name;
	}
}

// Rows stored bottom-up or top-down come out the same way up, through each
// header variant the game may meet.
TEST(ImageDecode, BmpHeaderVariantsAndRowOrder) {
	struct Case {
		const char* what;
		uint32_t headerSize;
		int bits;
		bool topDown;
	};
	const Case cases[] = {
		{"info header", 40, 24, false},
		{"info header, top-down", 40, 24, true},
		{"core header", 12, 24, false},
		{"info header, 32 bits", 40, 32, false},
		{"V4 header, top-down bit fields", 108, 32, true},
		{"V5 header, bit fields", 124, 32, false},
	};
	const int w = 7, h = 5;
	for (const Case& c : cases) {
		std::string path = writeBytes(patternBmp(c.headerSize, w, h, c.bits, c.topDown), "variant.png");
		ImageTexels t;
		ASSERT_TRUE(decodeImageTexels(path.c_str(), &t)) << c.what;
		ASSERT_EQ(t.width, w) << c.what;
		ASSERT_EQ(t.height, h) << c.what;
		int wrong = 0;
		for (int row = 0; row < h; row++)
			for (int col = 0; col < w; col++) {
				int y = h - 1 - row;
				const unsigned char* p = texel(t, col, row);
				if (p[0] != red(col, y) || p[1] != green(col, y) || p[2] != blue(col, y)) wrong++;
				if (t.components == 4 && p[3] != 255) wrong++;
			}
		EXPECT_EQ(wrong, 0) << c.what;
		unlink(path.c_str());
	}
}

// Files put in place of a PNG texture: other formats with hostile headers,
// cut and oversized headers of the three formats, random bytes. None is an
// image; none reaches a decoder except where noted.
TEST(ImageDecode, HostileFilesUnderATextureNameGiveNoImage) {
	struct Case {
		const char* what;
		Bytes bytes;
		bool headerPasses;	// well-formed header, broken data: the decoder refuses
	};
	// Each of these made the toolkit's reader, when it was reached through
	// wxBITMAP_TYPE_ANY, crash (PCX, TGA) or ask for hundreds of megabytes
	// or gigabytes (GIF, TIFF) before failing.
	Bytes pcx = {0x0a, 0x00};
	pcx.resize(60, 0x08);
	Bytes tga = {0, 1, 1, 0xff, 0xff, 0xff, 0xff, 24, 0, 0, 0, 0, 4, 0, 4, 0, 8, 0};	// colour map from 65535
	tga.resize(38, 0);
	Bytes gif;
	putText(&gif, "GIF89a");
	const unsigned char gifRest[] = {0x30, 0x75, 0xc0, 0x5d, 0, 0, 0, ',', 0, 0, 0, 0, 0x30, 0x75, 0xc0, 0x5d, 0, 8, 2,
		0, 0, ';'};	// a 30000 x 24000 screen and image
	gif.insert(gif.end(), gifRest, gifRest + sizeof gifRest);
	Bytes tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 9, 0};
	const uint32_t tags[9][2] = {{256, 30000}, {257, 24000}, {258, 8}, {259, 1}, {262, 1}, {273, 8}, {277, 1},
		{278, 24000}, {279, 720000000}};
	for (const auto& tag : tags) {
		put16le(&tiff, tag[0]);
		put16le(&tiff, tag[0] == 258 || tag[0] == 259 || tag[0] == 262 || tag[0] == 277 ? 3 : 4);	// short or long
		put32le(&tiff, 1);
		put32le(&tiff, tag[1]);
	}
	put32le(&tiff, 0);
	// Other formats' signatures with hostile headers.
	Bytes pnm;
	putText(&pnm, "P6\n30000 24000\n255\n");
	Bytes pgm;
	putText(&pgm, "P5 2 2 0\nabcd");
	Bytes ico = {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 32, 0, 0xff, 0xff, 0xff, 0x7f, 22, 0, 0, 0};
	Bytes xpm;
	putText(&xpm, "/* XPM */\nstatic char *x[] = {\"99999 99999 1 1\",");
	Bytes random(3000);
	uint32_t seed = 12345;
	for (unsigned char& v : random) {
		seed = seed * 1664525u + 1013904223u;
		v = (unsigned char)(seed >> 24);
	}
	Bytes pngGarbage = pngHeader(16, 16, 8, 2, 200);
	for (size_t i = 33; i < pngGarbage.size(); i++) pngGarbage[i] = (unsigned char)(i * 7);
	Bytes jpegNoScan = jpegHeader(0xc0, 16, 16, {0x11}, 80);
	Bytes jpegNoScanEnd = {0xff, 0xd9};
	jpegNoScan.insert(jpegNoScan.end(), jpegNoScanEnd.begin(), jpegNoScanEnd.end());
	Bytes jpegBadPrecision = jpegHeader(0xc0, 16, 16, {0x11}, 80);
	jpegBadPrecision[24] = 0;	// 0-bit samples
	// A literal run of 255 pixels in a 5-pixel row: the toolkit's decoder
	// wrote them all.
	Bytes bmpLongLiteral = bmpHeader(40, 5, 3, 8, 1, 256, 0);
	bmpLongLiteral.push_back(0);
	bmpLongLiteral.push_back(255);
	bmpLongLiteral.resize(bmpLongLiteral.size() + 256, 1);
	bmpLongLiteral.push_back(0);
	bmpLongLiteral.push_back(1);
	Bytes bmpSmallPalette = bmpHeader(40, 5, 3, 8, 0, 2, 0);
	bmpSmallPalette.resize(bmpSmallPalette.size() + 3 * 8, 0x9f);	// every index 159
	// Pixels said to start inside the palette: the toolkit read the RLE
	// data after the palette instead, whose literal run of 36 pixels then
	// overran the 5 x 3 image.
	Bytes bmpBackwards = bmpHeader(40, 5, 3, 8, 1, 3, 0);
	setLe32(&bmpBackwards, 10, 54);
	bmpBackwards[54] = 0;
	bmpBackwards[55] = 1;	// end of bitmap where the offset points
	bmpBackwards.push_back(0);
	bmpBackwards.push_back(36);
	bmpBackwards.resize(bmpBackwards.size() + 36, 0xba);
	bmpBackwards.push_back(0);
	bmpBackwards.push_back(1);
	const Case cases[] = {
		{"PCX, 60 bytes", pcx, false},
		{"TGA colour map past the end, 38 bytes", tga, false},
		{"GIF 30000 x 24000, 28 bytes", gif, false},
		{"GIF signature only", prefix(gif, 6), false},
		{"TIFF 30000 x 24000, 122 bytes", tiff, false},
		{"TIFF header only", prefix(tiff, 8), false},
		{"PNM 30000 x 24000", pnm, false},
		{"PGM with zero maximum", pgm, false},
		{"ICO", ico, false},
		{"XPM", xpm, false},
		{"random bytes", random, false},
		{"empty", Bytes(), false},
		{"PNG signature only", prefix(pngHeader(1, 1, 8, 2, 8), 8), false},
		{"PNG cut in IHDR", prefix(pngGarbage, 20), false},
		{"PNG 65535^2", pngHeader(65535, 65535, 8, 6, 60), false},
		{"PNG garbage after IHDR", pngGarbage, true},
		{"BMP cut in the info header", prefix(patternBmp(40, 4, 4, 24, false), 30), false},
		{"BMP rows cut short", prefix(patternBmp(40, 64, 64, 24, false), 2000), false},
		{"BMP 65535^2", bmpHeader(40, 65535, -65535, 32, 0, 0, 26), false},
		{"BMP RLE8 literal run of 255 in a row of 5", bmpLongLiteral, false},
		{"BMP indices far past a 2-colour palette", bmpSmallPalette, false},
		{"BMP RLE8 whose pixels start inside the palette", bmpBackwards, false},
		{"JPEG SOI and APP0 only", prefix(jpegNoScan, 20), false},
		{"JPEG 65535^2", jpegHeader(0xc0, 65535, 65535, {0x22, 0x11, 0x11}, 83), false},
		{"JPEG without tables or scan", jpegNoScan, true},
		{"JPEG with 0-bit samples", jpegBadPrecision, true},
	};
	for (const Case& c : cases) {
		int w = 0, h = 0;
		EXPECT_EQ(checkImageHeader(c.bytes.data(), c.bytes.size(), IMAGE_MAX_SIDE, &w, &h) != IMAGE_UNKNOWN,
			c.headerPasses) << c.what;
		ImageTexels t;
		EXPECT_FALSE(decodeImageBytes(c.bytes.data(), c.bytes.size(), &t)) << c.what;
		std::string path = writeBytes(c.bytes, "hostile.png");
		ASSERT_FALSE(path.empty()) << c.what;
		EXPECT_FALSE(decodeImageTexels(path.c_str(), &t)) << c.what;
		EXPECT_TRUE(t.texels.empty()) << c.what;
		unlink(path.c_str());
	}
}

// Something other than a regular file under a texture name: refused without
// reading, and a FIFO without blocking on it.
TEST(ImageDecode, OnlyRegularFilesAreRead) {
	std::string fifo = tempPath("fifo.png");
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	ImageTexels t;
	EXPECT_FALSE(decodeImageTexels(fifo.c_str(), &t));
	EXPECT_FALSE(decodeImageTexels("/dev/zero", &t));
	EXPECT_FALSE(decodeImageTexels(nullptr, &t));
	unlink(fifo.c_str());
}

// Anisotropic filtering of surface textures: at most 4 samples, none beyond
// what the driver offers, and none on Mesa's software rasterisers, whose
// filter takes a sample per step of the slant whatever the limit (a surface
// seen edge-on held a frame for seconds).
TEST(TextureAnisotropy, BoundedByTheDriverAndOffOnSoftwareRasterisers) {
	struct Case {
		const char* renderer;
		float most, expected;
	} cases[] = {
		{"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", 16.0f, 4.0f},
		{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 2.0f, 2.0f},
		{"Some GPU", 1.0f, 1.0f},
		{"Some GPU", 0.0f, 1.0f},
		{"llvmpipe (LLVM 15.0.6, 256 bits)", 16.0f, 1.0f},
		{"softpipe", 16.0f, 1.0f},
		{nullptr, 16.0f, 4.0f},
	};
	for (const Case& c : cases)
		EXPECT_FLOAT_EQ(c.expected, anisotropyFor(c.renderer, c.most)) << (c.renderer ? c.renderer : "(none)");
}

// decodeImageTexels on images written here with the toolkit's own writer:
// power-of-two padding, vertical flip, RGB or RGBA, and refusal of files
// that are missing, undecodable or too large.
#include "wxImageLoader.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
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

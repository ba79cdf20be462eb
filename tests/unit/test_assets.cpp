// Every file the content pipeline lists in data/MANIFEST.txt exists and
// loads through the game's own readers. Models are checked elsewhere.
#include "MD2_File.h"
#include "OggLoader.h"
#include "glfont.h"
#include "wxImageLoader.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <sys/stat.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string DATA = TALVOK_DATA_DIR;

struct Entry {
	std::string kind;
	std::string path;
	int line;
};

bool readManifest(std::vector<Entry>* entries) {
	std::ifstream in(DATA + "/MANIFEST.txt");
	if (!in) return false;
	std::string line;
	int n = 0;
	while (std::getline(in, line)) {
		n++;
		if (!line.empty() && line.back() == '\r') line.pop_back();
		if (line.empty() || line[0] == '#') continue;
		size_t tab = line.find('\t');
		Entry e;
		e.line = n;
		if (tab == std::string::npos) {
			e.kind = "";	// reported as malformed below
			e.path = line;
		} else {
			e.kind = line.substr(0, tab);
			e.path = line.substr(tab + 1);
		}
		entries->push_back(e);
	}
	return true;
}

bool isFile(const std::string& path) {
	struct stat st;
	return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}

TEST(Assets, ManifestEntriesExistAndDecode) {
	std::vector<Entry> entries;
	if (!readManifest(&entries)) GTEST_SKIP() << "no " << DATA << "/MANIFEST.txt yet: content not generated";
	ASSERT_FALSE(entries.empty()) << "empty manifest";
	int checked = 0;
	for (const Entry& e : entries) {
		std::string where = "MANIFEST.txt line " + std::to_string(e.line) + ": " + e.path;
		const char* kinds[] = {"image", "ogg", "font", "shader", "model", "mtl", "md2", "text"};
		bool known = false;
		for (const char* k : kinds) known = known || e.kind == k;
		EXPECT_TRUE(known) << where << ": unknown kind '" << e.kind << "'";
		EXPECT_TRUE(e.path.find("..") == std::string::npos && !e.path.empty() && e.path[0] != '/')
			<< where << ": paths are relative to the data directory";
		std::string full = DATA + "/" + e.path;
		if (!isFile(full)) {
			ADD_FAILURE() << where << ": missing";
			continue;
		}
		if (e.kind == "image") {
			ImageTexels t;
			if (!decodeImageTexels(full.c_str(), &t)) {
				ADD_FAILURE() << where << ": does not decode";
				continue;
			}
			// Padding would show black borders through texture coordinates
			// that expect the whole image.
			EXPECT_TRUE(isPowerOfTwo(t.width) && isPowerOfTwo(t.height))
				<< where << ": " << t.width << " x " << t.height << " is not a power of two";
			checked++;
		} else if (e.kind == "ogg") {
			std::vector<char> pcm;
			int channels = 0;
			long rate = 0;
			if (!decodeOgg(full.c_str(), &pcm, &channels, &rate)) {
				ADD_FAILURE() << where << ": does not decode";
				continue;
			}
			EXPECT_TRUE(channels == 1 || channels == 2) << where;
			EXPECT_FALSE(pcm.empty()) << where;
			checked++;
		} else if (e.kind == "font") {
			std::ifstream in(full, std::ios::binary);
			std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
			GLFONT font;
			std::vector<unsigned char> sheet;
			if (!glfParse(bytes.data(), bytes.size(), &font, &sheet)) {
				ADD_FAILURE() << where << ": does not parse";
				continue;
			}
			for (int c = 32; c <= 126; c++) {
				int index = glfGlyphIndex(&font, (char)c);
				EXPECT_GE(index, 0) << where << ": no glyph for code " << c;
				if (index >= 0) EXPECT_GT(font.glyphs[index].width, 0.0f) << where << ": code " << c;
			}
			glFontDestroy(&font);
			checked++;
		} else if (e.kind == "md2") {
			std::ifstream in(full, std::ios::binary);
			std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
			const char* why = md2Check(bytes.data(), bytes.size(), nullptr);
			EXPECT_EQ(nullptr, why) << where << ": " << (why ? why : "");
			checked++;
		} else if (e.kind == "shader" || e.kind == "text") {
			std::ifstream in(full);
			std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
			EXPECT_FALSE(text.empty()) << where << ": empty";
			checked++;
		}
	}
	EXPECT_GT(checked, 0);
}

// The sky faces are drawn with nearest filtering, a texel showing as a
// block of 2 to 4 pixels: a star must be a single texel (the brightest
// with a dim texel on each side), never spread over a square of them. A
// visible star (a local peak 0.2 over the darkest texel around it) counts
// as a block when a diagonal neighbour holds 0.4 of its own excess; two
// stars that happen to touch leave a few.
TEST(Assets, SkyStarsAreSingleTexels) {
	const char* sets[] = {"RedNebula", "PurpleNebulae", "GreenNebula"};
	const char* faces[] = {"right1", "left2", "top3", "bottom4", "front5", "back6"};
	for (const char* set : sets) {
		for (const char* face : faces) {
			std::string path = DATA + "/Textures/SkyScapes/" + set + "_" + face + ".png";
			ImageTexels t;
			ASSERT_TRUE(decodeImageTexels(path.c_str(), &t)) << path;
			int w = t.texWidth, h = t.texHeight, c = t.components;
			std::vector<float> lum((size_t)w * h);
			for (size_t i = 0; i < lum.size(); i++)
				lum[i] = (t.texels[i * c] + t.texels[i * c + 1] + t.texels[i * c + 2]) / (3.0f * 255.0f);
			auto at = [&](int x, int y) {
				x = x < 0 ? 0 : (x >= w ? w - 1 : x);
				y = y < 0 ? 0 : (y >= h ? h - 1 : y);
				return lum[(size_t)y * w + x];
			};
			int stars = 0, blocks = 0;
			for (int y = 0; y < h; y++) {
				for (int x = 0; x < w; x++) {
					float ground = 1.0f;
					for (int dy = -2; dy <= 2; dy++)
						for (int dx = -2; dx <= 2; dx++) ground = std::min(ground, at(x + dx, y + dy));
					float excess = at(x, y) - ground, peak = 0.0f, diagonal = 0.0f;
					for (int dy = -1; dy <= 1; dy++)
						for (int dx = -1; dx <= 1; dx++) {
							float e = at(x + dx, y + dy) - ground;
							peak = std::max(peak, e);
							if (dx != 0 && dy != 0) diagonal = std::max(diagonal, e);
						}
					if (excess <= 0.2f || excess < peak) continue;
					stars++;
					blocks += diagonal > 0.4f * excess;
				}
			}
			EXPECT_GT(stars, 50) << path;
			EXPECT_LE(blocks * 50, stars) << path << ": " << blocks << " of " << stars << " stars are blocks";
		}
	}
}

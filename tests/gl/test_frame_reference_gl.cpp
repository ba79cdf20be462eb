// The free-play frame against kept reference pictures: changes to how the
// geometry reaches the renderer (shared corners, buffers, shader variants,
// queries answered a frame late) must leave the picture as it was. Tangents
// averaged over the faces that share a corner move the shading a little
// where a normal map's seams run, so the comparison allows a small share
// of pixels to differ a little; anything moved, missing or relit shows up
// as a large share. TALVOK_WRITE_REFERENCE=dir writes the pictures instead.
#include "SceneFixture.h"

namespace {

// A kept picture as RGB rows, bottom row first (as glReadPixels gives).
bool loadReference(const std::string& path, std::vector<unsigned char>& px) {
	wxImage img;
	if (!img.LoadFile(wxString(path.c_str()), wxBITMAP_TYPE_PNG) || img.GetWidth() != W || img.GetHeight() != H)
		return false;
	px.resize((size_t)W * H * 3);
	const unsigned char* in = img.GetData();
	for (int y = 0; y < H; y++)
		for (int x = 0; x < W * 3; x++) px[(size_t)(H - 1 - y) * W * 3 + x] = in[(size_t)y * W * 3 + x];
	return true;
}

struct Difference {
	int over2 = 0;	// pixels with a channel more than 2 levels off
	int over16 = 0;	// ... more than 16 levels off
	int largest = 0;
};

Difference compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
	Difference d;
	for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3) {
		int m = 0;
		for (int c = 0; c < 3; c++) m = std::max(m, abs((int)a[i + c] - (int)b[i + c]));
		d.over2 += m > 2;
		d.over16 += m > 16;
		d.largest = std::max(d.largest, m);
	}
	return d;
}

// Compares the frame in the target with the kept picture, or writes it.
void matchesReference(const char* name) {
	std::string file = std::string(name) + ".png";
	const char* out = getenv("TALVOK_WRITE_REFERENCE");
	if (out && out[0]) {
		EXPECT_TRUE(savePNG(std::string(out) + "/" + file, W, H));
		return;
	}
	snapshot(file.c_str());
	std::vector<unsigned char> ref;
	ASSERT_TRUE(loadReference(std::string(TALVOK_SOURCE_DIR) + "/tests/gl/reference/" + file, ref)) << file;
	Difference d = compare(readRGB(W, H), ref);
	printf("%s: %d pixels more than 2 levels off, %d more than 16, largest %d\n", file.c_str(), d.over2, d.over16,
	       d.largest);
	// At most 1 % of the pixels visibly off, and 0.1 % more than 16 levels
	// (the seams of normal maps, a few pixels wide).
	EXPECT_LE(d.over2, W * H / 100) << file << ": largest difference " << d.largest;
	EXPECT_LE(d.over16, W * H / 1000) << file << ": largest difference " << d.largest;
}

void drawFrames(int n) {
	for (int frame = 0; frame < n; frame++) {
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		game.drawGameScene();
		glFinish();
	}
}

// The scene fixture under a suite name of its own.
class FrameReferenceGL : public SceneGL {};

}  // namespace

// The free-play level seen from the origin, and towards the sun with its
// flare, with the default options.
TEST_F(FrameReferenceGL, FreePlayFrameKeepsItsPicture) {
	SolarSystem& level = game.solarSystem;
	// The nebulae scatter their sprites with rand(): a fixed seed keeps the
	// picture apart from whatever drew random numbers before.
	srand(1);
	Ship* own = startFreePlay(level);
	ASSERT_NE(own, nullptr);
	// Three frames, as the pictures were made: answers a frame late have
	// settled by the last.
	drawFrames(3);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	matchesReference("free-play");

	faceTheSun(level, own);
	drawFrames(3);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	EXPECT_TRUE(level.sunVisible);
	matchesReference("free-play-sun");

	game.player.ship = nullptr;
	clearLevel(level);
	level.releaseDrawResources();
}

// loadImage, the bitmap fonts and the projection helpers in a real GL
// context (Mesa under Xvfb): texture sizes, filters and padding as GL holds
// them, font text drawn into the frame buffer, project/unproject round trips.
#include "Model.h"
#include "ScreenPositions.h"
#include "glfont.h"
#include "wxImageLoader.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/stat.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include <wx/image.h>
#include <wx/log.h>

namespace {

std::string tempPath(const char* name) {
	return std::string("/tmp/talvok_gl_") + std::to_string(getpid()) + "_" + name;
}

// A w x h image whose pixel (x, y from the top) is (x, y, 200), alpha 255 - x.
std::string writeImage(int w, int h, bool alpha, wxBitmapType type, const char* name) {
	ImageTexels unused;
	decodeImageTexels("/nonexistent", &unused);	// registers the handlers
	wxImage img(w, h);
	if (alpha) img.SetAlpha();
	for (int y = 0; y < h; y++)
		for (int x = 0; x < w; x++) {
			img.SetRGB(x, y, (unsigned char)x, (unsigned char)y, 200);
			if (alpha) img.SetAlpha(x, y, (unsigned char)(255 - x));
		}
	std::string path = tempPath(name);
	wxLogNull quiet;
	return img.SaveFile(wxString::FromUTF8(path.c_str()), type) ? path : "";
}

GLint texParam(GLenum what) {
	GLint v = -1;
	glGetTexParameteriv(GL_TEXTURE_2D, what, &v);
	return v;
}

GLint levelParam(GLenum what) {
	GLint v = -1;
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, what, &v);
	return v;
}

GLint boundTexture() {
	GLint v = -1;
	glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
	return v;
}

void putInt(std::vector<unsigned char>* out, int32_t v) {
	for (int i = 0; i < 4; i++) out->push_back((unsigned char)((uint32_t)v >> (8 * i)));
}

void putFloat(std::vector<unsigned char>* out, float f) {
	int32_t v;
	memcpy(&v, &f, 4);
	putInt(out, v);
}

// Characters 32..126, each glyph a 10 x 12 quad over the whole 8 x 8 sheet,
// which is white and opaque.
std::string writeFont(const char* name, int headerTexture) {
	std::vector<unsigned char> out;
	putInt(&out, headerTexture);
	putInt(&out, 8);
	putInt(&out, 8);
	putInt(&out, 32);
	putInt(&out, 126);
	putInt(&out, 0);
	for (int c = 32; c <= 126; c++) {
		putFloat(&out, 10.0f);
		putFloat(&out, 12.0f);
		putFloat(&out, 0.0f);
		putFloat(&out, 1.0f);
		putFloat(&out, 1.0f);
		putFloat(&out, 0.0f);
	}
	for (int i = 0; i < 64; i++) {
		out.push_back(255);
		out.push_back(255);
	}
	std::string path = tempPath(name);
	std::ofstream f(path, std::ios::binary);
	f.write((const char*)out.data(), (std::streamsize)out.size());
	return path;
}

void pixelSpace() {
	glViewport(0, 0, 320, 240);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glOrtho(0, 320, 0, 240, -1, 1);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
}

// Count of pixels in the rectangle whose red channel is above 128.
int litPixels(int x, int y, int w, int h) {
	std::vector<unsigned char> px((size_t)w * h * 4);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
	int lit = 0;
	for (size_t i = 0; i < px.size(); i += 4) lit += px[i] > 128 ? 1 : 0;
	return lit;
}

}

TEST(GLTextures, ModesSetFiltersMipmapsAndSphereMapping) {
	std::string path = writeImage(64, 32, false, wxBITMAP_TYPE_PNG, "modes.png");
	ASSERT_FALSE(path.empty());
	struct Case {
		int mode;
		GLint minFilter, magFilter;
		bool mipmaps;
	};
	const Case cases[] = {
		{TEXTURE_LINEAR, GL_LINEAR, GL_LINEAR, false},
		{TEXTURE_MIPMAP, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, true},
		{TEXTURE_NEAREST, GL_NEAREST, GL_NEAREST, false},
		{TEXTURE_SPHERE_MAP, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, true},
		{7, GL_LINEAR, GL_LINEAR, false},	// unnamed modes behave as linear
	};
	for (const Case& c : cases) {
		glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
		glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
		GLuint* tex = loadImage(path.c_str(), c.mode);
		ASSERT_NE(tex, nullptr) << "mode " << c.mode;
		EXPECT_EQ(boundTexture(), (GLint)*tex) << "the new texture is left bound";
		EXPECT_EQ(texParam(GL_TEXTURE_MIN_FILTER), c.minFilter) << "mode " << c.mode;
		EXPECT_EQ(texParam(GL_TEXTURE_MAG_FILTER), c.magFilter) << "mode " << c.mode;
		EXPECT_EQ(texParam(GL_TEXTURE_WRAP_S), GL_REPEAT);
		EXPECT_EQ(texParam(GL_TEXTURE_WRAP_T), GL_REPEAT);
		EXPECT_EQ(levelParam(GL_TEXTURE_WIDTH), 64);
		EXPECT_EQ(levelParam(GL_TEXTURE_HEIGHT), 32);
		GLint lastLevelWidth = 0;
		glGetTexLevelParameteriv(GL_TEXTURE_2D, 6, GL_TEXTURE_WIDTH, &lastLevelWidth);
		EXPECT_EQ(lastLevelWidth == 1, c.mipmaps) << "mode " << c.mode << ": full mipmap chain";
		GLint gen = 0;
		glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &gen);
		EXPECT_EQ(gen == GL_SPHERE_MAP, c.mode == TEXTURE_SPHERE_MAP) << "mode " << c.mode;
		// A model's material texture, mipmapped, also filters
		// anisotropically where the driver can and bounds the cost (not
		// on this test's software rasteriser); the loader's own modes do not.
		if (GLEW_EXT_texture_filter_anisotropic) {
			GLfloat anisotropy = 0.0f;
			glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
			EXPECT_FLOAT_EQ(1.0f, anisotropy) << "mode " << c.mode;
			// Materials name their pictures under Models/; effect sprites
			// under Textures/ keep plain mipmaps.
			mkdir("Models", 0777);
			std::string surface = "Models/" + path.substr(path.rfind('/') + 1);
			// A copy, not a link: the picture may be on another file system.
			{
				std::ifstream from(path, std::ios::binary);
				std::ofstream to(surface, std::ios::binary | std::ios::trunc);
				to << from.rdbuf();
				ASSERT_TRUE(from && to) << "copying " << path << " to " << surface;
			}
			for (const std::string& p : {surface, path}) {
				unsigned int* material = modelTextureLoader(p.c_str(), c.mode);
				ASSERT_NE(material, nullptr);
				glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
				EXPECT_FLOAT_EQ(c.mipmaps && p == surface ? textureAnisotropy() : 1.0f, anisotropy)
				    << "mode " << c.mode << " " << p;
				modelTextureRelease(material);	// through the cache that holds it
			}
			unlink(surface.c_str());
			rmdir("Models");
		}
		glDeleteTextures(1, tex);
		delete tex;
	}
	EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
	unlink(path.c_str());
}

TEST(GLTextures, PaddedTextureHoldsFlippedImageAndZeros) {
	struct Case {
		const char* name;
		wxBitmapType type;
		int w, h;
		bool alpha;
		int texW, texH;
	};
	const Case cases[] = {
		{"pad100x60.png", wxBITMAP_TYPE_PNG, 100, 60, false, 128, 64},
		{"pad64x100.bmp", wxBITMAP_TYPE_BMP, 64, 100, false, 64, 128},
		{"alpha256.png", wxBITMAP_TYPE_PNG, 256, 256, true, 256, 256},
		{"one.png", wxBITMAP_TYPE_PNG, 1, 1, false, 1, 1},
	};
	for (const Case& c : cases) {
		std::string path = writeImage(c.w, c.h, c.alpha, c.type, c.name);
		ASSERT_FALSE(path.empty()) << c.name;
		GLuint* tex = loadImage(path.c_str(), TEXTURE_LINEAR);
		ASSERT_NE(tex, nullptr) << c.name;
		EXPECT_EQ(levelParam(GL_TEXTURE_WIDTH), c.texW) << c.name;
		EXPECT_EQ(levelParam(GL_TEXTURE_HEIGHT), c.texH) << c.name;
		EXPECT_EQ(levelParam(GL_TEXTURE_ALPHA_SIZE) > 0, c.alpha) << c.name;
		std::vector<unsigned char> px((size_t)c.texW * c.texH * 4);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
		int wrongImage = 0, wrongPad = 0;
		for (int row = 0; row < c.texH; row++)
			for (int col = 0; col < c.texW; col++) {
				const unsigned char* p = &px[((size_t)row * c.texW + col) * 4];
				if (col < c.w && row < c.h) {
					int y = c.h - 1 - row;
					if (p[0] != (unsigned char)col || p[1] != (unsigned char)y || p[2] != 200) wrongImage++;
					if (c.alpha && p[3] != (unsigned char)(255 - col)) wrongImage++;
				} else if (p[0] != 0 || p[1] != 0 || p[2] != 0) {
					wrongPad++;
				}
			}
		EXPECT_EQ(wrongImage, 0) << c.name;
		EXPECT_EQ(wrongPad, 0) << c.name;
		glDeleteTextures(1, tex);
		delete tex;
		unlink(path.c_str());
	}
}

// The name form gives the texture itself, bound and built in the mode asked.
TEST(GLTextures, NameFormLoadsTheSameTexture) {
	std::string path = writeImage(16, 8, false, wxBITMAP_TYPE_PNG, "named.png");
	ASSERT_FALSE(path.empty());
	GLuint name = loadImageName(path.c_str(), TEXTURE_NEAREST);
	ASSERT_NE(name, 0u);
	EXPECT_TRUE(glIsTexture(name));
	EXPECT_EQ(boundTexture(), (GLint)name);
	EXPECT_EQ(texParam(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
	EXPECT_EQ(levelParam(GL_TEXTURE_WIDTH), 16);
	GLuint other = loadImageName(path.c_str());
	EXPECT_NE(other, name);
	EXPECT_EQ(texParam(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
	glDeleteTextures(1, &name);
	glDeleteTextures(1, &other);
	EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
	unlink(path.c_str());
}

TEST(GLTextures, MissingOrUndecodableFileLeavesBindingAlone) {
	GLuint keep = 0;
	glGenTextures(1, &keep);
	glBindTexture(GL_TEXTURE_2D, keep);
	std::string junk = tempPath("junk.png");
	{
		std::ofstream out(junk);
		out << "not a picture";
	}
	for (const std::string& p : {std::string("/nonexistent/missing.png"), junk}) {
		EXPECT_EQ(loadImage(p.c_str()), nullptr) << p;
		EXPECT_EQ(boundTexture(), (GLint)keep) << p;
		EXPECT_EQ(loadImageName(p.c_str(), TEXTURE_NEAREST), 0u) << p;
		EXPECT_EQ(boundTexture(), (GLint)keep) << p;
	}
	glDeleteTextures(1, &keep);
	unlink(junk.c_str());
}

TEST(GLFonts, CreateUploadsUnderTheCallersNameOrAFreshOne) {
	std::string path = writeFont("font.glf", 123456);
	GLFONT reserved;
	ASSERT_EQ(glFontCreate(&reserved, path.c_str(), 777), 1);
	EXPECT_EQ(reserved.texture, 777u) << "the header's texture name is ignored";
	glBindTexture(GL_TEXTURE_2D, 777);
	EXPECT_EQ(levelParam(GL_TEXTURE_WIDTH), 8);
	EXPECT_EQ(levelParam(GL_TEXTURE_LUMINANCE_SIZE) > 0, true);

	GLFONT generated;
	ASSERT_EQ(glFontCreate(&generated, path.c_str(), 0), 1);
	EXPECT_NE(generated.texture, 0u);
	EXPECT_NE(generated.texture, 123456u);
	EXPECT_TRUE(glIsTexture(generated.texture));
	GLuint* image = loadImage(path.c_str());	// not an image: no texture, no clash
	EXPECT_EQ(image, nullptr);
	glFontDestroy(&reserved);
	glFontDestroy(&generated);
	unlink(path.c_str());
}

TEST(GLFonts, TextDrawsGlyphQuadsAndSkipsWhatTheFontLacks) {
	std::string path = writeFont("draw.glf", 1);
	GLFONT font;
	ASSERT_EQ(glFontCreate(&font, path.c_str(), 0), 1);
	pixelSpace();
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_LIGHTING);
	glEnable(GL_TEXTURE_2D);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glColor4f(1, 1, 1, 1);

	struct Case {
		const char* text;
		bool loaded;
		int litColumns;	// lit width at y 100, from x 50
	};
	const Case cases[] = {
		{"AB", true, 20},		// two 10-unit glyphs side by side
		{"", true, 0},
		{"\xC8\x80\x1f", true, 0},	// no glyphs for these: nothing, and no stray read
		{"A\xC8" "B", true, 20},	// the skipped byte takes no room
		{"AB", false, 0},		// a font never loaded draws nothing
	};
	for (const Case& c : cases) {
		glClearColor(0, 0, 0, 1);
		glClear(GL_COLOR_BUFFER_BIT);
		GLFONT unloaded;
		glFontBegin(c.loaded ? &font : &unloaded);
		EXPECT_TRUE(glIsEnabled(GL_BLEND));
		glFontTextOut(c.text, 50.0f, 100.0f, 0.0f);
		glFontEnd();
		EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "blending is left off";
		EXPECT_EQ(glFont, nullptr);
		glFinish();
		int columns = 0;
		for (int x = 40; x < 90; x++) columns += litPixels(x, 94, 1, 1) > 0 ? 1 : 0;
		EXPECT_EQ(columns, c.litColumns) << "text '" << c.text << "' loaded " << c.loaded;
		// The quad hangs down from y: rows 88..99 lit, row 100 and row 87 not.
		if (c.litColumns > 0) {
			EXPECT_EQ(litPixels(55, 88, 1, 12), 12);
			EXPECT_EQ(litPixels(55, 100, 1, 1), 0);
			EXPECT_EQ(litPixels(55, 87, 1, 1), 0);
		}
	}
	glDisable(GL_TEXTURE_2D);
	glFontDestroy(&font);
	unlink(path.c_str());
}

TEST(GLProjection, WindowAndWorldRoundTrip) {
	glViewport(0, 0, 320, 240);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	gluPerspective(45.0, 320.0 / 240.0, 1.0, 100.0);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glTranslatef(0.5f, -1.0f, -3.0f);
	glRotatef(30.0f, 0.0f, 1.0f, 0.0f);

	const float points[][3] = {{0, 0, 0}, {1, 2, -5}, {-3, 0.5f, -20}};
	GLint viewport[4];
	GLdouble modelview[16], projection[16];
	glGetIntegerv(GL_VIEWPORT, viewport);
	glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
	glGetDoublev(GL_PROJECTION_MATRIX, projection);
	for (const auto& p : points) {
		Vector win = GetWinPos(p[0], p[1], p[2]);
		Vector given = GetWinPos(p[0], p[1], p[2], viewport, modelview, projection);
		EXPECT_FLOAT_EQ(win.x, given.x);
		EXPECT_FLOAT_EQ(win.y, given.y);
		EXPECT_FLOAT_EQ(win.z, given.z);
		EXPECT_GT(win.z, 0.0f);
		EXPECT_LT(win.z, 1.0f);
		// Back from a whole pixel at the same depth, then forward again.
		int px = (int)win.x, py = (int)win.y;
		Vector world = GetOGLPos(px, py, win.z);
		Vector again = GetWinPos(world.x, world.y, world.z);
		EXPECT_NEAR(again.x, (float)px, 1e-2f);
		EXPECT_NEAR(again.y, (float)py, 1e-2f);
		EXPECT_NEAR(again.z, win.z, 1e-5f);
	}
	// The point itself comes back when the pixel is exact.
	Vector centre = GetOGLPos(160, 120, 0.5f);
	Vector w = GetWinPos(centre.x, centre.y, centre.z);
	EXPECT_NEAR(w.x, 160.0f, 1e-3f);
	EXPECT_NEAR(w.y, 120.0f, 1e-3f);
	EXPECT_NEAR(w.z, 0.5f, 1e-5f);

	// A singular matrix cannot be unprojected: a defined zero result.
	GLdouble zero[16] = {0};
	Vector bad = GetWinPos(1, 2, 3, viewport, zero, zero);
	EXPECT_EQ(bad.x, 0.0f);
	EXPECT_EQ(bad.y, 0.0f);
	EXPECT_EQ(bad.z, 0.0f);
}

TEST(GLProjection, DepthBufferReadGivesTheSurfaceOrTheFarPlane) {
	glViewport(0, 0, 320, 240);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	gluPerspective(45.0, 320.0 / 240.0, 1.0, 100.0);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glEnable(GL_DEPTH_TEST);
	glDepthFunc(GL_LESS);
	glClearDepth(1.0);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

	Vector far = GetOGLPos(160, 120);
	EXPECT_NEAR(far.z, -100.0f, 0.5f) << "cleared depth 1 lies on the far plane";

	// A wall at z = -5 across the left half of the view.
	glBegin(GL_QUADS);
	glVertex3f(-50, -50, -5);
	glVertex3f(0, -50, -5);
	glVertex3f(0, 50, -5);
	glVertex3f(-50, 50, -5);
	glEnd();
	glFinish();
	Vector hit = GetOGLPos(80, 120);
	EXPECT_NEAR(hit.z, -5.0f, 0.05f);
	EXPECT_LT(hit.x, 0.0f);
	Vector miss = GetOGLPos(240, 120);
	EXPECT_NEAR(miss.z, -100.0f, 0.5f);
	glDisable(GL_DEPTH_TEST);
}

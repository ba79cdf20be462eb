// Shared by the scene tests and the scene benchmark: an offscreen colour and
// depth target, PNG snapshots, sky sets, and a space level filled from a
// level file's records the way the level's loader places them.
#ifndef TALVOK_TESTS_SCENERIG_H
#define TALVOK_TESTS_SCENERIG_H

#include <GL/glew.h>
#include <GL/glu.h>
#include <wx/image.h>

#include <cstdio>
#include <string>
#include <vector>

#include "LevelFile.h"
#include "Light.h"
#include "Nebulae.h"
#include "Planet.h"
#include "Ship.h"
#include "SolarSystem.h"
#include "wxImageLoader.h"

// A framebuffer object of its own size, so scenes draw at the game's window
// size whatever the test window is.
class OffscreenTarget {
public:
	GLuint fbo = 0;
	GLuint colour = 0;
	GLuint depth = 0;
	int width = 0;
	int height = 0;

	bool create(int w, int h) {
		if (!glGenFramebuffers || !glGenRenderbuffers) return false;
		width = w;
		height = h;
		glGenFramebuffers(1, &fbo);
		glBindFramebuffer(GL_FRAMEBUFFER, fbo);
		glGenRenderbuffers(1, &colour);
		glBindRenderbuffer(GL_RENDERBUFFER, colour);
		glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
		glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
		glGenRenderbuffers(1, &depth);
		glBindRenderbuffer(GL_RENDERBUFFER, depth);
		glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
		glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
		bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
		glViewport(0, 0, w, h);
		return ok;
	}
	void release() {
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
		if (colour) glDeleteRenderbuffers(1, &colour);
		if (depth) glDeleteRenderbuffers(1, &depth);
		if (fbo) glDeleteFramebuffers(1, &fbo);
		fbo = colour = depth = 0;
	}
};

// The current read buffer as RGB rows, bottom row first.
inline std::vector<unsigned char> readRGB(int w, int h) {
	std::vector<unsigned char> px((size_t)w * h * 3);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
	return px;
}

inline bool savePNG(const std::string& path, int w, int h) {
	std::vector<unsigned char> px = readRGB(w, h);
	wxImage img(w, h);
	unsigned char* out = img.GetData();
	for (int y = 0; y < h; y++)
		for (int x = 0; x < w * 3; x++) out[(size_t)y * w * 3 + x] = px[(size_t)(h - 1 - y) * w * 3 + x];
	return img.SaveFile(wxString(path.c_str()), wxBITMAP_TYPE_PNG);
}

// Face file names of a sky set, in the order of the level's sky textures.
inline std::string skyFacePath(int set, int face) {
	static const char* sets[3] = {"RedNebula", "PurpleNebulae", "GreenNebula"};
	static const char* faces[6] = {"right1", "left2", "top3", "bottom4", "front5", "back6"};
	if (set < 0 || set > 2 || face < 0 || face > 5) return "";
	return std::string("Textures/SkyScapes/") + sets[set] + "_" + faces[face] + ".png";
}

inline void freeSkyTextures(SolarSystem& level) {
	for (int f = 0; f < 6; f++) {
		if (!level.skyTextures[f]) continue;
		// The level's own faces are shared textures: released, not deleted.
		modelTextureRelease(level.skyTextures[f]);
		level.skyTextures[f] = nullptr;
	}
}

// Deletes the six faces and loads the new ones (nearest filtering, as the
// level does).
inline void loadSkyFaces(SolarSystem& level, const std::string paths[6]) {
	freeSkyTextures(level);
	for (int f = 0; f < 6; f++) level.skyTextures[f] = loadImage(paths[f].c_str(), TEXTURE_NEAREST);
}

inline void loadSkySetFaces(SolarSystem& level, int set) {
	std::string paths[6];
	for (int f = 0; f < 6; f++) paths[f] = skyFacePath(set, f);
	loadSkyFaces(level, paths);
}

// Frees what fillLevel put in the level, in any state.
inline void clearLevel(SolarSystem& level) {
	level.Destroy();
	freeSkyTextures(level);
	level.skyScape = -1;	// no set loaded: the next level loads its own again
}

// A level file loaded by the level's own loader, at the given nebula
// detail. Needs the GL context (ship models and planet textures). False
// when the file gave no ships.
inline bool fillLevel(SolarSystem& level, const char* path, float nebulaDetail) {
	level.nebulaeDetail = nebulaDetail;
	level.Load(path);
	return level.shipList != nullptr;
}

// Projection and an identity modelview.
inline void setPerspective(float fov, int w, int h, float nearPlane, float farPlane) {
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	gluPerspective(fov, (double)w / (double)(h > 0 ? h : 1), nearPlane, farPlane);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
}

// Window position of a world point under the current matrices.
inline Vector projectPoint(Vector p) {
	GLdouble mv[16], pr[16], x, y, z;
	GLint vp[4];
	glGetDoublev(GL_MODELVIEW_MATRIX, mv);
	glGetDoublev(GL_PROJECTION_MATRIX, pr);
	glGetIntegerv(GL_VIEWPORT, vp);
	gluProject(p.x, p.y, p.z, mv, pr, vp, &x, &y, &z);
	return Vector((float)x, (float)y, (float)z);
}

#endif

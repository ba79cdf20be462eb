#include "wxImageLoader.h"

#include <GL/glu.h>
#include <sys/stat.h>
#include <wx/image.h>
#include <wx/imagbmp.h>
#include <wx/log.h>

namespace {

bool fileExists(const char* path) {
	struct stat st;
	return path != nullptr && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

}

bool isPowerOfTwo(int n) {
	return n > 0 && (n & (n - 1)) == 0;
}

int nextPowerOfTwo(int n) {
	if (n < 1 || n > (1 << 30)) return 0;
	int p = 1;
	while (p < n) p <<= 1;
	return p;
}

bool decodeImageTexels(const char* path, ImageTexels* out) {
	static bool is_first_time = true;	// format handlers registered yet
	if (is_first_time) {
		wxInitAllImageHandlers();
		// BMP is normally added by the toolkit's start-up; tools and tests
		// that decode without starting the toolkit need it too.
		if (wxImage::FindHandler(wxBITMAP_TYPE_BMP) == nullptr) wxImage::AddHandler(new wxBMPHandler);
		is_first_time = false;
	}
	if (out == nullptr || !fileExists(path)) return false;

	// The toolkit reports unreadable images through its log, which would
	// pop up a modal dialog in the GUI; failures are ours to handle.
	wxLogNull quiet;
	wxImage image;
	if (!image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_ANY) || !image.IsOk()) return false;
	int w = image.GetWidth();
	int h = image.GetHeight();
	const unsigned char* rgb = image.GetData();
	if (w < 1 || h < 1 || w > IMAGE_MAX_SIDE || h > IMAGE_MAX_SIDE || rgb == nullptr) return false;

	const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
	int comps = alpha != nullptr ? 4 : 3;
	int tw = nextPowerOfTwo(w);
	int th = nextPowerOfTwo(h);

	out->width = w;
	out->height = h;
	out->texWidth = tw;
	out->texHeight = th;
	out->components = comps;
	// Padding texels stay zero: black and fully transparent.
	out->texels.assign((size_t)tw * (size_t)th * (size_t)comps, 0);
	for (int i = 0; i < h; i++) {
		int srcRow = h - 1 - i;
		unsigned char* dst = &out->texels[(size_t)i * (size_t)tw * (size_t)comps];
		const unsigned char* src = rgb + (size_t)srcRow * (size_t)w * 3;
		const unsigned char* srcAlpha = alpha != nullptr ? alpha + (size_t)srcRow * (size_t)w : nullptr;
		for (int j = 0; j < w; j++) {
			dst[0] = src[0];
			dst[1] = src[1];
			dst[2] = src[2];
			if (srcAlpha != nullptr) dst[3] = srcAlpha[j];
			dst += comps;
			src += 3;
		}
	}
	return true;
}

GLuint* loadImage(const char* path, int mode) {
	ImageTexels image;
	if (!decodeImageTexels(path, &image)) return nullptr;

	GLuint* handle = new GLuint(0);
	glGenTextures(1, handle);
	glBindTexture(GL_TEXTURE_2D, *handle);
	glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

	GLenum format = image.components == 4 ? GL_RGBA : GL_RGB;
	glTexImage2D(GL_TEXTURE_2D, 0, image.components, image.texWidth, image.texHeight, 0, format,
		GL_UNSIGNED_BYTE, image.texels.data());

	bool mipmapped = mode == TEXTURE_MIPMAP || mode == TEXTURE_SPHERE_MAP;
	if (mipmapped) {
		gluBuild2DMipmaps(GL_TEXTURE_2D, image.components, image.texWidth, image.texHeight, format,
			GL_UNSIGNED_BYTE, image.texels.data());
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	} else if (mode == TEXTURE_NEAREST) {
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
	} else {
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	}
	if (mode == TEXTURE_SPHERE_MAP) {
		// Unit state, not texture state: stays in force for later drawing.
		glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
		glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
	}
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
	return handle;
}

GLuint loadImageName(const char* path, int mode) {
	GLuint* handle = loadImage(path, mode);
	if (!handle) return 0;
	GLuint name = *handle;
	delete handle;
	return name;
}

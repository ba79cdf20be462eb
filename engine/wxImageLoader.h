#ifndef TALVOK_WXIMAGELOADER_H
#define TALVOK_WXIMAGELOADER_H

#include <GL/glew.h>
#include <vector>

// Texture modes of loadImage. Any other value behaves as TEXTURE_LINEAR.
enum {
	TEXTURE_LINEAR = 0,	// linear filtering, no mipmaps
	TEXTURE_MIPMAP = 1,	// trilinear with a full mipmap chain (the default)
	TEXTURE_NEAREST = 2,	// nearest filtering, no mipmaps
	TEXTURE_SPHERE_MAP = 3	// as TEXTURE_MIPMAP, and s/t generation set to sphere mapping
};

// Largest image side accepted; larger images are refused rather than
// padded into a texture no driver would take.
const int IMAGE_MAX_SIDE = 8192;

// An image decoded and laid out as texture level 0: padded to powers of
// two, flipped so texture row 0 is the image's bottom row.
class ImageTexels {
public:
	int width;			// image width in pixels
	int height;			// image height in pixels
	int texWidth;			// texture width (power of two, >= width)
	int texHeight;			// texture height (power of two, >= height)
	int components;			// 3 (RGB) or 4 (RGBA, image had alpha)
	std::vector<unsigned char> texels;	// texWidth x texHeight x components bytes, row 0 first

	ImageTexels() : width(0), height(0), texWidth(0), texHeight(0), components(3) {}
};

bool isPowerOfTwo(int n);
// Smallest power of two >= n (n >= 1); 0 for n < 1 or n too large.
int nextPowerOfTwo(int n);

// Reads any format the toolkit's image reader knows (detected from the
// content) without a GL context. Fails for a missing or undecodable file
// and for images wider or taller than IMAGE_MAX_SIDE. No dialogs are shown.
bool decodeImageTexels(const char* path, ImageTexels* out);

// Loads the image into a new GL texture and returns its handle (a heap
// GLuint owned by the caller), or null when the file is missing or cannot
// be decoded; then no texture name is generated and the binding is
// unchanged. On success the new texture is bound to GL_TEXTURE_2D.
GLuint* loadImage(const char* path, int mode = TEXTURE_MIPMAP);
// The same for owners that keep the GL name itself rather than a handle:
// the new texture's name, or 0 when nothing was loaded.
GLuint loadImageName(const char* path, int mode = TEXTURE_MIPMAP);

#endif

#ifndef TALVOK_WXIMAGELOADER_H
#define TALVOK_WXIMAGELOADER_H

#include <GL/glew.h>
#include <cstddef>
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

// The formats the loader decodes. Only these reach the toolkit's decoders:
// its readers for the other formats are not safe on malformed files.
enum ImageFormat {
	IMAGE_UNKNOWN = 0,	// anything else: not decoded
	IMAGE_PNG = 1,
	IMAGE_BMP = 2,
	IMAGE_JPEG = 3
};

// Largest image file read; larger files are refused unread. Room for any
// PNG or JPEG up to IMAGE_MAX_SIDE, and uncompressed BMPs to about 4096^2.
const size_t IMAGE_MAX_FILE_BYTES = (size_t)64 << 20;

// The format from the first bytes alone, never from a file name.
ImageFormat sniffImageFormat(const unsigned char* data, size_t size);

// Header readers on an image held in memory. Each gives the dimensions the
// header states (no side limit applied; a BMP stored top-down gives its
// height as positive; sizes written only on success) and fails when the
// signature is wrong, the header is cut short or malformed, or the file is
// too short to hold that many pixels: uncompressed BMP rows must all be
// there, PNG data cannot shrink below 1/1032 (deflate's best), JPEG data
// below one bit per 8x8 block. readBmpSize also checks the pixels the
// toolkit's decoder would trust: bit depth and compression must go
// together, colour indices must name a palette colour, and run-length data
// must stay inside the bitmap and end with its end code. readJpegSize walks
// the segments up to the first frame header (SOFn) and fails on anything
// that is not a well-formed segment before it.
bool readPngSize(const unsigned char* data, size_t size, int* width, int* height);
bool readBmpSize(const unsigned char* data, size_t size, int* width, int* height);
bool readJpegSize(const unsigned char* data, size_t size, int* width, int* height);

// Sniffs and reads the header: the format, or IMAGE_UNKNOWN when the bytes
// are no readable PNG, BMP or JPEG header or a side is 0 or above maxSide.
// Sizes are written only on success.
ImageFormat checkImageHeader(const unsigned char* data, size_t size, int maxSide, int* width, int* height);

// Decodes a PNG, BMP or JPEG image held in memory and lays it out as texture
// level 0; no GL involved. The header is checked first, so an image larger
// than maxSide is refused before the decoder allocates anything for it.
// Fails for every other input. No dialogs are shown.
bool decodeImageBytes(const unsigned char* data, size_t size, ImageTexels* out, int maxSide = IMAGE_MAX_SIDE);

// Reads the file (at most IMAGE_MAX_FILE_BYTES) and decodes it as above,
// whatever its name says. Fails for a missing, unreadable or undecodable
// file and for images wider or taller than IMAGE_MAX_SIDE.
bool decodeImageTexels(const char* path, ImageTexels* out);

// Loads the image into a new GL texture and returns its handle (a heap
// GLuint owned by the caller), or null when the file is missing or cannot
// be decoded; then no texture name is generated and the binding is
// unchanged. On success the new texture is bound to GL_TEXTURE_2D.
GLuint* loadImage(const char* path, int mode = TEXTURE_MIPMAP);
// The anisotropy of the models' surface textures: 1 without the driver's
// support or where its filter ignores the limit.
float textureAnisotropy();
// The same for a GL_RENDERER string and the driver's largest anisotropy.
float anisotropyFor(const char* renderer, float most);
// Sets it on the bound (mipmapped) texture.
void filterAnisotropically();
// The same for owners that keep the GL name itself rather than a handle:
// the new texture's name, or 0 when nothing was loaded.
GLuint loadImageName(const char* path, int mode = TEXTURE_MIPMAP);

#endif

#include <GL/glew.h>
#include <GL/glu.h>

#include "wxImageLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <wx/image.h>
#include <wx/imagbmp.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace {

uint32_t be16(const unsigned char* p) {
	return ((uint32_t)p[0] << 8) | p[1];
}

uint32_t be32(const unsigned char* p) {
	return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

uint32_t le16(const unsigned char* p) {
	return p[0] | ((uint32_t)p[1] << 8);
}

uint32_t le32(const unsigned char* p) {
	return p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

const unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Start-of-frame markers: every SOFn but DHT (C4), JPG (C8) and DAC (CC).
bool isJpegFrameMarker(unsigned char code) {
	return code >= 0xc0 && code <= 0xcf && code != 0xc4 && code != 0xc8 && code != 0xcc;
}

// Walks an RLE8 or RLE4 pixel stream as a decoder fills the bitmap: fails
// on any run, literal run or delta that would land outside w x h, on a
// colour index past the palette's colours, and on data that ends before the
// end-of-bitmap code. The toolkit's decoder checks none of these.
bool rleFitsBitmap(const unsigned char* p, size_t n, uint64_t w, uint64_t h, uint32_t bits, uint32_t colours) {
	uint64_t x = 0, y = 0;
	size_t i = 0;
	for (;;) {
		if (n - i < 2) return false;
		uint32_t count = p[i];
		uint32_t code = p[i + 1];
		i += 2;
		if (count > 0) {	// count pixels of one index (RLE4: two alternating)
			if (y >= h || count > w - x) return false;
			if (bits == 8 ? code >= colours : (code >> 4) >= colours || (count > 1 && (code & 15) >= colours))
				return false;
			x += count;
			continue;
		}
		if (code == 0) {	// end of line
			x = 0;
			if (++y > h) return false;
		} else if (code == 1) {	// end of bitmap
			return true;
		} else if (code == 2) {	// move right and up
			if (n - i < 2) return false;
			x += p[i];
			y += p[i + 1];
			i += 2;
			if (x > w || y >= h) return false;
		} else {	// code pixels stored as they are, padded to 16 bits
			if (y >= h || code > w - x) return false;
			size_t bytes = bits == 8 ? code : (code + 1) / 2;
			if (bytes + (bytes & 1) > n - i) return false;
			for (uint32_t k = 0; k < code; k++) {
				uint32_t index = bits == 8 ? p[i + k] : (p[i + k / 2] >> (k & 1 ? 0 : 4)) & 15;
				if (index >= colours) return false;
			}
			i += bytes + (bytes & 1);
			x += code;
		}
	}
}

// Every colour index of uncompressed 1, 4 or 8-bit rows names one of the
// palette's colours: the toolkit's decoder looks them up unchecked.
bool indicesFitPalette(const unsigned char* rows, uint64_t stride, uint64_t w, uint64_t h, uint32_t bits,
	uint32_t colours) {
	if (colours >= (1u << bits)) return true;
	for (uint64_t y = 0; y < h; y++) {
		const unsigned char* row = rows + y * stride;
		for (uint64_t x = 0; x < w; x++) {
			uint32_t index;
			if (bits == 8) index = row[x];
			else if (bits == 4) index = (row[x / 2] >> (x & 1 ? 0 : 4)) & 15;
			else index = (row[x / 8] >> (7 - (x & 7))) & 1;
			if (index >= colours) return false;
		}
	}
	return true;
}

// Registers the decoders of the three formats, once; the toolkit's own
// start-up may have added the BMP one already. Other formats stay out.
bool addHandlers() {
	if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
	if (wxImage::FindHandler(wxBITMAP_TYPE_BMP) == nullptr) wxImage::AddHandler(new wxBMPHandler);
	if (wxImage::FindHandler(wxBITMAP_TYPE_JPEG) == nullptr) wxImage::AddHandler(new wxJPEGHandler);
	return true;
}

void registerHandlers() {
	static const bool added = addHandlers();	// thread-safe once
	(void)added;
}

wxBitmapType toolkitType(ImageFormat format) {
	switch (format) {
	case IMAGE_PNG: return wxBITMAP_TYPE_PNG;
	case IMAGE_BMP: return wxBITMAP_TYPE_BMP;
	case IMAGE_JPEG: return wxBITMAP_TYPE_JPEG;
	default: return wxBITMAP_TYPE_INVALID;
	}
}

// The whole file, if it is a regular file of at most limit bytes. Opened
// without blocking so a FIFO under a texture name cannot stall the game.
bool readWholeFile(const char* path, size_t limit, std::vector<unsigned char>* out) {
	if (path == nullptr) return false;
	int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0) return false;
	struct stat st;
	if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 || (uint64_t)st.st_size > limit) {
		close(fd);
		return false;
	}
	out->resize((size_t)st.st_size);
	size_t got = 0;
	while (got < out->size()) {
		ssize_t n = read(fd, out->data() + got, out->size() - got);
		if (n < 0 && errno == EINTR) continue;
		if (n <= 0) break;
		got += (size_t)n;
	}
	close(fd);
	out->resize(got);	// a file cut short meanwhile decodes as far as it goes
	return true;
}

// Copies the decoded image into texture layout: padded to powers of two
// with zero texels, rows flipped so the image's bottom row comes first.
void layOutTexels(const wxImage& image, ImageTexels* out) {
	int w = image.GetWidth();
	int h = image.GetHeight();
	const unsigned char* rgb = image.GetData();
	const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
	int comps = alpha != nullptr ? 4 : 3;
	int tw = nextPowerOfTwo(w);
	int th = nextPowerOfTwo(h);

	out->width = w;
	out->height = h;
	out->texWidth = tw;
	out->texHeight = th;
	out->components = comps;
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

ImageFormat sniffImageFormat(const unsigned char* data, size_t size) {
	if (data == nullptr) return IMAGE_UNKNOWN;
	if (size >= 8 && memcmp(data, PNG_SIGNATURE, 8) == 0) return IMAGE_PNG;
	if (size >= 2 && data[0] == 'B' && data[1] == 'M') return IMAGE_BMP;
	if (size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) return IMAGE_JPEG;
	return IMAGE_UNKNOWN;
}

bool readPngSize(const unsigned char* data, size_t size, int* width, int* height) {
	// Signature, then IHDR first: length 13, type, width, height (big-endian),
	// bit depth, colour type.
	if (data == nullptr || size < 8 + 8 + 13 || memcmp(data, PNG_SIGNATURE, 8) != 0) return false;
	if (be32(data + 8) != 13 || memcmp(data + 12, "IHDR", 4) != 0) return false;
	uint32_t w = be32(data + 16);
	uint32_t h = be32(data + 20);
	uint32_t depth = data[24];
	uint32_t channels;
	switch (data[25]) {
	case 0: channels = 1; break;	// grey
	case 2: channels = 3; break;	// RGB
	case 3: channels = 1; break;	// palette
	case 4: channels = 2; break;	// grey and alpha
	case 6: channels = 4; break;	// RGBA
	default: return false;
	}
	if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) return false;
	if (w > INT_MAX || h > INT_MAX) return false;
	// Deflate packs at most 258 bytes into 2 bits, so the file must hold at
	// least 1/1032 of the pixel bytes; a short file claiming a large image
	// would only make the decoder allocate it.
	uint64_t rowBytes = ((uint64_t)w * channels * depth + 7) / 8;
	if (rowBytes > 0 && h > (uint64_t)size * 1032 / rowBytes) return false;
	*width = (int)w;
	*height = (int)h;
	return true;
}

bool readBmpSize(const unsigned char* data, size_t size, int* width, int* height) {
	// File header: "BM", file size, reserved, offset of the pixels; then the
	// info header, which starts with its own size.
	if (data == nullptr || size < 14 + 4 || data[0] != 'B' || data[1] != 'M') return false;
	uint32_t pixelsAt = le32(data + 10);
	uint32_t headerSize = le32(data + 14);
	if (headerSize > size - 14) return false;
	const unsigned char* hdr = data + 14;
	int64_t w, h;
	uint32_t planes, bits, compression = 0, colours = 0;
	if (headerSize == 12) {
		// The core header: unsigned 16-bit sides, bottom-up only.
		w = le16(hdr + 4);
		h = le16(hdr + 6);
		planes = le16(hdr + 8);
		bits = le16(hdr + 10);
		if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return false;
	} else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 || headerSize == 124) {
		// The info header and its later extensions, which append fields.
		w = (int32_t)le32(hdr + 4);
		h = (int32_t)le32(hdr + 8);
		planes = le16(hdr + 12);
		bits = le16(hdr + 14);
		compression = le32(hdr + 16);
		colours = le32(hdr + 32);
	} else {
		return false;	// OS/2 2.x and unknown headers
	}
	bool topDown = h < 0;
	if (topDown) h = -h;
	if (w < 0 || w > INT_MAX || h > INT_MAX || planes != 1) return false;

	// Pairs of depth and compression the format defines: plain rows, RLE8,
	// RLE4, bit fields. Embedded JPEG or PNG and the rest are refused.
	bool plain = compression == 0 || compression == 3;
	switch (compression) {
	case 0:
		if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
		break;
	case 1:
		if (bits != 8 || topDown) return false;
		break;
	case 2:
		if (bits != 4 || topDown) return false;
		break;
	case 3:
		if (bits != 16 && bits != 32) return false;
		break;
	default:
		return false;
	}
	if (colours > 256 || (bits <= 8 && colours > (1u << bits))) return false;
	// The palette holds the colours the header names, or all 2^bits. The
	// toolkit reads it right after the header (and the bit masks a plain
	// info header is followed by), then carries on there when the pixels'
	// offset points back into it: so the pixels must start after it.
	uint32_t paletteSize = bits > 8 ? 0 : colours > 0 ? colours : 1u << bits;
	uint64_t paletteEnd = 14 + (uint64_t)headerSize + (headerSize == 40 && compression == 3 ? 12 : 0) +
		(uint64_t)(bits <= 8 ? paletteSize : colours) * (headerSize == 12 ? 3 : 4);
	if (pixelsAt < paletteEnd || pixelsAt > size) return false;

	// Plain rows, padded to four bytes, must all be in the file; the last
	// row's padding may be left out. Run-length data must stay inside.
	const unsigned char* pixels = data + pixelsAt;
	if (plain && w > 0 && h > 0) {
		uint64_t rowBytes = ((uint64_t)w * bits + 7) / 8;
		uint64_t stride = ((uint64_t)w * bits + 31) / 32 * 4;
		uint64_t room = size - pixelsAt;
		if (rowBytes > room || (uint64_t)(h - 1) > (room - rowBytes) / stride) return false;
		if (bits <= 8 && !indicesFitPalette(pixels, stride, (uint64_t)w, (uint64_t)h, bits, paletteSize)) return false;
	} else if (!plain && !rleFitsBitmap(pixels, size - pixelsAt, (uint64_t)w, (uint64_t)h, bits, paletteSize)) {
		return false;
	}
	*width = (int)w;
	*height = (int)h;
	return true;
}

bool readJpegSize(const unsigned char* data, size_t size, int* width, int* height) {
	if (data == nullptr || size < 4 || data[0] != 0xff || data[1] != 0xd8) return false;
	size_t pos = 2;
	for (;;) {
		// A marker: 0xFF, maybe more 0xFF fill bytes, then its code.
		if (pos >= size || data[pos] != 0xff) return false;
		while (pos < size && data[pos] == 0xff) pos++;
		if (pos >= size) return false;
		unsigned char code = data[pos++];
		if (code == 0x01 || (code >= 0xd0 && code <= 0xd7)) continue;	// no length field
		// A zero byte, a second SOI, EOI or a scan before any frame header.
		if (code == 0x00 || code == 0xd8 || code == 0xd9 || code == 0xda) return false;
		if (size - pos < 2) return false;
		size_t length = be16(data + pos);	// counts itself, not the marker
		if (length < 2 || length > size - pos) return false;
		if (!isJpegFrameMarker(code)) {
			pos += length;
			continue;
		}
		// Length, precision, height, width, component count, then per
		// component its id, sampling factors and quantisation table.
		const unsigned char* frame = data + pos;
		if (length < 8) return false;
		uint32_t h = be16(frame + 3);
		uint32_t w = be16(frame + 5);
		uint32_t count = frame[7];
		if (count < 1 || count > 4 || length < 8 + 3 * count) return false;
		uint32_t hMax = 1, vMax = 1;
		for (uint32_t i = 0; i < count; i++) {
			uint32_t hs = frame[9 + 3 * i] >> 4;
			uint32_t vs = frame[9 + 3 * i] & 15;
			if (hs < 1 || hs > 4 || vs < 1 || vs > 4) return false;
			if (hs > hMax) hMax = hs;
			if (vs > vMax) vMax = vs;
		}
		// Every 8x8 block of a component costs at least one bit of coded
		// data (its DC code), so a short file cannot hold a large image;
		// the decoder would still allocate the whole of it.
		uint64_t blocks = 0;
		for (uint32_t i = 0; i < count; i++) {
			uint64_t cw = ((uint64_t)w * (frame[9 + 3 * i] >> 4) + hMax - 1) / hMax;
			uint64_t ch = ((uint64_t)h * (frame[9 + 3 * i] & 15) + vMax - 1) / vMax;
			blocks += ((cw + 7) / 8) * ((ch + 7) / 8);
		}
		if (blocks / 8 > size) return false;
		*width = (int)w;
		*height = (int)h;
		return true;
	}
}

ImageFormat checkImageHeader(const unsigned char* data, size_t size, int maxSide, int* width, int* height) {
	ImageFormat format = sniffImageFormat(data, size);
	int w = 0, h = 0;
	bool ok = false;
	switch (format) {
	case IMAGE_PNG: ok = readPngSize(data, size, &w, &h); break;
	case IMAGE_BMP: ok = readBmpSize(data, size, &w, &h); break;
	case IMAGE_JPEG: ok = readJpegSize(data, size, &w, &h); break;
	default: break;
	}
	if (!ok || w < 1 || h < 1 || w > maxSide || h > maxSide) return IMAGE_UNKNOWN;
	*width = w;
	*height = h;
	return format;
}

bool decodeImageBytes(const unsigned char* data, size_t size, ImageTexels* out, int maxSide) {
	registerHandlers();
	if (out == nullptr) return false;
	int w = 0, h = 0;
	ImageFormat format = checkImageHeader(data, size, maxSide, &w, &h);
	if (format == IMAGE_UNKNOWN) return false;

	// The toolkit reports unreadable images through its log, which would
	// pop up a modal dialog in the GUI, and lets libjpeg print its warnings;
	// failures are ours to handle.
	wxLogNull quiet;
	wxMemoryInputStream in(data, size);
	wxImage image;
	image.SetLoadFlags(image.GetLoadFlags() & ~wxImage::Load_Verbose);
	if (!image.LoadFile(in, toolkitType(format)) || !image.IsOk() || image.GetData() == nullptr) return false;
	// The decoder must have read the header the way we did.
	if (image.GetWidth() != w || image.GetHeight() != h) return false;
	layOutTexels(image, out);
	return true;
}

bool decodeImageTexels(const char* path, ImageTexels* out) {
	registerHandlers();	// also for callers that only write images
	std::vector<unsigned char> bytes;
	if (out == nullptr || !readWholeFile(path, IMAGE_MAX_FILE_BYTES, &bytes)) return false;
	return decodeImageBytes(bytes.data(), bytes.size(), out);
}

float anisotropyFor(const char* renderer, float most) {
	// Mesa's software rasterisers take a sample for every step of the slant
	// whatever the limit: a surface seen edge-on (a deck, a hull's flank)
	// then costs seconds a frame. They keep plain mipmaps.
	if (renderer && (strstr(renderer, "llvmpipe") || strstr(renderer, "softpipe"))) return 1.0f;
	// 4 samples along the slant take out the steps; more cost much for
	// little more.
	if (!(most > 1.0f)) return 1.0f;
	return most < 4.0f ? most : 4.0f;
}

float textureAnisotropy() {
	if (!GLEW_EXT_texture_filter_anisotropic) return 1.0f;
	GLfloat most = 1.0f;
	glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
	return anisotropyFor((const char*)glGetString(GL_RENDERER), most);
}

void filterAnisotropically() {
	float anisotropy = textureAnisotropy();
	if (anisotropy > 1.0f) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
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

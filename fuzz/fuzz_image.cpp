// The image loader under libFuzzer: any bytes as a texture file. Runs what
// loadImage does before the GL upload: format sniffing, the header readers
// and their size limit, the toolkit's PNG/BMP/JPEG decoders on a memory
// stream, power-of-two padding and the vertical flip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "wxImageLoader.h"

namespace {

// Images up to this side keep each run to a few megabytes; the limit is
// applied the same way as IMAGE_MAX_SIDE, before any decoding.
const int FUZZ_MAX_SIDE = 1024;

void check(bool ok) {
	if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	int w = 0, h = 0;
	ImageFormat format = checkImageHeader(data, size, FUZZ_MAX_SIDE, &w, &h);
	ImageTexels t;
	bool decoded = decodeImageBytes(data, size, &t, FUZZ_MAX_SIDE);
	if (!decoded) return 0;

	// Only a header that passed may decode, and to the size it stated.
	check(format != IMAGE_UNKNOWN);
	check(t.width == w && t.height == h);
	check(isPowerOfTwo(t.texWidth) && isPowerOfTwo(t.texHeight));
	check(t.texWidth >= w && t.texWidth < 2 * w && t.texHeight >= h && t.texHeight < 2 * h);
	check(t.components == 3 || t.components == 4);
	check(t.texels.size() == (size_t)t.texWidth * t.texHeight * t.components);
	// Padding stays zero: the last texel of the first row past the image.
	if (t.texWidth > w) check(t.texels[(size_t)t.texWidth * t.components - 1] == 0);
	return 0;
}

// MD2 reading: the file is checked as a whole before anything uses it, so a
// header whose counts or offsets lie about the file fails here, not later
// as a read past the block.
#include "MD2_File.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

int32_t readInt32(const unsigned char* p) {
	// Bytes are assembled little-endian, so the result does not depend on host byte order or
	// alignment; memcpy turns the unsigned bits into the signed value.
	uint32_t v = (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
	int32_t r;
	memcpy(&r, &v, sizeof r);
	return r;
}

uint16_t readUint16(const unsigned char* p) {
	return (uint16_t)(p[0] | (p[1] << 8));
}

float readFloat32(const unsigned char* p) {
	int32_t v = readInt32(p);
	float f;
	// These are the raw bits of the word, which may form NaN or infinity; md2Check rejects such
	// values in frame headers.
	memcpy(&f, &v, sizeof f);
	return f;
}

// [offset, offset + count * stride) lies inside a file of size bytes.
bool spanFits(int offset, int count, long long stride, size_t size) {
	if (offset < 0 || count < 0) return false;
	// The product is computed in 64 bits, so a large count times frameSize cannot overflow. Offset
	// 100, count 2, stride 12 ends at 124, which fits a 124-byte file.
	long long end = (long long)offset + (long long)count * stride;
	return end <= (long long)size;
}

}  // namespace

const char* md2Check(const unsigned char* data, size_t size, MD2Header* header) {
	if (data == nullptr || size < 8) return "is too short to be an MD2 file";
	// Only the first 8 bytes are known to exist here, so magic and version are checked before the
	// full header size.
	if (readInt32(data) != MD2_MAGIC || readInt32(data + 4) != MD2_VERSION) return "does not contain IDP2' flag";
	if (size < (size_t)MD2_HEADER_SIZE) return "is too short for its header";
	int v[MD2_HEADER_SIZE / 4];
	// Seventeen little-endian words, in MD2Header field order.
	for (int i = 0; i < MD2_HEADER_SIZE / 4; i++) v[i] = readInt32(data + 4 * i);
	MD2Header h = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14],
		v[15], v[16]};

	if (h.numVertices < 1 || h.numVertices > MD2_MAX_VERTICES) return "has a vertex count out of range";
	if (h.numFrames < 1 || h.numFrames > MD2_MAX_FRAMES) return "has a frame count out of range";
	if (h.numTriangles < 1) return "has no triangles";
	if (h.numTexCoords < 0) return "has a negative texture-coordinate count";
	if (h.skinWidth < 1 || h.skinHeight < 1) return "has no skin size";
	// A frame needs its 40-byte header plus 4 bytes per vertex, so 100 vertices need frameSize to
	// be at least 440.
	if ((long long)h.frameSize < MD2_FRAME_HEADER_SIZE + (long long)h.numVertices * MD2_VERTEX_SIZE)
		return "has frames too small for its vertices";
	if (!spanFits(h.offsetFrames, h.numFrames, h.frameSize, size)) return "has frames past the end of the file";
	if (!spanFits(h.offsetTriangles, h.numTriangles, MD2_TRIANGLE_SIZE, size))
		return "has triangles past the end of the file";
	if (!spanFits(h.offsetTexCoords, h.numTexCoords, MD2_TEXCOORD_SIZE, size))
		return "has texture coordinates past the end of the file";

	const unsigned char* t = data + h.offsetTriangles;
	// Every index is checked here, so later lookups through tris need no bounds check. With
	// numTexCoords 0, any triangle fails.
	for (int i = 0; i < h.numTriangles; i++, t += MD2_TRIANGLE_SIZE) {
		for (int k = 0; k < 3; k++) {
			if (readUint16(t + 2 * k) >= h.numVertices) return "has a triangle naming a missing vertex";
			if (readUint16(t + 6 + 2 * k) >= h.numTexCoords)
				return "has a triangle naming a missing texture coordinate";
		}
	}
	const unsigned char* f = data + h.offsetFrames;
	for (int i = 0; i < h.numFrames; i++, f += h.frameSize) {
		// The six floats are three scale values, then three translate values.
		for (int k = 0; k < 6; k++)
			if (!std::isfinite(readFloat32(f + 4 * k))) return "has a frame whose scale or position is not a number";
	}
	// On any failure, *header is left untouched.
	if (header) *header = h;
	return nullptr;
}

MD2::MD2() : block(nullptr), size(0) {
	memset(&hdr, 0, sizeof hdr);
}

MD2::~MD2() {
	Free();
}

void MD2::Free() {
	free(block);
	block = nullptr;
	size = 0;
	memset(&hdr, 0, sizeof hdr);
	tris.clear();
	coords.clear();
}

bool MD2::Load(const char* path) {
	Free();
	// A null path fails the same way as a file that does not open.
	FILE* f = path ? fopen(path, "rb") : nullptr;
	if (f == nullptr) {
		fprintf(stderr, "[ERROR] \"%s\" could not be opened\n", path ? path : "");
		return false;
	}
	long n = -1;
	if (fseek(f, 0, SEEK_END) == 0) n = ftell(f);
	// A failed ftell, or a size above 64 MiB, is refused before anything is allocated.
	if (n < 0 || n > MD2_MAX_FILE_SIZE || fseek(f, 0, SEEK_SET) != 0) {
		fclose(f);
		fprintf(stderr, "[ERROR] \"%s\" could not be read\n", path);
		return false;
	}
	std::vector<unsigned char> bytes((size_t)n);
	// An empty file skips fread; md2Check then rejects it as too short.
	size_t got = n > 0 ? fread(bytes.data(), 1, bytes.size(), f) : 0;
	fclose(f);
	if (got != bytes.size()) {
		fprintf(stderr, "[ERROR] \"%s\" could not be read\n", path);
		return false;
	}
	// bytes is freed on return, so LoadFromBytes keeps its own copy.
	return LoadFromBytes(bytes.data(), bytes.size(), path);
}

bool MD2::LoadFromBytes(const unsigned char* data, size_t n, const char* name) {
	// Freeing first means a failed load leaves the model empty rather than holding the previous
	// file.
	Free();
	MD2Header h;
	const char* why = md2Check(data, n, &h);
	if (why) {
		fprintf(stderr, "[ERROR] \"%s\" %s\n", name ? name : "", why);
		return false;
	}
	// The block owns this copy until Free.
	unsigned char* copy = (unsigned char*)malloc(n);
	if (copy == nullptr) {
		fprintf(stderr, "[ERROR] \"%s\" could not be read\n", name ? name : "");
		return false;
	}
	memcpy(copy, data, n);
	block = copy;
	size = n;
	hdr = h;
	tris.resize((size_t)h.numTriangles);
	const unsigned char* t = block + h.offsetTriangles;
	for (MD2Triangle& tri : tris) {
		for (int k = 0; k < 3; k++) {
			tri.vertex[k] = readUint16(t + 2 * k);
			tri.texCoord[k] = readUint16(t + 6 + 2 * k);
		}
		t += MD2_TRIANGLE_SIZE;
	}
	coords.resize((size_t)h.numTexCoords);
	const unsigned char* c = block + h.offsetTexCoords;
	for (MD2TexCoord& tc : coords) {
		// The file stores int16 values; the cast keeps the bit pattern, so 0xFFFF gives -1.
		tc.s = (short)readUint16(c);
		tc.t = (short)readUint16(c + 2);
		c += MD2_TEXCOORD_SIZE;
	}
	return true;
}

bool MD2::frame(int n, MD2Frame& out) const {
	if (block == nullptr || n < 0 || n >= hdr.numFrames) return false;
	// Because n is below numFrames and the span was checked at load, this frame lies inside the
	// block.
	const unsigned char* f = block + hdr.offsetFrames + (size_t)n * (size_t)hdr.frameSize;
	for (int k = 0; k < 3; k++) {
		out.scale[k] = readFloat32(f + 4 * k);
		out.translate[k] = readFloat32(f + 12 + 4 * k);
	}
	// The file's 16-byte name may be unterminated; out.name has one extra byte for the terminator.
	memcpy(out.name, f + 24, MD2_NAME_SIZE);
	out.name[MD2_NAME_SIZE] = '\0';
	// Points into block, so it is valid only until Free or the next load.
	out.vertices = f + MD2_FRAME_HEADER_SIZE;
	return true;
}

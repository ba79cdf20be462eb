// Writes MD2 files ("IDP2" version 8) for the tests: texture coordinates,
// triangles and frames laid out after the 68-byte header, in that order.
#ifndef TALVOK_TEST_MD2_BUILDER_H
#define TALVOK_TEST_MD2_BUILDER_H

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace md2test {

struct Frame {
	std::string name;
	float scale[3];
	float translate[3];
	std::vector<std::array<unsigned char, 3> > verts;	// packed x, y, z
};

struct Spec {
	int skinWidth = 64, skinHeight = 32;
	std::vector<std::array<int, 6> > tris;	// three vertex, three texture-coordinate indices
	std::vector<std::array<int, 2> > coords;	// s, t
	std::vector<Frame> frames;
};

// Header byte offsets of the fields the tests change.
enum {
	OFS_MAGIC = 0, OFS_VERSION = 4, OFS_SKIN_W = 8, OFS_SKIN_H = 12, OFS_FRAME_SIZE = 16,
	OFS_NUM_VERTS = 24, OFS_NUM_ST = 28, OFS_NUM_TRIS = 32, OFS_NUM_FRAMES = 40,
	OFS_OFS_ST = 48, OFS_OFS_TRIS = 52, OFS_OFS_FRAMES = 56
};

inline void putInt(std::vector<unsigned char>& out, int32_t v) {
	uint32_t u = (uint32_t)v;
	for (int i = 0; i < 4; i++) out.push_back((unsigned char)(u >> (8 * i)));
}

inline void putShort(std::vector<unsigned char>& out, int v) {
	out.push_back((unsigned char)(v & 255));
	out.push_back((unsigned char)((v >> 8) & 255));
}

inline void putFloat(std::vector<unsigned char>& out, float f) {
	int32_t v;
	memcpy(&v, &f, 4);
	putInt(out, v);
}

// Overwrites the int32 at a byte offset.
inline void setInt(std::vector<unsigned char>& file, size_t offset, int32_t v) {
	uint32_t u = (uint32_t)v;
	for (int i = 0; i < 4; i++) file[offset + i] = (unsigned char)(u >> (8 * i));
}

inline int32_t getInt(const std::vector<unsigned char>& file, size_t offset) {
	uint32_t u = 0;
	for (int i = 0; i < 4; i++) u |= (uint32_t)file[offset + i] << (8 * i);
	int32_t v;
	memcpy(&v, &u, 4);
	return v;
}

inline std::vector<unsigned char> build(const Spec& s) {
	int numVerts = s.frames.empty() ? 0 : (int)s.frames[0].verts.size();
	int frameSize = 40 + 4 * numVerts;
	int ofsSt = 68;
	int ofsTris = ofsSt + 4 * (int)s.coords.size();
	int ofsFrames = ofsTris + 12 * (int)s.tris.size();
	int ofsEnd = ofsFrames + frameSize * (int)s.frames.size();
	std::vector<unsigned char> out;
	const int32_t header[17] = {0x32504449, 8, s.skinWidth, s.skinHeight, frameSize, 0, numVerts,
		(int32_t)s.coords.size(), (int32_t)s.tris.size(), 0, (int32_t)s.frames.size(), 68, ofsSt, ofsTris,
		ofsFrames, ofsEnd, ofsEnd};
	for (int32_t v : header) putInt(out, v);
	for (const auto& c : s.coords) {
		putShort(out, c[0]);
		putShort(out, c[1]);
	}
	for (const auto& t : s.tris)
		for (int k = 0; k < 6; k++) putShort(out, t[k]);
	for (const Frame& f : s.frames) {
		for (int k = 0; k < 3; k++) putFloat(out, f.scale[k]);
		for (int k = 0; k < 3; k++) putFloat(out, f.translate[k]);
		char name[16] = {0};
		memcpy(name, f.name.data(), f.name.size() < 16 ? f.name.size() : 16);
		out.insert(out.end(), name, name + 16);
		for (const auto& v : f.verts) {
			out.insert(out.end(), v.begin(), v.end());
			out.push_back(0);
		}
	}
	return out;
}

// One triangle over three vertices, frames named as given, each with unit
// scale and no translation; vertex 0 of frame k sits at packed x = 10 k.
inline Spec namedFrames(const std::vector<std::string>& names) {
	Spec s;
	s.tris.push_back({0, 1, 2, 0, 1, 2});
	s.coords = {{0, 0}, {63, 0}, {0, 31}};
	for (size_t k = 0; k < names.size(); k++) {
		Frame f{names[k], {1, 1, 1}, {0, 0, 0}, {}};
		f.verts = {{(unsigned char)(10 * k), 0, 0}, {0, 0, 100}, {0, 100, 0}};
		s.frames.push_back(f);
	}
	return s;
}

}  // namespace md2test

#endif

#ifndef TALVOK_MD2_FILE_H
#define TALVOK_MD2_FILE_H

#include <cstddef>
#include <string>
#include <vector>

// An MD2 file ("IDP2", version 8) held in memory. Every count, offset and
// size of the header is checked against the file's length when it loads,
// and every triangle's indices against the counts, so the accessors below
// never reach past the block.

const int MD2_MAGIC = 0x32504449;	// "IDP2" read little-endian
const int MD2_VERSION = 8;
const int MD2_HEADER_SIZE = 68;		// seventeen int32
const int MD2_FRAME_HEADER_SIZE = 40;	// scale, translate, 16-byte name
const int MD2_VERTEX_SIZE = 4;		// packed x, y, z and a light-normal index
const int MD2_TRIANGLE_SIZE = 12;	// three vertex and three texture-coordinate int16
const int MD2_TEXCOORD_SIZE = 4;	// s, t int16 in skin pixels
const int MD2_NAME_SIZE = 16;
// Triangles index vertices with 16 bits, and animations count frames in
// 16 bits; larger counts cannot be meant.
const int MD2_MAX_VERTICES = 65535;
const int MD2_MAX_FRAMES = 65535;
// Larger files are refused unread.
const long MD2_MAX_FILE_SIZE = 64L * 1024 * 1024;

// The header fields, in file order.
struct MD2Header {
	int magic;
	int version;
	int skinWidth, skinHeight;	// skin size in pixels
	int frameSize;		// bytes per frame
	int numSkins;
	int numVertices;
	int numTexCoords;
	int numTriangles;
	int numGlCommands;
	int numFrames;
	int offsetSkins;
	int offsetTexCoords;
	int offsetTriangles;
	int offsetFrames;
	int offsetGlCommands;
	int offsetEnd;
};

struct MD2TexCoord {
	short s, t;		// skin pixels
};

struct MD2Triangle {
	unsigned short vertex[3];	// into the frame's vertices
	unsigned short texCoord[3];	// into the texture coordinates
};

// One frame, decoded from its header; vertices point into the file block.
struct MD2Frame {
	float scale[3];
	float translate[3];
	char name[MD2_NAME_SIZE + 1];	// always terminated
	const unsigned char* vertices;	// MD2_VERTEX_SIZE bytes per vertex: packed x, y, z, light-normal index
};

// Checks the whole file held in data and fills *header. Returns null when
// it is sound, else the reason it is not (a message tail such as
// "does not contain IDP2' flag").
const char* md2Check(const unsigned char* data, size_t size, MD2Header* header);

class MD2 {
public:
	unsigned char* block;	// the whole file, owned; null while none is loaded
	size_t size;		// bytes in block
	MD2Header hdr;		// valid while block is set
	std::vector<MD2Triangle> tris;	// decoded and checked at load
	std::vector<MD2TexCoord> coords;	// decoded at load

	MD2();
	~MD2();
	MD2(const MD2&) = delete;
	MD2& operator=(const MD2&) = delete;

	// Reads the whole file; false (with one "[ERROR]" line on stderr) when
	// it does not open or is not a sound IDP2 version 8 file.
	bool Load(const char* path);
	// The same on bytes in memory; name stands for the path in the message.
	bool LoadFromBytes(const unsigned char* data, size_t n, const char* name);
	void Free();

	const MD2Header* header() const { return block ? &hdr : nullptr; }
	// Frame n, false (out untouched) when there is no such frame.
	bool frame(int n, MD2Frame& out) const;
	const MD2Triangle* triangles() const { return block && !tris.empty() ? tris.data() : nullptr; }
	const MD2TexCoord* texCoords() const { return block && !coords.empty() ? coords.data() : nullptr; }
	int vertexCount() const { return block ? hdr.numVertices : 0; }
	int triangleCount() const { return block ? hdr.numTriangles : 0; }
	int frameCount() const { return block ? hdr.numFrames : 0; }
};

#endif

#ifndef TALVOK_MD2_MODEL_H
#define TALVOK_MD2_MODEL_H

#include <cstddef>
#include <vector>

#include "MD2_File.h"
#include "Vector.h"

// Seconds each frame of an animation lasts.
const float MD2_FRAME_TIME = 0.2f;

// One animation: a run of frames whose names share a prefix.
struct AnimRef {
	unsigned short firstFrame;
	unsigned short frameCount;
};

// out = a (1 - t) + b t, three components.
void LERP(float out[3], const float a[3], const float b[3], float t);
void LERP(float out[3], const unsigned char a[3], const unsigned char b[3], float t);

// An animated character from an MD2 file. Animations come from the frame
// names; positions are blended between two frames on the CPU and drawn in
// immediate mode. File axes (X, Y, Z), Z up, become (X, Z, -Y): the figure
// faces +x and stands along +y. Everything but Render runs headless.
//
// A caller sharing one model among several characters sets the time
// before each Render: SetTime(t), Render(), getTriangle(hand).
class MD2Model {
public:
	MD2 file;			// the loaded file
	float time;			// seconds within the current animation
	std::vector<float> vertices;	// current positions, 3 per vertex, system axes
	std::vector<int> normalIndices;	// light-normal index per vertex of the current frame
	std::vector<Vector> normals;	// max(vertices, triangles): per triangle, or per vertex in smooth mode
	int normalMode;			// 1 flat, 2 smooth
	unsigned short currentAnim;	// index into anims
	std::vector<AnimRef> anims;	// in file order

	MD2Model();
	~MD2Model();
	MD2Model(const MD2Model&) = delete;
	MD2Model& operator=(const MD2Model&) = delete;

	// 1 when loaded, 0 (model left empty, reason on stderr) otherwise.
	int Load(const char* path, int normalMode);
	// The same on the bytes of a file; name stands for the path in messages.
	int LoadFromBytes(const unsigned char* data, size_t size, const char* name, int normalMode);
	void Release();

	// Makes animation n current (time 1.5) when it exists.
	void SetAnim(unsigned short n);
	void SetTime(float t);
	void Update(float dt);
	int GetNumAnims() const { return (int)anims.size(); }

	// GL: the current positions as one triangle batch, with the skin's
	// pixel coordinates mapped through the texture matrix. The caller binds
	// the skin and places the model.
	void Render();

	// The triangle where a hand weapon attaches: the one holding the
	// frontmost corner above a quarter of the figure's height.
	int findFrontVertex() const;
	// Current position of the first corner of triangle i; the origin for an
	// index the model does not have.
	Vector getTriangle(int i) const;
	int getTriangleCount() const { return file.triangleCount(); }
	int getVertexCount() const { return file.vertexCount(); }

private:
	void setUp(int mode);	// after the file loaded: animations, buffers, first frame, normals
	void buildAnimations();
	void computeNormals();
	void interpolate();
};

#endif

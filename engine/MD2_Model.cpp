// MD2 animation: the animation list from the frame names, frame blending,
// normals and the hand-weapon triangle. Headless; drawing is in
// MD2_ModelDraw.cpp.
#include "MD2_Model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void LERP(float out[3], const float a[3], const float b[3], float t) {
	for (int k = 0; k < 3; k++) out[k] = a[k] * (1.0f - t) + b[k] * t;
}

void LERP(float out[3], const unsigned char a[3], const unsigned char b[3], float t) {
	for (int k = 0; k < 3; k++) out[k] = (float)a[k] * (1.0f - t) + (float)b[k] * t;
}

MD2Model::MD2Model() : time(0.0f), normalMode(1), currentAnim(0) {}

MD2Model::~MD2Model() {
	Release();
}

void MD2Model::Release() {
	anims.clear();
	vertices.clear();
	normalIndices.clear();
	normals.clear();
	file.Free();
	time = 0.0f;
	currentAnim = 0;
}

int MD2Model::Load(const char* path, int mode) {
	Release();
	if (!file.Load(path)) return 0;
	setUp(mode);
	return 1;
}

int MD2Model::LoadFromBytes(const unsigned char* data, size_t size, const char* name, int mode) {
	Release();
	if (!file.LoadFromBytes(data, size, name)) return 0;
	setUp(mode);
	return 1;
}

void MD2Model::setUp(int mode) {
	normalMode = mode;
	buildAnimations();
	vertices.assign((size_t)file.vertexCount() * 3, 0.0f);
	normalIndices.assign((size_t)file.vertexCount(), 0);
	normals.assign((size_t)std::max(file.vertexCount(), file.triangleCount()), Vector());
	Update(0.0f);
	computeNormals();
}

// A frame starts a new animation when its name does not begin with the
// prefix of the running one; the prefix is the name without its frame
// number's last digit, or its last two when they read "0n" (stand01 gives
// stand, pain101 gives pain1).
void MD2Model::buildAnimations() {
	char prefix[MD2_NAME_SIZE + 1] = "";
	size_t prefixLen = 0;
	int start = 0, count = 0;
	MD2Frame fr;
	for (int i = 0; i < file.frameCount(); i++) {
		if (!file.frame(i, fr)) break;
		if (prefixLen == 0 || strncmp(fr.name, prefix, prefixLen) != 0) {
			size_t len = strlen(fr.name);
			size_t cut = (len >= 2 && fr.name[len - 2] == '0') ? 2 : (len >= 1 ? 1 : 0);
			prefixLen = len - cut;
			memcpy(prefix, fr.name, prefixLen);
			prefix[prefixLen] = '\0';
			if (count != 0) anims.push_back(AnimRef{(unsigned short)start, (unsigned short)count});
			start = i;
			count = 0;
		}
		count++;
	}
	if (count != 0) anims.push_back(AnimRef{(unsigned short)start, (unsigned short)count});
}

void MD2Model::SetAnim(unsigned short n) {
	if (n < anims.size()) {
		currentAnim = n;
		time = 1.5f;
	}
}

void MD2Model::SetTime(float t) {
	if (file.header() == nullptr) return;
	time = t;
	interpolate();
}

void MD2Model::Update(float dt) {
	if (file.header() == nullptr) return;
	time += dt;
	interpolate();
}

void MD2Model::interpolate() {
	if (anims.empty() || currentAnim >= anims.size()) return;
	const AnimRef& a = anims[currentAnim];
	float period = MD2_FRAME_TIME * a.frameCount;
	// Wrapped with fmod rather than by repeated subtraction: a time that
	// grows without bound (a walked distance) would otherwise stop shrinking
	// once the period falls below its precision. A negative or broken time
	// is brought into the loop too, instead of blending past the frames.
	if (!std::isfinite(time)) time = 0.0f;
	if (time > period || time < 0.0f) {
		time = fmodf(time, period);
		if (time < 0.0f) time += period;
	}
	int last = a.firstFrame + a.frameCount - 1;
	int frame = a.firstFrame;
	float r = time;
	while (r > MD2_FRAME_TIME && frame < last) {
		r -= MD2_FRAME_TIME;
		frame++;
	}
	int next = frame < last ? frame + 1 : a.firstFrame;
	float t = r / MD2_FRAME_TIME;
	if (t > 1.0f) t = 1.0f;

	MD2Frame f0, f1;
	if (!file.frame(frame, f0) || !file.frame(next, f1)) return;
	float scale[3], translate[3];
	LERP(scale, f0.scale, f1.scale, t);
	LERP(translate, f0.translate, f1.translate, t);
	int n = file.vertexCount();
	for (int i = 0; i < n; i++) {
		const unsigned char* v0 = f0.vertices + (size_t)i * MD2_VERTEX_SIZE;
		const unsigned char* v1 = f1.vertices + (size_t)i * MD2_VERTEX_SIZE;
		float p[3];
		LERP(p, v0, v1, t);
		float* out = &vertices[(size_t)i * 3];
		out[0] = scale[0] * p[0] + translate[0];
		out[1] = scale[2] * p[2] + translate[2];
		out[2] = -(scale[1] * p[1] + translate[1]);
		normalIndices[(size_t)i] = v0[3];
	}
}

// From the first frame only: the normals do not follow the animation.
void MD2Model::computeNormals() {
	int nv = file.vertexCount();
	int nt = file.triangleCount();
	const MD2Triangle* tris = file.triangles();
	if (tris == nullptr) return;
	std::vector<Vector> sum((size_t)nv);
	std::vector<int> uses((size_t)nv, 0);
	Vector calc;
	for (int i = 0; i < nt; i++) {
		Vector c[3];
		for (int k = 0; k < 3; k++) {
			const float* p = &vertices[(size_t)tris[i].vertex[k] * 3];
			c[k] = Vector(p[0], p[1], p[2]);
		}
		Vector n = calc.cross(c[2] - c[0], c[1] - c[0]);
		n.normalize();
		normals[(size_t)i] = n;
		for (int k = 0; k < 3; k++) {
			sum[tris[i].vertex[k]] += n;
			uses[tris[i].vertex[k]]++;
		}
	}
	if (normalMode != 2) return;
	for (int v = 0; v < nv; v++) {
		if (uses[(size_t)v] == 0) continue;	// no triangle uses it: nothing reads its normal
		Vector n = sum[(size_t)v] / (float)uses[(size_t)v];
		n.normalize();
		normals[(size_t)v] = n;
	}
}

int MD2Model::findFrontVertex() const {
	const MD2Triangle* tris = file.triangles();
	if (tris == nullptr) return 0;
	int nt = file.triangleCount();
	float lowest = 100.0f, highest = 0.0f;
	for (int i = 0; i < nt; i++) {
		for (int k = 0; k < 3; k++) {
			float y = vertices[(size_t)tris[i].vertex[k] * 3 + 1];
			if (y < lowest) lowest = y;
			if (y > highest) highest = y;
		}
	}
	float above = 0.25f * (highest - lowest);
	float frontX = 0.0f;
	int found = 0;
	for (int i = 0; i < nt; i++) {
		for (int k = 0; k < 3; k++) {
			const float* p = &vertices[(size_t)tris[i].vertex[k] * 3];
			if (p[1] > above && p[0] > frontX) {
				frontX = p[0];
				found = i;
			}
		}
	}
	return found;
}

Vector MD2Model::getTriangle(int i) const {
	const MD2Triangle* tris = file.triangles();
	if (tris == nullptr || i < 0 || i >= file.triangleCount()) return Vector();
	const float* p = &vertices[(size_t)tris[i].vertex[0] * 3];
	return Vector(p[0], p[1], p[2]);
}

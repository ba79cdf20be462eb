// OBJ/MTL reading. Everything here is headless: textures go through the
// modelTextureLoader hook, so the reader runs in tests and under the fuzzer.
#include "Model.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "VectorMath.h"

// Deletes a display list (ModelDraw.cpp); only called when a list was built.
void modelDeleteList(unsigned int list);
void modelDeleteBuffers(ModelBuffers& b);

namespace {

// Texture modes of the image loader (wxImageLoader.h); ModelDraw.cpp checks
// that they agree.
const int MODE_MIPMAP = 1;
const int MODE_SPHERE_MAP = 3;

// Files larger than this are refused rather than read into memory.
const long MAX_MODEL_FILE = 256L * 1024 * 1024;

bool readWholeFile(const char* path, std::string& out) {
	out.clear();
	if (!path || !path[0]) return false;
	FILE* f = fopen(path, "rb");
	if (!f) return false;
	bool ok = false;
	if (fseek(f, 0, SEEK_END) == 0) {
		long size = ftell(f);
		if (size >= 0 && size <= MAX_MODEL_FILE && fseek(f, 0, SEEK_SET) == 0) {
			out.resize((size_t)size);
			ok = size == 0 || fread(&out[0], 1, (size_t)size, f) == (size_t)size;
		}
	}
	fclose(f);
	if (!ok) out.clear();
	return ok;
}

inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// One text line [p, end) without its line break.
struct Line {
	const char* p;
	const char* end;
};

// Walks a buffer line by line; lines may be of any length.
struct LineScanner {
	const char* cur;
	const char* stop;
	LineScanner(const char* text, size_t size) : cur(text), stop(text + size) {}
	bool next(Line& line) {
		if (cur >= stop) return false;
		const char* nl = (const char*)memchr(cur, '\n', (size_t)(stop - cur));
		const char* e = nl ? nl : stop;
		line.p = cur;
		line.end = e;
		cur = nl ? nl + 1 : stop;
		return true;
	}
};

void skipBlanks(const char*& p, const char* end) {
	while (p < end && isBlank(*p)) p++;
}

// Next blank-separated word of the line; false at the end.
bool nextWord(const char*& p, const char* end, const char*& w, size_t& len) {
	skipBlanks(p, end);
	if (p >= end) return false;
	w = p;
	while (p < end && !isBlank(*p)) p++;
	len = (size_t)(p - w);
	return true;
}

bool wordIs(const char* w, size_t len, const char* s) {
	size_t n = strlen(s);
	return len == n && memcmp(w, s, n) == 0;
}

bool contains(const char* p, const char* end, const char* s) {
	size_t n = strlen(s);
	if (n == 0) return true;
	for (const char* q = p; q + n <= end; q++)
		if (*q == s[0] && memcmp(q, s, n) == 0) return true;
	return false;
}

void copyWord(char* dst, size_t dstSize, const char* w, size_t len) {
	if (dstSize == 0) return;
	if (len >= dstSize) len = dstSize - 1;
	memcpy(dst, w, len);
	dst[len] = 0;
}

const double POW10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
                        1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19,
                        1e20, 1e21, 1e22};

// Reads one float starting at p (after blanks) without crossing end. The
// common decimal form is parsed directly; anything else (nan, inf, hex,
// very long mantissas, big exponents) goes to strtod on a bounded copy.
bool parseFloat(const char*& p, const char* end, float& out) {
	skipBlanks(p, end);
	if (p >= end) return false;
	const char* s = p;
	const char* q = p;
	bool neg = false;
	if (q < end && (*q == '-' || *q == '+')) { neg = (*q == '-'); q++; }
	unsigned long long mant = 0;
	int digits = 0, fracDigits = 0;
	bool any = false, slow = false;
	while (q < end && *q >= '0' && *q <= '9') {
		if (digits < 18) { mant = mant * 10 + (unsigned)(*q - '0'); if (mant) digits++; }
		else slow = true;
		any = true;
		q++;
	}
	if (q < end && *q == '.') {
		q++;
		while (q < end && *q >= '0' && *q <= '9') {
			if (digits < 18) { mant = mant * 10 + (unsigned)(*q - '0'); if (mant) digits++; fracDigits++; }
			else slow = true;
			any = true;
			q++;
		}
	}
	int exp10 = 0;
	if (any && q < end && (*q == 'e' || *q == 'E')) {
		const char* e = q + 1;
		bool eneg = false;
		if (e < end && (*e == '-' || *e == '+')) { eneg = (*e == '-'); e++; }
		if (e < end && *e >= '0' && *e <= '9') {
			int ev = 0;
			while (e < end && *e >= '0' && *e <= '9') {
				if (ev < 100000) ev = ev * 10 + (*e - '0');
				e++;
			}
			exp10 = eneg ? -ev : ev;
			q = e;
		}
	}
	if (any && !slow && (q >= end || isBlank(*q) || *q == '/')) {
		int e = exp10 - fracDigits;
		double v = (double)mant;
		if (e >= -22 && e <= 22) {
			v = e < 0 ? v / POW10[-e] : v * POW10[e];
			out = (float)(neg ? -v : v);
			p = q;
			return true;
		}
	}
	// Slow path: bounded copy so strtod can never run past the line.
	char buf[128];
	size_t n = 0;
	while (s + n < end && !isBlank(s[n]) && s[n] != '/' && n < sizeof(buf) - 1) n++;
	if (n == 0) return false;
	memcpy(buf, s, n);
	buf[n] = 0;
	char* stopAt = nullptr;
	double v = strtod(buf, &stopAt);
	if (stopAt == buf) return false;
	out = (float)v;
	p = s + (stopAt - buf);
	return true;
}

// Reads a decimal int, clamped to +-1e9 so later arithmetic cannot overflow.
bool parseInt(const char*& p, const char* end, int& out) {
	const char* q = p;
	bool neg = false;
	if (q < end && (*q == '-' || *q == '+')) { neg = (*q == '-'); q++; }
	if (q >= end || *q < '0' || *q > '9') return false;
	long long v = 0;
	while (q < end && *q >= '0' && *q <= '9') {
		if (v < 1000000000LL) v = v * 10 + (*q - '0');
		q++;
	}
	if (v > 1000000000LL) v = 1000000000LL;
	out = (int)(neg ? -v : v);
	p = q;
	return true;
}

// One "v/t/n" corner; anything else fails.
bool parseCorner(const char*& p, const char* end, int& v, int& t, int& n) {
	skipBlanks(p, end);
	if (!parseInt(p, end, v)) return false;
	if (p >= end || *p != '/') return false;
	p++;
	if (!parseInt(p, end, t)) return false;
	if (p >= end || *p != '/') return false;
	p++;
	if (!parseInt(p, end, n)) return false;
	return p >= end || isBlank(*p);
}

int clampIndex(int i, int count) {
	if (i > count) i = count;
	if (i < 1) i = 1;
	return i;
}

// Joins directory and name; false (and an empty result) when it does not fit.
bool joinPath(char* dst, size_t dstSize, const char* dir, const char* name) {
	int n = snprintf(dst, dstSize, "%s%s", dir, name);
	if (n < 0 || (size_t)n >= dstSize) {
		if (dstSize) dst[0] = 0;
		return false;
	}
	return true;
}

// Longest material name: newmtl names are cut to the Material::name field.
const int NAME_MAX_LENGTH = (int)sizeof(Material::name) - 1;

// FNV-1a, one byte at a time, so a hash can be extended as a window grows.
const unsigned HASH_START = 2166136261u;
inline unsigned hashStep(unsigned h, unsigned char c) { return (h ^ c) * 16777619u; }

unsigned hashBytes(const char* s, size_t len) {
	unsigned h = HASH_START;
	for (size_t i = 0; i < len; i++) h = hashStep(h, (unsigned char)s[i]);
	return h;
}

// Length of a word read as a C string: names stop at a NUL byte, as they
// do once copied into a Material.
size_t cStringLength(const char* w, size_t len) {
	const char* nul = (const char*)memchr(w, 0, len);
	return nul ? (size_t)(nul - w) : len;
}

}  // namespace

// The distinct usemtl names of one OBJ in an open-addressing hash, each with
// the material it resolves to. Matching is by substring: a material block is
// kept when some used name occurs in its name, and a usemtl without a kept
// block of exactly its name takes the first kept block containing it.
// A material name is tested either by hashing each of its windows up to the
// longest used name, or, when there are few used names, by a strstr per
// name, whichever is cheaper. Names are at most NAME_MAX_LENGTH long, so the
// cost per block is bounded and a load stays linear in the file size.
class UsedMaterialNames {
public:
	struct Name {
		unsigned hash;
		int offset;	// into pool
		int length;
		int exact;	// first retained material of exactly this name, or -1
		int containing;	// first retained material containing it, or -1
	};
	std::vector<char> pool;	// the names, each with a closing NUL
	std::vector<Name> names;
	std::vector<int> slots;	// index into names + 1, 0 when free; power-of-two size
	bool lengthUsed[NAME_MAX_LENGTH + 1];	// some name has this length
	int maxLength;	// longest name, -1 when there are none
	std::vector<unsigned char> blockKept;	// occursIn of each newmtl, from the counting pass

	UsedMaterialNames() : maxLength(-1) {
		for (int i = 0; i <= NAME_MAX_LENGTH; i++) lengthUsed[i] = false;
	}

	// Index into names, or -1.
	int find(const char* s, int len, unsigned hash) const {
		if (slots.empty()) return -1;
		size_t mask = slots.size() - 1;
		for (size_t i = mix(hash) & mask;; i = (i + 1) & mask) {
			int k = slots[i] - 1;
			if (k < 0) return -1;
			const Name& n = names[(size_t)k];
			if (n.hash == hash && n.length == len && memcmp(&pool[(size_t)n.offset], s, (size_t)len) == 0) return k;
		}
	}

	// A usemtl word. Names longer than any material name can never match
	// one and are left out.
	void add(const char* w, size_t wordLength) {
		size_t len = cStringLength(w, wordLength);
		if (len > (size_t)NAME_MAX_LENGTH) return;
		unsigned h = hashBytes(w, len);
		if (find(w, (int)len, h) >= 0) return;
		if ((names.size() + 1) * 2 > slots.size()) grow();
		Name n;
		n.hash = h;
		n.offset = (int)pool.size();
		n.length = (int)len;
		n.exact = n.containing = -1;
		pool.insert(pool.end(), w, w + len);
		pool.push_back(0);
		names.push_back(n);
		place(names.size() - 1);
		lengthUsed[len] = true;
		if ((int)len > maxLength) maxLength = (int)len;
	}

	// True when some used name occurs in name (a C string of at most
	// NAME_MAX_LENGTH bytes): the block is kept.
	bool occursIn(const char* name) const {
		if (names.empty()) return false;
		if (lengthUsed[0]) return true;	// the empty name occurs everywhere
		int len = (int)strlen(name);
		if (len <= maxLength && find(name, len, hashBytes(name, (size_t)len)) >= 0) return true;
		if (scanCost(len) < windowCost(len)) {
			for (size_t k = 0; k < names.size(); k++)
				if (contains(name, names[k])) return true;
			return false;
		}
		for (int s = 0; s < len; s++) {
			unsigned h = HASH_START;
			for (int e = s; e < len && e - s < maxLength; e++) {
				h = hashStep(h, (unsigned char)name[e]);
				int l = e - s + 1;
				if (lengthUsed[l] && find(name + s, l, h) >= 0) return true;
			}
		}
		return false;
	}

	// Works out what every name picks among the retained materials: the
	// first of exactly that name, else the first containing it.
	void resolve(const Material* materials, int count) {
		for (int i = 0; i < count; i++) {
			const char* name = materials[i].name;
			int len = (int)strlen(name);
			if (len > maxLength) continue;
			int k = find(name, len, hashBytes(name, (size_t)len));
			if (k >= 0 && names[(size_t)k].exact < 0) names[(size_t)k].exact = i;
		}
		long pending = 0;
		for (size_t k = 0; k < names.size(); k++) {
			if (names[k].exact >= 0) continue;
			if (names[k].length == 0 && count > 0) names[k].containing = 0;
			else pending++;
		}
		if (pending == 0) return;
		long windows = 0, scans = 0;
		for (int i = 0; i < count; i++) {
			int len = (int)strlen(materials[i].name);
			windows += windowCost(len);
			scans += scanCost(len);
		}
		if (scans / (long)names.size() * pending < windows) {
			// Few names left: look each one up in the materials in order.
			for (size_t k = 0; k < names.size(); k++) {
				Name& n = names[k];
				if (n.exact >= 0 || n.containing >= 0) continue;
				for (int i = 0; i < count && n.containing < 0; i++)
					if (contains(materials[i].name, n)) n.containing = i;
			}
			return;
		}
		for (int i = 0; i < count && pending > 0; i++) {
			const char* name = materials[i].name;
			int len = (int)strlen(name);
			for (int s = 0; s < len; s++) {
				unsigned h = HASH_START;
				for (int e = s; e < len && e - s < maxLength; e++) {
					h = hashStep(h, (unsigned char)name[e]);
					int l = e - s + 1;
					if (!lengthUsed[l]) continue;
					int k = find(name + s, l, h);
					if (k < 0) continue;
					Name& n = names[(size_t)k];
					if (n.exact < 0 && n.containing < 0) {
						n.containing = i;
						pending--;
					}
				}
			}
		}
	}

	// The material a usemtl word picks, or -1.
	int lookup(const char* w, size_t wordLength) const {
		size_t len = cStringLength(w, wordLength);
		if (len > (size_t)NAME_MAX_LENGTH) return -1;
		int k = find(w, (int)len, hashBytes(w, len));
		if (k < 0) return -1;
		const Name& n = names[(size_t)k];
		return n.exact >= 0 ? n.exact : n.containing;
	}

private:
	// Rough costs of testing one material name of len bytes, in hash steps:
	// every window up to the longest name, or one strstr per name.
	long windowCost(int len) const { return (long)len * (len < maxLength ? len : maxLength); }
	long scanCost(int len) const { return (long)names.size() * (len + 64) / 4; }

	bool contains(const char* s, const Name& n) const {
		return strstr(s, &pool[(size_t)n.offset]) != nullptr;
	}

	static size_t mix(unsigned h) {
		h ^= h >> 16;
		h *= 0x45d9f3bu;
		h ^= h >> 16;
		return h;
	}

	void place(size_t k) {
		size_t mask = slots.size() - 1;
		size_t i = mix(names[k].hash) & mask;
		while (slots[i]) i = (i + 1) & mask;
		slots[i] = (int)k + 1;
	}

	void grow() {
		size_t size = slots.empty() ? 64 : slots.size() * 2;
		slots.assign(size, 0);
		for (size_t k = 0; k < names.size(); k++) place(k);
	}
};

Face::Face() {
	for (int i = 0; i < 3; i++) {
		vertexIndex[i] = 1;
		texCoordIndex[i] = 1;
		normalIndex[i] = 1;
	}
	tangent = Vector(1, 0, 0);
	bitangent = Vector(0, 1, 0);
	planeDistance = 0.0f;
}

Material::Material() {
	for (int i = 0; i < 4; i++) {
		ambient[i] = diffuse[i] = specular[i] = 0.0f;
	}
	ambient[3] = diffuse[3] = specular[3] = 1.0f;
	shininess = 0.0f;
	texturePath[0] = 0;
	name[0] = 0;
	hasTexture = hasNormalMap = sphereMap = animated = panelScreen = false;
	blendMode = BLEND_NONE;
	blendAlpha = 1.0f;
	texture = nullptr;
	normalMap = nullptr;
	faceRangeCount = 0;
	texScaleS = texScaleT = 1.0f;
	scrollSpeedS = scrollSpeedT = 0.0f;
	scrollOffsetS = scrollOffsetT = 0.0f;
	rotateAngle = rotateSpeed = 0.0f;
}

void Material::releaseTextures() {
	if (texture && !panelScreen && modelTextureRelease) modelTextureRelease(texture);
	texture = nullptr;
	if (normalMap && modelTextureRelease) modelTextureRelease(normalMap);
	normalMap = nullptr;
}

Material::~Material() {
	releaseTextures();
}

void Material::AddFaceList() {
	std::array<int, 2> r = {{0, 0}};
	faceRanges.push_back(r);
	faceRangeCount = (int)faceRanges.size();
}

ModelLod::ModelLod() {
	divisions = 0;
	displayList = 0;
}

void ModelLod::clear() {
	divisions = 0;
	vertices.clear();
	faces.clear();
	materialRuns.clear();
}

void clusterModel(const Model& m, int divisions, ModelLod& out) {
	out.clear();
	Vector lo, hi;
	if (divisions < 1 || m.numFaces < 1 || !m.vertexBounds(lo, hi)) return;
	float diagonal = (hi - lo).magnitude();
	if (!(diagonal > 0.0f) || !std::isfinite(diagonal)) return;
	float cell = diagonal / (float)divisions;
	// Each axis spans at most the diagonal: divisions + 1 cells cover it.
	long long side = divisions + 2;
	size_t nv = m.vertices.size() < (size_t)m.numVerts ? m.vertices.size() : (size_t)m.numVerts;
	std::vector<int> clusterOf(nv);
	std::vector<Vector> sums;
	std::vector<int> counts;
	std::unordered_map<long long, int> cells;
	for (size_t i = 0; i < nv; i++) {
		const Vector& v = m.vertices[i];
		long long key = 0;
		for (int a = 0; a < 3; a++) {
			float c = (v[a] - lo[a]) / cell;
			long long k = (c > 0.0f) ? (long long)c : 0;	// NaN lands in cell 0
			if (k > side - 1) k = side - 1;
			key = key * side + k;
		}
		auto found = cells.find(key);
		int id;
		if (found == cells.end()) {
			id = (int)sums.size();
			cells.emplace(key, id);
			sums.push_back(Vector(0, 0, 0));
			counts.push_back(0);
		} else {
			id = found->second;
		}
		clusterOf[i] = id;
		sums[(size_t)id] = sums[(size_t)id] + v;
		counts[(size_t)id]++;
	}
	out.vertices.resize(sums.size());
	for (size_t c = 0; c < sums.size(); c++) out.vertices[c] = sums[c] * (1.0f / (float)counts[c]);

	// Faces per material; a face repeated with the same corners (in any
	// rotation) is kept once.
	std::unordered_set<unsigned long long> seen;
	out.materialRuns.assign((size_t)(m.numMaterials > 0 ? m.numMaterials : 0), std::array<int, 2>{{0, 0}});
	for (int mi = 0; mi < m.numMaterials; mi++) {
		const Material& mat = m.materials[mi];
		seen.clear();
		int first = (int)out.faces.size();
		for (size_t r = 0; r < mat.faceRanges.size(); r++) {
			int begin = mat.faceRanges[r][0] < 0 ? 0 : mat.faceRanges[r][0];
			int end = mat.faceRanges[r][1] > m.numFaces ? m.numFaces : mat.faceRanges[r][1];
			for (int i = begin; i < end; i++) {
				const Face& f = m.faces[(size_t)i];
				int c[3];
				bool ok = true;
				for (int k = 0; k < 3; k++) {
					size_t vi = (size_t)(f.vertexIndex[k] - 1);
					if (vi >= nv) {
						ok = false;
						break;
					}
					c[k] = clusterOf[vi];
				}
				if (!ok || c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) continue;
				int s = (c[0] < c[1]) ? (c[0] < c[2] ? 0 : 2) : (c[1] < c[2] ? 1 : 2);
				unsigned long long key = 0;
				for (int k = 0; k < 3; k++) key = key * 2097152ull + (unsigned long long)(c[(s + k) % 3] & 0x1fffff);
				if (!seen.insert(key).second) continue;
				Face g = f;
				for (int k = 0; k < 3; k++) g.vertexIndex[k] = c[k] + 1;
				out.faces.push_back(g);
			}
		}
		out.materialRuns[(size_t)mi] = {{first, (int)out.faces.size()}};
	}
	out.divisions = divisions;
}

void Model::buildLods() {
	lodCount = 0;
	lodDiagonal = 0.0f;
	Vector lo, hi;
	if (numFaces < MODEL_LOD_MIN_FACES || !vertexBounds(lo, hi)) {
		for (int l = 0; l < MODEL_LOD_LEVELS; l++) lods[l].clear();
		return;
	}
	lodDiagonal = (hi - lo).magnitude();
	lodCentre = (lo + hi) * 0.5f;
	int previous = numFaces;
	for (int l = 0; l < MODEL_LOD_LEVELS; l++) {
		ModelLod& lod = lods[lodCount];
		clusterModel(*this, MODEL_LOD_DIVISIONS[l], lod);
		// A level that saves little is not worth a list of its own; a
		// coarser grid may still merge enough.
		int kept = (int)lod.faces.size();
		if (kept == 0 || kept * 4 > previous * 3) {
			lod.clear();
			continue;
		}
		previous = kept;
		lodCount++;
	}
	for (int l = lodCount; l < MODEL_LOD_LEVELS; l++) lods[l].clear();
}

int Model::lodForPixels(float diagonalPixels) const {
	if (!(diagonalPixels >= 0.0f)) return -1;
	int pick = -1;
	for (int l = 0; l < lodCount; l++)
		if (diagonalPixels <= MODEL_LOD_MAX_CELL_PIXELS * (float)lods[l].divisions) pick = l;
	return pick;
}

Model::Model() {
	useAlpha = special = hasAnimatedMaterials = false;
	textureTranslateDelay = delayCounter = 0;
	displayList = 0;
	lodCount = 0;
	lodDiagonal = 0.0f;
	materials = nullptr;
	numVerts = numTexCoords = numNormals = numFaces = numMaterials = 0;
	mtllib[0] = 0;
	notLoaded = true;
}

Vector Model::getVert(int i) const {
	if (i < 0 || i >= numVerts) return Vector();
	return vertices[(size_t)i];
}

bool Model::vertexBounds(Vector& lo, Vector& hi) const {
	if (numVerts <= 0 || vertices.empty()) return false;
	lo = hi = vertices[0];
	for (size_t i = 1; i < (size_t)numVerts && i < vertices.size(); i++) {
		const Vector& v = vertices[i];
		for (int a = 0; a < 3; a++) {
			if (v[a] < lo[a]) lo[a] = v[a];
			if (v[a] > hi[a]) hi[a] = v[a];
		}
	}
	return true;
}

int Model::findMaterialIndex(const char* name) const {
	if (!name) return -1;
	// The exact name first, so "metal" does not pick "gunmetal"; the
	// substring rule stays as the fall-back older files rely on.
	for (int i = 0; i < numMaterials; i++)
		if (strcmp(materials[i].name, name) == 0) return i;
	for (int i = 0; i < numMaterials; i++)
		if (strstr(materials[i].name, name)) return i;
	return -1;
}

void Model::resetForLoad() {
	Free();
	// A reload starts from a clean slate: these model-wide flags come only
	// from the file being read.
	useAlpha = special = hasAnimatedMaterials = false;
	textureTranslateDelay = delayCounter = 0;
	mtllib[0] = 0;
	vertices.clear();
	texCoords.clear();
	normals.clear();
	faces.clear();
	numVerts = numTexCoords = numNormals = numFaces = numMaterials = 0;
}

void Model::Free() {
	if (notLoaded) return;
	delete[] materials;
	materials = nullptr;
	numMaterials = 0;
	vertices.clear();
	texCoords.clear();
	normals.clear();
	faces.clear();
	numVerts = numTexCoords = numNormals = numFaces = 0;
	if (displayList) modelDeleteList(displayList);
	displayList = 0;
	modelDeleteBuffers(buffers);
	freeLods();
	notLoaded = true;
}

void Model::freeLods() {
	for (int l = 0; l < MODEL_LOD_LEVELS; l++) {
		if (lods[l].displayList) modelDeleteList(lods[l].displayList);
		lods[l].displayList = 0;
		modelDeleteBuffers(lods[l].buffers);
		lods[l].clear();
	}
	lodCount = 0;
	lodDiagonal = 0.0f;
	for (ModelChunk& c : chunks) {
		if (c.displayList) modelDeleteList(c.displayList);
		modelDeleteBuffers(c.buffers);
	}
	chunks.clear();
}

Model::~Model() {
	delete[] materials;
	if (displayList) modelDeleteList(displayList);
	modelDeleteBuffers(buffers);
	for (int l = 0; l < MODEL_LOD_LEVELS; l++) {
		if (lods[l].displayList) modelDeleteList(lods[l].displayList);
		modelDeleteBuffers(lods[l].buffers);
	}
	for (ModelChunk& c : chunks) {
		if (c.displayList) modelDeleteList(c.displayList);
		modelDeleteBuffers(c.buffers);
	}
}

ModelChunk::ModelChunk() {
	radius = 0.0f;
	displayList = 0;
}

void Model::buildChunks() {
	chunks.clear();
	Vector lo, hi;
	if (special || numFaces < MODEL_CHUNK_MIN_FACES || numMaterials < 1 || !vertexBounds(lo, hi)) return;
	const int n = MODEL_CHUNK_CELLS;
	Vector size = hi - lo;
	size_t nv = vertices.size() < (size_t)numVerts ? vertices.size() : (size_t)numVerts;
	std::vector<ModelChunk> cells((size_t)(n * n * n));
	std::vector<Vector> cellLo(cells.size(), hi), cellHi(cells.size(), lo);
	for (ModelChunk& c : cells) c.materialRuns.assign((size_t)numMaterials, std::array<int, 2>{{0, 0}});
	for (int mi = 0; mi < numMaterials; mi++) {
		const Material& mat = materials[mi];
		for (ModelChunk& c : cells) c.materialRuns[(size_t)mi][0] = (int)c.faces.size();
		for (size_t r = 0; r < mat.faceRanges.size(); r++) {
			int begin = mat.faceRanges[r][0] < 0 ? 0 : mat.faceRanges[r][0];
			int end = mat.faceRanges[r][1] > numFaces ? numFaces : mat.faceRanges[r][1];
			for (int i = begin; i < end; i++) {
				const Face& f = faces[(size_t)i];
				Vector corner[3];
				bool ok = true;
				for (int k = 0; k < 3 && ok; k++) {
					size_t vi = (size_t)(f.vertexIndex[k] - 1);
					ok = vi < nv;
					if (ok) corner[k] = vertices[vi];
				}
				// A face the draw would skip corners of still goes into
				// cell 0, so every list draws what the full one drew.
				int key = 0;
				if (ok) {
					Vector centre = (corner[0] + corner[1] + corner[2]) * (1.0f / 3.0f);
					for (int a = 0; a < 3; a++) {
						float t = size[a] > 0.0f ? (centre[a] - lo[a]) / size[a] * (float)n : 0.0f;
						int k = (t > 0.0f) ? (int)t : 0;	// NaN lands in cell 0
						if (k > n - 1) k = n - 1;
						key = key * n + k;
					}
				}
				ModelChunk& c = cells[(size_t)key];
				c.faces.push_back(f);
				for (int k = 0; k < 3 && ok; k++)
					for (int a = 0; a < 3; a++) {
						if (corner[k][a] < cellLo[(size_t)key][a]) cellLo[(size_t)key][a] = corner[k][a];
						if (corner[k][a] > cellHi[(size_t)key][a]) cellHi[(size_t)key][a] = corner[k][a];
					}
			}
		}
		for (ModelChunk& c : cells) c.materialRuns[(size_t)mi][1] = (int)c.faces.size();
	}
	for (size_t k = 0; k < cells.size(); k++) {
		if (cells[k].faces.empty()) continue;
		// A cell of only unusable faces has no corners: its sphere is the box's.
		Vector a = cellLo[k], b = cellHi[k];
		if (!(a.x <= b.x && a.y <= b.y && a.z <= b.z)) {
			a = lo;
			b = hi;
		}
		cells[k].centre = (a + b) * 0.5f;
		cells[k].radius = 0.5f * (b - a).magnitude();
		chunks.push_back(std::move(cells[k]));
	}
}

void Model::Load(const char* path) {
	Load(path, nullptr, nullptr, nullptr, nullptr);
}

void Model::Load(const char* path, unsigned int* panel1, unsigned int* panel2,
                 unsigned int* panel3, unsigned int* panel4) {
	LoadData(path, panel1, panel2, panel3, panel4);
	Build();
}

void Model::LoadData(const char* path) {
	LoadData(path, nullptr, nullptr, nullptr, nullptr);
}

void Model::LoadData(const char* path, unsigned int* panel1, unsigned int* panel2,
                     unsigned int* panel3, unsigned int* panel4) {
	std::string obj;
	if (!readWholeFile(path, obj)) {
		resetForLoad();
		notLoaded = false;
		return;
	}
	// Directory of the model: up to and including the last slash.
	char dir[256];
	dir[0] = 0;
	const char* slash = nullptr;
	for (const char* c = path; *c; c++)
		if (*c == '/' || *c == '\\') slash = c;
	bool dirOk = true;
	if (slash) {
		size_t n = (size_t)(slash - path) + 1;
		if (n >= sizeof(dir)) dirOk = false;
		else { memcpy(dir, path, n); dir[n] = 0; }
	}
	// Find the mtllib name with a quick look at the OBJ first.
	char lib[256];
	lib[0] = 0;
	{
		LineScanner sc(obj.data(), obj.size());
		Line line;
		while (sc.next(line)) {
			const char* p = line.p;
			const char* w;
			size_t len;
			if (!nextWord(p, line.end, w, len)) continue;
			if (contains(w, w + len, "mtllib") && nextWord(p, line.end, w, len)) copyWord(lib, sizeof(lib), w, len);
		}
	}
	std::string mtl;
	bool haveMtl = false;
	if (dirOk && lib[0]) {
		char mtlPath[512];
		if (joinPath(mtlPath, sizeof(mtlPath), dir, lib)) haveMtl = readWholeFile(mtlPath, mtl);
	}
	LoadFromText(obj.data(), obj.size(), haveMtl ? mtl.data() : nullptr, mtl.size(),
	             dirOk ? dir : nullptr, panel1, panel2, panel3, panel4);
}

void Model::LoadFromText(const char* obj, size_t objSize, const char* mtl, size_t mtlSize,
                         const char* dir, unsigned int* panel1, unsigned int* panel2,
                         unsigned int* panel3, unsigned int* panel4) {
	resetForLoad();
	notLoaded = false;
	if (!obj) return;
	// Count pass: usemtl names, mtllib, and the sizes of the arrays.
	UsedMaterialNames used;
	parseObj(obj, objSize, used, true);
	// A missing MTL (or missing mtllib line) means no materials: the faces
	// stay for collision, nothing is drawn.
	if (mtl && dir) {
		parseMtl(mtl, mtlSize, 0, used, dir, panel1, panel2, panel3, panel4);
		int count = numMaterials;
		numMaterials = 0;
		if (count > 0) {
			materials = new Material[(size_t)count];
			parseMtl(mtl, mtlSize, count, used, dir, panel1, panel2, panel3, panel4);
			// numMaterials counted up again by the value pass; it never
			// exceeds count because both passes read the same text.
		}
	}
	used.resolve(materials, numMaterials);
	parseObj(obj, objSize, used, false);
	scaleTexCoords();
	computeTangents();
}

void Model::parseObj(const char* text, size_t size, UsedMaterialNames& used, bool countOnly) {
	LineScanner sc(text, size);
	Line line;
	size_t nv = 0, nt = 0, nn = 0, nf = 0;
	int current = -1;
	while (sc.next(line)) {
		const char* p = line.p;
		const char* w;
		size_t len;
		if (!nextWord(p, line.end, w, len)) continue;
		if (wordIs(w, len, "v")) {
			if (countOnly) { nv++; continue; }
			Vector v;
			parseFloat(p, line.end, v.x) && parseFloat(p, line.end, v.y) && parseFloat(p, line.end, v.z);
			vertices.push_back(v);
		} else if (wordIs(w, len, "vt")) {
			if (countOnly) { nt++; continue; }
			Vector t;
			if (contains(line.p, line.end, "QNAN")) {
				t = Vector(1, 1, 0);
			} else {
				parseFloat(p, line.end, t.x) && parseFloat(p, line.end, t.y);
			}
			texCoords.push_back(t);
		} else if (wordIs(w, len, "vn")) {
			if (countOnly) { nn++; continue; }
			Vector n;
			parseFloat(p, line.end, n.x) && parseFloat(p, line.end, n.y) && parseFloat(p, line.end, n.z);
			normals.push_back(n);
		} else if (wordIs(w, len, "f")) {
			if (contains(line.p, line.end, "//")) continue;
			if (countOnly) { nf++; continue; }
			Face f;
			bool ok = true;
			for (int c = 0; c < 3 && ok; c++)
				ok = parseCorner(p, line.end, f.vertexIndex[c], f.texCoordIndex[c], f.normalIndex[c]);
			// A face needs full v/t/n corners and something to point at:
			// anything else is dropped instead of keeping unset indices.
			if (!ok || vertices.empty() || texCoords.empty() || normals.empty()) continue;
			for (int c = 0; c < 3; c++) {
				f.texCoordIndex[c] = clampIndex(f.texCoordIndex[c], (int)texCoords.size());
				f.normalIndex[c] = clampIndex(f.normalIndex[c], (int)normals.size());
				f.vertexIndex[c] = clampIndex(f.vertexIndex[c], (int)vertices.size());
			}
			faces.push_back(f);
		} else if (wordIs(w, len, "usemtl")) {
			const char* name;
			size_t nlen;
			if (!nextWord(p, line.end, name, nlen)) continue;
			if (countOnly) {
				used.add(name, nlen);
				continue;
			}
			int m = used.lookup(name, nlen);
			int nowFaces = (int)faces.size();
			if (current >= 0) materials[current].faceRanges.back()[1] = nowFaces;
			if (m >= 0) {
				current = m;
				materials[m].AddFaceList();
				materials[m].faceRanges.back()[0] = nowFaces;
			}
		} else if (contains(w, w + len, "mtllib")) {
			const char* name;
			size_t nlen;
			if (nextWord(p, line.end, name, nlen)) copyWord(mtllib, sizeof(mtllib), name, nlen);
		}
	}
	if (countOnly) {
		vertices.reserve(nv);
		texCoords.reserve(nt);
		normals.reserve(nn);
		faces.reserve(nf);
		return;
	}
	if (current >= 0) materials[current].faceRanges.back()[1] = (int)faces.size();
	numVerts = (int)vertices.size();
	numTexCoords = (int)texCoords.size();
	numNormals = (int)normals.size();
	numFaces = (int)faces.size();
}


void Model::parseMtl(const char* text, size_t size, int capacity, UsedMaterialNames& used, const char* dir,
                     unsigned int* panel1, unsigned int* panel2, unsigned int* panel3, unsigned int* panel4) {
	bool countOnly = capacity == 0;
	// Keys before the first newmtl go to the first retained material.
	int cur = (!countOnly && capacity > 0) ? 0 : -1;
	size_t block = 0;	// newmtl lines so far
	LineScanner sc(text, size);
	Line line;
	while (sc.next(line)) {
		const char* p = line.p;
		const char* w;
		size_t len;
		if (!nextWord(p, line.end, w, len)) continue;
		const char* kend = w + len;
		Material* m = (cur >= 0 && cur < capacity) ? &materials[cur] : nullptr;
		if (contains(w, kend, "newmtl")) {
			const char* nw = "";
			size_t nlen = 0;
			nextWord(p, line.end, nw, nlen);
			char name[255];
			copyWord(name, sizeof(name), nw, nlen);
			// Both passes read the same text: the second takes the
			// first's verdict instead of testing the name again.
			bool keep;
			if (countOnly) {
				keep = used.occursIn(name);
				used.blockKept.push_back(keep ? 1 : 0);
			} else {
				keep = block < used.blockKept.size() && used.blockKept[block];
			}
			block++;
			if (keep) {
				if (countOnly) {
					if (numMaterials < MODEL_MAX_MATERIALS) numMaterials++;
				} else if (numMaterials < capacity) {
					cur = numMaterials;
					snprintf(materials[cur].name, sizeof(materials[cur].name), "%s", name);
					numMaterials++;
				} else {
					cur = -1;
				}
			} else {
				cur = -1;
			}
			continue;
		}
		if (countOnly) continue;
		if (contains(w, kend, "use_alpha")) {
			useAlpha = true;
			special = true;
		} else if (contains(w, kend, "use_sphereMap")) {
			if (m) m->sphereMap = true;
			special = true;
		} else if (contains(w, kend, "textureTranslateDelay:")) {
			int d = 0;
			skipBlanks(p, line.end);
			if (parseInt(p, line.end, d)) textureTranslateDelay = d;
		} else if (contains(w, kend, "textureTranslate_S:") || contains(w, kend, "textureTranslate_T:") ||
		           contains(w, kend, "textureRotate:")) {
			if (m) {
				m->animated = true;
				float v = 0.0f;
				if (parseFloat(p, line.end, v) && std::isfinite(v)) {
					if (contains(w, kend, "textureTranslate_S:")) m->scrollSpeedS = v;
					else if (contains(w, kend, "textureTranslate_T:")) m->scrollSpeedT = v;
					else m->rotateSpeed = v;
				}
			}
			special = true;
			hasAnimatedMaterials = true;
		} else if (contains(w, kend, "use_blend:")) {
			if (m) {
				int mode = 0;
				float alpha = 1.0f;
				skipBlanks(p, line.end);
				if (parseInt(p, line.end, mode)) {
					m->blendMode = mode;
					if (parseFloat(p, line.end, alpha)) m->blendAlpha = alpha;
					if (m->blendMode != BLEND_COLOR) {
						m->ambient[3] = m->blendAlpha;
						m->diffuse[3] = m->blendAlpha;
					}
				}
			}
			special = true;
		} else if (contains(w, kend, "map_Kd")) {
			if (!m) continue;
			const char* fw;
			size_t flen;
			float ss = 1.0f, st = 1.0f;
			const char* save = p;
			if (nextWord(p, line.end, fw, flen) && wordIs(fw, flen, "-s")) {
				float a = 0.0f, b = 0.0f;
				if (parseFloat(p, line.end, a) && parseFloat(p, line.end, b) &&
				    std::isfinite(a) && std::isfinite(b) && a != 0.0f && b != 0.0f) {
					ss = 1.0f / a;
					st = 1.0f / b;
				}
				// Skip a third scale value if the file gives one.
				const char* probe = p;
				float c;
				if (parseFloat(probe, line.end, c)) p = probe;
				if (!nextWord(p, line.end, fw, flen)) continue;
			} else {
				p = save;
				if (!nextWord(p, line.end, fw, flen)) continue;
			}
			char file[255];
			copyWord(file, sizeof(file), fw, flen);
			m->texScaleS = ss;
			m->texScaleT = st;
			// A second map_Kd replaces the texture only; the normal map stays.
			if (m->hasTexture && m->texture && !m->panelScreen && modelTextureRelease)
				modelTextureRelease(m->texture);
			m->texture = nullptr;
			m->hasTexture = true;
			bool pathOk = joinPath(m->texturePath, sizeof(m->texturePath), dir, file);
			const char* panel = strstr(file, "panelScreen");
			if (panel) {
				m->panelScreen = true;
				// strtol saturates where atoi would wrap a long number
				// from the file onto 1, 2 or 3.
				long number = strtol(panel + strlen("panelScreen"), nullptr, 10);
				m->texture = number == 1 ? panel1 : number == 2 ? panel2 : number == 3 ? panel3 : panel4;
			} else {
				m->panelScreen = false;
				m->texture = nullptr;
				if (pathOk && modelTextureLoader)
					m->texture = modelTextureLoader(m->texturePath, m->sphereMap ? MODE_SPHERE_MAP : MODE_MIPMAP);
				if (!m->texture) m->hasTexture = false;
			}
		} else if (contains(w, kend, "map_Kn")) {
			if (!m) continue;
			const char* fw;
			size_t flen;
			if (!nextWord(p, line.end, fw, flen)) continue;
			char file[255];
			copyWord(file, sizeof(file), fw, flen);
			char full[255];
			if (m->normalMap && modelTextureRelease) modelTextureRelease(m->normalMap);
			m->normalMap = nullptr;
			if (joinPath(full, sizeof(full), dir, file) && modelTextureLoader)
				m->normalMap = modelTextureLoader(full, MODE_MIPMAP);
			m->hasNormalMap = m->normalMap != nullptr;
		} else if (wordIs(w, len, "Ka") || wordIs(w, len, "Kd") || wordIs(w, len, "Ks")) {
			if (!m) continue;
			float* dst = w[1] == 'a' ? m->ambient : (w[1] == 'd' ? m->diffuse : m->specular);
			float c[3];
			int got = 0;
			while (got < 3 && parseFloat(p, line.end, c[got])) got++;
			for (int i = 0; i < got; i++) {
				dst[i] = c[i];
				if (w[1] == 'a' && dst[i] > 1.5f) dst[i] = 1.5f;
			}
		}
		if (wordIs(w, len, "Ns") && m) {
			float s;
			if (parseFloat(p, line.end, s)) m->shininess = s;
		}
	}
}

void Model::scaleTexCoords() {
	// Each coordinate is scaled once, by the first scaled material that uses
	// it: a coordinate shared by several corners must not take the factor
	// once per corner.
	bool anyScale = false;
	for (int i = 0; i < numMaterials; i++)
		if (materials[i].texScaleS != 1.0f || materials[i].texScaleT != 1.0f) anyScale = true;
	if (!anyScale || texCoords.empty()) return;
	std::vector<char> done(texCoords.size(), 0);
	for (int i = 0; i < numMaterials; i++) {
		Material& m = materials[i];
		if (m.texScaleS == 1.0f && m.texScaleT == 1.0f) continue;
		for (size_t r = 0; r < m.faceRanges.size(); r++) {
			int first = m.faceRanges[r][0], end = m.faceRanges[r][1];
			if (first < 0) first = 0;
			if (end > numFaces) end = numFaces;
			for (int f = first; f < end; f++) {
				for (int c = 0; c < 3; c++) {
					size_t t = (size_t)(faces[(size_t)f].texCoordIndex[c] - 1);
					if (done[t]) continue;
					done[t] = 1;
					texCoords[t].x *= m.texScaleS;
					texCoords[t].y *= m.texScaleT;
				}
			}
		}
	}
}

void Model::computeTangents() {
	bool any = false;
	for (int i = 0; i < numMaterials; i++)
		if (materials[i].hasNormalMap) any = true;
	if (!any) return;
	for (int i = 0; i < numFaces; i++) {
		Face& f = faces[(size_t)i];
		Vector p0 = vertices[(size_t)f.vertexIndex[0] - 1];
		Vector p1 = vertices[(size_t)f.vertexIndex[1] - 1];
		Vector p2 = vertices[(size_t)f.vertexIndex[2] - 1];
		Vector t0 = texCoords[(size_t)f.texCoordIndex[0] - 1];
		Vector t1 = texCoords[(size_t)f.texCoordIndex[1] - 1];
		Vector t2 = texCoords[(size_t)f.texCoordIndex[2] - 1];
		Vector e1 = p1 - p0, e2 = p2 - p0;
		float s1 = t1.x - t0.x, s2 = t2.x - t0.x;
		float u1 = t1.y - t0.y, u2 = t2.y - t0.y;
		float r = 1.0f / (s1 * u2 - s2 * u1);
		Vector sdir = (e1 * u2 - e2 * u1) * r;
		Vector tdir = (e2 * s1 - e1 * s2) * r;
		Vector n = face_normal(p0, p2, p1);
		n.normalize();
		if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z)) n = Vector(0, 0, 1);
		f.normal = n;
		// Degenerate texture coordinates give r = inf and NaN vectors, which
		// slip through a plain length range test: check finiteness too.
		Vector t = sdir - n * n.dot(n, sdir);
		float tl = t.magnitude();
		if (!std::isfinite(tl) || tl < 0.1f || tl > 100.0f) t = Vector(1, 0, 0);
		t.normalize();
		f.tangent = t;
		float w = (n.dot(n.cross(n, sdir), tdir) < 0.0f) ? -1.0f : 1.0f;
		Vector b = n.cross(n, t) * w;
		float bl = b.magnitude();
		if (!std::isfinite(bl) || bl < 0.1f || bl > 100.0f) b = Vector(0, 1, 0);
		b.normalize();
		f.bitangent = b;
	}
}

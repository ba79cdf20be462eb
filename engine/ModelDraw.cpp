// GL side of Model: display-list compilation and drawing of animated
// materials. Needs the GL context current.
#include <GL/glew.h>

#include "Model.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include "LightingSwitches.h"
#include "RenderGlobals.h"
#include "SharedTextures.h"
#include "ViewVolume.h"
#include "wxImageLoader.h"

static_assert(TEXTURE_MIPMAP == 1 && TEXTURE_SPHERE_MAP == 3, "Model.cpp assumes these texture modes");

namespace {

// One texture per file and mode, shared by every model and object asking.
unsigned int* loadModelTexture(const char* path, int mode) {
	return sharedModelTextures().acquire(path, mode);
}

void releaseModelTexture(unsigned int* handle) {
	sharedModelTextures().release(handle);
}

// Tangent attributes go only to a program that declared them: location 0
// would alias the vertex position and emit stray vertices.
bool tangentAttribsUsable() {
	return useShader && useNormalMapping && tangent1Attrib > 0 && tangent2Attrib > 0 &&
	       glVertexAttrib3fARB != nullptr;
}

bool multitextureUsable() {
	return glActiveTextureARB != nullptr;
}

void setSphereMapUniform(int value) {
	if (useShader && glUniform1iARB != nullptr) setSphereMapSwitch(value);
}

void applyBlend(int mode) {
	switch (mode) {
	case BLEND_ALPHA: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
	case BLEND_COLOR: glBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR); break;
	case BLEND_ADDITIVE: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
	case BLEND_ALPHA_COLOR: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR); break;
	default: break;	// other non-zero modes keep the current function
	}
	glEnable(GL_BLEND);
}

// The alpha test and two-sided lighting of a model with cut-outs.
void cutOuts(bool on) {
	if (on) {
		glEnable(GL_ALPHA_TEST);
		glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
	} else {
		glDisable(GL_ALPHA_TEST);
		glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
	}
}

// A blended material of the second pass draws without writing depth.
void beginPassMaterial(const Material& m) {
	if (m.blendMode == BLEND_NONE) return;
	applyBlend(m.blendMode);
	glDepthMask(GL_FALSE);
}

void endPassMaterial(const Material& m) {
	if (m.blendMode != BLEND_NONE) {
		glDepthMask(GL_TRUE);
		glDisable(GL_BLEND);
	}
	endSphereMap(m);
}

}  // namespace

void setUpMaterial(const Material& m, bool allowSphereMap) {
	// A panel material without its caller's handle has nothing to bind.
	if (m.hasTexture && m.texture) glBindTexture(GL_TEXTURE_2D, *m.texture);
	if (useNormalMapping && multitextureUsable()) {
		glActiveTextureARB(GL_TEXTURE1_ARB);
		glBindTexture(GL_TEXTURE_2D, (m.hasNormalMap && m.normalMap) ? *m.normalMap : defaultNormal);
		glActiveTextureARB(GL_TEXTURE0_ARB);
	}
	if (allowSphereMap && m.sphereMap) {
		glEnable(GL_TEXTURE_GEN_S);
		glEnable(GL_TEXTURE_GEN_T);
		setSphereMapUniform(1);
	}
	glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, m.ambient);
	glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m.diffuse);
	glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m.specular);
	glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m.shininess);
}

void endSphereMap(const Material& m) {
	if (!m.sphereMap) return;
	glDisable(GL_TEXTURE_GEN_S);
	glDisable(GL_TEXTURE_GEN_T);
	setSphereMapUniform(0);
}

ModelTextureLoader modelTextureLoader = loadModelTexture;
ModelTextureRelease modelTextureRelease = releaseModelTexture;

void modelDeleteList(unsigned int list) {
	glDeleteLists(list, 1);
}

ModelBuffers::ModelBuffers() {
	vertexBuffer = indexBuffer = 0;
	corners = 0;
}

long long modelCornersDrawn = 0;

void modelDeleteBuffers(ModelBuffers& b) {
	if (b.vertexBuffer) glDeleteBuffers(1, &b.vertexBuffer);
	if (b.indexBuffer) glDeleteBuffers(1, &b.indexBuffer);
	b.vertexBuffer = b.indexBuffer = 0;
	b.runs.clear();
	b.corners = 0;
}

namespace {

// One vertex of the buffers: position, normal, texture coordinate, tangent
// and bitangent.
struct BufferVertex {
	float p[3], n[3], t[2], t1[3], t2[3];
};

bool buffersUsable() {
	return glGenBuffers && glBindBuffer && glBufferData && glDeleteBuffers && glDrawRangeElements;
}

// A corner's three 1-based indices as one key; false when one does not fit
// (such a model keeps its display list).
bool cornerKey(const Face& f, int c, uint64_t& key) {
	const int64_t most = (int64_t)1 << 21;
	int64_t v = f.vertexIndex[c], t = f.texCoordIndex[c], n = f.normalIndex[c];
	if (v < 1 || t < 1 || n < 1 || v >= most || t >= most || n >= most) return false;
	key = ((uint64_t)v << 42) | ((uint64_t)t << 21) | (uint64_t)n;
	return true;
}

struct Frame {
	Vector tangent, bitangent;
	Vector firstTangent, firstBitangent;	// when the sum cancels out
};

// The mean tangent frame of each corner over the faces that share it.
bool averageFrames(const std::vector<Face>& faces, std::unordered_map<uint64_t, Frame>& frames) {
	frames.reserve(faces.size() * 2);
	for (const Face& f : faces)
		for (int c = 0; c < 3; c++) {
			uint64_t key;
			if (!cornerKey(f, c, key)) return false;
			auto it = frames.find(key);
			if (it == frames.end()) {
				Frame fr;
				fr.tangent = fr.firstTangent = f.tangent;
				fr.bitangent = fr.firstBitangent = f.bitangent;
				frames.emplace(key, fr);
			} else {
				it->second.tangent = it->second.tangent + f.tangent;
				it->second.bitangent = it->second.bitangent + f.bitangent;
			}
		}
	for (auto& e : frames) {
		Frame& fr = e.second;
		float lt = fr.tangent.magnitude(), lb = fr.bitangent.magnitude();
		fr.tangent = lt > 1e-4f && std::isfinite(lt) ? fr.tangent * (1.0f / lt) : fr.firstTangent;
		fr.bitangent = lb > 1e-4f && std::isfinite(lb) ? fr.bitangent * (1.0f / lb) : fr.firstBitangent;
	}
	return true;
}

}  // namespace

void Model::buildBuffers(ModelBuffers& b, const std::vector<Face>& faceList,
                         const std::vector<std::array<int, 2> >* runs, const std::vector<Vector>& positions,
                         const std::vector<Face>& frameFaces) {
	modelDeleteBuffers(b);
	if (!buffersUsable() || numMaterials < 1) return;
	std::unordered_map<uint64_t, Frame> frames;
	if (!averageFrames(frameFaces, frames)) return;
	std::vector<BufferVertex> verts;
	std::vector<unsigned int> indices;
	std::unordered_map<uint64_t, unsigned int> local;
	size_t nv = positions.size(), nt = texCoords.size(), nn = normals.size();
	auto addFace = [&](const Face& f) {
		uint64_t keys[3];
		for (int c = 0; c < 3; c++) {
			if (!cornerKey(f, c, keys[c])) return;
			if ((size_t)(f.vertexIndex[c] - 1) >= nv || (size_t)(f.texCoordIndex[c] - 1) >= nt ||
			    (size_t)(f.normalIndex[c] - 1) >= nn)
				return;
		}
		for (int c = 0; c < 3; c++) {
			auto it = local.find(keys[c]);
			if (it != local.end()) {
				indices.push_back(it->second);
				continue;
			}
			const Vector& p = positions[(size_t)f.vertexIndex[c] - 1];
			const Vector& n = normals[(size_t)f.normalIndex[c] - 1];
			const Vector& t = texCoords[(size_t)f.texCoordIndex[c] - 1];
			auto fr = frames.find(keys[c]);
			Vector t1 = fr != frames.end() ? fr->second.tangent : f.tangent;
			Vector t2 = fr != frames.end() ? fr->second.bitangent : f.bitangent;
			BufferVertex v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {t.x, t.y}, {t1.x, t1.y, t1.z}, {t2.x, t2.y, t2.z}};
			unsigned int index = (unsigned int)verts.size();
			verts.push_back(v);
			local.emplace(keys[c], index);
			indices.push_back(index);
		}
	};
	for (int mi = 0; mi < numMaterials; mi++) {
		// Each run has a block of vertices of its own, so a draw's range is
		// exactly the corners it uses.
		local.clear();
		ModelDrawRun r;
		r.material = mi;
		r.first = (int)indices.size();
		r.lowest = (unsigned int)verts.size();
		if (runs) {
			if ((size_t)mi < runs->size()) {
				int end = (*runs)[(size_t)mi][1];
				for (int i = (*runs)[(size_t)mi][0]; i < end && i < (int)faceList.size(); i++)
					addFace(faceList[(size_t)i]);
			}
		} else {
			const Material& m = materials[mi];
			for (size_t k = 0; k < m.faceRanges.size(); k++) {
				int first = m.faceRanges[k][0] < 0 ? 0 : m.faceRanges[k][0];
				int end = m.faceRanges[k][1] > (int)faceList.size() ? (int)faceList.size() : m.faceRanges[k][1];
				for (int i = first; i < end; i++) addFace(faceList[(size_t)i]);
			}
		}
		r.count = (int)indices.size() - r.first;
		if (r.count < 1) continue;
		r.highest = (unsigned int)verts.size() - 1;
		b.runs.push_back(r);
	}
	if (indices.empty()) {
		b.runs.clear();
		return;
	}
	glGenBuffers(1, &b.vertexBuffer);
	glGenBuffers(1, &b.indexBuffer);
	glBindBuffer(GL_ARRAY_BUFFER, b.vertexBuffer);
	glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(verts.size() * sizeof(BufferVertex)), verts.data(), GL_STATIC_DRAW);
	glBindBuffer(GL_ARRAY_BUFFER, 0);
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indexBuffer);
	glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(indices.size() * sizeof(unsigned int)), indices.data(),
	             GL_STATIC_DRAW);
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
	b.corners = (int)verts.size();
	if (!b.vertexBuffer || !b.indexBuffer) modelDeleteBuffers(b);
}

namespace {

// Points the vertex arrays at b; the tangent arrays only for a program
// that reads them.
void bindBuffers(const ModelBuffers& b, bool tangents) {
	glBindBuffer(GL_ARRAY_BUFFER, b.vertexBuffer);
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indexBuffer);
	const GLsizei stride = sizeof(BufferVertex);
	glEnableClientState(GL_VERTEX_ARRAY);
	glEnableClientState(GL_NORMAL_ARRAY);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	glVertexPointer(3, GL_FLOAT, stride, (const void*)offsetof(BufferVertex, p));
	glNormalPointer(GL_FLOAT, stride, (const void*)offsetof(BufferVertex, n));
	glTexCoordPointer(2, GL_FLOAT, stride, (const void*)offsetof(BufferVertex, t));
	if (tangents) {
		glEnableVertexAttribArray((GLuint)tangent1Attrib);
		glEnableVertexAttribArray((GLuint)tangent2Attrib);
		glVertexAttribPointer((GLuint)tangent1Attrib, 3, GL_FLOAT, GL_FALSE, stride,
		                      (const void*)offsetof(BufferVertex, t1));
		glVertexAttribPointer((GLuint)tangent2Attrib, 3, GL_FLOAT, GL_FALSE, stride,
		                      (const void*)offsetof(BufferVertex, t2));
	}
}

void unbindBuffers(bool tangents) {
	if (tangents) {
		glDisableVertexAttribArray((GLuint)tangent1Attrib);
		glDisableVertexAttribArray((GLuint)tangent2Attrib);
		// The arrays leave the current tangents undefined; drawers that send
		// none (billboards, debris) get the frame a face starts with, not a
		// zero vector the program cannot normalise.
		glVertexAttrib3fARB(tangent1Attrib, 1.0f, 0.0f, 0.0f);
		glVertexAttrib3fARB(tangent2Attrib, 0.0f, 1.0f, 0.0f);
	}
	glDisableClientState(GL_VERTEX_ARRAY);
	glDisableClientState(GL_NORMAL_ARRAY);
	glDisableClientState(GL_TEXTURE_COORD_ARRAY);
	glBindBuffer(GL_ARRAY_BUFFER, 0);
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

bool tangentArraysUsable() {
	return tangentAttribsUsable() && glEnableVertexAttribArray && glVertexAttribPointer;
}

}  // namespace

void Model::drawRun(const ModelDrawRun& r) const {
	glDrawRangeElements(GL_TRIANGLES, r.lowest, r.highest, r.count, GL_UNSIGNED_INT,
	                    (const void*)((size_t)r.first * sizeof(unsigned int)));
	modelCornersDrawn += (long long)(r.highest - r.lowest + 1);
}

namespace {

// Under the lighting program, a material without a normal map of its own
// (or all of them with normal mapping off) is drawn by the build that does
// no normal-map work. lit: the lighting program was bound by the caller.
void pickMaterialProgram(const Material& m, bool lit, unsigned int& current) {
	if (!lit) return;
	unsigned int flat = flatLightingProgram();
	bool mapped = useNormalMapping && m.hasNormalMap && m.normalMap;
	unsigned int want = mapped || !flat ? programObject : flat;
	if (want != current) {
		useLightingProgram(want);
		current = want;
	}
}

}  // namespace

void Model::drawBuffers(const ModelBuffers& b) {
	bool tangents = tangentArraysUsable();
	bindBuffers(b, tangents);
	GLint bound = 0;
	if (useShader && programObject) glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
	bool lit = useShader && programObject && (unsigned int)bound == programObject;
	unsigned int current = programObject;
	if (special) {
		if (useAlpha) cutOuts(true);
		for (int pass = 0; pass < 2; pass++)
			for (const ModelDrawRun& r : b.runs) {
				const Material& m = materials[r.material];
				if (m.animated) continue;
				if ((pass == 0) != (m.blendMode == BLEND_NONE)) continue;
				pickMaterialProgram(m, lit, current);
				setUpMaterial(m, true);
				beginPassMaterial(m);
				drawRun(r);
				endPassMaterial(m);
			}
		if (useAlpha) cutOuts(false);
	} else {
		for (const ModelDrawRun& r : b.runs) {
			pickMaterialProgram(materials[r.material], lit, current);
			setUpMaterial(materials[r.material], false);
			drawRun(r);
		}
	}
	unbindBuffers(tangents);
	if (current != programObject) useLightingProgram(programObject);
}

void Model::emitFace(const Face& f, bool tangents) const {
	emitFaceAt(f, tangents, vertices);
}

void Model::emitFaceAt(const Face& f, bool tangents, const std::vector<Vector>& positions) const {
	if (tangents) {
		glVertexAttrib3fARB(tangent1Attrib, f.tangent.x, f.tangent.y, f.tangent.z);
		glVertexAttrib3fARB(tangent2Attrib, f.bitangent.x, f.bitangent.y, f.bitangent.z);
	}
	size_t nv = positions.size(), nt = texCoords.size(), nn = normals.size();
	for (int c = 0; c < 3; c++) {
		size_t vi = (size_t)(f.vertexIndex[c] - 1);
		size_t ti = (size_t)(f.texCoordIndex[c] - 1);
		size_t ni = (size_t)(f.normalIndex[c] - 1);
		if (vi >= nv || ti >= nt || ni >= nn) continue;
		glNormal3f(normals[ni].x, normals[ni].y, normals[ni].z);
		glTexCoord2f(texCoords[ti].x, texCoords[ti].y);
		glVertex3f(positions[vi].x, positions[vi].y, positions[vi].z);
	}
}

// The faces of material index mi, from the full mesh or from a level of
// detail.
void Model::emitFaces(int mi, bool tangents, const ModelLod* lod, const ModelChunk* chunk) const {
	tangents = tangents && tangentAttribsUsable();
	glBegin(GL_TRIANGLES);
	if (chunk) {
		if ((size_t)mi < chunk->materialRuns.size()) {
			int end = chunk->materialRuns[(size_t)mi][1];
			for (int i = chunk->materialRuns[(size_t)mi][0]; i < end && i < (int)chunk->faces.size(); i++)
				emitFace(chunk->faces[(size_t)i], tangents);
		}
	} else if (lod) {
		if ((size_t)mi < lod->materialRuns.size()) {
			int end = lod->materialRuns[(size_t)mi][1];
			for (int i = lod->materialRuns[(size_t)mi][0]; i < end && i < (int)lod->faces.size(); i++)
				emitFaceAt(lod->faces[(size_t)i], tangents, lod->vertices);
		}
	} else {
		const Material& m = materials[mi];
		for (size_t r = 0; r < m.faceRanges.size(); r++) {
			int first = m.faceRanges[r][0] < 0 ? 0 : m.faceRanges[r][0];
			int end = m.faceRanges[r][1] > numFaces ? numFaces : m.faceRanges[r][1];
			for (int i = first; i < end; i++) emitFace(faces[(size_t)i], tangents);
		}
	}
	glEnd();
}

unsigned int Model::compileList(const ModelLod* lod, const ModelChunk* chunk) {
	unsigned int list = glGenLists(1);
	if (!list) return 0;
	glNewList(list, GL_COMPILE);
	if (special) {
		if (useAlpha) cutOuts(true);
		for (int pass = 0; pass < 2; pass++) {
			for (int i = 0; i < numMaterials; i++) {
				const Material& m = materials[i];
				if (m.animated) continue;
				if ((pass == 0) != (m.blendMode == BLEND_NONE)) continue;
				setUpMaterial(m, true);
				beginPassMaterial(m);
				// Tangents are sent here too so normal-mapped materials of
				// two-pass models are lit with their own frames.
				emitFaces(i, useNormalMapping != 0, lod, chunk);
				endPassMaterial(m);
			}
		}
		if (useAlpha) cutOuts(false);
	} else {
		for (int i = 0; i < numMaterials; i++) {
			setUpMaterial(materials[i], false);
			emitFaces(i, useNormalMapping != 0, lod, chunk);
		}
	}
	glEndList();
	return list;
}

void Model::Build() {
	// A rebuild replaces the lists instead of leaking the old ones.
	if (displayList) glDeleteLists(displayList, 1);
	displayList = compileList(nullptr, nullptr);
	freeLods();
	buildLods();
	for (int l = 0; l < lodCount; l++) lods[l].displayList = compileList(&lods[l], nullptr);
	buildChunks();
	for (ModelChunk& c : chunks) c.displayList = compileList(nullptr, &c);
	buildBuffers(buffers, faces, nullptr, vertices, faces);
	for (int l = 0; l < lodCount; l++)
		buildBuffers(lods[l].buffers, lods[l].faces, &lods[l].materialRuns, lods[l].vertices, lods[l].faces);
	// A piece's corners take the frames of the whole mesh, so its seams
	// with the next piece do not show.
	for (ModelChunk& c : chunks) buildBuffers(c.buffers, c.faces, &c.materialRuns, vertices, faces);
	// Pieces are drawn only all together or not at all if any failed.
	for (const ModelChunk& c : chunks)
		if (!c.displayList) {
			for (ModelChunk& d : chunks)
				if (d.displayList) glDeleteLists(d.displayList, 1);
			chunks.clear();
			break;
		}
}

// The pieces whose spheres reach the view volume of the current matrices,
// nearest first: a near capital ship hides much of itself, and the
// rasteriser's depth test drops hidden pixels before they are lit only
// when what hides them is already drawn.
void Model::drawChunksInView() {
	// The planes come out in model coordinates, where the pieces' spheres are.
	ViewVolume view;
	view.fromCurrentMatrices();
	float mv[16];
	glGetFloatv(GL_MODELVIEW_MATRIX, mv);
	const int most = MODEL_CHUNK_CELLS * MODEL_CHUNK_CELLS * MODEL_CHUNK_CELLS;
	int order[most];
	float distance[most];
	int count = 0;
	for (size_t k = 0; k < chunks.size() && count < most; k++) {
		const ModelChunk& ch = chunks[k];
		if (!view.sphereInside(ch.centre, ch.radius)) continue;
		// Squared distance of the centre from the eye, in eye coordinates.
		const Vector& c = ch.centre;
		float x = mv[0] * c.x + mv[4] * c.y + mv[8] * c.z + mv[12];
		float y = mv[1] * c.x + mv[5] * c.y + mv[9] * c.z + mv[13];
		float z = mv[2] * c.x + mv[6] * c.y + mv[10] * c.z + mv[14];
		float d = x * x + y * y + z * z;
		// Insertion sort: a few dozen pieces at most.
		int i = count++;
		for (; i > 0 && distance[i - 1] > d; i--) {
			distance[i] = distance[i - 1];
			order[i] = order[i - 1];
		}
		distance[i] = d;
		order[i] = (int)k;
	}
	for (int i = 0; i < count; i++) {
		ModelChunk& c = chunks[(size_t)order[i]];
		if (c.buffers.vertexBuffer)
			drawBuffers(c.buffers);
		else
			glCallList(c.displayList);
	}
}

void Model::Draw() {
	if (buffers.vertexBuffer)
		drawBuffers(buffers);
	else if (displayList)
		glCallList(displayList);
	if (hasAnimatedMaterials) DrawSpecial();
}

void Model::drawForView() {
	int level = -1;
	if (lodCount > 0) {
		float mv[16], pr[16];
		GLint viewport[4];
		glGetFloatv(GL_MODELVIEW_MATRIX, mv);
		glGetFloatv(GL_PROJECTION_MATRIX, pr);
		glGetIntegerv(GL_VIEWPORT, viewport);
		// Distance along the view of the box centre, and the model's scale.
		const Vector& c = lodCentre;
		float depth = -(mv[2] * c.x + mv[6] * c.y + mv[10] * c.z + mv[14]);
		float scale = sqrtf(mv[0] * mv[0] + mv[1] * mv[1] + mv[2] * mv[2]);
		float size = lodDiagonal * scale;
		// Inside or right in front of the box: full detail.
		if (depth > size) level = lodForPixels(size * pr[5] * 0.5f * (float)viewport[3] / depth);
	}
	if (level >= 0 && lods[level].buffers.vertexBuffer)
		drawBuffers(lods[level].buffers);
	else if (level >= 0 && lods[level].displayList)
		glCallList(lods[level].displayList);
	else if (!chunks.empty())
		drawChunksInView();
	else if (buffers.vertexBuffer)
		drawBuffers(buffers);
	else if (displayList)
		glCallList(displayList);
	if (hasAnimatedMaterials) DrawSpecial();
}

void Model::stepAnimatedMaterial(Material& m) {
	if (delayCounter <= 0) {
		m.scrollOffsetS += m.scrollSpeedS;
		m.scrollOffsetT += m.scrollSpeedT;
		m.rotateAngle += m.rotateSpeed;
		delayCounter = textureTranslateDelay;
	}
	delayCounter--;
}

void Model::stepAnimatedMaterials() {
	if (!hasAnimatedMaterials) return;
	for (int i = 0; i < numMaterials; i++)
		if (materials[i].animated) stepAnimatedMaterial(materials[i]);
}

void Model::DrawSpecial() {
	if (useAlpha) cutOuts(true);
	for (int i = 0; i < numMaterials; i++) {
		Material& m = materials[i];
		if (!m.animated) continue;
		glMatrixMode(GL_TEXTURE);
		glPushMatrix();
		glTranslatef(m.scrollOffsetS, m.scrollOffsetT, 1.0f);
		if (m.rotateSpeed > 0.0f) {
			glTranslatef(0.5f, 0.5f, 1.0f);
			glRotatef(m.rotateAngle, 0.0f, 0.0f, 1.0f);
			glTranslatef(-0.5f, -0.5f, 1.0f);
		}
		stepAnimatedMaterial(m);
		setUpMaterial(m, true);
		if (m.blendMode != BLEND_NONE) applyBlend(m.blendMode);
		// From the static buffers where they were built: the animation
		// lives in the texture matrix, the geometry never changes.
		const ModelDrawRun* run = nullptr;
		for (const ModelDrawRun& r : buffers.runs)
			if (r.material == i) run = &r;
		if (run) {
			bool tangents = tangentArraysUsable();
			bindBuffers(buffers, tangents);
			drawRun(*run);
			unbindBuffers(tangents);
		} else {
			emitFaces(i, useNormalMapping != 0, nullptr, nullptr);
		}
		if (m.blendMode != BLEND_NONE) glDisable(GL_BLEND);
		endSphereMap(m);
		glPopMatrix();
		glMatrixMode(GL_MODELVIEW);
	}
	if (useAlpha) cutOuts(false);
}

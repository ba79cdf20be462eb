// GL side of Model: display-list compilation and drawing of animated
// materials. Needs the GL context current.
#include <GL/glew.h>

#include "Model.h"

#include <cmath>
#include <cstring>
#include "RenderGlobals.h"
#include "ViewVolume.h"
#include "wxImageLoader.h"

static_assert(TEXTURE_MIPMAP == 1 && TEXTURE_SPHERE_MAP == 3, "Model.cpp assumes these texture modes");

namespace {

// The models' own surfaces (their pictures live in Models/) are seen at
// grazing angles too, a deck, a hull's flank: filtered anisotropically they
// stay sharp without shimmering. Effect sprites (shields, smoke) are not.
unsigned int* loadModelTexture(const char* path, int mode) {
	unsigned int* t = loadImage(path, mode);
	bool surface = path && strncmp(path, "Models/", 7) == 0;
	if (t && surface && (mode == TEXTURE_MIPMAP || mode == TEXTURE_SPHERE_MAP)) filterAnisotropically();
	return t;
}

void releaseModelTexture(unsigned int* handle) {
	if (!handle) return;
	glDeleteTextures(1, handle);
	delete handle;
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
	if (useShader && glUniform1iARB != nullptr) glUniform1iARB(sphereMapParam, value);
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
		if (useAlpha) {
			glEnable(GL_ALPHA_TEST);
			glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
		}
		for (int pass = 0; pass < 2; pass++) {
			for (int i = 0; i < numMaterials; i++) {
				const Material& m = materials[i];
				if (m.animated) continue;
				if ((pass == 0) != (m.blendMode == BLEND_NONE)) continue;
				setUpMaterial(m, true);
				if (m.blendMode != BLEND_NONE) {
					applyBlend(m.blendMode);
					glDepthMask(GL_FALSE);
				}
				// Tangents are sent here too so normal-mapped materials of
				// two-pass models are lit with their own frames.
				emitFaces(i, useNormalMapping != 0, lod, chunk);
				if (m.blendMode != BLEND_NONE) {
					glDepthMask(GL_TRUE);
					glDisable(GL_BLEND);
				}
				endSphereMap(m);
			}
		}
		if (useAlpha) {
			glDisable(GL_ALPHA_TEST);
			glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
		}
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
	for (int i = 0; i < count; i++) glCallList(chunks[(size_t)order[i]].displayList);
}

void Model::Draw() {
	if (displayList) glCallList(displayList);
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
	if (level >= 0 && lods[level].displayList)
		glCallList(lods[level].displayList);
	else if (!chunks.empty())
		drawChunksInView();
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
	if (useAlpha) {
		glEnable(GL_ALPHA_TEST);
		glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
	}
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
		emitFaces(i, useNormalMapping != 0, nullptr, nullptr);
		if (m.blendMode != BLEND_NONE) glDisable(GL_BLEND);
		endSphereMap(m);
		glPopMatrix();
		glMatrixMode(GL_MODELVIEW);
	}
	if (useAlpha) {
		glDisable(GL_ALPHA_TEST);
		glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
	}
}

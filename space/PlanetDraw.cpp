// GL side of Planet: geometry lists and the surface, cloud and ring passes.
#include <GL/glew.h>

#include "Planet.h"
#include "RenderGlobals.h"

void planetDeleteLists(unsigned int* lists, int count) {
	for (int i = 0; i < count; i++)
		if (lists[i]) glDeleteLists(lists[i], 1);
}

namespace {

// The model's triangles without its materials, so the texture the planet
// binds is the one drawn. 0 for a model without faces.
unsigned int buildShapeList(const Model& m) {
	if (m.numFaces <= 0) return 0;
	unsigned int list = glGenLists(1);
	if (!list) return 0;
	glNewList(list, GL_COMPILE);
	glBegin(GL_TRIANGLES);
	for (int i = 0; i < m.numFaces; i++) m.emitFace(m.faces[(size_t)i], false);
	glEnd();
	glEndList();
	return list;
}

// A layer with its own texture is drawn as bare geometry under that
// texture; without one, the model is drawn with its own materials, which
// may have a highlight or a normal map: under the program that was bound.
void drawLayer(Model& m, unsigned int list, const unsigned int* texture, unsigned int bareProgram,
               unsigned int program) {
	if (texture && list) {
		glBindTexture(GL_TEXTURE_2D, *texture);
		glCallList(list);
	} else {
		glBindTexture(GL_TEXTURE_2D, 0);	// nothing stale shows through
		if (bareProgram) glUseProgramObjectARB(program);
		m.Draw();
		if (bareProgram) glUseProgramObjectARB(bareProgram);
	}
}

const float WHITE[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float DIM[4] = {0.2f, 0.2f, 0.2f, 1.0f};
const float BLACK[4] = {0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

// Each shape is compiled by the first planet built with it; the others
// take its lists.
void Planet::Build() {
	for (int i = 0; i < 3; i++) {
		PlanetShape* shape = shapes[i];
		shapeLists[i] = 0;
		if (!shape) continue;
		if (!shape->built) {
			if (!shape->model.notLoaded) shape->model.Build();
			shape->list = buildShapeList(shape->model);
			shape->built = true;
		}
		shapeLists[i] = shape->list;
	}
}

void Planet::Draw(unsigned int bareProgram) {
	GLint program = 0;
	if (bareProgram) {
		glGetIntegerv(GL_CURRENT_PROGRAM, &program);
		glUseProgramObjectARB(bareProgram);
	}
	glPushMatrix();
	applyPlacement();

	// Bare geometry takes the current material: a plain white one.
	glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, DIM);
	glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, WHITE);
	glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, BLACK);
	if (useShader && glActiveTextureARB) {
		glActiveTextureARB(GL_TEXTURE1_ARB);
		glBindTexture(GL_TEXTURE_2D, defaultNormal);
		glActiveTextureARB(GL_TEXTURE0_ARB);
	}
	// The sphere is wound inside out: its far half is the front-facing
	// one, which no pixel of the near half lets through. Culled, each
	// pass shades half the triangles. The ring is seen from both sides.
	glCullFace(GL_FRONT);
	glEnable(GL_CULL_FACE);
	drawLayer(*planetModel, shapeLists[0], planetTexture, bareProgram, (unsigned int)program);

	if (hasClouds) {
		// The shell turns half again as fast as the surface.
		glRotatef(rotation.z * 0.5f, 0, 0, 1);
		glRotatef(rotation.y * 0.5f, 0, 1, 0);
		glRotatef(rotation.x * 0.5f, 1, 0, 0);
		glScalef(1.01f, 1.01f, 1.01f);
		// A pass whose texture is missing is left out: untextured it would
		// darken or wash out the whole disk.
		if (cloudLayer && shapeLists[1]) {
			glBindTexture(GL_TEXTURE_2D, *cloudLayer);
			glBlendFunc(GL_DST_COLOR, GL_ZERO);
			glEnable(GL_BLEND);
			glCallList(shapeLists[1]);
		}
		if (cloudMask && shapeLists[1]) {
			glBindTexture(GL_TEXTURE_2D, *cloudMask);
			glBlendFunc(GL_ONE, GL_ONE);
			glEnable(GL_BLEND);
			glCallList(shapeLists[1]);
		}
		glDisable(GL_BLEND);
	}
	glDisable(GL_CULL_FACE);
	glCullFace(GL_BACK);

	if (hasRing) {
		glRotatef(30.0f, 0, 0, 1);
		glRotatef(30.0f, 0, 1, 0);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		glEnable(GL_BLEND);
		drawLayer(*ringModel, shapeLists[2], ringTexture, bareProgram, (unsigned int)program);
		glDisable(GL_BLEND);
	}
	glPopMatrix();
	if (bareProgram) glUseProgramObjectARB((unsigned int)program);
}

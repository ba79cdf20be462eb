#include <GL/glew.h>

#include "RenderSetup.h"

#include <cstdio>

#include "Globals.h"
#include "Shaders.h"
#include "wxImageLoader.h"

static bool hasExtension(const char* name) {
	return glewIsSupported(name) != 0;
}

// A lighting program from the vertex source and a fragment file, with the
// tangent attributes where the renderers send them; 0 if it does not build.
static unsigned int linkLightingProgram(const char* vertex, const char* fragmentFile) {
	GLhandleARB program = glCreateProgramObjectARB();
	bool ok = addShader(program, vertex, GL_VERTEX_SHADER_ARB);
	char* fragment = readCode(fragmentFile);
	ok = addShader(program, fragment, GL_FRAGMENT_SHADER_ARB) && ok;
	delete[] fragment;
	if (useNormalMapping) {
		glBindAttribLocationARB(program, 14, "tangent1Attrib");
		glBindAttribLocationARB(program, 15, "tangent2Attrib");
	}
	GLint linked = 0;
	if (ok) {
		glLinkProgramARB(program);
		glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
	}
	if (!linked) {
		glDeleteObjectARB(program);
		return 0;
	}
	return (unsigned int)program;
}

void setUpRenderState() {
	glPointSize(4);
	glEnable(GL_TEXTURE_2D);
	glClearColor(0, 0, 0, 1);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glAlphaFunc(GL_GREATER, 0.1f);
	glDepthFunc(GL_LEQUAL);
	glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
	glEnable(GL_LIGHTING);
	glEnable(GL_LIGHT0);
	glEnable(GL_LIGHT1);
	glEnable(GL_NORMALIZE);
	glEnable(GL_DEPTH_TEST);
	glShadeModel(GL_SMOOTH);

	// Directional until the renderers place them, so the first frame is lit
	// evenly.
	GLfloat origin[] = {0, 0, 1, 0};
	GLfloat ambient[] = {0.2f, 0.2f, 0.2f, 1};
	GLfloat white[] = {1, 1, 1, 1};
	for (int i = 0; i < 7; i++) {
		glLightfv(GL_LIGHT0 + i, GL_POSITION, origin);
		glLightfv(GL_LIGHT0 + i, GL_AMBIENT, ambient);
		glLightfv(GL_LIGHT0 + i, GL_DIFFUSE, white);
		glLightfv(GL_LIGHT0 + i, GL_SPECULAR, white);
	}
	GLfloat bright[] = {5, 5, 5, 1};
	GLfloat black[] = {0, 0, 0, 1};
	glLightfv(GL_LIGHT7, GL_POSITION, origin);
	glLightfv(GL_LIGHT7, GL_AMBIENT, bright);
	glLightfv(GL_LIGHT7, GL_DIFFUSE, bright);
	glLightfv(GL_LIGHT7, GL_SPECULAR, black);
	glLightf(GL_LIGHT7, GL_QUADRATIC_ATTENUATION, 0.0005f);
	// The headlight's cone, and the scene's ambient, with or without the
	// lighting program.
	glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 80.0f);
	glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 50.0f);
	GLfloat modelAmbient[] = {0.01f, 0.01f, 0.01f, 1};
	glLightModelfv(GL_LIGHT_MODEL_AMBIENT, modelAmbient);

	GLfloat fogColour[] = {0, 0, 0, 1};
	glFogi(GL_FOG_MODE, GL_EXP);
	glFogf(GL_FOG_DENSITY, 0.0002f);
	glFogfv(GL_FOG_COLOR, fogColour);
	glHint(GL_FOG_HINT, GL_NICEST);

	glewInit();

	if (!hasExtension("GL_ARB_occlusion_query")) useOcclusionQuery = 0;
	if (!hasExtension("GL_ARB_shader_objects") || !hasExtension("GL_ARB_vertex_program") ||
	    !hasExtension("GL_ARB_vertex_shader") || !hasExtension("GL_ARB_fragment_shader")) {
		useShader = 0;
		useNormalMapping = 0;
		return;
	}

	char* vertex = readCode(useNormalMapping ? "Programs/lighting_vertex.glsl"
	                                         : "Programs/lighting_vertex_nonormal.glsl");
	programObject = linkLightingProgram(vertex, "Programs/lighting_fragment_spotlight.glsl");
	// Optional: without it the shield flash uses the full program.
	fieldProgramObject = linkLightingProgram(vertex, "Programs/field_fragment.glsl");
	delete[] vertex;
	if (fieldProgramObject) {
		glUseProgramObjectARB(fieldProgramObject);
		glUniform1iARB(glGetUniformLocationARB(fieldProgramObject, "decalMap"), 0);
		glUniform1iARB(glGetUniformLocationARB(fieldProgramObject, "normalMap"), 1);
		glUniform1iARB(glGetUniformLocationARB(fieldProgramObject, "sphereMap"), 0);
		glUseProgramObjectARB(0);
	}
	if (!programObject) {
		// A program that does not build would draw nothing: fall back to
		// fixed-function lighting instead.
		fprintf(stderr, "lighting program unavailable; using fixed-function lighting\n");
		if (fieldProgramObject) glDeleteObjectARB(fieldProgramObject);
		fieldProgramObject = 0;
		useShader = 0;
		useNormalMapping = 0;
		return;
	}
	glValidateProgramARB(programObject);

	lightEnabledParam = glGetUniformLocationARB(programObject, "lightEnabled");
	sphereMapParam = glGetUniformLocationARB(programObject, "sphereMap");
	glUseProgramObjectARB(programObject);
	glUniform1iARB(sphereMapParam, 0);
	glUniform1iARB(lightEnabledParam, 1);
	if (lightEnabledParam >= 0) glUniform1iARB(lightEnabledParam + 1, 1);
	if (useNormalMapping) {
		tangent1Attrib = glGetAttribLocationARB(programObject, "tangent1Attrib");
		tangent2Attrib = glGetAttribLocationARB(programObject, "tangent2Attrib");
		glUniform1iARB(glGetUniformLocationARB(programObject, "normalMap"), 1);
	}
	glUniform1iARB(glGetUniformLocationARB(programObject, "decalMap"), 0);
	glUseProgramObjectARB(0);

	glActiveTextureARB(GL_TEXTURE1_ARB);
	GLuint normal = loadImageName("Textures/defaultNormal.png");
	if (normal) defaultNormal = normal;
	glBindTexture(GL_TEXTURE_2D, defaultNormal);
	glActiveTextureARB(GL_TEXTURE0_ARB);
}

#include <GL/glew.h>

#include "RenderSetup.h"

#include <cstdio>
#include <string>

#include "Globals.h"
#include "LightingSwitches.h"
#include "Shaders.h"
#include "wxImageLoader.h"

static bool hasExtension(const char* name) {
	return glewIsSupported(name) != 0;
}

// A lighting program from the vertex and fragment sources, with the
// tangent attributes where the renderers send them; 0 if it does not build.
static unsigned int linkLightingSources(const char* vertex, const char* fragment) {
	GLhandleARB program = glCreateProgramObjectARB();
	bool ok = addShader(program, vertex, GL_VERTEX_SHADER_ARB);
	ok = addShader(program, fragment, GL_FRAGMENT_SHADER_ARB) && ok;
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

static unsigned int linkLightingProgram(const char* vertex, const char* fragmentFile) {
	char* fragment = readCode(fragmentFile);
	unsigned int program = linkLightingSources(vertex, fragment);
	delete[] fragment;
	return program;
}

// The fragment source with only the per-pixel lights of mask compiled in
// (bit 0 light 0, bit 1 light 1, bit 2 light 7): their switches go after
// the #version line, which must stay first.
static std::string lightingVariantSource(const char* source, int mask, bool normalMap) {
	std::string text = source;
	char defines[160];
	snprintf(defines, sizeof(defines),
	         "#define WITH_LIGHT0 %d\n#define WITH_LIGHT1 %d\n#define WITH_LIGHT7 %d\n#define WITH_NORMAL_MAP %d\n",
	         mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, normalMap ? 1 : 0);
	// A directive starts its line; comments may mention it too.
	size_t version = text.compare(0, 8, "#version") == 0 ? 0 : text.find("\n#version");
	size_t at = version == std::string::npos ? 0 : text.find('\n', version + 1);
	if (at == std::string::npos) return "";	// a #version line and nothing after it
	if (version != std::string::npos) at++;
	text.insert(at, defines);
	return text;
}

// The uniforms every lighting program starts with: texture units, no sphere
// map, the headlight and the sun switched on.
static void initLightingUniforms(unsigned int program) {
	glUseProgramObjectARB(program);
	GLint lights = glGetUniformLocationARB(program, "lightEnabled");
	glUniform1iARB(glGetUniformLocationARB(program, "sphereMap"), 0);
	if (lights >= 0) {
		glUniform1iARB(lights, 1);
		glUniform1iARB(lights + 1, 1);
	}
	if (useNormalMapping) glUniform1iARB(glGetUniformLocationARB(program, "normalMap"), 1);
	glUniform1iARB(glGetUniformLocationARB(program, "decalMap"), 0);
	glUseProgramObjectARB(0);
}

// The builds of the lighting program that leave lights out. They are used
// only if each puts the light switches and the sphere-map switch where the
// full program has them: display lists hold those locations.
static void buildLightingVariants(const char* vertex, const char* fragment) {
	for (int mask = 0; mask < LIGHTING_VARIANTS; mask++) lightingVariants[mask] = 0;
	lightingVariants[LIGHTING_VARIANTS - 1] = programObject;
	if (!vertex || !fragment) return;
	bool usable = true;
	for (int mask = 0; mask < LIGHTING_VARIANTS - 1 && usable; mask++) {
		std::string source = lightingVariantSource(fragment, mask, true);
		unsigned int program = source.empty() ? 0 : linkLightingSources(vertex, source.c_str());
		lightingVariants[mask] = program;
		usable = program != 0 && glGetUniformLocationARB(program, "lightEnabled") == lightEnabledParam &&
		         glGetUniformLocationARB(program, "sphereMap") == sphereMapParam;
		// A build without lit pixels has no use for the tangents: -1.
		if (usable && useNormalMapping) {
			GLint t1 = glGetAttribLocationARB(program, "tangent1Attrib");
			GLint t2 = glGetAttribLocationARB(program, "tangent2Attrib");
			usable = (t1 == tangent1Attrib || t1 < 0) && (t2 == tangent2Attrib || t2 < 0);
		}
		for (int n = 0; usable && n < 8; n++) {
			std::string name = "lightEnabled[" + std::to_string(n) + "]";
			usable = glGetUniformLocationARB(program, name.c_str()) == lightEnabledParam + n;
		}
	}
	for (int mask = 0; mask < LIGHTING_VARIANTS - 1; mask++) {
		if (!lightingVariants[mask]) continue;
		if (usable)
			initLightingUniforms(lightingVariants[mask]);
		else
			glDeleteObjectARB(lightingVariants[mask]);
		if (!usable) lightingVariants[mask] = 0;
	}
	if (!usable) {
		lightingVariants[LIGHTING_VARIANTS - 1] = 0;
		return;
	}
	// The headlight and the sun are on at the start.
	programObject = lightingVariants[3];
}

// The builds without normal-map work, one per set of lights; their switches
// are found by name, so they may sit where the program's compiler put them.
static void buildFlatLightingVariants(const char* vertex, const char* fragment) {
	for (int mask = 0; mask < LIGHTING_VARIANTS; mask++) flatLightingVariants[mask] = 0;
	if (!vertex || !fragment || !lightingVariants[0]) return;
	bool usable = true;
	for (int mask = 0; mask < LIGHTING_VARIANTS && usable; mask++) {
		std::string source = lightingVariantSource(fragment, mask, false);
		unsigned int program = source.empty() ? 0 : linkLightingSources(vertex, source.c_str());
		flatLightingVariants[mask] = program;
		usable = program != 0;
		if (usable) initLightingUniforms(program);
	}
	if (usable) return;
	for (int mask = 0; mask < LIGHTING_VARIANTS; mask++) {
		if (flatLightingVariants[mask]) glDeleteObjectARB(flatLightingVariants[mask]);
		flatLightingVariants[mask] = 0;
	}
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

	for (int mask = 0; mask < LIGHTING_VARIANTS; mask++) lightingVariants[mask] = 0;
	char* vertex = readCode(useNormalMapping ? "Programs/lighting_vertex.glsl"
	                                         : "Programs/lighting_vertex_nonormal.glsl");
	char* fragment = readCode("Programs/lighting_fragment_spotlight.glsl");
	programObject = linkLightingSources(vertex, fragment);
	// Optional: without it the shield flash uses the full program.
	fieldProgramObject = linkLightingProgram(vertex, "Programs/field_fragment.glsl");
	if (fieldProgramObject) {
		glUseProgramObjectARB(fieldProgramObject);
		glUniform1iARB(glGetUniformLocationARB(fieldProgramObject, "decalMap"), 0);
		glUniform1iARB(glGetUniformLocationARB(fieldProgramObject, "normalMap"), 1);
		glUniform1iARB(glGetUniformLocationARB(fieldProgramObject, "sphereMap"), 0);
		glUseProgramObjectARB(0);
	}
	// Optional: sky planets under the sun alone, for the same vertex stage.
	planetProgramObject = linkLightingProgram(vertex, "Programs/planet_fragment.glsl");
	if (planetProgramObject) {
		glUseProgramObjectARB(planetProgramObject);
		glUniform1iARB(glGetUniformLocationARB(planetProgramObject, "decalMap"), 0);
		glUseProgramObjectARB(0);
	}
	// Optional too: the flash's far faces lit per vertex, for its own
	// vertex stage. Without it the per-pixel program draws them all.
	char* smoothVertex = readCode("Programs/field_smooth_vertex.glsl");
	fieldSmoothProgramObject =
	    fieldProgramObject ? linkLightingProgram(smoothVertex, "Programs/field_smooth_fragment.glsl") : 0;
	delete[] smoothVertex;
	if (fieldSmoothProgramObject) {
		glUseProgramObjectARB(fieldSmoothProgramObject);
		glUniform1iARB(glGetUniformLocationARB(fieldSmoothProgramObject, "decalMap"), 0);
		glUseProgramObjectARB(0);
	}
	if (!programObject) {
		// A program that does not build would draw nothing: fall back to
		// fixed-function lighting instead.
		fprintf(stderr, "lighting program unavailable; using fixed-function lighting\n");
		if (fieldProgramObject) glDeleteObjectARB(fieldProgramObject);
		fieldProgramObject = 0;
		if (fieldSmoothProgramObject) glDeleteObjectARB(fieldSmoothProgramObject);
		fieldSmoothProgramObject = 0;
		if (planetProgramObject) glDeleteObjectARB(planetProgramObject);
		planetProgramObject = 0;
		useShader = 0;
		useNormalMapping = 0;
		delete[] vertex;
		delete[] fragment;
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
	buildLightingVariants(vertex, fragment);
	buildFlatLightingVariants(vertex, fragment);
	resetLightingSwitches();
	registerLightingProgram(programObject);
	for (int mask = 0; mask < LIGHTING_VARIANTS; mask++) {
		registerLightingProgram(lightingVariants[mask]);
		registerLightingProgram(flatLightingVariants[mask]);
	}
	delete[] vertex;
	delete[] fragment;

	glActiveTextureARB(GL_TEXTURE1_ARB);
	// One colour throughout: nearest sampling reads the same value for a
	// fraction of the rasteriser's work of trilinear filtering.
	GLuint normal = loadImageName("Textures/defaultNormal.png", TEXTURE_NEAREST);
	if (normal) defaultNormal = normal;
	glBindTexture(GL_TEXTURE_2D, defaultNormal);
	glActiveTextureARB(GL_TEXTURE0_ARB);
}

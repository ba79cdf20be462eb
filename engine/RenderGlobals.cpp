/*
 * Holds the shared render switches and shader handles: the switches start on, and every handle,
 * location and variant starts at 0 until the canvas's GL set-up fills them in.
 */
#include <GL/glew.h>
#include <GL/glx.h>

#include "RenderGlobals.h"

int useShader = 1;
int useNormalMapping = 1;
int useOcclusionQuery = 1;
unsigned int programObject = 0;
unsigned int fieldProgramObject = 0;
unsigned int fieldSmoothProgramObject = 0;
unsigned int planetProgramObject = 0;
unsigned int lightingVariants[LIGHTING_VARIANTS] = {0, 0, 0, 0, 0, 0, 0, 0};
unsigned int flatLightingVariants[LIGHTING_VARIANTS] = {0, 0, 0, 0, 0, 0, 0, 0};
int tangent1Attrib = 0;
int tangent2Attrib = 0;
int lightEnabledParam = 0;
int sphereMapParam = 0;
unsigned int defaultNormal = 0;

bool glContextCurrent() { return glXGetCurrentContext() != nullptr; }

void useProgram(bool on) {
	// The check on the entry point keeps this a no-op when GLEW never loaded the ARB program
	// functions.
	if (useShader && glUseProgramObjectARB) glUseProgramObjectARB(on ? programObject : 0);
}

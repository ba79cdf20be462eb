/*
 * Keeps the global lighting switches and, for each registered build of the lighting program, a
 * copy of the uniform values last written to it. Whenever a switch changes, sync compares a
 * build's copy with the switches and writes only the uniforms that differ. setLightSwitch also
 * picks a build from lightingVariants by which of lights 0, 1 and 7 are on, and binds it. A
 * program must be passed to registerLightingProgram before sync does anything for it.
 * resetLightingSwitches empties the table, so builds made after it must be registered again.
 */
#include <GL/glew.h>

#include "LightingSwitches.h"

#include "RenderGlobals.h"

int lightSwitches[8] = {1, 1, 0, 0, 0, 0, 0, 0};
int sphereMapSwitch = 0;

namespace {

// Registrations beyond this count are dropped, and those programs are never synced.
const int MOST_PROGRAMS = 2 * LIGHTING_VARIANTS + 1;

struct ProgramCopy {
	unsigned int program;
	int lightLocation;	// lightEnabled[0]; light n at + n
	int sphereLocation;
	int lights[8];
	int sphere;
};

ProgramCopy copies[MOST_PROGRAMS];
int copyCount = 0;
unsigned int bound = 0;	// the lighting build this module bound last

ProgramCopy* copyOf(unsigned int program) {
	for (int i = 0; i < copyCount; i++)
		if (copies[i].program == program) return &copies[i];
	return nullptr;
}

void write(const ProgramCopy& c, int location, int value) {
	// GL returns -1 for a uniform the program lacks; the write is skipped, but sync still updates
	// the copy.
	if (location < 0) return;
	// Without the direct call the program must be the bound one.
	if (glProgramUniform1i)
		glProgramUniform1i(c.program, location, value);
	else if (glUniform1iARB)
		glUniform1iARB(location, value);
}

// Brings program's copy up to date with the switches.
void sync(unsigned int program) {
	ProgramCopy* c = copyOf(program);
	if (!c) return;
	for (int n = 0; n < 8; n++)
		if (c->lights[n] != lightSwitches[n]) {
			// lightEnabled is an array, so element n is at base + n; a missing base stays -1
			// instead of becoming n - 1.
			write(*c, c->lightLocation < 0 ? -1 : c->lightLocation + n, lightSwitches[n]);
			c->lights[n] = lightSwitches[n];
		}
	if (c->sphere != sphereMapSwitch) {
		write(*c, c->sphereLocation, sphereMapSwitch);
		c->sphere = sphereMapSwitch;
	}
}

int variantMask() {
	// Bit 0 is light 0, bit 1 is light 1 and bit 2 is light 7: lights 1 and 7 on with 0 off gives
	// 2 | 4 = 6, the index into the variant tables.
	return (lightSwitches[0] ? 1 : 0) | (lightSwitches[1] ? 2 : 0) | (lightSwitches[7] ? 4 : 0);
}

bool shaderOn() {
	return useShader && programObject && glUseProgramObjectARB;
}

}  // namespace

void resetLightingSwitches() {
	copyCount = 0;
	bound = 0;
	for (int n = 0; n < 8; n++) lightSwitches[n] = n < 2 ? 1 : 0;
	sphereMapSwitch = 0;
}

void registerLightingProgram(unsigned int program) {
	// A zero, duplicate or over-count program, or no uniform lookup, leaves the program
	// unregistered; sync then ignores it.
	if (!program || copyOf(program) || copyCount >= MOST_PROGRAMS || !glGetUniformLocationARB) return;
	ProgramCopy& c = copies[copyCount++];
	c.program = program;
	c.lightLocation = glGetUniformLocationARB(program, "lightEnabled");
	c.sphereLocation = glGetUniformLocationARB(program, "sphereMap");
	// Starts from the set-up values, the same ones resetLightingSwitches sets, so the first sync
	// writes only what changed since.
	for (int n = 0; n < 8; n++) c.lights[n] = n < 2 ? 1 : 0;
	c.sphere = 0;
}

void setLightSwitch(int n, int on) {
	if (n < 0 || n > 7) return;
	lightSwitches[n] = on;
	if (!shaderOn()) return;
	if (n == 0 || n == 1 || n == 7) {
		unsigned int want = lightingVariants[variantMask()];
		// A table entry of 0 means no build exists for this mask, so the current program is kept.
		if (want && want != programObject) {
			programObject = want;
			glUseProgramObjectARB(programObject);
			bound = programObject;
		}
	}
	// With no direct write, sync's glUniform1iARB targets whichever program is bound, so the
	// lighting program is rebound first.
	if (!glProgramUniform1i) glUseProgramObjectARB(programObject);
	sync(programObject);
}

void setSphereMapSwitch(int on) {
	sphereMapSwitch = on;
	if (!useShader) return;
	sync(programObject);
	// The build bound last through useLightingProgram may differ from programObject, so both
	// copies are brought up to date.
	if (bound && bound != programObject) sync(bound);
}

void useLightingProgram(unsigned int program) {
	if (!program || !glUseProgramObjectARB) return;
	glUseProgramObjectARB(program);
	bound = program;
	// Called after binding, so the glUniform1iARB fallback writes into this program.
	sync(program);
}

unsigned int flatLightingProgram() {
	return flatLightingVariants[variantMask()];
}

// Lights 2..6 are lit per vertex by the same vertex stage, which reads
// their switches too: they must be off as well.
unsigned int planetLightingProgram() {
	if (!shaderOn() || !planetProgramObject || lightEnabledParam < 0 || sphereMapParam < 0) return 0;
	for (int n = 0; n < 8; n++)
		if ((lightSwitches[n] != 0) != (n == 1)) return 0;
	return sphereMapSwitch ? 0 : planetProgramObject;
}

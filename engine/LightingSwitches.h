// The lighting program's switches (uniforms lightEnabled[n] and sphereMap)
// as the renderers last set them. Each build of the program (one per set of
// per-pixel lights, each with and without normal mapping) keeps its own
// copy of them; a copy is written only where it differs from these, so a
// frame sets each switch once per change and never reads one back.
#ifndef TALVOK_LIGHTINGSWITCHES_H
#define TALVOK_LIGHTINGSWITCHES_H

extern int lightSwitches[8];
extern int sphereMapSwitch;

// Forgets the programs and their copies; the switches start as the
// programs do after set-up: the headlight and the sun on, no sphere map.
void resetLightingSwitches();
// A build of the lighting program with the switches as set up; its
// uniform locations are looked up once here.
void registerLightingProgram(unsigned int program);
// Switches light n and, for lights 0, 1 and 7, binds the build of the
// lighting program that leaves out the per-pixel lights now off
// (programObject becomes it). The lighting program is bound.
void setLightSwitch(int n, int on);
// The sphere-map switch, for the bound lighting program.
void setSphereMapSwitch(int on);
// Binds program, a lighting build, bringing its copy up to date.
void useLightingProgram(unsigned int program);
// The build without normal-map work for the lights now on; 0 when there
// is none.
unsigned int flatLightingProgram();
// The planet program for bare planet layers, when it fits the switches:
// the sun (light 1) alone on, lit per pixel, no sphere map; 0 otherwise.
// Bare geometry carries no tangents, which the normal-mapping build reads.
unsigned int planetLightingProgram();

#endif

#ifndef TALVOK_RENDERGLOBALS_H
#define TALVOK_RENDERGLOBALS_H

// Render switches and shader handles shared by every renderer. The GL set-up
// of the canvas writes them once the context exists; model, ship, level and
// HUD drawing read them. Plain ints so this header needs no GL include.
extern int useShader;		// draw with the GLSL lighting program
extern int useNormalMapping;	// normal-mapping shader and tangent attributes
extern int useOcclusionQuery;	// hardware occlusion queries available and wanted
extern unsigned int programObject;	// GL handle of the lighting program
// The lighting program built without the per-pixel lights that are off:
// index bit 0 light 0, bit 1 light 1, bit 2 light 7; the last is the full
// program. programObject is one of them while they are in use; all 0 when
// they did not build alike.
const int LIGHTING_VARIANTS = 8;
extern unsigned int lightingVariants[LIGHTING_VARIANTS];
// The same builds without normal-map work, for materials that have no
// normal map of their own and for normal mapping switched off: the flat
// default map gives the same pixels. All 0 when they did not build.
extern unsigned int flatLightingVariants[LIGHTING_VARIANTS];
extern unsigned int fieldProgramObject;	// the same lit by light 7 alone, for shield flashes; 0 if it did not build
extern unsigned int fieldSmoothProgramObject;	// the flash lit per vertex, for faces far from the hit; 0 if it did not build
extern unsigned int planetProgramObject;	// sky planets under the sun alone; 0 if it did not build
extern int tangent1Attrib;	// vertex-attribute location of "tangent1Attrib"
extern int tangent2Attrib;	// vertex-attribute location of "tangent2Attrib"
extern int lightEnabledParam;	// uniform location of "lightEnabled"; GL light n is switched at + n
extern int sphereMapParam;	// uniform location of "sphereMap"
extern unsigned int defaultNormal;	// GL texture bound on unit 1 for materials without a normal map

// Display lists and textures are only made with a context: the data side
// of ships, levels and interiors is also set up in headless tests.
bool glContextCurrent();
// Binds the lighting program (on) or none, when shaders are in use.
void useProgram(bool on);

#endif

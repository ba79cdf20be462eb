#ifndef TALVOK_RENDERSETUP_H
#define TALVOK_RENDERSETUP_H

// The GL state every frame starts from, set once in the current context:
// texturing, blending, depth, lights (GL_LIGHT0 the headlight spot, GL_LIGHT7
// the bright field light), fog, the extension checks that switch off
// occlusion queries and shaders the driver lacks, and the lighting program
// with its uniforms and the default normal map. Reads the shader sources
// from "Programs/" under the working directory. The projection is left to
// the caller.
void setUpRenderState();

#endif

#ifndef TALVOK_SCREENPOSITIONS_H
#define TALVOK_SCREENPOSITIONS_H

#include "Vector.h"

// Window <-> world conversions through GLU. Window coordinates are GL's:
// pixels from the bottom left, depth 0..1; nothing flips y. When GLU
// cannot project or unproject (a singular matrix) the result is (0, 0, 0).

// World point seen at window pixel (x, y), at the depth buffer's value there.
Vector GetOGLPos(int x, int y);
// World point at window pixel (x, y) and the given depth.
Vector GetOGLPos(int x, int y, float depth);
// (window x, window y, depth) of a world point, with the current matrices.
Vector GetWinPos(float x, float y, float z);
// The same with the caller's viewport and matrices (as GL returns them),
// for callers that project many points per frame; reads no GL state.
Vector GetWinPos(float x, float y, float z, int* viewport, double* modelview, double* projection);

#endif

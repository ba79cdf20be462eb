#ifndef TALVOK_SUNDRAW_H
#define TALVOK_SUNDRAW_H

#include "Vector.h"

class Planet;

// The sun of a space level is a direction: its glow, its lens flare and the
// planets with their haze are scenery drawn in a rotation-only view, with
// the camera at the origin. These functions take what they need from the
// level; texture arguments are handles (null binds no texture).
//
// Sun visibility uses two occlusion queries, each read one frame after it
// was issued: the far query (sunQueries[0]) on a point far beyond
// everything in the sun's direction (ships and bolts hide the sun), the
// near query (sunQueries[1]) on the sun itself after the cockpit was drawn
// (the cockpit hides it). Without queries (none
// created, or useOcclusionQuery off) the depth buffer is read at the sun's
// pixel instead.

// Elements of the lens flare.
const int FLARE_ELEMENT_COUNT = 13;
// Distance of the far sun test point along the sun direction.
const float SUN_QUERY_DISTANCE = 4500.0f;

// One quad of half-size s in the current x-y plane in colour (r, g, b, a);
// binds no texture and sets no blending.
void renderFlare(float r, float g, float b, float a, float s);
// renderFlare with half-size 0.2 x size at pos: pos goes into the
// translation of the caller's camera-facing matrix (elements 12..14).
void RenderFlare(float r, float g, float b, float a, Vector pos, float size, float* matrix);
// The haze sprite: 10 x 10 quads over [-x, x]^2 in the x-y plane with
// dome-shaped normals, so lighting darkens it towards the rim.
void renderPlanetHaze(float x);

// Reads the modelview into m, zeroes its translation, pushes and loads it:
// the camera sits at the origin until popRotationOnlyView.
void pushRotationOnlyView(float m[16]);
void popRotationOnlyView();
// The camera-facing matrix of a view matrix m: its rotation transposed,
// translation pos.
void billboardMatrix(const float* m, Vector pos, float out[16]);

// Creates the two sun queries and issues an empty one on each, so the
// first results read are defined; both stay 0 without query support.
void createSunQueries(unsigned int queries[2]);
void deleteSunQueries(unsigned int queries[2]);

// The per-frame sun test, after the space scene: true when the sun is
// visible (useSun set and the far point seen, or its pixel's depth still
// the cleared 1.0). Writes the sun's window position in depth-read mode.
bool checkForSunOcclusion(int useSun, Vector sunPos, Vector sunDirection, unsigned int farQuery, int viewWidth,
                          int viewHeight, Vector* sunWindowPos);
// The flare after the cockpit, when the sun test passed this frame and the
// cockpit does not cover the sun (the near query, or the depth at sunWindowPos).
void drawLateLenseFlare(bool sunVisible, Vector sunPos, unsigned int nearQuery, Vector sunWindowPos,
                        const unsigned int* hardGlowTexture, const unsigned int* haloTexture);
// The flare of the one-pass interior view: gated by the far query alone (or the
// depth at the sun's pixel, which it stores in sunWindowPos).
void drawLenseFlare(Vector sunPos, Vector sunDirection, unsigned int farQuery, int viewWidth, int viewHeight,
                    Vector* sunWindowPos, const unsigned int* hardGlowTexture, const unsigned int* haloTexture);
// The 13 flare elements for the rotation-only view m: additive, no depth
// test. Leaves blending off, the depth test on, lighting off.
void drawFlare(const float* m, Vector sunPos, const unsigned int* hardGlowTexture, const unsigned int* haloTexture);
// Where flare element i (0..12) lies for view m: on the line from the sun
// towards the point half way to it straight ahead of the camera.
Vector flareElementPosition(const float* m, Vector sunPos, int i);

// Pieces of the sky pass, inside the rotation-only view.
// The sun's three glow quads at sunPos. Leaves blending on (source alpha,
// one) and the depth test off, for the sky pass to go on from.
void drawSunGlow(Vector sunPos, const unsigned int* bigGlowTexture, const unsigned int* streaksTexture,
                 const unsigned int* hardGlowTexture);
// Every planet of the list with an x scale below 4 (larger ones are left
// to their haze); bareProgram as Planet::Draw takes it.
void drawSkyPlanets(Planet* list, unsigned int bareProgram = 0);
// The haze of every planet that has one, twice (big glow, then halo), in
// its haze colour, additive and without depth test; lit through the
// sprite's normals when lighting is on. Leaves blending and colour
// material off and the depth test on.
void drawPlanetHazes(Planet* list, const unsigned int* bigGlowTexture, const unsigned int* haloTexture);

#endif

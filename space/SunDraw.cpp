// Sun glow, sun visibility, lens flare, planet haze.
#include <GL/glew.h>

#include "SunDraw.h"

#include <cmath>

#include "Draw2D.h"
#include "OcclusionAnswer.h"
#include "Planet.h"
#include "RenderGlobals.h"
#include "ScreenPositions.h"
#include "ViewVolume.h"

namespace {

// One sprite of the lens flare. drawFlare places it on the line from the sun towards a point ahead
// of the camera and tints it with r, g, b at alpha 0.5.
struct FlareElement {
	float fraction;	// along the flare line, of its length
	bool halo;	// halo texture, else the hard glow
	float r, g, b;
	float size;
};

// drawFlare draws the entries in this order and rebinds the texture only when an entry's halo flag
// differs from the one before it.
const FlareElement FLARE[FLARE_ELEMENT_COUNT] = {
	{0.1f, false, 0.9f, 0.6f, 0.4f, 0.6f},
	{0.15f, true, 0.8f, 0.5f, 0.6f, 1.7f},
	{0.175f, true, 0.9f, 0.2f, 0.1f, 0.83f},
	{0.285f, true, 0.7f, 0.7f, 0.4f, 1.6f},
	{0.2755f, false, 0.9f, 0.9f, 0.2f, 0.8f},
	{0.4775f, false, 0.93f, 0.82f, 0.73f, 1.0f},
	{0.49f, true, 0.7f, 0.6f, 0.5f, 1.4f},
	{0.65f, false, 0.7f, 0.8f, 0.3f, 1.8f},
	{0.63f, false, 0.4f, 0.3f, 0.2f, 1.4f},
	{0.8f, true, 0.7f, 0.5f, 0.5f, 1.4f},
	{0.7825f, false, 0.8f, 0.5f, 0.1f, 0.6f},
	{1.0f, true, 0.5f, 0.5f, 0.7f, 1.7f},
	{0.975f, false, 0.4f, 0.1f, 0.9f, 2.0f},
};

void bindHandle(const unsigned int* texture) {
	glBindTexture(GL_TEXTURE_2D, texture ? *texture : 0);
}

// The query path is taken only when queries are switched on, the extension entry points are loaded
// and the name is nonzero. createSunQueries leaves the names at 0 when it cannot generate them.
bool queriesUsable(unsigned int query) {
	return useOcclusionQuery && query != 0 && glBeginQueryARB && glGetQueryObjectuivARB;
}

// 1 when the query issued last frame saw any sample, else 0; 1 too while
// its answer is not in, rather than making the frame wait for it.
float queryResult(unsigned int query) {
	unsigned int samples = 1;
	occlusionAnswer(query, &samples);
	return samples ? 1.0f : 0.0f;
}

// One point inside the query, writing neither colour nor depth.
void issuePointQuery(unsigned int query, Vector p) {
	// Colour and depth writes are masked so the probe leaves the frame as it was. The depth test
	// still runs, so a sample counts only when nothing nearer covers the point.
	glDepthMask(GL_FALSE);
	glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
	glBeginQueryARB(GL_SAMPLES_PASSED_ARB, query);
	glBegin(GL_POINTS);
	glVertex3f(p.x, p.y, p.z);
	glEnd();
	glEndQueryARB(GL_SAMPLES_PASSED_ARB);
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	glDepthMask(GL_TRUE);
}

// Window position of p with the current matrices and viewport.
Vector windowPos(Vector p) {
	GLint viewport[4];
	GLdouble modelview[16], projection[16];
	glGetIntegerv(GL_VIEWPORT, viewport);
	glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
	glGetDoublev(GL_PROJECTION_MATRIX, projection);
	return GetWinPos(p.x, p.y, p.z, viewport, modelview, projection);
}

// The depth buffer at a window position: 1.0 where nothing was drawn. A
// point outside the view or behind the camera counts as covered (0).
float depthAt(Vector win, int width, int height) {
	// The bounds are strict, so a point exactly on the left or bottom edge reads as covered.
	if (!(win.x > 0.0f && win.x < (float)width && win.y > 0.0f && win.y < (float)height)) return 0.0f;
	// A depth outside 0..1 lies beyond the near or far plane.
	if (!(win.z >= 0.0f && win.z <= 1.0f)) return 0.0f;
	GLfloat depth = 0.0f;
	glReadPixels((GLint)win.x, (GLint)win.y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
	return depth;
}

int viewportWidth() {
	GLint viewport[4];
	glGetIntegerv(GL_VIEWPORT, viewport);
	// This is the right edge (x plus width), because depthAt compares absolute window coordinates.
	// A viewport of 100, 0, 800, 600 gives 900.
	return viewport[0] + viewport[2];
}

int viewportHeight() {
	GLint viewport[4];
	glGetIntegerv(GL_VIEWPORT, viewport);
	return viewport[1] + viewport[3];
}

}  // namespace

void renderFlare(float r, float g, float b, float a, float s) {
	glColor4f(r, g, b, a);
	drawCentredQuad(s);
}

// The caller's matrix has its translation overwritten in place. Its rotation, from
// billboardMatrix, keeps the quad facing the camera, and the quad is drawn at 0.2 times size.
void RenderFlare(float r, float g, float b, float a, Vector pos, float size, float* matrix) {
	matrix[12] = pos.x;
	matrix[13] = pos.y;
	matrix[14] = pos.z;
	glPushMatrix();
	glMultMatrixf(matrix);
	renderFlare(r, g, b, a, 0.2f * size);
	glPopMatrix();
}

// Draws a 10 by 10 grid of quads spanning -x..x on both axes, with texture coordinates 0..1. The
// normal's z is (1-|u|)(1-|v|): 1 at the centre, 0 at the rim, and 0.5 at u 0.5, v 0.
void renderPlanetHaze(float x) {
	glBegin(GL_QUADS);
	for (int i = 0; i < 10; i++) {
		for (int j = 0; j < 10; j++) {
			const int corner[4][2] = {{i, j}, {i, j + 1}, {i + 1, j + 1}, {i + 1, j}};
			for (int k = 0; k < 4; k++) {
				int a = corner[k][0], b = corner[k][1];
				float u = (float)a / 10.0f * 2.0f - 1.0f;
				float v = (float)b / 10.0f * 2.0f - 1.0f;
				glNormal3f(u, v, (1.0f - fabsf(u)) * (1.0f - fabsf(v)));
				glTexCoord2f((float)a / 10.0f, (float)b / 10.0f);
				glVertex3f(u * x, v * x, 0.0f);
			}
		}
	}
	glEnd();
}

// Keeps only the camera's rotation, so the sun and the flare work as directions that the camera's
// movement cannot shift. m keeps that matrix for the caller. Each call must be paired with
// popRotationOnlyView.
void pushRotationOnlyView(float m[16]) {
	glGetFloatv(GL_MODELVIEW_MATRIX, m);
	m[12] = m[13] = m[14] = 0.0f;
	glPushMatrix();
	glLoadIdentity();
	glMultMatrixf(m);
}

void popRotationOnlyView() {
	glPopMatrix();
}

// out holds m's upper 3x3 transposed, which is the inverse of a pure rotation, so a quad drawn
// with it faces the camera. Its translation is pos.
void billboardMatrix(const float* m, Vector pos, float out[16]) {
	out[0] = m[0]; out[1] = m[4]; out[2] = m[8]; out[3] = 0.0f;
	out[4] = m[1]; out[5] = m[5]; out[6] = m[9]; out[7] = 0.0f;
	out[8] = m[2]; out[9] = m[6]; out[10] = m[10]; out[11] = 0.0f;
	out[12] = pos.x; out[13] = pos.y; out[14] = pos.z; out[15] = 1.0f;
}

// Both names start at 0, so queriesUsable rejects them when generation is skipped.
void createSunQueries(unsigned int queries[2]) {
	queries[0] = queries[1] = 0;
	if (!useOcclusionQuery || !glGenQueriesARB || !glBeginQueryARB) return;
	glGenQueriesARB(2, queries);
	// An empty query each, so the first frame reads a defined result.
	for (int i = 0; i < 2; i++) {
		glBeginQueryARB(GL_SAMPLES_PASSED_ARB, queries[i]);
		glEndQueryARB(GL_SAMPLES_PASSED_ARB);
	}
}

void deleteSunQueries(unsigned int queries[2]) {
	// The names are zeroed afterwards, so a second call deletes nothing.
	if ((queries[0] || queries[1]) && glDeleteQueriesARB) glDeleteQueriesARB(2, queries);
	queries[0] = queries[1] = 0;
}

// With queries, v is the answer to last frame's probe and a new probe goes out for the next frame,
// one frame late. Without them, the depth at the sun's window position is read now, and that
// position is stored for drawLateLenseFlare.
bool checkForSunOcclusion(int useSun, Vector sunPos, Vector sunDirection, unsigned int farQuery, int viewWidth,
                          int viewHeight, Vector* sunWindowPos) {
	bool visible = useSun != 0;
	float m[16];
	pushRotationOnlyView(m);
	float v;
	if (queriesUsable(farQuery)) {
		v = queryResult(farQuery);
		issuePointQuery(farQuery, sunDirection * SUN_QUERY_DISTANCE);
	} else {
		Vector win = windowPos(sunPos);
		if (sunWindowPos) *sunWindowPos = win;
		v = depthAt(win, viewWidth, viewHeight);
	}
	// A depth below 1.0 means something was drawn over the sun's pixel. A query answer of 0 means
	// the probe was hidden.
	if (v < 1.0f) visible = false;
	popRotationOnlyView();
	return visible;
}

// A second check after later drawing: nearQuery probes the sun's own position. Without queries it
// reuses the window position stored earlier this frame, so checkForSunOcclusion or drawLenseFlare
// must run first.
void drawLateLenseFlare(bool sunVisible, Vector sunPos, unsigned int nearQuery, Vector sunWindowPos,
                        const unsigned int* hardGlowTexture, const unsigned int* haloTexture) {
	if (!sunVisible) return;
	float m[16];
	pushRotationOnlyView(m);
	float v;
	if (queriesUsable(nearQuery)) {
		v = queryResult(nearQuery);
		issuePointQuery(nearQuery, sunPos);
	} else {
		v = depthAt(sunWindowPos, viewportWidth(), viewportHeight());
	}
	if (v == 1.0f) drawFlare(m, sunPos, hardGlowTexture, haloTexture);
	popRotationOnlyView();
}

// The same test as checkForSunOcclusion, but the flare is drawn here whenever the sun's pixel is
// clear, with no useSun flag.
void drawLenseFlare(Vector sunPos, Vector sunDirection, unsigned int farQuery, int viewWidth, int viewHeight,
                    Vector* sunWindowPos, const unsigned int* hardGlowTexture, const unsigned int* haloTexture) {
	float m[16];
	pushRotationOnlyView(m);
	float v = 0.0f;
	if (queriesUsable(farQuery)) {
		v = queryResult(farQuery);
		issuePointQuery(farQuery, sunDirection * SUN_QUERY_DISTANCE);
	} else {
		Vector win = windowPos(sunPos);
		if (sunWindowPos) *sunWindowPos = win;
		v = depthAt(win, viewWidth, viewHeight);
	}
	if (v == 1.0f) drawFlare(m, sunPos, hardGlowTexture, haloTexture);
	popRotationOnlyView();
}

// The index is clamped into the table. The negated third row of m is the camera's forward
// direction, and c lies straight ahead at half the sun's distance d. Each element sits fraction
// times 0.8d from the sun towards c. With d 100 and fraction 0.5, that is 40 units.
Vector flareElementPosition(const float* m, Vector sunPos, int i) {
	if (i < 0) i = 0;
	if (i >= FLARE_ELEMENT_COUNT) i = FLARE_ELEMENT_COUNT - 1;
	float d = sunPos.magnitude();
	Vector w(-m[2], -m[6], -m[10]);
	w.normalize();
	Vector c = w * (0.5f * d);
	// A sun at the origin gives no line: every element sits on it.
	Vector axis = c - sunPos;
	axis.normalize();
	return sunPos + axis * (FLARE[i].fraction * 0.8f * d);
}

// Depth testing is off and blending is additive, so the flare overlays everything. b carries no
// translation, because RenderFlare writes each element's position into it.
void drawFlare(const float* m, Vector sunPos, const unsigned int* hardGlowTexture, const unsigned int* haloTexture) {
	glEnable(GL_COLOR_MATERIAL);
	glDisable(GL_LIGHTING);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
	glEnable(GL_BLEND);
	glDisable(GL_DEPTH_TEST);
	float b[16];
	billboardMatrix(m, Vector(), b);
	int bound = -1;	// 0 hard glow, 1 halo
	for (int i = 0; i < FLARE_ELEMENT_COUNT; i++) {
		const FlareElement& e = FLARE[i];
		int want = e.halo ? 1 : 0;
		if (want != bound) {
			bindHandle(e.halo ? haloTexture : hardGlowTexture);
			bound = want;
		}
		RenderFlare(e.r, e.g, e.b, 0.5f, flareElementPosition(m, sunPos, i), e.size, b);
	}
	glDisable(GL_BLEND);
	glEnable(GL_DEPTH_TEST);
	glDisable(GL_COLOR_MATERIAL);
}

// Three additive layers facing the camera at sunPos: the big glow and the streaks at size 5, then
// the hard glow at 1.1 and half alpha.
void drawSunGlow(Vector sunPos, const unsigned int* bigGlowTexture, const unsigned int* streaksTexture,
                 const unsigned int* hardGlowTexture) {
	float m[16], b[16];
	glGetFloatv(GL_MODELVIEW_MATRIX, m);
	billboardMatrix(m, sunPos, b);
	glPushMatrix();
	glMultMatrixf(b);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
	glEnable(GL_BLEND);
	glDisable(GL_DEPTH_TEST);
	bindHandle(bigGlowTexture);
	renderFlare(0.8f, 0.8f, 0.6f, 1.0f, 5.0f);
	bindHandle(streaksTexture);
	renderFlare(0.8f, 0.8f, 0.6f, 1.0f, 5.0f);
	bindHandle(hardGlowTexture);
	renderFlare(1.0f, 1.0f, 0.8f, 0.5f, 1.1f);
	glPopMatrix();
}

namespace {

// Radius about pos of everything Planet::Draw puts there: the surface, the
// cloud shell a hair above it and the ring, whichever reaches furthest.
float planetReach(const Planet& p) {
	float reach = 0.0f;
	const Model* models[3] = {p.planetModel, p.cloudModel, p.ringModel};
	for (const Model* m : models) {
		Vector lo, hi;
		// Models that are not loaded, or that report no bounds, add nothing. The corner of the box
		// is the furthest any vertex can reach.
		if (m->notLoaded || !m->vertexBounds(lo, hi)) continue;
		Vector corner(fmaxf(fabsf(lo.x), fabsf(hi.x)), fmaxf(fabsf(lo.y), fabsf(hi.y)),
		              fmaxf(fabsf(lo.z), fabsf(hi.z)));
		float r = corner.magnitude();
		if (r > reach) reach = r;
	}
	Vector s = p.scale;
	// The largest scale axis is used, so a planet scaled unevenly is never culled while still in
	// view.
	float biggest = fmaxf(fabsf(s.x), fmaxf(fabsf(s.y), fabsf(s.z)));
	return reach * biggest * 1.02f;	// the cloud shell is scaled by 1.01
}

}  // namespace

// A planet wholly outside the view costs its three passes of vertex work
// for no pixel: only those that can show are drawn.
void drawSkyPlanets(Planet* list, unsigned int bareProgram) {
	ViewVolume view;
	view.fromCurrentMatrices();
	// Only planets whose scale.x is below 4 are drawn here, and only when their bounding sphere
	// meets the view.
	for (Planet* p = list; p; p = p->next)
		if (p->scale.x < 4.0f && view.sphereInside(p->pos, planetReach(*p))) p->Draw(bareProgram);
}

void drawPlanetHazes(Planet* list, const unsigned int* bigGlowTexture, const unsigned int* haloTexture) {
	glDisable(GL_DEPTH_TEST);
	// GL_ONE, GL_ONE adds the haze colour to what lies behind, unweighted by alpha.
	glBlendFunc(GL_ONE, GL_ONE);
	glEnable(GL_BLEND);
	glEnable(GL_COLOR_MATERIAL);
	ViewVolume view;
	view.fromCurrentMatrices();
	for (Planet* p = list; p; p = p->next) {
		if (!p->hasHaze) continue;
		// The square sprite reaches its half-width times the root of two.
		if (!view.sphereInside(p->pos, 1.415f * 50.0f * fabsf(p->scale.y))) continue;
		glColor3f(p->hazeColor[0], p->hazeColor[1], p->hazeColor[2]);
		glPushMatrix();
		glMultMatrixf(p->hazeMatrix);
		// The half-width of the haze: with scale.y 2 it is 100 units, and the culling radius above
		// is 141.5.
		float x = 50.0f * p->scale.y;
		// Two additive passes over the same grid, glow then halo.
		bindHandle(bigGlowTexture);
		renderPlanetHaze(x);
		bindHandle(haloTexture);
		renderPlanetHaze(x);
		glPopMatrix();
	}
	glDisable(GL_BLEND);
	glEnable(GL_DEPTH_TEST);
	glDisable(GL_COLOR_MATERIAL);
}

// GL side of the level base: force fields, the editor tool, markers and
// the rubber band.
#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>

#include "EditorLevel.h"

// Binds the fire texture, moves to offset, and pushes a texture-matrix translation so every quad's
// s coordinate is offset by fieldScroll; changing fieldScroll between frames slides the pattern.
// GL_COLOR_MATERIAL lets the current colour tint the faces. The texture and modelview matrices are
// each pushed and popped once, so the caller's matrices and matrix mode (modelview) are as they
// were afterwards.
void EditorLevel::DrawField(Vector offset, Vector min, Vector max) {
	if (!fireTexture) return;
	glBindTexture(GL_TEXTURE_2D, *fireTexture);
	glPushMatrix();
	glTranslatef(offset.x, offset.y, offset.z);
	glMatrixMode(GL_TEXTURE);
	glPushMatrix();
	glTranslatef(fieldScroll, 1, 1);
	glMatrixMode(GL_MODELVIEW);
	glEnable(GL_COLOR_MATERIAL);
	const Vector& a = min;
	const Vector& b = max;
	glBegin(GL_QUADS);
	// -z, +z
	glTexCoord2f(0, 0); glVertex3f(a.x, a.y, a.z); glTexCoord2f(0, 1); glVertex3f(a.x, b.y, a.z);
	glTexCoord2f(1, 1); glVertex3f(b.x, b.y, a.z); glTexCoord2f(1, 0); glVertex3f(b.x, a.y, a.z);
	glTexCoord2f(0, 0); glVertex3f(a.x, a.y, b.z); glTexCoord2f(0, 1); glVertex3f(a.x, b.y, b.z);
	glTexCoord2f(1, 1); glVertex3f(b.x, b.y, b.z); glTexCoord2f(1, 0); glVertex3f(b.x, a.y, b.z);
	// -x, +x
	glTexCoord2f(0, 0); glVertex3f(a.x, a.y, a.z); glTexCoord2f(0, 1); glVertex3f(a.x, b.y, a.z);
	glTexCoord2f(1, 1); glVertex3f(a.x, b.y, b.z); glTexCoord2f(1, 0); glVertex3f(a.x, a.y, b.z);
	glTexCoord2f(0, 0); glVertex3f(b.x, a.y, a.z); glTexCoord2f(0, 1); glVertex3f(b.x, b.y, a.z);
	glTexCoord2f(1, 1); glVertex3f(b.x, b.y, b.z); glTexCoord2f(1, 0); glVertex3f(b.x, a.y, b.z);
	// -y, +y
	glTexCoord2f(0, 0); glVertex3f(a.x, a.y, a.z); glTexCoord2f(0, 1); glVertex3f(a.x, a.y, b.z);
	glTexCoord2f(1, 1); glVertex3f(b.x, a.y, b.z); glTexCoord2f(1, 0); glVertex3f(b.x, a.y, a.z);
	glTexCoord2f(0, 0); glVertex3f(a.x, b.y, a.z); glTexCoord2f(0, 1); glVertex3f(a.x, b.y, b.z);
	glTexCoord2f(1, 1); glVertex3f(b.x, b.y, b.z); glTexCoord2f(1, 0); glVertex3f(b.x, b.y, a.z);
	glEnd();
	glDisable(GL_COLOR_MATERIAL);
	glMatrixMode(GL_TEXTURE);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
}

// ------------------------------------------------------------ editor view

void EditorView::readCurrent() {
	// Copies whatever GL holds at this moment, so it must run after the camera transform is
	// applied and before other transforms are pushed, or picks and hover tests use the wrong view.
	glGetDoublev(GL_MODELVIEW_MATRIX, model);
	glGetDoublev(GL_PROJECTION_MATRIX, proj);
	glGetIntegerv(GL_VIEWPORT, viewport);
}

// ------------------------------------------------------------ the tool

void EditorLevel::getMoveTool(Vector c) {
	// Reads the live GL view and leaves the projection into toolScreen to projectTool, which can
	// also be fed a built EditorView.
	EditorView view;
	view.readCurrent();
	projectTool(view, c);
}

bool EditorLevel::CheckForMouseOver(int mx, int my) {
	GLint vp[4];
	glGetIntegerv(GL_VIEWPORT, vp);
	// Hover flags are cleared first, so an empty selection or a miss leaves no handle lit.
	clearHover();
	if (!selected) return false;
	// The tool is projected again from toolPos with the current matrices on every call, so hover
	// follows camera movement.
	getMoveTool(toolPos);
	// Mouse y counts from the top and GL window y from the bottom; with a 600-pixel viewport, my
	// 100 becomes 500.
	return hoverTest(mx, vp[3] - my);
}

// Axis-aligned cube of half-size h centred on x, y, z, built face by face from the normal table: a
// is the axis the normal lies along, b and c the other two axes in cyclic order, side the normal's
// sign.
void EditorLevel::drawCube(float x, float y, float z, float h) {
	// +y, -y, -x, +x, -z, +z
	static const float n[6][3] = {{0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
	for (int f = 0; f < 6; f++) {
		int a = n[f][0] != 0 ? 0 : (n[f][1] != 0 ? 1 : 2);
		int b = (a + 1) % 3, c = (a + 2) % 3;
		float side = n[f][a];
		glBegin(GL_QUADS);
		glNormal3f(n[f][0], n[f][1], n[f][2]);
		const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
		for (int k = 0; k < 4; k++) {
			float v[3];
			v[a] = side * h;
			// Counter-clockwise seen from outside.
			v[b] = su[k] * h * side;
			v[c] = sv[k] * h;
			glVertex3f(x + v[0], y + v[1], z + v[2]);
		}
		glEnd();
	}
}

// A short arc of radius 1 in five segments from angle 0 to 0.5 radians, points (sin a, cos a)
// starting on +y, then turned per axis: 2 by 15 degrees about z, 1 by -75 degrees about z, 3 into
// the yz plane first. Any other axis value draws the arc unturned.
void EditorLevel::drawHalfCircle(int axis) {
	glPushMatrix();
	if (axis == 2) {
		glRotatef(15, 0, 0, 1);
	} else if (axis == 1) {
		glRotatef(-75, 0, 0, 1);
	} else if (axis == 3) {
		glRotatef(90, 0, 1, 0);
		glRotatef(105, 0, 0, 1);
	}
	glBegin(GL_LINES);
	for (int i = 0; i < 5; i++) {
		float a = i * 0.1f, b = (i + 1) * 0.1f;
		glVertex3f(sinf(a), cosf(a), 0);
		glVertex3f(sinf(b), cosf(b), 0);
	}
	glEnd();
	glPopMatrix();
}

// Draws the tool at unit size around the origin; drawToolAndBand supplies the translation to
// toolPos and the toolSize scale. A hovered handle turns green instead of its axis colour, and the
// texture-scale tool has no z line.
void EditorLevel::drawMoveTool() {
	const float yellow[3] = {1, 1, 0}, red[3] = {1, 0, 0}, blue[3] = {0, 0, 1}, green[3] = {0, 1, 0};
	const float* cy = hoverY ? green : yellow;
	const float* cx = hoverX ? green : red;
	const float* cz = hoverZ ? green : blue;
	glBindTexture(GL_TEXTURE_2D, 0);
	// Depth test and lighting are off for the axis lines so they show through scene geometry.
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_LIGHTING);
	glBegin(GL_LINES);
	glColor3fv(cy);
	glVertex3f(0, 0, 0);
	glVertex3f(0, 1, 0);
	glColor3fv(cx);
	glVertex3f(0, 0, 0);
	glVertex3f(1, 0, 0);
	if (toolType != TOOL_TEXTURE_SCALE) {
		glColor3fv(cz);
		glVertex3f(0, 0, 0);
		glVertex3f(0, 0, 1);
	}
	glEnd();
	glEnable(GL_LIGHTING);
	glEnable(GL_DEPTH_TEST);
	switch (toolType) {
	case TOOL_MOVE:
		glDisable(GL_DEPTH_TEST);
		glDisable(GL_LIGHTING);
		glBegin(GL_TRIANGLES);
		glColor3fv(cy);
		glVertex3f(-0.2f, 0.8f, 0); glVertex3f(0, 1, 0); glVertex3f(0.2f, 0.8f, 0);
		glColor3fv(cx);
		glVertex3f(0.8f, 0, -0.2f); glVertex3f(1, 0, 0); glVertex3f(0.8f, 0, 0.2f);
		glColor3fv(cz);
		glVertex3f(-0.2f, 0, 0.8f); glVertex3f(0, 0, 1); glVertex3f(0.2f, 0, 0.8f);
		glEnd();
		glEnable(GL_LIGHTING);
		glEnable(GL_DEPTH_TEST);
		break;
	case TOOL_SCALE:
		// Clearing the depth buffer lets the lit cubes draw over the scene while still
		// depth-testing among themselves.
		glClear(GL_DEPTH_BUFFER_BIT);
		glEnable(GL_COLOR_MATERIAL);
		glColor3fv(cy);
		drawCube(0, 0.8f, 0, 0.1f);
		glColor3fv(cx);
		drawCube(0.8f, 0, 0, 0.1f);
		glColor3fv(cz);
		drawCube(0, 0, 0.8f, 0.1f);
		glDisable(GL_COLOR_MATERIAL);
		break;
	case TOOL_ROTATE:
		glDisable(GL_DEPTH_TEST);
		glDisable(GL_LIGHTING);
		glColor3fv(cy);
		drawHalfCircle(2);
		glColor3fv(cx);
		drawHalfCircle(1);
		glColor3fv(cz);
		drawHalfCircle(3);
		glEnable(GL_LIGHTING);
		glEnable(GL_DEPTH_TEST);
		break;
	default: break;
	}
	// Move and scale get a centre cube, green while hoverCentre is set; another depth clear puts
	// it in front of the handles.
	if (toolType == TOOL_MOVE || toolType == TOOL_SCALE) {
		glClear(GL_DEPTH_BUFFER_BIT);
		glEnable(GL_COLOR_MATERIAL);
		if (hoverCentre) glColor3fv(green);
		else glColor3f(1, 1, 1);
		drawCube(0, 0, 0, 0.1f);
		glDisable(GL_COLOR_MATERIAL);
	}
	glEnable(GL_DEPTH_TEST);
}

// The tool at toolPos, size world units long, when something is
// selected; then the band over everything.
void EditorLevel::drawToolAndBand(float size) {
	if (selected) {
		// toolSize keeps the size the tool was last drawn with; the push and pop keep the
		// translation and scale off the band drawn next.
		toolSize = size;
		glPushMatrix();
		glTranslatef(toolPos.x, toolPos.y, toolPos.z);
		glScalef(toolSize, toolSize, toolSize);
		drawMoveTool();
		glPopMatrix();
	}
	glColor4f(1, 1, 1, 1);
	drawSelectionBox();
}

// Draws the band as an outlined quad in window pixels: an orthographic projection of the view size
// (each side at least 1, so the aspect division stays finite) maps the y-up corners directly.
void EditorLevel::drawSelectionBox() {
	if (!selectionBoxActive) return;
	int w = viewWidth > 0 ? viewWidth : 1, h = viewHeight > 0 ? viewHeight : 1;
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glOrtho(0, w, 0, h, 0, 1);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glDisable(GL_LIGHTING);
	glBindTexture(GL_TEXTURE_2D, 0);
	glColor3f(0.8f, 0.8f, 0.8f);
	glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
	glBegin(GL_QUADS);
	glVertex3f(boxStart.x, boxStart.y, 0);
	glVertex3f(boxStart.x, boxEnd.y, 0);
	glVertex3f(boxEnd.x, boxEnd.y, 0);
	glVertex3f(boxEnd.x, boxStart.y, 0);
	glEnd();
	glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
	// Leaves a fixed 45-degree perspective with near 1 and far 5000 and an identity modelview,
	// replacing what the caller had, so the camera must be applied again before further 3D
	// drawing.
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	gluPerspective(45.0, (double)w / (double)h, 1.0, 5000.0);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
}

// Fireball scaled by size plus the marker disk, blended and with depth writes off; the blend
// function is set back to ordinary alpha blending and depth writes re-enabled before returning.
void EditorLevel::DrawMarker(Vector p, float size) {
	glPushMatrix();
	glTranslatef(p.x, p.y, p.z);
	if (fireTexture) glBindTexture(GL_TEXTURE_2D, *fireTexture);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_SRC_ALPHA);
	glEnable(GL_COLOR_MATERIAL);
	glDepthMask(GL_FALSE);
	glPushMatrix();
	glScalef(size, size, size);
	fireballModel.Draw();
	glPopMatrix();
	glPushMatrix();
	// The disk grows with size from 1 at the default 0.02: size 0.04 gives 0.02 × 50 + 1 = 2, and
	// markerScale then adds the pulse on top.
	float d = (size - 0.02f) * 50.0f + 1.0f;
	glScalef(d, d, d);
	glScalef(markerScale, markerScale, markerScale);
	markerDiskModel.Draw();
	glPopMatrix();
	glDisable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glDepthMask(GL_TRUE);
	glDisable(GL_COLOR_MATERIAL);
	glPopMatrix();
}

// The marker, then an unlit box lo..hi around p whose texture scrolls by fieldScroll like
// DrawField; it uses whatever texture DrawMarker left bound.
void EditorLevel::DrawMarker(Vector p, float size, Vector lo, Vector hi) {
	DrawMarker(p, size);
	glPushMatrix();
	glTranslatef(p.x, p.y, p.z);
	glMatrixMode(GL_TEXTURE);
	glPushMatrix();
	glTranslatef(fieldScroll, 1, 1);
	glMatrixMode(GL_MODELVIEW);
	glEnable(GL_BLEND);
	glEnable(GL_COLOR_MATERIAL);
	glDisable(GL_LIGHTING);
	const Vector& m = lo;
	const Vector& M = hi;
	const Vector corners[6][4] = {
		{Vector(m.x, m.y, m.z), Vector(M.x, m.y, m.z), Vector(M.x, m.y, M.z), Vector(m.x, m.y, M.z)},
		{Vector(m.x, M.y, m.z), Vector(M.x, M.y, m.z), Vector(M.x, M.y, M.z), Vector(m.x, M.y, M.z)},
		{Vector(m.x, m.y, m.z), Vector(m.x, M.y, m.z), Vector(m.x, M.y, M.z), Vector(m.x, m.y, M.z)},
		{Vector(M.x, m.y, m.z), Vector(M.x, M.y, m.z), Vector(M.x, M.y, M.z), Vector(M.x, m.y, M.z)},
		{Vector(m.x, m.y, m.z), Vector(M.x, m.y, m.z), Vector(M.x, M.y, m.z), Vector(m.x, M.y, m.z)},
		{Vector(m.x, m.y, M.z), Vector(M.x, m.y, M.z), Vector(M.x, M.y, M.z), Vector(m.x, M.y, M.z)}};
	const float tc[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
	glBegin(GL_QUADS);
	for (int f = 0; f < 6; f++)
		for (int k = 0; k < 4; k++) {
			glTexCoord2f(tc[k][0], tc[k][1]);
			glVertex3f(corners[f][k].x, corners[f][k].y, corners[f][k].z);
		}
	glEnd();
	glEnable(GL_LIGHTING);
	glDisable(GL_COLOR_MATERIAL);
	glDisable(GL_BLEND);
	glMatrixMode(GL_TEXTURE);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
}

void EditorLevel::drawCircle(int step) {
	// A step of zero or less would never advance the loop, so it draws nothing.
	if (step <= 0) return;
	glBegin(GL_LINE_STRIP);
	// One vertex every step degrees of a unit circle in the xy plane; step 20 gives 19 vertices,
	// the last equal to the first, closing the strip.
	for (int a = 0; a <= 360; a += step) glVertex3f(sinf(a * degToRad), cosf(a * degToRad), 0);
	glEnd();
}

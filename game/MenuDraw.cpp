/*
 * Draws the menu with fixed-function GL. Menu::Draw first draws the border and title logo in a
 * perspective pass. It then switches to a pixel-space orthographic projection with y up from the
 * bottom, and each item's Draw fills its textured box, its own extras and a green label. Item
 * positions and sizes are fractions of the viewport, scaled to pixels here, and the alpha helpers
 * fade items while the page collapses.
 */
#include <GL/glew.h>

#include "CurveValue.h"
#include "Menu.h"
#include "glfont.h"

#include <GL/glu.h>
#include <cstdio>
#include <cstring>

// GL drawing of the menu. Everything here runs once per frame while the
// menu shows, so it allocates nothing.

static void quad(float x0, float y0, float x1, float y1) {
	// Texture t runs along y and s along x, with the whole texture stretched over the rectangle.
	glBegin(GL_QUADS);
	glTexCoord2f(0, 0); glVertex2f(x0, y0);
	glTexCoord2f(0, 1); glVertex2f(x0, y1);
	glTexCoord2f(1, 1); glVertex2f(x1, y1);
	glTexCoord2f(1, 0); glVertex2f(x1, y0);
	glEnd();
}

// Same rectangle at a fixed depth, for the perspective pass where z sets the apparent size.
static void depthQuad(float x0, float y0, float x1, float y1, float z) {
	glBegin(GL_QUADS);
	glTexCoord2f(0, 0); glVertex3f(x0, y0, z);
	glTexCoord2f(0, 1); glVertex3f(x0, y1, z);
	glTexCoord2f(1, 1); glVertex3f(x1, y1, z);
	glTexCoord2f(1, 0); glVertex3f(x1, y0, z);
	glEnd();
}

static void drawText(GLFONT* font, const char* s) {
	if (!font || !font->glyphs) return;
	glFontBegin(font);
	glFontTextOut(s, 0, 0, 0);
	glFontEnd();
	// The font turns blending off; the next item expects it on.
	glEnable(GL_BLEND);
}

void MenuItem::drawBox(int width, int height) const {
	// Centre and half extents become pixels. For example, width 1000, posX 0.5 and halfWidth 0.2
	// give x from 300 to 700.
	float x = posX * width, y = posY * height, hw = halfWidth * width, hh = halfHeight * height;
	quad(x - hw, y - hh, x + hw, y + hh);
}

void MenuItem::drawLabel(int width, int height, GLFONT* font) const {
	float scale = menuLabelScale(height);
	glPushMatrix();
	// A z of -0.5 lies between the ortho pass's near 0 and far 1 planes. The z scale of 0 flattens
	// the glyphs onto that plane.
	glTranslatef(labelLeft(width, height, font), labelTop(height, font), -0.5f);
	glScalef(scale, scale, 0);
	drawText(font, label);
	glPopMatrix();
}

void MenuItem::Draw(int width, int height, GLFONT* font, int animState) {}

void MenuButton::Draw(int width, int height, GLFONT* font, int animState) {
	float fade = menuFadeAlpha(animState, posY, targetY);
	// Hover and disabled items share the grey look, and a selected item overrides both.
	bool grey = hover || id == CMD_DISABLED;
	if (selected) glColor4f(5, 5, 0, 1);
	else if (grey) glColor4f(0.5f, 0.5f, 0.5f, 0.9f);
	else glColor4f(1, 1, 1, fade);
	drawBox(width, height);

	if (selected) glColor4f(5, 5, 0, 1);
	else if (animState < 0) glColor4f(0.5f, 1, 0.5f, menuClosingAlpha(animState, posY, targetY));
	else if (grey) glColor4f(0.2f, 0.5f, 0.2f, 1);
	else glColor4f(0.5f, 1, 0.5f, 1);
	drawLabel(width, height, font);
	glColor4f(1, 1, 1, 1);
}

void MenuCheckBox::Draw(int width, int height, GLFONT* font, int animState) {
	glColor4f(1, 1, 1, menuFadeAlpha(animState, posY, targetY));
	drawBox(width, height);
	glColor4f(0.5f, 1, 0.5f, menuClosingAlpha(animState, posY, targetY));
	drawLabel(width, height, font);
	glColor4f(1, 1, 1, 1);
}

void MenuTextBox::Draw(int width, int height, GLFONT* font, int animState) {
	float closing = menuClosingAlpha(animState, posY, targetY);
	glColor4f(1, 1, 1, menuFadeAlpha(animState, posY, targetY));
	drawBox(width, height);

	float x0, x1, y0, y1;
	fieldRect(width, height, &x0, &x1, &y0, &y1);
	// Binding texture 0 leaves the field's fill and outline untextured. The field's alpha shrinks
	// toward 0 during a collapse as posY drops below targetY.
	glBindTexture(GL_TEXTURE_2D, 0);
	float fieldAlpha = animState < 0 ? tk::fmin(5.0f * (targetY - posY), 0.1f) : 0.1f;
	glColor4f(colour.x, colour.y, colour.z, fieldAlpha);
	quad(x0, y0, x1, y1);
	// Redrawing the same rectangle in line mode gives the outline. Fill mode must be restored, or
	// every later quad draws as wire.
	glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
	glColor4f(0.5f, 1, 0.5f, closing);
	quad(x0, y0, x1, y1);
	glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

	// Counts Draw calls, so the blink rate follows the frame rate.
	blinkCounter++;

	// The text is scaled so that it is 18 units at a height of 850 and grows with the window.
	float scale = height * 18.0f / 850.0f;
	glPushMatrix();
	glTranslatef(width * (posX + halfWidth + 0.03f), height * (posY + 0.01f), -0.5f);
	glScalef(scale, scale, 0);
	glColor4f(colour.x, colour.y, colour.z, closing);
	drawText(font, text);
	if (focused) {
		// The same text with a bar after it, shown every other 15 frames.
		float b = animState < 0 ? closing : (blinkCounter % 30 > 14 ? 1.0f : 0.0f);
		// Two extra bytes fit the bar and the terminator after a full text; snprintf cuts anything
		// longer.
		char withCursor[MENU_TEXT_LENGTH + 2];
		snprintf(withCursor, sizeof(withCursor), "%s|", text);
		glColor4f(0.5f, 1, 0.5f, b);
		drawText(font, withCursor);
	}
	glPopMatrix();

	glColor4f(0.5f, 1, 0.5f, closing);
	drawLabel(width, height, font);
	glColor4f(1, 1, 1, 1);
}

void MenuSlider::Draw(int width, int height, GLFONT* font, int animState) {
	glColor4f(1, 1, 1, menuFadeAlpha(animState, posY, targetY));
	drawBox(width, height);
	// The track is 0.45 of the width, drawn at half the box's height. The knob sits at value times
	// that span: with width 1000 and value 0.5, it is 225 px in and 20 px wide.
	float t0 = trackStart(width), span = 0.45f * width;
	float y = posY * height, hh = halfHeight * height;
	quad(t0, y - hh / 2, t0 + span, y + hh / 2);
	// Hover greys only the knob, because the track was drawn before the colour changed.
	if (hover) glColor4f(0.5f, 0.5f, 0.5f, 1);
	float knob = t0 + span * value;
	quad(knob - 0.01f * width, y - hh, knob + 0.01f * width, y + hh);
	glColor4f(0.5f, 1, 0.5f, menuClosingAlpha(animState, posY, targetY));
	drawLabel(width, height, font);
	glColor4f(1, 1, 1, 1);
}

void Menu::Draw(int width, int height) {
	// A zero-sized viewport would divide by zero in the aspect ratio.
	if (width <= 0 || height <= 0) return;
	updateConnectItem();

	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	gluPerspective(45.0, (double)width / (double)height, 1.0, 100.0);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glColor4f(1, 1, 1, 1);
	glDisable(GL_LIGHTING);
	glDisable(GL_DEPTH_TEST);
	glEnable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

	glBindTexture(GL_TEXTURE_2D, borderTexture);
	depthQuad(-5.5f, -4.0f, 5.5f, 4.0f, -10.0f);

	const char* first = items ? items->label : "";
	// Pages whose first label holds one of these words draw no logo.
	bool noLogo = strstr(first, "Options") || strstr(first, "Disconnect") || strstr(first, "Pitch Down") ||
	              strstr(first, "L Joy");
	if (!noLogo && logoTexture) {
		glBindTexture(GL_TEXTURE_2D, *logoTexture);
		depthQuad(-4.5f, 1.7f, 4.5f, 3.7f, -10.0f);
	}

	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glOrtho(0, width, 0, height, 0, 1);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();

	for (MenuItem* it = items; it; it = it->next) {
		// The texture and blending are set again for every item because a text box binds texture 0
		// and the font turns blending off.
		glBindTexture(GL_TEXTURE_2D, menubarTexture);
		glEnable(GL_BLEND);
		it->Update();
		it->Draw(width, height, font, animState);
	}
	// The page may be freed here, after the loop, so the list is never deleted while it is being
	// walked.
	completeCollapse();

	// Restores depth testing and lighting for the scene, and turns blending off.
	glEnable(GL_DEPTH_TEST);
	glEnable(GL_LIGHTING);
	glDisable(GL_BLEND);
}

#include "MenuItems.h"

#include "CurveValue.h"
#include "glfont.h"

#include <cmath>
#include <cstdio>
#include <cstring>

float menuFadeAlpha(int animState, float posY, float targetY) {
	if (animState == 0) return 1.0f;
	if (animState < 0) return tk::fmin(5.0f * (targetY - posY), 1.0f);
	return 1.0f - tk::fmax(5.0f * (posY - targetY), 0.0f);
}

float menuClosingAlpha(int animState, float posY, float targetY) {
	if (animState < 0) return tk::fmin(5.0f * (targetY - posY), 1.0f);
	return 1.0f;
}

float menuLabelScale(int height) { return height * 18.0f / 650.0f; }

float MenuItem::labelLeft(int width, int height, const GLFONT* font) const {
	// "Connecting" keeps its place while its dots come and go.
	const char* connecting = strstr(label, "Connecting");
	float units = connecting ? glfTextWidth(font, "Connecting") : glfTextWidth(font, label);
	return width * posX - units * menuLabelScale(height) / 2.0f;
}

// The label hangs from 0.02 of the window's height above the item's centre.
// An item too low for that (a roster row or a faction's score line is 0.04
// high) would have its label run over the frame's top edge: there the label
// is centred in the item by the height of its tallest letter.
float MenuItem::labelTop(int height, const GLFONT* font) const {
	float top = height * (posY + 0.02f);
	if (halfHeight >= 0.025f) return top;
	float tallest = 0.0f;
	for (const char* c = label; font && font->glyphs && *c; c++) {
		int index = glfGlyphIndex(font, *c);
		if (index >= 0 && font->glyphs[index].height > tallest) tallest = font->glyphs[index].height;
	}
	return height * posY + tallest * menuLabelScale(height) / 2.0f;
}

MenuItem::MenuItem()
	: colour(0.5f, 1.0f, 0.5f), halfWidth(0), halfHeight(0), posX(0), posY(0), targetY(0), type(ITEM_BUTTON),
	  hover(false), fieldHover(false), id(0), value(0), focused(false), settled(false), selected(false),
	  placeholder(false), next(nullptr) {
	label[0] = 0;
	text[0] = 0;
}

bool MenuItem::insideBox(int mouseX, int mouseY, int width, int height) const {
	float mx = (float)mouseX, my = (float)mouseY;
	return mx > (posX - halfWidth) * width && mx < (posX + halfWidth) * width &&
	       my > (posY - halfHeight) * height && my < (posY + halfHeight) * height;
}

void MenuItem::CheckForMouseOver(int mouseX, int mouseY, int width, int height) {
	hover = id != CMD_LABEL && id != CMD_DISABLED && insideBox(mouseX, mouseY, width, height);
}

void MenuItem::Update() {
	posY = curveValue(posY, targetY, 1.3f);
	if (fabsf(posY - targetY) < 0.01f) settled = true;
}

void MenuItem::addChar(char c) {
	if (placeholder) {
		text[0] = 0;
		placeholder = false;
	}
	size_t n = strlen(text);
	if (n >= MENU_TEXT_BOX_LIMIT || n + 1 >= sizeof(text)) return;
	text[n] = c;
	text[n + 1] = 0;
}

void MenuItem::removeChar() {
	// A stand-in goes whole: it was never the player's to shorten.
	if (placeholder) {
		text[0] = 0;
		placeholder = false;
		return;
	}
	size_t n = strlen(text);
	if (n > 0) text[n - 1] = 0;
}

void MenuItem::setLabel(const char* s) { snprintf(label, sizeof(label), "%s", s ? s : ""); }

void MenuItem::setText(const char* s) {
	snprintf(text, sizeof(text), "%s", s ? s : "");
	placeholder = false;
}

void MenuItem::setPlaceholder(const char* s) {
	setText(s);
	placeholder = true;
}

void MenuTextBox::fieldRect(int width, int height, float* x0, float* x1, float* y0, float* y1) const {
	float right = width * (posX + halfWidth);
	*x0 = right + 0.02f * width;
	*x1 = right + 0.37f * width;
	*y0 = height * (posY - halfHeight);
	*y1 = height * (posY + halfHeight);
}

void MenuTextBox::CheckForMouseOver(int mouseX, int mouseY, int width, int height) {
	hover = insideBox(mouseX, mouseY, width, height);
	float x0, x1, y0, y1;
	fieldRect(width, height, &x0, &x1, &y0, &y1);
	float mx = (float)mouseX, my = (float)mouseY;
	fieldHover = mx > x0 && mx < x1 && my > y0 && my < y1;
	// Show the cursor at once when the pointer arrives.
	if ((hover || fieldHover) && !focused) blinkCounter = 15;
}

float MenuSlider::trackStart(int width) const { return width * (posX + halfWidth) + 10.0f; }

float MenuSlider::trackEnd(int width) const { return trackStart(width) + 0.45f * width; }

float MenuSlider::valueAt(int mouseX, int width) const {
	float span = 0.45f * width;
	if (span <= 0) return 0;
	float v = ((float)mouseX - trackStart(width)) / span;
	if (v < 0) v = 0;
	if (v > 1) v = 1;
	return v;
}

void MenuSlider::CheckForMouseOver(int mouseX, int mouseY, int width, int height) {
	float knob = trackStart(width) + 0.45f * width * value;
	float mx = (float)mouseX, my = (float)mouseY;
	hover = mx > knob - 0.01f * width && mx < knob + 0.01f * width && my > height * (posY - halfHeight) &&
	        my < height * (posY + halfHeight);
}

// Wall panels: the log pages and the ship shop drawn into the panel
// texture, the panel keys, the panel and bomb-site reach, and the weapon
// lines of the save slots.
#include <GL/glew.h>
#include <GL/glx.h>

#include "ShipInterior.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Body.h"
#include "Model.h"
#include "TextFields.h"

namespace {

// The panel keys, as the game's input numbers them.
enum { KEY_PREV = 0, KEY_NEXT = 1, KEY_UP = 2, KEY_DOWN = 3, KEY_SELECT = 4 };

const char* const shopNames[2] = {"Aphex", "Eris"};
const unsigned char shopShipTypes[2] = {2, 3};
// Armour, Shield, Mobility, Speed, Offense.
const float shopStats[2][5] = {{0.1f, 0.1f, 0.7f, 0.2f, 0.3f}, {0.4f, 0.1f, 0.3f, 0.1f, 0.5f}};

// A ship choice from the shop, the whole 250-byte frame with its unused
// bytes zero.
void sendShipChoice(wxSocketBase* socket, int index);

bool within(Vector a, Vector b) { return (a - b).magnitude() < PANEL_REACH; }

bool owns(const ShopAccount& a, int ship) { return a.owns[ship] && *a.owns[ship]; }

}  // namespace

Platform* ShipInterior::isNearPanel() {
	if (!body) return nullptr;
	for (objectList* n = panels; n; n = n->next)
		if (n->object && within(n->object->pos, body->pos)) return static_cast<Platform*>(n->object);
	return nullptr;
}

pickUp* ShipInterior::isNearBomb() {
	if (!body) return nullptr;
	for (pickUp* p = pickups; p; p = p->next)
		if (p->pickupKind == PICKUP_BOMB_SITE && within(p->pos, body->pos)) return p;
	return nullptr;
}

void ShipInterior::turnPage(int action) {
	bool shop = panelKind != PANEL_LOG;
	switch (action) {
	case KEY_PREV:
		if (pageIndex > 0) pageIndex--;
		break;
	case KEY_NEXT: {
		// The shop has its two ships; a log its pages, and the page after the
		// last "NewPage:" that may hold text.
		int last = shop ? 1 : pageCount;
		if (last > INTERIOR_LOG_PAGES - 1) last = INTERIOR_LOG_PAGES - 1;
		if (pageIndex < last) pageIndex++;
		break;
	}
	case KEY_UP: shopOption = shopOption == 0 ? 1 : 0; break;
	case KEY_DOWN: shopOption = shopOption == 1 ? 0 : 1; break;
	case KEY_SELECT:
		if (shop) shopSelect();
		break;
	default: break;
	}
	drawTextures();
}

void ShipInterior::shopSelect() {
	ShopAccount a;
	if (!shopAccount || !shopAccount(this, &a) || !a.score) return;
	int ship = pageIndex == 0 ? 0 : 1;
	if (!a.owns[ship]) return;
	if (owns(a, ship)) {
		if (shopOption == 0) {
			// The last ship a character has is not for sale.
			if (owns(a, 0) && owns(a, 1)) {
				*a.score += SHOP_RESALE;
				*a.owns[ship] = 0;
			}
		} else if (socket) {
			if (a.shipType) *a.shipType = shopShipTypes[ship];
			sendShipChoice(socket, ship);
		}
	} else if (*a.score >= SHOP_PRICE) {
		*a.score -= SHOP_PRICE;
		*a.owns[ship] = 1;
	}
}

bool ShipInterior::saveProgress(const char* path) {
	if (!path) return false;
	if (!body) return true;	// no body, no weapons to keep
	FILE* f = fopen(path, "a");
	if (!f) return false;
	// Ammunition is counted in whole rounds.
	fprintf(f, "hasPlasmaGun: %d\n", body->plasmaGun.owned ? 1 : 0);
	fprintf(f, "plasmaAmmo: %d\n", (int)body->plasmaGun.ammo);
	fprintf(f, "hasChainGun: %d\n", body->chaingun.owned ? 1 : 0);
	fprintf(f, "chaingunAmmo: %d\n", (int)body->chaingun.ammo);
	bool ok = !ferror(f);
	return fclose(f) == 0 && ok;
}

bool ShipInterior::loadProgress(const char* path) {
	FILE* f = path ? fopen(path, "r") : nullptr;
	if (!f) return false;
	static const char* const keys[4] = {"hasPlasmaGun:", "plasmaAmmo:", "hasChainGun:", "chaingunAmmo:"};
	char line[256];
	while (fgets(line, sizeof(line), f)) {
		// A line longer than the buffer is read on as the next: only whole
		// lines count.
		size_t n = strlen(line);
		bool whole = n > 0 && line[n - 1] == '\n';
		if (!whole && !feof(f)) {
			int c;
			while ((c = fgetc(f)) != EOF && c != '\n') {}
			continue;
		}
		for (int k = 0; k < 4; k++) {
			const char* at = strstr(line, keys[k]);
			if (!at || !body) continue;
			int v = 0;
			FieldReader r(at + strlen(keys[k]));
			if (!r.readInt(&v)) v = 0;
			HWeapon& w = k < 2 ? body->plasmaGun : body->chaingun;
			if (k % 2 == 0) {
				w.owned = v != 0 ? 1 : 0;
			} else {
				// A slot cannot hand out more than the gun holds, nor less than none.
				float ammo = (float)v;
				if (ammo > (float)w.maxAmmo) ammo = (float)w.maxAmmo;
				if (ammo < 0.0f) ammo = 0.0f;
				w.ammo = ammo;
			}
		}
	}
	fclose(f);
	return true;
}

int ShipInterior::panelScreenSize() const {
	int s = 512;
	if (viewWidth < s) s = viewWidth;
	if (viewHeight < s) s = viewHeight;
	return s > 0 ? s : 0;
}

bool ShipInterior::shopScreenDue(bool editing) const {
	if (editing || panelKind == PANEL_LOG || !panels || !panels->object) return false;
	// A slow renderer runs several ticks per frame, of which only one
	// screen is ever shown: one redraw per frame is enough.
	if (framesDrawn == shopScreenFrame) return false;
	// The panels are platforms; the first one's occlusion answer tells
	// whether the screen was in view.
	return static_cast<const Platform*>(panels->object)->visibleLastFrame != 0;
}

void ShipInterior::drawPowerLevel(float level) {
	glBindTexture(GL_TEXTURE_2D, 0);
	drawCircle();
	float s = 0.5f * (1.0f - level) + 1.2f * level;
	glScalef(s, s, 1);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_COLOR, GL_ONE);
	glBindTexture(GL_TEXTURE_2D, glowTexture);
	glBegin(GL_QUADS);
	glTexCoord2f(0, 0);
	glVertex3f(-1, -1, 0);
	glTexCoord2f(0, 1);
	glVertex3f(-1, 1, 0);
	glTexCoord2f(1, 1);
	glVertex3f(1, 1, 0);
	glTexCoord2f(1, 0);
	glVertex3f(1, -1, 0);
	glEnd();
	glDisable(GL_BLEND);
	glScalef(1 / s, 1 / s, 1);
}

void ShipInterior::drawTextures() {
	int size = panelScreenSize();
	if (!glXGetCurrentContext() || !panelTexture || size < 1) return;
	int w = viewWidth, h = viewHeight;
	// The screen is drawn whenever the level loads, a key turns the page or
	// the tick redraws the shop, between frames or within one: the caller's
	// state comes back whole. Matrices are kept aside, not pushed, as the
	// caller may already use the projection stack's few levels.
	GLint matrixMode = GL_MODELVIEW, program = 0;
	GLfloat projection[16], modelview[16];
	glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
	glGetFloatv(GL_PROJECTION_MATRIX, projection);
	glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
	if (glUseProgramObjectARB) {
		glGetIntegerv(GL_CURRENT_PROGRAM, &program);
		glUseProgramObjectARB(0);
	}
	glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT | GL_POLYGON_BIT |
	             GL_LIGHTING_BIT | GL_VIEWPORT_BIT);
	glViewport(0, 0, w, h);
	glDisable(GL_SCISSOR_TEST);
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	glDisable(GL_LIGHTING);
	glDisable(GL_DEPTH_TEST);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glOrtho(0, w, 0, h, -3000, 3000);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glClearColor(0.1f, 0.3f, 0.4f, 0);
	glClear(GL_COLOR_BUFFER_BIT);
	// The 512-pixel layout, scaled down about the window's centre when the
	// window is smaller.
	glTranslatef((float)(w / 2), (float)(h / 2), 0);
	glScalef(size / 512.0f, size / 512.0f, 1);
	glTranslatef(-(float)(w / 2), -(float)(h / 2), 0);
	glPushMatrix();
	glTranslatef((float)(w / 2 - 236), (float)(h / 2 + 246), 0);
	glColor3f(0.7f, 0.95f, 1.0f);
	int page = pageIndex < 0 ? 0 : (pageIndex >= INTERIOR_LOG_PAGES ? INTERIOR_LOG_PAGES - 1 : pageIndex);
	if (panelKind == PANEL_LOG) {
		glScalef(12, 12, 1);
		if (fontLoaded) {
			glFontBegin(&font);
			for (int n = 0; n < INTERIOR_LOG_LINES; n++)
				if (logPages[page][n][0]) glFontTextOut(logPages[page][n], 0, -14.0f * n / 8.0f, 0);
			glFontEnd();
		}
	} else {
		int ship = pageIndex == 0 ? 0 : 1;
		ShopAccount a;
		bool account = shopAccount && shopAccount(this, &a) && a.score;
		bool owned = account && owns(a, ship);
		int price = owned ? SHOP_RESALE : -SHOP_PRICE;
		float t = (float)painVoiceTimer;
		float pulse = fabsf(sinf(t / 10.0f));
		glPushMatrix();
		glScalef(20, 20, 1);
		if (fontLoaded) {
			glFontBegin(&font);
			glFontTextOut(shopNames[ship], 3, -0.5f, 0);
			glScalef(0.5f, 0.5f, 1);
			const char* deal = owned ? "Sell" : "Buy";
			for (int o = 0; o < 2; o++) {
				if (shopOption == o) glColor3f(0.7f * pulse, 0.95f * pulse, pulse);
				else glColor3f(0.7f, 0.95f, 1.0f);
				glFontTextOut(o == 0 ? deal : "Fly", 8, o == 0 ? -5.0f : -6.5f, 0);
			}
			glColor3f(0.7f, 0.95f, 1.0f);
			glFontTextOut("Current", 22, -2, 0);
			glFontTextOut(deal, 22, -4, 0);
			glFontTextOut("________________________", 22, -5, 0);
			glFontTextOut("Total", 22, -7, 0);
			if (account) {
				char number[32];
				float shown = a.displayedScore ? *a.displayedScore : (float)*a.score;
				// The shown score rounded, as the HUD shows it.
				snprintf(number, sizeof(number), "%8d", shown > 0.0f ? (int)(shown + 0.5f) : 0);
				glFontTextOut(number, 38, -2, 0);
				snprintf(number, sizeof(number), "%8d", price);
				glFontTextOut(number, 38, -4, 0);
				long long total = (long long)*a.score + price;
				snprintf(number, sizeof(number), "%8lld", total > 0 ? total : 0);
				glFontTextOut(number, 38, -7, 0);
			}
			glScalef(2, 2, 1);
			glTranslatef(0, 1, 0);
			glScalef(0.7f, 0.7f, 1);
			glFontTextOut("Armour", 5, -28, 0);
			glFontTextOut("Shield", 18, -28, 0);
			glFontTextOut("Mobility", 0.5f, -31, 0);
			glFontTextOut("Speed", 13, -31, 0);
			glFontTextOut("Offense", 23, -31, 0);
			glFontEnd();
		} else {
			glScalef(0.5f, 0.5f, 1);
			glScalef(2, 2, 1);
			glTranslatef(0, 1, 0);
			glScalef(0.7f, 0.7f, 1);
		}
		glScalef(1.4285715f, 1.4285715f, 1);
		static const float steps[5][2] = {{9, -20}, {9, 0}, {-10.7f, -2}, {6.7f, 0}, {8.5f, 0}};
		for (int k = 0; k < 5; k++) {
			glTranslatef(steps[k][0], steps[k][1], 0);
			drawPowerLevel(shopStats[ship][k]);
		}
		glPopMatrix();
		if (shopShipModels[ship]) {
			// Placed from the window's centre, not from the text origin.
			glPushMatrix();
			glLoadIdentity();
			glTranslatef((float)(w / 2), (float)(h / 2), 0);
			glScalef(size / 512.0f, size / 512.0f, 1);
			glTranslatef(0, 20, 0);
			glRotatef(30, 1, 0, 0);
			glRotatef(t, 0, 1, 0);
			glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
			glDisable(GL_TEXTURE_2D);
			glScalef(15, 15, 15);
			glColor3f(0.7f, 0.95f, 1.0f);
			shopShipModels[ship]->Draw();
			glEnable(GL_TEXTURE_2D);
			glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
			glPopMatrix();
		}
	}
	glPopMatrix();
	// Only the square inside the window is copied. The tick copies it on
	// every frame the shop is seen: a texture of that size and kind (no
	// alpha, which the cleared window would leave at 0) keeps its storage,
	// where a new image would make the driver allocate again.
	glBindTexture(GL_TEXTURE_2D, *panelTexture);
	GLint tw = 0, th = 0, format = 0;
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &th);
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
	if (tw == size && th == size && (format == GL_RGB || format == GL_RGB8))
		glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w / 2 - size / 2, h / 2 - size / 2, size, size);
	else
		glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w / 2 - size / 2, h / 2 - size / 2, size, size, 0);
	// One level only: a filter that wants mipmaps would leave it incomplete.
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	// The window is left black for the next frame.
	glClearColor(0, 0, 0, 0);
	glClear(GL_COLOR_BUFFER_BIT);
	glPopAttrib();
	glMatrixMode(GL_PROJECTION);
	glLoadMatrixf(projection);
	glMatrixMode(GL_MODELVIEW);
	glLoadMatrixf(modelview);
	glMatrixMode((GLenum)matrixMode);
	if (glUseProgramObjectARB) glUseProgramObjectARB((GLhandleARB)program);
}

#include <wx/socket.h>

namespace {

void sendShipChoice(wxSocketBase* socket, int index) {
	unsigned char f[250] = {0};
	f[0] = 17;	// NET_SHIP_CHOICE
	for (int i = 0; i < 4; i++) f[1 + i] = (unsigned char)((unsigned int)index >> (8 * i));
	socket->Write(f, sizeof(f));
}

}  // namespace

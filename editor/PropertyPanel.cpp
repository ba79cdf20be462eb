/*
 * Moves values between the selected editor object and the panel's eleven places. panelSelection
 * tags the selection with a kind. panelRead uses that kind to turn the object's fields into
 * captions and texts in a PanelTexts, marking each place it fills. panelWrite parses the typed
 * texts and stores them back into the same fields, then moves the editing tool. Both cast the
 * object by the kind alone, so the selection should come from panelSelection on the current game
 * state; the parsers clamp each value to the type of the field it feeds.
 */
#include "PropertyPanel.h"

#include <cctype>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Game.h"
#include "LevelMarker.h"
#include "Light.h"
#include "MissionNode.h"
#include "Nebulae.h"
#include "Planet.h"
#include "Ship.h"

// Every place starts unmarked and empty, so a kind that fills only some places leaves the others
// as the frame already shows them.
PanelTexts::PanelTexts() {
	for (int i = 0; i < PANEL_PLACES; i++) {
		captionSet[i] = valueSet[i] = false;
		caption[i][0] = 0;
		value[i][0] = 0;
	}
}

// ------------------------------------------------------------ number rules

double panelNumber(const char* text) {
	// A null text reads as 0, the same as text with no digits.
	if (!text) return 0.0;
	const char* p = text;
	while (*p && isspace((unsigned char)*p)) p++;
	// The decimal part only: strtod alone would also take hex, "inf" and "nan".
	const char* q = p;
	if (*q == '+' || *q == '-') q++;
	// Digits on both sides of the point are counted, so "." or "-" alone gives 0 while ".5" gives
	// 0.5.
	int digits = 0;
	while (isdigit((unsigned char)*q)) q++, digits++;
	if (*q == '.') {
		q++;
		while (isdigit((unsigned char)*q)) q++, digits++;
	}
	if (digits == 0) return 0.0;
	// The exponent is taken only when a digit follows it: "2e+" stops before the 'e' and reads 2,
	// while "2e+3" reads 2000.
	if (*q == 'e' || *q == 'E') {
		const char* e = q + 1;
		if (*e == '+' || *e == '-') e++;
		if (isdigit((unsigned char)*e)) {
			while (isdigit((unsigned char)*e)) e++;
			q = e;
		}
	}
	// strtod gets only the scanned span, so "0x10" reads 0 rather than 16. A span longer than the
	// buffer is cut to its first 255 characters.
	char buffer[PANEL_TEXT_SIZE];
	size_t n = (size_t)(q - p);
	if (n >= sizeof(buffer)) n = sizeof(buffer) - 1;
	memcpy(buffer, p, n);
	buffer[n] = 0;
	// An exponent out of range, such as "1e999", comes back as infinity here; the typed parsers
	// below clamp it.
	return strtod(buffer, nullptr);
}

// No point or exponent is read: "12.7" gives 12, "1e3" gives 1, and "-" gives 0.
int panelInteger(const char* text) {
	if (!text) return 0;
	const char* p = text;
	while (*p && isspace((unsigned char)*p)) p++;
	bool negative = false;
	if (*p == '+' || *p == '-') negative = *p++ == '-';
	long long v = 0;
	while (isdigit((unsigned char)*p)) {
		// Growth stops once v passes INT_MAX, but the digits are still skipped. v then stays far
		// inside long long before the clamp: "99999999999999" stops at 9999999999 and clamps to
		// INT_MAX. "-2147483648" still reaches INT_MIN exactly.
		if (v < (long long)INT_MAX + 1) v = v * 10 + (*p - '0');
		p++;
	}
	if (negative) v = -v;
	if (v > INT_MAX) v = INT_MAX;
	if (v < INT_MIN) v = INT_MIN;
	return (int)v;
}

float panelFloat(const char* text) {
	double v = panelNumber(text);
	// Clamping also turns the infinity from an oversized exponent into a finite float: "1e40"
	// gives FLT_MAX. A NaN cannot come through, because panelNumber never accepts "nan".
	if (v > FLT_MAX) return FLT_MAX;
	if (v < -FLT_MAX) return -FLT_MAX;
	return (float)v;
}

int panelTruncated(const char* text) {
	double v = panelNumber(text);
	// The clamp comes before the cast because converting an out-of-range double to int is
	// undefined. In range, "-3.9" gives -3, and "1e3" gives 1000, unlike panelInteger.
	if (v >= (double)INT_MAX) return INT_MAX;
	if (v <= (double)INT_MIN) return INT_MIN;
	return (int)v;
}

signed char panelInt8(const char* text) {
	double v = panelNumber(text);
	// "200" gives 127, "-1.5" gives -1, and "-300" gives -128.
	if (v >= 127.0) return 127;
	if (v <= -128.0) return -128;
	return (signed char)(int)v;
}

// ------------------------------------------------------------ kinds

PanelSelection panelSelection(Game& g) {
	// With nothing selected, the result stays PANEL_NONE with a null object.
	PanelSelection sel;
	GameBase* any = g.getSelected();
	if (!any) return sel;
	bool space = g.spaceView();
	SolarSystem& l = g.solarSystem;
	// The probes are tried in order and the first non-null one wins, so a selected ship claims the
	// selection before any other kind. Planets, nodes, triggers and nebulae count only in the
	// space view; pickups and enemies count only outside it.
	struct Probe {
		int kind;
		GameBase* object;
	} probes[] = {
		{PANEL_SHIP, g.getSelectedShip()},
		{PANEL_PLANET, space ? l.getSelectedPlanet() : nullptr},
		{PANEL_LIGHT, g.getSelectedLight()},
		{PANEL_BLOOM, (GameBase*)g.getSelectedBloom()},
		{PANEL_MARKER, g.getSelectedMarker()},
		{PANEL_NODE, space ? l.getSelectedNode() : nullptr},
		{PANEL_TRIGGER, space ? l.getSelectedTrigger() : nullptr},
		{PANEL_PICKUP, space ? nullptr : g.interior.getSelectedPickup()},
		{PANEL_ENEMY, space ? nullptr : g.interior.getSelectedEnemy()},
		{PANEL_NEBULA, space ? l.getSelectedNebulae() : nullptr},
	};
	for (const Probe& p : probes)
		if (p.object) {
			sel.kind = p.kind;
			sel.object = p.object;
			return sel;
		}
	// A selection no probe claims is still shown, as PANEL_OTHER with its position, scale and
	// rotation.
	sel.kind = PANEL_OTHER;
	sel.object = any;
	return sel;
}

namespace {

void caption(PanelTexts* t, int place, const char* text) {
	t->captionSet[place] = true;
	// Captions are cut to 31 characters and texts to 255, by snprintf.
	snprintf(t->caption[place], PANEL_CAPTION_SIZE, "%s", text);
}

void text(PanelTexts* t, int place, const char* s) {
	t->valueSet[place] = true;
	snprintf(t->value[place], PANEL_TEXT_SIZE, "%s", s ? s : "");
}

void number(PanelTexts* t, int place, const char* name, float v) {
	caption(t, place, name);
	t->valueSet[place] = true;
	// "%f" always writes six decimals: 1.5 shows as "1.500000".
	snprintf(t->value[place], PANEL_TEXT_SIZE, "%f", v);
}

void integer(PanelTexts* t, int place, const char* name, int v) {
	caption(t, place, name);
	t->valueSet[place] = true;
	snprintf(t->value[place], PANEL_TEXT_SIZE, "%d", v);
}

void vector3(PanelTexts* t, int first, const char* const names[3], Vector v) {
	// A vector fills three neighbouring places, so first should be P1, S1 or R1 to keep it in one
	// row.
	for (int i = 0; i < 3; i++) number(t, first + i, names[i], v[i]);
}

const char* const positionNames[3] = {"x Position", "y Position", "z Position"};
const char* const scaleNames[3] = {"x Scale", "y Scale", "z Scale"};
const char* const rotationNames[3] = {"x Rotation", "y Rotation", "z Rotation"};
const char* const rotForceNames[3] = {"x Rot Force", "y Rot Force", "z Rot Force"};
const char* const colourNames[3] = {"Red", "Green", "Blue"};

// A text member of `size` bytes from a typed text, cut to fit.
void copyText(char* member, size_t size, const char* s) { snprintf(member, size, "%s", s ? s : ""); }

}  // namespace

void panelRead(const PanelSelection& sel, PanelTexts* t) {
	GameBase* o = sel.object;
	// A null object or null texts leave the panel untouched.
	if (!o || !t) return;
	switch (sel.kind) {
	case PANEL_SHIP: {
		Ship* s = static_cast<Ship*>(o);
		integer(t, PANEL_P1, "allegiance", s->allegiance);
		integer(t, PANEL_P2, "hull", s->maxHull);
		integer(t, PANEL_P3, "shield", s->maxShield);
		integer(t, PANEL_S1, "Turret Side", s->turretSide);
		integer(t, PANEL_S2, "AI controlled", s->aiControlled);
		integer(t, PANEL_S3, "AI Routine", s->aiRoutine);
		vector3(t, PANEL_R1, rotForceNames, s->rotForce);
		caption(t, PANEL_F, "Interior File");
		text(t, PANEL_F, s->interiorLevel);
		caption(t, PANEL_N, "Ship Name");
		text(t, PANEL_N, s->shipName);
		break;
	}
	case PANEL_PLANET: {
		Planet* p = static_cast<Planet*>(o);
		vector3(t, PANEL_P1, positionNames, p->pos);
		// Only the x scale is shown; panelWrite applies the typed value to all three axes.
		number(t, PANEL_S1, "scale", p->scale.x);
		number(t, PANEL_S2, "orbit speed", p->orbitSpeed);
		caption(t, PANEL_S3, "");
		text(t, PANEL_S3, "");
		vector3(t, PANEL_R1, rotForceNames, p->rotForce);
		break;
	}
	case PANEL_LIGHT: {
		Light* l = static_cast<Light*>(o);
		vector3(t, PANEL_P1, colourNames, l->colour);
		number(t, PANEL_S1, "radius", l->attenuation);
		number(t, PANEL_S2, "start radius", l->flickerMax);
		number(t, PANEL_S3, "end radius", l->flickerMin);
		number(t, PANEL_R1, "timer", l->flickerRange);
		// R2 is blanked because this kind has nothing there; panelWrite ignores it.
		caption(t, PANEL_R2, "");
		text(t, PANEL_R2, "");
		integer(t, PANEL_R3, "lightType", l->lightType);
		break;
	}
	case PANEL_BLOOM: {
		lightBloom* b = static_cast<lightBloom*>(o);
		vector3(t, PANEL_P1, colourNames, b->colour);
		number(t, PANEL_S1, "radius", b->bloomSize);
		number(t, PANEL_S2, "intensity", b->intensity);
		// S3 to R2 repeat the colour's components for display; panelWrite takes the colour from P1
		// to P3 alone.
		number(t, PANEL_S3, "R", b->colour.x);
		number(t, PANEL_R1, "G", b->colour.y);
		number(t, PANEL_R2, "B", b->colour.z);
		break;
	}
	case PANEL_MARKER: {
		LevelMarker* m = static_cast<LevelMarker*>(o);
		vector3(t, PANEL_P1, positionNames, m->pos);
		vector3(t, PANEL_S1, scaleNames, m->scale);
		caption(t, PANEL_R1, "laserColor");
		text(t, PANEL_R1, m->laserColor);
		integer(t, PANEL_R2, "hPower", m->hPower);
		integer(t, PANEL_R3, "sPower", m->sPower);
		break;
	}
	case PANEL_NODE: {
		MissionNode* n = static_cast<MissionNode*>(o);
		vector3(t, PANEL_P1, positionNames, n->pos);
		integer(t, PANEL_S1, "Locked", n->locked);
		number(t, PANEL_S2, "y Scale", n->scale.y);
		number(t, PANEL_S3, "z Scale", n->scale.z);
		// Only the captions of R1 to R3 are cleared here; their texts stay as they were, and
		// panelWrite does not read them for a node.
		for (int i = PANEL_R1; i <= PANEL_R3; i++) caption(t, i, "");
		caption(t, PANEL_F, "Mission File");
		text(t, PANEL_F, n->missionFile);
		caption(t, PANEL_N, "Mission Name");
		text(t, PANEL_N, n->missionName);
		break;
	}
	case PANEL_TRIGGER: {
		Trigger* tr = static_cast<Trigger*>(o);
		vector3(t, PANEL_P1, positionNames, tr->pos);
		number(t, PANEL_S1, "scale", tr->bbMax.x);
		integer(t, PANEL_S2, "sound index", tr->voiceIndex);
		caption(t, PANEL_S3, "sound file");
		text(t, PANEL_S3, tr->voiceFile);
		integer(t, PANEL_R1, "action", tr->action);
		integer(t, PANEL_R2, "condition", tr->condition);
		integer(t, PANEL_R3, "req silence", tr->waitForSilence);
		break;
	}
	case PANEL_PICKUP: {
		pickUp* p = static_cast<pickUp*>(o);
		integer(t, PANEL_P1, "item type", p->pickupKind);
		// P2 and P3 are blanked so the item type stands alone in its row; the position moves down
		// to the R row.
		for (int i = PANEL_P2; i <= PANEL_P3; i++) {
			caption(t, i, "");
			text(t, i, "");
		}
		integer(t, PANEL_S1, "key Item", p->keyItem);
		integer(t, PANEL_S2, "rotating", p->rotating);
		caption(t, PANEL_S3, "item name");
		text(t, PANEL_S3, p->itemName);
		vector3(t, PANEL_R1, positionNames, p->pos);
		break;
	}
	case PANEL_ENEMY: {
		// A spawn point has its file's turret side; the rest of an enemy
		// comes from its enemy file.
		InteriorEnemySpawn* e = static_cast<InteriorEnemySpawn*>(o);
		vector3(t, PANEL_P1, positionNames, e->pos);
		for (int i = PANEL_S1; i <= PANEL_S2; i++) {
			caption(t, i, "");
			text(t, i, "");
		}
		integer(t, PANEL_S3, "turretSide", e->record.turretSide);
		break;
	}
	case PANEL_NEBULA: {
		Nebulae* n = static_cast<Nebulae*>(o);
		const char* const rgb[3] = {"R", "G", "B"};
		vector3(t, PANEL_P1, rgb, n->colour);
		// The position does not fit a row here: it runs across S2, S3 and R1, which panelWrite
		// reads in the same places.
		number(t, PANEL_S1, "A", n->minAlpha);
		number(t, PANEL_S2, "x Position", n->pos.x);
		number(t, PANEL_S3, "y Position", n->pos.y);
		number(t, PANEL_R1, "z Position", n->pos.z);
		break;
	}
	default:
		vector3(t, PANEL_P1, positionNames, o->pos);
		vector3(t, PANEL_S1, scaleNames, o->scale);
		vector3(t, PANEL_R1, rotationNames, o->rotation);
		break;
	}
}

void panelWrite(const PanelSelection& sel, const char* const in[PANEL_PLACES], Game& g) {
	GameBase* o = sel.object;
	// A null object or null text array returns before anything is stored, so the tool is not moved
	// either.
	if (!o || !in) return;
	const char* t[PANEL_PLACES];
	// Missing texts become "", which every parser reads as 0: a null entry writes a zero into its
	// field.
	for (int i = 0; i < PANEL_PLACES; i++) t[i] = in[i] ? in[i] : "";
	// The three places from first, read as floats in x, y, z order.
	auto vec = [&](int first) { return Vector(panelFloat(t[first]), panelFloat(t[first + 1]), panelFloat(t[first + 2])); };
	switch (sel.kind) {
	case PANEL_SHIP: {
		Ship* s = static_cast<Ship*>(o);
		// Each field has its own parser, and they differ: "12.9" stores 12 either way, but "1e3"
		// gives 1000 to maxHull and 1 to turretSide. Allegiance is held to -128..127.
		s->allegiance = panelInt8(t[PANEL_P1]);
		s->maxHull = panelTruncated(t[PANEL_P2]);
		s->maxShield = panelTruncated(t[PANEL_P3]);
		s->turretSide = panelInteger(t[PANEL_S1]);
		s->aiControlled = panelInteger(t[PANEL_S2]);
		s->aiRoutine = panelInteger(t[PANEL_S3]);
		s->rotForce = vec(PANEL_R1);
		// Texts longer than the member are cut to fit, keeping the terminator.
		copyText(s->interiorLevel, sizeof(s->interiorLevel), t[PANEL_F]);
		copyText(s->shipName, sizeof(s->shipName), t[PANEL_N]);
		break;
	}
	case PANEL_PLANET: {
		Planet* p = static_cast<Planet*>(o);
		// Through setPos: the editor draws a planet at its home position,
		// which a typed position must move too, or the drawing takes it
		// back on the next frame and the save loses it.
		p->setPos(vec(PANEL_P1));
		float sc = panelFloat(t[PANEL_S1]);
		// One typed scale sets all three axes, matching the single value panelRead shows.
		p->scale = Vector(sc, sc, sc);
		p->orbitSpeed = panelFloat(t[PANEL_S2]);
		p->rotForce = vec(PANEL_R1);
		break;
	}
	case PANEL_LIGHT: {
		Light* l = static_cast<Light*>(o);
		l->colour = vec(PANEL_P1);
		l->attenuation = panelFloat(t[PANEL_S1]);
		l->flickerMax = panelFloat(t[PANEL_S2]);
		l->flickerMin = panelFloat(t[PANEL_S3]);
		// The one typed timer sets both flickerRange and flickerPeriod.
		l->flickerRange = l->flickerPeriod = panelFloat(t[PANEL_R1]);
		l->lightType = panelInteger(t[PANEL_R3]);
		break;
	}
	case PANEL_BLOOM: {
		lightBloom* b = static_cast<lightBloom*>(o);
		b->colour = vec(PANEL_P1);
		b->bloomSize = panelFloat(t[PANEL_S1]);
		b->intensity = panelFloat(t[PANEL_S2]);
		break;
	}
	case PANEL_MARKER: {
		LevelMarker* m = static_cast<LevelMarker*>(o);
		// The marker's position is stored directly, not through setPos.
		m->pos = vec(PANEL_P1);
		m->scale = vec(PANEL_S1);
		copyText(m->laserColor, sizeof(m->laserColor), t[PANEL_R1]);
		m->hPower = panelInteger(t[PANEL_R2]);
		m->sPower = panelInteger(t[PANEL_R3]);
		break;
	}
	case PANEL_NODE: {
		MissionNode* n = static_cast<MissionNode*>(o);
		// The tool stands at the home position: it follows the node.
		n->setPos(vec(PANEL_P1));
		n->locked = panelInteger(t[PANEL_S1]);
		// Only y and z scale are editable for a node; x keeps its value.
		n->scale.y = panelFloat(t[PANEL_S2]);
		n->scale.z = panelFloat(t[PANEL_S3]);
		copyText(n->missionFile, sizeof(n->missionFile), t[PANEL_F]);
		copyText(n->missionName, sizeof(n->missionName), t[PANEL_N]);
		break;
	}
	case PANEL_TRIGGER: {
		Trigger* tr = static_cast<Trigger*>(o);
		tr->setPos(vec(PANEL_P1));
		tr->bbMax.x = panelFloat(t[PANEL_S1]);
		tr->voiceIndex = panelInteger(t[PANEL_S2]);
		copyText(tr->voiceFile, sizeof(tr->voiceFile), t[PANEL_S3]);
		tr->action = panelInteger(t[PANEL_R1]);
		tr->condition = panelInteger(t[PANEL_R2]);
		tr->waitForSilence = panelInteger(t[PANEL_R3]);
		break;
	}
	case PANEL_PICKUP: {
		pickUp* p = static_cast<pickUp*>(o);
		p->pickupKind = panelTruncated(t[PANEL_P1]);
		p->keyItem = panelInteger(t[PANEL_S1]);
		p->rotating = panelInteger(t[PANEL_S2]);
		p->setItemName(t[PANEL_S3]);
		p->setPos(vec(PANEL_R1));
		// Pickups end with the game's recalculateObject, the same as the generic kind.
		g.recalculateObject();
		break;
	}
	case PANEL_ENEMY: {
		InteriorEnemySpawn* e = static_cast<InteriorEnemySpawn*>(o);
		e->setPos(vec(PANEL_P1));
		// Only the turret side and position belong to a spawn point; S1 and S2 are not read.
		e->record.turretSide = panelInteger(t[PANEL_S3]);
		break;
	}
	case PANEL_NEBULA: {
		Nebulae* n = static_cast<Nebulae*>(o);
		n->colour = vec(PANEL_P1);
		n->minAlpha = panelFloat(t[PANEL_S1]);
		// The position is gathered from S2, S3 and R1, the places panelRead used, so vec cannot be
		// used.
		n->pos = Vector(panelFloat(t[PANEL_S2]), panelFloat(t[PANEL_S3]), panelFloat(t[PANEL_R1]));
		break;
	}
	default:
		// Straight to setPos: an attached marker moves its offset by the
		// typed change (storing pos first would leave it where it was).
		o->setPos(vec(PANEL_P1));
		o->scale = vec(PANEL_S1);
		o->rotation = vec(PANEL_R1);
		g.recalculateObject();
		break;
	}
	// Whatever changed moves the tool with it.
	g.editedLevel()->calculateToolPosition();
}

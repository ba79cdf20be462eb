// Ship definition files: the text parse (headless), applying it to a ship
// (models, docked ships and lights through the level) and the writer.
#include "Ship.h"

#include <cerrno>
#include <cstdarg>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Light.h"
#include "TextFields.h"
#include "SolarSystem.h"

namespace {

// Lines are read with a 255-byte buffer: at most 254 characters with the
// line end.
const size_t SHIP_LINE_BUFFER = 255;
// Ship files are a few kilobytes; anything far larger is not one.
const long MAX_SHIP_FILE = 4L * 1024 * 1024;
// Docked ships may bring docked ships of their own; deeper than this is
// taken for a loop the name check missed.
const int MAX_DOCK_DEPTH = 8;

// Base names of the ship files being loaded, outermost first: a dockedShip
// line naming one of them would load it again for ever.
char loadChain[MAX_DOCK_DEPTH][SHIP_LINE_BUFFER];
// Counts the loadChain entries in use. Load raises it around applyShipFile and lowers it
// afterwards, so docked-ship lines applied during a nested load can compare against every file
// above them. Once it reaches MAX_DOCK_DEPTH, no further names are pushed.
int loadDepth = 0;

// Copies src and its terminator only when the whole string fits. Otherwise dst is left untouched
// and false comes back, so callers never get a cut-off name. With size 4, "abc" is copied and
// "abcd" is refused.
bool copyText(char* dst, size_t size, const char* src) {
	size_t n = strlen(src);
	if (n >= size) return false;
	memcpy(dst, src, n + 1);
	return true;
}

// Accepts the token only if strtof consumed all of it and the result is finite. "1.5" passes,
// while "1.5x", "" and "inf" fail. On failure out keeps its old value.
bool parseFloat(const char* t, float* out) {
	if (!t) return false;
	char* end = nullptr;
	errno = 0;
	float v = strtof(t, &end);
	if (end == t || *end != 0 || !std::isfinite(v)) return false;
	*out = v;
	return true;
}

// Reads the whole token in base 10. A value that strtol saturates (ERANGE), or one that fits a
// long but not an int, is refused rather than clamped.
bool parseInt(const char* t, int* out) {
	if (!t) return false;
	char* end = nullptr;
	errno = 0;
	long v = strtol(t, &end, 10);
	if (end == t || *end != 0 || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
	*out = (int)v;
	return true;
}

// Splits s in place on blanks; returns the token count (at most max).
int splitTokens(char* s, char** tok, int max) {
	int n = 0;
	char* p = s;
	while (*p && n < max) {
		while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f') p++;
		if (!*p) break;
		tok[n++] = p;
		while (*p && !(*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f')) p++;
		// Ending a token overwrites the blank after it, so every tok entry points into s and is
		// only valid while that buffer lives.
		if (*p) *p++ = 0;
	}
	return n;
}

// Reads up to count floats from tok into v (x, y, z of consecutive
// vectors); returns how many parsed before the first that did not.
int parseFloats(char** tok, int avail, float* out, int count) {
	// Stops at the first token that is not a float, keeping the values parsed before it. Callers
	// compare the returned count with what they need.
	int i = 0;
	for (; i < count && i < avail; i++)
		if (!parseFloat(tok[i], &out[i])) break;
	return i;
}

// Indexes shipKeys; K_COUNT is its length.
enum {
	K_MODEL, K_STATION, K_INTERIOR, K_GUN, K_EXHAUST, K_LIGHT, K_IS_TURRET, K_HAS_INTERIOR,
	K_ROTATION_SPEED, K_PRIMARY, K_SECONDARY, K_MAX_HULL, K_HULL, K_MAX_SHIELD, K_MIN_TURRET,
	K_LASER_COOLDOWN, K_LASER_SPEED, K_FRICTION, K_ROT_FRICTION, K_HUD_SPEED, K_NAME, K_MAX_MISSILE,
	K_DETECTION, K_DOCKED, K_SEGMENT, K_WEAPON_SET, K_COUNT
};

// In the order the reader tests them: the first found in a line decides.
const char* const shipKeys[K_COUNT] = {
	"shipModel:", "dockingStation:", "interiorLevel:", "gunPosition:", "exhaustPosition:", "Light:",
	"isTurret:", "hasInterior:", "rotationSpeed:", "primaryThrust:", "secondaryThrust:", "maxHull:",
	"hull:", "maxShield:", "minTurretAngle:", "laserCooldown:", "laserSpeed:", "spaceFriction:",
	"spaceRotationFriction:", "hudSpeed:", "shipName:", "maxMissile:", "detectionRange:", "dockedShip:",
	"segmentFile:", "weaponSet:"};

// Every slot is zeroed, so parts a line does not fill read as 0, a zero vector or an empty name.
ShipFileItem newItem(int kind) {
	ShipFileItem it;
	it.kind = kind;
	for (int i = 0; i < 4; i++) {
		it.v[i] = Vector();
		it.f[i] = 0.0f;
	}
	for (int i = 0; i < 5; i++) it.n[i] = 0;
	it.name[0] = 0;
	return it;
}

// The seen bit is set only when a value is stored. applyShipFile therefore overwrites only the
// ship fields the file gave validly.
void setFloat(char** tok, int n, float* field, unsigned int bit, ShipFileData* d, bool positive) {
	float v;
	if (n < 1 || !parseFloat(tok[0], &v)) return;
	// Zero or negative speeds and friction divisors make no ship: refused.
	if (positive && !(v > 0.0f)) return;
	*field = v;
	d->seen |= bit;
}

// A token that is not a whole number in int range leaves both the field and its seen bit
// unchanged.
void setInt(char** tok, int n, int* field, unsigned int bit, ShipFileData* d) {
	int v;
	if (n < 1 || !parseInt(tok[0], &v)) return;
	*field = v;
	d->seen |= bit;
}

// Takes only the first token, so a value with blanks keeps its first word. A token too long for
// the field is dropped and its bit stays clear.
void setText(char** tok, int n, char* field, size_t size, unsigned int bit, ShipFileData* d) {
	if (n < 1) return;
	if (copyText(field, size, tok[0])) d->seen |= bit;
}

// The key may sit anywhere in the line: text before it is ignored and the values are whatever
// follows it. A line matching no key is skipped.
void parseLine(char* line, ShipFileData* d) {
	int key = -1;
	char* values = nullptr;
	for (int k = 0; k < K_COUNT; k++) {
		char* at = strstr(line, shipKeys[k]);
		if (at) {
			key = k;
			values = at + strlen(shipKeys[k]);
			break;
		}
	}
	if (key < 0) return;
	// 24 is enough for the longest line, a dockedShip: one name, 3 offsets, 5 ints and 9 axis
	// floats makes 18 tokens.
	char* tok[24];
	int n = splitTokens(values, tok, 24);
	float f[12];
	switch (key) {
	case K_MODEL: setText(tok, n, d->shipModel, sizeof(d->shipModel), SHIPKEY_MODEL, d); break;
	case K_STATION: {
		// Fewer than six floats drops the whole docking-station line.
		if (parseFloats(tok, n, f, 6) < 6) return;
		ShipFileItem it = newItem(SHIPFILE_DOCKING_STATION);
		it.v[0] = Vector(f[0], f[1], f[2]);
		it.v[1] = Vector(f[3], f[4], f[5]);
		d->items.push_back(it);
		break;
	}
	case K_INTERIOR: setText(tok, n, d->interiorLevel, sizeof(d->interiorLevel), SHIPKEY_INTERIOR, d); break;
	case K_GUN: {
		if (parseFloats(tok, n, f, 6) < 6) return;
		ShipFileItem it = newItem(SHIPFILE_GUN);
		it.v[0] = Vector(f[0], f[1], f[2]);
		it.v[1] = Vector(f[3], f[4], f[5]);
		// Defaults for hPower, sPower and chargeCapacity, which applyShipFile copies into the gun
		// marker.
		it.n[0] = 10;
		it.n[1] = 10;
		it.n[2] = 50;
		int rest = n - 6;
		char** r = tok + 6;
		int v;
		// An empty name was written as nothing between two tabs: three
		// whole numbers straight after the floats are the powers.
		bool nameless = rest == 3 && parseInt(r[0], &v) && parseInt(r[1], &v) && parseInt(r[2], &v);
		// With "0 0 0 1 1 1 red 5 6 7" the name is "red" and the powers are 5, 6, 7. With "0 0 0 1
		// 1 1 5 6 7" there is no name and the same powers. With "… red 5" the name is set, hPower
		// is 5, and 10 and 50 are kept. A name too long for the field stays empty but still uses
		// up its token.
		int first = 0;
		if (!nameless && rest > 0) {
			copyText(it.name, sizeof(it.name), r[0]);
			first = 1;
		}
		// Power reading stops at the first non-integer; the powers read before it are kept.
		for (int i = 0; i < 3 && first + i < rest; i++) {
			if (!parseInt(r[first + i], &v)) break;
			// A gun that can never hold a shot is refused its capacity.
			if (i == 2 && v <= 0) break;
			it.n[i] = v;
		}
		d->items.push_back(it);
		break;
	}
	case K_EXHAUST: {
		// Six floats give the position and scale, and nine add a rotation. Seven or eight leave
		// the rotation at zero.
		int got = parseFloats(tok, n, f, 9);
		if (got < 6) return;
		ShipFileItem it = newItem(SHIPFILE_EXHAUST);
		it.v[0] = Vector(f[0], f[1], f[2]);
		it.v[1] = Vector(f[3], f[4], f[5]);
		if (got == 9) it.v[2] = Vector(f[6], f[7], f[8]);
		d->items.push_back(it);
		break;
	}
	case K_LIGHT: {
		// Offset, attenuation, flickerMax, flickerMin, flickerRange, type,
		// colour; what is missing keeps the light's defaults.
		if (parseFloats(tok, n, f, 3) < 3) return;
		ShipFileItem it = newItem(SHIPFILE_LIGHT);
		it.v[0] = Vector(f[0], f[1], f[2]);
		// White unless a full colour is given.
		it.v[1] = Vector(1, 1, 1);
		// Attenuation defaults to 0.1 and the three flicker values to 0. Only the values that
		// parse overwrite these.
		float lf[4] = {0.1f, 0.0f, 0.0f, 0.0f};
		int got = parseFloats(tok + 3, n - 3, lf, 4);
		for (int i = 0; i < 4; i++) it.f[i] = lf[i];
		int type;
		// The type and colour are read only after all four light floats parsed and a token 7
		// exists. The colour needs all three of its floats.
		if (got == 4 && n > 7 && parseInt(tok[7], &type)) {
			it.n[0] = type;
			float c[3];
			if (parseFloats(tok + 8, n - 8, c, 3) == 3) it.v[1] = Vector(c[0], c[1], c[2]);
		}
		d->items.push_back(it);
		break;
	}
	case K_IS_TURRET: setInt(tok, n, &d->isTurret, SHIPKEY_IS_TURRET, d); break;
	case K_HAS_INTERIOR: setInt(tok, n, &d->hasInterior, SHIPKEY_HAS_INTERIOR, d); break;
	case K_ROTATION_SPEED: setFloat(tok, n, &d->rotationSpeed, SHIPKEY_ROTATION_SPEED, d, false); break;
	case K_PRIMARY: setFloat(tok, n, &d->primaryThrust, SHIPKEY_PRIMARY_THRUST, d, false); break;
	case K_SECONDARY: setFloat(tok, n, &d->secondaryThrust, SHIPKEY_SECONDARY_THRUST, d, false); break;
	case K_MAX_HULL: {
		int v;
		if (n < 1 || !parseInt(tok[0], &v)) return;
		d->maxHull = v;
		// Marks maxHull as given so later "hull:" lines leave it alone.
		d->maxHullKeyed = true;
		d->seen |= SHIPKEY_MAX_HULL;
		break;
	}
	case K_HULL:
		// Older files; a "maxHull:" line anywhere before wins.
		if (!d->maxHullKeyed) setInt(tok, n, &d->maxHull, SHIPKEY_MAX_HULL, d);
		break;
	case K_MAX_SHIELD: setInt(tok, n, &d->maxShield, SHIPKEY_MAX_SHIELD, d); break;
	case K_MIN_TURRET: setFloat(tok, n, &d->minTurretAngle, SHIPKEY_MIN_TURRET_ANGLE, d, false); break;
	case K_LASER_COOLDOWN: setInt(tok, n, &d->laserCooldown, SHIPKEY_LASER_COOLDOWN, d); break;
	case K_LASER_SPEED: setFloat(tok, n, &d->laserSpeed, SHIPKEY_LASER_SPEED, d, true); break;
	case K_FRICTION: setFloat(tok, n, &d->spaceFriction, SHIPKEY_SPACE_FRICTION, d, true); break;
	case K_ROT_FRICTION: setFloat(tok, n, &d->spaceRotationFriction, SHIPKEY_ROTATION_FRICTION, d, true); break;
	case K_HUD_SPEED: setFloat(tok, n, &d->hudSpeed, SHIPKEY_HUD_SPEED, d, false); break;
	case K_NAME: setText(tok, n, d->shipName, sizeof(d->shipName), SHIPKEY_SHIP_NAME, d); break;
	case K_MAX_MISSILE: setInt(tok, n, &d->maxMissile, SHIPKEY_MAX_MISSILE, d); break;
	case K_DETECTION: setInt(tok, n, &d->detectionRange, SHIPKEY_DETECTION_RANGE, d); break;
	case K_DOCKED: {
		if (n < 1) return;
		ShipFileItem it = newItem(SHIPFILE_DOCKED_SHIP);
		// A name too long for the item drops the whole line.
		if (!copyText(it.name, sizeof(it.name), tok[0])) return;
		// A short line leaves the rest 0, as far as the values parsed.
		float o[3];
		int got = parseFloats(tok + 1, n - 1, o, 3);
		for (int i = 0; i < got; i++) it.v[0][i] = o[i];
		if (got == 3) {
			int ints = 0;
			// Tokens 4 to 8 are turretSide, aiControlled, aiRoutine, allegiance and dockSide, in
			// the order applyShipFile uses them.
			for (; ints < 5 && 4 + ints < n; ints++)
				if (!parseInt(tok[4 + ints], &it.n[ints])) break;
			if (ints == 5) {
				float a[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
				// Tokens 9 to 17 fill the forward, up and side axes in turn, as far as they parse.
				// For example, i = 4 lands in v[2][1], the up axis's y. Unparsed components stay
				// zero.
				int axes = parseFloats(tok + 9, n - 9, a, 9);
				for (int i = 0; i < axes; i++) it.v[1 + i / 3][i % 3] = a[i];
			}
		}
		d->items.push_back(it);
		break;
	}
	case K_SEGMENT: setText(tok, n, d->segmentFile, sizeof(d->segmentFile), SHIPKEY_SEGMENT_FILE, d); break;
	// Needs an index and two bounds as whole numbers; an index outside the set table drops the
	// line.
	case K_WEAPON_SET: {
		int idx, first, last;
		if (n < 3 || !parseInt(tok[0], &idx) || !parseInt(tok[1], &first) || !parseInt(tok[2], &last)) return;
		if (idx < 0 || idx >= SHIP_WEAPON_SETS) return;
		d->weaponSets[idx].first = first;
		d->weaponSets[idx].last = last;
		// Each accepted line raises the count by one, up to SHIP_WEAPON_SETS. first and last are
		// not range-checked here; applyShipFile clamps them.
		if (d->weaponSetCount < SHIP_WEAPON_SETS) d->weaponSetCount++;
		break;
	}
	}
}

// Reads in binary mode, sizing the text with seek and tell. A file that cannot be seeked, or is
// over MAX_SHIP_FILE, fails, and on any failure out is left empty.
bool readFileText(const char* path, std::string& out) {
	out.clear();
	FILE* f = fopen(path, "rb");
	if (!f) return false;
	bool ok = false;
	if (fseek(f, 0, SEEK_END) == 0) {
		long size = ftell(f);
		if (size >= 0 && size <= MAX_SHIP_FILE && fseek(f, 0, SEEK_SET) == 0) {
			out.resize((size_t)size);
			// An empty file succeeds with empty text and no fread.
			ok = size == 0 || fread(&out[0], 1, (size_t)size, f) == (size_t)size;
		}
	}
	fclose(f);
	if (!ok) out.clear();
	return ok;
}

// Lets GCC and Clang check the arguments against fmt as they would for printf.
void appendf(std::string& s, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& s, const char* fmt, ...) {
	char buf[1024];
	va_list ap;
	va_start(ap, fmt);
	// Most lines fit the stack buffer. vsnprintf returns the full length even when it truncates,
	// and that length is used below.
	int n = vsnprintf(buf, sizeof(buf), fmt, ap);
	va_end(ap);
	if (n < 0) return;
	if ((size_t)n < sizeof(buf)) {
		s.append(buf, (size_t)n);
		return;
	}
	std::string big((size_t)n + 1, '\0');
	// The first vsnprintf consumed ap, so the list is restarted before formatting again into a
	// string sized n + 1.
	va_start(ap, fmt);
	vsnprintf(&big[0], big.size(), fmt, ap);
	va_end(ap);
	// Appends exactly n characters, leaving the terminator out.
	s.append(big.c_str(), (size_t)n);
}

}  // namespace

// These values reach a ship only for keys whose seen bit a parsed line sets. The weapon sets are
// the exception: applyShipFile always copies them, so each starts as 0..0.
ShipFileData::ShipFileData()
	: seen(0), isTurret(0), hasInterior(1), rotationSpeed(0.005f), primaryThrust(0.06f), secondaryThrust(0.03f),
	  maxHull(100), maxHullKeyed(false), maxShield(0), minTurretAngle(0.0f), laserCooldown(4), laserSpeed(3.0f),
	  spaceFriction(1.01f), spaceRotationFriction(1.03f), hudSpeed(5.0f), maxMissile(4), detectionRange(4000),
	  weaponSetCount(0) {
	shipModel[0] = interiorLevel[0] = shipName[0] = segmentFile[0] = 0;
	for (int i = 0; i < SHIP_WEAPON_SETS; i++) weaponSets[i].first = weaponSets[i].last = 0;
}

// Splits on '\n' only. A '\r' left before it is treated as a blank by splitTokens, so CRLF files
// parse the same.
void parseShipFile(const char* text, size_t len, ShipFileData* out) {
	if (!text || !out) return;
	const char* p = text;
	const char* stop = text + len;
	char line[SHIP_LINE_BUFFER + 1];
	while (p < stop) {
		const char* nl = (const char*)memchr(p, '\n', (size_t)(stop - p));
		const char* end = nl ? nl : stop;
		size_t n = (size_t)(end - p);
		// What a 255-byte fgets takes whole: 253 characters and the line
		// end, or 254 on a last line without one. Longer lines would come
		// back in pieces, and a piece could pass for a line of its own.
		size_t limit = nl ? SHIP_LINE_BUFFER - 2 : SHIP_LINE_BUFFER - 1;
		// An over-long line is skipped whole, never parsed in part. A 300-character line
		// contributes nothing.
		if (n <= limit) {
			memcpy(line, p, n);
			line[n] = 0;
			parseLine(line, out);
		}
		p = nl ? nl + 1 : stop;
	}
}

// Puts the base name under Models/ when ".obj" appears anywhere in the given path, and under
// Ships/ otherwise. An empty base name, or a result that does not fit, gives false; the overflow
// case also leaves out empty.
bool shipPathFor(const char* file, char* out, size_t size) {
	if (!file || !out || size == 0) return false;
	const char* b = baseName(file);
	if (!b[0]) return false;
	int n = snprintf(out, size, strstr(file, ".obj") ? "Models/%s" : "Ships/%s", b);
	if (n < 0 || (size_t)n >= size) {
		out[0] = 0;
		return false;
	}
	return true;
}

bool segmentPathFor(const char* shipPath, char* out, size_t size) {
	if (!shipPath || !out || size == 0) return false;
	char base[SHIP_LINE_BUFFER];
	if (!copyText(base, sizeof(base), baseName(shipPath)) || !base[0]) return false;
	// The extension of the file name, not the first "." of the path:
	// "./Ships/x.ship" gives "Ships/x.seg".
	char* dot = strrchr(base, '.');
	// dot != base keeps a name that starts with a dot whole: ".ship" gives "Ships/.ship.seg".
	if (dot && dot != base) *dot = 0;
	int n = snprintf(out, size, "Ships/%s.seg", base);
	if (n < 0 || (size_t)n >= size) {
		out[0] = 0;
		return false;
	}
	return true;
}

// modelPath is recorded even without a level. The mesh is loaded only when the level returns a
// collision structure for the path.
void Ship::loadModel(const char* path) {
	if (!path || !path[0]) return;
	if (!copyText(modelPath, sizeof(modelPath), path)) return;
	if (!ownerLevel) return;
	CollisionStructure* s = ownerLevel->loadCollisionModel(path);
	if (s) GameModel::Load(path, s);
}

// shipFile is recorded before anything else, so Save can write this ship as a docked ship even
// when loading fails. A path containing ".obj" loads just the model and applies no ship data.
void Ship::Load(const char* path) {
	if (!path || !copyText(shipFile, sizeof(shipFile), path)) return;
	if (strstr(path, ".obj")) {
		loadModel(path);
		return;
	}
	std::string text;
	if (!readFileText(path, text)) return;
	ShipFileData data;
	parseShipFile(text.data(), text.size(), &data);
	bool pushed = false;
	// The name is pushed only when there is room. With the chain full, applyShipFile treats every
	// docked-ship line as a loop.
	if (loadDepth < MAX_DOCK_DEPTH) {
		copyText(loadChain[loadDepth], sizeof(loadChain[0]), baseName(path));
		loadDepth++;
		pushed = true;
	}
	applyShipFile(data);
	// Pops only what this call pushed, keeping loadDepth balanced through nested loads.
	if (pushed) loadDepth--;
}

void Ship::applyShipFile(const ShipFileData& d) {
	unsigned int s = d.seen;
	if (s & SHIPKEY_MODEL) loadModel(d.shipModel);
	if (s & SHIPKEY_INTERIOR) copyText(interiorLevel, sizeof(interiorLevel), d.interiorLevel);
	if (s & SHIPKEY_IS_TURRET) isTurret = d.isTurret;
	if (s & SHIPKEY_HAS_INTERIOR) hasInterior = d.hasInterior;
	if (s & SHIPKEY_ROTATION_SPEED) rotationSpeed = d.rotationSpeed;
	if (s & SHIPKEY_PRIMARY_THRUST) primaryThrust = d.primaryThrust;
	if (s & SHIPKEY_SECONDARY_THRUST) secondaryThrust = d.secondaryThrust;
	if (s & SHIPKEY_MAX_HULL) maxHull = d.maxHull;
	// Sets the current shield to the new maximum as well.
	if (s & SHIPKEY_MAX_SHIELD) {
		maxShield = d.maxShield;
		currentShield = maxShield;
	}
	if (s & SHIPKEY_MIN_TURRET_ANGLE) minTurretAngle = d.minTurretAngle;
	if (s & SHIPKEY_LASER_COOLDOWN) laserCooldown = d.laserCooldown;
	if (s & SHIPKEY_LASER_SPEED) laserSpeed = d.laserSpeed;
	if (s & SHIPKEY_SPACE_FRICTION) spaceFriction = d.spaceFriction;
	if (s & SHIPKEY_ROTATION_FRICTION) spaceRotationFriction = d.spaceRotationFriction;
	if (s & SHIPKEY_HUD_SPEED) hudSpeed = d.hudSpeed;
	if (s & SHIPKEY_SHIP_NAME) copyText(shipName, sizeof(shipName), d.shipName);
	if (s & SHIPKEY_MAX_MISSILE) maxMissile = d.maxMissile;
	if (s & SHIPKEY_DETECTION_RANGE) detectionRange = d.detectionRange;

	// Items are applied in file order, so guns, exhausts and lights take their slots in the order
	// their lines appeared.
	for (size_t i = 0; i < d.items.size(); i++) {
		const ShipFileItem& it = d.items[i];
		switch (it.kind) {
		case SHIPFILE_DOCKING_STATION: AddDockingStation(it.v[0], it.v[1]); break;
		case SHIPFILE_GUN: {
			AddGunPosition(it.v[0], it.v[1], it.name);
			LevelMarker& g = gunPositions[gunCount - 1];
			g.hPower = it.n[0];
			g.sPower = it.n[1];
			g.chargeCapacity = it.n[2];
			break;
		}
		case SHIPFILE_EXHAUST:
			AddExhaustPort(it.v[0], it.v[1]);
			// Zero when the line had only six floats.
			exhaustPositions[exhaustCount - 1].rotation = it.v[2];
			break;
		case SHIPFILE_LIGHT: {
			if (!ownerLevel) break;	// lights belong to a level
			Light* l = ownerLevel->AddLight(Vector());
			if (!l) break;
			l->attachOffset = it.v[0];
			l->attenuation = it.f[0];
			l->flickerMax = it.f[1];
			l->flickerMin = it.f[2];
			l->flickerRange = it.f[3];
			// The file carries one flicker value after flickerMin, and it sets both the range and
			// the period.
			l->flickerPeriod = it.f[3];
			l->lightType = it.n[0];
			l->colour = it.v[1];
			AddLight(l);
			break;
		}
		case SHIPFILE_DOCKED_SHIP: {
			if (!ownerLevel) break;
			// A file that is already being loaded, directly or through
			// other files, would dock itself for ever: skip the line.
			const char* b = baseName(it.name);
			// Names are compared by base name only, so two files with the same name in different
			// folders count as one. A full chain also counts as a loop.
			bool loop = loadDepth >= MAX_DOCK_DEPTH;
			for (int k = 0; k < loadDepth && !loop; k++)
				if (strcmp(loadChain[k], b) == 0) loop = true;
			if (loop) break;
			Ship* ds = ownerLevel->AddShip(it.name, it.v[0]);
			if (!ds) break;
			ds->shipState = SHIP_DOCKED;
			ds->dockOffset = it.v[0];
			ds->turretSide = it.n[0];
			ds->aiControlled = it.n[1];
			ds->aiRoutine = it.n[2];
			// Narrowed to signed char, so only values in that range come back unchanged.
			ds->allegiance = (signed char)it.n[3];
			ds->dockSide = (signed char)it.n[4];
			ds->carrier = this;
			ds->forward = it.v[1];
			ds->upAxis = it.v[2];
			ds->sideAxis = it.v[3];
			break;
		}
		}
	}

	// Weapon sets address laser cannons: keep them inside the ones there
	// are, so no set can fire through a cannon that does not exist.
	weaponSetCount = d.weaponSetCount < SHIP_WEAPON_SETS ? d.weaponSetCount : SHIP_WEAPON_SETS;
	// With laserCount 3, a set {-2, 7} becomes {0, 2} and {5, -4} becomes {2, -1}. With no lasers,
	// every set becomes {0, -1}.
	for (int i = 0; i < SHIP_WEAPON_SETS; i++) {
		WeaponSet w = d.weaponSets[i];
		if (laserCount < 1) {
			w.first = 0;
			w.last = -1;
		} else {
			if (w.first < 0) w.first = 0;
			if (w.first > laserCount - 1) w.first = laserCount - 1;
			if (w.last > laserCount - 1) w.last = laserCount - 1;
			if (w.last < -1) w.last = -1;
		}
		weaponSets[i] = w;
	}

	// Segments are handled only when the file named a segment file.
	if (s & SHIPKEY_SEGMENT_FILE) {
		copyText(segmentFile, sizeof(segmentFile), d.segmentFile);
		// Only a grid that fits this mesh is used; without one the grid is
		// built here, so the hull can still be hit.
		if (loadSegments(segmentFile)) {
			hasSegments = 1;
			segmentsFromFile = 1;
		} else {
			calculateSegments();
			hasSegments = 1;
			segmentsFromFile = 0;
		}
	}
}

bool Ship::Save(const char* path) {
	if (!path || !path[0]) return false;
	std::string out;
	// Falls back to modelName when it names an .obj, else writes an empty model.
	const char* model = modelPath[0] ? modelPath : (strstr(modelName, ".obj") ? modelName : "");
	appendf(out, "shipModel: %s\n", model);
	for (LevelMarker* m = dockingStations; m; m = m->next)
		appendf(out, "dockingStation: %f\t%f\t%f\t%f\t%f\t%f\n", m->offset.x, m->offset.y, m->offset.z, m->scale.x,
		        m->scale.y, m->scale.z);
	for (int i = 0; i < gunCount; i++) {
		const LevelMarker& g = gunPositions[i];
		// laserColor goes in the name field. An empty one leaves two adjacent tabs, which
		// parseLine's nameless case reads back as three powers.
		appendf(out, "gunPosition: %f\t%f\t%f\t%f\t%f\t%f\t%s\t%d\t%d\t%d\n", g.offset.x, g.offset.y, g.offset.z,
		        g.scale.x, g.scale.y, g.scale.z, g.laserColor, g.hPower, g.sPower, g.chargeCapacity);
	}
	for (int i = 0; i < exhaustCount; i++) {
		const LevelMarker& e = exhaustPositions[i];
		appendf(out, "exhaustPosition: %f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\n", e.offset.x, e.offset.y, e.offset.z,
		        e.scale.x, e.scale.y, e.scale.z, e.rotation.x, e.rotation.y, e.rotation.z);
	}
	// Only occupied slots are written. flickerPeriod is not written; on reload it is set from
	// flickerRange.
	for (int i = 0; i < SHIP_LIGHT_SLOTS; i++) {
		const Light* l = lights[i];
		if (!l) continue;
		appendf(out, "Light: %f\t%f\t%f\t%f\t%f\t%f\t%f\t%d\t%f\t%f\t%f\n", l->attachOffset.x, l->attachOffset.y,
		        l->attachOffset.z, l->attenuation, l->flickerMax, l->flickerMin, l->flickerRange, l->lightType,
		        l->colour.x, l->colour.y, l->colour.z);
	}
	appendf(out, "isTurret: %d\n", isTurret);
	appendf(out, "hasInterior: %d\n", hasInterior);
	appendf(out, "interiorLevel: %s\n", interiorLevel);
	appendf(out, "rotationSpeed: %f\n", rotationSpeed);
	appendf(out, "primaryThrust: %f\n", primaryThrust);
	appendf(out, "secondaryThrust: %f\n", secondaryThrust);
	appendf(out, "maxHull: %d\n", maxHull);
	appendf(out, "maxShield: %d\n", maxShield);
	appendf(out, "minTurretAngle: %f\n", minTurretAngle);
	appendf(out, "laserCooldown: %d\n", laserCooldown);
	appendf(out, "laserSpeed: %f\n", laserSpeed);
	appendf(out, "spaceFriction: %f\n", spaceFriction);
	appendf(out, "spaceRotationFriction: %f\n", spaceRotationFriction);
	appendf(out, "hudSpeed: %f\n", hudSpeed);
	appendf(out, "shipName: %s\n", shipName);
	appendf(out, "detectionRange: %d\n", detectionRange);
	appendf(out, "maxMissile: %d\n", maxMissile);
	int sets = weaponSetCount < SHIP_WEAPON_SETS ? weaponSetCount : SHIP_WEAPON_SETS;
	for (int j = 0; j < sets; j++) appendf(out, "weaponSet: %d\t%d\t%d\n", j, weaponSets[j].first, weaponSets[j].last);
	if (ownerLevel) {
		// Finds docked ships by walking the level's ship list for entries docked to this ship that
		// have a file name. Without a level, none are written.
		for (Ship* c = ownerLevel->shipList; c; c = c->nextShip) {
			if (c->shipState != SHIP_DOCKED || c->carrier != this || !c->shipFile[0]) continue;
			appendf(out,
			        "dockedShip: %s\t%f\t%f\t%f\t%d\t%d\t%d\t%d\t%d\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\n",
			        c->shipFile, c->dockOffset.x, c->dockOffset.y, c->dockOffset.z, c->turretSide, c->aiControlled,
			        c->aiRoutine, (int)c->allegiance, (int)c->dockSide, c->forward.x, c->forward.y, c->forward.z,
			        c->upAxis.x, c->upAxis.y, c->upAxis.z, c->sideAxis.x, c->sideAxis.y, c->sideAxis.z);
		}
	}
	// A capital ship with no loaded grid gets one computed and saved beside the target under the
	// name segmentPathFor gives. The line is written only if that save succeeded.
	if (isCapitalShip() && !segmentsFromFile) {
		char seg[SHIP_LINE_BUFFER];
		if (segmentPathFor(path, seg, sizeof(seg))) {
			calculateSegments();
			if (saveSegments(seg)) appendf(out, "segmentFile: %s\n", seg);
		}
	} else if (segmentsFromFile) {
		appendf(out, "segmentFile: %s\n", segmentFile);
	}

	// Written beside the target and renamed over it, so a failed or
	// interrupted save leaves the old file whole.
	char tmp[512];
	int n = snprintf(tmp, sizeof(tmp), "%s.tmp", path);
	if (n < 0 || (size_t)n >= sizeof(tmp)) return false;
	FILE* f = fopen(tmp, "wb");
	if (!f) return false;
	bool ok = fwrite(out.data(), 1, out.size(), f) == out.size();
	// The flush and close results both count, so a write error that surfaces only at close still
	// fails the save.
	ok = fflush(f) == 0 && ok;
	ok = fclose(f) == 0 && ok;
	if (ok) ok = rename(tmp, path) == 0;
	// Any failure removes the temporary file.
	if (!ok) remove(tmp);
	return ok;
}

// The multiplayer progress file: roster, faction scores and hand weapons.
#include "MultiplayerProgress.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <sys/stat.h>

#include "Game.h"

const char* const MP_PROGRESS_DEFAULT_NAME = "Outrunner";

static const char* const progressPath = "cfg/mpProgress.bn";
static const char* const progressTempPath = "cfg/mpProgress.bn.tmp";

namespace {

// Bounded little-endian writer: once a write does not fit, it writes
// nothing more and reports the overflow.
struct Writer {
	unsigned char* out;
	size_t size, used;
	bool overflow;
	void bytes(const void* p, size_t n) {
		if (overflow || n > size - used) {
			overflow = true;
			return;
		}
		memcpy(out + used, p, n);
		used += n;
	}
	void byte(unsigned char b) { bytes(&b, 1); }
	void u32(uint32_t v) {
		unsigned char b[4] = {(unsigned char)v, (unsigned char)(v >> 8), (unsigned char)(v >> 16),
		                      (unsigned char)(v >> 24)};
		bytes(b, 4);
	}
	void i32(int v) { u32((uint32_t)v); }
	void f32(float v) {
		uint32_t u;
		memcpy(&u, &v, 4);
		u32(u);
	}
};

// Bounded reader: every read checks what is left and never runs past the end.
struct Reader {
	const unsigned char* p;
	size_t size, pos;
	bool has(size_t n) const { return n <= size - pos; }
	uint32_t u32() {
		uint32_t v = (uint32_t)p[pos] | (uint32_t)p[pos + 1] << 8 | (uint32_t)p[pos + 2] << 16 |
		             (uint32_t)p[pos + 3] << 24;
		pos += 4;
		return v;
	}
	int i32() { return (int)u32(); }
	float f32() {
		uint32_t u = u32();
		float f;
		memcpy(&f, &u, 4);
		return f;
	}
};

void writeWeapon(Writer& w, const HWeapon& gun) {
	w.i32(gun.owned);
	w.f32(gun.ammo);
}

// Owned flag and ammo of one gun, taken only when both are there and the
// ammo is a real, non-negative count.
bool readWeapon(Reader& r, HWeapon& gun) {
	if (!r.has(8)) return false;
	int owned = r.i32();
	float ammo = r.f32();
	if (!std::isfinite(ammo) || ammo < 0.0f) return false;
	gun.owned = owned;
	gun.ammo = ammo;
	return true;
}

}  // namespace

size_t writeMultiplayerProgress(const Menu& menu, const Body& body, unsigned char* out, size_t size) {
	Writer w = {out, size, 0, false};
	w.i32(MP_PROGRESS_VERSION);
	for (int f = 0; f < FACTION_COUNT; f++) {
		int count = menu.characterCount[f] > MAX_CHARACTERS ? MAX_CHARACTERS : menu.characterCount[f];
		w.i32(menu.factionScore[f]);
		const unsigned char countField[4] = {(unsigned char)count, 0, 0, 0};	// spare bytes zero
		w.bytes(countField, 4);
		for (int i = 0; i < count; i++) {
			const Character& c = menu.characters[f][i];
			w.byte(c.shipType);
			w.byte(c.ownsAphex);
			w.byte(c.ownsEris);
			w.byte(c.reservedB);
			w.byte(c.reservedA);
			size_t length = strnlen(c.name, MP_PROGRESS_NAME_MAX);
			w.i32((int)length);
			w.bytes(c.name, length);
		}
	}
	writeWeapon(w, body.plasmaGun);
	writeWeapon(w, body.chaingun);
	return w.overflow ? 0 : w.used;
}

static bool readVersion5(Reader& r, Menu& menu, Body& body) {
	for (int f = 0; f < FACTION_COUNT; f++) {
		if (!r.has(4)) return false;
		menu.factionScore[f] = r.i32();
		if (!r.has(4)) return false;
		int count = r.p[r.pos];	// the three spare bytes carry nothing
		r.pos += 4;
		if (count > MAX_CHARACTERS) return false;
		menu.characterCount[f] = 0;
		for (int i = 0; i < count; i++) {
			if (!r.has(MP_PROGRESS_CHARACTER_BYTES)) return false;
			const unsigned char* flags = r.p + r.pos;
			r.pos += 5;
			int length = r.i32();
			if (length < 0 || length > MP_PROGRESS_NAME_MAX || !r.has((size_t)length)) return false;
			Character& c = menu.characters[f][i];
			c.shipType = flags[0];
			c.ownsAphex = flags[1];
			c.ownsEris = flags[2];
			c.reservedB = flags[3];
			c.reservedA = flags[4];
			memcpy(c.name, r.p + r.pos, (size_t)length);
			c.name[length] = 0;
			r.pos += (size_t)length;
			menu.characterCount[f] = (unsigned char)(i + 1);
		}
	}
	return readWeapon(r, body.plasmaGun) && readWeapon(r, body.chaingun);
}

// The older file held one Service character without a name.
static bool readOlder(Reader& r, int score, Menu& menu, Body& body) {
	menu.factionScore[FACTION_SERVICE] = score;
	if (!r.has(3)) return false;
	Character& c = menu.characters[FACTION_SERVICE][0];
	c.shipType = r.p[r.pos];
	c.ownsAphex = r.p[r.pos + 1];
	c.ownsEris = r.p[r.pos + 2];
	r.pos += 3;
	snprintf(c.name, sizeof(c.name), "%s", MP_PROGRESS_DEFAULT_NAME);
	menu.characterCount[FACTION_SERVICE] = 1;
	return readWeapon(r, body.plasmaGun) && readWeapon(r, body.chaingun);
}

bool readMultiplayerProgress(const unsigned char* data, size_t size, Menu& menu, Body& body) {
	Reader r = {data, data ? size : 0, 0};
	if (!r.has(4)) return false;
	int version = r.i32();
	if (version > 999) return readOlder(r, version, menu, body);
	if (version == MP_PROGRESS_VERSION) return readVersion5(r, menu, body);
	return true;	// another version: nothing more is read
}

// ---------------------------------------------------------------------------
// The game's copy on disk

// The roster and scores exactly as the file would hold them. The hand
// weapons (the last bytes) are left out: single-player play changes them
// too, and they are not what an unsaved session must keep.
static size_t rosterImage(Game& g, unsigned char* out) {
	size_t n = writeMultiplayerProgress(g.menu, g.player.body, out, MP_PROGRESS_MAX_BYTES);
	return n >= MP_PROGRESS_WEAPON_BYTES ? n - MP_PROGRESS_WEAPON_BYTES : 0;
}

static void rememberRoster(Game& g) {
	g.mpProgressKnownSize = (int)rosterImage(g, g.mpProgressKnown);
}

bool Game::multiplayerProgressUnsaved() {
	if (mpProgressKnownSize <= 0) return false;	// nothing loaded or saved yet
	unsigned char now[MP_PROGRESS_MAX_BYTES];
	size_t n = rosterImage(*this, now);
	return n != (size_t)mpProgressKnownSize || memcmp(now, mpProgressKnown, n) != 0;
}

// Written beside the file and renamed over it, so a crash or a full disk
// mid-write leaves the previous file whole.
bool Game::saveMultiplayerProgress() {
	unsigned char image[MP_PROGRESS_MAX_BYTES];
	size_t n = writeMultiplayerProgress(menu, player.body, image, sizeof(image));
	if (n == 0) return false;
	mkdir("cfg", 0777);
	FILE* f = fopen(progressTempPath, "wb");
	if (!f) return false;
	bool ok = fwrite(image, 1, n, f) == n;
	ok = fflush(f) == 0 && ok;
	// On the disk before the rename: a crash after it must not leave an
	// empty file in place of the old one.
	ok = fsync(fileno(f)) == 0 && ok;
	ok = fclose(f) == 0 && ok;
	if (!ok || rename(progressTempPath, progressPath) != 0) {
		remove(progressTempPath);
		return false;
	}
	rememberRoster(*this);
	return true;
}

// Changes to the roster or the scores that have not reached the file are
// kept (and written) rather than replaced by the older file's contents.
void Game::loadMultiplayerProgress() {
	if (multiplayerProgressUnsaved()) {
		saveMultiplayerProgress();
		return;
	}
	FILE* f = fopen(progressPath, "rb");
	if (f) {
		unsigned char image[MP_PROGRESS_MAX_BYTES];
		size_t n = fread(image, 1, sizeof(image), f);
		fclose(f);
		readMultiplayerProgress(image, n, menu, player.body);
	}
	rememberRoster(*this);
}

/*
 * Records what last harmed a ship and turns that record into one message-log sentence, worded by
 * harm kind, naming the attacker's side and marking friendly fire when that side matches the
 * player's own.
 */
#include "DeathCause.h"

#include <cstdio>
#include <cstring>

void DeathCause::set(int k, const char* name, signed char side, bool isTurret) {
	kind = k;
	// A null name stores an empty string, and longer names are cut to 31 characters plus the
	// terminator.
	snprintf(by, sizeof(by), "%s", name ? name : "");
	allegiance = side;
	turret = isTurret;
}

const char* allegianceName(signed char allegiance) {
	switch (allegiance) {
	case 0: return "hostile";
	case 1: return "Alien";
	case 2: return "Service";
	case 3: return "Pirate";
	default: return "neutral";
	}
}

int describeDeath(const DeathCause& c, signed char own, char* out, size_t size) {
	if (!out || size == 0) return 0;
	const char* name = c.by[0] ? c.by : "ship";
	const char* what = c.turret ? " turret" : "";
	bool friendly = c.allegiance >= 0 && c.allegiance == own;
	int n;
	switch (c.kind) {
	case HARM_BOLT:
	case HARM_MISSILE:
	{
		const char* side = allegianceName(c.allegiance);
		// Example: side "Alien" gives "from an Alien fighter", and side "Pirate" gives "from a
		// Pirate fighter".
		const char* article = strchr("AEIOUaeiou", side[0]) ? "an" : "a";
		n = snprintf(out, size, "%sDestroyed by %s from %s %s %s%s", friendly ? "Friendly fire! " : "",
			c.kind == HARM_BOLT ? "laser fire" : "a missile", article, side, name, what);
		break;
	}
	case HARM_CARRIER: n = snprintf(out, size, "Destroyed with the %s, still docked on it", name); break;
	case HARM_MISSION_CLOCK: n = snprintf(out, size, "Destroyed when the mission clock ran out"); break;
	case HARM_SERVER: n = snprintf(out, size, "Destroyed by %s", c.by[0] ? c.by : "another player"); break;
	default: n = snprintf(out, size, "Your ship was destroyed"); break;
	}
	if (n < 0) n = 0;
	// snprintf reports the untruncated length, so a cut line returns size - 1, the count actually
	// written.
	return (size_t)n >= size ? (int)size - 1 : n;
}

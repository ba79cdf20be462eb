// What last harmed a ship, kept so that the game can tell the player why
// its ship was destroyed.
#ifndef TALVOK_DEATH_CAUSE_H
#define TALVOK_DEATH_CAUSE_H

#include <cstddef>

enum {
	HARM_NONE = 0,		// nothing known
	HARM_BOLT,		// a laser bolt
	HARM_MISSILE,		// a missile
	HARM_CARRIER,		// died with the carrier it was docked on
	HARM_MISSION_CLOCK,	// the mission's countdown ran out
	HARM_SERVER		// the server reported the kill
};

struct DeathCause {
	int kind;			// HARM_*
	char by[32];			// the attacker's (or carrier's) display name
	signed char allegiance;		// the attacker's side
	bool turret;			// the attacker was a turret

	DeathCause() : kind(HARM_NONE), allegiance(-1), turret(false) { by[0] = '\0'; }
	void set(int k, const char* name, signed char side, bool isTurret);
};

// The side's name as the player knows it ("Service", "Pirate", ...).
const char* allegianceName(signed char allegiance);

// One line for the message log: how the player's ship (of side `own`)
// was destroyed. Returns the length written (never more than size - 1).
int describeDeath(const DeathCause& cause, signed char own, char* out, size_t size);

#endif

#ifndef TALVOK_MULTIPLAYERPROGRESS_H
#define TALVOK_MULTIPLAYERPROGRESS_H

#include <cstddef>

class Menu;
class Body;

// "cfg/mpProgress.bn": the multiplayer roster (up to three characters per
// faction), the three faction scores and the hand weapons the player owns,
// as raw little-endian values. Version 5 is written; the older
// single-character file (first int32 above 999) is still read.
enum {
	MP_PROGRESS_VERSION = 5,
	MP_PROGRESS_NAME_MAX = 49,			// name bytes in the file, without a NUL
	MP_PROGRESS_CHARACTER_BYTES = 9,	// five flag bytes and the name length
	MP_PROGRESS_WEAPON_BYTES = 16,		// plasma gun and chaingun: owned, ammo
	// Version, three scores and counts, nine characters with full names, weapons.
	MP_PROGRESS_MAX_BYTES = 4 + 3 * (8 + 3 * (MP_PROGRESS_CHARACTER_BYTES + MP_PROGRESS_NAME_MAX)) +
	                        MP_PROGRESS_WEAPON_BYTES
};

// Name given to the one character of a converted older file.
extern const char* const MP_PROGRESS_DEFAULT_NAME;

// Writes the version-5 layout of the menu's roster and scores and the
// body's plasma gun and chaingun into out. Returns the byte count, or 0
// when out is too small.
size_t writeMultiplayerProgress(const Menu& menu, const Body& body, unsigned char* out, size_t size);

// Reads a progress file image into the menu and the body. Values are taken
// in file order as long as they are whole and sound; reading stops at the
// first that is cut off or out of range (a count above 3, a name length
// above 49, non-finite or negative ammo), so a damaged file loads the part
// before the damage and everything after it keeps its value. A faction's
// character count is the number of its characters actually read. Any
// version other than 5 or an older file changes nothing. Returns false
// when anything was cut off or rejected.
bool readMultiplayerProgress(const unsigned char* data, size_t size, Menu& menu, Body& body);

#endif

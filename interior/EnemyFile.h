#ifndef TALVOK_ENEMYFILE_H
#define TALVOK_ENEMYFILE_H

#include <cstddef>
#include <cstdio>
#include <vector>

#include "Vector.h"

// An enemy definition file ("Enemies/drone.enemy") as plain records, read
// and written without GL or a live enemy. Each line is tested for the keys
// in the order below; the first key found anywhere in the line decides it,
// and its values follow the key. Single values take the last line that
// gives them; each gun or exhaust line adds one marker, in file order.

enum {
	ENEMY_LINE_MAX = 254,		// bytes of a line with its '\n'; longer lines are dropped whole
	ENEMY_PATH_SIZE = 255,		// model path and file path buffers
	ENEMY_MARKER_NAME_SIZE = 51,	// LevelMarker::laserColor
	ENEMY_MAX_MARKERS = 64,		// guns, and exhausts, an enemy takes
};

#define ENEMY_FILE_MAX_BYTES (1024u * 1024u)

struct EnemyGunRecord {
	Vector pos;				// in the enemy's frame
	Vector dir;				// beam shape (kept in the marker's scale)
	char name[ENEMY_MARKER_NAME_SIZE];
};

struct EnemyExhaustRecord {
	Vector pos;
	Vector scale;
	Vector rotation;		// degrees
};

struct EnemyFile {
	bool hasModel;
	char model[ENEMY_PATH_SIZE];
	int maxHull;			// 100
	int maxShield;			// 0
	int floater;			// 0
	int isTurret;			// 0
	std::vector<EnemyGunRecord> guns;
	std::vector<EnemyExhaustRecord> exhausts;

	int skippedLines;		// reader: lines and markers it dropped
	int cutFields;			// reader: text cut to fit its buffer

	EnemyFile();
	void clear();			// back to the defaults
};

// Reads the text (len bytes, no terminator needed). Never fails: what does
// not make a value is counted in skippedLines.
void parseEnemyFile(const char* text, size_t len, EnemyFile* out);

// Reads path into out; a path holding ".obj" names the model itself with
// every other value at its default. False (out at its defaults) when the
// file cannot be read.
bool loadEnemyFile(const char* path, EnemyFile* out);

// Writes in the game's order and formats; a line the reader could not take
// back is left out (or, for a gun name, written without it) and counted in
// *leftOut. False on a write error.
bool writeEnemyFile(const EnemyFile& in, FILE* f, int* leftOut = nullptr);

// Through path + ".tmp" and a rename; the old file stays on any failure.
bool saveEnemyFile(const char* path, const EnemyFile& in, int* leftOut = nullptr);

#endif

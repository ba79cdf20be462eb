#ifndef TALVOK_INTERIORFILE_H
#define TALVOK_INTERIORFILE_H

#include <cstddef>
#include <cstdio>
#include <vector>

#include "Vector.h"

// An interior level file ("Levels/FighterInterior.txt") as plain records,
// read and written without GL or the live level. ShipInterior::Load turns
// the records into platforms, lights, pickups ...; Save fills them from the
// live level.
//
// Lines are keyed ("pilotMarker: ...") or belong to the section whose
// header came last ("Models:", "Platforms:", "Lights:", "Blooms:", and the
// page text after "Log:"). Fields are separated by tabs. Text fields that
// end a record, or sit between tabs, may hold blanks.

enum {
	INTERIOR_LINE_MAX = 254,		// bytes of a line with its '\n'; longer lines are dropped whole
	INTERIOR_MODEL_SLOTS = 40,		// model table of the level
	INTERIOR_NAME_SIZE = 255,		// model path buffer of a slot
	INTERIOR_PARENT_SIZE = 260,		// hull overlay path
	INTERIOR_PICKUP_MODEL_SIZE = 100,	// pickUp::modelFile
	INTERIOR_ITEM_NAME_SIZE = 103,	// pickUp::itemName
	INTERIOR_ENEMY_FILE_SIZE = 100,
	INTERIOR_LOG_PAGES = 6,
	INTERIOR_LOG_LINES = 50,
	INTERIOR_LOG_LINE_SIZE = 100,	// 99 characters and the terminator
	INTERIOR_MAX_RECORDS = 32767,	// per kind
};

#define INTERIOR_FILE_MAX_BYTES (16u * 1024u * 1024u)

struct InteriorPlatformRecord {
	int modelIndex;			// slot, 0 .. models - 1
	Vector pos;
	Vector rotation;		// degrees
	Vector scale;
	float texScaleS, texScaleT;
	int visible, isLadder;
};

struct InteriorLightRecord {
	Vector pos;
	float attenuation;
	float flickerMax, flickerMin, flickerRange;
	int lightType;
	Vector colour;
};

struct InteriorBloomRecord {
	Vector pos;
	float bloomSize;
	float intensity;
	Vector colour;
};

struct InteriorPickupRecord {
	char modelFile[INTERIOR_PICKUP_MODEL_SIZE];
	Vector pos;
	int keyItem, rotating, pickupKind;
	Vector rotation;		// degrees
	Vector scale;
	char itemName[INTERIOR_ITEM_NAME_SIZE];
};

struct InteriorEnemyRecord {
	char enemyFile[INTERIOR_ENEMY_FILE_SIZE];
	Vector pos;				// spawn point
	int turretSide;
};

struct InteriorDockingRecord {
	Vector centre;
	Vector halfExtent;
};

// One interior level file. The keyed values are written over by the lines
// that carry them; the has* flags tell which keys were seen, and a marker
// line that lacks values leaves those as they were in this object.
struct InteriorFile {
	int modelCount;			// 0 .. INTERIOR_MODEL_SLOTS
	char models[INTERIOR_MODEL_SLOTS][INTERIOR_NAME_SIZE];	// slot paths
	std::vector<InteriorPlatformRecord> platforms;
	std::vector<InteriorLightRecord> lights;
	std::vector<InteriorBloomRecord> blooms;
	std::vector<InteriorPickupRecord> pickups;
	std::vector<InteriorEnemyRecord> enemies;
	std::vector<InteriorDockingRecord> dockingAreas;

	bool hasPilotMarker;
	Vector pilotPos, pilotScale;
	bool hasExitMarker;
	Vector exitPos, exitScale;
	bool hasFlipped;
	int flipped;			// as the "flipped:" line says
	bool hasParent;
	char parentShipModel[INTERIOR_PARENT_SIZE];
	bool hasLog;			// a "Log:" line was seen: the pages are replaced
	int panelKind;			// 0 log, 1 shop
	int pageCount;			// pages closed by "NewPage:"
	char pages[INTERIOR_LOG_PAGES][INTERIOR_LOG_LINES][INTERIOR_LOG_LINE_SIZE];

	int skippedLines;		// reader: lines and records it dropped
	int cutFields;			// reader: text cut to fit its buffer

	InteriorFile();
	// Empties records, flags, pages and counters; the marker values stay.
	void clearRecords();
};

// Reads an interior file's text (len bytes, no terminator needed). Never
// fails: what does not make a record is counted in skippedLines.
void parseInteriorFile(const char* text, size_t len, InteriorFile* out);

// Writes in the game's order and formats; a record whose line the reader
// could not take back is left out and counted in *leftOut. False on a
// write error.
bool writeInteriorFile(const InteriorFile& in, FILE* f, int* leftOut = nullptr);

// Writes to path + ".tmp", syncs it and renames it over path; the old file
// stays as it was on any failure.
bool saveInteriorFile(const char* path, const InteriorFile& in, int* leftOut = nullptr);

// Reads a whole file of at most INTERIOR_FILE_MAX_BYTES into a new[]
// buffer (NUL-terminated; release with delete[]). False when it is not read.
bool loadInteriorFileText(const char* path, char** text, size_t* len);

#endif

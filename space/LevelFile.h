#ifndef TALVOK_LEVELFILE_H
#define TALVOK_LEVELFILE_H

#include <cstddef>
#include <cstdio>

#include "Vector.h"

// The space level file (free play, missions, credits and the mission map
// "Levels/missionMap.mission") as plain records, read and written without
// touching GL, OpenAL or the live level. SolarSystem::Load turns the
// records into ships, planets, lights ... and SolarSystem::Save fills a
// LevelFile from the live objects and writes it.
//
// The text is one record per line, fields separated by a tab (the reader
// takes any white space). Text fields are single words; an empty one is
// written as LEVEL_EMPTY_FIELD and read back as empty, so the fields after
// it stay in their places. No real field is "-": every file name the game
// writes has a folder and an extension ("Sounds/x.ogg", "Levels/x.txt").

enum {
	LEVEL_LINE_MAX = 254,			// bytes of a line with its '\n'; longer lines are skipped whole
	LEVEL_BRIEFING_LINES = 30,		// lines of briefing text
	LEVEL_BRIEFING_SIZE = 255,		// bytes of one briefing line with its terminator
	LEVEL_MAX_RECORDS = 32767,		// per kind; ship ids are 16-bit
	LEVEL_MAX_NEBULA_SPRITES = 100000,	// larger counts are refused, not allocated
	LEVEL_MAX_BILLBOARD_IMAGES = 4096,	// likewise for a billboard's image sequence
};

#define LEVEL_FILE_MAX_BYTES (16u * 1024u * 1024u)	// loadLevelFileText refuses larger files
#define LEVEL_EMPTY_FIELD "-"				// stands for an empty text field

// "Ships:" section: one ship placed by the level.
struct LevelShipRecord {
	char shipFile[255];		// ship definition path as written
	Vector pos;
	Vector rotForce;		// constant spin per tick
	Vector forward;			// orientation, unit vectors
	Vector upAxis;
	Vector sideAxis;
	int aiControlled;		// AI_CONTROL_ value
	int aiRoutine;			// AI_ROUTINE_ value
	int allegiance;			// ALLEGIANCE_ value as written; the ship keeps a signed byte
};

// "Planets:" section.
struct LevelPlanetRecord {
	char planetFile[256];	// planet definition path
	Vector pos;
	Vector spin;			// degrees added per frame (the planet's rotForce)
	Vector scale;
	float orbitSpeed;		// orbit angle step on the mission map
};

// "Billboards:" section.
struct LevelBillboardRecord {
	char modelFile[100];	// quad model path
	char imagePrefix[256];	// prefix of the numbered images and of the sound
	int imageCount;			// 0 .. LEVEL_MAX_BILLBOARD_IMAGES
	Vector pos;
	Vector rotForce;
	Vector forward;
	Vector upAxis;
	Vector sideAxis;
};

// "Lights:" section; missing fields keep the Light defaults.
struct LevelLightRecord {
	Vector pos;
	float attenuation;		// GL quadratic attenuation
	float flickerMax;		// attenuation at the high point of the flicker
	float flickerMin;		// and at the low point
	float flickerRange;		// flicker period; 0 = steady
	int lightType;			// flicker mode
	Vector colour;			// RGB
};

// "Nebulae:" keyed line.
struct LevelNebulaRecord {
	int baseCount;			// sprites at detail 1; 0 .. LEVEL_MAX_NEBULA_SPRITES
	float spriteSize;
	float radiusXZ;
	float radiusY;
	Vector pos;
	Vector colour;
	float minAlpha;
};

// "Trigger:" keyed line.
struct LevelTriggerRecord {
	Vector pos;
	int voiceIndex;			// -1 none
	float range;			// sphere radius, the trigger's bbMax.x
	char voiceFile[256];	// empty: no voice
	int action;				// TRIG_ action, -1 none
	int condition;			// TRIG_ condition
	int waitForSilence;
};

// "node:" keyed line of the mission map. Nodes are numbered 1, 2, 3 ... in
// file order; edges refer to those numbers.
struct LevelNodeRecord {
	Vector pos;
	char missionFile[100];	// level of the mission; may be empty
	int locked;				// 1 while not yet reachable
	char missionName[100];	// may contain blanks
};

// "edge:" keyed line: two node numbers. Kept as an explicit pair so an edge
// between nodes of equal z is saved like any other.
struct LevelEdgeRecord {
	int a;					// first number of the line
	int b;					// second number
};

// A growable array of records in file order.
template <class T>
class LevelRecords {
public:
	T* items;				// count used of capacity
	int count;
	int capacity;

	LevelRecords() : items(nullptr), count(0), capacity(0) {}
	~LevelRecords() { delete[] items; }
	LevelRecords(const LevelRecords&) = delete;
	LevelRecords& operator=(const LevelRecords&) = delete;

	// Appends a record and returns it; null once LEVEL_MAX_RECORDS are held.
	T* add() {
		if (count >= LEVEL_MAX_RECORDS) return nullptr;
		if (count == capacity) {
			int n = capacity ? capacity * 2 : 8;
			if (n > LEVEL_MAX_RECORDS) n = LEVEL_MAX_RECORDS;
			T* grown = new T[n];
			for (int i = 0; i < count; i++) grown[i] = items[i];
			delete[] items;
			items = grown;
			capacity = n;
		}
		return &items[count++];
	}
	void clear() { count = 0; }
	T& operator[](int i) { return items[i]; }
	const T& operator[](int i) const { return items[i]; }
};

// One level file. The records are in file order. The keyed values are
// written over by the lines that carry them: a keyed line that lacks some
// of its values leaves those as they were in this object, so SolarSystem
// fills them with the running level's values before parsing to keep them
// when a file does not set them. The has* flags tell which keys were seen.
struct LevelFile {
	LevelRecords<LevelShipRecord> ships;
	LevelRecords<LevelPlanetRecord> planets;
	LevelRecords<LevelBillboardRecord> billboards;
	LevelRecords<LevelLightRecord> lights;
	LevelRecords<LevelNebulaRecord> nebulae;
	LevelRecords<LevelTriggerRecord> triggers;
	LevelRecords<LevelNodeRecord> nodes;
	LevelRecords<LevelEdgeRecord> edges;

	bool hasSunPosition;
	Vector sunPosition;			// (0, 0, 0)
	bool hasMissionObjective;
	int missionObjective;		// OBJECTIVE_ value, 0
	bool hasSkyScape;
	int skyScape;				// SKY_ value, 0; a line without a number gives 0
	bool hasUseSun;
	int useSun;					// 1
	bool hasGlobalRange;
	int globalRange;			// 4000
	bool hasCommanderVoice;
	char commanderVoice[100];	// empty
	bool hasBriefing;			// a "Briefing:" header was seen: the briefing is replaced
	int briefingLineCount;		// lines the briefing section filled (empty ones included)
	char briefing[LEVEL_BRIEFING_LINES][LEVEL_BRIEFING_SIZE];

	int skippedLines;			// reader: over-long lines and records it dropped
	int cutFields;				// reader: text fields cut to fit their buffers

	LevelFile();
	~LevelFile();
	LevelFile(const LevelFile&) = delete;
	LevelFile& operator=(const LevelFile&) = delete;

	// Empties the records, flags and counters; the keyed values stay.
	void clearRecords();
	// Appends the edge a-b unless a or b is not a node number, a == b, or
	// the pair is already held either way round. False when not added.
	// Add edges only through here: it keeps the set of pairs it checks.
	bool addEdge(int a, int b);

private:
	unsigned long long* edgeKeys;	// open-addressing set of held pairs (0 = free)
	int edgeKeyCapacity;			// a power of two, at least twice the edges
};

// Reads a level file's text (len bytes, no terminator needed) into out.
// Records and flags of out are cleared first; keyed values are only written
// by their lines. Never fails: lines that do not make a record are counted
// in skippedLines and otherwise ignored.
void parseLevelFile(const char* text, size_t len, LevelFile* out);

// Writes the level in the game's order and formats. A record whose line
// would exceed LEVEL_LINE_MAX (the reader would skip it) is left out and
// counted in *leftOut; edges follow the node numbers as written. Briefing
// lines longer than a line allows are cut. False on a write error.
bool writeLevelFile(const LevelFile& in, FILE* f, int* leftOut = nullptr);

// Writes to path + ".tmp" in the same folder, syncs it and renames it over
// path. On failure the old file is left as it was and false returned.
bool saveLevelFile(const char* path, const LevelFile& in, int* leftOut = nullptr);

// Reads a whole file of at most LEVEL_FILE_MAX_BYTES into a new[] buffer
// (NUL-terminated, *len without the NUL; release with delete[]). False when
// the file does not open, cannot be read or is larger.
bool loadLevelFileText(const char* path, char** text, size_t* len);

// loadLevelFileText then parseLevelFile; false when the file was not read
// (out's records are cleared either way).
bool readLevelFile(const char* path, LevelFile* out);

#endif

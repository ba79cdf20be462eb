#ifndef TALVOK_MAPPROGRESS_H
#define TALVOK_MAPPROGRESS_H

#include <cstddef>

// Campaign progress files: "cfg/mapProgress.txt" (written at every launch
// from the map) and the save slots "cfg/slot1.txt" .. "cfg/slot3.txt".
// One record per line:
//   slotName: <name>
//   node:\t<id>\t<locked>      one per node, in list order
//   destinationNodeID: <id>
// A slot file carries the interior's weapon lines after these; the map
// reader skips every line it does not know.

const char* const MAP_PROGRESS_PATH = "cfg/mapProgress.txt";
const int MAP_PROGRESS_LINE_SIZE = 255;	// lines longer than 254 characters are dropped whole
const int FRESH_GAME_NODES = 49;		// node lines of a new campaign's file

// Parses "<key> <int> <int> ..." at the start of line into values. Every
// number must be there and fit an int, or the line is refused (nothing
// written to values).
bool parseProgressLine(const char* line, const char* key, int* values, int count);

// path + ".tmp": where a progress file is written before it replaces path.
bool progressTempPath(const char* path, char* out, size_t size);

// Makes the file at from durable and moves it over to in one step, so a
// reader (or a game killed mid-save) sees the old file or the new one,
// never a part.
bool replaceFileSynced(const char* from, const char* to);

#endif

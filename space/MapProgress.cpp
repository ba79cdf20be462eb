// Campaign progress: the lock state of every mission node and the node the
// map ship stands on, written to and read from the progress file and the
// save slots. Headless: no GL here, so the tests and the fuzzer run it.
#include "MapProgress.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "LineReader.h"
#include "MissionNode.h"
#include "Ship.h"
#include "SolarSystem.h"

bool parseProgressLine(const char* line, const char* key, int* values, int count) {
	if (!line || !key) return false;
	size_t keyLength = strlen(key);
	if (strncmp(line, key, keyLength) != 0) return false;
	const char* p = line + keyLength;
	int parsed[4];
	if (count < 0 || count > 4) return false;
	for (int i = 0; i < count; i++) {
		while (*p == ' ' || *p == '\t') p++;
		const char* digits = (*p == '-' || *p == '+') ? p + 1 : p;
		if (*digits < '0' || *digits > '9') return false;
		errno = 0;
		char* end = nullptr;
		long v = strtol(p, &end, 10);
		if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
		parsed[i] = (int)v;
		p = end;
	}
	for (int i = 0; i < count; i++) values[i] = parsed[i];
	return true;
}

bool progressTempPath(const char* path, char* out, size_t size) {
	if (!path || !out || size == 0) return false;
	int n = snprintf(out, size, "%s.tmp", path);
	return n > 0 && (size_t)n < size;
}

bool replaceFileSynced(const char* from, const char* to) {
	if (!from || !to) return false;
	int fd = open(from, O_RDONLY);
	if (fd < 0) return false;
	bool ok = fsync(fd) == 0;
	close(fd);
	if (!ok) return false;
	return rename(from, to) == 0;
}

namespace {

// The directory part of path (before its last '/'), created when missing;
// one level, as the game keeps its files in "cfg".
void makeParentDirectory(const char* path) {
	const char* slash = strrchr(path, '/');
	if (!slash || slash == path) return;
	char dir[LEVEL_PATH_SIZE];
	size_t n = (size_t)(slash - path);
	if (n >= sizeof(dir)) return;
	memcpy(dir, path, n);
	dir[n] = 0;
	mkdir(dir, 0777);
}

}  // namespace

bool SolarSystem::saveMapProgress(int fromLevel, const char* path, const char* slotName) {
	if (!path) path = MAP_PROGRESS_PATH;
	if (!slotName) slotName = "";
	char tmp[LEVEL_PATH_SIZE + 8];
	if (!progressTempPath(path, tmp, sizeof(tmp))) {
		report("Could not save progress to %s", path);
		return false;
	}
	makeParentDirectory(path);
	// Written beside the old file and moved over it once complete: a game
	// killed mid-save leaves the old file or the new one, never a torn one.
	FILE* f = fopen(tmp, "w");
	if (!f) {
		report("Could not save progress to %s", path);
		return false;
	}
	// The name is one line of the file: control characters become blanks.
	char name[MAP_PROGRESS_LINE_SIZE - 12];
	snprintf(name, sizeof(name), "%s", slotName);
	for (char* c = name; *c; c++)
		if ((unsigned char)*c < 0x20 || *c == 0x7f) *c = ' ';
	bool ok = fprintf(f, "slotName: %s\n", name) >= 0;
	if (fromLevel) {
		for (MissionNode* n = nodeList; n && ok; n = n->next) ok = fprintf(f, "node:\t%d\t%d\n", n->nodeId, n->locked) >= 0;
		if (ok) ok = fprintf(f, "destinationNodeID: %d\n", destinationNodeID) >= 0;
	} else {
		// A new campaign: the first two missions open, the rest locked,
		// the ship on node 1 whatever the map showed before.
		for (int id = 1; id <= FRESH_GAME_NODES && ok; id++) ok = fprintf(f, "node:\t%d\t%d\n", id, id <= 2 ? 0 : 1) >= 0;
		if (ok) ok = fprintf(f, "destinationNodeID: %d\n", 1) >= 0;
	}
	if (fflush(f) != 0) ok = false;
	if (fclose(f) != 0) ok = false;
	if (ok) ok = replaceFileSynced(tmp, path);
	if (!ok) {
		remove(tmp);
		report("Could not save progress to %s", path);
		return false;
	}
	// A new campaign starts on node 1 also in memory.
	if (!fromLevel) destinationNodeID = 1;
	return true;
}

bool SolarSystem::readMapProgress(FILE* f) {
	if (!f) return false;
	char line[MAP_PROGRESS_LINE_SIZE];
	while (readWholeLine(f, line, (int)sizeof(line))) {
		int v[2];
		if (strstr(line, "slotName:")) continue;
		if (strstr(line, "node:")) {
			// A line that does not give both numbers is dropped: it says
			// nothing sure about any node.
			if (!parseProgressLine(line, "node:", v, 2)) continue;
			MissionNode* n = findNodeByID(v[0]);
			if (n) n->locked = v[1] != 0 ? 1 : 0;
		} else if (strstr(line, "destinationNodeID:")) {
			if (parseProgressLine(line, "destinationNodeID:", v, 1)) destinationNodeID = v[0];
		}
	}
	return true;
}

bool SolarSystem::loadMapProgress(const char* path) {
	if (!path) path = MAP_PROGRESS_PATH;
	FILE* f = fopen(path, "r");
	bool ok = f != nullptr;
	if (f) {
		readMapProgress(f);
		fclose(f);
	}
	// Even without a file the ship stands on the node it is meant to.
	placeMapShip();
	return ok;
}

void SolarSystem::placeMapShip() {
	currentNode = findNodeByID(destinationNodeID);
	// A destination that names no node (a file from another map, a
	// damaged file) puts the ship on the first node.
	if (!currentNode) {
		currentNode = findNodeByID(1);
		if (!currentNode) currentNode = nodeList;
		if (currentNode) destinationNodeID = currentNode->nodeId;
	}
	if (!currentNode || !p1Ship) return;
	p1Ship->destination = currentNode->pos;
	p1Ship->pos = currentNode->pos;
}

/*
 * Turns enemy definition text into an EnemyFile and back again. parseEnemyFile cuts the bytes into
 * lines and passes each one to readLine. readLine picks the first key, in table order, found
 * anywhere in the line and reads the values after it through FieldReader. loadEnemyFile either
 * takes a ".obj" path as the model itself or reads the file and parses it. writeEnemyFile emits
 * each field through LineWriter and leaves out text that would not read back the same;
 * saveEnemyFile hands it to saveFileAtomically through a SaveJob, so the left-out count comes back
 * out of the callback.
 */
#include "EnemyFile.h"

#include <cstring>

#include "TextFields.h"

namespace {

enum Key { KEY_MODEL, KEY_GUN, KEY_EXHAUST, KEY_HULL, KEY_SHIELD, KEY_FLOATER, KEY_TURRET, KEY_COUNT };

const char* const keys[KEY_COUNT] = {"enemyModel:", "gunPosition:", "exhaustPosition:", "maxHull:",
                                     "maxShield:", "floater:", "isTurret:"};

void readLine(const char* line, EnemyFile* out) {
	int kind = KEY_COUNT;
	const char* args = nullptr;
	// Keys are tried in table order, not by position in the line. In "maxShield: 5 maxHull: 3",
	// maxHull comes first in the table, so the line sets maxHull to 3.
	for (int k = 0; k < KEY_COUNT && kind == KEY_COUNT; k++) {
		const char* at = strstr(line, keys[k]);
		if (!at) continue;
		kind = k;
		args = at + strlen(keys[k]);
	}
	// A line with no key, such as a blank line, changes nothing and is not counted.
	if (kind == KEY_COUNT) return;
	FieldReader r(args);
	switch (kind) {
	case KEY_MODEL: {
		bool cut = false;
		char model[ENEMY_PATH_SIZE];
		if (!r.readWord(model, sizeof(model), &cut)) return;
		// A cut path would name another file: the line does not count.
		if (cut) {
			out->cutFields++;
			return;
		}
		// Only a whole path replaces the model. A failed or cut read leaves the earlier value.
		memcpy(out->model, model, sizeof(model));
		out->hasModel = true;
		return;
	}
	case KEY_GUN: {
		// Past ENEMY_MAX_MARKERS (64), a marker line is counted and dropped instead of growing the
		// list.
		if (out->guns.size() >= ENEMY_MAX_MARKERS) {
			out->skippedLines++;
			return;
		}
		EnemyGunRecord g;
		g.name[0] = 0;
		r.readVector(&g.pos);
		r.readVector(&g.dir);
		bool cut = false;
		// The name is read only if both vectors were read, so it stays empty after a short line.
		if (r.ok) r.readWord(g.name, sizeof(g.name), &cut);
		if (cut) out->cutFields++;
		out->guns.push_back(g);
		return;
	}
	case KEY_EXHAUST: {
		if (out->exhausts.size() >= ENEMY_MAX_MARKERS) {
			out->skippedLines++;
			return;
		}
		EnemyExhaustRecord e;
		r.readVector(&e.pos);
		r.readVector(&e.scale);
		r.readVector(&e.rotation);
		out->exhausts.push_back(e);
		return;
	}
	case KEY_HULL: r.readInt(&out->maxHull); return;
	case KEY_SHIELD: r.readInt(&out->maxShield); return;
	case KEY_FLOATER: r.readInt(&out->floater); return;
	case KEY_TURRET: r.readInt(&out->isTurret); return;
	default: return;
	}
}

// Matches a key anywhere in the string, the same way readLine would see it.
bool hasKey(const char* s) {
	for (int k = 0; k < KEY_COUNT; k++)
		if (strstr(s, keys[k])) return true;
	return false;
}

}  // namespace

EnemyFile::EnemyFile() { clear(); }

void EnemyFile::clear() {
	hasModel = false;
	model[0] = 0;
	maxHull = 100;
	maxShield = 0;
	floater = 0;
	isTurret = 0;
	guns.clear();
	exhausts.clear();
	skippedLines = 0;
	cutFields = 0;
}

void parseEnemyFile(const char* text, size_t len, EnemyFile* out) {
	out->clear();
	if (!text) return;
	const char* p = text;
	const char* end = text + len;
	char line[ENEMY_LINE_MAX];
	while (p < end) {
		// memchr keeps the scan inside len bytes, so the text needs no terminator, and a last line
		// without '\n' is still read.
		const char* nl = static_cast<const char*>(memchr(p, '\n', (size_t)(end - p)));
		const char* lineEnd = nl ? nl : end;
		size_t n = (size_t)(lineEnd - p);
		const char* start = p;
		p = nl ? nl + 1 : end;
		// A longer line is dropped whole rather than read in pieces, one of
		// which might pass for a key.
		if (n > ENEMY_LINE_MAX - 1) {
			out->skippedLines++;
			continue;
		}
		// A 253-byte line fits, with the terminator at index 253. A NUL inside the line makes
		// strlen stop there, so the rest of the line is ignored.
		memcpy(line, start, n);
		line[n] = 0;
		// Trailing carriage returns are stripped, so CRLF files parse the same as LF files.
		size_t m = strlen(line);
		while (m > 0 && line[m - 1] == '\r') line[--m] = 0;
		readLine(line, out);
	}
}

bool loadEnemyFile(const char* path, EnemyFile* out) {
	out->clear();
	if (!path) return false;
	// Any path containing ".obj" is taken as the model itself. A path too long for model makes the
	// call fail rather than being cut.
	if (strstr(path, ".obj")) {
		if (strlen(path) >= sizeof(out->model)) return false;
		snprintf(out->model, sizeof(out->model), "%s", path);
		out->hasModel = true;
		return true;
	}
	char* text = nullptr;
	size_t len = 0;
	// Reading is capped at ENEMY_FILE_MAX_BYTES. The buffer belongs to this function and is freed
	// with delete[] after parsing.
	if (!loadTextFile(path, ENEMY_FILE_MAX_BYTES, &text, &len)) return false;
	parseEnemyFile(text, len, out);
	delete[] text;
	return true;
}

bool writeEnemyFile(const EnemyFile& in, FILE* f, int* leftOut) {
	if (leftOut) *leftOut = 0;
	if (!f) return false;
	LineWriter w(f, ENEMY_LINE_MAX);
	// A model path the reader would not take back as one word is not written.
	bool modelOk = in.model[0] && !hasKey(in.model);
	for (const char* c = in.model; *c && modelOk; c++)
		if (isFieldSpace(*c)) modelOk = false;
	if (modelOk) w.put("enemyModel: %s\n", in.model);
	else w.leftOut++;
	w.put("maxHull: %d\n", in.maxHull);
	w.put("maxShield: %d\n", in.maxShield);
	w.put("floater: %d\n", in.floater);
	for (const EnemyGunRecord& g : in.guns) {
		char name[ENEMY_MARKER_NAME_SIZE];
		// strnlen bounds the copy, so even a name without a terminator stays inside its buffer.
		copyBounded(name, sizeof(name), g.name, strnlen(g.name, sizeof(g.name)));
		// A name holding a key or a blank would change what the line is.
		bool nameOk = !hasKey(name);
		for (const char* c = name; *c && nameOk; c++)
			if (isFieldSpace(*c)) nameOk = false;
		if (!nameOk) {
			name[0] = 0;
			w.leftOut++;
		}
		w.put("gunPosition: %f\t%f\t%f\t%f\t%f\t%f\t%s\n", g.pos.x, g.pos.y, g.pos.z, g.dir.x, g.dir.y, g.dir.z,
		      name);
	}
	for (const EnemyExhaustRecord& e : in.exhausts)
		w.put("exhaustPosition: %f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\n", e.pos.x, e.pos.y, e.pos.z, e.scale.x,
		      e.scale.y, e.scale.z, e.rotation.x, e.rotation.y, e.rotation.z);
	w.put("isTurret: %d\n", in.isTurret);
	if (leftOut) *leftOut = w.leftOut;
	// Both the writer's own status and the stream's error flag must be clean for success.
	return w.ok && !ferror(f);
}

namespace {

struct SaveJob {
	const EnemyFile* file;
	int leftOut;
};

// Adapter for the saveFileAtomically callback: the context carries the record in and the left-out
// count back out.
bool writeJob(FILE* f, void* context) {
	SaveJob* job = static_cast<SaveJob*>(context);
	return writeEnemyFile(*job->file, f, &job->leftOut);
}

}  // namespace

bool saveEnemyFile(const char* path, const EnemyFile& in, int* leftOut) {
	SaveJob job = {&in, 0};
	// A null path returns false without writing, and *leftOut is then 0.
	bool ok = path && saveFileAtomically(path, writeJob, &job);
	if (leftOut) *leftOut = job.leftOut;
	return ok;
}

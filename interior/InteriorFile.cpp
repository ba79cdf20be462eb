#include "InteriorFile.h"

#include <cstring>

#include "TextFields.h"

namespace {

// Keys in the order the reader tries them: the first found anywhere in a
// line decides what the line is.
enum LineKind {
	KIND_MODELS, KIND_PLATFORMS, KIND_LIGHTS, KIND_BLOOMS, KIND_LOG, KIND_PILOT, KIND_EXIT, KIND_DOCKING,
	KIND_PICKUP, KIND_ENEMY, KIND_PARENT, KIND_FLIPPED,
	KIND_COUNT,
	KIND_RECORD = KIND_COUNT
};

const char* const lineKeys[KIND_COUNT] = {
	"Models:", "Platforms:", "Lights:", "Blooms:", "Log:", "pilotMarker:", "exitMarker:", "dockingArea:",
	"pickUp:", "Enemy:", "parentShipModel:", "flipped:",
};

enum Section { SECTION_NONE, SECTION_MODELS, SECTION_PLATFORMS, SECTION_LIGHTS, SECTION_BLOOMS, SECTION_PAGES };

struct ReaderState {
	Section section = SECTION_NONE;
	int page = 0;		// page being filled
	int line = 0;		// next line of that page
};

bool isBlank(const char* s) {
	while (*s && isFieldSpace(*s)) s++;
	return *s == 0;
}

void readMarker(const char* args, Vector* pos, Vector* scale) {
	FieldReader r(args);
	r.readVector(pos);
	r.readVector(scale);
}

void readModel(const char* line, InteriorFile* out) {
	// The whole line is the path, so a path with blanks stays whole.
	if (out->modelCount >= INTERIOR_MODEL_SLOTS) {
		out->skippedLines++;
		return;
	}
	FieldReader r(line);
	bool cut = false;
	r.readRest(out->models[out->modelCount], INTERIOR_NAME_SIZE, &cut);
	if (cut) out->cutFields++;
	out->modelCount++;
}

void readPlatform(const char* line, InteriorFile* out) {
	InteriorPlatformRecord p;
	p.modelIndex = 0;
	p.scale = Vector(0, 0, 0);
	p.texScaleS = p.texScaleT = 1.0f;
	p.visible = 1;
	p.isLadder = 0;
	FieldReader r(line);
	// A platform needs a loaded model to stand for.
	if (!r.readInt(&p.modelIndex) || p.modelIndex < 0 || p.modelIndex >= out->modelCount ||
	    out->platforms.size() >= (size_t)INTERIOR_MAX_RECORDS) {
		out->skippedLines++;
		return;
	}
	r.readVector(&p.pos);
	r.readVector(&p.rotation);
	r.readVector(&p.scale);
	r.readFloat(&p.texScaleS);
	r.readFloat(&p.texScaleT);
	r.readInt(&p.visible);
	r.readInt(&p.isLadder);
	out->platforms.push_back(p);
}

void readLight(const char* line, InteriorFile* out) {
	InteriorLightRecord l;
	l.attenuation = 0.1f;
	l.flickerMax = l.flickerMin = l.flickerRange = 0.0f;
	l.lightType = 0;
	l.colour = Vector(1, 1, 1);
	FieldReader r(line);
	if (!r.readFloat(&l.pos.x) || out->lights.size() >= (size_t)INTERIOR_MAX_RECORDS) {
		out->skippedLines++;
		return;
	}
	r.readFloat(&l.pos.y);
	r.readFloat(&l.pos.z);
	r.readFloat(&l.attenuation);
	r.readFloat(&l.flickerMax);
	r.readFloat(&l.flickerMin);
	r.readFloat(&l.flickerRange);
	r.readInt(&l.lightType);
	r.readVector(&l.colour);
	out->lights.push_back(l);
}

void readBloom(const char* line, InteriorFile* out) {
	InteriorBloomRecord b;
	b.bloomSize = 1.0f;
	b.intensity = 1.0f;
	b.colour = Vector(1, 1, 1);
	FieldReader r(line);
	if (!r.readFloat(&b.pos.x) || out->blooms.size() >= (size_t)INTERIOR_MAX_RECORDS) {
		out->skippedLines++;
		return;
	}
	r.readFloat(&b.pos.y);
	r.readFloat(&b.pos.z);
	r.readFloat(&b.bloomSize);
	r.readFloat(&b.intensity);
	r.readVector(&b.colour);
	out->blooms.push_back(b);
}

// A file name up to the first tab, so it may hold blanks; without a tab
// in the line, the first word.
bool readName(FieldReader& r, const char* line, char* out, size_t size, bool* cut) {
	if (strchr(line, '\t')) return r.readTabField(out, size, cut);
	return r.readWord(out, size, cut);
}

void readPickup(const char* line, const char* args, InteriorFile* out) {
	if (out->pickups.size() >= (size_t)INTERIOR_MAX_RECORDS) {
		out->skippedLines++;
		return;
	}
	InteriorPickupRecord p;
	p.modelFile[0] = 0;
	p.keyItem = 0;
	p.rotating = 1;
	p.pickupKind = 1;
	p.scale = Vector(1, 1, 1);
	p.itemName[0] = 0;
	FieldReader r(args);
	bool cut = false;
	readName(r, args, p.modelFile, sizeof(p.modelFile), &cut);
	r.readVector(&p.pos);
	r.readInt(&p.keyItem);
	r.readInt(&p.rotating);
	r.readInt(&p.pickupKind);
	r.readVector(&p.rotation);
	r.readVector(&p.scale);
	// The item name ends the record: the rest of the line, blanks and all.
	r.readRest(p.itemName, sizeof(p.itemName), &cut);
	if (cut) out->cutFields++;
	out->pickups.push_back(p);
	(void)line;
}

void readEnemy(const char* args, InteriorFile* out) {
	if (out->enemies.size() >= (size_t)INTERIOR_MAX_RECORDS) {
		out->skippedLines++;
		return;
	}
	InteriorEnemyRecord e;
	e.enemyFile[0] = 0;
	e.turretSide = 0;
	FieldReader r(args);
	bool cut = false;
	if (!readName(r, args, e.enemyFile, sizeof(e.enemyFile), &cut)) {
		out->skippedLines++;
		return;
	}
	if (cut) out->cutFields++;
	r.readVector(&e.pos);
	r.readInt(&e.turretSide);
	out->enemies.push_back(e);
}

void readPageLine(const char* line, ReaderState* st, InteriorFile* out) {
	if (strstr(line, "NewPage:")) {
		st->line = 0;
		if (out->pageCount < INTERIOR_LOG_PAGES) {
			st->page++;
			out->pageCount++;
		} else {
			out->skippedLines++;
		}
		return;
	}
	if (st->page >= INTERIOR_LOG_PAGES || st->line >= INTERIOR_LOG_LINES) {
		out->skippedLines++;
		return;
	}
	char* dst = out->pages[st->page][st->line++];
	if (!copyBounded(dst, INTERIOR_LOG_LINE_SIZE, line, strlen(line))) out->cutFields++;
	// The Windows right single quote has no glyph in our fonts.
	for (char* c = dst; *c; c++)
		if ((unsigned char)*c == 0x92) *c = '\'';
}

void readLine(const char* line, ReaderState* st, InteriorFile* out) {
	// Short lines are no records; on a page they are its empty lines, so a
	// page keeps its layout through a save and a load.
	if (strlen(line) < 2 && st->section != SECTION_PAGES) return;
	int kind = KIND_RECORD;
	const char* at = nullptr;
	for (int k = 0; k < KIND_COUNT; k++) {
		at = strstr(line, lineKeys[k]);
		if (at) {
			kind = k;
			break;
		}
	}
	const char* args = at ? at + strlen(lineKeys[kind]) : nullptr;
	switch (kind) {
	case KIND_MODELS: st->section = SECTION_MODELS; return;
	case KIND_PLATFORMS: st->section = SECTION_PLATFORMS; return;
	case KIND_LIGHTS: st->section = SECTION_LIGHTS; return;
	case KIND_BLOOMS: st->section = SECTION_BLOOMS; return;
	case KIND_LOG: {
		// The kind is read only where the line starts with the key.
		if (at == line) {
			FieldReader r(args);
			int v = out->panelKind;
			if (r.readInt(&v)) {
				if (v == 0 || v == 1) out->panelKind = v;
				else out->skippedLines++;
			}
		}
		out->hasLog = true;
		out->pageCount = 0;
		memset(out->pages, 0, sizeof(out->pages));
		st->page = st->line = 0;
		st->section = SECTION_PAGES;
		return;
	}
	case KIND_PILOT:
		readMarker(args, &out->pilotPos, &out->pilotScale);
		out->hasPilotMarker = true;
		return;
	case KIND_EXIT:
		readMarker(args, &out->exitPos, &out->exitScale);
		out->hasExitMarker = true;
		return;
	case KIND_DOCKING: {
		if (out->dockingAreas.size() >= (size_t)INTERIOR_MAX_RECORDS) {
			out->skippedLines++;
			return;
		}
		InteriorDockingRecord d;
		readMarker(args, &d.centre, &d.halfExtent);
		// The first docking area turns the overlay back unless a later
		// "flipped:" line says otherwise.
		if (out->dockingAreas.empty()) {
			out->flipped = 0;
			out->hasFlipped = true;
		}
		out->dockingAreas.push_back(d);
		return;
	}
	case KIND_PICKUP: readPickup(line, args, out); return;
	case KIND_ENEMY: readEnemy(args, out); return;
	case KIND_PARENT: {
		FieldReader r(args);
		bool cut = false;
		r.readRest(out->parentShipModel, sizeof(out->parentShipModel), &cut);
		if (cut) out->cutFields++;
		out->hasParent = true;
		return;
	}
	case KIND_FLIPPED: {
		FieldReader r(args);
		if (r.readInt(&out->flipped)) out->hasFlipped = true;
		return;
	}
	default: break;
	}
	if (st->section == SECTION_PAGES) {
		readPageLine(line, st, out);
		return;
	}
	if (isBlank(line)) return;
	switch (st->section) {
	case SECTION_MODELS: readModel(line, out); break;
	case SECTION_PLATFORMS: readPlatform(line, out); break;
	case SECTION_LIGHTS: readLight(line, out); break;
	case SECTION_BLOOMS: readBloom(line, out); break;
	default: out->skippedLines++; break;
	}
}

// Text holding a key would be read back as that key's line.
bool hasKey(const char* s) {
	for (int k = 0; k < KIND_COUNT; k++)
		if (strstr(s, lineKeys[k])) return true;
	return strstr(s, "NewPage:") != nullptr;
}

// A text field as the reader takes it back: no tab, line end or key inside.
bool isField(const char* s) {
	if (hasKey(s)) return false;
	for (; *s; s++)
		if (*s == '\t' || *s == '\n' || *s == '\r') return false;
	return true;
}

// A name that stands before other fields must also not be empty or start
// or end with a blank, which the reader would trim.
bool isLeadingName(const char* s) {
	size_t n = strlen(s);
	return n > 0 && isField(s) && !isFieldSpace(s[0]) && !isFieldSpace(s[n - 1]);
}

}  // namespace

InteriorFile::InteriorFile()
	: modelCount(0), hasPilotMarker(false), hasExitMarker(false), hasFlipped(false), flipped(1), hasParent(false),
	  hasLog(false), panelKind(0), pageCount(0), skippedLines(0), cutFields(0) {
	memset(models, 0, sizeof(models));
	parentShipModel[0] = 0;
	memset(pages, 0, sizeof(pages));
}

void InteriorFile::clearRecords() {
	modelCount = 0;
	platforms.clear();
	lights.clear();
	blooms.clear();
	pickups.clear();
	enemies.clear();
	dockingAreas.clear();
	hasPilotMarker = hasExitMarker = hasFlipped = hasParent = hasLog = false;
	parentShipModel[0] = 0;
	pageCount = 0;
	memset(pages, 0, sizeof(pages));
	skippedLines = 0;
	cutFields = 0;
}

void parseInteriorFile(const char* text, size_t len, InteriorFile* out) {
	out->clearRecords();
	if (!text) return;
	ReaderState st;
	const char* p = text;
	char line[INTERIOR_LINE_MAX];
	while (nextTextLine(&p, text + len, line, sizeof(line), &out->skippedLines)) readLine(line, &st, out);
}

bool writeInteriorFile(const InteriorFile& in, FILE* f, int* leftOut) {
	if (leftOut) *leftOut = 0;
	if (!f) return false;
	LineWriter w(f, INTERIOR_LINE_MAX);

	w.put("pilotMarker: %f\t%f\t%f\t%f\t%f\t%f\n", in.pilotPos.x, in.pilotPos.y, in.pilotPos.z, in.pilotScale.x,
		in.pilotScale.y, in.pilotScale.z);
	w.put("exitMarker: %f\t%f\t%f\t%f\t%f\t%f\n", in.exitPos.x, in.exitPos.y, in.exitPos.z, in.exitScale.x,
		in.exitScale.y, in.exitScale.z);
	// The docking areas come before "flipped:", which the first of them
	// would otherwise override on the next load.
	for (const InteriorDockingRecord& d : in.dockingAreas)
		w.put("dockingArea: %f\t%f\t%f\t%f\t%f\t%f\n", d.centre.x, d.centre.y, d.centre.z, d.halfExtent.x,
			d.halfExtent.y, d.halfExtent.z);
	w.put("flipped: %d\n", in.flipped);

	// Every slot takes its line, as a missing one would shift every later
	// platform's model; a path is one line of the file.
	w.put("Models:\n");
	for (int i = 0; i < in.modelCount && i < INTERIOR_MODEL_SLOTS; i++) {
		// Written as the reader takes it back: up to a line end, without
		// the white space it trims, so a save read again saves the same.
		const char* m = in.models[i];
		while (isFieldSpace(*m)) m++;
		int n = (int)strcspn(m, "\r\n");
		while (n > 0 && isFieldSpace(m[n - 1])) n--;
		char path[INTERIOR_NAME_SIZE];
		copyBounded(path, sizeof(path), m, (size_t)n);
		if (n < 2 || hasKey(path) || isBlank(path)) {
			w.leftOut++;
			w.put("Models/none.obj\n");
		} else {
			w.put("%s\n", path);
		}
	}
	w.put("Platforms:\n");
	for (const InteriorPlatformRecord& p : in.platforms) {
		if (p.modelIndex < 0 || p.modelIndex >= in.modelCount) {
			w.leftOut++;
			continue;
		}
		w.put("%d\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%d\t%d\n", p.modelIndex, p.pos.x, p.pos.y, p.pos.z,
			p.rotation.x, p.rotation.y, p.rotation.z, p.scale.x, p.scale.y, p.scale.z, p.texScaleS, p.texScaleT,
			p.visible, p.isLadder);
	}
	w.put("Lights:\n");
	for (const InteriorLightRecord& l : in.lights)
		w.put("%f\t%f\t%f\t%f\t%f\t%f\t%f\t%d\t%f\t%f\t%f\n", l.pos.x, l.pos.y, l.pos.z, l.attenuation, l.flickerMax,
			l.flickerMin, l.flickerRange, l.lightType, l.colour.x, l.colour.y, l.colour.z);
	w.put("Blooms:\n");
	for (const InteriorBloomRecord& b : in.blooms)
		w.put("%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\n", b.pos.x, b.pos.y, b.pos.z, b.bloomSize, b.intensity, b.colour.x,
			b.colour.y, b.colour.z);
	for (const InteriorPickupRecord& p : in.pickups) {
		const char* name = p.itemName;
		if (!isLeadingName(p.modelFile) || !isField(name)) {
			w.leftOut++;
			continue;
		}
		w.put("pickUp: %s\t%f\t%f\t%f\t%d\t%d\t%d\t%f\t%f\t%f\t%f\t%f\t%f\t%s\n", p.modelFile, p.pos.x, p.pos.y,
			p.pos.z, p.keyItem, p.rotating, p.pickupKind, p.rotation.x, p.rotation.y, p.rotation.z, p.scale.x,
			p.scale.y, p.scale.z, name);
	}
	for (const InteriorEnemyRecord& e : in.enemies) {
		if (!isLeadingName(e.enemyFile)) {
			w.leftOut++;
			continue;
		}
		w.put("Enemy: %s\t%f\t%f\t%f\t%d\n", e.enemyFile, e.pos.x, e.pos.y, e.pos.z, e.turretSide);
	}
	// A name too long for its line is left out (and counted) whole.
	if (!isField(in.parentShipModel) || !w.put("parentShipModel: %s\n", in.parentShipModel))
		w.put("parentShipModel: \n");
	w.put("Log: %d\n", in.panelKind);
	int pages = in.pageCount < INTERIOR_LOG_PAGES ? in.pageCount : INTERIOR_LOG_PAGES;
	for (int pg = 0; pg < pages; pg++) {
		for (int i = 0; i < INTERIOR_LOG_LINES; i++) {
			// One line of the file each: cut at a line end. A line that
			// would read back as a key is written empty.
			const char* s = in.pages[pg][i];
			size_t n = strnlen(s, INTERIOR_LOG_LINE_SIZE - 1);
			const char* nl = static_cast<const char*>(memchr(s, '\n', n));
			if (nl) n = (size_t)(nl - s);
			while (n > 0 && s[n - 1] == '\r') n--;
			char text[INTERIOR_LOG_LINE_SIZE];
			copyBounded(text, sizeof(text), s, n);
			if (hasKey(text)) {
				w.leftOut++;
				n = 0;
			}
			if (fwrite(s, 1, n, f) != n || fputc('\n', f) == EOF) w.ok = false;
		}
		w.put("NewPage:\n");
	}
	if (leftOut) *leftOut = w.leftOut;
	return w.ok && !ferror(f);
}

namespace {

struct SaveJob {
	const InteriorFile* file;
	int leftOut;
};

bool writeJob(FILE* f, void* context) {
	SaveJob* job = static_cast<SaveJob*>(context);
	return writeInteriorFile(*job->file, f, &job->leftOut);
}

}  // namespace

bool saveInteriorFile(const char* path, const InteriorFile& in, int* leftOut) {
	SaveJob job = {&in, 0};
	bool ok = saveFileAtomically(path, writeJob, &job);
	if (leftOut) *leftOut = job.leftOut;
	return ok;
}

bool loadInteriorFileText(const char* path, char** text, size_t* len) {
	return loadTextFile(path, INTERIOR_FILE_MAX_BYTES, text, len);
}

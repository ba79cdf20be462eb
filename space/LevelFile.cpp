#include "LevelFile.h"
#include "TextFields.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Section headers and keys, in the order the reader tries them: the first
// one found anywhere in a line decides what the line is.
enum LineKind {
	KIND_SHIPS, KIND_PLANETS, KIND_BILLBOARDS, KIND_LIGHTS, KIND_BRIEFING,
	KIND_SUN_POSITION, KIND_MISSION_OBJECTIVE, KIND_SKY_SCAPE, KIND_NEBULAE, KIND_TRIGGER,
	KIND_NODE, KIND_EDGE, KIND_USE_SUN, KIND_GLOBAL_RANGE, KIND_COMMANDER_VOICE,
	KIND_COUNT,
	KIND_RECORD = KIND_COUNT	// none of the above: a record of the open section
};

const char* const lineKeys[KIND_COUNT] = {
	"Ships:", "Planets:", "Billboards:", "Lights:", "Briefing:",
	"sunPosition:", "missionObjective:", "skyScape:", "Nebulae:", "Trigger:",
	"node:", "edge:", "useSun:", "globalRange:", "commanderVoice:",
};

enum Section { SECTION_NONE, SECTION_SHIPS, SECTION_PLANETS, SECTION_BILLBOARDS, SECTION_LIGHTS, SECTION_BRIEFING };

// The shared field reader, with the level's own word rule: the empty
// placeholder reads as empty, and cut words are counted in the level.
class LevelFields : public FieldReader {
public:
	int* cutFields;		// counter of words cut to fit

	LevelFields(const char* line, int* cut) : FieldReader(line), cutFields(cut) {}

	bool readWord(char* out, size_t size) {
		bool cut = false;
		if (!FieldReader::readWord(out, size, &cut)) return false;
		if (!cut && strcmp(out, LEVEL_EMPTY_FIELD) == 0) out[0] = 0;
		if (cut && cutFields) (*cutFields)++;
		return true;
	}
};

// What the reader carries from one record to the next: a record that lacks
// trailing fields takes these values of the record read before it.
struct ReaderState {
	Section section;
	Vector pos;				// position of the last record of any kind
	Vector rot;				// last rotForce / planet spin
	Vector forward;			// last orientation of a ship or billboard
	Vector upAxis;
	Vector sideAxis;
	char imagePrefix[256];	// last billboard prefix
	int imageCount;			// last billboard image count
	float orbitSpeed;		// last planet orbit step

	ReaderState()
		: section(SECTION_NONE), forward(0, 0, 1), upAxis(0, 1, 0), sideAxis(-1, 0, 0), imageCount(0),
		  orbitSpeed(0.0f) {
		imagePrefix[0] = 0;
	}
};

bool isBlank(const char* s) {
	while (*s && isFieldSpace(*s)) s++;
	return *s == 0;
}

void readShip(const char* line, ReaderState* st, LevelFile* out) {
	LevelFields r(line, &out->cutFields);
	char file[sizeof(LevelShipRecord::shipFile)];
	if (!r.readWord(file, sizeof(file))) {
		out->skippedLines++;
		return;
	}
	st->rot = Vector();
	int aiControlled = 0, aiRoutine = 0, allegiance = 0;
	r.readVector(&st->pos);
	r.readVector(&st->rot);
	r.readVector(&st->forward);
	r.readVector(&st->upAxis);
	r.readVector(&st->sideAxis);
	r.readInt(&aiControlled);
	r.readInt(&aiRoutine);
	r.readInt(&allegiance);
	LevelShipRecord* s = out->ships.add();
	if (!s) {
		out->skippedLines++;
		return;
	}
	memcpy(s->shipFile, file, strlen(file) + 1);
	s->pos = st->pos;
	s->rotForce = st->rot;
	s->forward = st->forward;
	s->upAxis = st->upAxis;
	s->sideAxis = st->sideAxis;
	s->aiControlled = aiControlled;
	s->aiRoutine = aiRoutine;
	s->allegiance = allegiance;
}

void readPlanet(const char* line, ReaderState* st, LevelFile* out) {
	LevelFields r(line, &out->cutFields);
	char file[sizeof(LevelPlanetRecord::planetFile)];
	if (!r.readWord(file, sizeof(file))) {
		out->skippedLines++;
		return;
	}
	Vector scale(1, 1, 1);
	r.readVector(&st->pos);
	r.readVector(&st->rot);
	r.readVector(&scale);
	r.readFloat(&st->orbitSpeed);
	LevelPlanetRecord* p = out->planets.add();
	if (!p) {
		out->skippedLines++;
		return;
	}
	memcpy(p->planetFile, file, strlen(file) + 1);
	p->pos = st->pos;
	p->spin = st->rot;
	p->scale = scale;
	p->orbitSpeed = st->orbitSpeed;
}

void readBillboard(const char* line, ReaderState* st, LevelFile* out) {
	LevelFields r(line, &out->cutFields);
	char model[sizeof(LevelBillboardRecord::modelFile)];
	if (!r.readWord(model, sizeof(model))) {
		out->skippedLines++;
		return;
	}
	r.readWord(st->imagePrefix, sizeof(st->imagePrefix));
	r.readInt(&st->imageCount);
	r.readVector(&st->pos);
	r.readVector(&st->rot);
	r.readVector(&st->forward);
	r.readVector(&st->upAxis);
	r.readVector(&st->sideAxis);
	// An image count the billboard could not hold is bad input, not an
	// allocation to attempt.
	if (st->imageCount < 0 || st->imageCount > LEVEL_MAX_BILLBOARD_IMAGES) {
		out->skippedLines++;
		return;
	}
	LevelBillboardRecord* b = out->billboards.add();
	if (!b) {
		out->skippedLines++;
		return;
	}
	memcpy(b->modelFile, model, strlen(model) + 1);
	memcpy(b->imagePrefix, st->imagePrefix, strlen(st->imagePrefix) + 1);
	b->imageCount = st->imageCount;
	b->pos = st->pos;
	b->rotForce = st->rot;
	b->forward = st->forward;
	b->upAxis = st->upAxis;
	b->sideAxis = st->sideAxis;
}

void readLight(const char* line, LevelFile* out) {
	// A light is parsed straight into a fresh one: missing fields keep the
	// Light defaults, not the previous record's values.
	LevelLightRecord l;
	l.pos = Vector();
	l.attenuation = 0.1f;
	l.flickerMax = 0.0f;
	l.flickerMin = 0.0f;
	l.flickerRange = 0.0f;
	l.lightType = 0;
	l.colour = Vector(1, 1, 1);
	LevelFields r(line, &out->cutFields);
	if (!r.readFloat(&l.pos.x)) {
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
	LevelLightRecord* dst = out->lights.add();
	if (!dst) {
		out->skippedLines++;
		return;
	}
	*dst = l;
}

void readBriefingLine(const char* line, LevelFile* out) {
	if (out->briefingLineCount >= LEVEL_BRIEFING_LINES) {
		out->skippedLines++;
		return;
	}
	char* dst = out->briefing[out->briefingLineCount++];
	copyBounded(dst, LEVEL_BRIEFING_SIZE, line, strlen(line));
	// The Windows right single quote has no glyph in our fonts.
	for (char* c = dst; *c; c++)
		if ((unsigned char)*c == 0x92) *c = '\'';
}

void readNebula(const char* args, ReaderState* st, LevelFile* out) {
	LevelNebulaRecord n;
	n.baseCount = 100;
	n.spriteSize = 0.0f;
	n.radiusXZ = 0.0f;
	n.radiusY = 0.0f;
	n.colour = Vector(0.0f, 0.6f, 0.3f);
	n.minAlpha = 0.0f;
	LevelFields r(args, &out->cutFields);
	r.readInt(&n.baseCount);
	r.readFloat(&n.spriteSize);
	r.readFloat(&n.radiusXZ);
	r.readFloat(&n.radiusY);
	r.readVector(&st->pos);
	r.readVector(&n.colour);
	r.readFloat(&n.minAlpha);
	n.pos = st->pos;
	if (n.baseCount < 0 || n.baseCount > LEVEL_MAX_NEBULA_SPRITES) {
		out->skippedLines++;
		return;
	}
	LevelNebulaRecord* dst = out->nebulae.add();
	if (!dst) {
		out->skippedLines++;
		return;
	}
	*dst = n;
}

void readTrigger(const char* args, ReaderState* st, LevelFile* out) {
	LevelTriggerRecord* t = out->triggers.add();
	if (!t) {
		out->skippedLines++;
		return;
	}
	t->voiceIndex = -1;
	t->range = 20.0f;
	t->voiceFile[0] = 0;
	t->action = -1;
	t->condition = 0;
	t->waitForSilence = 0;
	LevelFields r(args, &out->cutFields);
	r.readVector(&st->pos);
	r.readInt(&t->voiceIndex);
	r.readFloat(&t->range);
	r.readWord(t->voiceFile, sizeof(t->voiceFile));
	r.readInt(&t->action);
	r.readInt(&t->condition);
	r.readInt(&t->waitForSilence);
	t->pos = st->pos;
}

void readNode(const char* line, const char* args, ReaderState* st, LevelFile* out) {
	LevelNodeRecord* n = out->nodes.add();
	if (!n) {
		out->skippedLines++;
		return;
	}
	n->missionFile[0] = 0;
	n->locked = 0;
	n->missionName[0] = 0;
	LevelFields r(args, &out->cutFields);
	r.readVector(&st->pos);
	r.readWord(n->missionFile, sizeof(n->missionFile));
	r.readInt(&n->locked);
	n->pos = st->pos;
	// The name is the rest of the line after the last tab, so it may hold
	// blanks (the line end is already gone); a line without tabs has a
	// one-word name.
	const char* tab = strrchr(line, '\t');
	if (!tab) r.readWord(n->missionName, sizeof(n->missionName));
	else if (!copyBounded(n->missionName, sizeof(n->missionName), tab + 1, strlen(tab + 1))) out->cutFields++;
}

void readEdge(const char* args, LevelFile* out) {
	// Both numbers are needed, and both must name nodes read before.
	LevelFields r(args, &out->cutFields);
	int a = 0, b = 0;
	if (!r.readInt(&a) || !r.readInt(&b) || !out->addEdge(a, b)) out->skippedLines++;
}

void readLine(const char* line, ReaderState* st, LevelFile* out) {
	int kind = KIND_RECORD;
	const char* at = nullptr;
	for (int k = 0; k < KIND_COUNT; k++) {
		at = strstr(line, lineKeys[k]);
		if (at) {
			kind = k;
			break;
		}
	}
	// A keyed line is read from its key on.
	const char* args = at ? at + strlen(lineKeys[kind]) : nullptr;
	switch (kind) {
	case KIND_SHIPS: st->section = SECTION_SHIPS; return;
	case KIND_PLANETS: st->section = SECTION_PLANETS; return;
	case KIND_BILLBOARDS: st->section = SECTION_BILLBOARDS; return;
	case KIND_LIGHTS: st->section = SECTION_LIGHTS; return;
	case KIND_BRIEFING:
		st->section = SECTION_BRIEFING;
		out->hasBriefing = true;
		out->briefingLineCount = 0;
		for (int i = 0; i < LEVEL_BRIEFING_LINES; i++) out->briefing[i][0] = 0;
		return;
	case KIND_SUN_POSITION: {
		LevelFields r(args, &out->cutFields);
		r.readVector(&out->sunPosition);
		out->hasSunPosition = true;
		return;
	}
	case KIND_MISSION_OBJECTIVE: {
		LevelFields r(args, &out->cutFields);
		r.readInt(&out->missionObjective);
		out->hasMissionObjective = true;
		return;
	}
	case KIND_SKY_SCAPE: {
		LevelFields r(args, &out->cutFields);
		int v = 0;
		r.readInt(&v);
		out->skyScape = v;
		out->hasSkyScape = true;
		return;
	}
	case KIND_NEBULAE: readNebula(args, st, out); return;
	case KIND_TRIGGER: readTrigger(args, st, out); return;
	case KIND_NODE: readNode(line, args, st, out); return;
	case KIND_EDGE: readEdge(args, out); return;
	case KIND_USE_SUN: {
		LevelFields r(args, &out->cutFields);
		r.readInt(&out->useSun);
		out->hasUseSun = true;
		return;
	}
	case KIND_GLOBAL_RANGE: {
		LevelFields r(args, &out->cutFields);
		r.readInt(&out->globalRange);
		out->hasGlobalRange = true;
		return;
	}
	case KIND_COMMANDER_VOICE: {
		LevelFields r(args, &out->cutFields);
		r.readWord(out->commanderVoice, sizeof(out->commanderVoice));
		out->hasCommanderVoice = true;
		return;
	}
	default: break;
	}

	// A record of the open section. Every briefing line counts, an empty
	// one included; elsewhere a blank line is no record.
	if (st->section == SECTION_BRIEFING) {
		readBriefingLine(line, out);
		return;
	}
	if (isBlank(line)) return;
	switch (st->section) {
	case SECTION_SHIPS: readShip(line, st, out); break;
	case SECTION_PLANETS: readPlanet(line, st, out); break;
	case SECTION_BILLBOARDS: readBillboard(line, st, out); break;
	case SECTION_LIGHTS: readLight(line, out); break;
	default: out->skippedLines++; break;	// before the first header
	}
}

const char* word(const char* s) {
	return s[0] ? s : LEVEL_EMPTY_FIELD;
}

// A single word as the reader will take it back: empty becomes the
// placeholder; white space would split the record, so such a word makes
// the record unwritable (checked by the caller with isWord).
bool isWord(const char* s) {
	for (; *s; s++)
		if (isFieldSpace(*s)) return false;
	return true;
}

}  // namespace

LevelFile::LevelFile()
	: hasSunPosition(false), hasMissionObjective(false), missionObjective(0), hasSkyScape(false), skyScape(0),
	  hasUseSun(false), useSun(1), hasGlobalRange(false), globalRange(4000), hasCommanderVoice(false),
	  hasBriefing(false), briefingLineCount(0), skippedLines(0), cutFields(0), edgeKeys(nullptr),
	  edgeKeyCapacity(0) {
	commanderVoice[0] = 0;
	for (int i = 0; i < LEVEL_BRIEFING_LINES; i++) briefing[i][0] = 0;
}

LevelFile::~LevelFile() {
	delete[] edgeKeys;
}

void LevelFile::clearRecords() {
	ships.clear();
	planets.clear();
	billboards.clear();
	lights.clear();
	nebulae.clear();
	triggers.clear();
	nodes.clear();
	edges.clear();
	if (edgeKeys) memset(edgeKeys, 0, sizeof(*edgeKeys) * (size_t)edgeKeyCapacity);
	hasSunPosition = hasMissionObjective = hasSkyScape = hasUseSun = hasGlobalRange = false;
	hasCommanderVoice = hasBriefing = false;
	briefingLineCount = 0;
	skippedLines = 0;
	cutFields = 0;
}

namespace {

// The pair a-b either way round as one non-zero key.
unsigned long long edgeKey(int a, int b) {
	unsigned int lo = (unsigned int)(a < b ? a : b), hi = (unsigned int)(a < b ? b : a);
	return ((unsigned long long)hi << 32) | lo;
}

int edgeSlot(unsigned long long key, int capacity) {
	key ^= key >> 29;
	key *= 0x9e3779b97f4a7c15ull;
	return (int)(key >> 40) & (capacity - 1);
}

}  // namespace

bool LevelFile::addEdge(int a, int b) {
	if (a < 1 || a > nodes.count || b < 1 || b > nodes.count || a == b) return false;
	if (edges.count >= LEVEL_MAX_RECORDS) return false;
	// A file may repeat an edge a million times: look pairs up in a hash
	// set rather than scanning the list for each.
	if (edgeKeyCapacity < 2 * (edges.count + 1)) {
		int capacity = edgeKeyCapacity ? edgeKeyCapacity * 2 : 16;
		unsigned long long* keys = new unsigned long long[capacity]();
		for (int i = 0; i < edges.count; i++) {
			unsigned long long k = edgeKey(edges[i].a, edges[i].b);
			int s = edgeSlot(k, capacity);
			while (keys[s] != 0 && keys[s] != k) s = (s + 1) & (capacity - 1);
			keys[s] = k;
		}
		delete[] edgeKeys;
		edgeKeys = keys;
		edgeKeyCapacity = capacity;
	}
	unsigned long long k = edgeKey(a, b);
	int s = edgeSlot(k, edgeKeyCapacity);
	while (edgeKeys[s] != 0) {
		if (edgeKeys[s] == k) return false;
		s = (s + 1) & (edgeKeyCapacity - 1);
	}
	LevelEdgeRecord* e = edges.add();
	e->a = a;
	e->b = b;
	edgeKeys[s] = k;
	return true;
}

void parseLevelFile(const char* text, size_t len, LevelFile* out) {
	out->clearRecords();
	if (!text) return;
	ReaderState st;
	const char* p = text;
	char line[LEVEL_LINE_MAX];
	while (nextTextLine(&p, text + len, line, sizeof(line), &out->skippedLines)) readLine(line, &st, out);
}

bool writeLevelFile(const LevelFile& in, FILE* f, int* leftOut) {
	if (leftOut) *leftOut = 0;
	if (!f) return false;
	LineWriter w(f, LEVEL_LINE_MAX);

	w.put("Ships:\n");
	for (int i = 0; i < in.ships.count; i++) {
		const LevelShipRecord& s = in.ships[i];
		if (!isWord(s.shipFile)) {
			w.leftOut++;
			continue;
		}
		w.put("%s\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%d\t%d\t%d\n", word(s.shipFile),
			s.pos.x, s.pos.y, s.pos.z, s.rotForce.x, s.rotForce.y, s.rotForce.z, s.forward.x, s.forward.y,
			s.forward.z, s.upAxis.x, s.upAxis.y, s.upAxis.z, s.sideAxis.x, s.sideAxis.y, s.sideAxis.z,
			s.aiControlled, s.aiRoutine, s.allegiance);
	}

	w.put("Billboards:\n");
	for (int i = 0; i < in.billboards.count; i++) {
		const LevelBillboardRecord& b = in.billboards[i];
		if (!isWord(b.modelFile) || !isWord(b.imagePrefix)) {
			w.leftOut++;
			continue;
		}
		w.put("%s\t%s\t%d\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\n", word(b.modelFile),
			word(b.imagePrefix), b.imageCount, b.pos.x, b.pos.y, b.pos.z, b.rotForce.x, b.rotForce.y,
			b.rotForce.z, b.forward.x, b.forward.y, b.forward.z, b.upAxis.x, b.upAxis.y, b.upAxis.z,
			b.sideAxis.x, b.sideAxis.y, b.sideAxis.z);
	}

	w.put("Planets:\n");
	for (int i = 0; i < in.planets.count; i++) {
		const LevelPlanetRecord& p = in.planets[i];
		if (!isWord(p.planetFile)) {
			w.leftOut++;
			continue;
		}
		w.put("%s\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\n", word(p.planetFile), p.pos.x, p.pos.y, p.pos.z,
			p.spin.x, p.spin.y, p.spin.z, p.scale.x, p.scale.y, p.scale.z, p.orbitSpeed);
	}

	w.put("sunPosition: %f\t%f\t%f\n", in.sunPosition.x, in.sunPosition.y, in.sunPosition.z);
	w.put("missionObjective: %d\n", in.missionObjective);

	// Nodes are numbered by the order in which they are written; a node left
	// out takes its edges with it and the later numbers close up.
	int* nodeNumber = in.nodes.count ? new int[in.nodes.count] : nullptr;
	int written = 0;
	for (int i = 0; i < in.nodes.count; i++) {
		const LevelNodeRecord& n = in.nodes[i];
		nodeNumber[i] = 0;
		if (!isWord(n.missionFile)) {
			w.leftOut++;
			continue;
		}
		// The name runs to the line end after the last tab: a tab or line
		// end inside it would cut it, a blank does not.
		char name[sizeof(n.missionName)];
		copyBounded(name, sizeof(name), n.missionName, strnlen(n.missionName, sizeof(n.missionName)));
		for (char* c = name; *c; c++)
			if (*c == '\t' || *c == '\n' || *c == '\r') *c = ' ';
		if (w.put("node: %f\t%f\t%f\t%s\t%d\t%s\n", n.pos.x, n.pos.y, n.pos.z, word(n.missionFile), n.locked, name))
			nodeNumber[i] = ++written;
	}

	w.put("Lights:\n");
	for (int i = 0; i < in.lights.count; i++) {
		const LevelLightRecord& l = in.lights[i];
		w.put("%f\t%f\t%f\t%f\t%f\t%f\t%f\t%d\t%f\t%f\t%f\n", l.pos.x, l.pos.y, l.pos.z, l.attenuation, l.flickerMax,
			l.flickerMin, l.flickerRange, l.lightType, l.colour.x, l.colour.y, l.colour.z);
	}

	for (int i = 0; i < in.edges.count; i++) {
		const LevelEdgeRecord& e = in.edges[i];
		int a = (e.a >= 1 && e.a <= in.nodes.count) ? nodeNumber[e.a - 1] : 0;
		int b = (e.b >= 1 && e.b <= in.nodes.count) ? nodeNumber[e.b - 1] : 0;
		if (a == 0 || b == 0 || a == b) {
			w.leftOut++;
			continue;
		}
		w.put("edge: %d\t%d\n", a, b);
	}
	delete[] nodeNumber;

	for (int i = 0; i < in.nebulae.count; i++) {
		const LevelNebulaRecord& n = in.nebulae[i];
		w.put("Nebulae: %d\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\n", n.baseCount, n.spriteSize, n.radiusXZ,
			n.radiusY, n.pos.x, n.pos.y, n.pos.z, n.colour.x, n.colour.y, n.colour.z, n.minAlpha);
	}

	for (int i = 0; i < in.triggers.count; i++) {
		const LevelTriggerRecord& t = in.triggers[i];
		if (!isWord(t.voiceFile)) {
			w.leftOut++;
			continue;
		}
		w.put("Trigger: %f\t%f\t%f\t%d\t%f\t%s\t%d\t%d\t%d\n", t.pos.x, t.pos.y, t.pos.z, t.voiceIndex, t.range,
			word(t.voiceFile), t.action, t.condition, t.waitForSilence);
	}

	w.put("skyScape: %d\n", in.skyScape);
	w.put("useSun: %d\n", in.useSun);
	w.put("globalRange: %d\n", in.globalRange);
	// An empty voice is written as nothing: the reader leaves it empty.
	if (isWord(in.commanderVoice)) w.put("commanderVoice: %s\n", in.commanderVoice);
	else w.put("commanderVoice: \n");

	w.put("Briefing:\n");
	for (int i = 0; i < LEVEL_BRIEFING_LINES; i++) {
		// A briefing line is one line of the file: it stops at a line end
		// and is cut to what the reader takes.
		const char* s = in.briefing[i];
		size_t n = strnlen(s, LEVEL_BRIEFING_SIZE);
		const char* nl = static_cast<const char*>(memchr(s, '\n', n));
		if (nl) n = (size_t)(nl - s);
		if (n > LEVEL_LINE_MAX - 1) n = LEVEL_LINE_MAX - 1;
		while (n > 0 && s[n - 1] == '\r') n--;
		if (fwrite(s, 1, n, f) != n || fputc('\n', f) == EOF) w.ok = false;
	}

	if (leftOut) *leftOut = w.leftOut;
	return w.ok && !ferror(f);
}

namespace {

struct LevelSave {
	const LevelFile* level;
	int* leftOut;
};

bool writeLevelSave(FILE* f, void* context) {
	LevelSave* save = static_cast<LevelSave*>(context);
	return writeLevelFile(*save->level, f, save->leftOut);
}

}  // namespace

bool saveLevelFile(const char* path, const LevelFile& in, int* leftOut) {
	if (leftOut) *leftOut = 0;
	LevelSave save = {&in, leftOut};
	return saveFileAtomically(path, writeLevelSave, &save);
}

bool loadLevelFileText(const char* path, char** text, size_t* len) {
	return loadTextFile(path, LEVEL_FILE_MAX_BYTES, text, len);
}

bool readLevelFile(const char* path, LevelFile* out) {
	char* text = nullptr;
	size_t len = 0;
	if (!loadLevelFileText(path, &text, &len)) {
		out->clearRecords();
		return false;
	}
	parseLevelFile(text, len, out);
	delete[] text;
	return true;
}

// The space level file: SolarSystem::Load turns the records of a LevelFile
// into ships, billboards, planets, lights, nebulae, triggers and mission
// nodes; Save fills a LevelFile from them and writes it through a
// temporary file.
#include "SolarSystem.h"

#include <cstdio>
#include <cstring>

#include "LevelFile.h"
#include "Light.h"
#include "MissionNode.h"
#include "Model.h"
#include "Nebulae.h"
#include "Planet.h"
#include "Ship.h"
#include "SoundSystem.h"
#include "SpaceBillboard.h"

namespace {

// Each row is one sky set of six face textures, loaded in this order into skyTextures[0..5] by
// loadSkySet; the row index is the value saved as skyScape.
const char* const skySetFiles[SKY_SET_COUNT][6] = {
	{"Textures/SkyScapes/RedNebula_right1.png", "Textures/SkyScapes/RedNebula_left2.png",
	 "Textures/SkyScapes/RedNebula_top3.png", "Textures/SkyScapes/RedNebula_bottom4.png",
	 "Textures/SkyScapes/RedNebula_front5.png", "Textures/SkyScapes/RedNebula_back6.png"},
	{"Textures/SkyScapes/PurpleNebulae_right1.png", "Textures/SkyScapes/PurpleNebulae_left2.png",
	 "Textures/SkyScapes/PurpleNebulae_top3.png", "Textures/SkyScapes/PurpleNebulae_bottom4.png",
	 "Textures/SkyScapes/PurpleNebulae_front5.png", "Textures/SkyScapes/PurpleNebulae_back6.png"},
	{"Textures/SkyScapes/GreenNebula_right1.png", "Textures/SkyScapes/GreenNebula_left2.png",
	 "Textures/SkyScapes/GreenNebula_top3.png", "Textures/SkyScapes/GreenNebula_bottom4.png",
	 "Textures/SkyScapes/GreenNebula_front5.png", "Textures/SkyScapes/GreenNebula_back6.png"},
};

void copyText(char* dst, size_t size, const char* src) {
	// Truncates to size - 1 characters and always terminates when size > 0; a null source gives an
	// empty string.
	snprintf(dst, size, "%s", src ? src : "");
}

// 1-based place of a node in the list, as the file numbers them.
int nodeNumber(MissionNode* list, const MissionNode* n) {
	// Counting starts at 1 so that 0 can mean "not in the list": the third node gives 3, a node
	// from another list gives 0.
	int i = 1;
	for (MissionNode* m = list; m; m = m->next, i++)
		if (m == n) return i;
	return 0;
}

}  // namespace

bool SolarSystem::loadSkySet(int set) {
	// Unknown sets are refused: the sky keeps the set it shows.
	if (set < 0 || set >= SKY_SET_COUNT) return false;
	// Asking for the set already shown reloads nothing and still counts as success.
	if (set == skyScape) return true;
	skyScape = set;
	// The faces are bound by their handles, so the new textures need not
	// get the names the old ones had.
	for (int i = 0; i < 6; i++) {
		// Old faces are released only when a release hook is installed; the loader hook may be
		// absent too, which leaves the face null.
		if (skyTextures[i] && modelTextureRelease) modelTextureRelease(skyTextures[i]);
		skyTextures[i] = modelTextureLoader ? modelTextureLoader(skySetFiles[set][i], 2) : nullptr;
	}
	return true;
}

void SolarSystem::Load(const char* path) {
	// The path is copied before Destroy, so the level keeps its name even when the file turns out
	// to be missing.
	copyText(levelPath, sizeof(levelPath), path);
	Destroy();
	// Cleared here because the file may have no commander voice key, and the seeding below does
	// not cover it.
	commanderVoice[0] = 0;
	LevelFile* lf = new LevelFile();
	// A file that lacks a key keeps the running level's value.
	lf->sunPosition = sun.pos;
	lf->missionObjective = missionObjective;
	lf->skyScape = skyScape;
	lf->useSun = useSun;
	lf->globalRange = globalRange;
	// A failed read is only reported: the level is still built from whatever lf holds, at least
	// the seeded keys.
	if (!path || !readLevelFile(path, lf)) report("Level %s not found", path);
	loadLevelFile(lf);
	delete lf;
}

void SolarSystem::loadLevelFile(LevelFile* lf) {
	for (int i = 0; i < lf->ships.count; i++) {
		const LevelShipRecord& r = lf->ships[i];
		// A ship file that fails to load drops that record; the rest of the level still loads.
		Ship* s = AddShip(r.shipFile, r.pos);
		if (!s) continue;
		s->rotForce = r.rotForce;
		s->forward = r.forward;
		s->upAxis = r.upAxis;
		s->sideAxis = r.sideAxis;
		// The spawn pose is kept apart from the live pose so LoadInitialPositions can restore it
		// after play.
		s->homePos = r.pos;
		s->spawnForward = r.forward;
		s->spawnUp = r.upAxis;
		s->spawnSide = r.sideAxis;
		s->aiControlled = r.aiControlled;
		if (s->aiControlled == AI_CONTROL_DORMANT) s->shipState = SHIP_PARKED;
		s->aiRoutine = r.aiRoutine;
		s->allegiance = (signed char)r.allegiance;
		// A turret is only a turret while it rides a carrier.
		if (s->isTurret && !s->carrier) s->isTurret = 0;
	}
	for (int i = 0; i < lf->billboards.count; i++) {
		const LevelBillboardRecord& r = lf->billboards[i];
		SpaceBillboard* b = AddBillboard(r.modelFile, r.imagePrefix, r.imageCount, r.pos);
		b->rotForce = r.rotForce;
		b->forward = r.forward;
		b->upAxis = r.upAxis;
		b->sideAxis = r.sideAxis;
	}
	for (int i = 0; i < lf->planets.count; i++) {
		const LevelPlanetRecord& r = lf->planets[i];
		AddPlanet(r.planetFile, r.pos, r.spin, r.scale, r.orbitSpeed);
	}
	for (int i = 0; i < lf->lights.count; i++) {
		const LevelLightRecord& r = lf->lights[i];
		Light* l = AddLight(Vector());
		l->attenuation = r.attenuation;
		l->flickerMax = r.flickerMax;
		l->flickerMin = r.flickerMin;
		l->flickerRange = r.flickerRange;
		l->lightType = r.lightType;
		l->colour = r.colour;
		// The eased value starts at its target, so a loaded light does not fade in.
		l->easedAttenuation = r.attenuation;
		l->flickerPeriod = r.flickerRange;
		l->setPos(r.pos);
	}
	for (int i = 0; i < lf->nebulae.count; i++) {
		const LevelNebulaRecord& r = lf->nebulae[i];
		Nebulae* n = AddNebulae(Vector(), r.baseCount, r.spriteSize, r.radiusXZ, r.radiusY);
		n->setPos(r.pos);
		n->colour = r.colour;
		n->minAlpha = r.minAlpha;
	}
	for (int i = 0; i < lf->triggers.count; i++) {
		const LevelTriggerRecord& r = lf->triggers[i];
		Trigger* t = AddTrigger(Vector());
		t->setPos(r.pos);
		t->voiceIndex = r.voiceIndex;
		// The trigger's range lives in bbMax.x; the editor draws it as the sphere radius and
		// fillLevelFile saves it back from there.
		t->bbMax.x = r.range;
		t->setVoiceFile(r.voiceFile);
		t->action = r.action;
		t->condition = r.condition;
		t->waitForSilence = r.waitForSilence;
	}
	for (int i = 0; i < lf->nodes.count; i++) {
		const LevelNodeRecord& r = lf->nodes[i];
		MissionNode* n = addMissionNode(r.pos, r.missionFile, r.missionName);
		n->locked = r.locked;
	}
	// Nodes are numbered 1, 2, ... in file order, as the edges count them.
	for (int i = 0; i < lf->edges.count; i++) {
		// connectNodes joins edgeNodeB and edgeNodeA, the pair the editor's node picking also
		// sets.
		edgeNodeB = findNodeByID(lf->edges[i].a);
		edgeNodeA = findNodeByID(lf->edges[i].b);
		connectNodes();
	}
	// Cleared so the editor opens with no half-made edge highlighted.
	edgeNodeA = edgeNodeB = nullptr;

	if (lf->hasSunPosition) sun.setPos(lf->sunPosition);
	if (lf->hasMissionObjective) missionObjective = lf->missionObjective;
	// An out-of-range set is refused by loadSkySet, so the current sky stays.
	if (lf->hasSkyScape) loadSkySet(lf->skyScape);
	if (lf->hasUseSun) useSun = lf->useSun;
	if (lf->hasGlobalRange) globalRange = lf->globalRange;
	if (lf->hasCommanderVoice) copyText(commanderVoice, sizeof(commanderVoice), lf->commanderVoice);
	if (lf->hasBriefing) {
		// Lines the file format cannot hold are blanked, and the briefing restarts from its first
		// line.
		for (int i = 0; i < BRIEFING_LINES; i++)
			copyText(briefing[i], sizeof(briefing[i]), i < LEVEL_BRIEFING_LINES ? lf->briefing[i] : "");
		briefingCounter = 0;
	}

	for (Ship* s = shipList; s; s = s->nextShip) {
		// No ship detects farther than the level's global range.
		if (s->detectionRange > globalRange) s->detectionRange = globalRange;
		if (s->allegiance >= 0) setAllegiance(s, s->allegiance);
	}
	// A sun at the origin has no direction: light from straight above.
	float d = sun.pos.magnitude();
	sunDirection = d > 0.0001f ? sun.pos / d : Vector(0, 1, 0);
	// The old selection pointed into objects Destroy removed.
	selected = nullptr;

	if (sound) {
		// Level voices: ids 64 + voiceIndex behind the commander's 63;
		// indexes outside the table are not loaded.
		int n = 0;
		// With two voiced triggers, n is 2, so indexes 0 and 1 load and an index of 5 is skipped;
		// the extra buffer is the commander's.
		for (Trigger* t = triggerList; t; t = t->next)
			if (t->voiceIndex >= 0 && strlen(t->voiceFile) > 3) n++;
		sound->initVoiceBuffers(n + 1, 1);
		for (Trigger* t = triggerList; t; t = t->next)
			if (t->voiceIndex >= 0 && t->voiceIndex < n && strlen(t->voiceFile) > 3)
				sound->LoadVoice(t->voiceFile, t->voiceIndex + VOICE_TRIGGER_BASE);
		if (strlen(commanderVoice) > 3) sound->LoadVoice(commanderVoice, VOICE_COMMANDER);
	}
	// Targets of the previous level are gone; placeOnScreen rebuilds the list as ships come into
	// view.
	deleteObjectList(&targetList);
	voiceCooldown = 2;
	recalculateNebulae(nebulaeDetail);
	sortShips();
}

void SolarSystem::fillLevelFile(LevelFile* lf) {
	// Records are cleared first, so a reused LevelFile never keeps objects from a previous fill.
	lf->clearRecords();
	for (Ship* s = shipList; s; s = s->nextShip) {
		// The player's ship is spawned by the game; turrets and docked
		// ships come back from their carrier's ship file.
		if (s == p1Ship || s->isTurret || s->carrier) continue;
		LevelShipRecord* r = lf->ships.add();
		// add gives null once a kind is full; later objects of that kind are dropped without a
		// report.
		if (!r) break;
		copyText(r->shipFile, sizeof(r->shipFile), s->shipFile);
		// The live position is saved, not homePos, so the editor's moves are what gets written.
		r->pos = s->pos;
		r->rotForce = s->rotForce;
		r->forward = s->forward;
		r->upAxis = s->upAxis;
		r->sideAxis = s->sideAxis;
		r->aiControlled = s->aiControlled;
		r->aiRoutine = s->aiRoutine;
		r->allegiance = s->allegiance;
	}
	for (SpaceBillboard* b = billboardList; b; b = b->nextBillboard) {
		LevelBillboardRecord* r = lf->billboards.add();
		if (!r) break;
		copyText(r->modelFile, sizeof(r->modelFile), b->modelName);
		copyText(r->imagePrefix, sizeof(r->imagePrefix), b->imagePrefix);
		r->imageCount = b->imageCount;
		r->pos = b->pos;
		r->rotForce = b->rotForce;
		r->forward = b->forward;
		r->upAxis = b->upAxis;
		r->sideAxis = b->sideAxis;
	}
	for (Planet* p = planetList; p; p = p->next) {
		LevelPlanetRecord* r = lf->planets.add();
		if (!r) break;
		copyText(r->planetFile, sizeof(r->planetFile), p->planetPath);
		r->pos = p->pos;
		// The planet's rotForce is what Load hands back to AddPlanet as spin.
		r->spin = p->rotForce;
		r->scale = p->scale;
		r->orbitSpeed = p->orbitSpeed;
	}
	// Every key is written with its flag set, so loading this file always overrides the running
	// level's values.
	lf->hasSunPosition = true;
	lf->sunPosition = sun.pos;
	lf->hasMissionObjective = true;
	lf->missionObjective = missionObjective;
	for (MissionNode* n = nodeList; n; n = n->next) {
		LevelNodeRecord* r = lf->nodes.add();
		if (!r) break;
		r->pos = n->pos;
		copyText(r->missionFile, sizeof(r->missionFile), n->missionFile);
		r->locked = n->locked;
		copyText(r->missionName, sizeof(r->missionName), n->missionName);
	}
	// Each edge once, from its end with the larger z; between nodes of
	// equal z from the end met first (the set drops the repeat).
	int a = 1;
	// a numbers nodes from 1 in list order, the numbering nodeNumber and findNodeByID use.
	for (MissionNode* n = nodeList; n; n = n->next, a++) {
		// Only the first three connections of a node are written.
		for (int c = 0; c < n->connectionCount && c < 3; c++) {
			MissionNode* o = n->connections[c];
			// Example: node 1 at z 5 joined to node 2 at z 3 gives edge (1, 2) from node 1; node 2
			// skips it, since node 1 has the larger z.
			if (!o || o->pos.z > n->pos.z) continue;
			int b = nodeNumber(nodeList, o);
			if (b) lf->addEdge(a, b);
		}
	}
	for (Light* l = lights; l; l = l->next) {
		// Lights fixed to a ship come back with the ship's file.
		if (!(l->attachOffset.magnitude() < 0.05f)) continue;
		LevelLightRecord* r = lf->lights.add();
		if (!r) break;
		r->pos = l->pos;
		r->attenuation = l->attenuation;
		r->flickerMax = l->flickerMax;
		r->flickerMin = l->flickerMin;
		r->flickerRange = l->flickerRange;
		r->lightType = l->lightType;
		r->colour = l->colour;
	}
	for (Nebulae* n = nebulaList; n; n = n->next) {
		LevelNebulaRecord* r = lf->nebulae.add();
		if (!r) break;
		r->baseCount = n->baseCount;
		r->spriteSize = n->spriteSize;
		r->radiusXZ = n->radiusXZ;
		r->radiusY = n->radiusY;
		r->pos = n->pos;
		r->colour = n->colour;
		r->minAlpha = n->minAlpha;
	}
	for (Trigger* t = triggerList; t; t = t->next) {
		LevelTriggerRecord* r = lf->triggers.add();
		if (!r) break;
		r->pos = t->pos;
		r->voiceIndex = t->voiceIndex;
		r->range = t->bbMax.x;
		copyText(r->voiceFile, sizeof(r->voiceFile), t->voiceFile);
		r->action = t->action;
		r->condition = t->condition;
		r->waitForSilence = t->waitForSilence;
	}
	lf->hasSkyScape = true;
	lf->skyScape = skyScape;
	lf->hasUseSun = true;
	lf->useSun = useSun;
	lf->hasGlobalRange = true;
	lf->globalRange = globalRange;
	lf->hasCommanderVoice = true;
	copyText(lf->commanderVoice, sizeof(lf->commanderVoice), commanderVoice);
	lf->hasBriefing = true;
	// The file always gets LEVEL_BRIEFING_LINES lines, padded with empty ones past BRIEFING_LINES.
	lf->briefingLineCount = LEVEL_BRIEFING_LINES;
	for (int i = 0; i < LEVEL_BRIEFING_LINES; i++)
		copyText(lf->briefing[i], sizeof(lf->briefing[i]), i < BRIEFING_LINES ? briefing[i] : "");
}

bool SolarSystem::Save(const char* path) {
	// A null or empty path is refused without touching any file.
	if (!path || !path[0]) return false;
	LevelFile* lf = new LevelFile();
	fillLevelFile(lf);
	// Set by saveLevelFile to the number of records it could not fit on a line; the save still
	// succeeds.
	int leftOut = 0;
	bool ok = saveLevelFile(path, *lf, &leftOut);
	delete lf;
	if (!ok)
		report("Could not save level %s", path);
	else if (leftOut > 0)
		report("Level %s saved; records too long for a line were left out", path);
	return ok;
}

void SolarSystem::LoadInitialPositions(const char* path) {
	(void)path;
	for (Ship* s = shipList; s; s = s->nextShip) {
		s->pos = s->homePos;
		s->forward = s->spawnForward;
		s->upAxis = s->spawnUp;
		s->sideAxis = s->spawnSide;
		// Motion is zeroed so ships restart at rest from their spawn pose.
		s->velocity = Vector();
		s->angularVelocity = Vector();
		// Every ship, player included, restarts in the same AI mode.
		s->aiMode = AI_MODE_PATROL_OUT;
	}
}

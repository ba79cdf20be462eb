// The property panel's write-back under libFuzzer. Input: one byte that
// chooses the kind of object, then the eleven field texts separated by
// newlines (each cut to the 255 characters a field hands over). Checks
// that every text member stays terminated within its width and every
// number the panel stores stays finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Game.h"
#include "LevelMarker.h"
#include "Light.h"
#include "MissionNode.h"
#include "Nebulae.h"
#include "Planet.h"
#include "PropertyPanel.h"
#include "Ship.h"

namespace {

void finite(const Vector& v) {
	if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) abort();
}

void terminated(const char* s, size_t size) {
	if (strnlen(s, size) >= size) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	static Ship ship;
	static Planet planet;
	static Light light;
	static lightBloom bloom;
	static LevelMarker marker;
	static MissionNode node;
	static Trigger trigger;
	static Nebulae nebula;
	static pickUp pickup;
	static InteriorEnemySpawn spawn;
	static GameBase other;
	if (size < 1) return 0;
	static const int kinds[] = {PANEL_SHIP, PANEL_PLANET, PANEL_LIGHT,  PANEL_BLOOM,  PANEL_MARKER, PANEL_NODE,
	                            PANEL_TRIGGER, PANEL_NEBULA, PANEL_PICKUP, PANEL_ENEMY, PANEL_OTHER};
	GameBase* objects[] = {&ship, &planet, &light, &bloom, &marker, &node, &trigger, &nebula, &pickup, &spawn, &other};
	int k = data[0] % 11;
	PanelSelection sel;
	sel.kind = kinds[k];
	sel.object = objects[k];

	std::string fields[PANEL_PLACES];
	int place = 0;
	for (size_t i = 1; i < size && place < PANEL_PLACES; i++) {
		if (data[i] == '\n') {
			place++;
			continue;
		}
		if (fields[place].size() < PANEL_TEXT_SIZE - 1) fields[place] += (char)data[i];
	}
	const char* texts[PANEL_PLACES];
	for (int i = 0; i < PANEL_PLACES; i++) texts[i] = fields[i].c_str();
	panelWrite(sel, texts, game);

	PanelTexts shown;
	panelRead(sel, &shown);
	for (int i = 0; i < PANEL_PLACES; i++) {
		terminated(shown.value[i], PANEL_TEXT_SIZE);
		terminated(shown.caption[i], PANEL_CAPTION_SIZE);
	}
	terminated(ship.shipName, sizeof(ship.shipName));
	terminated(ship.interiorLevel, sizeof(ship.interiorLevel));
	terminated(marker.laserColor, sizeof(marker.laserColor));
	terminated(node.missionFile, sizeof(node.missionFile));
	terminated(node.missionName, sizeof(node.missionName));
	terminated(trigger.voiceFile, sizeof(trigger.voiceFile));
	terminated(pickup.itemName, sizeof(pickup.itemName));
	for (GameBase* o : objects) {
		finite(o->pos);
		finite(o->scale);
		finite(o->rotation);
	}
	finite(ship.rotForce);
	finite(light.colour);
	finite(nebula.colour);
	if (!std::isfinite(light.attenuation) || !std::isfinite(trigger.bbMax.x)) abort();
	return 0;
}

#include "player.h"

#include "SolarSystem.h"

#include <cstdio>
#include <cstring>

Player::Player()
	: mode(PLAYER_PILOTING), kills(0), ship(nullptr), playerId(-1), mapCamera(0, 1000, 0),
	  mapCameraTarget(0, 1000, 0), sound(nullptr), level(nullptr), interior(nullptr), mainFont(nullptr),
	  menuFont(nullptr), mouseSensitivity(1.0f), menu(nullptr), cameraMode(0) {
	memset(keys, 0, sizeof(keys));
	memset(holdCounters, 0, sizeof(holdCounters));
	snprintf(name, sizeof(name), "%s", "Pilot");
}

void Player::setLevel(SolarSystem* s, ShipInterior* i) {
	level = s;
	interior = i;
}

void Player::init(SolarSystem* s, GLFONT* mf, GLFONT* nf) {
	level = s;
	mainFont = mf;
	menuFont = nf;
}

// The HUD speed scale and the body's look offset follow with the HUD and
// the body.
void Player::SetShip(Ship* s) {
	if (level) level->setP1Ship(s);
	ship = s;
}

// Engine sound, missile lock and the controls come with ships and the
// player's controls.
void Player::update() {}
void Player::mouseCursor() {}
void Player::check_for_movement() {}
void Player::check_editor_movement() {}

// The space level in the pilot seat and on the map, the interior otherwise.
// (A turret seat edits the interior once ships know their turrets.)
int Player::getEditorMode() const {
	if (mode == PLAYER_MAP) return VIEW_MISSION_MAP;
	if (mode == PLAYER_PILOTING) return VIEW_SPACE;
	return VIEW_INTERIOR;
}

Player::~Player() {}

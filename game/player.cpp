// A participant's life, views and per-tick step. Controls are in
// PlayerControls.cpp, the seat and docking in PlayerPiloting.cpp.
#include <GL/glew.h>
#include <GL/glu.h>

#include "player.h"

#include "CurveValue.h"
#include "Globals.h"
#include "Matrix.h"
#include "Ship.h"
#include "SolarSystem.h"
#include "SoundSystem.h"
#include "wxImageLoader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

Player::Player()
	: mode(PLAYER_PILOTING), kills(0), ship(nullptr), playerId(-1), mapCamera(0, 1000, 0),
	  mapCameraTarget(0, 1000, 0), sound(nullptr), level(nullptr), interior(nullptr), mainFont(nullptr),
	  menuFont(nullptr), mouseSensitivity(1.0f), menu(nullptr), cameraMode(0) {
	memset(keys, 0, sizeof(keys));
	memset(holdCounters, 0, sizeof(holdCounters));
	snprintf(name, sizeof(name), "%s", "Pilot");
}

Player::~Player() {}

void Player::setLevel(SolarSystem* s, ShipInterior* i) {
	level = s;
	interior = i;
	body.setInteriorPtr(i);
}

void Player::init(SolarSystem* s) {
	level = s;
	// body.Init receives playerId and sound as they are at this moment, so SetSound and playerId
	// must be set before this call for the body to get them.
	body.Init(playerId, sound);
}

void Player::init(SolarSystem* s, GLFONT* mf, GLFONT* nf) {
	init(s);
	mainFont = mf;
	menuFont = nf;
	tabKeyTexture = loadImage("Textures/tabkey.png", TEXTURE_MIPMAP);
	shiftKeyTexture = loadImage("Textures/shiftkey.png", TEXTURE_MIPMAP);
	healthBarTexture = loadImage("Textures/healthBar.png", TEXTURE_LINEAR);
	shieldBarTexture = loadImage("Textures/shieldBar.png", TEXTURE_LINEAR);
	ammoBarTexture = loadImage("Textures/ammoBar.png", TEXTURE_LINEAR);
}

void Player::SetShip(Ship* s) {
	// The level gets the new ship too, null included. The look offset is zeroed so the new ship
	// starts with the view straight ahead.
	if (level) level->setP1Ship(s);
	ship = s;
	if (s) hud.setSpeed(s->hudSpeed);
	body.lookOffset = Vector();
}

// A launcher is ready to lock when its missile is idle or long gone.
static bool launcherReady(const Ship* m) { return m->shipState == SHIP_INACTIVE || m->deathTimer > 100; }

// Stricter than launcherReady: every launcher's missile must be both inactive and at least 100
// ticks dead.
static bool allLaunchersIdle(const Ship* s) {
	for (int i = 0; i < s->launcherCount; i++)
		if (s->missiles[i].shipState != SHIP_INACTIVE || s->missiles[i].deathTimer < 100) return false;
	return true;
}

void Player::update() {
	hud.update();

	// Pitch targets are 0.3 idle, 0.5 thrusting and 1.0 boosting, and the gain maps them to 0, 0.7
	// and 2.45 ((1.0 - 0.3) / 0.2 * 0.7).
	enginePitchTarget = 0.3f;
	if (thrusting) {
		enginePitchTarget = 0.5f;
		if (keys[KEY_BOOST] && ship && ship->boost >= -29 && !ship->boostOverheated) enginePitchTarget = 1.0f;
	}
	enginePitch = curveValue(enginePitch, enginePitchTarget, 1.1f);
	if (sound) {
		sound->SetPitch(SFX_ENGINE_LOOP, enginePitch);
		sound->SetGain(SFX_ENGINE_LOOP, (enginePitch - 0.3f) / 0.2f * 0.7f);
	}

	if (!ship) return;
	Ship* target = ship->targetShip;
	if (!target || mode != PLAYER_PILOTING || target->allegiance == ship->allegiance) {
		ship->lockCounter = 0;
		if (level) level->inRangeCalled = 0;
		return;
	}

	// "In range" call-out: once per target, after a second with it ahead.
	if (level) {
		// Moving beyond 299 rearms the call-out for the next approach.
		if (target->viewerDistance > 299) {
			level->inRangeCalled = 0;
		} else {
			Vector d = target->pos - ship->pos;
			d.normalize();
			// A dot product above 0.9 keeps the target within about 26 degrees of the nose. The
			// count must pass 60 ticks in a row, any break resets it, and the call sets an
			// 800-tick warning cooldown.
			if (!level->inRangeCalled && d.dot(d, ship->forward) > 0.9f && level->warningCooldown <= 0 &&
			    !target->isCapitalShip()) {
				level->inRangeTicks++;
				if (level->inRangeTicks > 60) {
					if (level->sound) level->sound->PlayVoice(VOICE_IN_RANGE + rand() % 2);
					level->inRangeCalled = 1;
					level->warningCooldown = 800;
				}
			} else {
				level->inRangeTicks = 0;
			}
		}
	}

	if (!missilesArmed) {
		ship->lockCounter = 0;
		return;
	}
	Vector d = target->pos - ship->pos;
	// With no missiles left, the lock count is kept as it is rather than cleared.
	if (ship->missileAmmo <= 0) return;
	if (d.magnitude() > 1500.0f) {
		ship->lockCounter = 0;
		return;
	}
	// Ammunition without launchers (a file that gives missiles to a ship
	// with no launcher mounts) has no missile to look at: no lock.
	if (ship->launcherCount <= 0 || !ship->missiles) {
		ship->lockCounter = 0;
		return;
	}
	// A lock starts at 1 only with the target on screen (screenY of -899 or more) and the next
	// launcher ready; a nextMissile out of range is read as launcher 0.
	if (ship->lockCounter == 0) {
		int next = ship->nextMissile;
		if (next < 0 || next >= ship->launcherCount) next = 0;
		if (target->screenY >= -899 && launcherReady(&ship->missiles[next])) ship->lockCounter = 1;
		return;
	}
	d.normalize();
	// Once started, the lock breaks when the target leaves a cone of about 49 degrees (dot 0.65)
	// around the nose, and otherwise grows by one each tick.
	if (d.dot(d, ship->forward) <= 0.65f) {
		ship->lockCounter = 0;
		return;
	}
	ship->lockCounter++;
	if (level && level->destinationNodeID == 2 && ship->lockCounter > 200 && hintAge >= 60 &&
	    allLaunchersIdle(ship) && ship->missileAmmo >= 5) {
		hintAge = 0;
		snprintf(hintText, sizeof(hintText), "%s", "Ctrl to Fire Missile");
	}
}

int Player::getEditorMode() const {
	// Player modes share numbers with view modes, so PLAYER_MAP returns as VIEW_MISSION_MAP (3).
	// Without a ship, piloting gives VIEW_SPACE (1) and walking gives VIEW_INTERIOR (2).
	if (mode == PLAYER_MAP || !ship) return mode;
	if (mode == PLAYER_PILOTING && !ship->isTurret) return VIEW_SPACE;
	return VIEW_INTERIOR;
}

// The chase direction: the ship's nose, turned by the eased look offset
// when the mouse looks around in the chase view.
static Vector chaseDirection(const Player* p) {
	const Ship* s = p->ship;
	Vector dir = s->forward;
	if (p->cameraMode == CAMERA_CHASE && mouseMode == MOUSE_LOOK) {
		Matrix m;
		// Pitch about the side axis is applied before yaw about the up axis.
		dir = m.rotation_matrix(p->body.lookOffsetEased.y, s->sideAxis) * dir;
		dir = m.rotation_matrix(p->body.lookOffsetEased.x, s->upAxis) * dir;
	}
	return dir;
}

void Player::apply() {
	if (!ship) return;
	Vector dir = chaseDirection(this);
	ship->apply(dir, body.cameraShake * 20.0f);
	float r = ship->shipRadius;
	// The eye sits 2.9 radii behind along the view direction and 0.85 radii above, so a ship of
	// radius 10 puts it 29 back and 8.5 up.
	body.worldEyePos = ship->pos - dir * (r * 2.9f) + ship->upAxis * (r * 0.85f);
	body.shipViewDir = dir;
}

void Player::apply1stPerson() {
	body.applyTransform();
	Vector e = body.pos + body.eyeOffset;
	// Moving to the eye, applying the HUD transform and moving back makes the sway pivot about the
	// eye rather than the origin.
	glTranslatef(e.x, e.y, e.z);
	hud.applyTransform();
	glTranslatef(-e.x, -e.y, -e.z);
}

void Player::applyShipWindow() {
	if (ship) body.applyWindowTransform(ship, ship->bbMin, ship->bbMax);
}

void Player::applyShipWindowEditor() {
	if (ship) body.applyWindowTransformEditor(ship, ship->bbMin, ship->bbMax);
}

void Player::applyMissionMap() {
	// The map camera looks at a point 50 below and 25 along +z.
	Vector c = mapCamera + Vector(0, -50, 25);
	gluLookAt(mapCamera.x, mapCamera.y, mapCamera.z, c.x, c.y, c.z, 0, 1, 0);
}

static Vector editorLookDir(const Body& b) {
	float y = b.editorCamYaw, t = b.editorCamPitch;
	return Vector(sinf(y) * cosf(t), sinf(t), cosf(y) * cosf(t));
}

void Player::applyEditor() {
	Vector e = body.editorCamPos;
	Vector c = e + editorLookDir(body);
	gluLookAt(e.x, e.y, e.z, c.x, c.y, c.z, 0, 1, 0);
}

Vector Player::getPlacePosition() const {
	if (getEditorMode() == VIEW_SPACE) return body.editorCamPos + editorLookDir(body) * 50.0f;
	// The map offset is scaled by y / 50 so the point lands on the y = 0 plane; from a camera at y
	// 1000 it is 1000 down and 500 along +z.
	return mapCamera + Vector(0, -50, 25) * (mapCamera.y / 50.0f);
}

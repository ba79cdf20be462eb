// The pilot seat, boarding and leaving ships, docking, and the two context
// keys (Tab: pilot key, Shift: dock key) that drive them.
#include "Game.h"
#include "Globals.h"
#include "Platform.h"
#include "Ship.h"
#include "ShipInterior.h"
#include "SolarSystem.h"

#include <cmath>
#include <cstring>


void Player::switchPiloting() {
	body.lookOffset = Vector();
	if (ship) {
		ship->cursor = Vector();
		ship->desiredDir = ship->forward;
	}
	HWeapon* w = body.currentWeapon;
	if (mode == PLAYER_PILOTING) {
		if (w) w->recoilTarget = Vector();
		body.cameraOffset = Vector();
		body.yawOffsetTarget = 0;
		body.pitchOffsetTarget = 0;
		// A turret seat has no walk to ease out of: the view snaps back.
		if (ship && ship->isTurret) {
			body.eyeOffset = Vector();
			body.yawOffset = 0;
			body.pitchOffset = 0;
		}
		mode = PLAYER_WALKING;
	} else {
		// A switch under way would raise the new weapon in the seat:
		// finish it now, out of view.
		if (body.switchingWeapon && body.pendingWeapon) {
			w = body.currentWeapon = body.pendingWeapon;
			w->recoil = weaponLowered;
			body.switchingWeapon = false;
		}
		body.velocity = Vector();
		body.acceleration = Vector();
		if (w) w->recoilTarget = weaponLowered;
		mode = PLAYER_PILOTING;
		gunLightOn = 0;
	}
}

void Player::boardShip(Ship* s) {
	if (!s) return;
	if (s->isTurret) turretReturnPos = body.pos;
	if (interior) interior->Load(s->interiorLevel, &body, ship ? ship->modelName : "", s->hasInterior ? 1 : 0);
	SetShip(s);
	if (!s->hasInterior) switchPiloting();
}

void Player::exitShip() {
	if (!ship) return;
	Ship* c = ship->carrier;
	Vector p;
	if (c) p = ship->dockOffset + Vector(ship->dockSide == 1 ? -13.0f : 13.0f, 0, 0);
	if (ship->isTurret) p = turretReturnPos;
	if (!c) return;	// nowhere to go
	if (interior) interior->Load(c->interiorLevel, &body, c->modelName, p);
	SetShip(c);
}

void Player::dockShip() {
	if (!ship) return;
	if (ship->shipState == SHIP_DOCKED) {
		if (ship->carrier) ship->velocity = ship->carrier->velocity;
		ship->Dock(ship->carrier, 1);
		ship->desiredDir = ship->forward;
		return;
	}
	SolarSystem* lvl = level ? level : ship->ownerLevel;
	if (!lvl) return;
	Ship* c = lvl->nearestCollider;
	if (!c || c == ship || !lvl->dockingProximity(ship->pos)) return;
	Vector q = c->queryPoint;	// the ship's position in c's frame, left by the bay test
	if (!lvl->checkNearestCollision(q, Vector(0, -100, 0))) return;
	ship->Dock(c, c->pos.x > q.x ? 0 : 1);
	ship->destination = c->getCollisionPoint() + c->upAxis * 2.0f;
	ship->dockOffset = c->modifyInverseVector(ship->destination - c->pos);
	ship->lastDockTarget = c->modifyVector(ship->dockOffset);
}

// The pilot key: leave the seat, board a ship docked on this one, take the
// seat, or read a wall panel.
void Game::pilotSwitch() {
	Ship* ship = player.ship;
	if (player.getMode() == PLAYER_PILOTING) {
		if (!ship) return;
		if (ship->hasInterior) {
			player.switchPiloting();
			if (online) sendPilotingInfo(0);
			return;
		}
		Ship* c = ship->carrier;
		if (ship->shipState == SHIP_DOCKED && c && strlen(c->interiorLevel) > 3) {
			player.switchPiloting();
			if (online) sendPilotingInfo(0);
			int carrierId = c->shipID;	// taken before the ship changes
			player.exitShip();
			if (online) sendBoard(carrierId);
		}
		return;
	}

	Ship* b = player.ship ? solarSystem.getNearestBoardingShip(player.body.worldEyePos) : nullptr;
	if (b && ((!b->isTurret && b->hasInterior) || !b->remotePiloted)) {
		player.boardShip(b);
		if (b->allegiance < 0 && b->laserCount > 0) b->allegiance = ALLEGIANCE_SERVICE;
		if (online) sendBoard(b->shipID);
		if (player.mode == PLAYER_PILOTING) {
			interior.InitPiloting();
			b->aiControlled = AI_CONTROL_NONE;
			if (online) sendPilotingInfo(1);
		}
		return;
	}
	if (ship && SolarSystem::proximityCheck(player.body.pos, &interior.pilotMarker)) {
		if (!ship->remotePiloted) {
			player.switchPiloting();
			interior.SetPiloting(ship->isCapitalShip() ? 1 : 0);
			if (online) sendPilotingInfo(1);
		}
		ship->aiControlled = AI_CONTROL_NONE;
		return;
	}
	Platform* q = interior.isNearPanel();
	if (!q) return;
	Body& body = player.body;
	if (player.mode == PLAYER_WALKING) {
		float r = q->rotation.y * 3.14159265f / 180.0f;
		Vector v(sinf(r), 0, cosf(r));
		v.normalize();
		body.cameraOffset = q->pos + v * 0.625f - body.pos;
		body.cameraOffset.y += 2.7f;
		float y = fmodf(3.14159f - (body.yaw - r), 6.28318f);
		if (y > 3.14159f) y -= 6.28318f;
		else if (y < -3.14159f) y += 6.28318f;
		body.yawOffsetTarget = y;
		body.pitchOffsetTarget = -1.2f - body.pitch;
		body.velocity = Vector();
		body.acceleration = Vector();
		if (body.currentWeapon) body.currentWeapon->recoilTarget = weaponLowered;
		player.mode = PLAYER_PANEL;
	} else if (player.mode == PLAYER_PANEL) {
		body.cameraOffset = Vector();
		body.yawOffsetTarget = 0;
		body.pitchOffsetTarget = 0;
		if (body.currentWeapon) body.currentWeapon->recoilTarget = Vector();
		player.mode = PLAYER_WALKING;
	}
}

// The dock key: dock or undock once per press while flying near a bay or
// docked, boost otherwise; on foot, leave a docked ship at its exit.
void Game::contextAction() {
	Ship* ship = player.ship;
	if (!ship) return;
	int& latch = player.holdCounters[KEY_BOOST];
	if (player.getMode() == PLAYER_PILOTING) {
		if (ship->shipState != SHIP_DOCKED && !solarSystem.dockingProximity(ship->pos)) {
			keyPress(KEY_BOOST, true);
			return;
		}
		bool docked = ship->shipState == SHIP_DOCKED;
		if ((latch == 0 && !ship->isTurret) || (ship->isTurret && !docked)) {
			latch++;
			player.dockShip();
			if (online) sendDock();
		}
		return;
	}
	if (ship->shipState == SHIP_DOCKED && SolarSystem::proximityCheck(player.body.pos, &interior.exitMarker)) {
		Ship* c = ship->carrier;
		if (!c || strlen(c->interiorLevel) < 4) return;
		int carrierId = c->shipID;	// taken before the ship changes
		int saved = gameModePtr ? *gameModePtr : MODE_PLAY;
		if (gameModePtr) *gameModePtr = MODE_INIT;
		player.exitShip();
		if (gameModePtr) *gameModePtr = saved;
		if (online) sendBoard(carrierId);
		return;
	}
	pickUp* site = interior.isNearBomb();
	if (!site) return;
	// The site becomes the planted bomb; the clock runs for the ship the
	// player stands in, and the trigger the campaign reads learns of it.
	sound.PlaySound(SFX_PICKUP);
	site->pickupKind = PICKUP_BOMB;
	player.body.missionEvent = TRIG_EVENT_BOMB_ARMED;
	missionState = MISSION_BOMB_COUNTDOWN;
	solarSystem.timerTargetShip = ship;
}

void Game::processMouseLook(int dx, int dy) {
	if (player.ship && player.ship->shipState == SHIP_INACTIVE) return;
	if (player.body.health < 0) return;
	player.processMouseLook(dx, dy);
}

// The game's side of the multiplayer frames: the state every participant
// sends every 100 ms and the relays of the others' states, the ship lists
// and participant announcements that build an area, the participants who
// join, leave, board, dock, die and respawn, and the reports of ships
// destroyed here. The records are decoded and checked by the codec
// (NetRecords); here they are also checked against the game: slots that
// name nobody, ids that name no ship, numbers too large to be a place or a
// speed. A frame that fails is dropped whole (the handler returns false).
#include "Game.h"
#include <wx/socket.h>
#include "GravityWell.h"
#include "Globals.h"
#include "NetClient.h"
#include "NetRecords.h"
#include "Lazers.h"
#include "Nebulae.h"
#include "Ship.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Ship definition files by the ship list's type byte.
static const char* const netShipFiles[] = {
	"Ships/Talvok1.ship", "Ships/spacestation.ship", "Ships/Fighter1.ship", "Ships/erisblue.ship",
	"Ships/cobraInterceptor", "Ships/erispirate.ship", "Ships/asteroidcol.ship", "Ships/aliensat.ship",
	"Ships/spaceStationMP.ship", "Ships/icarus.ship", "Ships/alien.ship", "Ships/alien2.ship",
	"Ships/asteroid.ship", "Ships/asteroid2.ship", "Ships/icecrys1.ship", "Ships/icecrys2.ship",
	"Ships/arena_new.ship"};
// Seventeen names, so type bytes 0 to 16 name a file; any other type gets no file from
// netShipFile.
static const int netShipTypeCount = (int)(sizeof(netShipFiles) / sizeof(netShipFiles[0]));

// Nine planet files, indexed by the area's planet type; setupArea accepts only types 0 to 8 to
// match.
static const char* const netPlanetFiles[] = {
	"Planets/earth.planet", "Planets/jupiter.planet", "Planets/mars.planet", "Planets/mercury.planet",
	"Planets/neptune.planet", "Planets/pluto.planet", "Planets/saturn.planet", "Planets/uranus.planet",
	"Planets/venus.planet"};

// No area is larger than this: positions beyond it are garbage, and so are
// speeds, turn rates and axes beyond their limits.
static const float NET_COORD_MAX = 1.0e6f;
static const float NET_SPEED_MAX = 1.0e4f;
static const float NET_TURN_MAX = 100.0f;
static const float NET_AXIS_MAX = 10.0f;
// Bounds yaw, pitch, turret rotation and planet spin. These values are not wrapped, so they are
// only limited in size.
static const float NET_ANGLE_MAX = 1000.0f;
// Received states are predicted forward at most this many ticks (1.8 s):
// a huge or stale server tick must not run the prediction for minutes.
static const int NET_PREDICT_MAX = 60;
// Sprites of a server's nebula, and ships in one area: more would be the
// server's mistake, and each costs memory and time on every tick.
static const int NET_NEBULA_MAX = 5000;
// readShipList compares the level's count with this before each ship is added. A ship that brings
// extra ships with it can still take the count past the limit by those extras.
static const int NET_LEVEL_SHIPS_MAX = 400;

// Returns nullptr for a negative or too-large type, and readShipList then skips that record.
const char* netShipFile(int type) { return type >= 0 && type < netShipTypeCount ? netShipFiles[type] : nullptr; }

// The difference is taken in 64 bits so that extreme ticks cannot overflow. For example, now 100
// and sender 70 give 30; sender 200 gives 0; now 1000 and sender 0 give 60, the cap.
int netPredictAge(int now, int senderTick) {
	long long age = (long long)now - (long long)senderTick;
	if (age < 0) return 0;
	if (age > NET_PREDICT_MAX) return NET_PREDICT_MAX;
	return (int)age;
}

// Rejects NaN, infinities and any magnitude above the limit. The limit itself passes, so 1.0e6 is
// a valid coordinate.
static bool within(float v, float limit) { return std::isfinite(v) && fabsf(v) <= limit; }
// A vector passes only if each of its three components passes.
static bool within(const Vector& v, float limit) {
	return within(v.x, limit) && within(v.y, limit) && within(v.z, limit);
}

// The weapon set is checked first because readShipData indexes the ship's weaponSets with it.
// Turret records carry no position or axes, so only rotation and turn rate are checked for them.
static bool saneShipData(const ShipData& d) {
	if (d.currentWeaponSet < 0 || d.currentWeaponSet >= SHIP_WEAPON_SETS) return false;
	if (d.isTurret) return within(d.rotation, NET_ANGLE_MAX) && within(d.angularVelocity, NET_TURN_MAX);
	return within(d.pos, NET_COORD_MAX) && within(d.velocity, NET_SPEED_MAX) &&
	       within(d.angularVelocity, NET_TURN_MAX) && within(d.forward, NET_AXIS_MAX) &&
	       within(d.upAxis, NET_AXIS_MAX) && within(d.sideAxis, NET_AXIS_MAX);
}

// Range check only; an empty slot still counts as valid here.
static bool validSlot(int slot) { return slot >= 0 && slot < MAX_REMOTE_PLAYERS; }

// Excludes the local player's own slot, so relayed frames naming it cannot drive the local player
// through the remote paths. Also yields nullptr for empty slots.
Player* Game::remotePlayerAt(int slot) {
	if (!validSlot(slot) || slot == player.playerId) return nullptr;
	return remotePlayers[slot];
}

// Unlike remotePlayerAt, this maps the local slot to the local player, so a respawn can name
// either.
Player* Game::participantAt(int slot) {
	if (!validSlot(slot)) return nullptr;
	if (slot == player.playerId) return &player;
	return remotePlayers[slot];
}

// The interior keeps its own copy of the socket pointer, so both are set together.
void Game::setSocket(wxSocketClient* s) {
	socket = s;
	interior.socket = s;
}

// Only raises the flag; addPlayer uses it to tell the first announcement of the local player from
// later ones.
void Game::connect() { online = true; }

// Without a net client the frame is silently discarded.
void Game::sendFrame(const NetFrame& frame) {
	if (net) net->send(frame);
}

// Offline deaths are not reported.
void Game::sendPlayerKilled(int killer) {
	if (!online) return;
	NetFrame f;
	NetSmall::WritePlayerRespawn(f, NET_PLAYER_KILLED, player.playerId, killer);
	sendFrame(f);
}

void Game::sendShipChoice(int index) {
	NetFrame f;
	NetSmall::WriteShipChoice(f, index);
	sendFrame(f);
}

void Game::sendBoard(int shipId) {
	NetFrame f;
	NetSmall::WriteShipId(f, NET_BOARD, shipId);
	sendFrame(f);
}

// A flying ship sends only slot and state. Carrier, side and offset keep the record's defaults and
// are filled only while docking or docked.
void Game::sendDock() {
	Ship* ship = player.ship;
	if (!ship) return;
	DockInfo d;
	d.slot = player.playerId;
	d.shipState = ship->shipState;
	if (ship->shipState != SHIP_FLYING) {
		d.carrierId = ship->carrier ? ship->carrier->shipID : -1;
		d.dockSide = (unsigned char)ship->dockSide;
		d.dockOffset = ship->dockOffset;
	}
	NetFrame f;
	d.Write(f);
	sendFrame(f);
}

// ---------------------------------------------------------------------------
// Ship records

void Game::writeShipData(ShipData& d, const Ship* s) {
	// Cleared first, so the fields the other ship kind does not use (a turret's position, a hull's
	// rotation) go out as defaults.
	d = ShipData();
	d.isTurret = s->isTurret;
	if (s->isTurret) {
		d.rotation = s->rotation;
		d.angularVelocity = s->angularVelocity;
	} else {
		d.pos = s->pos;
		d.velocity = s->velocity;
		d.angularVelocity = s->angularVelocity;
		d.forward = s->forward;
		d.upAxis = s->upAxis;
		d.sideAxis = s->sideAxis;
	}
	d.currentHull = s->currentHull;
	d.currentShield = s->currentShield;
	d.currentWeaponSet = s->currentWeaponSet;
	// -1 means no target; readShipData maps -1 back to nullptr.
	d.targetId = s->targetShip ? s->targetShip->shipID : -1;
	d.lockCounter = s->lockCounter;
	d.hasCharge = 0;
	// Only the first gun of the current set reports its charge, and only if the set and gun
	// indices are inside the ship's arrays.
	int set = s->currentWeaponSet;
	if (s->weaponSetCount > 0 && set >= 0 && set < s->weaponSetCount && set < SHIP_WEAPON_SETS) {
		int gun = s->weaponSets[set].first;
		if (gun >= 0 && gun < s->laserCount && s->laserCannons) {
			d.hasCharge = 1;
			d.charge = s->laserCannons[gun].charge;
		}
	}
}

// Motion goes only into the network copy, which the ship blends toward;
// the combat state is taken over at once. The record was checked whole.
void Game::readShipData(const ShipData& d, Ship* s) {
	// A turret takes only the x and y of its angles and turn rate.
	if (s->isTurret) {
		s->netTurretAngles.x = d.rotation.x;
		s->netTurretAngles.y = d.rotation.y;
		s->netAngularVelocity.x = d.angularVelocity.x;
		s->netAngularVelocity.y = d.angularVelocity.y;
	} else {
		s->netPosition = d.pos;
		s->netVelocity = d.velocity;
		s->netAngularVelocity = d.angularVelocity;
		s->netForward = d.forward;
		s->netUp = d.upAxis;
		s->netSide = d.sideAxis;
	}
	s->currentHull = d.currentHull;
	s->currentShield = d.currentShield;
	s->currentWeaponSet = d.currentWeaponSet;
	// A target id naming no ship clears the target, as does one naming the ship itself.
	Ship* t = d.targetId == -1 ? nullptr : solarSystem.findShipFromID(d.targetId);
	s->targetShip = t == s ? nullptr : t;
	s->lockCounter = d.lockCounter;
	int set = s->currentWeaponSet;
	// The set is at least 0 because saneShipData checked it. The charge is copied to the set's
	// first gun and to the gun after it, each only if its index lies within laserCount.
	if (d.hasCharge && within(d.charge, NET_COORD_MAX) && s->weaponSetCount > 0 && set < s->weaponSetCount &&
	    s->laserCannons) {
		int gun = s->weaponSets[set].first;
		if (gun >= 0 && gun < s->laserCount) s->laserCannons[gun].charge = d.charge;
		if (gun + 1 >= 0 && gun + 1 < s->laserCount) s->laserCannons[gun + 1].charge = d.charge;
	}
}

// ---------------------------------------------------------------------------
// State sync

void Game::sendFull() {
	// A piloting player sends a PilotState for the ship, and any other player sends a BodyState
	// for the walking body.
	NetFrame f;
	Ship* ship = player.ship;
	if (ship && player.mode == PLAYER_PILOTING) {
		PilotState st;
		st.playerId = player.playerId;
		st.netTick = netTick;
		writeShipData(st.ship, ship);
		// The aim point is sent as its offset from the ship projected onto the ship's forward, up
		// and side axes.
		Vector a = ship->aimPoint - ship->pos;
		st.aimForward = a.dot(a, ship->forward);
		st.aimUp = a.dot(a, ship->upAxis);
		st.aimSide = a.dot(a, ship->sideAxis);
		Ship* sync = ship->syncShip;
		if (sync) {
			st.syncId = sync->shipID;
			writeShipData(st.sync, sync);
			st.aiMode = sync->aiMode;
			st.aiTimer = sync->aiTimer;
			st.rollDirection = sync->rollDirection;
			st.rollTimer = sync->rollTimer;
			sync->idleTicks = 0;
		} else {
			st.syncId = -1;
		}
		// Keys go as 0/1 bytes, as many as both key counts allow.
		for (int i = 0; i < KEY_COUNT && i < NET_KEY_COUNT; i++) st.keys[i] = player.keys[i] ? 1 : 0;
		st.Write(f);
	} else {
		Body& b = player.body;
		BodyState st;
		st.playerId = player.playerId;
		st.netTick = netTick;
		st.pos = b.pos;
		st.velocity = b.velocity;
		st.yaw = b.yaw;
		st.pitch = b.pitch;
		st.weapon = 0;
		// Weapon code 0 stands for no weapon or one not listed here. readBody then leaves the
		// receiver's weapon as it was.
		if (b.currentWeapon == &b.laserPistol) st.weapon = 1;
		else if (b.currentWeapon == &b.plasmaGun) st.weapon = 2;
		else if (b.currentWeapon == &b.chaingun) st.weapon = 3;
		st.ammo = b.currentWeapon ? b.currentWeapon->ammo : 0.0f;
		for (int i = 0; i < KEY_COUNT && i < NET_KEY_COUNT; i++) st.keys[i] = player.keys[i] ? 1 : 0;
		st.Write(f);
	}
	sendFrame(f);
}

bool Game::readFull(const NetFrame& f) {
	PilotState st;
	// The layouts of the records depend on the ships they are for.
	int slot = -1;
	// The slot at position 5 and the sync id at position 121 are peeked before the full decode.
	// ReadRelay needs to know whether each of the two records describes a turret.
	if (!f.getInt(5, slot)) return false;
	Player* r = remotePlayerAt(slot);
	if (!r || !r->ship) return false;
	Ship* ship = r->ship;
	st.ship.isTurret = ship->isTurret;
	int syncId = -1;
	if (!f.getInt(121, syncId)) return false;
	Ship* sync = syncId == -1 ? nullptr : solarSystem.findShipFromID(syncId);
	// The sender cannot sync its own ship or the local player's ship; such an id is treated as no
	// sync ship.
	if (sync == ship || (sync && sync == player.ship)) sync = nullptr;
	st.sync.isTurret = sync ? sync->isTurret : 0;
	// The decoded player id must match the peeked slot, so the layout chosen above belongs to the
	// ship it is applied to.
	if (!st.ReadRelay(f) || st.playerId != slot) return false;
	if (!saneShipData(st.ship)) return false;
	if (!within(st.aimForward, NET_COORD_MAX) || !within(st.aimUp, NET_COORD_MAX) ||
	    !within(st.aimSide, NET_COORD_MAX))
		return false;
	// The sync record is only checked, and later applied, when its ship exists here.
	if (sync && !saneShipData(st.sync)) return false;

	// Taken before netTick is replaced below, so the age is measured against the previous server
	// tick.
	int age = netPredictAge(netTick, st.netTick);
	readShipData(st.ship, ship);
	ship->aimPoint = Vector(st.aimForward, st.aimUp, st.aimSide);
	if (sync) {
		readShipData(st.sync, sync);
		sync->aiMode = st.aiMode;
		sync->aiTimer = st.aiTimer;
		sync->rollDirection = st.rollDirection;
		sync->rollTimer = st.rollTimer;
		sync->netPredict(age);
		sync->idleTicks = -30;
	}
	// Key slot 13 (boost) has no byte in the relay: it reads as up.
	for (int i = 0; i < KEY_COUNT && i < NET_KEY_COUNT; i++) {
		r->keys[i] = st.keys[i] ? 1 : 0;
		// Hold counters restart for every key not held at exactly 1.
		if (st.keys[i] != 1) r->holdCounters[i] = 0;
	}
	r->check_for_movement();
	ship->netPredict(age);
	// The next frame's age is measured from this server tick.
	netTick = st.serverTick;
	return true;
}

bool Game::readBody(const NetFrame& f) {
	BodyState st;
	// Unlike readFull, the whole record decodes first because a body state has a single layout.
	if (!st.ReadRelay(f)) return false;
	Player* r = remotePlayerAt(st.playerId);
	if (!r) return false;
	if (!within(st.pos, NET_COORD_MAX) || !within(st.velocity, NET_SPEED_MAX) || !within(st.yaw, NET_ANGLE_MAX) ||
	    !within(st.pitch, NET_ANGLE_MAX) || !within(st.ammo, NET_COORD_MAX))
		return false;
	Body& b = r->body;
	b.netPos = st.pos;
	b.netVel = st.velocity;
	b.netYaw = st.yaw;
	b.netPitch = st.pitch;
	if (st.weapon == 1) b.currentWeapon = &b.laserPistol;
	else if (st.weapon == 2) b.currentWeapon = &b.plasmaGun;
	else if (st.weapon == 3) b.currentWeapon = &b.chaingun;
	// Ammo goes to the current weapon, which is the previous one if the code was 0.
	if (b.currentWeapon) b.currentWeapon->ammo = st.ammo;
	for (int i = 0; i < KEY_COUNT && i < NET_KEY_COUNT; i++) r->keys[i] = st.keys[i] ? 1 : 0;
	r->check_for_movement();
	b.netPredict(netPredictAge(netTick, st.netTick));
	netTick = st.serverTick;
	return true;
}

bool Game::syncPiloting(const NetFrame& f) {
	PilotingInfo in;
	if (!in.Read(f)) return false;
	Player* r = remotePlayerAt(in.playerId);
	if (!r || !r->ship) return false;
	// The eye and view angles are checked even when walking, where they are not used.
	if (!within(in.eye, NET_COORD_MAX) || !within(in.viewYaw, NET_ANGLE_MAX) || !within(in.viewPitch, NET_ANGLE_MAX) ||
	    !within(in.shipPos, NET_COORD_MAX) || !within(in.shipVelocity, NET_SPEED_MAX))
		return false;
	if (in.piloting) {
		r->mode = PLAYER_PILOTING;
		r->body.netPos = in.eye;
		r->body.netYaw = in.viewYaw;
		r->body.netPitch = in.viewPitch;
	} else {
		r->mode = PLAYER_WALKING;
	}
	// The position and velocity go to the ship the player had so far, before any switch below.
	r->ship->netPosition = in.shipPos;
	r->ship->netVelocity = in.shipVelocity;
	Ship* s = solarSystem.findShipFromID(in.shipId);
	// An unknown ship, or the local player's own, ends the handling with the mode already applied;
	// the frame still counts as handled.
	if (!s || s == player.ship) return true;
	// Only a piloting player is moved to the named ship; a walking one only changes that ship's
	// remote flag.
	if (r->mode == PLAYER_PILOTING) r->ship = s;
	s->remotePiloted = in.piloting ? 1 : 0;
	return true;
}

void Game::sendPilotingInfo(int piloting) {
	Ship* ship = player.ship;
	if (!ship) return;
	Body& b = player.body;
	PilotingInfo in;
	in.playerId = player.playerId;
	in.shipId = ship->shipID;
	in.piloting = piloting ? 1 : 0;
	// The eye is the body's position plus its camera offset. The view angles include the offsets
	// the camera is turning toward.
	in.eye = b.pos + b.cameraOffset;
	in.viewYaw = b.yaw + b.yawOffsetTarget;
	in.viewPitch = b.pitch + b.pitchOffsetTarget;
	in.shipPos = ship->pos;
	in.shipVelocity = ship->velocity;
	NetFrame f;
	in.Write(f, NET_PILOTING);
	sendFrame(f);
}

// Matches the killer id recorded on the own ship against each remote player's ship. It returns
// that player's id, or -1 when the own ship is gone or no player's ship matches.
int Game::findAttackingPlayerNum() {
	Ship* own = player.ship;
	if (!own) return -1;
	for (int i = 0; i < remotePlayerCount && i < MAX_REMOTE_PLAYERS; i++) {
		Player* r = remotePlayers[i];
		if (r && r->ship && r->ship->shipID == own->killerID) return r->playerId;
	}
	return -1;
}

void Game::syncShips() {
	Ship* own = player.ship;
	for (Ship* s = solarSystem.shipList; s; s = s->nextShip) {
		// Only ships with a positive pendingKill are handled. Value 1 is scored and reported, and
		// any other positive value is cleared without a report.
		if (s->pendingKill <= 0) continue;
		if (s->pendingKill == 1) {
			int fac = menu.selectedFaction;
			if (own && s->killerID == own->shipID && s->allegiance >= 0 && fac >= 0 && fac < FACTION_COUNT) {
				// Scoring: 1000 for a ship, 10000 for a capital ship, but types 3, 5 and 11 give
				// 2000 even if capital. The sign is negative for the own allegiance, so a capital
				// of type 5 on the own side gives -2000.
				int value = 1000;
				if (s->isCapitalShip()) value = 10000;
				if (s->netShipType == 3 || s->netShipType == 5 || s->netShipType == 11) value = 2000;
				if (s->allegiance == own->allegiance) value = -value;
				menu.factionScore[fac] += value;
				player.scoreFlashTimer = 250;
			}
			// Losing the own ship deletes the selected character.
			if (s == own) menu.deleteCharacter(menu.selectedFaction, menu.selectedCharacter);
			NetFrame f;
			// A killer is reported only for the own ship; any other ship goes with -1.
			NetSmall::WriteShipDestroyed(f, s->shipID, s == own ? findAttackingPlayerNum() : -1);
			sendFrame(f);
		}
		s->pendingKill = 0;
	}
}

// ---------------------------------------------------------------------------
// Ship lists

static bool saneListRecord(const ShipListRecord& r) {
	return within(r.pos, NET_COORD_MAX) && within(r.forward, NET_AXIS_MAX) && within(r.upAxis, NET_AXIS_MAX) &&
	       within(r.sideAxis, NET_AXIS_MAX) && within(r.rotForce, NET_TURN_MAX) && within(r.dockOffset, NET_COORD_MAX);
}

// Every record is checked before anything is built, so a bad list adds no ships at all.
bool Game::readShipList(const ShipList& list) {
	for (int i = 0; i < list.count; i++)
		if (!saneListRecord(list.records[i])) return false;

	ShipListAck ack;
	ack.slot = -1;
	ack.count = 0;
	// The list's slot becomes the local player's id only while it has none. Otherwise the ack
	// carries slot -1 and no name.
	if (list.slot >= 0 && list.slot < MAX_REMOTE_PLAYERS && player.playerId < 0) {
		player.playerId = list.slot;
		player.body.playerId = list.slot;
		ack.slot = list.slot;
		snprintf(ack.name, sizeof(ack.name), "%s", player.name);
	}
	for (int i = 0; i < list.count; i++) {
		const ShipListRecord& rec = list.records[i];
		const char* file = netShipFile(rec.shipType);
		if (!file) continue;
		// The count is taken before and after each add. A ship added from 10 that leaves 13
		// reports 2 extra ships in its ack entry.
		solarSystem.calculateNumLevelShips();
		int before = solarSystem.numLevelShips;
		if (before >= NET_LEVEL_SHIPS_MAX) continue;
		Ship* s = AddShip(file, 1);
		if (!s) continue;
		s->netShipType = (unsigned char)rec.shipType;
		// An adopted record always takes the server's id. Otherwise the local id is only raised to
		// it: local 5 and server 9 give 9, while local 12 keeps 12, and the ack reports both.
		if (rec.adopt || s->shipID < rec.shipId) s->shipID = (short)rec.shipId;
		if (rec.adopt) {
			s->currentHull = rec.currentHull;
			s->currentShield = rec.currentShield;
		}
		solarSystem.calculateNumLevelShips();
		ShipListAckEntry& e = ack.entries[ack.count++];
		e.serverId = rec.shipId;
		e.shipId = s->shipID;
		e.extraShips = solarSystem.numLevelShips - before - 1;
		e.currentHull = s->currentHull;
		e.currentShield = s->currentShield;

		s->pos = rec.pos;
		s->forward = rec.forward;
		s->upAxis = rec.upAxis;
		s->sideAxis = rec.sideAxis;
		s->rotForce = rec.rotForce;
		s->dockOffset = rec.dockOffset;
		s->dockSide = (signed char)rec.dockSide;
		// Any state value beyond SHIP_INACTIVE is read as flying.
		s->shipState = rec.shipState <= SHIP_INACTIVE ? (unsigned char)rec.shipState : SHIP_FLYING;
		Ship* c = solarSystem.findShipFromID(rec.carrierId);
		s->carrier = c == s ? nullptr : c;
		if (s->shipState != SHIP_FLYING) {
			// A docked ship with an offset under one unit is first placed at the carrier's docking
			// station by spawnShip.
			if (s->shipState == SHIP_DOCKED && s->carrier && s->dockOffset.magnitude() < 1.0f) spawnShip(s, s->carrier);
			// A docking or docked ship without its carrier has nothing to
			// hold on to: it flies.
			if (s->carrier) s->calculateDestinationPosition();
			else s->shipState = SHIP_FLYING;
		}
		// A ship driven by the net starts its network copy at its current pose, so blending begins
		// where it stands.
		if (rec.netDriven) {
			s->aiControlled = AI_CONTROL_ON;
			s->remotePiloted = 1;
			s->netPosition = s->pos;
			s->netSide = s->sideAxis;
			s->netUp = s->upAxis;
			s->netForward = s->forward;
			s->idleTicks = -30;
		}
		solarSystem.setAllegiance(s, rec.allegiance);
		solarSystem.setTurretIDs(s);
		s->setPlayerBase(&player.body);
	}
	// The ack goes out even when no record produced a ship.
	NetFrame answer;
	ack.Write(answer);
	sendFrame(answer);
	return true;
}

bool Game::deleteNetShip(int id) {
	Ship* s = solarSystem.findShipFromID(id);
	// Rejects an id naming no ship and refuses the local player's own ship.
	if (!s || s == player.ship) return false;	// the own ship leaves only with the area
	// Remote players and the own target drop the ship before it is deleted, so no pointer to it
	// remains.
	for (int i = 0; i < remotePlayerCount && i < MAX_REMOTE_PLAYERS; i++)
		if (remotePlayers[i] && remotePlayers[i]->ship == s) remotePlayers[i]->ship = nullptr;
	if (player.ship && player.ship->targetShip == s) player.ship->targetShip = nullptr;
	solarSystem.DeleteShip(s);
	return true;
}

// ---------------------------------------------------------------------------
// Participants

static bool saneArea(const AreaSetup& a) {
	// The integer nebula sizes and radii are converted to float for the same coordinate bound.
	return within(a.nebulaColour, NET_AXIS_MAX) && within(a.nebulaPos, NET_COORD_MAX) &&
	       within(a.sunPos, NET_COORD_MAX) && within(a.planetPos[0], NET_COORD_MAX) &&
	       within(a.planetPos[1], NET_COORD_MAX) && within(a.planetSpin[0], NET_ANGLE_MAX) &&
	       within(a.planetSpin[1], NET_ANGLE_MAX) && within((float)a.nebulaSize, NET_COORD_MAX) &&
	       within((float)a.nebulaRadiusXZ, NET_COORD_MAX) && within((float)a.nebulaRadiusY, NET_COORD_MAX);
}

void Game::setupArea(const AreaSetup& a) {
	solarSystem.useSun = a.useSun;
	solarSystem.sun.pos = a.sunPos;
	// A negative count means no nebula; larger counts are cut to NET_NEBULA_MAX.
	if (a.nebulaCount >= 0) {
		int count = a.nebulaCount > NET_NEBULA_MAX ? NET_NEBULA_MAX : a.nebulaCount;
		Nebulae* n = solarSystem.AddNebulae(a.nebulaPos, count, (float)a.nebulaSize, (float)a.nebulaRadiusXZ,
		                                    (float)a.nebulaRadiusY);
		if (n) {
			n->setPos(a.nebulaPos);
			n->colour = a.nebulaColour;
		}
	}
	for (int k = 0; k < 2; k++) {
		// Without a sun, the first planet's position is taken as the sun's, so the light comes
		// from that planet.
		if (k == 0 && a.useSun == 0) solarSystem.sun.pos = a.planetPos[0];
		int type = a.planetType[k];
		// Types outside 0 to 8 add no planet.
		if (type >= 0 && type <= 8)
			solarSystem.AddPlanet(netPlanetFiles[type], a.planetPos[k], Vector(0, a.planetSpin[k], 0),
			                      Vector(1, 1, 1), 0.0f);
	}
	Vector sunDir = solarSystem.sun.pos;
	// A zero position stays a zero direction instead of being normalised.
	if (sunDir.magnitude() > 0.0f) sunDir.normalize();
	solarSystem.sunDirection = sunDir;
	// Checked before the current faces go: an unknown set keeps the sky.
	solarSystem.loadSkySet(a.skyScape);
}

void Game::chooseAreaMusic(int useSun) {
	Ship* own = player.ship;
	// With no enemies in the well, the calm track is loaded once and musicState becomes 2.
	if (!solarSystem.enemiesInWell(own ? own->allegiance : ALLEGIANCE_SERVICE)) {
		if (musicState != 2) {
			sound.LoadTrack("Music/The Odyssey.ogg");
			musicState = 2;
		}
		return;
	}
	// In a hostile area, two times out of three the current hostile music continues if the sun
	// flag is unchanged.
	if (musicState == 1 && rand() % 3 != 0 && lastHostility == (useSun != 0)) return;
	static const char* const pairs[2][2] = {{"Music/Space Station.ogg", "Music/Safeguard to Liberty.ogg"},
	                                        {"Music/Soar Among The Stars.ogg", "Music/Interstellar Conflict.ogg"}};
	// The row is chosen by the sun flag and the track at random. A track already playing is not
	// reloaded.
	const char* track = pairs[useSun != 0][rand() % 2];
	if (strcmp(sound.trackPath, track) != 0) sound.LoadTrack(track);
	musicState = 1;
	lastHostility = useSun != 0;
}

bool Game::addPlayer(const NetFrame& f) {
	PlayerInfo in;
	if (!in.Read(f)) return false;
	int slot = in.slot;
	if (slot == player.playerId) {
		Ship* s = solarSystem.findShipFromID(in.shipId);
		// The own ship must be one the ship list made: without it there is
		// nothing to fly, and the announcement is dropped.
		if (!s) return false;
		// The area is checked only for the first announcement. Later ones only bind the ship and
		// return before any setup.
		if (!online && (!in.areaOk || !saneArea(in.area))) return false;
		player.ship = s;
		player.SetShip(s);
		solarSystem.p1Ship = s;
		if (online) return true;
		setupArea(in.area);
		gravityWell* previous = currentWell;
		// Moving between two different wells places the ship 4000 units from the centre, toward
		// where the previous well lies. A previous well at (10,0) from the new one gives position
		// (4000,0,0); the map's y becomes the ship's z.
		currentWell = findWell(in.area.wellIndex);
		if (previous && currentWell && previous != currentWell) {
			Vector d = previous->pos - currentWell->pos;
			d.z = 0;
			if (d.magnitude() > 0.0f) d.normalize();
			s->pos = Vector(4000.0f * d.x, 0.0f, 4000.0f * d.y);
		} else if (!previous) {
			// The name is cut to the Player's 51 characters.
			snprintf(player.name, sizeof(player.name), "%s", in.name);
			char text[MESSAGE_LENGTH];
			snprintf(text, sizeof(text), "Welcome Player: %s", player.name);
			PrintMessage(text);
		}
		chooseAreaMusic(in.area.useSun);
		connect();
		return true;
	}

	// A slot already filled only has its ship rebound, and only when the announcement carries one.
	Player* known = remotePlayers[slot];
	if (known) {
		if (in.hasShip) {
			Ship* s = solarSystem.findShipFromID(in.shipId);
			if (s == player.ship) s = nullptr;
			known->ship = s;
			if (s && in.piloting) s->remotePiloted = 1;
		}
		return true;
	}

	Player* r = new Player();
	remotePlayers[slot] = r;
	r->SetSound(&sound);
	r->init(&solarSystem);
	r->setLevel(&solarSystem, &interior);
	r->playerId = slot;
	r->body.playerId = slot;
	snprintf(r->name, sizeof(r->name), "%s", in.name);
	r->kills = in.kills;
	// The loops over remote players stop at remotePlayerCount, so it is raised to cover this slot.
	// Slot 3 with a count of 1 makes it 4.
	if (slot + 1 > remotePlayerCount) remotePlayerCount = slot + 1;
	r->body.isRemote = true;
	// Every crew member starts at the fighter's pilot seat.
	interior.initPlayer("Levels/FighterInterior.txt", &r->body);
	if (in.hasShip) {
		Ship* s = solarSystem.findShipFromID(in.shipId);
		// A remote player is never bound to the local player's ship here.
		if (s && s != player.ship) {
			r->ship = s;
			s->remotePiloted = 1;
		}
	}
	char text[MESSAGE_LENGTH];
	snprintf(text, sizeof(text), "%s has entered the game", r->name);
	PrintMessage(text);
	return true;
}

bool Game::removePlayer(int slot) {
	Player* r = remotePlayerAt(slot);
	if (!r) return false;
	char msg[MESSAGE_LENGTH];
	snprintf(msg, sizeof(msg), "%s left the game.", r->name);
	PrintMessage(msg);
	// The message is printed first, while the name still exists.
	deleteRemotePlayer(slot);
	return true;
}

void Game::deleteRemotePlayer(int slot) {
	if (!validSlot(slot)) return;
	Player* r = remotePlayers[slot];
	if (!r) return;
	// The ship is no longer marked remote-piloted once its player is gone.
	if (r->ship) r->ship->remotePiloted = 0;
	// The interior's crew list must not keep the freed body.
	interior.deleteBodyFromList(&r->body);
	remotePlayers[slot] = nullptr;
	delete r;
}

// Every slot is cleared, not only those below remotePlayerCount.
void Game::removeRemotePlayers() {
	for (int i = 0; i < MAX_REMOTE_PLAYERS; i++) deleteRemotePlayer(i);
	remotePlayerCount = 0;
}

// The crew member joins the local ship, enters the interior's crew list, and snaps to the next
// network position.
bool Game::plusPlayer(int slot) {
	Player* r = remotePlayerAt(slot);
	if (!r || !player.ship) return false;
	r->ship = player.ship;
	interior.addBodyToList(&r->body);
	r->body.snapToNet = true;
	return true;
}

bool Game::plusPlayer(const NetFrame& f) {
	int slot = -1;
	return NetSmall::ReadCrewJoined(f, slot) && plusPlayer(slot);
}

bool Game::addPlayers(const NetFrame& f) {
	int slots[NET_CREW_MAX];
	int n = 0;
	if (!NetSmall::ReadCrewList(f, slots, n)) return false;
	// Slots that name nobody are skipped, and the frame is still accepted.
	for (int i = 0; i < n; i++) plusPlayer(slots[i]);
	return true;
}

bool Game::delPlayer(const NetFrame& f) {
	int slot = -1, shipId = -1;
	if (!NetSmall::ReadCrewLeft(f, slot, shipId)) return false;
	Player* r = remotePlayerAt(slot);
	if (!r) return false;
	Ship* s = solarSystem.findShipFromID(shipId);
	// The crew member goes to the named ship, or to none when it is unknown or is the local ship,
	// and leaves the interior.
	r->ship = s == player.ship ? nullptr : s;
	interior.deleteBodyFromList(&r->body);
	return true;
}

bool Game::readNetDock(const NetFrame& f) {
	DockInfo d;
	if (!d.Read(f)) return false;
	Player* r = remotePlayerAt(d.slot);
	if (!r || !r->ship) return false;
	Ship* ship = r->ship;
	// State 0 undocks the sender's ship.
	if (d.shipState == 0) {
		ship->Dock(nullptr, 0);
		return true;
	}
	// A ship already docking or docked ignores further dock requests.
	if (ship->shipState != SHIP_FLYING) return true;
	Ship* carrier = solarSystem.findShipFromID(d.carrierId);
	if (!carrier || carrier == ship || !within(d.dockOffset, NET_COORD_MAX)) return false;
	ship->dockOffset = d.dockOffset;
	ship->Dock(carrier, (signed char)d.dockSide);
	ship->calculateDestinationPosition();
	return true;
}

void Game::creditKill(int killer) {
	// A negative killer credits nobody, and an unknown slot is ignored.
	if (killer < 0) return;
	if (killer == player.playerId) player.kills++;
	else if (Player* r = remotePlayerAt(killer)) r->kills++;
}

bool Game::destroyShip(int id, int killer) {
	creditKill(killer);
	Ship* s = solarSystem.findShipFromID(id);
	// The own ship records the killer's name before destruction, or an empty name if the killer is
	// unknown.
	if (s && s == player.ship) {
		Player* by = killer == player.playerId ? &player : remotePlayerAt(killer);
		s->harm.set(HARM_SERVER, by ? by->name : "", -1, false);
	}
	if (s) solarSystem.destroyShip(s);
	// An unknown id is still accepted; the kill is credited anyway.
	return true;
}

bool Game::spawnPlayer(const NetFrame& f) {
	int slot = -1, killer = -1;
	if (!NetSmall::ReadPlayerRespawn(f, slot, killer)) return false;
	Player* p = participantAt(slot);
	if (!p) return false;
	Ship* s = p->ship;
	// The body is placed at the first docking station's offset, or at the interior's pilot marker
	// when the ship has none.
	if (s && s->dockingStations) p->body.pos = s->dockingStations->offset;
	else p->body.pos = interior.pilotMarker.pos;
	p->body.health = 100;
	creditKill(killer);
	return true;
}

void Game::spawnShip(Ship* ship, Ship* carrier) {
	if (!ship || !carrier || ship == carrier) return;
	ship->carrier = carrier;
	// Updated first so its position and rotation are current. The ship then appears 5.5 units
	// below and 5 behind the first docking station.
	carrier->update();
	LevelMarker* m = carrier->dockingStations;
	if (!m) return;
	Vector p = carrier->pos + carrier->getRotationMatrix() * m->offset - carrier->upAxis * 5.5f -
	           carrier->forward * 5.0f;
	solarSystem.respawnShip(ship, p, carrier);
}

// The names show at the ships' markers, cut to pilotName's 31 characters.
void Game::setPlayerShipNames() {
	// Every name is cleared first, so ships no longer piloted show none.
	for (Ship* s = solarSystem.shipList; s; s = s->nextShip) s->pilotName[0] = 0;
	for (int i = 0; i < remotePlayerCount && i < MAX_REMOTE_PLAYERS; i++) {
		Player* r = remotePlayers[i];
		if (r && r->ship) snprintf(r->ship->pilotName, sizeof(r->ship->pilotName), "%s", r->name);
	}
}

// ---------------------------------------------------------------------------
// The well map

bool Game::readWells(const NetFrame& f) {
	WellsFrame w;
	if (!w.Read(f)) return false;
	// A frame holds either wells or links. Wells are all checked before any is added, and their
	// map positions are scaled by 0.1.
	if (!w.links) {
		for (int j = 0; j < w.count; j++)
			if (!within(w.wells[j].x, NET_COORD_MAX) || !within(w.wells[j].y, NET_COORD_MAX) ||
			    !within(w.wells[j].radius, NET_COORD_MAX))
				return false;
		for (int j = 0; j < w.count; j++) {
			gravityWell* g = addWell(0.1f * w.wells[j].x, 0.1f * w.wells[j].y, 0.0f, w.wells[j].radius);
			if (g) g->owner = (unsigned char)w.wells[j].owner;
		}
		return true;
	}
	// A link sent again is not stored twice: it would take a real link's
	// place among a well's three.
	for (int j = 0; j < w.count; j++) {
		gravityWell* a = findWell(w.wellLinks[j].a);
		gravityWell* b = findWell(w.wellLinks[j].b);
		// Links naming unknown wells, or a well to itself, are skipped.
		if (a && b && a != b && !areWellsConnected(a, b)) connectWell(a, b);
	}
	return true;
}

void Game::wellsAnswer(const NetFrame& wells, NetFrame& answer) {
	int fac = menu.selectedFaction, c = menu.selectedCharacter;
	int type = 0;
	// Type 0 is used when no valid character is selected. Factions other than the three listed
	// answer with allegiance code 0.
	if (fac >= 0 && fac < FACTION_COUNT && c >= 0 && c < MAX_CHARACTERS) type = menu.characters[fac][c].shipType;
	int code = fac == FACTION_SERVICE ? ALLEGIANCE_SERVICE
	         : fac == FACTION_PIRATE  ? ALLEGIANCE_PIRATE
	         : fac == FACTION_ALIEN   ? ALLEGIANCE_ALIEN
	                                  : 0;
	netWellsAnswer(wells, type, code, answer);
}

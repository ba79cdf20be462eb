/*
 * Converts the game's network records to and from fixed-size NetFrames, with every field at a
 * fixed byte offset. Top-level Write methods clear the frame, set byte 0 to the kind and place
 * each field. Nested records (ShipData, ShipListRecord, AreaSetup) write into a frame their owner
 * has already cleared, at an offset the owner gives. Read methods check the kind, then read the
 * same offsets through a NetReader whose ok flag gathers any failure, and return that flag. Client
 * and relay forms share one helper; the relay form is shifted by 4 bytes so the server tick fits
 * at [1..4].
 */
#include "NetRecords.h"

#include <cstdlib>
#include <cstring>
#include <cstdio>

// Copies a received name of len bytes (NUL included) from [at]; stops at an
// inner NUL. out holds NET_NAME_MAX bytes.
static void readName(const NetFrame& f, int at, int len, char* out) {
	// n counts characters without the NUL: len 5 allows at most 4 characters.
	int n = len - 1;
	// Leaves room in out for the terminating NUL.
	if (n > NET_NAME_MAX - 1) n = NET_NAME_MAX - 1;
	// Stops the copy at the frame's end even if the caller passed a len that reaches past it.
	if (at + n > NET_FRAME_SIZE) n = NET_FRAME_SIZE - at;
	int i = 0;
	while (i < n && f.bytes[at + i] != 0) {
		out[i] = (char)f.bytes[at + i];
		i++;
	}
	// i is at most NET_NAME_MAX - 1, so out is always terminated inside its buffer.
	out[i] = 0;
}

// A killer slot: negative is none (-1), above 15 is bad.
static int killerSlot(NetReader& r, int at) {
	int k = r.int32(at);
	// Every negative value becomes -1, so callers test only for -1.
	if (k < 0) return -1;
	// An out-of-range killer fails the reader but is still returned; the caller must drop the
	// frame when Read returns false.
	if (k >= NET_SLOTS) r.ok = false;
	return k;
}

// ---------------------------------------------------------------- ShipData

ShipData::ShipData()
	: isTurret(0), currentHull(0), currentShield(0), currentWeaponSet(0), targetId(-1),
	  lockCounter(0), hasCharge(0), charge(0.0f) {}

void ShipData::Write(NetFrame& f, int at) const {
	// The turret layout fills only +0..+15; +16..+71 keep whatever the caller's cleared frame
	// held.
	if (isTurret) {
		f.putFloat(at + 0, rotation.x);
		f.putFloat(at + 4, rotation.y);
		f.putFloat(at + 8, angularVelocity.x);
		f.putFloat(at + 12, angularVelocity.y);
	} else {
		f.putVector(at + 0, pos);
		f.putVector(at + 12, velocity);
		f.putVector(at + 24, angularVelocity);
		f.putVector(at + 36, forward);
		f.putVector(at + 48, upAxis);
		f.putVector(at + 60, sideAxis);
	}
	f.putInt(at + 72, currentHull);
	f.putInt(at + 76, currentShield);
	f.putInt(at + 80, currentWeaponSet);
	// -1 is written as a full int so all four bytes are set; other ids take two bytes, leaving
	// +86..+87 untouched.
	if (targetId < 0) f.putInt(at + 84, -1);
	else f.putShort(at + 84, targetId);
	f.putInt(at + 88, lockCounter);
	// Without a charge, +92..+95 stay as cleared, and Read decides from what it finds there.
	if (hasCharge) f.putFloat(at + 92, charge);
}

bool ShipData::Read(const NetFrame& f, int at) {
	NetReader r(f);
	// isTurret is not on the wire, so it must be set before this call or the motion fields are
	// read with the wrong layout.
	if (isTurret) {
		rotation = Vector(r.float32(at + 0), r.float32(at + 4), 0.0f);
		angularVelocity = Vector(r.float32(at + 8), r.float32(at + 12), 0.0f);
	} else {
		pos = r.vec(at + 0);
		velocity = r.vec(at + 12);
		angularVelocity = r.vec(at + 24);
		forward = r.vec(at + 36);
		upAxis = r.vec(at + 48);
		sideAxis = r.vec(at + 60);
	}
	currentHull = r.int32(at + 72);
	currentShield = r.int32(at + 76);
	currentWeaponSet = r.int32(at + 80);
	targetId = r.int16(at + 84);	// FF FF FF FF reads as -1
	lockCounter = r.int32(at + 88);
	// The charge is there only when the sender's weapon set had a cannon;
	// the receiver decides, so a missing (non-finite) one is no error.
	float c = 0.0f;
	// getFloat is called on the frame, not on r, so a missing charge leaves r.ok untouched.
	hasCharge = f.getFloat(at + 92, c) ? 1 : 0;
	charge = hasCharge ? c : 0.0f;
	return r.ok;
}

// -------------------------------------------------------------- PilotState

PilotState::PilotState()
	: serverTick(0), playerId(0), netTick(0), aimForward(0.0f), aimUp(0.0f), aimSide(0.0f),
	  syncId(-1), aiMode(0), aiTimer(0), rollDirection(0), rollTimer(0) {
	memset(keys, 0, sizeof(keys));
}

// The client's layout from [1]; the relay's is the same shifted by b = 4
// and one key short.
static void writePilot(const PilotState& s, NetFrame& f, int b, int keyCount) {
	// With b = 0 the player id sits at [1..4]; with b = 4 (relay) it sits at [5..8], after the
	// server tick.
	f.putInt(b + 1, s.playerId);
	f.putInt(b + 5, s.netTick);
	// The ship takes the 96 bytes from b + 9 to b + 104.
	s.ship.Write(f, b + 9);
	f.putFloat(b + 105, s.aimForward);
	f.putFloat(b + 109, s.aimUp);
	f.putFloat(b + 113, s.aimSide);
	f.putInt(b + 117, s.syncId);
	// With no sync ship, b + 121..b + 232 stay zero from the cleared frame.
	if (s.syncId != -1) {
		s.sync.Write(f, b + 121);
		f.putInt(b + 217, s.aiMode);
		f.putInt(b + 221, s.aiTimer);
		f.putInt(b + 225, s.rollDirection);
		f.putInt(b + 229, s.rollTimer);
	}
	// Keys start at 233 in the client frame and at 237 in the relay frame.
	f.putBytes(b + 233, s.keys, keyCount);
}

static bool readPilot(PilotState& s, const NetFrame& f, int b, int keyCount) {
	NetReader r(f);
	s.playerId = r.slot(b + 1);
	s.netTick = r.int32(b + 5);
	// ShipData::Read uses its own reader, so its result is folded into r.ok here; ship.isTurret
	// must already be set.
	if (!s.ship.Read(f, b + 9)) r.ok = false;
	s.aimForward = r.float32(b + 105);
	s.aimUp = r.float32(b + 109);
	s.aimSide = r.float32(b + 113);
	s.syncId = r.int32(b + 117);
	if (s.syncId != -1) {
		if (!s.sync.Read(f, b + 121)) r.ok = false;
		s.aiMode = r.int32(b + 217);
		s.aiTimer = r.int32(b + 221);
		s.rollDirection = r.int32(b + 225);
		s.rollTimer = r.int32(b + 229);
	} else {
		// Clears values left over from an earlier frame, so they cannot be mistaken for this
		// one's.
		s.aiMode = s.aiTimer = s.rollDirection = s.rollTimer = 0;
	}
	// Zeroing first means a key the relay form does not carry reads as 0.
	memset(s.keys, 0, sizeof(s.keys));
	for (int i = 0; i < keyCount; i++) s.keys[i] = (unsigned char)r.byte(b + 233 + i);
	return r.ok;
}

void PilotState::Write(NetFrame& f) const {
	// Clearing matters because writePilot skips the sync block and, for the relay, the last key
	// byte.
	f.clear();
	f.bytes[0] = NET_PILOT_STATE;
	writePilot(*this, f, 0, NET_KEY_COUNT);
}

bool PilotState::Read(const NetFrame& f) {
	if (f.kind() != NET_PILOT_STATE) return false;
	// The client frame carries no server tick, so any earlier one is reset.
	serverTick = 0;
	return readPilot(*this, f, 0, NET_KEY_COUNT);
}

void PilotState::WriteRelay(NetFrame& f) const {
	f.clear();
	f.bytes[0] = NET_PILOT_RELAY;
	// The tick occupies [1..4], which is why the shared layout is shifted by 4.
	f.putInt(1, serverTick);
	writePilot(*this, f, 4, NET_KEY_COUNT - 1);	// KEY_BOOST has no byte
}

bool PilotState::ReadRelay(const NetFrame& f) {
	if (f.kind() != NET_PILOT_RELAY) return false;
	NetReader r(f);
	serverTick = r.int32(1);
	// Combines the tick read with the pilot read, because each uses its own reader.
	return readPilot(*this, f, 4, NET_KEY_COUNT - 1) && r.ok;
}

// --------------------------------------------------------------- BodyState

BodyState::BodyState()
	: serverTick(0), playerId(0), netTick(0), yaw(0.0f), pitch(0.0f), weapon(0), ammo(0.0f) {
	memset(keys, 0, sizeof(keys));
}

static void writeBody(const BodyState& s, NetFrame& f, int b) {
	f.putInt(b + 1, s.playerId);
	f.putInt(b + 5, s.netTick);
	// Position and velocity are 12-byte vectors at [9..20] and [21..32], plus b.
	f.putVector(b + 9, s.pos);
	f.putVector(b + 21, s.velocity);
	f.putFloat(b + 33, s.yaw);
	f.putFloat(b + 37, s.pitch);
	f.putInt(b + 41, s.weapon);
	f.putFloat(b + 45, s.ammo);
	// Unlike the pilot relay, the body relay carries all NET_KEY_COUNT keys.
	f.putBytes(b + 49, s.keys, NET_KEY_COUNT);
}

static bool readBody(BodyState& s, const NetFrame& f, int b) {
	NetReader r(f);
	s.playerId = r.slot(b + 1);
	s.netTick = r.int32(b + 5);
	s.pos = r.vec(b + 9);
	s.velocity = r.vec(b + 21);
	s.yaw = r.float32(b + 33);
	s.pitch = r.float32(b + 37);
	s.weapon = r.int32(b + 41);
	s.ammo = r.float32(b + 45);
	for (int i = 0; i < NET_KEY_COUNT; i++) s.keys[i] = (unsigned char)r.byte(b + 49 + i);
	return r.ok;
}

void BodyState::Write(NetFrame& f) const {
	f.clear();
	f.bytes[0] = NET_BODY_STATE;
	writeBody(*this, f, 0);
}

bool BodyState::Read(const NetFrame& f) {
	if (f.kind() != NET_BODY_STATE) return false;
	// The client frame has no server tick, so a stale one is cleared.
	serverTick = 0;
	return readBody(*this, f, 0);
}

void BodyState::WriteRelay(NetFrame& f) const {
	f.clear();
	f.bytes[0] = NET_BODY_RELAY;
	f.putInt(1, serverTick);
	writeBody(*this, f, 4);
}

bool BodyState::ReadRelay(const NetFrame& f) {
	if (f.kind() != NET_BODY_RELAY) return false;
	NetReader r(f);
	serverTick = r.int32(1);
	// Both readers must succeed for the relay frame to be accepted.
	return readBody(*this, f, 4) && r.ok;
}

// ------------------------------------------------------------ PilotingInfo

PilotingInfo::PilotingInfo() : playerId(0), shipId(-1), piloting(0), viewYaw(0.0f), viewPitch(0.0f) {}

// kind is taken from the caller, so one layout serves both the client frame and the server relay.
void PilotingInfo::Write(NetFrame& f, int kind) const {
	f.clear();
	f.bytes[0] = (unsigned char)kind;
	f.putInt(1, playerId);
	// The ship id is two bytes at [5..6]; [7..8] stay zero and piloting follows at [9].
	f.putShort(5, shipId);
	f.putByte(9, piloting ? 1 : 0);
	f.putVector(10, eye);
	f.putFloat(22, viewYaw);
	f.putFloat(26, viewPitch);
	f.putVector(30, shipPos);
	f.putVector(42, shipVelocity);
}

bool PilotingInfo::Read(const NetFrame& f) {
	// Both kinds share this layout and are accepted alike.
	if (f.kind() != NET_PILOTING && f.kind() != NET_PILOTING_RELAY) return false;
	NetReader r(f);
	playerId = r.slot(1);
	shipId = r.int16(5);
	piloting = r.byte(9) ? 1 : 0;
	eye = r.vec(10);
	viewYaw = r.float32(22);
	viewPitch = r.float32(26);
	shipPos = r.vec(30);
	shipVelocity = r.vec(42);
	return r.ok;
}

// ---------------------------------------------------------- ShipListRecord

ShipListRecord::ShipListRecord()
	: shipId(0), shipType(0), allegiance(0), adopt(0), netDriven(0), currentHull(0),
	  currentShield(0), shipState(0), dockSide(0), carrierId(-1) {}

// One record spans +0..+89, which fixes the 90-byte stride used by ShipList.
void ShipListRecord::Write(NetFrame& f, int at) const {
	f.putShort(at + 0, shipId);
	f.putByte(at + 2, shipType);
	f.putByte(at + 3, allegiance);
	f.putByte(at + 4, adopt);
	f.putVector(at + 5, pos);
	f.putVector(at + 17, forward);
	f.putVector(at + 29, upAxis);
	f.putVector(at + 41, sideAxis);
	f.putByte(at + 53, netDriven);
	f.putVector(at + 54, rotForce);
	f.putInt(at + 66, currentHull);
	f.putInt(at + 70, currentShield);
	f.putByte(at + 74, shipState);
	f.putByte(at + 75, dockSide);
	f.putVector(at + 76, dockOffset);
	f.putShort(at + 88, carrierId);
}

bool ShipListRecord::Read(const NetFrame& f, int at) {
	NetReader r(f);
	shipId = r.int16(at + 0);
	shipType = r.byte(at + 2);
	// Read as signed so that negative allegiance codes survive the one-byte field.
	allegiance = r.signedByte(at + 3);
	adopt = r.byte(at + 4);
	pos = r.vec(at + 5);
	forward = r.vec(at + 17);
	upAxis = r.vec(at + 29);
	sideAxis = r.vec(at + 41);
	netDriven = r.byte(at + 53);
	rotForce = r.vec(at + 54);
	currentHull = r.int32(at + 66);
	currentShield = r.int32(at + 70);
	shipState = r.byte(at + 74);
	dockSide = r.byte(at + 75);
	dockOffset = r.vec(at + 76);
	carrierId = r.int16(at + 88);
	return r.ok;
}

ShipList::ShipList() : count(0), slot(-1) {}

void ShipList::Write(NetFrame& f) const {
	f.clear();
	f.bytes[0] = NET_SHIP_LIST;
	// Clamps to 0..NET_SHIP_LIST_MAX: a count of 5 writes 2 records and -3 writes none.
	int n = count < 0 ? 0 : (count > NET_SHIP_LIST_MAX ? NET_SHIP_LIST_MAX : count);
	f.putInt(1, n);
	f.putInt(5, slot);
	// Records start at [9] and [99].
	for (int i = 0; i < n; i++) records[i].Write(f, 9 + 90 * i);
}

bool ShipList::Read(const NetFrame& f) {
	if (f.kind() != NET_SHIP_LIST) return false;
	NetReader r(f);
	count = r.int32(1);
	slot = r.int32(5);
	// A bad count or a too-large slot rejects the whole frame before any record is read.
	if (!r.ok || count < 0 || count > NET_SHIP_LIST_MAX || slot >= NET_SLOTS) return false;
	// Every negative slot is stored as -1, meaning none.
	if (slot < 0) slot = -1;
	// Records past count keep their previous contents.
	for (int i = 0; i < count; i++)
		if (!records[i].Read(f, 9 + 90 * i)) return false;
	return true;
}

// ------------------------------------------------------------- ShipListAck

ShipListAck::ShipListAck() : slot(-1), count(0) {
	memset(entries, 0, sizeof(entries));
	name[0] = 0;
}

void ShipListAck::Write(NetFrame& f) const {
	f.clear();
	f.bytes[0] = NET_SHIP_LIST;
	// Bytes [1..8] stay zero; the slot goes at [9], the count at [13], and the entries at a
	// 20-byte stride from [17].
	int n = count < 0 ? 0 : (count > NET_ACK_ENTRIES_MAX ? NET_ACK_ENTRIES_MAX : count);
	f.putInt(9, slot);
	f.putInt(13, n);
	for (int k = 0; k < n; k++) {
		const ShipListAckEntry& e = entries[k];
		// Each two-byte id is given a four-byte slot, so serverId is at +0 and shipId at +4 within
		// the entry.
		f.putShort(17 + 20 * k, e.serverId);
		f.putShort(21 + 20 * k, e.shipId);
		f.putInt(25 + 20 * k, e.extraShips);
		f.putInt(29 + 20 * k, e.currentHull);
		f.putInt(33 + 20 * k, e.currentShield);
	}
	if (slot >= 0) {
		// Example: with 3 entries the length goes at [77] and the name at [81], leaving
		// NET_FRAME_SIZE - 81 bytes for the text and its NUL.
		int room = NET_FRAME_SIZE - (21 + 20 * n);	// bytes for the name and its NUL
		// len counts the NUL, so it is at most NET_NAME_MAX.
		int len = (int)strnlen(name, NET_NAME_MAX - 1) + 1;
		if (len > room) len = room;
		f.putInt(17 + 20 * n, len);
		f.putBytes(21 + 20 * n, name, len - 1);
		// Writes the NUL explicitly, because a truncated name would otherwise have none.
		f.putByte(21 + 20 * n + len - 1, 0);
	}
}

bool ShipListAck::Read(const NetFrame& f) {
	if (f.kind() != NET_SHIP_LIST) return false;
	NetReader r(f);
	slot = r.int32(9);
	count = r.int32(13);
	// Any out-of-range value drops the frame before entries or name are used.
	if (!r.ok || slot >= NET_SLOTS || count < 0 || count > NET_ACK_ENTRIES_MAX) return false;
	if (slot < 0) slot = -1;
	for (int k = 0; k < count; k++) {
		ShipListAckEntry& e = entries[k];
		e.serverId = r.int16(17 + 20 * k);
		e.shipId = r.int16(21 + 20 * k);
		e.extraShips = r.int32(25 + 20 * k);
		e.currentHull = r.int32(29 + 20 * k);
		e.currentShield = r.int32(33 + 20 * k);
	}
	name[0] = 0;
	if (slot >= 0) {
		int at = 21 + 20 * count;
		int len = r.int32(17 + 20 * count);
		// Rejects a length that is zero, too long for the buffer, or past the frame's end;
		// readName clamps again all the same.
		if (!r.ok || len < 1 || len > NET_NAME_MAX || len > NET_FRAME_SIZE - at) return false;
		readName(f, at, len, name);
	}
	return r.ok;
}

// -------------------------------------------------------------------- Wells

WellsFrame::WellsFrame() : count(0), links(0) {
	memset(wells, 0, sizeof(wells));
	memset(wellLinks, 0, sizeof(wellLinks));
}

void WellsFrame::Write(NetFrame& f) const {
	f.clear();
	f.bytes[0] = NET_WELLS;
	// The cap depends on the mode: 30 links or 18 wells.
	int max = links ? NET_WELL_LINKS_MAX : NET_WELL_RECORDS_MAX;
	int n = count < 0 ? 0 : (count > max ? max : count);
	f.putInt(1, n);
	f.putByte(5, links ? 1 : 0);
	for (int j = 0; j < n; j++) {
		if (links) {
			// Links are 8 bytes each from [6]; well records below are 13 bytes each (three floats
			// and an owner byte), so well 2 spans [32..44].
			f.putInt(6 + 8 * j, wellLinks[j].a);
			f.putInt(10 + 8 * j, wellLinks[j].b);
		} else {
			f.putFloat(6 + 13 * j, wells[j].x);
			f.putFloat(10 + 13 * j, wells[j].y);
			f.putFloat(14 + 13 * j, wells[j].radius);
			f.putByte(18 + 13 * j, wells[j].owner);
		}
	}
}

bool WellsFrame::Read(const NetFrame& f) {
	if (f.kind() != NET_WELLS) return false;
	NetReader r(f);
	count = r.int32(1);
	links = r.byte(5) ? 1 : 0;
	int max = links ? NET_WELL_LINKS_MAX : NET_WELL_RECORDS_MAX;
	// The count is checked against the cap for its own mode before either array is filled.
	if (!r.ok || count < 0 || count > max) return false;
	for (int j = 0; j < count; j++) {
		if (links) {
			wellLinks[j].a = r.int32(6 + 8 * j);
			wellLinks[j].b = r.int32(10 + 8 * j);
		} else {
			wells[j].x = r.float32(6 + 13 * j);
			wells[j].y = r.float32(10 + 13 * j);
			wells[j].radius = r.float32(14 + 13 * j);
			wells[j].owner = r.byte(18 + 13 * j);
		}
	}
	return r.ok;
}

void netWellsAnswer(const NetFrame& wells, int shipType, int allegianceCode, NetFrame& answer) {
	// The copy is skipped when both frames are the same, so the answer can be built in place.
	if (&answer != &wells) answer = wells;
	answer.bytes[0] = NET_WELLS;
	// Bytes 9 and 10 lie inside the first well or link entry, so the answer overwrites part of
	// that entry.
	answer.putByte(9, shipType);
	answer.putByte(10, allegianceCode);
}

bool netReadWellsAnswer(const NetFrame& f, int& shipType, int& allegianceCode) {
	if (f.kind() != NET_WELLS) return false;
	// No range check is applied; the caller gets the raw byte values.
	shipType = f.bytes[9];
	allegianceCode = f.bytes[10];
	return true;
}

// --------------------------------------------------------------- AreaSetup

AreaSetup::AreaSetup()
	: nebulaCount(-1), nebulaSize(0), nebulaRadiusXZ(0), nebulaRadiusY(0), useSun(1), skyScape(0),
	  wellIndex(0) {
	planetType[0] = planetType[1] = -1;
	planetSpin[0] = planetSpin[1] = 0.0f;
}

void AreaSetup::Write(NetFrame& f) const {
	// Writes into the caller's frame at [13..116] without clearing it or setting a kind.
	f.putInt(13, nebulaCount);
	f.putInt(17, nebulaSize);
	f.putInt(21, nebulaRadiusXZ);
	f.putInt(25, nebulaRadiusY);
	f.putVector(29, nebulaColour);
	f.putVector(41, nebulaPos);
	f.putVector(53, sunPos);
	for (int i = 0; i < 2; i++) {
		// Each planet takes 20 bytes: a 4-byte type, a 12-byte position and a 4-byte spin.
		f.putInt(65 + 20 * i, planetType[i]);
		f.putVector(69 + 20 * i, planetPos[i]);
		f.putFloat(81 + 20 * i, planetSpin[i]);
	}
	f.putInt(105, useSun);
	f.putInt(109, skyScape);
	f.putInt(113, wellIndex);
}

bool AreaSetup::Read(const NetFrame& f) {
	// No kind check is made, because this record is only read as part of PlayerInfo.
	NetReader r(f);
	nebulaCount = r.int32(13);
	nebulaSize = r.int32(17);
	nebulaRadiusXZ = r.int32(21);
	nebulaRadiusY = r.int32(25);
	nebulaColour = r.vec(29);
	nebulaPos = r.vec(41);
	sunPos = r.vec(53);
	for (int i = 0; i < 2; i++) {
		planetType[i] = r.int32(65 + 20 * i);
		planetPos[i] = r.vec(69 + 20 * i);
		planetSpin[i] = r.float32(81 + 20 * i);
	}
	useSun = r.int32(105);
	skyScape = r.int32(109);
	wellIndex = r.int32(113);
	return r.ok;
}

// -------------------------------------------------------------- PlayerInfo

PlayerInfo::PlayerInfo() : slot(0), kills(0), shipId(-1), hasShip(0), areaOk(0), piloting(0) {
	name[0] = 0;
}

void PlayerInfo::Write(NetFrame& f) const {
	f.clear();
	f.bytes[0] = NET_PLAYER_INFO;
	f.putInt(1, slot);
	f.putInt(5, kills);
	f.putShort(9, shipId);
	f.putByte(11, hasShip ? 1 : 0);
	// The area fills [13..116], which puts piloting at [117], the name length at [118] and the
	// name at [122].
	area.Write(f);
	f.putByte(117, piloting ? 1 : 0);
	int len = (int)strnlen(name, NET_NAME_MAX - 1) + 1;
	f.putInt(118, len);
	f.putBytes(122, name, len - 1);
	f.putByte(122 + len - 1, 0);
}

bool PlayerInfo::Read(const NetFrame& f) {
	if (f.kind() != NET_PLAYER_INFO) return false;
	NetReader r(f);
	slot = r.slot(1);
	kills = r.int32(5);
	shipId = r.int16(9);
	hasShip = r.byte(11) ? 1 : 0;
	// The area uses its own reader, so a bad area only clears areaOk and leaves r.ok as it was.
	areaOk = area.Read(f) ? 1 : 0;
	piloting = r.byte(117) ? 1 : 0;
	int len = r.int32(118);
	if (!r.ok || len < 1 || len > NET_NAME_MAX) return false;	// 122 + 128 = 250
	readName(f, 122, len, name);
	// r.ok was already checked above, and readName cannot fail.
	return true;
}

// ---------------------------------------------------------------- DockInfo

DockInfo::DockInfo() : slot(0), shipState(0), carrierId(-1), dockSide(0) {}

void DockInfo::Write(NetFrame& f) const {
	f.clear();
	f.bytes[0] = NET_DOCK;
	f.putInt(1, slot);
	f.putByte(5, shipState);
	// When shipState is 0, the carrier fields stay zero in the cleared frame.
	if (shipState != 0) {
		f.putShort(9, carrierId);
		f.putByte(13, dockSide);
		f.putVector(29, dockOffset);
	}
}

bool DockInfo::Read(const NetFrame& f) {
	if (f.kind() != NET_DOCK) return false;
	NetReader r(f);
	slot = r.slot(1);
	shipState = r.byte(5);
	if (shipState != 0) {
		carrierId = r.int16(9);
		dockSide = r.byte(13);
		dockOffset = r.vec(29);
	} else {
		carrierId = -1;
		dockSide = 0;
		dockOffset = Vector();
	}
	return r.ok;
}

// ------------------------------------------------------------ small frames

void NetSmall::WriteShipDestroyed(NetFrame& f, int shipId, int killer) {
	f.clear();
	f.bytes[0] = NET_SHIP_DESTROYED;
	f.putShort(1, shipId);
	// The killer is a full int at [5..8], so a negative value survives; the ship id is two bytes
	// at [1..2].
	f.putInt(5, killer);
}

bool NetSmall::ReadShipDestroyed(const NetFrame& f, int& shipId, int& killer) {
	if (f.kind() != NET_SHIP_DESTROYED) return false;
	NetReader r(f);
	shipId = r.int16(1);
	killer = killerSlot(r, 5);
	return r.ok;
}

void NetSmall::WriteShipRespawn(NetFrame& f, int shipId, int carrierId) {
	f.clear();
	f.bytes[0] = NET_SHIP_RESPAWN;
	f.putShort(1, shipId);
	f.putShort(3, carrierId);
}

bool NetSmall::ReadShipRespawn(const NetFrame& f, int& shipId, int& carrierId) {
	if (f.kind() != NET_SHIP_RESPAWN) return false;
	NetReader r(f);
	shipId = r.int16(1);
	carrierId = r.int16(3);
	return r.ok;
}

void NetSmall::WritePlayerRespawn(NetFrame& f, int kind, int slot, int killer) {
	f.clear();
	f.bytes[0] = (unsigned char)kind;
	f.putInt(1, slot);
	f.putInt(5, killer);
}

bool NetSmall::ReadPlayerRespawn(const NetFrame& f, int& slot, int& killer) {
	// The layout is shared by both kinds, as chosen by the writer's kind argument.
	if (f.kind() != NET_PLAYER_RESPAWN && f.kind() != NET_PLAYER_KILLED) return false;
	NetReader r(f);
	slot = r.slot(1);
	killer = killerSlot(r, 5);
	return r.ok;
}

void NetSmall::WriteCrewJoined(NetFrame& f, int slot) {
	f.clear();
	f.bytes[0] = NET_CREW_JOINED;
	f.putInt(1, slot);
}

bool NetSmall::ReadCrewJoined(const NetFrame& f, int& slot) {
	if (f.kind() != NET_CREW_JOINED) return false;
	NetReader r(f);
	slot = r.slot(1);
	return r.ok;
}

void NetSmall::WriteCrewLeft(NetFrame& f, int slot, int shipId) {
	f.clear();
	f.bytes[0] = NET_CREW_LEFT;
	f.putInt(1, slot);
	f.putShort(5, shipId);
}

bool NetSmall::ReadCrewLeft(const NetFrame& f, int& slot, int& shipId) {
	if (f.kind() != NET_CREW_LEFT) return false;
	NetReader r(f);
	slot = r.slot(1);
	shipId = r.int16(5);
	return r.ok;
}

void NetSmall::WriteCrewList(NetFrame& f, const int* slots, int count) {
	f.clear();
	f.bytes[0] = NET_CREW_LIST;
	// Clamps to 0..NET_CREW_MAX; slots start at [9], leaving [5..8] zero.
	int n = count < 0 ? 0 : (count > NET_CREW_MAX ? NET_CREW_MAX : count);
	f.putInt(1, n);
	for (int k = 0; k < n; k++) f.putInt(9 + 4 * k, slots[k]);
}

bool NetSmall::ReadCrewList(const NetFrame& f, int* slots, int& count) {
	if (f.kind() != NET_CREW_LIST) return false;
	NetReader r(f);
	int n = r.int32(1);
	if (!r.ok || n < 0 || n > NET_CREW_MAX) return false;
	// A bad slot can leave slots partly overwritten even though Read then returns false.
	for (int k = 0; k < n; k++) slots[k] = r.slot(9 + 4 * k);
	if (!r.ok) return false;
	// count changes only when every slot read cleanly.
	count = n;
	return true;
}

void NetSmall::WriteShipId(NetFrame& f, int kind, int shipId) {
	f.clear();
	f.bytes[0] = (unsigned char)kind;
	f.putShort(1, shipId);
}

bool NetSmall::ReadShipId(const NetFrame& f, int& shipId) {
	// No kind check is made, so the caller must confirm the frame is NET_DELETE_SHIP or NET_BOARD
	// first.
	NetReader r(f);
	shipId = r.int16(1);
	return r.ok;
}

void NetSmall::WriteWellJump(NetFrame& f, int wellIndex) {
	f.clear();
	f.bytes[0] = NET_WELL_JUMP;
	// The index goes at [5..8]; [1..4] stay zero.
	f.putInt(5, wellIndex);
}

bool NetSmall::ReadWellJump(const NetFrame& f, int& wellIndex) {
	if (f.kind() != NET_WELL_JUMP) return false;
	NetReader r(f);
	wellIndex = r.int32(5);
	// A negative index is rejected even when the read itself succeeded.
	return r.ok && wellIndex >= 0;
}

void NetSmall::WriteShipChoice(NetFrame& f, int index) {
	f.clear();
	f.bytes[0] = NET_SHIP_CHOICE;
	f.putInt(1, index);
}

bool NetSmall::ReadShipChoice(const NetFrame& f, int& index) {
	if (f.kind() != NET_SHIP_CHOICE) return false;
	NetReader r(f);
	index = r.int32(1);
	// A negative index is rejected even when the read itself succeeded.
	return r.ok && index >= 0;
}

void NetSmall::WritePlayerLeft(NetFrame& f, int slot) {
	char text[16];
	// Example: slot 7 becomes the text "7".
	snprintf(text, sizeof(text), "%d", slot);
	netEncodeText(NET_PLAYER_LEFT, text, f);
}

bool NetSmall::ReadPlayerLeft(const NetFrame& f, int& slot) {
	if (f.kind() != NET_PLAYER_LEFT) return false;
	char text[NET_TEXT_MAX];
	if (!netDecodeText(f, text, sizeof(text))) return false;
	if (text[0] < '0' || text[0] > '9') return false;
	// At most two digits matter: 0..15; longer numbers are out of range.
	long v = 0;
	// The loop stops at the first non-digit, so "7x" still reads as 7.
	for (int i = 0; text[i] >= '0' && text[i] <= '9'; i++) {
		v = v * 10 + (text[i] - '0');
		// Bailing out as soon as v reaches NET_SLOTS also stops long digit strings from
		// overflowing v.
		if (v >= NET_SLOTS) return false;
	}
	slot = (int)v;
	return true;
}

void NetSmall::WriteKind(NetFrame& f, int kind) {
	// Only the kind byte is set; the rest of the frame stays zero.
	f.clear();
	f.bytes[0] = (unsigned char)kind;
}

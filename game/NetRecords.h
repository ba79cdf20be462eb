#ifndef TALVOK_NETRECORDS_H
#define TALVOK_NETRECORDS_H

#include "NetFrame.h"

// The records carried by the frames, as plain values. Write fills a cleared
// frame (kind byte included); Read checks the kind's limits and returns
// false on any bad count, slot, length or non-finite number, in which case
// the frame is to be dropped whole. Reads never look past byte 249.

const int NET_NAME_MAX = 128;				// participant name, NUL included
const int NET_SHIP_LIST_MAX = 2;			// ShipListRecords per frame
const int NET_WELL_RECORDS_MAX = 18;		// WellRecords per frame
const int NET_WELL_LINKS_MAX = 30;			// WellLinks per frame
const int NET_CREW_MAX = 60;				// slots in a crew list
const int NET_ACK_ENTRIES_MAX = 11;			// (250 - 17) / 20
const int NET_SHIP_DATA_SIZE = 96;

// One ship's state, 96 bytes. The layout of +0..+71 depends on isTurret,
// which the receiver knows from its own ship: set it before Read.
class ShipData {
public:
	int isTurret;				// not on the wire: picks the motion layout
	Vector pos;					// ordinary ship
	Vector velocity;
	Vector angularVelocity;		// turret: x and y only
	Vector forward;
	Vector upAxis;
	Vector sideAxis;
	Vector rotation;			// turret: x pitch, y yaw
	int currentHull;
	int currentShield;
	int currentWeaponSet;
	int targetId;				// shipID of the target, -1 none
	int lockCounter;
	int hasCharge;				// +92 carries the first cannon's charge
	float charge;

	ShipData();
	void Write(NetFrame& f, int at) const;
	bool Read(const NetFrame& f, int at);
};

// NET_PILOT_STATE (19), and its relay NET_PILOT_RELAY (20) shifted by the
// server tick with key slot 13 gone.
class PilotState {
public:
	int serverTick;				// relay only
	int playerId;				// sender's slot
	int netTick;				// sender's tick
	ShipData ship;
	float aimForward;			// aim coefficients along forward, up, side
	float aimUp;
	float aimSide;
	int syncId;					// -1: no sync ship, sync and ai values unused
	ShipData sync;
	int aiMode;
	int aiTimer;
	int rollDirection;
	int rollTimer;
	unsigned char keys[NET_KEY_COUNT];	// relay: slot 13 reads as 0 (up)

	PilotState();
	void Write(NetFrame& f) const;		// kind 19
	bool Read(const NetFrame& f);
	void WriteRelay(NetFrame& f) const;	// kind 20
	bool ReadRelay(const NetFrame& f);
};

// NET_BODY_STATE (20), relayed as NET_BODY_RELAY (21) with every key.
class BodyState {
public:
	int serverTick;				// relay only
	int playerId;
	int netTick;
	Vector pos;
	Vector velocity;
	float yaw;
	float pitch;
	int weapon;					// 1 laser pistol, 2 plasma gun, 3 chaingun, else 0
	float ammo;
	unsigned char keys[NET_KEY_COUNT];

	BodyState();
	void Write(NetFrame& f) const;		// kind 20
	bool Read(const NetFrame& f);
	void WriteRelay(NetFrame& f) const;	// kind 21
	bool ReadRelay(const NetFrame& f);
};

// NET_PILOTING (82) from the client, NET_PILOTING_RELAY (72) from the
// server; the same layout.
class PilotingInfo {
public:
	int playerId;
	int shipId;
	int piloting;				// 1 took the controls, 0 left them
	Vector eye;					// body position + cameraOffset
	float viewYaw;
	float viewPitch;
	Vector shipPos;
	Vector shipVelocity;

	PilotingInfo();
	void Write(NetFrame& f, int kind = NET_PILOTING) const;
	bool Read(const NetFrame& f);
};

// One ship of a NET_SHIP_LIST, 90 bytes from [9 + 90i].
class ShipListRecord {
public:
	int shipId;
	int shipType;				// 0..16; others make no ship
	int allegiance;				// signed byte
	int adopt;
	Vector pos;
	Vector forward;
	Vector upAxis;
	Vector sideAxis;
	int netDriven;
	Vector rotForce;
	int currentHull;
	int currentShield;
	int shipState;
	int dockSide;
	Vector dockOffset;
	int carrierId;

	ShipListRecord();
	void Write(NetFrame& f, int at) const;
	bool Read(const NetFrame& f, int at);
};

class ShipList {
public:
	int count;					// 0..2
	int slot;					// slot offered to the local player, -1 none
	ShipListRecord records[NET_SHIP_LIST_MAX];

	ShipList();
	void Write(NetFrame& f) const;
	bool Read(const NetFrame& f);
};

class ShipListAckEntry {
public:
	int serverId;				// the id the server sent
	int shipId;					// the ship's id after the adopt rule
	int extraShips;				// docked ships the record brought along
	int currentHull;
	int currentShield;
};

// The client's answer to every NET_SHIP_LIST.
class ShipListAck {
public:
	int slot;					// slot taken from the list, -1 none
	int count;
	ShipListAckEntry entries[NET_ACK_ENTRIES_MAX];
	char name[NET_NAME_MAX];	// only when a slot was taken

	ShipListAck();
	void Write(NetFrame& f) const;
	bool Read(const NetFrame& f);
};

class WellRecord {
public:
	float x;					// map x is 0.1 times this
	float y;
	float radius;				// map units
	int owner;					// 1 green, 2 blue, else grey
};

class WellLink {
public:
	int a;						// 0-based positions in the well list
	int b;
};

// NET_WELLS: well records or links, never both in one frame.
class WellsFrame {
public:
	int count;
	int links;					// [5]: 0 wells, else links
	WellRecord wells[NET_WELL_RECORDS_MAX];
	WellLink wellLinks[NET_WELL_LINKS_MAX];

	WellsFrame();
	void Write(NetFrame& f) const;
	bool Read(const NetFrame& f);
};

// The client's answer to NET_WELLS: the received frame with [9] the ship
// type and [10] the allegiance code of the launched character.
void netWellsAnswer(const NetFrame& wells, int shipType, int allegianceCode, NetFrame& answer);
bool netReadWellsAnswer(const NetFrame& f, int& shipType, int& allegianceCode);

// The set-up of the area the local player is placed in, [13..116].
class AreaSetup {
public:
	int nebulaCount;			// negative: no nebula
	int nebulaSize;				// used as floats
	int nebulaRadiusXZ;
	int nebulaRadiusY;
	Vector nebulaColour;
	Vector nebulaPos;
	Vector sunPos;
	int planetType[2];			// 0..8, others no planet
	Vector planetPos[2];
	float planetSpin[2];
	int useSun;
	int skyScape;				// 0..2
	int wellIndex;

	AreaSetup();
	void Write(NetFrame& f) const;
	bool Read(const NetFrame& f);
};

// NET_PLAYER_INFO. The area set-up is only meaningful for the local
// player's first placement in an area, so a bad one does not fail the
// frame: areaOk tells whether it read cleanly.
class PlayerInfo {
public:
	int slot;
	int kills;
	int shipId;
	int hasShip;
	AreaSetup area;
	int areaOk;
	int piloting;
	char name[NET_NAME_MAX];	// length byte 1..128 with the NUL

	PlayerInfo();
	void Write(NetFrame& f) const;
	bool Read(const NetFrame& f);
};

// NET_DOCK, both directions.
class DockInfo {
public:
	int slot;
	int shipState;				// 0: left the carrier, the rest unused
	int carrierId;
	int dockSide;
	Vector dockOffset;

	DockInfo();
	void Write(NetFrame& f) const;
	bool Read(const NetFrame& f);
};

// The small frames. Slots are checked to lie in 0..15; killer slots may be
// negative (none) and read back as -1.
class NetSmall {
public:
	// NET_SHIP_DESTROYED: ship id, killer slot
	static void WriteShipDestroyed(NetFrame& f, int shipId, int killer);
	static bool ReadShipDestroyed(const NetFrame& f, int& shipId, int& killer);
	// NET_SHIP_RESPAWN: ship id, carrier id
	static void WriteShipRespawn(NetFrame& f, int shipId, int carrierId);
	static bool ReadShipRespawn(const NetFrame& f, int& shipId, int& carrierId);
	// NET_PLAYER_RESPAWN and NET_PLAYER_KILLED: slot, killer slot
	static void WritePlayerRespawn(NetFrame& f, int kind, int slot, int killer);
	static bool ReadPlayerRespawn(const NetFrame& f, int& slot, int& killer);
	// NET_CREW_JOINED: slot
	static void WriteCrewJoined(NetFrame& f, int slot);
	static bool ReadCrewJoined(const NetFrame& f, int& slot);
	// NET_CREW_LEFT: slot, ship id it moved to
	static void WriteCrewLeft(NetFrame& f, int slot, int shipId);
	static bool ReadCrewLeft(const NetFrame& f, int& slot, int& shipId);
	// NET_CREW_LIST: count 0..60 slots from [9]
	static void WriteCrewList(NetFrame& f, const int* slots, int count);
	static bool ReadCrewList(const NetFrame& f, int* slots, int& count);	// slots: NET_CREW_MAX
	// NET_DELETE_SHIP and NET_BOARD: [1..2] ship id
	static void WriteShipId(NetFrame& f, int kind, int shipId);
	static bool ReadShipId(const NetFrame& f, int& shipId);
	// NET_WELL_JUMP from the client: [5..8] target well index
	static void WriteWellJump(NetFrame& f, int wellIndex);
	static bool ReadWellJump(const NetFrame& f, int& wellIndex);
	// NET_SHIP_CHOICE: [1..4] shop ship index
	static void WriteShipChoice(NetFrame& f, int index);
	static bool ReadShipChoice(const NetFrame& f, int& index);
	// NET_PLAYER_LEFT: a text holding the slot in decimal; anything but a
	// number 0..15 fails
	static void WritePlayerLeft(NetFrame& f, int slot);
	static bool ReadPlayerLeft(const NetFrame& f, int& slot);
	// Frames of a kind and nothing else (NET_VERSION query, refusals,
	// NET_CHARACTER from the server, NET_WELL_JUMP from the server)
	static void WriteKind(NetFrame& f, int kind);
};

#endif

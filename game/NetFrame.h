#ifndef TALVOK_NETFRAME_H
#define TALVOK_NETFRAME_H

#include "Vector.h"

// The multiplayer wire: every message in either direction is one fixed
// 250-byte frame whose first byte is its kind. Numbers are little-endian and
// packed at fixed offsets, vectors are three floats. Nothing here touches a
// socket, the toolkit or GL, so the codec runs headless.

const int NET_FRAME_SIZE = 250;
const int NET_PORT = 3000;
const int NET_SLOTS = 16;				// participant slots 0..15
const int NET_KEY_COUNT = 14;			// KEY_FORWARD .. KEY_BOOST
const int NET_TEXT_MAX = 248;			// text length byte, NUL included
const int NET_CHAT_MAX = 254;			// longest chat line a client types
const float NET_CLIENT_VERSION = 0.35f;	// bit pattern 3EB33333
const unsigned int NET_CLIENT_VERSION_BITS = 0x3EB33333u;

// Message kinds. 20 and 82 mean different things in the two directions.
enum {
	NET_CHAT = 1,				// C->S text
	NET_TEXT = 2,				// S->C text, green
	NET_CHARACTER = 3,			// C->S empty text: enter with the character; S->C open the character page
	NET_VERSION = 4,			// S->C query; C->S the query with [1..4] the client version
	NET_WELL_JUMP = 16,			// C->S [5..8] target well; S->C leave the area
	NET_SHIP_CHOICE = 17,		// C->S [1..4] shop ship index
	NET_PILOT_STATE = 19,		// C->S PilotState
	NET_BODY_STATE = 20,		// C->S BodyState
	NET_PILOT_RELAY = 20,		// S->C PilotState behind a server tick
	NET_BODY_RELAY = 21,		// S->C BodyState behind a server tick
	NET_WRONG_VERSION = 24,		// S->C refused
	NET_WELLS = 25,				// S->C well map; C->S the same frame with [9], [10] set
	NET_SERVER_BUSY = 32,		// S->C refused
	NET_SHIP_LIST = 33,			// S->C ship records; C->S ShipListAck
	NET_DELETE_SHIP = 34,		// S->C [1..2] ship id
	NET_DOCK = 49,				// both DockInfo
	NET_SHIP_DESTROYED = 50,	// both [1..2] ship id, [5..8] killer slot
	NET_SHIP_RESPAWN = 52,		// S->C [1..2] ship, [3..4] carrier
	NET_PLAYER_RESPAWN = 53,	// S->C [1..4] slot, [5..8] killer
	NET_PLAYER_KILLED = 54,		// both [1..4] slot, [5..8] killer
	NET_PLAYER_INFO = 65,		// S->C PlayerInfo
	NET_PLAYER_LEFT = 66,		// S->C text: the slot in decimal
	NET_CREW_LIST = 69,			// S->C [1..4] count, slots from [9]
	NET_CREW_JOINED = 70,		// S->C [1..4] slot
	NET_CREW_LEFT = 71,			// S->C [1..4] slot, [5..6] ship id
	NET_PILOTING_RELAY = 72,	// S->C PilotingInfo of another participant
	NET_BOARD = 81,				// C->S [1..2] ship id
	NET_PILOTING = 82,			// C->S PilotingInfo
	NET_TEXT_BLUE = 82,			// S->C text, blue
	NET_KIND_MAX = 82			// kinds above are ignored
};

// One frame. The put/get helpers check that the field lies inside the 250
// bytes: a put out of range writes nothing, a get out of range fails. Float
// gets also fail on NaN and infinities, so a decoded value is always usable.
class NetFrame {
public:
	unsigned char bytes[NET_FRAME_SIZE];

	NetFrame() { clear(); }
	void clear();
	int kind() const { return bytes[0]; }

	bool putByte(int at, int v);
	bool putShort(int at, int v);
	bool putInt(int at, int v);
	bool putFloat(int at, float v);
	bool putVector(int at, const Vector& v);
	bool putBytes(int at, const void* src, int n);

	bool getByte(int at, int& v) const;			// 0..255
	bool getSignedByte(int at, int& v) const;	// -128..127
	bool getShort(int at, int& v) const;		// sign-extended
	bool getInt(int at, int& v) const;
	bool getFloat(int at, float& v) const;		// false on NaN or inf
	bool getVector(int at, Vector& v) const;
	bool getFloatBits(int at, unsigned int& v) const;	// raw, any pattern
};

// Reads fields in sequence and remembers the first failure, so a decoder can
// read a whole record and check once at the end.
class NetReader {
public:
	const NetFrame& frame;
	bool ok;								// every read so far succeeded

	explicit NetReader(const NetFrame& f) : frame(f), ok(true) {}
	int byte(int at);
	int signedByte(int at);
	int int16(int at);
	int int32(int at);
	float float32(int at);
	Vector vec(int at);
	int slot(int at);						// int32 that must lie in 0..15
};

// Text frames: [1] length including the NUL (1..248), text from [2]. Longer
// texts are cut to their first 247 characters; [249] is always 0.
void netEncodeText(int kind, const char* text, NetFrame& f);
// Copies the text into out (at least NET_TEXT_MAX bytes), always terminated.
// False when the length byte is 0 or above 248.
bool netDecodeText(const NetFrame& f, char* out, int outSize);

// The version answer is the query itself with [1..4] the client version.
void netVersionAnswer(const NetFrame& query, NetFrame& answer);
// True when an answer carries exactly this client's version.
bool netIsClientVersion(const NetFrame& answer);

// Relays of the client's state frames as the server forwards them: the
// server tick at [1..4] and the sender's bytes [1..245] at [5..249]. A pilot
// state loses key slot 13 (KEY_BOOST) that way: it has no byte in the relay.
void netRelayState(const NetFrame& state, int serverTick, NetFrame& relay);

// True for the kinds in the table that a server may send to a client.
bool netIsServerKind(int kind);

#endif

/*
 * Packs and unpacks the fixed 250-byte multiplayer frames as little-endian fields at fixed
 * offsets. Every NetFrame put and get first checks its field with inFrame, so nothing is read or
 * written outside the frame. NetReader wraps the gets so a decoder can read a whole record and
 * check one flag at the end. On top of these sit the text codec, the version answer, the relay
 * that turns a client state frame into its server form, and the filter for kinds a server may
 * send.
 */
#include "NetFrame.h"

#include <cmath>
#include <cstring>

void NetFrame::clear() {
	memset(bytes, 0, sizeof(bytes));
}

// Field [at, at + n) inside the frame.
static bool inFrame(int at, int n) {
	// Compared as at <= SIZE - n so that a huge n cannot overflow the sum. For example, at 248
	// with n 4 gives 248 <= 246 and fails, while an empty field at 250 passes.
	return at >= 0 && n >= 0 && at <= NET_FRAME_SIZE - n;
}

bool NetFrame::putByte(int at, int v) {
	if (!inFrame(at, 1)) return false;
	bytes[at] = (unsigned char)v;
	return true;
}

bool NetFrame::putShort(int at, int v) {
	if (!inFrame(at, 2)) return false;
	unsigned int u = (unsigned int)v;
	bytes[at] = (unsigned char)u;
	bytes[at + 1] = (unsigned char)(u >> 8);
	return true;
}

bool NetFrame::putInt(int at, int v) {
	if (!inFrame(at, 4)) return false;
	unsigned int u = (unsigned int)v;
	bytes[at] = (unsigned char)u;
	bytes[at + 1] = (unsigned char)(u >> 8);
	bytes[at + 2] = (unsigned char)(u >> 16);
	bytes[at + 3] = (unsigned char)(u >> 24);
	return true;
}

bool NetFrame::putFloat(int at, float v) {
	unsigned int u;
	memcpy(&u, &v, 4);
	return putInt(at, (int)u);
}

bool NetFrame::putVector(int at, const Vector& v) {
	// The whole 12 bytes are checked first, so the three putFloat calls cannot fail and a vector
	// is never half written.
	if (!inFrame(at, 12)) return false;
	putFloat(at, v.x);
	putFloat(at + 4, v.y);
	putFloat(at + 8, v.z);
	return true;
}

bool NetFrame::putBytes(int at, const void* src, int n) {
	if (!inFrame(at, n)) return false;
	if (n > 0) memcpy(bytes + at, src, n);
	return true;
}

bool NetFrame::getByte(int at, int& v) const {
	if (!inFrame(at, 1)) return false;
	v = bytes[at];
	return true;
}

bool NetFrame::getSignedByte(int at, int& v) const {
	if (!inFrame(at, 1)) return false;
	v = (signed char)bytes[at];
	return true;
}

bool NetFrame::getShort(int at, int& v) const {
	if (!inFrame(at, 2)) return false;
	// Going through unsigned short and then short sign-extends the value: bytes FF FF give -1, and
	// 34 12 give 0x1234.
	v = (short)(unsigned short)(bytes[at] | (bytes[at + 1] << 8));
	return true;
}

bool NetFrame::getInt(int at, int& v) const {
	unsigned int u;
	// Reuses the raw four-byte read, so unlike getFloat any bit pattern is a valid int.
	if (!getFloatBits(at, u)) return false;
	v = (int)u;
	return true;
}

bool NetFrame::getFloatBits(int at, unsigned int& v) const {
	if (!inFrame(at, 4)) return false;
	v = (unsigned int)bytes[at] | ((unsigned int)bytes[at + 1] << 8) |
		((unsigned int)bytes[at + 2] << 16) | ((unsigned int)bytes[at + 3] << 24);
	return true;
}

bool NetFrame::getFloat(int at, float& v) const {
	unsigned int u;
	if (!getFloatBits(at, u)) return false;
	float f;
	memcpy(&f, &u, 4);
	if (!std::isfinite(f)) return false;
	v = f;
	return true;
}

bool NetFrame::getVector(int at, Vector& v) const {
	Vector r;
	// Reading into a temporary leaves v untouched unless all three floats are finite.
	if (!getFloat(at, r.x) || !getFloat(at + 4, r.y) || !getFloat(at + 8, r.z)) return false;
	v = r;
	return true;
}

int NetReader::byte(int at) {
	int v = 0;
	// A failed read returns 0 and clears ok. Nothing here sets ok back to true.
	if (!frame.getByte(at, v)) ok = false;
	return v;
}

int NetReader::signedByte(int at) {
	int v = 0;
	if (!frame.getSignedByte(at, v)) ok = false;
	return v;
}

int NetReader::int16(int at) {
	int v = 0;
	if (!frame.getShort(at, v)) ok = false;
	return v;
}

int NetReader::int32(int at) {
	int v = 0;
	if (!frame.getInt(at, v)) ok = false;
	return v;
}

float NetReader::float32(int at) {
	float v = 0.0f;
	if (!frame.getFloat(at, v)) ok = false;
	return v;
}

Vector NetReader::vec(int at) {
	Vector v;
	if (!frame.getVector(at, v)) ok = false;
	return v;
}

int NetReader::slot(int at) {
	int v = int32(at);
	// An out-of-range slot yields 0, a valid index, so a caller that uses the value before
	// checking ok still stays inside 0..15.
	if (v < 0 || v >= NET_SLOTS) {
		ok = false;
		return 0;
	}
	return v;
}

void netEncodeText(int kind, const char* text, NetFrame& f) {
	f.clear();
	f.bytes[0] = (unsigned char)kind;
	// The text is capped at 247 characters so the length byte, which counts the NUL, fits in
	// 1..248. "hi" gives [1]=3, [2..3]="hi" and [4]=0. A null text gives length byte 1 and an
	// empty string.
	int n = text ? (int)strnlen(text, NET_TEXT_MAX) : 0;
	if (n > NET_TEXT_MAX - 1) n = NET_TEXT_MAX - 1;
	f.bytes[1] = (unsigned char)(n + 1);
	f.putBytes(2, text, n);
	f.bytes[2 + n] = 0;
	f.bytes[NET_FRAME_SIZE - 1] = 0;
}

bool netDecodeText(const NetFrame& f, char* out, int outSize) {
	if (outSize <= 0) return false;
	out[0] = 0;
	int len = f.bytes[1];
	if (len < 1 || len > NET_TEXT_MAX) return false;
	int n = len - 1;								// characters before the NUL
	// The copy is capped by the caller's buffer. A length byte of 3 with outSize 2 copies one
	// character.
	if (n > outSize - 1) n = outSize - 1;
	// A NUL inside the text ends it early; [2 + len - 1] need not be 0.
	int i = 0;
	while (i < n && f.bytes[2 + i] != 0) {
		out[i] = (char)f.bytes[2 + i];
		i++;
	}
	out[i] = 0;
	return true;
}

void netVersionAnswer(const NetFrame& query, NetFrame& answer) {
	if (&answer != &query) answer = query;
	answer.bytes[0] = NET_VERSION;
	answer.putFloat(1, NET_CLIENT_VERSION);
}

bool netIsClientVersion(const NetFrame& answer) {
	unsigned int bits = 0;
	// Raw bits are compared rather than floats, so only the exact pattern 0x3EB33333 matches.
	return answer.kind() == NET_VERSION && answer.getFloatBits(1, bits) && bits == NET_CLIENT_VERSION_BITS;
}

void netRelayState(const NetFrame& state, int serverTick, NetFrame& relay) {
	NetFrame out;
	// The frame is built in a local copy, so state and relay may be the same frame. Bytes
	// [246..249] of the state have no place in the relay.
	out.bytes[0] = (unsigned char)(state.kind() + 1);	// 19 -> 20, 20 -> 21
	out.putInt(1, serverTick);
	memcpy(out.bytes + 5, state.bytes + 1, NET_FRAME_SIZE - 5);
	relay = out;
}

bool netIsServerKind(int kind) {
	switch (kind) {
	case NET_TEXT: case NET_CHARACTER: case NET_VERSION: case NET_WELL_JUMP:
	case NET_PILOT_RELAY: case NET_BODY_RELAY: case NET_WRONG_VERSION: case NET_WELLS:
	case NET_SERVER_BUSY: case NET_SHIP_LIST: case NET_DELETE_SHIP: case NET_DOCK:
	case NET_SHIP_DESTROYED: case NET_SHIP_RESPAWN: case NET_PLAYER_RESPAWN:
	case NET_PLAYER_KILLED: case NET_PLAYER_INFO: case NET_PLAYER_LEFT: case NET_CREW_LIST:
	case NET_CREW_JOINED: case NET_CREW_LEFT: case NET_PILOTING_RELAY: case NET_TEXT_BLUE:
		return true;
	default:
		return false;
	}
}

// Server and client frames under libFuzzer. Input: any bytes; the first 250
// (zero-padded) are one frame, decoded by every record reader whatever its
// kind byte says. A record that reads must write back and read again to the
// same bytes. The whole input also goes through the receive buffer in
// chunks whose sizes come from the input, which must hand out exactly the
// whole frames it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "NetFrame.h"
#include "NetRecords.h"
#include "NetStream.h"

namespace {

template <class T>
void stable(const NetFrame& f, T& rec) {
	NetFrame out, again;
	rec.Write(out);
	T second = rec;
	if (!second.Read(out)) abort();
	second.Write(again);
	if (memcmp(out.bytes, again.bytes, NET_FRAME_SIZE) != 0) abort();
}

void decodeAll(NetFrame f) {
	char text[NET_TEXT_MAX];
	if (netDecodeText(f, text, sizeof(text)) && strlen(text) > NET_TEXT_MAX - 1) abort();

	int kind = f.bytes[0];
	for (int k : {(int)NET_PILOT_STATE, (int)NET_PILOT_RELAY, (int)NET_BODY_RELAY, (int)NET_SHIP_LIST,
			 (int)NET_WELLS, (int)NET_PLAYER_INFO, (int)NET_DOCK, (int)NET_PILOTING_RELAY,
			 (int)NET_CREW_LIST, (int)NET_SHIP_DESTROYED, (int)NET_PLAYER_RESPAWN, (int)NET_PLAYER_KILLED,
			 (int)NET_CREW_JOINED, (int)NET_CREW_LEFT, (int)NET_PLAYER_LEFT, (int)NET_SHIP_RESPAWN,
			 (int)NET_WELL_JUMP, (int)NET_SHIP_CHOICE}) {
		f.bytes[0] = (unsigned char)k;
		for (int turret = 0; turret < 2; turret++) {
			PilotState p;
			p.ship.isTurret = turret;
			p.sync.isTurret = 1 - turret;
			if (p.Read(f)) stable(f, p);
			PilotState r;
			r.ship.isTurret = turret;
			if (r.ReadRelay(f)) {
				NetFrame out;
				r.WriteRelay(out);
				PilotState r2 = r;
				if (!r2.ReadRelay(out)) abort();
			}
		}
		BodyState b;
		if (b.Read(f)) stable(f, b);
		if (b.ReadRelay(f)) {
			NetFrame out;
			b.WriteRelay(out);
			BodyState b2;
			if (!b2.ReadRelay(out)) abort();
		}
		PilotingInfo pi;
		if (pi.Read(f) && (pi.playerId < 0 || pi.playerId >= NET_SLOTS)) abort();
		ShipList sl;
		if (sl.Read(f)) {
			if (sl.count < 0 || sl.count > NET_SHIP_LIST_MAX) abort();
			stable(f, sl);
		}
		ShipListAck ack;
		if (ack.Read(f)) {
			if (strlen(ack.name) >= (size_t)NET_NAME_MAX) abort();
			stable(f, ack);
		}
		WellsFrame w;
		if (w.Read(f)) stable(f, w);
		int type, code;
		netReadWellsAnswer(f, type, code);
		PlayerInfo info;
		if (info.Read(f)) {
			if (strlen(info.name) >= (size_t)NET_NAME_MAX) abort();
			stable(f, info);
		}
		DockInfo d;
		if (d.Read(f)) stable(f, d);
		int a, c, slots[NET_CREW_MAX], n;
		NetSmall::ReadShipDestroyed(f, a, c);
		NetSmall::ReadShipRespawn(f, a, c);
		NetSmall::ReadPlayerRespawn(f, a, c);
		if (NetSmall::ReadCrewList(f, slots, n) && (n < 0 || n > NET_CREW_MAX)) abort();
		NetSmall::ReadCrewJoined(f, a);
		NetSmall::ReadCrewLeft(f, a, c);
		NetSmall::ReadShipId(f, a);
		NetSmall::ReadWellJump(f, a);
		NetSmall::ReadShipChoice(f, a);
		if (NetSmall::ReadPlayerLeft(f, a) && (a < 0 || a >= NET_SLOTS)) abort();
	}
	f.bytes[0] = (unsigned char)kind;
	NetFrame answer;
	netVersionAnswer(f, answer);
	if (!netIsClientVersion(answer)) abort();
	netRelayState(f, 1, answer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	NetFrame f;
	memcpy(f.bytes, data, size < (size_t)NET_FRAME_SIZE ? size : (size_t)NET_FRAME_SIZE);
	decodeAll(f);

	// The same bytes as a TCP stream, cut where the input says.
	static NetReceiveBuffer buf(3);
	buf.reset();
	size_t at = 0, frames = 0;
	unsigned k = 0;
	while (at < size) {
		size_t n = 1 + data[k++ % size] * 3;
		if (n > size - at) n = size - at;
		int taken = buf.feed(data + at, (int)n);
		at += taken;
		NetFrame g;
		while (buf.next(g)) {
			if (memcmp(g.bytes, data + frames * NET_FRAME_SIZE, NET_FRAME_SIZE) != 0) abort();
			frames++;
		}
		if (taken == 0) abort();
	}
	if (frames != size / NET_FRAME_SIZE) abort();
	return 0;
}

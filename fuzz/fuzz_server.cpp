// The test server's frame handlers under libFuzzer. Three participants are
// brought into play through the real handshake (version, launch, well map
// and ship-list answers), then the input is a sequence of frames, each one
// byte naming the sender (0..2, or a server tick when above) and 250 bytes
// of frame. Nothing goes over a socket: the send queues are emptied after
// every frame, as a reading client would.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "NetServer.h"

namespace {

const int SENDERS = 3;

void drain(NetServer& s) {
	for (int i = 0; i < SENDERS; i++) {
		ServerClient* c = s.clients[i];
		if (c) c->out.consumed(c->out.pendingBytes());
	}
}

// What the server queued for c, as frames, answered the way a client does.
void answer(NetServer& s, ServerClient* c, const char* name) {
	NetFrame f, a;
	const unsigned char* p = c->out.pending();
	int n = c->out.pendingBytes() / NET_FRAME_SIZE;
	NetFrame queued[64];
	if (n > 64) n = 64;
	for (int i = 0; i < n; i++) memcpy(queued[i].bytes, p + i * NET_FRAME_SIZE, NET_FRAME_SIZE);
	c->out.consumed(c->out.pendingBytes());
	for (int i = 0; i < n && s.clients[c->slot] == c; i++) {
		const NetFrame& q = queued[i];
		switch (q.kind()) {
		case NET_VERSION: netVersionAnswer(q, a); s.handleFrame(c, a); break;
		case NET_CHARACTER: netEncodeText(NET_CHARACTER, "", a); s.handleFrame(c, a); break;
		case NET_WELLS: netWellsAnswer(q, 2 + c->slot, 2 + c->slot % 2, a); s.handleFrame(c, a); break;
		case NET_SHIP_LIST: {
			ShipList l;
			ShipListAck ack;
			if (l.Read(q)) {
				ack.slot = l.slot;
				ack.count = l.count;
				for (int k = 0; k < l.count; k++) ack.entries[k] = {l.records[k].shipId, l.records[k].shipId, 0, 1, 1};
			}
			snprintf(ack.name, sizeof(ack.name), "%s", name);
			ack.Write(a);
			s.handleFrame(c, a);
			break;
		}
		default: break;
		}
	}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	NetServer s;
	s.respawnMs = 0;
	for (int i = 0; i < SENDERS; i++) {
		s.clients[i] = new ServerClient(-1, i);
		s.onConnect(s.clients[i]);
	}
	static const char* names[SENDERS] = {"Anna", "Bert", "Cleo"};
	for (int round = 0; round < 8; round++)
		for (int i = 0; i < SENDERS; i++)
			if (s.clients[i]) answer(s, s.clients[i], names[i]);
	for (int i = 0; i < SENDERS; i++)
		if (!s.clients[i] || s.clients[i]->state != CLIENT_PLAYING) __builtin_trap();

	for (size_t at = 0; at + 1 + NET_FRAME_SIZE <= size; at += 1 + NET_FRAME_SIZE) {
		int who = data[at];
		if (who >= SENDERS) {
			s.timers();
			continue;
		}
		ServerClient* c = s.clients[who];
		if (!c || c->state == CLIENT_CLOSING) continue;
		NetFrame f;
		memcpy(f.bytes, data + at + 1, NET_FRAME_SIZE);
		s.handleFrame(c, f);
		// Ship lists the handler queued are answered like a client would;
		// the rest is read and dropped.
		for (int i = 0; i < SENDERS; i++)
			if (s.clients[i]) answer(s, s.clients[i], names[i]);
		drain(s);
	}
	s.timers();
	for (int i = 0; i < SENDERS; i++) {
		ServerClient* c = s.clients[i];
		if (c) s.dropClient(c, "end of input");
	}
	return 0;
}

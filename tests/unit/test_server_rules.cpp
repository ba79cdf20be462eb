// The test server's rules, driven in-process: connections are socket pairs,
// the clock is the test's, and the frames a rule sends are read back from
// the client's end. Admission, time-outs, budgets, authority over kills
// and ships, the id allocator, names and text.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "NetServer.h"

namespace {

class ServerRules : public ::testing::Test {
protected:
	NetServer server;
	std::vector<int> peers;		// the clients' ends, by slot
	long long now = 1000000;

	void SetUp() override {
		server.testClockMs = now;
		server.respawnMs = 200;
		peers.assign(SERVER_MAX_CLIENTS, -1);
	}
	void TearDown() override {
		for (int fd : peers)
			if (fd >= 0) close(fd);
	}
	void advance(long long ms) {
		now += ms;
		server.testClockMs = now;
	}

	// A new connection; null when the server is full.
	ServerClient* connect() {
		int sv[2];
		if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return nullptr;
		fcntl(sv[0], F_SETFL, fcntl(sv[0], F_GETFL, 0) | O_NONBLOCK);
		fcntl(sv[1], F_SETFL, fcntl(sv[1], F_GETFL, 0) | O_NONBLOCK);
		ServerClient* c = server.admit(sv[0]);
		if (!c) {
			close(sv[0]);
			close(sv[1]);
			return nullptr;
		}
		if (peers[c->slot] >= 0) close(peers[c->slot]);	// a dropped client's end
		peers[c->slot] = sv[1];
		return c;
	}

	// A participant placed in an area, as after its answers.
	ServerClient* player(const char* name, int area = 0) {
		ServerClient* c = connect();
		if (!c) return nullptr;
		c->launches = 1;
		snprintf(c->name, sizeof(c->name), "%s", name);
		server.enterArea(c, area);
		server.finishPlacement(c);
		return c;
	}

	// Every frame the server has written to the client so far.
	std::vector<NetFrame> received(ServerClient* c) {
		server.flushAll();
		std::vector<NetFrame> out;
		NetReceiveBuffer in(64);
		for (;;) {
			ssize_t r = recv(peers[c->slot], in.writePtr(), in.space(), 0);
			if (r <= 0) break;
			in.commit((int)r);
			NetFrame f;
			while (in.next(f)) out.push_back(f);
		}
		return out;
	}
	int count(const std::vector<NetFrame>& frames, int kind) {
		int n = 0;
		for (const NetFrame& f : frames) n += f.kind() == kind;
		return n;
	}
	void clientSends(ServerClient* c, const NetFrame& f) {
		ASSERT_EQ(NET_FRAME_SIZE, write(peers[c->slot], f.bytes, NET_FRAME_SIZE));
	}
};

TEST_F(ServerRules, AdmissionTakesTheLowestFreeSlot) {
	std::vector<ServerClient*> cs;
	for (int i = 0; i < SERVER_MAX_CLIENTS; i++) {
		cs.push_back(connect());
		ASSERT_NE(nullptr, cs.back());
		EXPECT_EQ(i, cs.back()->slot);
	}
	EXPECT_EQ(nullptr, connect());	// the 17th
	server.dropClient(cs[5], "test");
	server.dropClient(cs[2], "test");
	ServerClient* c = connect();
	ASSERT_NE(nullptr, c);
	EXPECT_EQ(2, c->slot);
	EXPECT_EQ(now, c->connectedAt);
}

TEST_F(ServerRules, TimeOutsCloseWhoDoesNotTalk) {
	struct Case { const char* what; int state; long long after; bool partial; bool queued; bool closed; };
	const Case cases[] = {
		{"version answered late", CLIENT_VERSION, SERVER_VERSION_MS + 1, false, false, true},
		{"version within its time", CLIENT_VERSION, SERVER_VERSION_MS - 1, false, false, false},
		{"a person choosing a character", CLIENT_CHARACTER, SERVER_VERSION_MS * 4, false, false, false},
		{"no launch for minutes", CLIENT_CHARACTER, SERVER_CHARACTER_MS + 1, false, false, true},
		{"well answers missing", CLIENT_WELLS, SERVER_LAUNCH_MS + 1, false, false, true},
		{"ship lists unanswered", CLIENT_SHIP_LIST, SERVER_LAUNCH_MS + 1, false, false, true},
		{"ship lists after a level load", CLIENT_SHIP_LIST, SERVER_LAUNCH_MS - 1, false, false, false},
		{"playing, quiet", CLIENT_PLAYING, 600000, false, false, false},
		{"half a frame held", CLIENT_PLAYING, SERVER_PARTIAL_MS + 1, true, false, true},
		{"half a frame, briefly", CLIENT_PLAYING, SERVER_PARTIAL_MS - 1, true, false, false},
		{"reads nothing of its queue", CLIENT_PLAYING, SERVER_STALL_MS + 1, false, true, true},
		{"queue behind, briefly", CLIENT_PLAYING, SERVER_STALL_MS - 1, false, true, false},
		{"closing, its frames unread", CLIENT_CLOSING, SERVER_STALL_MS + 1, false, true, true},
	};
	for (const Case& t : cases) {
		SCOPED_TRACE(t.what);
		ServerClient* c = connect();
		ASSERT_NE(nullptr, c);
		c->state = t.state;
		c->stateSince = now;
		if (t.partial) c->partialSince = now;
		if (t.queued) {
			NetFrame f;
			NetSmall::WriteKind(f, NET_TEXT);
			c->out.push(f);
			c->lastProgress = now;
		}
		advance(t.after);
		EXPECT_EQ(t.closed, server.timedOut(c, now) != nullptr);
		server.dropClient(c, "test");
	}
}

// A closing peer has its sending side ended and is closed once it has read
// the rest. Once all of that sits in the peer's system buffer the send queue
// shows nothing more, so a peer that still sends frames is still working
// through it and keeps its slot; a silent one goes after a linger, and a
// talking one after a bounded number of them.
TEST_F(ServerRules, ClosingPeerKeepsItsSlotWhileItStillSends) {
	ServerClient* silent = connect();
	ServerClient* talking = connect();
	ASSERT_NE(nullptr, silent);
	ASSERT_NE(nullptr, talking);
	int silentSlot = silent->slot, talkingSlot = talking->slot;
	for (ServerClient* c : {silent, talking}) {
		c->state = CLIENT_CLOSING;
		c->stateSince = c->lastProgress = now;
	}
	server.checkClients();	// both sending sides ended now
	NetFrame f;
	NetSmall::WriteKind(f, NET_TEXT);
	long long shut = now;
	while (server.clients[talkingSlot] && now - shut <= SERVER_LINGER_MS * 2) {
		advance(1000);
		ASSERT_EQ(NET_FRAME_SIZE, send(peers[talkingSlot], f.bytes, NET_FRAME_SIZE, MSG_NOSIGNAL));
		server.readClient(talking, SERVER_ROUND_FRAMES);
		server.checkClients();
	}
	EXPECT_EQ(nullptr, server.clients[silentSlot]) << "a silent closing peer lingers one linger";
	EXPECT_EQ(talking, server.clients[talkingSlot]) << "a peer still sending was closed";
	while (server.clients[talkingSlot] && now - shut <= SERVER_LINGER_ROUNDS * SERVER_LINGER_MS + 2000) {
		advance(1000);
		ASSERT_EQ(NET_FRAME_SIZE, send(peers[talkingSlot], f.bytes, NET_FRAME_SIZE, MSG_NOSIGNAL));
		server.readClient(talking, SERVER_ROUND_FRAMES);
		server.checkClients();
	}
	EXPECT_EQ(nullptr, server.clients[talkingSlot]) << "a closing peer that keeps talking is closed at the cap";
	EXPECT_GT(now - shut, (long long)SERVER_LINGER_ROUNDS * SERVER_LINGER_MS);
}

TEST_F(ServerRules, PartialFrameClockRestartsWithProgress) {
	ServerClient* c = connect();
	ASSERT_NE(nullptr, c);
	NetFrame f;
	NetSmall::WriteKind(f, 99);		// an unknown kind: read and ignored
	// One byte a second: a frame never completes in time.
	ASSERT_EQ(1, write(peers[c->slot], f.bytes, 1));
	server.readClient(c, SERVER_ROUND_FRAMES);
	EXPECT_EQ(now, c->partialSince);
	advance(SERVER_PARTIAL_MS + 1);
	EXPECT_NE(nullptr, server.timedOut(c, now));
	// The rest of the frame and half of the next: the clock starts anew.
	ASSERT_EQ(NET_FRAME_SIZE - 1 + 100, write(peers[c->slot], f.bytes + 1, NET_FRAME_SIZE - 1) +
		write(peers[c->slot], f.bytes, 100));
	server.readClient(c, SERVER_ROUND_FRAMES);
	EXPECT_EQ(1, c->framesIn);
	EXPECT_EQ(now, c->partialSince);
	c->state = CLIENT_PLAYING;
	EXPECT_EQ(nullptr, server.timedOut(c, now));
}

TEST_F(ServerRules, BudgetBoundsTheFramesHandledPerRoundAndPerSecond) {
	ServerClient* a = player("Anna");
	ServerClient* b = player("Bert");
	ASSERT_TRUE(a && b);
	received(b);
	// A burst: a round handles SERVER_ROUND_FRAMES of it, the rest waits.
	PilotState s;
	s.playerId = a->slot;
	s.ship.forward = Vector(0, 0, 1);
	s.ship.upAxis = Vector(0, 1, 0);
	s.ship.sideAxis = Vector(1, 0, 0);
	NetFrame f;
	s.Write(f);
	for (int i = 0; i < 3 * SERVER_ROUND_FRAMES; i++) clientSends(a, f);
	int budget = server.readBudget(a, now);
	EXPECT_EQ(SERVER_ROUND_FRAMES, budget);
	server.readClient(a, budget);
	EXPECT_EQ(SERVER_ROUND_FRAMES, count(received(b), NET_PILOT_RELAY));
	// Rounds go on until the second's allowance is spent; then nothing is
	// read until time refills it.
	a->tokens = 0.5;
	EXPECT_EQ(0, server.readBudget(a, now));
	advance(1000);
	EXPECT_EQ(SERVER_ROUND_FRAMES, server.readBudget(a, now));
	EXPECT_LE(a->tokens, (double)SERVER_BURST_FRAMES);
	// Chat: a burst of lines gets SERVER_CHAT_BURST through, the rest go.
	netEncodeText(NET_CHAT, "spam", f);
	for (int i = 0; i < 50; i++) server.handleFrame(a, f);
	EXPECT_EQ(SERVER_CHAT_BURST, count(received(b), NET_TEXT));
}

TEST_F(ServerRules, AFullQueueDropsStatesThenClosesAfterTheFlush) {
	ServerClient* a = player("Anna");
	ServerClient* b = player("Bert");
	ASSERT_TRUE(a && b);
	NetFrame f;
	NetSmall::WriteKind(f, NET_PILOT_RELAY);
	while (b->out.push(f)) {}		// b has read nothing for a long time
	int queued = b->out.pendingBytes();
	server.relay(a, b, f);
	EXPECT_EQ(1, b->framesDropped);	// a state is superseded by the next
	EXPECT_EQ(CLIENT_PLAYING, b->state);
	netEncodeText(NET_TEXT, "hello", f);
	server.send(b, f);				// anything else: it goes, after its queue
	EXPECT_EQ(CLIENT_CLOSING, b->state);
	EXPECT_EQ(queued, b->out.pendingBytes());
	server.flushAll();
	EXPECT_LT(b->out.pendingBytes(), queued);	// what the socket took went out
}

TEST_F(ServerRules, KillsAndDestructionsAreJudged) {
	struct Case { const char* what; int reporter; int target; int killer; bool destroyed; int credited; };
	// Participants 0 (Anna), 1 (Bert) in area 0, 2 (Cleo) in area 1; target
	// -1 is the area's asteroid, killers 9 and -5 no one.
	const Case cases[] = {
		{"another's ship", 0, 1, 0, false, -1},
		{"another's ship, crediting its owner", 0, 1, 1, false, -1},
		{"the reporter's own death", 1, 1, 0, true, 0},
		{"own death, self-credited", 1, 1, 1, true, -1},
		{"an area ship", 0, -1, 0, true, 0},
		{"an area ship, killer from another area", 0, -1, 2, true, -1},
		{"an area ship, killer no one", 0, -1, 9, true, -1},
		{"an area ship, killer negative", 1, -1, -5, true, -1},
	};
	for (const Case& t : cases) {
		SCOPED_TRACE(t.what);
		ServerClient* p[3] = {player("Anna"), player("Bert"), player("Cleo", 1)};
		ASSERT_TRUE(p[0] && p[1] && p[2]);
		int target = t.target >= 0 ? p[t.target]->shipId : server.areas[0].ships[1].id;
		ServerShip* ship = server.areas[0].findShip(target);
		ASSERT_NE(nullptr, ship);
		int killer = t.killer >= 0 && t.killer < 3 ? p[t.killer]->slot : t.killer;
		received(p[0]);
		received(p[1]);
		NetFrame f;
		NetSmall::WriteShipDestroyed(f, target, killer);
		server.handleFrame(p[t.reporter], f);
		EXPECT_EQ(t.destroyed, ship->destroyed != 0);
		for (int i = 0; i < 3; i++) EXPECT_EQ(i == t.credited ? 1 : 0, p[i]->kills) << "participant " << i;
		// Only a judged report reaches the others.
		ServerClient* other = p[1 - t.reporter];
		EXPECT_EQ(t.destroyed ? 1 : 0, count(received(other), NET_SHIP_DESTROYED));
		for (ServerClient* c : p) server.dropClient(c, "test");
		server.setupWorld();
	}
}

TEST_F(ServerRules, ForgedPlayerKillsCreditOnce) {
	ServerClient* a = player("Anna");
	ServerClient* b = player("Bert");
	ASSERT_TRUE(a && b);
	NetFrame f;
	// 500 reports of the sender's death crediting B: one until it respawns.
	NetSmall::WritePlayerRespawn(f, NET_PLAYER_KILLED, a->slot, b->slot);
	for (int i = 0; i < 500; i++) server.handleFrame(a, f);
	EXPECT_EQ(1, b->kills);
	// After each respawn one more, up to the reporter's rate.
	int credited = 1;
	for (int round = 0; round < 3 * SERVER_KILL_BURST; round++) {
		advance(server.respawnMs + 1);
		server.timers();
		server.handleFrame(a, f);
	}
	credited = b->kills;
	EXPECT_GT(credited, 1);
	EXPECT_LE(credited, SERVER_KILL_BURST + 2);
	// Naming oneself as the killer credits nobody.
	NetSmall::WritePlayerRespawn(f, NET_PLAYER_KILLED, a->slot, a->slot);
	advance(60000);
	server.timers();
	server.handleFrame(a, f);
	EXPECT_EQ(0, a->kills);
}

TEST_F(ServerRules, SyncRecordsMoveOnlyTheSendersOwnOrAreaShips) {
	ServerClient* a = player("Anna");
	ServerClient* b = player("Bert");
	ServerClient* c = player("Cleo");
	ASSERT_TRUE(a && b && c);
	int asteroid = server.areas[0].ships[1].id;
	struct Case { const char* what; int syncId; bool kept; };
	const Case cases[] = {
		{"another participant's ship", b->shipId, false},
		{"an area ship", asteroid, true},
		{"the sender's own ship", a->shipId, true},
	};
	for (const Case& t : cases) {
		SCOPED_TRACE(t.what);
		received(c);
		Vector before = server.areas[0].findShip(b->shipId)->pos;
		PilotState s;
		s.playerId = a->slot;
		s.ship.pos = Vector(5, 6, 7);
		s.ship.forward = Vector(0, 0, 1);
		s.ship.upAxis = Vector(0, 1, 0);
		s.ship.sideAxis = Vector(1, 0, 0);
		s.syncId = t.syncId;
		s.sync = s.ship;
		s.sync.pos = Vector(999, 999, 999);
		NetFrame f;
		s.Write(f);
		server.handleFrame(a, f);
		std::vector<NetFrame> got = received(c);
		ASSERT_EQ(1, count(got, NET_PILOT_RELAY));
		PilotState r;
		for (const NetFrame& g : got) {
			if (g.kind() == NET_PILOT_RELAY) { ASSERT_TRUE(r.ReadRelay(g)); }
		}
		EXPECT_EQ(a->slot, r.playerId);
		EXPECT_EQ(5.0f, r.ship.pos.x);				// the sender's own state goes on
		EXPECT_EQ(t.kept ? t.syncId : -1, r.syncId);
		EXPECT_EQ(before.x, server.areas[0].findShip(b->shipId)->pos.x);
	}
}

TEST_F(ServerRules, ShipIdsComeFromTheFreeOnes) {
	// Long-lived ships stay while 100,000 others come and go: no new id is
	// ever a live one, and all stay in the wire's range.
	ServerArea& a = server.areas[2];
	std::set<int> live;
	for (int i = 0; i < a.shipCount; i++) live.insert(a.ships[i].id);
	for (int i = 0; i < 10; i++) live.insert(a.addShip(2, 2, Vector())->id);
	std::vector<int> coming;
	for (int n = 0; n < 100000; n++) {
		ServerShip* s = a.addShip(2, 2, Vector());
		ASSERT_NE(nullptr, s) << "launch " << n;
		ASSERT_EQ(0u, live.count(s->id)) << "launch " << n << " got live id " << s->id;
		ASSERT_GE(s->id, SERVER_ID_LOW);
		ASSERT_LT(s->id, SERVER_ID_HIGH);
		ASSERT_EQ(2, (s->id - SERVER_ID_LOW) % SERVER_ID_STEP);
		coming.push_back(s->id);
		live.insert(s->id);
		// A few stay a while, most go at once.
		if (coming.size() > 20 || n % 7 != 0) {
			int id = coming.front();
			coming.erase(coming.begin());
			a.removeShip(id);
			live.erase(id);
		}
	}
	// A full area takes no more.
	while (a.shipCount < SERVER_AREA_SHIPS) ASSERT_NE(nullptr, a.addShip(2, 2, Vector()));
	EXPECT_EQ(nullptr, a.addShip(2, 2, Vector()));
}

TEST_F(ServerRules, NamesAreCleanAndUnique) {
	ServerClient* a = player("Anna");
	ASSERT_NE(nullptr, a);
	struct Case { const char* wanted; const char* got; bool told; };
	const Case cases[] = {
		{"Anna", "Anna 2", true},
		{"anna", "anna 2", true},			// case does not make a name new
		{"An\x01na\x1b[2J", "Anna[2J", false},
		{"\x07\x08", "Player1", false},		// nothing left: the slot's name
		{"Zo\xc3\xab", "Zo\xc3\xab", false},	// UTF-8 stays
		{"Bad\xff\xfe", "Bad??", false},
	};
	for (const Case& t : cases) {
		SCOPED_TRACE(t.wanted);
		ServerClient* b = connect();
		ASSERT_NE(nullptr, b);
		b->launches = 1;
		server.uniqueName(b, t.wanted);
		EXPECT_STREQ(t.got, b->name);
		std::vector<NetFrame> got = received(b);
		EXPECT_EQ(t.told ? 1 : 0, count(got, NET_TEXT_BLUE));
		server.dropClient(b, "test");
	}
	// The numbers go on while taken.
	ServerClient* b = player("Anna 2");
	ServerClient* c = connect();
	ASSERT_TRUE(b && c);
	c->launches = 1;
	server.uniqueName(c, "Anna");
	EXPECT_STREQ("Anna 3", c->name);
}

TEST_F(ServerRules, TextIsCleaned) {
	struct Case { const char* in; const char* out; };
	const Case cases[] = {
		{"plain text", "plain text"},
		{"tab\there\r\n", "tabhere"},
		{"del\x7f", "del"},
		{"\xc2\x85next line", "next line"},				// C1 control
		{"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x80"},
		{"over\xc0\xaflong", "over??long"},
		{"surrogate\xed\xa0\x80", "surrogate???"},
		{"cut\xe2\x82", "cut??"},
		{"high\xf5\x80\x80\x80", "high????"},
	};
	for (const Case& t : cases) {
		char out[NET_TEXT_MAX];
		serverCleanText(t.in, out, sizeof(out));
		EXPECT_STREQ(t.out, out) << t.in;
	}
	// A character that does not fit is left out whole.
	char small[5];
	serverCleanText("ab\xe2\x82\xac", small, sizeof(small));
	EXPECT_STREQ("ab", small);
}

}  // namespace

// With carriers, a participant's fighter starts docked in its area's
// carrier with no offset (the client puts it at the first docking station)
// and the others are told so; without them it flies beside the station.
TEST_F(ServerRules, CarrierStartDocksTheFightersInTheCarrier) {
	ServerClient* flying = player("Flier");
	ASSERT_NE(nullptr, flying);
	ServerShip* f = server.areas[0].findShip(flying->shipId);
	ASSERT_NE(nullptr, f);
	EXPECT_EQ(SERVER_SHIP_FLYING, f->shipState);
	EXPECT_EQ(-1, f->carrierId);

	server.useCarriers();
	int carrier = server.areas[0].carrierId();
	ASSERT_GE(carrier, 0);
	for (int i = 0; i < SERVER_AREA_COUNT; i++)
		for (int k = 0; k < server.areas[i].shipCount; k++)
			if (server.areas[i].ships[k].isCarrier) EXPECT_EQ(SERVER_SHIP_CARRIER, server.areas[i].ships[k].type);
	ServerClient* a = player("Alice");
	ServerClient* b = player("Bobby");
	ASSERT_NE(nullptr, a);
	ASSERT_NE(nullptr, b);
	for (ServerClient* c : {a, b}) {
		ServerShip* s = server.areas[0].findShip(c->shipId);
		ASSERT_NE(nullptr, s);
		EXPECT_EQ(SERVER_SHIP_DOCKED, s->shipState) << c->name;
		EXPECT_EQ(carrier, s->carrierId) << c->name;
		EXPECT_EQ(0.0f, s->dockOffset.magnitude()) << c->name;
	}
	// Alice learns Bobby's ship docked in the carrier.
	bool told = false;
	for (const NetFrame& fr : received(a)) {
		ShipList l;
		if (fr.kind() != NET_SHIP_LIST || !l.Read(fr)) continue;
		for (int i = 0; i < l.count; i++)
			if (l.records[i].shipId == b->shipId) {
				told = true;
				EXPECT_EQ(SERVER_SHIP_DOCKED, l.records[i].shipState);
				EXPECT_EQ(carrier, l.records[i].carrierId);
			}
	}
	EXPECT_TRUE(told);
}

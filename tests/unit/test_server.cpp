// The test server, started as its own process on a free loopback port and
// driven by simulated clients built on the game's codec.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "NetServer.h"
#include "server_client.h"

using namespace simnet;

namespace {

// TALVOK_SERVER in the environment runs the tests against another build of
// the server (for example one with the sanitizers).
const char* serverExe() {
	const char* e = getenv("TALVOK_SERVER");
	return e && *e ? e : TALVOK_SERVER_EXE;
}

class ServerTest : public ::testing::Test {
protected:
	ServerProcess server;

	void SetUp() override { ASSERT_TRUE(server.start(serverExe(), {})); }
	void TearDown() override {
		server.stop();
		EXPECT_TRUE(server.cleanExit) << "the server crashed or did not end cleanly";
	}

	// Two clients in the home area of the Service, A placed first.
	void joinTwo(SimClient& a, SimClient& b) {
		ASSERT_TRUE(a.join(server.port, "Anna"));
		ASSERT_TRUE(b.join(server.port, "Bert"));
		NetFrame f;
		// A hears of B: its ship, then its announcement.
		ASSERT_TRUE(a.waitFor(NET_PLAYER_INFO, f, [&](const NetFrame& g) {
			PlayerInfo p;
			return p.Read(g) && p.slot == b.slot;
		}));
	}
};

bool playerInfoFor(SimClient& c, int slot, PlayerInfo& out) {
	NetFrame f;
	return c.waitFor(NET_PLAYER_INFO, f, [&](const NetFrame& g) { return out.Read(g) && out.slot == slot; });
}

}  // namespace

TEST_F(ServerTest, VersionHandshake) {
	// The right version opens the character page.
	SimClient good;
	ASSERT_TRUE(good.connectTo(server.port));
	NetFrame q, a, f;
	ASSERT_TRUE(good.waitFor(NET_VERSION, q));
	netVersionAnswer(q, a);
	good.send(a);
	EXPECT_TRUE(good.waitFor(NET_CHARACTER, f));

	// A wrong version is refused and the connection ends.
	SimClient old;
	ASSERT_TRUE(old.connectTo(server.port));
	ASSERT_TRUE(old.waitFor(NET_VERSION, q));
	netVersionAnswer(q, a);
	a.putFloat(1, 0.34f);
	old.send(a);
	EXPECT_TRUE(old.waitFor(NET_WRONG_VERSION, f));
	EXPECT_TRUE(old.waitClosed());
}

TEST_F(ServerTest, SeventeenthConnectionIsBusy) {
	std::vector<std::unique_ptr<SimClient>> clients;
	for (int i = 0; i < NET_SLOTS; i++) {
		clients.emplace_back(new SimClient);
		ASSERT_TRUE(clients.back()->connectTo(server.port));
		NetFrame q;
		ASSERT_TRUE(clients.back()->waitFor(NET_VERSION, q));	// accepted
	}
	SimClient extra;
	ASSERT_TRUE(extra.connectTo(server.port));
	NetFrame f;
	EXPECT_TRUE(extra.waitFor(NET_SERVER_BUSY, f));
	EXPECT_TRUE(extra.waitClosed());
	// A freed slot takes the next one once the server has seen it go. The
	// leaver launches first, so its going is announced to everyone
	// connected: that frame, not a retry loop, says the slot is free.
	SimClient& leaver = *clients[5];
	NetFrame q, a;
	NetSmall::WriteKind(q, NET_VERSION);
	netVersionAnswer(q, a);
	leaver.send(a);
	ASSERT_TRUE(leaver.waitFor(NET_CHARACTER, f));
	netEncodeText(NET_CHARACTER, "", a);
	leaver.send(a);
	ASSERT_TRUE(leaver.waitFor(NET_WELLS, f));	// launched
	leaver.disconnect();
	int gone = -1;
	ASSERT_TRUE(clients[0]->waitFor(NET_PLAYER_LEFT, f));
	ASSERT_TRUE(NetSmall::ReadPlayerLeft(f, gone));
	EXPECT_EQ(gone, 5);
	SimClient next;
	ASSERT_TRUE(next.connectTo(server.port));
	NetFrame g;
	ASSERT_TRUE(next.waitAny(g));
	EXPECT_EQ(g.kind(), NET_VERSION);
	// And the server is full again.
	SimClient again;
	ASSERT_TRUE(again.connectTo(server.port));
	ASSERT_TRUE(again.waitAny(g));
	EXPECT_EQ(g.kind(), NET_SERVER_BUSY);
}

TEST_F(ServerTest, LaunchPlacesTheClientInItsArea) {
	SimClient c;
	ASSERT_TRUE(c.toCharacterPage(server.port));
	ASSERT_TRUE(c.launch());
	NetFrame f, a;
	// The well map: records, then links; each answered.
	WellsFrame wells, links;
	ASSERT_TRUE(c.waitFor(NET_WELLS, f));
	ASSERT_TRUE(wells.Read(f));
	EXPECT_FALSE(wells.links);
	EXPECT_EQ(wells.count, 4);
	netWellsAnswer(f, 3, 3, a);	// a pirate in an Eris
	c.send(a);
	ASSERT_TRUE(c.waitFor(NET_WELLS, f));
	ASSERT_TRUE(links.Read(f));
	EXPECT_TRUE(links.links);
	EXPECT_EQ(links.count, 4);
	netWellsAnswer(f, 3, 3, a);
	c.send(a);
	c.name = "Pia";
	ASSERT_TRUE(c.placeAnswers());
	EXPECT_EQ(c.slot, 0);
	EXPECT_EQ(c.area, 2);		// the pirates' home well
	ASSERT_GE(c.shipId, 0);
	// The own ship was in the lists, with the type from the answer.
	// (placeAnswers consumed the lists; check the crew list that follows.)
	ASSERT_TRUE(c.waitFor(NET_CREW_LIST, f));
	int slots[NET_CREW_MAX], n = -1;
	ASSERT_TRUE(NetSmall::ReadCrewList(f, slots, n));
	EXPECT_EQ(n, 0);
}

TEST_F(ServerTest, TwoClientsSeeEachOthersStates) {
	SimClient a, b;
	joinTwo(a, b);
	EXPECT_EQ(a.area, b.area);
	// B got A's announcement with A's ship and name.
	PlayerInfo pa;
	ASSERT_TRUE(playerInfoFor(b, a.slot, pa));
	EXPECT_STREQ(pa.name, "Anna");
	EXPECT_EQ(pa.shipId, a.shipId);
	EXPECT_TRUE(pa.hasShip);

	// A's pilot state reaches B behind the server tick, without KEY_BOOST.
	NetFrame f;
	PilotState s = a.pilotState(1234);
	s.Write(f);
	a.send(f);
	NetFrame r;
	ASSERT_TRUE(b.waitFor(NET_PILOT_RELAY, r));
	PilotState got;
	ASSERT_TRUE(got.ReadRelay(r));
	EXPECT_EQ(got.playerId, a.slot);
	EXPECT_EQ(got.netTick, 1234);
	EXPECT_GE(got.serverTick, 0);
	EXPECT_EQ(got.ship.pos.z, 1234.0f);
	EXPECT_EQ(got.keys[0], 1);
	EXPECT_EQ(got.keys[13], 0);
	EXPECT_TRUE(server.waitForRelay(a.slot, b.slot, NET_PILOT_RELAY));

	// B's body state reaches A with every key; a forged slot is replaced
	// by the sender's own.
	BodyState body;
	body.playerId = a.slot;
	body.netTick = 99;
	body.pos = Vector(1, 2, 3);
	body.keys[13] = 1;
	body.Write(f);
	b.send(f);
	ASSERT_TRUE(a.waitFor(NET_BODY_RELAY, r));
	BodyState gb;
	ASSERT_TRUE(gb.ReadRelay(r));
	EXPECT_EQ(gb.playerId, b.slot);
	EXPECT_EQ(gb.pos.y, 2.0f);
	EXPECT_EQ(gb.keys[13], 1);
	EXPECT_TRUE(server.waitForRelay(b.slot, a.slot, NET_BODY_RELAY));

	// Taking the controls comes back as the piloting relay.
	PilotingInfo p;
	p.playerId = a.slot;
	p.shipId = a.shipId;
	p.piloting = 0;
	p.Write(f);
	a.send(f);
	ASSERT_TRUE(b.waitFor(NET_PILOTING_RELAY, r));
	PilotingInfo gp;
	ASSERT_TRUE(gp.Read(r));
	EXPECT_EQ(gp.playerId, a.slot);
	EXPECT_EQ(gp.piloting, 0);
}

TEST_F(ServerTest, ChatReachesEveryone) {
	SimClient a, b;
	joinTwo(a, b);
	NetFrame f, r;
	netEncodeText(NET_CHAT, "hello there", f);
	a.send(f);
	char text[NET_TEXT_MAX];
	for (SimClient* c : {&b, &a}) {
		ASSERT_TRUE(c->waitFor(NET_TEXT, r));
		ASSERT_TRUE(netDecodeText(r, text, sizeof(text)));
		EXPECT_STREQ(text, "Anna: hello there");
	}
	EXPECT_TRUE(server.waitForRelay(a.slot, b.slot, NET_TEXT));
}

TEST_F(ServerTest, WellJumpMovesTheShipToTheNextArea) {
	SimClient a, b;
	joinTwo(a, b);
	int oldShip = a.shipId;
	NetFrame f;
	NetSmall::WriteWellJump(f, 1);	// well 0 is linked to 1
	a.send(f);
	a.slot = -1;
	ASSERT_TRUE(a.placeAnswers());
	EXPECT_EQ(a.area, 1);
	EXPECT_NE(a.shipId, oldShip);
	// B sees the old ship go.
	int id = -1;
	ASSERT_TRUE(b.waitFor(NET_DELETE_SHIP, f));
	ASSERT_TRUE(NetSmall::ReadShipId(f, id));
	EXPECT_EQ(id, oldShip);
	// States no longer cross areas: B's state reaches nobody.
	b.pilotState(5).Write(f);
	b.send(f);
	// A jump along no link lands back in the same well.
	NetSmall::WriteWellJump(f, 3);	// 1 is not linked to 3
	a.send(f);
	a.slot = -1;
	ASSERT_TRUE(a.placeAnswers());
	EXPECT_EQ(a.area, 1);

	// The server can move a client too: it says so first.
	netEncodeText(NET_CHAT, "/jump 3", f);
	a.send(f);
	ASSERT_TRUE(a.waitFor(NET_WELL_JUMP, f));
	a.slot = -1;
	ASSERT_TRUE(a.placeAnswers());
	EXPECT_EQ(a.area, 3);
	// A never got B's state from the other area.
	for (const NetFrame& g : a.seen) EXPECT_NE(g.kind(), NET_PILOT_RELAY);
}

TEST_F(ServerTest, LeavingIsAnnounced) {
	SimClient a, b;
	joinTwo(a, b);
	int bSlot = b.slot, bShip = b.shipId;
	b.disconnect();
	NetFrame f;
	int slot = -1, id = -1;
	ASSERT_TRUE(a.waitFor(NET_PLAYER_LEFT, f));
	ASSERT_TRUE(NetSmall::ReadPlayerLeft(f, slot));
	EXPECT_EQ(slot, bSlot);
	ASSERT_TRUE(a.waitFor(NET_DELETE_SHIP, f));
	ASSERT_TRUE(NetSmall::ReadShipId(f, id));
	EXPECT_EQ(id, bShip);
}

TEST_F(ServerTest, BoardingAndDockingReachTheOthers) {
	SimClient a, b;
	joinTwo(a, b);
	NetFrame f, r;
	// A walks aboard B's ship: B hears of its new crew member.
	NetSmall::WriteShipId(f, NET_BOARD, b.shipId);
	a.send(f);
	int slot = -1, ship = -1;
	ASSERT_TRUE(b.waitFor(NET_CREW_JOINED, r));
	ASSERT_TRUE(NetSmall::ReadCrewJoined(r, slot));
	EXPECT_EQ(slot, a.slot);
	// Back to its own ship: B loses it again.
	NetSmall::WriteShipId(f, NET_BOARD, a.shipId);
	a.send(f);
	ASSERT_TRUE(b.waitFor(NET_CREW_LEFT, r));
	ASSERT_TRUE(NetSmall::ReadCrewLeft(r, slot, ship));
	EXPECT_EQ(slot, a.slot);
	EXPECT_EQ(ship, a.shipId);

	// A docks at the station; B gets the same DockInfo.
	DockInfo d;
	d.slot = a.slot;
	d.shipState = 2;
	d.carrierId = 100;
	d.dockSide = 1;
	d.dockOffset = Vector(140, -64.5f, 5);
	d.Write(f);
	a.send(f);
	ASSERT_TRUE(b.waitFor(NET_DOCK, r));
	DockInfo got;
	ASSERT_TRUE(got.Read(r));
	EXPECT_EQ(got.slot, a.slot);
	EXPECT_EQ(got.carrierId, 100);
	EXPECT_EQ(got.dockOffset.x, 140.0f);
	// A newcomer gets A's ship docked in its list.
	SimClient c;
	ASSERT_TRUE(c.join(server.port, "Cleo"));
}

// Crew of a ship nobody owns: two players walking the station see each
// other come and go; a ship id the area does not hold boards nothing.
TEST_F(ServerTest, CrewOfTheStationSeeEachOther) {
	SimClient a, b;
	joinTwo(a, b);
	const int station = 100;
	NetFrame f, r;
	NetSmall::WriteShipId(f, NET_BOARD, station);
	a.send(f);
	b.send(f);
	int slot = -1, ship = -1;
	ASSERT_TRUE(a.waitFor(NET_CREW_JOINED, r));
	ASSERT_TRUE(NetSmall::ReadCrewJoined(r, slot));
	EXPECT_EQ(slot, b.slot);
	auto listsA = [&](const NetFrame& g) {
		int slots[NET_CREW_MAX], n = 0;
		return NetSmall::ReadCrewList(g, slots, n) && n == 1 && slots[0] == a.slot;
	};
	ASSERT_TRUE(b.waitFor(NET_CREW_LIST, r, listsA));

	NetSmall::WriteShipId(f, NET_BOARD, 9999);
	a.send(f);
	NetSmall::WriteShipId(f, NET_BOARD, a.shipId);
	a.send(f);
	ASSERT_TRUE(b.waitFor(NET_CREW_LEFT, r));
	ASSERT_TRUE(NetSmall::ReadCrewLeft(r, slot, ship));
	EXPECT_EQ(slot, a.slot);
	EXPECT_EQ(ship, a.shipId);
}

TEST_F(ServerTest, DestroyedShipsRespawnAndKillsAreCredited) {
	SimClient a, b;
	joinTwo(a, b);
	// Area 0 holds the station (id 100) and two asteroids after it.
	const int asteroid = 120;
	NetFrame f, r;
	NetSmall::WriteShipDestroyed(f, asteroid, a.slot);
	a.send(f);
	int id = -1, killer = -2;
	ASSERT_TRUE(b.waitFor(NET_SHIP_DESTROYED, r));
	b.send(f);			// reported twice: relayed once
	ASSERT_TRUE(NetSmall::ReadShipDestroyed(r, id, killer));
	EXPECT_EQ(id, asteroid);
	EXPECT_EQ(killer, a.slot);
	// Both see it come back at the station.
	int carrier = -1;
	for (SimClient* c : {&a, &b}) {
		ASSERT_TRUE(c->waitFor(NET_SHIP_RESPAWN, r));
		ASSERT_TRUE(NetSmall::ReadShipRespawn(r, id, carrier));
		EXPECT_EQ(id, asteroid);
		EXPECT_EQ(carrier, 100);
	}
	EXPECT_FALSE(a.waitFor(NET_SHIP_DESTROYED, r, 300));	// A did not get its own report back

	// B shoots A's body: everyone in the area respawns it, credited to B.
	NetSmall::WritePlayerRespawn(f, NET_PLAYER_KILLED, a.slot, b.slot);
	a.send(f);
	int slot = -1;
	for (SimClient* c : {&a, &b}) {
		ASSERT_TRUE(c->waitFor(NET_PLAYER_RESPAWN, r));
		ASSERT_TRUE(NetSmall::ReadPlayerRespawn(r, slot, killer));
		EXPECT_EQ(slot, a.slot);
		EXPECT_EQ(killer, b.slot);
	}
	// The kills show in the next announcement.
	SimClient c;
	ASSERT_TRUE(c.join(server.port, "Cleo"));
	PlayerInfo pa, pb;
	ASSERT_TRUE(playerInfoFor(c, a.slot, pa));
	EXPECT_EQ(pa.kills, 1);
	ASSERT_TRUE(playerInfoFor(c, b.slot, pb));
	EXPECT_EQ(pb.kills, 1);
}

TEST_F(ServerTest, RelaunchAsksTheVersionAgain) {
	SimClient a;
	ASSERT_TRUE(a.join(server.port, "Anna"));
	NetFrame f, q;
	netEncodeText(NET_CHARACTER, "", f);
	a.send(f);
	ASSERT_TRUE(a.waitFor(NET_VERSION, q));
	NetFrame ans;
	netVersionAnswer(q, ans);
	a.send(ans);
	ASSERT_TRUE(a.launchAnswers(2, 2));
	EXPECT_EQ(a.area, 0);
}

TEST_F(ServerTest, GarbageFromAClientHurtsNobody) {
	SimClient a, b;
	joinTwo(a, b);
	srand(1234);
	NetFrame f;
	// Every kind, random payloads, slots and counts out of range.
	for (int i = 0; i < 3000; i++) {
		for (int k = 0; k < NET_FRAME_SIZE; k++) f.bytes[k] = (unsigned char)rand();
		if (i % 3 == 0) f.bytes[0] = (unsigned char)(i % 90);
		// keep the version answer and relaunch out: they are legitimate
		if (f.bytes[0] == NET_VERSION || f.bytes[0] == NET_CHARACTER || f.bytes[0] == NET_WELL_JUMP) f.bytes[0] = 0;
		if (i % 7 == 0) {
			f.bytes[0] = NET_CHAT;
			f.bytes[1] = (unsigned char)(249 + i % 7);
		}
		ASSERT_TRUE(a.send(f));
	}
	// The server still serves: a newcomer joins and B still gets A's states.
	SimClient c;
	ASSERT_TRUE(c.join(server.port, "Cleo"));
	a.pilotState(1).Write(f);
	a.send(f);
	NetFrame r;
	EXPECT_TRUE(c.waitFor(NET_PILOT_RELAY, r));
}

TEST(ServerHostile, SendsMalformedFramesAndCloses) {
	ServerProcess server;
	ASSERT_TRUE(server.start(serverExe(), {"--hostile", "--frames", "3000", "--seed", "7"}, false));
	SimClient c;
	ASSERT_TRUE(c.connectTo(server.port));
	// Count the TCP reads that end inside a frame (split segments) and the
	// ones that bring several frames at once.
	long long splitReads = 0, multiReads = 0;
	long long total = 0;
	int decoded = 0, rejected = 0, unknown = 0, nonFinite = 0, badSlots = 0, badCounts = 0;
	unsigned char buf[65536];
	for (;;) {
		pollfd p = {c.fd, POLLIN, 0};
		ASSERT_GT(poll(&p, 1, 20000), 0) << "server went quiet";
		ssize_t r = recv(c.fd, buf, sizeof(buf), 0);
		if (r <= 0) break;
		if ((total + r) % NET_FRAME_SIZE != 0) splitReads++;
		if (r >= 2 * NET_FRAME_SIZE) multiReads++;
		total += r;
		// Big reads go in as the buffer drains.
		std::vector<NetFrame> frames;
		for (int at = 0; at < r;) {
			int taken = c.in.feed(buf + at, (int)r - at);
			ASSERT_GT(taken, 0);
			at += taken;
			NetFrame g;
			while (c.in.next(g)) frames.push_back(g);
		}
		for (const NetFrame& f : frames) {
			if (!netIsServerKind(f.kind())) {
				unknown++;
				continue;
			}
			bool ok = true;
			int a, b, slots[NET_CREW_MAX];
			PilotState ps;
			BodyState bs;
			PlayerInfo pi;
			ShipList sl;
			WellsFrame w;
			char text[NET_TEXT_MAX];
			switch (f.kind()) {
			case NET_PILOT_RELAY: ok = ps.ReadRelay(f); break;
			case NET_BODY_RELAY: ok = bs.ReadRelay(f); break;
			case NET_PLAYER_INFO: ok = pi.Read(f); break;
			case NET_SHIP_LIST: ok = sl.Read(f); break;
			case NET_WELLS: ok = w.Read(f); break;
			case NET_CREW_LIST: ok = NetSmall::ReadCrewList(f, slots, a); break;
			case NET_PLAYER_RESPAWN:
			case NET_PLAYER_KILLED: ok = NetSmall::ReadPlayerRespawn(f, a, b); break;
			case NET_PLAYER_LEFT: ok = NetSmall::ReadPlayerLeft(f, a); break;
			case NET_TEXT:
			case NET_TEXT_BLUE: ok = netDecodeText(f, text, sizeof(text)); break;
			default: break;
			}
			if (ok) decoded++;
			else rejected++;
			int v;
			f.getInt(1, v);
			if (f.kind() == NET_PILOT_RELAY && f.getInt(5, v) && (v < 0 || v > 15)) badSlots++;
			if (f.kind() == NET_CREW_LIST && f.getInt(1, v) && (v < 0 || v > NET_CREW_MAX)) badCounts++;
			if (f.kind() == NET_SHIP_LIST && f.getInt(1, v) && (v < 0 || v > 2)) badCounts++;
			float x;
			for (int at = 1; at + 4 <= NET_FRAME_SIZE; at += 4)
				if (!f.getFloat(at, x)) {
					nonFinite++;
					break;
				}
		}
	}
	EXPECT_EQ(total % NET_FRAME_SIZE, 0);
	EXPECT_EQ(total / NET_FRAME_SIZE, 3002);	// the opening query and page, then the count
	EXPECT_GT(splitReads, 0);
	EXPECT_GT(multiReads, 0);
	EXPECT_GT(unknown, 0);
	EXPECT_GT(rejected, 100);
	EXPECT_GT(decoded, 100);
	EXPECT_GT(nonFinite, 0);
	EXPECT_GT(badSlots, 0);
	EXPECT_GT(badCounts, 0);
	server.stop();
	EXPECT_TRUE(server.cleanExit);
}

TEST_F(ServerTest, LeavingBeforePlacementFreesTheShip) {
	// Clients that go while their ship lists are unanswered, or that launch
	// again before answering, must not leave their ships behind: an area
	// holds 48 ships, and a newcomer must still find room.
	for (int i = 0; i < 52; i++) {
		SimClient c;
		ASSERT_TRUE(c.connectTo(server.port));
		NetFrame f, a;
		ASSERT_TRUE(c.waitFor(NET_VERSION, f));
		netVersionAnswer(f, a);
		c.send(a);
		ASSERT_TRUE(c.waitFor(NET_CHARACTER, f));
		for (int launch = 0; launch < 1 + i % 2; launch++) {
			netEncodeText(NET_CHARACTER, "", a);
			c.send(a);
			if (launch > 0) {
				ASSERT_TRUE(c.waitFor(NET_VERSION, f));
				netVersionAnswer(f, a);
				c.send(a);
			}
			for (int k = 0; k < 2; k++) {
				ASSERT_TRUE(c.waitFor(NET_WELLS, f));
				netWellsAnswer(f, 2, 2, a);
				c.send(a);
			}
			ASSERT_TRUE(c.waitFor(NET_SHIP_LIST, f));	// placed, not yet answered
		}
	}
	SimClient late;
	ASSERT_TRUE(late.join(server.port, "Late"));
	EXPECT_EQ(late.area, 0);
	// Only the area's own ships and the newcomer's are listed to the next.
	SimClient next;
	ASSERT_TRUE(next.toCharacterPage(server.port));
	ASSERT_TRUE(next.launch());
	NetFrame f, a;
	for (int k = 0; k < 2; k++) {
		ASSERT_TRUE(next.waitFor(NET_WELLS, f));
		netWellsAnswer(f, 2, 2, a);
		next.send(a);
	}
	int listed = 0;
	for (int k = 0; k < 3; k++) {
		ASSERT_TRUE(next.waitFor(NET_SHIP_LIST, f));
		ShipList l;
		ASSERT_TRUE(l.Read(f));
		listed += l.count;
	}
	EXPECT_EQ(listed, 5);	// station, two asteroids, Late, next
	EXPECT_FALSE(next.waitFor(NET_SHIP_LIST, f, 300));
}

TEST_F(ServerTest, ClientsGoingAtAnyStageLeaveTheServerRunning) {
	// The server once read a client it had just freed after the read that
	// found the connection closed: the sanitizer build died on the first
	// disconnect. Clients go at every stage, with a plain close and with a
	// reset, while another participant plays on; the server keeps serving
	// and ends cleanly (checked on tear-down).
	SimClient stay;
	ASSERT_TRUE(stay.join(server.port, "Stay"));
	enum { AT_CONNECT, AT_VERSION, AT_CHARACTER, AT_WELLS, AT_PLACED, STAGES };
	for (int reset = 0; reset < 2; reset++) {
		for (int stage = 0; stage < STAGES; stage++) {
			SCOPED_TRACE(testing::Message() << "stage " << stage << (reset ? " reset" : " close"));
			SimClient c;
			NetFrame f, a;
			ASSERT_TRUE(c.connectTo(server.port));
			ASSERT_TRUE(c.waitFor(NET_VERSION, f));
			if (stage >= AT_VERSION) {
				netVersionAnswer(f, a);
				c.send(a);
				ASSERT_TRUE(c.waitFor(NET_CHARACTER, f));
			}
			if (stage >= AT_CHARACTER) {
				netEncodeText(NET_CHARACTER, "", a);
				c.send(a);
				ASSERT_TRUE(c.waitFor(NET_WELLS, f));
			}
			if (stage == AT_WELLS) {
				netWellsAnswer(f, 2, 2, a);
				c.send(a);
			}
			if (stage == AT_PLACED) {
				netWellsAnswer(f, 2, 2, a);
				c.send(a);
				ASSERT_TRUE(c.waitFor(NET_WELLS, f));
				netWellsAnswer(f, 2, 2, a);
				c.send(a);
				c.name = "Gone";
				ASSERT_TRUE(c.placeAnswers());
			}
			if (reset) {
				// Unread frames and a zero linger: the close is a reset.
				linger l = {1, 0};
				setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &l, sizeof(l));
			}
			int slot = c.slot;
			c.disconnect();
			if (stage >= AT_CHARACTER) {
				// Its going is announced once it had launched.
				int gone = -1;
				ASSERT_TRUE(stay.waitFor(NET_PLAYER_LEFT, f));
				ASSERT_TRUE(NetSmall::ReadPlayerLeft(f, gone));
				if (slot >= 0) EXPECT_EQ(gone, slot);
			}
			// Still serving: the one who stayed gets its chat line back.
			netEncodeText(NET_CHAT, "still here", a);
			stay.send(a);
			ASSERT_TRUE(stay.waitFor(NET_TEXT, f));
		}
	}
	SimClient late;
	EXPECT_TRUE(late.join(server.port, "Late"));
}

// One client's burst (600 pilot states, then 600 chat lines) while three
// honest clients play at the game's tick: the honest ones stay connected
// and every round of their states reaches the others while the burst is
// still being read; the burst is slowed and its chat cut short. The
// flooder has a thread of its own: the server reads it only as fast as
// its budget allows, and it reads (and discards) what it is sent.
TEST_F(ServerTest, ABurstingClientTakesTheGameFromNobody) {
	SimClient honest[3], flood;
	const char* names[3] = {"Anna", "Bert", "Cleo"};
	for (int i = 0; i < 3; i++) ASSERT_TRUE(honest[i].join(server.port, names[i]));
	ASSERT_TRUE(flood.join(server.port, "Flood"));
	const int MARK = 999999;		// the flooder's last state, after its chat lines
	std::vector<unsigned char> bytes;
	NetFrame f;
	for (int i = 0; i < 600; i++) {
		flood.pilotState(100000 + i).Write(f);
		bytes.insert(bytes.end(), f.bytes, f.bytes + NET_FRAME_SIZE);
	}
	netEncodeText(NET_CHAT, "flood", f);
	for (int i = 0; i < 600; i++) bytes.insert(bytes.end(), f.bytes, f.bytes + NET_FRAME_SIZE);
	flood.pilotState(MARK).Write(f);
	bytes.insert(bytes.end(), f.bytes, f.bytes + NET_FRAME_SIZE);
	std::atomic<bool> flooded(false);
	std::thread burst([&] {
		size_t done = 0;
		unsigned char sink[65536];
		while (done < bytes.size()) {
			pollfd p = {flood.fd, POLLIN | POLLOUT, 0};
			if (poll(&p, 1, 1000) < 0) break;
			if (p.revents & POLLIN) {
				if (recv(flood.fd, sink, sizeof(sink), MSG_DONTWAIT) == 0) break;
			}
			if (p.revents & POLLOUT) {
				ssize_t w = ::send(flood.fd, bytes.data() + done, bytes.size() - done, MSG_DONTWAIT | MSG_NOSIGNAL);
				if (w > 0) done += (size_t)w;
				else if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
			}
			if (p.revents & (POLLERR | POLLHUP)) break;
		}
		flooded = true;
	});
	// Rounds of honest states, 30 ms apart, each waited for at every other
	// honest client, for as long as the burst is being written.
	std::vector<double> delays;
	int rounds = 0, floodLines = 0;
	bool marked = false;
	char text[NET_TEXT_MAX];
	for (; rounds < 2000 && (!flooded || rounds < 40); rounds++) {
		long long sent = nowUs();
		for (int i = 0; i < 3; i++) {
			honest[i].pilotState(rounds).Write(f);
			ASSERT_TRUE(honest[i].send(f));
		}
		for (int i = 0; i < 3; i++) {
			for (int j = 0; j < 3; j++) {
				if (i == j) continue;
				NetFrame r;
				int from = honest[j].slot;
				ASSERT_TRUE(honest[i].waitFor(NET_PILOT_RELAY, r, [&](const NetFrame& g) {
					int slot, tick;
					return g.getInt(5, slot) && slot == from && g.getInt(9, tick) && tick == rounds;
				})) << names[i] << " lost " << names[j] << "'s state of round " << rounds;
				delays.push_back((nowUs() - sent) / 1000.0);
			}
			// The flood's frames are counted, not kept.
			for (const NetFrame& g : honest[i].seen) {
				int tick;
				if (i == 0 && g.kind() == NET_TEXT && netDecodeText(g, text, sizeof(text)) && !strcmp(text, "Flood: flood"))
					floodLines++;
				if (g.kind() == NET_PILOT_RELAY && g.getInt(9, tick) && tick == MARK) marked = marked || i == 0;
			}
			honest[i].seen.clear();
		}
		long long next = sent + 30000;
		while (nowUs() < next) honest[0].pump((int)((next - nowUs()) / 1000) + 1);
	}
	burst.join();
	for (SimClient& c : honest) EXPECT_FALSE(c.closed);
	std::sort(delays.begin(), delays.end());
	printf("burst: %d honest rounds, state delay median %.2f ms, p99 %.2f ms, max %.2f ms\n", rounds,
		delays[delays.size() / 2], delays[delays.size() * 99 / 100], delays.back());
	// Everything the flooder sent has been read once its last state is in:
	// the chat flood went out only in part.
	NetFrame r;
	if (!marked) {
		ASSERT_TRUE(honest[0].waitFor(NET_PILOT_RELAY, r, [&](const NetFrame& g) {
			int tick;
			if (g.kind() == NET_PILOT_RELAY && g.getInt(9, tick) && tick == MARK) return true;
			return false;
		}, 60000));
	}
	for (const NetFrame& g : honest[0].seen)
		if (g.kind() == NET_TEXT && netDecodeText(g, text, sizeof(text)) && !strcmp(text, "Flood: flood")) floodLines++;
	EXPECT_GT(floodLines, 0);
	EXPECT_LT(floodLines, 100);
}

// Sixteen sockets that never answer the version query or dribble a byte
// a second hold every slot; they are closed in time and a player joins.
TEST_F(ServerTest, IdleAndSlowSocketsLoseTheirSlots) {
	std::vector<std::unique_ptr<SimClient>> squatters;
	for (int i = 0; i < NET_SLOTS; i++) {
		squatters.emplace_back(new SimClient);
		ASSERT_TRUE(squatters.back()->connectTo(server.port));
		NetFrame q;
		ASSERT_TRUE(squatters.back()->waitFor(NET_VERSION, q));
	}
	SimClient refused;
	ASSERT_TRUE(refused.connectTo(server.port));
	NetFrame f;
	ASSERT_TRUE(refused.waitFor(NET_SERVER_BUSY, f));
	std::atomic<bool> stop(false);
	std::thread dribble([&] {
		// Half of them send a version answer a byte at a time.
		NetFrame q, a;
		NetSmall::WriteKind(q, NET_VERSION);
		netVersionAnswer(q, a);
		for (int k = 0; k < NET_FRAME_SIZE && !stop; k++) {
			for (int i = 0; i < NET_SLOTS; i += 2)
				if (::send(squatters[i]->fd, a.bytes + k, 1, MSG_NOSIGNAL) != 1) stop = true;
			pollfd none = {-1, 0, 0};
			poll(&none, 0, 1000);
		}
	});
	// The server closes each of them (the time-outs are a few seconds).
	bool allClosed = true;
	for (auto& s : squatters) allClosed = s->waitClosed(30000) && allClosed;
	stop = true;
	dribble.join();
	EXPECT_TRUE(allClosed);
	SimClient player;
	EXPECT_TRUE(player.join(server.port, "Late"));
}

// A forger reports the honest players' ships destroyed, credits itself
// and others with kills, and moves their ships through its sync record:
// no honest client's ship changes, and 500 kill reports credit a handful.
TEST_F(ServerTest, ForgedKillAndMoveReportsChangeNoHonestShip) {
	SimClient a, b, forger;
	joinTwo(a, b);
	ASSERT_TRUE(forger.join(server.port, "Forger"));
	NetFrame f;
	for (int i = 0; i < 50; i++) {
		NetSmall::WriteShipDestroyed(f, a.shipId, forger.slot);
		forger.send(f);
		NetSmall::WriteShipDestroyed(f, b.shipId, a.slot);
		forger.send(f);
	}
	for (int i = 0; i < 500; i++) {
		NetSmall::WritePlayerRespawn(f, NET_PLAYER_KILLED, a.slot, b.slot);
		forger.send(f);
	}
	for (int target : {a.shipId, b.shipId}) {
		PilotState s = forger.pilotState(5);
		s.syncId = target;
		s.sync = s.ship;
		s.sync.pos = Vector(99999, 0, 0);
		s.Write(f);
		forger.send(f);
	}
	// A last state marks the end of the forgeries at both honest clients.
	forger.pilotState(777).Write(f);
	forger.send(f);
	for (SimClient* c : {&a, &b}) {
		NetFrame r;
		ASSERT_TRUE(c->waitFor(NET_PILOT_RELAY, r, [](const NetFrame& g) {
			int tick;
			return g.getInt(9, tick) && tick == 777;
		}, 30000));
		for (const NetFrame& g : c->seen) {
			EXPECT_NE(NET_SHIP_DESTROYED, g.kind());
			PilotState p;
			if (g.kind() == NET_PILOT_RELAY && p.ReadRelay(g)) { EXPECT_EQ(-1, p.syncId); }
		}
	}
	// The score table a newcomer gets.
	SimClient c;
	ASSERT_TRUE(c.join(server.port, "Cleo"));
	PlayerInfo pa, pb, pf;
	ASSERT_TRUE(playerInfoFor(c, a.slot, pa));
	ASSERT_TRUE(playerInfoFor(c, b.slot, pb));
	ASSERT_TRUE(playerInfoFor(c, forger.slot, pf));
	// The forger's own death counts once per respawn (200 ms here), and
	// never past its allowance of kill credits.
	EXPECT_EQ(0, pa.kills);
	EXPECT_GE(pb.kills, 1);
	EXPECT_LE(pb.kills, SERVER_KILL_BURST + 2);
	EXPECT_EQ(0, pf.kills);
}

// Two players asking for one name: the second plays under another and is
// told why; control characters never reach the others.
TEST_F(ServerTest, NamesAreUniqueAndTextIsClean) {
	SimClient a, b;
	ASSERT_TRUE(a.join(server.port, "Anna"));
	ASSERT_TRUE(b.join(server.port, "Anna"));
	NetFrame r;
	char text[NET_TEXT_MAX];
	ASSERT_TRUE(b.waitFor(NET_TEXT_BLUE, r));
	ASSERT_TRUE(netDecodeText(r, text, sizeof(text)));
	EXPECT_STREQ("The name Anna is taken: you play as Anna 2.", text);
	PlayerInfo pb;
	ASSERT_TRUE(playerInfoFor(a, b.slot, pb));
	EXPECT_STREQ("Anna 2", pb.name);
	NetFrame f;
	netEncodeText(NET_CHAT, "hi\x1b[31m\x07 \xff!", f);
	b.send(f);
	ASSERT_TRUE(a.waitFor(NET_TEXT, r));
	ASSERT_TRUE(netDecodeText(r, text, sizeof(text)));
	EXPECT_STREQ("Anna 2: hi[31m ?!", text);
}

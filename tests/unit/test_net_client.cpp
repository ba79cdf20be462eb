// The multiplayer client without a socket: server frames are fed to the
// link as byte streams (whole, split at every byte, many in one read) and
// must reach their handlers once and in order; hostile values are dropped
// without changing anything; the frames the client writes go out whole
// even when the socket takes a few bytes at a time. Ships come from the
// game's own data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Game.h"
#include "Globals.h"
#include "GravityWell.h"
#include "NetClient.h"
#include "NetRecords.h"
#include "game_tree.h"
#include "test_ship_util.h"
#include "../net_area.h"

using namespace shiptest;

namespace {

// A link that records what the client writes and what it asks of the
// window (timers, socket, cursor) instead of doing it.
class RecordingLink : public NetLink {
public:
	std::vector<unsigned char> wire;	// every byte written, in order
	// The default is large enough that every write is taken whole; 0 models a full socket, and the
	// write test sets 7 so that each frame needs many writes.
	int takePerWrite = 1 << 30;			// bytes the fake socket takes per write
	// Each counter records how often the client asked the window for that action; tests compare
	// them before and after a step instead of checking real timers or sockets.
	int canvasStops = 0, canvasStarts = 0, netStarts = 0, netStops = 0, closes = 0, freePlayLoads = 0;

	// Takes at most takePerWrite bytes and reports how many it took, so the client must send the
	// rest itself, in this call or in a later flush.
	int writeBytes(const unsigned char* b, int n) override {
		int k = std::min(n, takePerWrite);
		wire.insert(wire.end(), b, b + k);
		return k;
	}
	void stopCanvasTimer() override { canvasStops++; }
	void startCanvasTimer() override { canvasStarts++; }
	void startNetworkTimer() override { netStarts++; }
	void stopNetworkTimer() override { netStops++; }
	void closeSocket() override { closes++; }
	// The free-play level is large: the tests only count the reload.
	void loadFreePlay() override {
		freePlayLoads++;
		// Loads the "empty" mission in place of the free-play level; netGame is set in SetUp, so
		// this works only inside the fixture.
		netGame->loadMission("empty");
	}

	std::vector<NetFrame> sent() const {
		// Cuts the recorded bytes into whole frames; a trailing part frame is left out, so a frame
		// the socket has only partly taken does not appear yet.
		std::vector<NetFrame> out;
		for (size_t at = 0; at + NET_FRAME_SIZE <= wire.size(); at += NET_FRAME_SIZE) {
			NetFrame f;
			memcpy(f.bytes, wire.data() + at, NET_FRAME_SIZE);
			out.push_back(f);
		}
		return out;
	}
	int sentOfKind(int kind) const {
		// A bool adds 0 or 1, so this counts the frames of one kind across everything written so
		// far.
		int n = 0;
		for (const NetFrame& f : sent()) n += f.kind() == kind;
		return n;
	}
	const NetFrame* lastOfKind(int kind) {
		// The frame is static so the returned pointer stays valid after the call, but the next
		// call overwrites it. A pointer kept from an earlier call then shows the newer result, and
		// the storage is shared by every RecordingLink.
		static NetFrame last;
		bool found = false;
		for (const NetFrame& f : sent())
			if (f.kind() == kind) {
				last = f;
				found = true;
			}
		// Returns null when nothing of that kind was sent, so callers ASSERT_NE before they read
		// through it.
		return found ? &last : nullptr;
	}
	// Delivers exactly one frame in a single read; the framing tests call receive directly to cut
	// the stream.
	void feed(const NetFrame& f) { receive(f.bytes, NET_FRAME_SIZE); }
};

NetFrame textFrame(int kind, const char* text) {
	NetFrame f;
	// netEncodeText fills in the kind and the text. The hostile-values test later edits byte 1 of
	// such a frame to change the stated length.
	netEncodeText(kind, text, f);
	return f;
}

// A Service fighter flying with some damage taken.
ShipListRecord fighterRecord(int id, Vector pos, int netDriven) {
	// Hull 90 and shield 80 let a test check that the record's values reach the built ship.
	ShipListRecord r = netarea::fighter(id, pos, netDriven);
	r.currentHull = 90;
	r.currentShield = 80;
	r.shipState = SHIP_FLYING;
	return r;
}

NetFrame playerInfo(int slot, int shipId, const char* name) {
	PlayerInfo in;
	in.slot = slot;
	// The kills start at 3, so the respawn test can see the killer's count rise to 4.
	in.kills = 3;
	in.shipId = shipId;
	in.hasShip = 1;
	in.piloting = 1;
	// snprintf stops at the field size, so a longer name reaches the frame cut to that size.
	snprintf(in.name, sizeof(in.name), "%s", name);
	NetFrame f;
	in.Write(f);
	return f;
}

NetFrame pilotRelay(int slot, int serverTick, int senderTick, Vector pos) {
	PilotState st;
	// The server tick and the sender's tick are kept apart: the client adopts the first and uses
	// the gap between its own tick and the second as the age of the state.
	st.serverTick = serverTick;
	st.playerId = slot;
	st.netTick = senderTick;
	st.ship.pos = pos;
	// The velocity along +z lets a test see the prediction push the copy forward in z.
	st.ship.velocity = Vector(0, 0, 1);
	st.ship.forward = Vector(0, 0, 1);
	st.ship.upAxis = Vector(0, 1, 0);
	st.ship.sideAxis = Vector(-1, 0, 0);
	st.ship.currentHull = 50;
	st.ship.currentShield = 40;
	st.ship.targetId = -1;
	// A syncId of -1 here matches what the client itself sends when it has no ship to sync.
	st.syncId = -1;
	st.keys[KEY_FORWARD] = 1;
	NetFrame f;
	st.WriteRelay(f);
	return f;
}

class NetClient : public GameTree {
protected:
	// The link lives in the fixture and is wired to the game in both directions in SetUp, so every
	// frame the game writes lands in link.wire.
	RecordingLink link;

	void SetUp() override {
		GameTree::SetUp();
		game.net = &link;
		link.netGame = &game;
		// connected and linkOpen both true stand for a socket that has finished opening; the write
		// test clears linkOpen to check that nothing is written before then.
		link.connected = true;
		link.linkOpen = true;
		game.online = false;
		game.playStarted = false;
		// Slot -1 means no slot has been given yet; the ship list's slot replaces it.
		game.player.playerId = -1;
		game.player.body.playerId = -1;
		// A known starting tick makes the server-tick checks in the relay tests meaningful.
		game.netTick = 1000;
		snprintf(game.player.name, sizeof(game.player.name), "%s", "Tester");
		clearLog();
	}
	void TearDown() override {
		// Remote players, wells and ships are removed and the pointers into the solar system are
		// cleared, so no ship pointer outlives the destroyed system.
		game.removeRemotePlayers();
		game.clearWells();
		game.solarSystem.Destroy();
		game.player.ship = nullptr;
		game.solarSystem.p1Ship = nullptr;
		game.net = nullptr;
		game.online = false;
		game.playStarted = false;
		game.player.playerId = -1;
		clearLog();
		GameTree::TearDown();
	}
	// Fades messages until none is left, so log() holds only what the next step adds.
	void clearLog() {
		while (game.messageCount > 0) game.FadeMessage();
	}
	std::vector<std::string> log() const {
		// Copies the message lines in order, oldest first, so equality checks also check order.
		std::vector<std::string> v;
		for (int i = 0; i < game.messageCount; i++) v.push_back(game.messageLines[i]);
		return v;
	}

	// The server's road into an area: the ship list (the own fighter, id
	// 1, and another participant's, id 2), then the own announcement and
	// the other participant's.
	void enterArea() {
		// The own record is not net-driven (0) and the other one is (1). The announcements that
		// follow only refer to ships that this list has already built.
		ShipList list;
		list.count = 2;
		list.slot = 0;
		list.records[0] = fighterRecord(1, Vector(0, 0, 0), 0);
		list.records[1] = fighterRecord(2, Vector(100, 0, 0), 1);
		NetFrame f;
		list.Write(f);
		link.feed(f);
		link.feed(playerInfo(0, 1, "Tester"));
		link.feed(playerInfo(1, 2, "Other"));
	}
	// Returns null once a ship is gone, which is how the deletion tests check their result.
	Ship* ship(int id) { return game.solarSystem.findShipFromID(id); }
};

// ---------------------------------------------------------------------------
// Framing

TEST_F(NetClient, FramesArriveWholeAndInOrderHoweverTheStreamIsCut) {
	// The middle frame is of the blue kind, so the colour checks also prove that the frames kept
	// their order.
	std::vector<NetFrame> frames = {textFrame(NET_TEXT, "one"), textFrame(NET_TEXT_BLUE, "two"),
	                                textFrame(NET_TEXT, "three")};
	std::vector<unsigned char> stream;
	for (const NetFrame& f : frames) stream.insert(stream.end(), f.bytes, f.bytes + NET_FRAME_SIZE);

	// Every cut of the stream into two reads, then one read per byte, then
	// the whole stream in one read.
	std::vector<std::vector<size_t> > cuts;
	// Every single cut point splits the stream into two reads. The next list holds every point,
	// giving one read per byte, and the empty list gives a single read of the whole stream.
	for (size_t k = 1; k < stream.size(); k++) cuts.push_back({k});
	std::vector<size_t> every;
	for (size_t k = 1; k < stream.size(); k++) every.push_back(k);
	cuts.push_back(every);
	cuts.push_back({});

	for (const std::vector<size_t>& cut : cuts) {
		clearLog();
		size_t at = 0;
		for (size_t k : cut) {
			// receive is handed only the bytes between the last cut and this one. Any part frame
			// has to be kept inside the link until the next call.
			link.receive(stream.data() + at, (int)(k - at));
			at = k;
		}
		link.receive(stream.data() + at, (int)(stream.size() - at));
		// ASSERT stops at the first cut that fails, and the message shows how many reads that cut
		// used.
		ASSERT_EQ((std::vector<std::string>{"one", "two", "three"}), log()) << "cuts: " << cut.size();
		EXPECT_EQ(0, game.messageColours[0]);
		EXPECT_EQ(1, game.messageColours[1]);
		// No bytes may stay buffered after the last whole frame, or the next cut would start in
		// the middle of a frame.
		EXPECT_EQ(0, link.input.pendingBytes());
	}
}

TEST_F(NetClient, APartialFrameWaitsForItsRest) {
	NetFrame f = textFrame(NET_TEXT, "late");
	// One byte short of a frame: nothing may reach a handler yet.
	link.receive(f.bytes, 249);
	EXPECT_TRUE(log().empty());
	link.receive(f.bytes + 249, 1);
	EXPECT_EQ(std::vector<std::string>{"late"}, log());
}

TEST_F(NetClient, WritesTheSocketDoesNotTakeAreFinishedLater) {
	// With 7 bytes per write, each frame needs many writes. All three still go out before the
	// following check, so each send keeps writing until the frame has been taken.
	link.takePerWrite = 7;
	for (int i = 0; i < 3; i++) game.sendShipChoice(i);
	EXPECT_EQ(3u * NET_FRAME_SIZE, link.wire.size());	// each flush loops until taken
	// The socket takes nothing now, so the fourth frame waits in the client instead of being lost.
	link.takePerWrite = 0;	// the socket is full
	game.sendShipChoice(7);
	EXPECT_EQ(3u * NET_FRAME_SIZE, link.wire.size());
	link.takePerWrite = 100;
	// Stands in for the socket's output event: the waiting frame is written after the three
	// earlier ones.
	link.flush();	// the socket's output event
	ASSERT_EQ(4u * NET_FRAME_SIZE, link.wire.size());
	std::vector<NetFrame> sent = link.sent();
	for (int i = 0; i < 3; i++) {
		int index = -1;
		ASSERT_TRUE(NetSmall::ReadShipChoice(sent[i], index));
		EXPECT_EQ(i, index);
	}
	int index = -1;
	ASSERT_TRUE(NetSmall::ReadShipChoice(sent[3], index));
	EXPECT_EQ(7, index);
}

TEST_F(NetClient, NothingIsWrittenWithoutAConnection) {
	// A connection that has not opened yet writes nothing; the frame is not sent later either.
	link.linkOpen = false;
	game.sendShipChoice(1);
	EXPECT_TRUE(link.wire.empty());
}

// ---------------------------------------------------------------------------
// Each kind to its handler

TEST_F(NetClient, VersionQueryIsAnsweredWithTheQueryItself) {
	NetFrame q;
	NetSmall::WriteKind(q, NET_VERSION);
	// Byte 100 is set, and the answer must still carry it, so the client sends back the whole
	// frame it received.
	q.bytes[100] = 42;	// a byte the answer keeps
	link.feed(q);
	ASSERT_EQ(1, link.sentOfKind(NET_VERSION));
	const NetFrame* a = link.lastOfKind(NET_VERSION);
	EXPECT_TRUE(netIsClientVersion(*a));
	EXPECT_EQ(42, a->bytes[100]);
}

TEST_F(NetClient, CharacterFrameOpensTheCharacterPage) {
	NetFrame f;
	NetSmall::WriteKind(f, NET_CHARACTER);
	link.feed(f);
	EXPECT_EQ(PAGE_CHARACTER, game.menu.pendingPage);
}

TEST_F(NetClient, ShipListHaltsPlayBuildsTheShipsAndAnswers) {
	ShipList list;
	list.count = 2;
	list.slot = 3;
	list.records[0] = fighterRecord(7, Vector(5, 6, 7), 0);
	list.records[1] = fighterRecord(8, Vector(100, 0, 0), 1);
	// With adopt 0, the client may give this ship an id of its own; the ack still pairs the
	// server's id 8 with it.
	list.records[1].adopt = 0;
	NetFrame f;
	list.Write(f);
	link.feed(f);

	EXPECT_EQ(MODE_INIT, mode);
	EXPECT_EQ(1, link.canvasStops);
	EXPECT_EQ(CONN_CONNECTED, game.menu.connectStatus);
	// The slot comes from the first list of an area; pendingPlayerId -1 then shows that no slot is
	// waiting.
	EXPECT_EQ(3, game.player.playerId);
	EXPECT_EQ(-1, link.pendingPlayerId);
	ASSERT_NE(nullptr, ship(7));
	EXPECT_EQ(Vector(5, 6, 7).x, ship(7)->pos.x);
	EXPECT_EQ(90, ship(7)->currentHull);
	Ship* driven = nullptr;
	// The net-driven ship is found by elimination, not by id 8, because its local id may differ
	// from the server's.
	for (Ship* s = game.solarSystem.shipList; s; s = s->nextShip)
		if (s != ship(7)) driven = s;
	ASSERT_NE(nullptr, driven);
	EXPECT_EQ(1, driven->remotePiloted);
	EXPECT_EQ(AI_CONTROL_ON, driven->aiControlled);

	const NetFrame* a = link.lastOfKind(NET_SHIP_LIST);
	ASSERT_NE(nullptr, a);
	ShipListAck ack;
	// The ack pairs each server id with the local id. The own record kept 7, and the ack carries
	// the slot and the player's name.
	ASSERT_TRUE(ack.Read(*a));
	EXPECT_EQ(3, ack.slot);
	ASSERT_EQ(2, ack.count);
	EXPECT_EQ(7, ack.entries[0].serverId);
	EXPECT_EQ(7, ack.entries[0].shipId);
	EXPECT_EQ(8, ack.entries[1].serverId);
	EXPECT_STREQ("Tester", ack.name);

	// A second list in the same area neither halts nor reloads, and offers
	// no slot the player would take.
	list.count = 1;
	// The second list offers slot 5. The player keeps slot 3, which is now held in
	// pendingPlayerId, and the ack states slot -1.
	list.slot = 5;
	list.records[0] = fighterRecord(9, Vector(0, 50, 0), 0);
	list.Write(f);
	link.feed(f);
	EXPECT_EQ(1, link.canvasStops);
	EXPECT_EQ(3, game.player.playerId);
	EXPECT_EQ(3, link.pendingPlayerId);
	EXPECT_NE(nullptr, ship(7));
	ASSERT_TRUE(ack.Read(*link.lastOfKind(NET_SHIP_LIST)));
	EXPECT_EQ(-1, ack.slot);
}

TEST_F(NetClient, OwnAnnouncementStartsPlayOnceAndOthersJoin) {
	enterArea();
	EXPECT_TRUE(game.online);
	EXPECT_EQ(MODE_PLAY, mode);
	EXPECT_EQ(1, link.canvasStarts);
	EXPECT_EQ(1, link.netStarts);
	EXPECT_EQ(ship(1), game.player.ship);
	Player* other = game.remotePlayers[1];
	ASSERT_NE(nullptr, other);
	EXPECT_STREQ("Other", other->name);
	EXPECT_EQ(ship(2), other->ship);
	EXPECT_EQ(2, game.remotePlayerCount);
	EXPECT_TRUE(other->body.isRemote);
	std::vector<std::string> l = log();
	EXPECT_NE(l.end(), std::find(l.begin(), l.end(), "Welcome Player: Tester"));
	EXPECT_NE(l.end(), std::find(l.begin(), l.end(), "Other has entered the game"));

	// Announced again while online: no new start of the timers.
	link.feed(playerInfo(0, 1, "Tester"));
	EXPECT_EQ(1, link.canvasStarts);
	EXPECT_EQ(1, link.netStarts);

	// Names reach the ships only on Update. The own ship gets no pilot name; only remote players'
	// ships do.
	game.Update();	// names go on the remote players' ships
	EXPECT_STREQ("Other", ship(2)->pilotName);
	EXPECT_STREQ("", ship(1)->pilotName);
}

TEST_F(NetClient, PilotRelayMovesTheRemoteShipsCopyAndTakesTheServerTick) {
	enterArea();
	// The sender's tick 4990 against the local tick 5000 gives an age of 10. With the relayed
	// velocity of 1 along z, the copy is moved forward in z while x stays near 120.
	game.netTick = 5000;	// the state is 10 ticks old here
	link.feed(pilotRelay(1, 5100, 4990, Vector(120, 0, 0)));
	Ship* s = ship(2);
	// The copy is predicted 10 ticks on from the relayed position.
	EXPECT_GT(s->netPosition.x, 119.0f);
	EXPECT_LT(s->netPosition.x, 121.0f);
	EXPECT_GT(s->netPosition.z, 0.0f);
	EXPECT_EQ(50, s->currentHull);
	EXPECT_EQ(1, game.remotePlayers[1]->keys[KEY_FORWARD]);
	EXPECT_EQ(0, game.remotePlayers[1]->keys[KEY_BOOST]);
	// The local tick takes the relay's server tick, 5100, even though it is ahead of the local
	// one.
	EXPECT_EQ(5100, game.netTick);
}

TEST_F(NetClient, BodyRelayMovesTheRemoteBodysCopy) {
	enterArea();
	BodyState st;
	st.serverTick = 7000;
	st.playerId = 1;
	// The sender's tick equals the server tick, so the age is 0 and y stays exactly 2.
	st.netTick = 7000;
	st.pos = Vector(1, 2, 3);
	// Weapon 3 selects the chaingun, and the ammo count goes onto that weapon.
	st.weapon = 3;
	st.ammo = 17;
	NetFrame f;
	st.WriteRelay(f);
	link.feed(f);
	Body& b = game.remotePlayers[1]->body;
	EXPECT_EQ(2.0f, b.netPos.y);
	EXPECT_EQ(&b.chaingun, b.currentWeapon);
	EXPECT_EQ(17.0f, b.chaingun.ammo);
	EXPECT_EQ(7000, game.netTick);
}

TEST_F(NetClient, PilotingRelayHandsTheShipToItsPilot) {
	enterArea();
	PilotingInfo in;
	in.playerId = 1;
	in.shipId = 2;
	// Piloting 0 means the player has left the seat. The ship is no longer remote piloted, but it
	// stays linked to the player and takes the sent position.
	in.piloting = 0;
	in.shipPos = Vector(3, 3, 3);
	NetFrame f;
	in.Write(f, NET_PILOTING_RELAY);
	link.feed(f);
	EXPECT_EQ(PLAYER_WALKING, game.remotePlayers[1]->mode);
	EXPECT_EQ(0, ship(2)->remotePiloted);
	EXPECT_EQ(ship(2), game.remotePlayers[1]->ship);
	EXPECT_EQ(3.0f, ship(2)->netPosition.x);
}

TEST_F(NetClient, DestroyedRespawnedAndDeletedShips) {
	enterArea();
	NetFrame f;
	// Killer slot 0 is the own slot, so the own kill count rises from 0 to 1.
	NetSmall::WriteShipDestroyed(f, 2, 0);
	link.feed(f);
	EXPECT_EQ(SHIP_INACTIVE, ship(2)->shipState);
	EXPECT_EQ(1, game.player.kills);

	NetSmall::WriteShipId(f, NET_DELETE_SHIP, 2);
	link.feed(f);
	EXPECT_EQ(nullptr, ship(2));
	EXPECT_EQ(nullptr, game.remotePlayers[1]->ship);

	// Between areas a deletion is ignored.
	mode = MODE_INIT;
	int dropped = link.framesDropped;
	NetSmall::WriteShipId(f, NET_DELETE_SHIP, 1);
	link.feed(f);
	EXPECT_NE(nullptr, ship(1));
	EXPECT_EQ(dropped + 1, link.framesDropped);
}

TEST_F(NetClient, PlayerRespawnHealsTheBodyAndCreditsTheKiller) {
	enterArea();
	game.player.body.health = -5;
	NetFrame f;
	// Slot 0 (own) was killed by slot 1. The own body is healed to 100 and the other's kills go
	// from 3 to 4.
	NetSmall::WritePlayerRespawn(f, NET_PLAYER_KILLED, 0, 1);
	link.feed(f);
	EXPECT_EQ(100, game.player.body.health);
	EXPECT_EQ(4, game.remotePlayers[1]->kills);
}

TEST_F(NetClient, CrewFramesBoardAndLeaveTheOwnShip) {
	enterArea();
	NetFrame f;
	NetSmall::WriteCrewJoined(f, 1);
	link.feed(f);
	EXPECT_EQ(ship(1), game.remotePlayers[1]->ship);
	EXPECT_TRUE(game.remotePlayers[1]->body.snapToNet);
	NetSmall::WriteCrewLeft(f, 1, 2);
	link.feed(f);
	EXPECT_EQ(ship(2), game.remotePlayers[1]->ship);
	// Slot 9 holds no player, so the list is applied for slot 1 only and slot 9 is skipped.
	int slots[2] = {1, 9};	// 9 is empty: skipped
	NetSmall::WriteCrewList(f, slots, 2);
	link.feed(f);
	EXPECT_EQ(ship(1), game.remotePlayers[1]->ship);
}

// Crew announced aboard the own ship stand in the interior's body list,
// once however often they are announced, and leave it with the ship or the
// game: a departed player's freed body must not stay listed.
TEST_F(NetClient, CrewFramesKeepTheInteriorsBodyList) {
	enterArea();
	// A third participant in slot 2 gives the list two bodies to keep apart.
	link.feed(playerInfo(2, 2, "Third"));
	Body* other = &game.remotePlayers[1]->body;
	Body* third = &game.remotePlayers[2]->body;
	auto listed = [&]() {
		std::vector<Body*> v;
		for (BodyList* n = game.interior.bodyList; n; n = n->next) v.push_back(n->body);
		return v;
	};
	NetFrame f;
	NetSmall::WriteCrewJoined(f, 1);
	// The same join fed twice, and then a list naming slot 1 twice, still leaves each body listed
	// once.
	link.feed(f);
	link.feed(f);
	int slots[3] = {1, 2, 1};
	NetSmall::WriteCrewList(f, slots, 3);
	link.feed(f);
	EXPECT_EQ((std::vector<Body*>{other, third}), listed());
	EXPECT_EQ(&game.interior, other->interior);

	NetSmall::WriteCrewLeft(f, 1, 2);
	link.feed(f);
	EXPECT_EQ((std::vector<Body*>{third}), listed());
	EXPECT_EQ(nullptr, other->interior);

	// Removing slot 2 must also take its body off the interior's list; the Update that follows
	// then only steps bodies that still exist.
	link.feed(textFrame(NET_PLAYER_LEFT, "2"));
	EXPECT_EQ(nullptr, game.remotePlayers[2]);
	EXPECT_TRUE(listed().empty());
	game.interior.Update(false);	// steps no freed body
}

// A crew member walking: body states arrive every third tick, the interior
// ticks in between, and the figure follows without a jump; once the
// states stop moving it comes to rest where the last one says, its walk
// animation having run with the distance covered.
TEST_F(NetClient, RemoteCrewWalksSmoothlyBetweenStates) {
	enterArea();
	// A real interior level is loaded so the body has a floor to settle on.
	game.interior.Load("Levels/FighterInterior.txt", &game.player.body, "", 0);
	ASSERT_NE(nullptr, game.interior.platforms);
	NetFrame f;
	NetSmall::WriteCrewJoined(f, 1);
	link.feed(f);
	Body& b = game.remotePlayers[1]->body;
	Vector hatch = game.interior.exitMarker.pos;
	b.netPos = hatch;
	// Thirty ticks with no state snap the body to the hatch and let it come down onto the floor;
	// its height there becomes floorY.
	for (int t = 0; t < 30; t++) game.interior.Update(false);	// snapped, then settled on the floor
	Vector start = b.pos;
	EXPECT_NEAR(hatch.x, start.x, 0.01f);
	float floorY = start.y;

	// From the hatch toward the seat at 0.1 a tick for 30 ticks (short of
	// the step up to the seat), then standing there.
	Vector last = start, end(start.x + 3.0f, floorY, start.z);
	float largestStep = 0, walkedAtRest = 0;
	for (int t = 1; t <= 120; t++) {
		// A state arrives every third tick and the interior ticks on all the others. For t up to
		// 30 the position moves by 0.1 a tick, so at t = 30 it reaches start.x + 3, which is
		// end.x. After that the states repeat end with zero velocity.
		if (t % 3 == 0) {
			bool walking = t <= 30;
			BodyState st;
			// serverTick is set 3 ahead of the current tick and the sender's tick 2 ahead, so each
			// state arrives one tick old.
			st.serverTick = game.netTick + 3;
			st.playerId = 1;
			st.netTick = game.netTick + 2;	// one tick old on arrival
			st.pos = walking ? Vector(start.x + 0.1f * t, floorY, start.z) : end;
			st.velocity = walking ? Vector(0.1f, 0, 0) : Vector();
			st.yaw = 1.57f;
			st.weapon = 2;
			st.WriteRelay(f);
			link.feed(f);
		}
		game.interior.Update(false);
		// walkedAtRest is sampled 60 ticks after the last moving state; walkedDistance must not
		// grow after that point.
		if (t == 90) walkedAtRest = b.walkedDistance;
		float step = (b.pos - last).magnitude();
		if (step > largestStep) largestStep = step;
		EXPECT_GE(b.pos.x, last.x - 1e-4f) << t;	// never back
		last = b.pos;
	}
	// No single tick may move the body 0.3 or more, so the figure follows without a jump; together
	// with never stepping back, this shows the smoothing.
	EXPECT_LT(largestStep, 0.3f);
	EXPECT_NEAR(end.x, b.pos.x, 0.05f);
	EXPECT_NEAR(floorY, b.pos.y, 0.05f);
	EXPECT_NEAR(1.57f, b.yaw, 0.01f);
	// The animation runs on the damped velocity (a tenth a tick, less the
	// walking friction), not on the smoothing's pull: well past a metre for
	// the walk, and still once the body stands.
	EXPECT_GT(b.walkedDistance, 1.0f);
	EXPECT_NEAR(walkedAtRest, b.walkedDistance, 0.01f);
	// Weapon 2 selects the plasma gun, the same code the client sends for it.
	EXPECT_EQ(&b.plasmaGun, b.currentWeapon);
}

TEST_F(NetClient, DockFrameDocksTheRemoteShipAndUndocksIt) {
	enterArea();
	DockInfo d;
	d.slot = 1;
	d.shipState = SHIP_DOCKING;
	d.carrierId = 1;
	d.dockSide = 0;
	// The offset places the docked ship relative to carrier 1, the own fighter.
	d.dockOffset = Vector(0, -2, 0);
	NetFrame f;
	d.Write(f);
	link.feed(f);
	EXPECT_EQ(ship(1), ship(2)->carrier);
	EXPECT_NE(SHIP_FLYING, ship(2)->shipState);
	// shipState 0 undocks the ship, and it goes back to flying.
	d.shipState = 0;
	d.Write(f);
	link.feed(f);
	EXPECT_EQ(SHIP_FLYING, ship(2)->shipState);
}

TEST_F(NetClient, PlayerLeftRemovesTheParticipant) {
	enterArea();
	link.feed(textFrame(NET_PLAYER_LEFT, "1"));
	EXPECT_EQ(nullptr, game.remotePlayers[1]);
	// A single departure leaves remotePlayerCount at 2; only the lost connection below brings it
	// to 0.
	EXPECT_EQ(2, game.remotePlayerCount);
	EXPECT_EQ("Other left the game.", log().back());
	// The departed player's ship stays in the area but is no longer remote piloted.
	EXPECT_EQ(0, ship(2)->remotePiloted);
}

TEST_F(NetClient, WellJumpHaltsPlayBetweenAreas) {
	enterArea();
	NetFrame f;
	NetSmall::WriteKind(f, NET_WELL_JUMP);
	link.feed(f);
	EXPECT_EQ(MODE_INIT, mode);
	EXPECT_FALSE(game.online);
	// -2 is the slot the client shows between areas, apart from -1, which means no slot has been
	// given yet.
	EXPECT_EQ(-2, game.player.playerId);
	EXPECT_EQ(nullptr, game.player.ship);
	EXPECT_EQ(nullptr, game.remotePlayers[1]->ship);
	EXPECT_GE(link.netStops, 1);
}

TEST_F(NetClient, WellsAreAnsweredOncePerFrameWithTheCharacter) {
	game.menu.selectedFaction = FACTION_PIRATE;
	game.menu.selectedCharacter = 0;
	game.menu.characters[FACTION_PIRATE][0].shipType = 5;
	WellsFrame w;
	w.count = 2;
	w.links = 0;
	// Only well 1 is stored. The duplicate feed is still answered, so two answers are sent.
	w.wells[0] = {10, 20, 1, 1};
	w.wells[1] = {30, 20, 1, 2};
	NetFrame f;
	w.Write(f);
	link.feed(f);
	link.feed(f);	// the same wells again: rejected as duplicates, still answered
	EXPECT_EQ(2, link.sentOfKind(NET_WELLS));
	int type = -1, code = -1;
	// The answer carries the ship type of the selected character (5) and the allegiance code of
	// its faction.
	ASSERT_TRUE(netReadWellsAnswer(*link.lastOfKind(NET_WELLS), type, code));
	EXPECT_EQ(5, type);
	EXPECT_EQ(ALLEGIANCE_PIRATE, code);
	ASSERT_NE(nullptr, game.findWell(1));
	EXPECT_EQ(nullptr, game.findWell(2));

	WellsFrame l;
	l.count = 2;
	l.links = 1;
	l.wellLinks[0] = {0, 1};
	// The reverse of a stored link is rejected as a duplicate, so the two link counts add up to 1.
	l.wellLinks[1] = {1, 0};	// the same link again: not stored twice
	l.Write(f);
	link.feed(f);
	EXPECT_TRUE(game.areWellsConnected(game.findWell(0), game.findWell(1)));
	EXPECT_EQ(1, game.findWell(0)->linkCount + game.findWell(1)->linkCount);
}

// ---------------------------------------------------------------------------
// Hostile values

TEST_F(NetClient, HostileFramesAreDroppedWithoutChangingAnything) {
	enterArea();
	Ship* s = ship(2);
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();

	std::vector<std::pair<const char*, NetFrame> > cases;
	// Each case targets one check. Slots outside the range, the own slot and an empty slot are
	// refused before any state is applied.
	cases.push_back({"relay for slot 16", pilotRelay(16, 9000, 9000, Vector(1, 1, 1))});
	cases.push_back({"relay for slot -1", pilotRelay(-1, 9000, 9000, Vector(1, 1, 1))});
	cases.push_back({"relay for the own slot", pilotRelay(0, 9000, 9000, Vector(1, 1, 1))});
	cases.push_back({"relay for an empty slot", pilotRelay(5, 9000, 9000, Vector(1, 1, 1))});
	cases.push_back({"NaN position", pilotRelay(1, 9000, 9000, Vector(nan, 0, 0))});
	cases.push_back({"infinite position", pilotRelay(1, 9000, 9000, Vector(0, inf, 0))});
	cases.push_back({"absurd position", pilotRelay(1, 9000, 9000, Vector(0, 0, 1e30f))});
	{
		NetFrame f = pilotRelay(1, 9000, 9000, Vector(1, 1, 1));
		// Writes 99 into the relay's weapon-set field, a value outside the ship's sets.
		f.putInt(5 + 4 + 4 + 80, 99);	// weapon set 99
		cases.push_back({"weapon set outside the ship's", f});
	}
	{
		NetFrame f = textFrame(NET_TEXT, "x");
		// Byte 1 holds the text length; both the too-long length and 0 must be refused.
		f.bytes[1] = 249;
		cases.push_back({"text length 249", f});
		f.bytes[1] = 0;
		cases.push_back({"text length 0", f});
	}
	{
		NetFrame f;
		ShipList list;
		list.count = 1;
		list.slot = -1;
		list.records[0] = fighterRecord(30, Vector(0, 0, 0), 0);
		list.Write(f);
		// The count is raised to 3 while only one record was written; the count is then put back
		// to 1 and a position field of the record is set to NaN.
		f.putInt(1, 3);
		cases.push_back({"three ship records", f});
		f.putInt(1, 1);
		f.putFloat(9 + 5, nan);
		cases.push_back({"ship record at NaN", f});
	}
	{
		NetFrame f = playerInfo(4, 2, "Nobody");
		// Writes 200 into the name-length field, beyond the name's size.
		f.putInt(118, 200);
		cases.push_back({"name length 200", f});
		NetFrame g = playerInfo(20, 2, "Nobody");
		cases.push_back({"announcement for slot 20", g});
	}
	cases.push_back({"player left: not a number", textFrame(NET_PLAYER_LEFT, "one")});
	cases.push_back({"player left: slot 99", textFrame(NET_PLAYER_LEFT, "99")});
	cases.push_back({"player left: empty slot", textFrame(NET_PLAYER_LEFT, "7")});
	{
		NetFrame f;
		NetSmall::WriteCrewJoined(f, 1);
		f.putInt(1, 16);
		cases.push_back({"crew joined slot 16", f});
		// Reusing the same frame as a crew list, with a count of 61.
		f.bytes[0] = NET_CREW_LIST;
		f.putInt(1, 61);
		cases.push_back({"crew list of 61", f});
	}
	{
		DockInfo d;
		d.slot = 1;
		d.shipState = SHIP_DOCKING;
		d.carrierId = 1;
		d.dockOffset = Vector(nan, 0, 0);
		NetFrame f;
		d.Write(f);
		cases.push_back({"dock offset NaN", f});
	}
	{
		NetFrame f;
		NetSmall::WritePlayerRespawn(f, NET_PLAYER_RESPAWN, 12, -1);
		cases.push_back({"respawn of an empty slot", f});
		NetSmall::WriteShipRespawn(f, 2, 77);
		cases.push_back({"respawn at a missing carrier", f});
	}
	{
		NetFrame f;
		WellsFrame w;
		w.count = 1;
		w.links = 0;
		w.wells[0] = {1, 1, 1, 1};
		w.Write(f);
		// Count 19 against a single well written.
		f.putInt(1, 19);
		cases.push_back({"19 wells", f});
	}
	for (int kind : {0, 5, 83, 200, 255}) {
		NetFrame f;
		f.bytes[0] = (unsigned char)kind;
		cases.push_back({"unknown kind", f});
	}

	// A snapshot of the remote ship, the tick and the ship count. Each case must leave these
	// unchanged and bump framesDropped exactly once.
	Vector before = s->netPosition;
	int tick = game.netTick;
	int hull = s->currentHull;
	int ships = 0;
	for (Ship* t = game.solarSystem.shipList; t; t = t->nextShip) ships++;
	for (auto& c : cases) {
		clearLog();
		int dropped = link.framesDropped;
		size_t wire = link.wire.size();
		link.feed(c.second);
		EXPECT_EQ(dropped + 1, link.framesDropped) << c.first;
		EXPECT_EQ(before.x, s->netPosition.x) << c.first;
		EXPECT_EQ(hull, s->currentHull) << c.first;
		EXPECT_EQ(tick, game.netTick) << c.first;
		EXPECT_TRUE(log().empty()) << c.first;
		// Wells frames are checked without the wire, since the client answers every wells frame
		// even when it refuses the wells.
		if (c.second.kind() != NET_WELLS) EXPECT_EQ(wire, link.wire.size()) << c.first;
	}
	int after = 0;
	for (Ship* t = game.solarSystem.shipList; t; t = t->nextShip) after++;
	EXPECT_EQ(ships, after);
	EXPECT_NE(nullptr, game.remotePlayers[1]);
	EXPECT_TRUE(link.connected);
}

TEST_F(NetClient, OwnAnnouncementNamingNoShipIsDropped) {
	ShipList list;
	list.count = 1;
	list.slot = 0;
	list.records[0] = fighterRecord(1, Vector(0, 0, 0), 0);
	NetFrame f;
	list.Write(f);
	link.feed(f);
	// Ship 55 is not in the list, so the announcement is dropped and play does not start; the
	// correct one afterwards does start it.
	link.feed(playerInfo(0, 55, "Tester"));
	EXPECT_FALSE(game.online);
	EXPECT_EQ(0, link.canvasStarts);
	link.feed(playerInfo(0, 1, "Tester"));
	EXPECT_TRUE(game.online);
}

TEST_F(NetClient, LongNamesAreCutToFit) {
	enterArea();
	std::string longName(120, 'n');
	// A name of 120 characters is cut to 51 in the player's record and to 31 in the ship's pilot
	// name.
	link.feed(playerInfo(2, 2, longName.c_str()));
	ASSERT_NE(nullptr, game.remotePlayers[2]);
	EXPECT_EQ(51u, strlen(game.remotePlayers[2]->name));
	// The other player's link to ship 2 is cleared, so ship 2's pilot name comes from the
	// long-named player alone.
	game.remotePlayers[1]->ship = nullptr;
	game.setPlayerShipNames();
	EXPECT_EQ(31u, strlen(ship(2)->pilotName));
}

TEST_F(NetClient, UnknownSkyKeepsTheSky) {
	ShipList list;
	list.count = 1;
	list.slot = 0;
	list.records[0] = fighterRecord(1, Vector(0, 0, 0), 0);
	NetFrame f;
	list.Write(f);
	link.feed(f);
	PlayerInfo in;
	in.slot = 0;
	in.shipId = 1;
	in.hasShip = 1;
	// Sky 7 is a sky the client does not know, so the current sky and its textures stay. The loop
	// below checks that no SkyScapes texture was loaded.
	in.area.skyScape = 7;
	snprintf(in.name, sizeof(in.name), "Tester");
	in.Write(f);
	int sky = game.solarSystem.skyScape;
	unsigned int* face = game.solarSystem.skyTextures[0];
	size_t loads = loadedTextures().size();
	link.feed(f);
	EXPECT_TRUE(game.online);
	EXPECT_EQ(sky, game.solarSystem.skyScape);
	EXPECT_EQ(face, game.solarSystem.skyTextures[0]);
	for (size_t i = loads; i < loadedTextures().size(); i++)
		EXPECT_EQ(std::string::npos, loadedTextures()[i].find("SkyScapes")) << loadedTextures()[i];
}

TEST_F(NetClient, PredictionAgeIsClamped) {
	struct {
		int now, sender, age;
	} table[] = {{100, 100, 0}, {100, 90, 10}, {100, 200, 0}, {100, -2000000000, 60}, {2000000000, -2000000000, 60}};
	for (auto& t : table) EXPECT_EQ(t.age, netPredictAge(t.now, t.sender)) << t.now << " " << t.sender;
}

// ---------------------------------------------------------------------------
// Ends of the connection

TEST_F(NetClient, RefusalsEndTheConnectionAndShowTheReason) {
	struct {
		int kind, status;
	} table[] = {{NET_WRONG_VERSION, CONN_WRONG_VERSION}, {NET_SERVER_BUSY, CONN_SERVER_BUSY}};
	for (auto& t : table) {
		link.connected = true;
		link.linkOpen = true;
		game.menu.connectStatus = CONN_CONNECTING;
		int closes = link.closes;
		NetFrame f;
		NetSmall::WriteKind(f, t.kind);
		// Frames behind the refusal belong to the closed connection.
		std::vector<unsigned char> stream(f.bytes, f.bytes + NET_FRAME_SIZE);
		NetFrame text = textFrame(NET_TEXT, "after");
		stream.insert(stream.end(), text.bytes, text.bytes + NET_FRAME_SIZE);
		link.receive(stream.data(), (int)stream.size());
		EXPECT_FALSE(link.connected);
		EXPECT_FALSE(game.online);
		EXPECT_EQ(closes + 1, link.closes);
		EXPECT_EQ(t.status, game.menu.connectStatus);
		EXPECT_TRUE(log().empty());
	}
}

// Loss while the character page is open returns to the multiplayer page, so the player can connect
// again.
TEST_F(NetClient, LossOnTheCharacterPageOffersConnectAgain) {
	NetFrame f;
	NetSmall::WriteKind(f, NET_CHARACTER);
	link.feed(f);
	link.endConnection(NET_END_LOST);
	EXPECT_EQ(PAGE_MULTI_PLAYER, game.menu.pendingPage);
}

TEST_F(NetClient, LossWhileWaitingForTheServerReturnsToTheMenu) {
	bool menuReady = game.menuReady;
	// menuReady is set so the client can return to the menu. The old value is put back at the end,
	// because the setting belongs to the game and not to the fixture.
	game.menuReady = true;
	enterArea();
	NetFrame f;
	NetSmall::WriteKind(f, NET_WELL_JUMP);
	link.feed(f);
	ASSERT_EQ(MODE_INIT, mode);
	int starts = link.canvasStarts;
	link.endConnection(NET_END_LOST);
	EXPECT_EQ(MODE_MENU, mode);
	EXPECT_EQ(starts + 1, link.canvasStarts);
	// Returning from between areas reloads free play once and restarts the canvas timer that the
	// well jump stopped.
	EXPECT_EQ(1, link.freePlayLoads);
	EXPECT_TRUE(game.menuVisible);
	EXPECT_EQ(PAGE_MAIN, game.menu.pendingPage);
	EXPECT_FALSE(link.connected);
	game.menuReady = menuReady;
}

TEST_F(NetClient, LossInAnAreaKeepsPlayingAndRemovesTheOthers) {
	enterArea();
	clearLog();
	link.endConnection(NET_END_LOST);
	// The player is told, once, in the message line.
	EXPECT_EQ(std::vector<std::string>{NET_LOST_MESSAGE}, log());
	EXPECT_EQ(MODE_PLAY, mode);
	EXPECT_EQ(0, link.freePlayLoads);
	EXPECT_FALSE(game.online);
	EXPECT_EQ(nullptr, game.remotePlayers[1]);
	EXPECT_EQ(0, game.remotePlayerCount);
	EXPECT_EQ(ship(1), game.player.ship);
	EXPECT_EQ(0, ship(2)->remotePiloted);
	EXPECT_GE(link.netStops, 1);
}

TEST_F(NetClient, OnlyALostOpenConnectionIsReportedAsLost) {
	// A refused attempt, the player's own "Disconnect" and a connection
	// that never opened say nothing of a lost server.
	struct Case { const char* what; bool open; int reason; bool told; };
	const Case cases[] = {
		{"lost while open", true, NET_END_LOST, true},
		{"lost before it opened", false, NET_END_LOST, false},
		{"attempt failed", false, NET_END_FAILED, false},
		{"dropped by the player", true, NET_END_DROPPED, false},
		{"wrong version", true, NET_END_WRONG_VERSION, false},
		{"busy", true, NET_END_BUSY, false},
	};
	// The reason alone does not decide the message: the same NET_END_LOST is reported only when
	// linkOpen was true.
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		link.connected = true;
		link.linkOpen = c.open;
		clearLog();
		link.endConnection(c.reason);
		bool told = false;
		for (const std::string& line : log()) told = told || line == NET_LOST_MESSAGE;
		EXPECT_EQ(c.told, told);
	}
}

TEST_F(NetClient, LevelLoadsDropTheRemoteShips) {
	enterArea();
	// A level load clears the remote players' ship pointers, even though the players remain.
	game.loadMission("empty");
	EXPECT_EQ(nullptr, game.remotePlayers[1]->ship);
}

// ---------------------------------------------------------------------------
// What the client sends

TEST_F(NetClient, StateGoesOutAsPilotOrBodyState) {
	enterArea();
	game.player.mode = PLAYER_PILOTING;
	game.player.keys[KEY_BOOST] = 1;
	// While piloting, sendFull writes a pilot state carrying the own slot, the current tick and
	// the held keys.
	game.sendFull();
	const NetFrame* f = link.lastOfKind(NET_PILOT_STATE);
	ASSERT_NE(nullptr, f);
	PilotState st;
	ASSERT_TRUE(st.Read(*f));
	EXPECT_EQ(0, st.playerId);
	EXPECT_EQ(game.netTick, st.netTick);
	EXPECT_EQ(1, st.keys[KEY_BOOST]);
	EXPECT_EQ(-1, st.syncId);

	game.player.mode = PLAYER_WALKING;
	// While walking, it writes a body state instead; the plasma gun goes out as weapon 2, with its
	// ammo.
	game.player.body.currentWeapon = &game.player.body.plasmaGun;
	game.player.body.plasmaGun.ammo = 12;
	game.sendFull();
	f = link.lastOfKind(NET_BODY_STATE);
	ASSERT_NE(nullptr, f);
	BodyState b;
	ASSERT_TRUE(b.Read(*f));
	EXPECT_EQ(2, b.weapon);
	EXPECT_EQ(12.0f, b.ammo);
}

TEST_F(NetClient, DestroyedShipsAreReportedOnceWithTheScore) {
	enterArea();
	game.menu.selectedFaction = FACTION_SERVICE;
	int score = game.menu.factionScore[FACTION_SERVICE];
	Ship* victim = ship(2);
	victim->pendingKill = 1;
	victim->killerID = ship(1)->shipID;
	victim->allegiance = ALLEGIANCE_PIRATE;
	// The second sync must not report the same kill again. A kill by the own ship is sent with
	// killer -1, and the faction score gains 1000.
	game.syncShips();
	game.syncShips();
	ASSERT_EQ(1, link.sentOfKind(NET_SHIP_DESTROYED));
	int id = 0, killer = 0;
	ASSERT_TRUE(NetSmall::ReadShipDestroyed(*link.lastOfKind(NET_SHIP_DESTROYED), id, killer));
	EXPECT_EQ(2, id);
	EXPECT_EQ(-1, killer);
	EXPECT_EQ(score + 1000, game.menu.factionScore[FACTION_SERVICE]);
	EXPECT_EQ(250, game.player.scoreFlashTimer);

	// The own ship shot down by the other participant names its slot, and
	// the launched character is lost, with the character page not shown.
	game.menu.characterCount[FACTION_SERVICE] = 2;
	snprintf(game.menu.characters[FACTION_SERVICE][0].name, CHARACTER_NAME_LENGTH, "First");
	snprintf(game.menu.characters[FACTION_SERVICE][1].name, CHARACTER_NAME_LENGTH, "Second");
	game.menu.selectedCharacter = 0;
	game.menu.deleteMenu();
	// The own ship destroyed by ship 2 is reported with killer 1, the other's slot. The launched
	// character (index 0) is then removed, and "Second" moves down to index 0.
	ship(1)->pendingKill = 1;
	ship(1)->killerID = ship(2)->shipID;
	game.syncShips();
	ASSERT_TRUE(NetSmall::ReadShipDestroyed(*link.lastOfKind(NET_SHIP_DESTROYED), id, killer));
	EXPECT_EQ(1, id);
	EXPECT_EQ(1, killer);
	EXPECT_EQ(1, game.menu.characterCount[FACTION_SERVICE]);
	EXPECT_STREQ("Second", game.menu.characters[FACTION_SERVICE][0].name);
	// Restores the character data changed above.
	game.menu.characterCount[FACTION_SERVICE] = 0;
	game.menu.characters[FACTION_SERVICE][0] = Character();
}

TEST_F(NetClient, RelaunchWaitsForTheOwnShipsDestruction) {
	enterArea();
	EXPECT_FALSE(game.playerShipDestroyed());
	// Only the destruction of the own ship makes playerShipDestroyed true.
	game.solarSystem.destroyShip(ship(1));
	EXPECT_TRUE(game.playerShipDestroyed());
}

TEST_F(NetClient, InteriorFramesAreEncoded) {
	game.online = true;
	game.player.playerId = 4;
	// The own slot 4 goes out with the killer 9; ship choice and boarding go out as a single index
	// or ship id.
	game.sendPlayerKilled(9);
	int slot = -1, killer = -1;
	ASSERT_TRUE(NetSmall::ReadPlayerRespawn(*link.lastOfKind(NET_PLAYER_KILLED), slot, killer));
	EXPECT_EQ(4, slot);
	EXPECT_EQ(9, killer);
	game.sendShipChoice(1);
	int index = -1;
	ASSERT_TRUE(NetSmall::ReadShipChoice(*link.lastOfKind(NET_SHIP_CHOICE), index));
	EXPECT_EQ(1, index);
	game.sendBoard(12);
	int id = -1;
	ASSERT_TRUE(NetSmall::ReadShipId(*link.lastOfKind(NET_BOARD), id));
	EXPECT_EQ(12, id);
}

}  // namespace

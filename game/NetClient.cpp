#include "NetClient.h"

#include "Game.h"
#include "Globals.h"
#include "NetRecords.h"
#include "Ship.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------------------
// The link

NetLink::NetLink()
	: connected(false), pendingPlayerId(-1), linkOpen(false), netGame(nullptr), input(64), output(128),
	  dispatching(false), framesDispatched(0), framesDropped(0), framesSent(0), framesLost(0),
	  trace(getenv("TALVOK_NET_TRACE") != nullptr) {}

NetLink::~NetLink() {}

void NetLink::reset() {
	input.reset();
	output.reset();
}

// Frames are taken out of the input as they complete. A handler may end
// the connection (a refusal): the bytes after that frame belong to the
// closed connection and are dropped. A delivery that arrives while a frame
// is being handled (the toolkit ran inside a handler) only queues.
void NetLink::receive(const unsigned char* bytes, int count) {
	if (!bytes || count <= 0) return;
	while (count > 0) {
		int took = input.feed(bytes, count);
		bytes += took;
		count -= took;
		if (dispatching) {
			if (count > 0) framesDropped++;	// cannot keep the stream whole: lose the rest
			return;
		}
		if (took == 0 && input.pendingBytes() < NET_FRAME_SIZE) return;	// cannot happen: a frame always fits
		dispatching = true;
		NetFrame frame;
		while (input.next(frame)) {
			bool wasConnected = connected;
			dispatch(frame);
			if (wasConnected && !connected) {
				input.reset();
				count = 0;
				break;
			}
		}
		dispatching = false;
	}
}

void NetLink::send(const NetFrame& frame) {
	if (!linkOpen) return;
	if (!output.push(frame)) {
		// The peer has not read for many seconds: this frame is lost, the
		// ones queued before it still go out whole.
		framesLost++;
		return;
	}
	framesSent++;
	flush();
}

void NetLink::flush() {
	while (linkOpen && !output.empty()) {
		int n = writeBytes(output.pending(), output.pendingBytes());
		if (n <= 0) break;	// the socket is full (or failed: its loss event follows)
		output.consumed(n);
	}
}

static int currentMode(Game* g) { return g && g->gameModePtr ? *g->gameModePtr : gameMode; }

static void setMode(Game* g, int m) {
	if (g && g->gameModePtr) *g->gameModePtr = m;
	else gameMode = m;
}

void NetLink::endConnection(int reason) {
	bool wasConnected = connected;
	bool wasOpen = linkOpen;
	if (trace) fprintf(stderr, "net: end %d after %d frames, %d dropped\n", reason, framesDispatched, framesDropped);
	if (netGame) {
		// The game flies on offline: say so, or the player would fly on in
		// a world that no longer answers.
		if (reason == NET_END_LOST && wasConnected && wasOpen) {
			netGame->PrintMessage(NET_LOST_MESSAGE);
			if (trace) fprintf(stderr, "net: message %s\n", NET_LOST_MESSAGE);
		}
		netGame->connectFail();
		if (reason == NET_END_WRONG_VERSION) netGame->menu.connectStatus = CONN_WRONG_VERSION;
		if (reason == NET_END_BUSY) netGame->menu.connectStatus = CONN_SERVER_BUSY;
		// The session's scores and characters are kept on every ending.
		if (wasConnected) netGame->saveMultiplayerProgress();
		netGame->removeRemotePlayers();
		netGame->player.playerId = -1;
		netGame->player.body.playerId = -1;
		// The character page belongs to a connection: the multiplayer page
		// offers "Connect" again.
		if (reason != NET_END_DROPPED && netGame->menu.pendingPage == PAGE_CHARACTER)
			netGame->menu.switchToMenu(PAGE_MULTI_PLAYER);
	}
	connected = false;
	linkOpen = false;
	stopNetworkTimer();
	closeSocket();
	reset();
	// Play halted for the server's next message: nothing will come now.
	if (currentMode(netGame) == MODE_INIT && netGame && netGame->isInitialized(1)) returnToMenu();
}

void NetLink::returnToMenu() {
	if (!netGame) return;
	netGame->playStarted = false;
	loadFreePlay();
	setMode(netGame, MODE_MENU);
	netGame->menuVisible = true;
	netGame->overlay = OVERLAY_NONE;
	netGame->menu.switchToMenu(PAGE_MAIN);
	arrowCursor();
	startCanvasTimer();
}

void NetLink::loadFreePlay() {
	if (netGame) netGame->loadMission("Levels/Intro.txt");
}

// ---------------------------------------------------------------------------
// Dispatch of one server frame

void NetLink::dispatch(const NetFrame& f) {
	if (!netGame) return;
	Game& g = *netGame;
	bool handled = true;
	framesDispatched++;
	switch (f.kind()) {
	case NET_TEXT:
	case NET_TEXT_BLUE: {
		char text[NET_TEXT_MAX];
		handled = netDecodeText(f, text, sizeof(text));
		if (handled) g.PrintMessage(text, f.kind() == NET_TEXT_BLUE ? 1 : 0);
		break;
	}
	case NET_CHARACTER: g.menu.switchToMenu(PAGE_CHARACTER); break;
	case NET_VERSION: {
		NetFrame answer;
		netVersionAnswer(f, answer);
		send(answer);
		g.clearWells();
		break;
	}
	case NET_WELL_JUMP:
		stopCanvasTimer();
		stopNetworkTimer();
		setMode(netGame, MODE_INIT);
		g.Initialize(4);
		g.player.playerId = -2;
		g.player.body.playerId = -2;
		g.online = false;
		break;
	case NET_PILOT_RELAY: handled = g.readFull(f); break;
	case NET_BODY_RELAY: handled = g.readBody(f); break;
	case NET_WRONG_VERSION: endConnection(NET_END_WRONG_VERSION); break;
	case NET_SERVER_BUSY: endConnection(NET_END_BUSY); break;
	case NET_WELLS: {
		handled = g.readWells(f);
		// Answered whatever the records held: the server waits for it.
		NetFrame answer;
		g.wellsAnswer(f, answer);
		send(answer);
		break;
	}
	case NET_SHIP_LIST: {
		ShipList list;
		if (!list.Read(f)) {
			handled = false;
			break;
		}
		if (!g.isInitialized(4)) {
			stopCanvasTimer();
			setMode(netGame, MODE_INIT);
			g.Initialize(4);
			blankCursor();
			g.menu.connectStatus = CONN_CONNECTED;
		}
		pendingPlayerId = g.player.playerId;
		handled = g.readShipList(list);
		break;
	}
	case NET_DELETE_SHIP: {
		int id = -1;
		handled = NetSmall::ReadShipId(f, id) && currentMode(netGame) >= 0 && g.deleteNetShip(id);
		break;
	}
	case NET_DOCK: handled = g.readNetDock(f); break;
	case NET_SHIP_DESTROYED: {
		int id = -1, killer = -1;
		handled = NetSmall::ReadShipDestroyed(f, id, killer) && g.destroyShip(id, killer);
		break;
	}
	case NET_SHIP_RESPAWN: {
		int id = -1, carrierId = -1;
		handled = NetSmall::ReadShipRespawn(f, id, carrierId);
		Ship* ship = handled ? g.solarSystem.findShipFromID(id) : nullptr;
		Ship* carrier = handled ? g.solarSystem.findShipFromID(carrierId) : nullptr;
		handled = ship && carrier && ship != carrier;
		if (handled) g.spawnShip(ship, carrier);
		break;
	}
	case NET_PLAYER_RESPAWN:
	case NET_PLAYER_KILLED: handled = g.spawnPlayer(f); break;
	case NET_PLAYER_INFO: {
		bool wasOnline = g.online;
		handled = g.addPlayer(f);
		if (g.online && !wasOnline) {
			g.initializeMission(pendingPlayerId);
			startCanvasTimer();
			startNetworkTimer();
		}
		break;
	}
	case NET_PLAYER_LEFT: {
		int slot = -1;
		handled = NetSmall::ReadPlayerLeft(f, slot) && g.removePlayer(slot);
		break;
	}
	case NET_CREW_LIST: handled = g.addPlayers(f); break;
	case NET_CREW_JOINED: handled = g.plusPlayer(f); break;
	case NET_CREW_LEFT: handled = g.delPlayer(f); break;
	case NET_PILOTING_RELAY: handled = g.syncPiloting(f); break;
	default: handled = false; break;
	}
	if (!handled) framesDropped++;
	if (trace) traceFrame(f, handled);
}

// What the end-to-end tests read back: the kind of each frame and what it
// did to the participants.
void NetLink::traceFrame(const NetFrame& f, bool handled) {
	Game& g = *netGame;
	fprintf(stderr, "net: %d %s", f.kind(), handled ? "ok" : "dropped");
	if (handled && f.kind() == NET_PILOT_RELAY) {
		int slot = -1;
		f.getInt(5, slot);
		Player* r = g.remotePlayerAt(slot);
		if (r && r->ship)
			fprintf(stderr, " slot %d ship %d at %.1f %.1f %.1f", slot, r->ship->shipID, r->ship->netPosition.x,
			        r->ship->netPosition.y, r->ship->netPosition.z);
	}
	if (handled && (f.kind() == NET_TEXT || f.kind() == NET_TEXT_BLUE || f.kind() == NET_PLAYER_LEFT)) {
		char text[NET_TEXT_MAX];
		netDecodeText(f, text, sizeof(text));
		fprintf(stderr, " text %s", text);
	}
	if (handled && f.kind() == NET_PLAYER_INFO)
		fprintf(stderr, " online %d slot %d", g.online ? 1 : 0, g.player.playerId);
	// Who the crew frames put into or took out of the local ship.
	int slot, shipId, crew[NET_CREW_MAX], crewCount;
	if (handled && f.kind() == NET_CREW_JOINED && NetSmall::ReadCrewJoined(f, slot)) fprintf(stderr, " slot %d", slot);
	if (handled && f.kind() == NET_CREW_LEFT && NetSmall::ReadCrewLeft(f, slot, shipId))
		fprintf(stderr, " slot %d ship %d", slot, shipId);
	if (handled && f.kind() == NET_CREW_LIST && NetSmall::ReadCrewList(f, crew, crewCount)) {
		fprintf(stderr, " slots");
		for (int i = 0; i < crewCount; i++) fprintf(stderr, " %d", crew[i]);
	}
	if (handled && f.kind() == NET_DELETE_SHIP && NetSmall::ReadShipId(f, shipId)) fprintf(stderr, " ship %d", shipId);
	fprintf(stderr, "\n");
}

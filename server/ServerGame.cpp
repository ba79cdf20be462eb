// The server's side of the game: handshake, launch, areas, relays, chat,
// docking and boarding, kills and respawns, well jumps and leaving.
#include "NetServer.h"

#include <cstdlib>
#include <cstring>

// Four areas on a square, linked round it; 0.1 map units apart, which is
// 4000 world units of flight from one centre to the next.
void NetServer::setupWorld() {
	static const float wellX[SERVER_AREA_COUNT] = {0.0f, 1.0f, 1.0f, 0.0f};	// map x 0, 0.1, 0.1, 0
	static const float wellY[SERVER_AREA_COUNT] = {0.0f, 0.0f, 1.0f, 1.0f};
	static const int owner[SERVER_AREA_COUNT] = {1, 2, 2, 1};
	for (int i = 0; i < SERVER_AREA_COUNT; i++) {
		ServerArea& a = areas[i];
		a = ServerArea();
		a.index = i;
		a.nextShipId = 100 + i;
		a.well = {wellX[i], wellY[i], 0.02f, owner[i]};
		AreaSetup& s = a.setup;
		s = AreaSetup();
		s.wellIndex = i;
		s.skyScape = i % 3;
		s.useSun = i == 1 ? 0 : 1;
		s.sunPos = Vector(0.0f, 3000.0f, -20000.0f);
		s.planetType[0] = (i * 3) % 9;			// earth, neptune, venus, mars
		s.planetPos[0] = Vector(-8000.0f + 3000.0f * i, -500.0f, -15000.0f);
		s.planetSpin[0] = 0.02f;
		s.planetType[1] = i == 2 ? 6 : -1;		// saturn in area 2
		s.planetPos[1] = Vector(9000.0f, 800.0f, -18000.0f);
		s.planetSpin[1] = 0.01f;
		if (i == 0 || i == 2) {
			s.nebulaCount = 200;
			s.nebulaSize = 150;
			s.nebulaRadiusXZ = 4000;
			s.nebulaRadiusY = 1200;
			s.nebulaColour = i == 0 ? Vector(0.6f, 0.2f, 0.2f) : Vector(0.2f, 0.6f, 0.3f);
			s.nebulaPos = Vector(3000.0f, 0.0f, -6000.0f);
		}
	}
	// The stations are the respawn points; asteroids are neutral.
	static const int stationType[SERVER_AREA_COUNT] = {SERVER_SHIP_STATION_MP, SERVER_SHIP_ALIEN_SAT, 1,
		SERVER_SHIP_STATION_MP};
	static const int stationSide[SERVER_AREA_COUNT] = {2, 1, 3, 2};
	for (int i = 0; i < SERVER_AREA_COUNT; i++) {
		ServerArea& a = areas[i];
		ServerShip* st = a.addShip(stationType[i], stationSide[i], Vector(0.0f, 0.0f, -900.0f));
		st->isCarrier = 1;
		st->hull = 20000;
		st->shield = 5000;
		a.addShip(SERVER_SHIP_ASTEROID, -1, Vector(700.0f, 60.0f, -300.0f));
		a.addShip(SERVER_SHIP_ASTEROID2, -1, Vector(-600.0f, -90.0f, -450.0f));
	}
	linkCount = 0;
	for (int i = 0; i < SERVER_AREA_COUNT; i++) links[linkCount++] = {i, (i + 1) % SERVER_AREA_COUNT};
}

int NetServer::homeArea(int allegiance) const {
	switch (allegiance) {
	case 1: return 1;		// Alien
	case 3: return 2;		// Pirate
	default: return 0;		// Service and anything else
	}
}

bool NetServer::wellsLinked(int a, int b) const {
	for (int i = 0; i < linkCount; i++)
		if ((links[i].a == a && links[i].b == b) || (links[i].a == b && links[i].b == a)) return true;
	return false;
}

ServerClient* NetServer::ownerOf(int area, int shipId) {
	if (shipId < 0) return nullptr;
	for (int i = 0; i < SERVER_MAX_CLIENTS; i++) {
		ServerClient* o = clients[i];
		if (o && o->state == CLIENT_PLAYING && o->area == area && o->shipId == shipId) return o;
	}
	return nullptr;
}

void NetServer::sendText(ServerClient* c, int kind, const char* text) {
	NetFrame f;
	netEncodeText(kind, text, f);
	send(c, f);
}

void NetServer::onConnect(ServerClient* c) {
	NetFrame q;
	NetSmall::WriteKind(q, NET_VERSION);
	send(c, q);
}

void NetServer::handleFrame(ServerClient* c, const NetFrame& f) {
	switch (f.kind()) {
	case NET_VERSION: onVersion(c, f); break;
	case NET_CHARACTER: if (c->state >= CLIENT_CHARACTER) onCharacter(c); break;
	case NET_WELLS: onWellsAnswer(c, f); break;
	case NET_SHIP_LIST: onShipListAck(c, f); break;
	case NET_PILOT_STATE:
	case NET_BODY_STATE: onState(c, f); break;
	case NET_PILOTING: onPiloting(c, f); break;
	case NET_CHAT: onChat(c, f); break;
	case NET_DOCK: onDock(c, f); break;
	case NET_BOARD: onBoard(c, f); break;
	case NET_SHIP_DESTROYED: onShipDestroyed(c, f); break;
	case NET_PLAYER_KILLED: onPlayerKilled(c, f); break;
	case NET_SHIP_CHOICE: onShipChoice(c, f); break;
	case NET_WELL_JUMP: {
		int index;
		if (c->state == CLIENT_PLAYING && NetSmall::ReadWellJump(f, index)) onWellJump(c, index, false);
		else if (c->state == CLIENT_PLAYING) onWellJump(c, c->area, false);	// back where it was
		break;
	}
	default:
		break;	// unknown kinds are ignored
	}
}

void NetServer::onVersion(ServerClient* c, const NetFrame& f) {
	if (!netIsClientVersion(f)) {
		if (c->state == CLIENT_VERSION) {
			NetFrame r;
			NetSmall::WriteKind(r, NET_WRONG_VERSION);
			send(c, r);
			closeAfterFlush(c);
		}
		return;
	}
	if (c->state != CLIENT_VERSION) return;	// answer to a later query
	c->state = CLIENT_CHARACTER;
	NetFrame page;
	NetSmall::WriteKind(page, NET_CHARACTER);
	send(c, page);
}

void NetServer::sendWells(ServerClient* c) {
	WellsFrame w;
	w.count = SERVER_AREA_COUNT;
	for (int i = 0; i < SERVER_AREA_COUNT; i++) w.wells[i] = areas[i].well;
	NetFrame f;
	w.Write(f);
	send(c, f);
	WellsFrame l;
	l.links = 1;
	l.count = linkCount;
	for (int i = 0; i < linkCount; i++) l.wellLinks[i] = links[i];
	l.Write(f);
	send(c, f);
	c->wellsAnswers = 2;
}

void NetServer::onCharacter(ServerClient* c) {
	leaveArea(c);	// placed, or still being placed: its ship goes either way
	c->launches++;
	// The client keeps its well list until a version query: ask again
	// before sending the map a second time.
	if (c->launches > 1) {
		NetFrame q;
		NetSmall::WriteKind(q, NET_VERSION);
		send(c, q);
	}
	c->state = CLIENT_WELLS;
	sendWells(c);
}

void NetServer::onWellsAnswer(ServerClient* c, const NetFrame& f) {
	if (c->state != CLIENT_WELLS) return;
	int type, code;
	if (netReadWellsAnswer(f, type, code)) {
		c->shipType = type < SERVER_SHIP_TYPES ? type : SERVER_SHIP_FIGHTER;
		c->allegiance = code;
	}
	if (--c->wellsAnswers > 0) return;
	enterArea(c, homeArea(c->allegiance));
}

void NetServer::shipRecord(const ServerShip& s, ServerClient* to, ShipListRecord& r) {
	r = ShipListRecord();
	r.shipId = s.id;
	r.shipType = s.type;
	r.allegiance = s.allegiance;
	r.adopt = 1;				// every client uses the server's ids
	r.pos = s.pos;
	r.forward = s.forward;
	r.upAxis = s.upAxis;
	r.sideAxis = s.sideAxis;
	r.netDriven = s.ownerSlot >= 0 && s.ownerSlot != to->slot;
	r.currentHull = s.hull;
	r.currentShield = s.shield;
	r.shipState = s.shipState;
	r.dockSide = s.dockSide;
	r.dockOffset = s.dockOffset;
	r.carrierId = s.carrierId;
}

void NetServer::sendShipLists(ServerClient* c, ServerArea& a) {
	ShipList l;
	l.slot = c->slot;
	int frames = 0;
	NetFrame f;
	for (int i = 0; i < a.shipCount; i++) {
		if (a.ships[i].destroyed) continue;
		shipRecord(a.ships[i], c, l.records[l.count++]);
		if (l.count == NET_SHIP_LIST_MAX) {
			l.Write(f);
			send(c, f);
			frames++;
			l.count = 0;
		}
	}
	if (l.count > 0 || frames == 0) {
		l.Write(f);
		send(c, f);
	}
}

void NetServer::enterArea(ServerClient* c, int index) {
	if (c->state == CLIENT_CLOSING) return;	// its queue overflowed: it is on its way out
	if (index < 0 || index >= SERVER_AREA_COUNT) index = homeArea(c->allegiance);
	ServerArea& a = areas[index];
	// Participants start beside the station, spread by slot.
	Vector spawn(-300.0f + 40.0f * c->slot, 20.0f * (c->slot % 3), 200.0f);
	ServerShip* s = a.addShip(c->shipType, c->allegiance, spawn);
	if (!s) {
		sendText(c, NET_TEXT_BLUE, "This area is full.");
		closeAfterFlush(c);
		return;
	}
	s->ownerSlot = c->slot;
	c->area = index;
	c->shipId = s->id;
	c->boardShipId = -1;
	c->piloting = 1;
	c->state = CLIENT_SHIP_LIST;
	if (verbose) fprintf(stderr, "server: slot %d enters area %d with ship %d\n", c->slot, index, s->id);
	sendShipLists(c, a);
}

void NetServer::onShipListAck(ServerClient* c, const NetFrame& f) {
	// The client answers every list in the order received, so answers to
	// lists of others' ships sent before a placement come first; the
	// placement is complete when every list sent so far is answered.
	if (c->pendingAcks > 0) c->pendingAcks--;
	if (c->state != CLIENT_SHIP_LIST) return;
	ShipListAck ack;
	if (ack.Read(f) && ack.slot == c->slot && ack.name[0]) snprintf(c->name, sizeof(c->name), "%s", ack.name);
	if (c->pendingAcks > 0) return;
	finishPlacement(c);
}

void NetServer::playerInfo(ServerClient* about, bool withArea, NetFrame& f) {
	PlayerInfo p;
	p.slot = about->slot;
	p.kills = about->kills;
	p.shipId = about->shipId;
	p.hasShip = about->shipId >= 0;
	p.piloting = about->piloting;
	if (withArea && about->area >= 0) p.area = areas[about->area].setup;
	else if (about->area >= 0) p.area = areas[about->area].setup;
	snprintf(p.name, sizeof(p.name), "%s", about->name);
	p.Write(f);
}

void NetServer::finishPlacement(ServerClient* c) {
	c->state = CLIENT_PLAYING;
	c->enteredAt = nowMs();
	ServerArea& a = areas[c->area];
	NetFrame f;
	playerInfo(c, true, f);
	send(c, f);
	int crew[NET_CREW_MAX];
	int crewCount = 0;
	for (int i = 0; i < SERVER_MAX_CLIENTS; i++) {
		ServerClient* o = clients[i];
		if (!o || o == c || o->state != CLIENT_PLAYING || o->area != c->area) continue;
		playerInfo(o, false, f);
		send(c, f);
		if (o->boardShipId == c->shipId && crewCount < NET_CREW_MAX) crew[crewCount++] = o->slot;
		// The others learn the newcomer's ship, then the newcomer.
		ShipList l;
		l.slot = -1;
		l.count = 1;
		ServerShip* s = a.findShip(c->shipId);
		if (s) {
			shipRecord(*s, o, l.records[0]);
			l.Write(f);
			send(o, f);
		}
		playerInfo(c, false, f);
		send(o, f);
	}
	NetSmall::WriteCrewList(f, crew, crewCount);
	send(c, f);
}

void NetServer::leaveArea(ServerClient* c) {
	if (c->area < 0) return;
	// A ship whose lists were never answered was never shown to the others:
	// it only has to go from the area, or it would stay there for good.
	bool announced = c->state == CLIENT_PLAYING;
	ServerArea& a = areas[c->area];
	int area = c->area;
	int ship = c->shipId;
	c->area = -1;
	c->shipId = -1;
	// Whoever is aboard the leaving ship stays where it is, but no longer
	// counts as its crew; the owner of the ship the leaver was aboard loses it.
	ServerClient* host = announced ? ownerOf(area, c->boardShipId) : nullptr;
	if (host && host != c) {
		NetFrame f;
		NetSmall::WriteCrewLeft(f, c->slot, -1);
		relay(c, host, f);
	}
	c->boardShipId = -1;
	int remaining = 0;
	for (int i = 0; i < SERVER_MAX_CLIENTS; i++) {
		ServerClient* o = clients[i];
		if (!o || o == c || o->area != area) continue;
		if (o->boardShipId == ship) o->boardShipId = -1;
		if (o->state != CLIENT_PLAYING) continue;
		remaining++;
		if (ship >= 0 && announced) {
			NetFrame f;
			NetSmall::WriteShipId(f, NET_DELETE_SHIP, ship);
			send(o, f);
		}
	}
	if (ship >= 0) a.removeShip(ship);
	for (int i = 0; i < respawnCount; i++)
		if (respawns[i].slot == c->slot) respawns[i--] = respawns[--respawnCount];
	if (remaining == 0) {
		// An empty area starts over: its destroyed ships are back.
		for (int i = 0; i < a.shipCount; i++) a.ships[i].destroyed = 0;
	}
}

void NetServer::onState(ServerClient* c, const NetFrame& f) {
	if (c->state != CLIENT_PLAYING) return;
	NetFrame state = f;
	state.putInt(1, c->slot);	// a sender speaks only for itself
	ServerArea& a = areas[c->area];
	if (state.kind() == NET_PILOT_STATE) {
		// Keep the ship's last position for the lists sent to newcomers.
		ServerShip* s = a.findShip(c->shipId);
		Vector pos, fwd, up, side;
		if (s && state.getVector(9, pos) && state.getVector(45, fwd) && state.getVector(57, up) &&
			state.getVector(69, side)) {
			s->pos = pos;
			s->forward = fwd;
			s->upAxis = up;
			s->sideAxis = side;
		}
		int syncId;
		if (state.getInt(117, syncId) && syncId != -1) {
			ServerShip* sync = a.findShip(syncId);
			if (sync && sync->ownerSlot < 0 && state.getVector(121, pos)) sync->pos = pos;
		}
	}
	NetFrame out;
	netRelayState(state, serverTick(), out);
	for (int i = 0; i < SERVER_MAX_CLIENTS; i++) {
		ServerClient* o = clients[i];
		if (o && o != c && o->state == CLIENT_PLAYING && o->area == c->area) relay(c, o, out);
	}
}

void NetServer::onPiloting(ServerClient* c, const NetFrame& f) {
	if (c->state != CLIENT_PLAYING) return;
	PilotingInfo p;
	NetFrame in = f;
	in.putInt(1, c->slot);
	if (!p.Read(in)) return;
	c->piloting = p.piloting;
	NetFrame out = in;
	out.bytes[0] = NET_PILOTING_RELAY;
	for (int i = 0; i < SERVER_MAX_CLIENTS; i++) {
		ServerClient* o = clients[i];
		if (o && o != c && o->state == CLIENT_PLAYING && o->area == c->area) relay(c, o, out);
	}
}

void NetServer::onChat(ServerClient* c, const NetFrame& f) {
	if (c->state < CLIENT_CHARACTER) return;
	char text[NET_TEXT_MAX];
	if (!netDecodeText(f, text, sizeof(text))) return;
	if (strncmp(text, "/jump ", 6) == 0) {
		// Test hook: the server moves the sender to another well.
		if (c->state == CLIENT_PLAYING) {
			char* end = nullptr;
			long w = strtol(text + 6, &end, 10);
			if (end != text + 6 && w >= 0 && w < SERVER_AREA_COUNT) onWellJump(c, (int)w, true);
		}
		return;
	}
	char line[NET_TEXT_MAX + NET_NAME_MAX + 4];
	snprintf(line, sizeof(line), "%s: %s", c->name, text);
	NetFrame out;
	netEncodeText(NET_TEXT, line, out);
	for (int i = 0; i < SERVER_MAX_CLIENTS; i++) {
		ServerClient* o = clients[i];
		if (!o || o->state < CLIENT_CHARACTER || o->state >= CLIENT_HOSTILE) continue;
		if (o == c) send(o, out);
		else relay(c, o, out);
	}
}

void NetServer::onDock(ServerClient* c, const NetFrame& f) {
	if (c->state != CLIENT_PLAYING) return;
	NetFrame in = f;
	in.putInt(1, c->slot);
	DockInfo d;
	if (!d.Read(in)) return;
	ServerArea& a = areas[c->area];
	ServerShip* s = a.findShip(c->shipId);
	if (s) {
		s->shipState = d.shipState;
		s->carrierId = d.shipState ? d.carrierId : -1;
		s->dockSide = d.dockSide;
		s->dockOffset = d.dockOffset;
	}
	for (int i = 0; i < SERVER_MAX_CLIENTS; i++) {
		ServerClient* o = clients[i];
		if (o && o != c && o->state == CLIENT_PLAYING && o->area == c->area) relay(c, o, in);
	}
}

void NetServer::onBoard(ServerClient* c, const NetFrame& f) {
	if (c->state != CLIENT_PLAYING) return;
	int shipId;
	if (!NetSmall::ReadShipId(f, shipId)) return;
	int now = shipId == c->shipId ? -1 : shipId;
	if (now == c->boardShipId) return;
	ServerClient* from = ownerOf(c->area, c->boardShipId);
	ServerClient* to = ownerOf(c->area, now);
	NetFrame out;
	if (from && from != c) {
		NetSmall::WriteCrewLeft(out, c->slot, shipId);
		relay(c, from, out);
	}
	if (to && to != c) {
		NetSmall::WriteCrewJoined(out, c->slot);
		relay(c, to, out);
	}
	c->boardShipId = now;
}

void NetServer::onShipDestroyed(ServerClient* c, const NetFrame& f) {
	if (c->state != CLIENT_PLAYING) return;
	int shipId, killer;
	if (!NetSmall::ReadShipDestroyed(f, shipId, killer)) return;
	ServerArea& a = areas[c->area];
	ServerShip* s = a.findShip(shipId);
	if (!s || s->destroyed) return;	// reported already by another client
	s->destroyed = 1;
	s->destroyedAt = nowMs();
	s->respawnAt = s->destroyedAt + respawnMs;
	if (killer >= 0 && clients[killer]) clients[killer]->kills++;
	NetFrame out;
	NetSmall::WriteShipDestroyed(out, shipId, killer);
	for (int i = 0; i < SERVER_MAX_CLIENTS; i++) {
		ServerClient* o = clients[i];
		if (o && o != c && o->state == CLIENT_PLAYING && o->area == c->area) relay(c, o, out);
	}
}

void NetServer::onPlayerKilled(ServerClient* c, const NetFrame& f) {
	if (c->state != CLIENT_PLAYING) return;
	int slot, killer;
	if (!NetSmall::ReadPlayerRespawn(f, slot, killer)) return;
	if (killer == c->slot) killer = -1;
	if (killer >= 0 && clients[killer]) clients[killer]->kills++;
	if (respawnCount < (int)(sizeof(respawns) / sizeof(respawns[0])))
		respawns[respawnCount++] = {c->slot, killer, nowMs() + respawnMs, c->area};
}

void NetServer::respawnShip(ServerArea& a, ServerShip& s) {
	int carrier = a.carrierId();
	s.destroyed = 0;
	s.hull = s.isCarrier ? 20000 : 1000;
	NetFrame f;
	for (int i = 0; i < SERVER_MAX_CLIENTS; i++) {
		ServerClient* o = clients[i];
		if (!o || o->state != CLIENT_PLAYING || o->area != a.index) continue;
		if (o->enteredAt > s.destroyedAt) {
			// It was not in this participant's list: list it now.
			ShipList l;
			l.slot = -1;
			l.count = 1;
			shipRecord(s, o, l.records[0]);
			l.Write(f);
		} else {
			NetSmall::WriteShipRespawn(f, s.id, carrier);
		}
		send(o, f);
	}
}

void NetServer::timers() {
	long long now = nowMs();
	for (int k = 0; k < SERVER_AREA_COUNT; k++) {
		ServerArea& a = areas[k];
		for (int i = 0; i < a.shipCount; i++) {
			ServerShip& s = a.ships[i];
			// Participants' ships come back with their next launch; an area
			// without a carrier keeps its wrecks until it empties.
			if (!s.destroyed || s.ownerSlot >= 0 || s.respawnAt > now) continue;
			int carrier = a.carrierId();
			if (carrier < 0 || carrier == s.id) continue;
			respawnShip(a, s);
		}
	}
	for (int i = 0; i < respawnCount; i++) {
		PendingRespawn r = respawns[i];
		if (r.at > now) continue;
		respawns[i--] = respawns[--respawnCount];
		ServerClient* victim = clients[r.slot];
		if (!victim || victim->area != r.area || victim->state != CLIENT_PLAYING) continue;
		NetFrame f;
		NetSmall::WritePlayerRespawn(f, NET_PLAYER_RESPAWN, r.slot, r.killer);
		for (int j = 0; j < SERVER_MAX_CLIENTS; j++) {
			ServerClient* o = clients[j];
			if (o && o->state == CLIENT_PLAYING && o->area == r.area) send(o, f);
		}
	}
}

void NetServer::onWellJump(ServerClient* c, int wellIndex, bool fromServer) {
	if (c->state != CLIENT_PLAYING) return;
	int target = wellIndex;
	// A jump along no link, or to no well, lands back where it started:
	// the client is already waiting for its next area.
	if (target < 0 || target >= SERVER_AREA_COUNT || (!fromServer && target != c->area && !wellsLinked(c->area, target)))
		target = c->area;
	if (fromServer) {
		NetFrame f;
		NetSmall::WriteKind(f, NET_WELL_JUMP);
		send(c, f);
	}
	if (verbose) fprintf(stderr, "server: slot %d jumps from area %d to %d\n", c->slot, c->area, target);
	leaveArea(c);
	enterArea(c, target);
}

void NetServer::onShipChoice(ServerClient* c, const NetFrame& f) {
	int index;
	if (c->state != CLIENT_PLAYING || !NetSmall::ReadShipChoice(f, index) || index > 1) return;
	c->chosenShip = index;
	sendText(c, NET_TEXT_BLUE, index == 0 ? "Ship chosen: Aphex" : "Ship chosen: Eris");
}

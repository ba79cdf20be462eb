// The server's side of the game: handshake, launch, areas, relays, chat,
// docking and boarding, kills and respawns, well jumps and leaving.
#include "NetServer.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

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

// Every area's station becomes a carrier, whose hangar deck participants can
// walk onto; a participant's fighter starts docked in it.
void NetServer::useCarriers() {
	carrierStart = 1;
	for (int i = 0; i < SERVER_AREA_COUNT; i++)
		for (int k = 0; k < areas[i].shipCount; k++)
			if (areas[i].ships[k].isCarrier) areas[i].ships[k].type = SERVER_SHIP_CARRIER;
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

ServerClient* NetServer::participant(int slot, int area) {
	if (slot < 0 || slot >= SERVER_MAX_CLIENTS) return nullptr;
	ServerClient* o = clients[slot];
	return o && o->state == CLIENT_PLAYING && o->area == area ? o : nullptr;
}

// A reporter may credit SERVER_KILLS_PER_MIN kills a minute; more are
// not believed.
bool NetServer::takeKillToken(ServerClient* c) {
	refill(c, nowMs());
	if (c->killTokens < 1.0) return false;
	c->killTokens -= 1.0;
	return true;
}

// Names are cleaned and unique among the connected: a taken one gets the
// lowest free number behind it, and the player is told why.
void NetServer::uniqueName(ServerClient* c, const char* wanted) {
	char base[NET_NAME_MAX];
	serverCleanText(wanted, base, sizeof(base));
	if (!base[0]) snprintf(base, sizeof(base), "Player%d", c->slot);
	char name[NET_NAME_MAX];
	snprintf(name, sizeof(name), "%s", base);
	for (int n = 2; n < 100; n++) {
		bool taken = false;
		for (int i = 0; i < SERVER_MAX_CLIENTS && !taken; i++) {
			ServerClient* o = clients[i];
			taken = o && o != c && o->launches > 0 && !strcasecmp(o->name, name);
		}
		if (!taken) break;
		char suffix[8];
		snprintf(suffix, sizeof(suffix), " %d", n);
		int keep = (int)sizeof(name) - 1 - (int)strlen(suffix);
		if (keep > (int)strlen(base)) keep = (int)strlen(base);
		// Cut only before a UTF-8 lead byte, never inside a character.
		while (keep > 0 && ((unsigned char)base[keep] & 0xC0) == 0x80) keep--;
		snprintf(name, sizeof(name), "%.*s%s", keep, base, suffix);
	}
	if (!strcmp(name, c->name)) return;	// a later placement under the same name
	snprintf(c->name, sizeof(c->name), "%s", name);
	if (strcmp(name, base) != 0) {
		char text[NET_TEXT_MAX];
		snprintf(text, sizeof(text), "The name %s is taken: you play as %s.", base, name);
		sendText(c, NET_TEXT_BLUE, text);
	}
}

void serverCleanText(const char* in, char* out, int outSize) {
	int o = 0;
	const unsigned char* p = (const unsigned char*)in;
	while (*p && o < outSize - 1) {
		unsigned char b = *p;
		if (b < 0x80) {
			if (b >= 0x20 && b != 0x7F) out[o++] = (char)b;
			p++;
			continue;
		}
		// The length of a well-formed UTF-8 sequence, 0 if it is not one
		// (overlong forms, surrogates and code points above U+10FFFF included).
		int len = 0;
		unsigned int cp = 0;
		if (b >= 0xC2 && b <= 0xDF) { len = 2; cp = b & 0x1F; }
		else if (b >= 0xE0 && b <= 0xEF) { len = 3; cp = b & 0x0F; }
		else if (b >= 0xF0 && b <= 0xF4) { len = 4; cp = b & 0x07; }
		for (int k = 1; k < len; k++) {
			if ((p[k] & 0xC0) != 0x80) { len = 0; break; }
			cp = (cp << 6) | (p[k] & 0x3F);
		}
		if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
			len = 0;
		if (len == 2 && cp < 0xA0) len = -2;	// C1 control characters: dropped
		if (len == 0) {
			out[o++] = '?';
			p++;
		} else if (len < 0) {
			p += -len;
		} else {
			if (o + len > outSize - 1) break;	// a character never cut in two
			for (int k = 0; k < len; k++) out[o++] = (char)p[k];
			p += len;
		}
	}
	out[o] = 0;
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
	c->stateSince = nowMs();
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
	c->stateSince = nowMs();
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
	int carrier = a.carrierId();
	if (carrierStart && carrier >= 0) {
		// Docked with no offset: the client puts it at the carrier's first
		// docking station.
		s->shipState = SERVER_SHIP_DOCKED;
		s->carrierId = carrier;
		s->dockOffset = Vector(0.0f, 0.0f, 0.0f);
	}
	c->area = index;
	c->shipId = s->id;
	c->boardShipId = -1;
	c->piloting = 1;
	c->state = CLIENT_SHIP_LIST;
	c->stateSince = nowMs();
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
	if (ack.Read(f) && ack.slot == c->slot && ack.name[0]) uniqueName(c, ack.name);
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
	c->stateSince = nowMs();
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
	// counts as its crew; those aboard the ship the leaver was in lose it.
	if (announced) {
		NetFrame f;
		NetSmall::WriteCrewLeft(f, c->slot, -1);
		tellCrew(c, area, c->boardShipId >= 0 ? c->boardShipId : ship, f);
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
			if (sync && sync->ownerSlot >= 0 && sync->ownerSlot != c->slot) {
				// Another participant's ship is moved by its owner alone:
				// the record goes, the sender's own state still does.
				state.putInt(117, -1);
				memset(state.bytes + 121, 0, 233 - 121);
			} else if (sync && sync->ownerSlot < 0 && state.getVector(121, pos)) {
				sync->pos = pos;
			}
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
	char raw[NET_TEXT_MAX], text[NET_TEXT_MAX];
	if (!netDecodeText(f, raw, sizeof(raw))) return;
	serverCleanText(raw, text, sizeof(text));
	if (strncmp(text, "/jump ", 6) == 0) {
		// Test hook: the server moves the sender to another well.
		if (c->state == CLIENT_PLAYING) {
			char* end = nullptr;
			long w = strtol(text + 6, &end, 10);
			if (end != text + 6 && w >= 0 && w < SERVER_AREA_COUNT) onWellJump(c, (int)w, true);
		}
		return;
	}
	// A flood of lines is cut short: the rest are dropped, not queued.
	refill(c, nowMs());
	if (c->chatTokens < 1.0 || !text[0]) return;
	c->chatTokens -= 1.0;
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
	if (now >= 0 && !areas[c->area].findShip(now)) return;	// no such ship here
	// Everyone whose body is in the ship the sender left, owner or not
	// (a carrier's crew own none of it), loses it; everyone in the ship it
	// entered gains it, and it learns who is there already.
	NetFrame out;
	NetSmall::WriteCrewLeft(out, c->slot, shipId);
	tellCrew(c, c->area, aboard(c), out);
	c->boardShipId = now;
	NetSmall::WriteCrewJoined(out, c->slot);
	tellCrew(c, c->area, aboard(c), out);
	int crew[NET_CREW_MAX];
	int crewCount = 0;
	for (int i = 0; i < SERVER_MAX_CLIENTS; i++) {
		ServerClient* o = clients[i];
		if (o && o != c && o->state == CLIENT_PLAYING && o->area == c->area && aboard(o) == aboard(c) &&
		    crewCount < NET_CREW_MAX)
			crew[crewCount++] = o->slot;
	}
	NetSmall::WriteCrewList(out, crew, crewCount);
	send(c, out);
}

int NetServer::aboard(const ServerClient* c) { return c->boardShipId >= 0 ? c->boardShipId : c->shipId; }

void NetServer::tellCrew(ServerClient* from, int area, int shipId, const NetFrame& f) {
	if (shipId < 0) return;
	for (int i = 0; i < SERVER_MAX_CLIENTS; i++) {
		ServerClient* o = clients[i];
		if (o && o != from && o->state == CLIENT_PLAYING && o->area == area && aboard(o) == shipId)
			relay(from, o, f);
	}
}

void NetServer::onShipDestroyed(ServerClient* c, const NetFrame& f) {
	if (c->state != CLIENT_PLAYING) return;
	int shipId, killer;
	if (!NetSmall::ReadShipDestroyed(f, shipId, killer)) return;
	ServerArea& a = areas[c->area];
	ServerShip* s = a.findShip(shipId);
	if (!s || s->destroyed) return;	// reported already by another client
	// A participant's ship is destroyed by its owner's report alone (its
	// own death); the area's ships by anyone's in the area.
	if (s->ownerSlot >= 0 && s->ownerSlot != c->slot) return;
	s->destroyed = 1;
	s->destroyedAt = nowMs();
	s->respawnAt = s->destroyedAt + respawnMs;
	// Credit only a participant in the area, never the ship's own pilot.
	ServerClient* k = participant(killer, c->area);
	if (!k || k->slot == s->ownerSlot) killer = -1;
	else if (takeKillToken(c)) k->kills++;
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
	// The victim reports its own death, once until it respawns; the killer
	// must be another participant in its area.
	for (int i = 0; i < respawnCount; i++)
		if (respawns[i].slot == c->slot) return;
	ServerClient* k = participant(killer, c->area);
	if (!k || k == c) killer = -1;
	else if (takeKillToken(c)) k->kills++;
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

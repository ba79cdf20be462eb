// Hostile mode: for a bounded number of frames or seconds each connection
// gets a stream of random and malformed frames, cut into TCP segments of
// random size (a few bytes up to many frames), and is then closed.
#include "NetServer.h"

#include <climits>
#include <cstring>

// Size of the staging buffer in frames. hostileStart allocates this many frame slots, and
// hostilePump stages between 1 and this many frames at a time, so a batch always fits the buffer.
static const int HOSTILE_STAGE_FRAMES = 32;
// While more than this many bytes wait in the outgoing queue, hostilePump neither stages nor
// pushes anything. The client gets time to drain, and the queue stays bounded.
static const int HOSTILE_QUEUE_LIMIT = 16 * 1024;	// let the client drain before more

// Each call advances c->rng, so a session's whole stream depends on the seed and on the order of
// calls. A zero state would stay zero for good, which is why hostileStart never leaves it at 0.
static unsigned int next(ServerClient* c) {
	// xorshift32: reproducible per connection from --seed
	unsigned int x = c->rng;
	x ^= x << 13;
	x ^= x >> 17;
	x ^= x << 5;
	c->rng = x;
	return x;
}

// Returns a value in 0..n-1. When n is 0 or less it returns 0 without advancing the generator.
static int pick(ServerClient* c, int n) {
	return n > 0 ? (int)(next(c) % (unsigned)n) : 0;
}

// pick gives 0..20000, which becomes 0..2 in steps of 0.0001 and then -1..1 before scaling. For
// example, a pick of 15000 gives 1.5, then 0.5, which is 2500 for a range of 5000.
static float moderate(ServerClient* c, float range) {
	return ((float)pick(c, 20001) / 10000.0f - 1.0f) * range;
}

static Vector moderateVec(ServerClient* c, float range) {
	return Vector(moderate(c, range), moderate(c, range), moderate(c, range));
}

// Any normalized result shorter than 0.5 is replaced by the +z axis, so callers always get an axis
// of usable length.
static Vector unitVec(ServerClient* c) {
	Vector v = moderateVec(c, 1.0f);
	v.normalize();
	if (v.magnitude() < 0.5f) v = Vector(0, 0, 1);
	return v;
}

// Slots a client may see: mostly fine, sometimes its own.
static int someSlot(ServerClient* c) {
	// One pick in four returns the client's own slot. Otherwise the slot is uniform over
	// 0..NET_SLOTS-1, which may still hit its own.
	return pick(c, 4) == 0 ? c->slot : pick(c, NET_SLOTS);
}

// Slot values outside the 0..15 range: negatives, values just past it, large values and the int
// extremes.
static int badSlot(ServerClient* c) {
	static const int bad[] = {16, 17, -1, -2, 255, 1000, 65536, INT_MAX, INT_MIN, -16};
	return bad[pick(c, sizeof(bad) / sizeof(bad[0]))];
}

// Picks one of eight fixed bit patterns, which hostileFrame writes with putInt over four-byte
// fields.
static unsigned int badFloatBits(ServerClient* c) {
	static const unsigned int bits[] = {0x7FC00000u, 0xFFC00000u, 0x7F800000u, 0xFF800000u, 0x7FA00001u,
		0xFFFFFFFFu, 0x7F7FFFFFu, 0xFF7FFFFFu};
	return bits[pick(c, sizeof(bits) / sizeof(bits[0]))];
}

// Forward and up are drawn independently, and side is their cross product. Hull and shield fall in
// -100..2899, so some are negative. The weapon set falls in -1..4, and the target is -1 one time
// in three, otherwise 0..399.
static void fillShip(ServerClient* c, ShipData& d) {
	d.pos = moderateVec(c, 5000.0f);
	d.velocity = moderateVec(c, 10.0f);
	d.angularVelocity = moderateVec(c, 0.05f);
	d.forward = unitVec(c);
	d.upAxis = unitVec(c);
	d.sideAxis = d.forward.cross(d.forward, d.upAxis);
	d.rotation = moderateVec(c, 3.0f);
	d.currentHull = pick(c, 3000) - 100;
	d.currentShield = pick(c, 3000) - 100;
	d.currentWeaponSet = pick(c, 6) - 1;
	d.targetId = pick(c, 3) == 0 ? -1 : pick(c, 400);
	d.lockCounter = pick(c, 300);
	d.hasCharge = pick(c, 2);
	d.charge = moderate(c, 2.0f);
}

// The length is 0..max-1, so out needs max bytes for the terminator. Every character is printable
// ASCII, 32..126.
static void randomText(ServerClient* c, char* out, int max) {
	int n = pick(c, max);
	for (int i = 0; i < n; i++) out[i] = (char)(32 + pick(c, 95));
	out[n] = 0;
}

// A well-formed frame of a server kind, values random but within the
// protocol's limits. Heavy kinds (new areas, ship lists) come rarely so the
// client keeps a playable level.
static void validFrame(NetServer* s, ServerClient* c, NetFrame& f) {
	// Pilot relays appear three times and body relays twice, so they are drawn more often than the
	// other kinds.
	static const int kinds[] = {NET_TEXT, NET_TEXT_BLUE, NET_PILOT_RELAY, NET_PILOT_RELAY, NET_PILOT_RELAY,
		NET_BODY_RELAY, NET_BODY_RELAY, NET_PILOTING_RELAY, NET_WELLS, NET_DELETE_SHIP, NET_DOCK,
		NET_SHIP_DESTROYED, NET_SHIP_RESPAWN, NET_PLAYER_RESPAWN, NET_PLAYER_KILLED, NET_PLAYER_INFO,
		NET_PLAYER_LEFT, NET_CREW_LIST, NET_CREW_JOINED, NET_CREW_LEFT, NET_VERSION, NET_SHIP_LIST,
		NET_CHARACTER, NET_WELL_JUMP};
	// After this pick the rarer kinds are thinned. A well jump survives only 1 pick in 60, for
	// example, and the rejects all become pilot relays.
	int kind = kinds[pick(c, sizeof(kinds) / sizeof(kinds[0]))];
	// Thin out the kinds that rebuild the level or open pages.
	if ((kind == NET_WELL_JUMP && pick(c, 60) != 0) || (kind == NET_SHIP_LIST && pick(c, 12) != 0) ||
		(kind == NET_CHARACTER && pick(c, 20) != 0) || (kind == NET_VERSION && pick(c, 5) != 0))
		kind = NET_PILOT_RELAY;
	char text[NET_TEXT_MAX];
	switch (kind) {
	case NET_TEXT:
	case NET_TEXT_BLUE:
		randomText(c, text, NET_TEXT_MAX);
		netEncodeText(kind, text, f);
		break;
	case NET_PILOT_RELAY: {
		PilotState p;
		p.serverTick = s->serverTick();
		p.playerId = someSlot(c);
		// netTick lags the server tick by 0 to 9.
		p.netTick = p.serverTick - pick(c, 10);
		fillShip(c, p.ship);
		p.aimForward = moderate(c, 500.0f);
		p.aimUp = moderate(c, 50.0f);
		p.aimSide = moderate(c, 50.0f);
		// syncId is -1 half the time, but the sync record is filled either way.
		p.syncId = pick(c, 2) ? -1 : pick(c, 400);
		fillShip(c, p.sync);
		p.aiMode = pick(c, 8);
		p.aiTimer = pick(c, 500);
		p.rollDirection = pick(c, 3) - 1;
		p.rollTimer = pick(c, 100);
		// Each key is down with a chance of one in four.
		for (int i = 0; i < NET_KEY_COUNT; i++) p.keys[i] = (unsigned char)(pick(c, 4) == 0);
		p.WriteRelay(f);
		break;
	}
	case NET_BODY_RELAY: {
		BodyState b;
		b.serverTick = s->serverTick();
		b.playerId = someSlot(c);
		b.netTick = b.serverTick - pick(c, 10);
		b.pos = moderateVec(c, 50.0f);
		b.velocity = moderateVec(c, 1.0f);
		b.yaw = moderate(c, 7.0f);
		b.pitch = moderate(c, 1.5f);
		b.weapon = pick(c, 5);
		b.ammo = moderate(c, 300.0f);
		for (int i = 0; i < NET_KEY_COUNT; i++) b.keys[i] = (unsigned char)(pick(c, 4) == 0);
		b.WriteRelay(f);
		break;
	}
	case NET_PILOTING_RELAY: {
		PilotingInfo p;
		p.playerId = someSlot(c);
		p.shipId = pick(c, 400);
		p.piloting = pick(c, 2);
		p.eye = moderateVec(c, 50.0f);
		p.viewYaw = moderate(c, 7.0f);
		p.viewPitch = moderate(c, 1.5f);
		p.shipPos = moderateVec(c, 5000.0f);
		p.shipVelocity = moderateVec(c, 10.0f);
		p.Write(f, NET_PILOTING_RELAY);
		break;
	}
	case NET_WELLS: {
		WellsFrame w;
		w.links = pick(c, 2);
		// The count runs from 0 to the chosen maximum inclusive, so both empty and full frames
		// occur.
		w.count = pick(c, (w.links ? NET_WELL_LINKS_MAX : NET_WELL_RECORDS_MAX) + 1);
		for (int j = 0; j < w.count; j++) {
			// Link ends fall in -2..21, so some are negative or name wells the client does not
			// have.
			if (w.links) w.wellLinks[j] = {pick(c, 24) - 2, pick(c, 24) - 2};
			else w.wells[j] = {moderate(c, 20.0f), moderate(c, 20.0f), (float)pick(c, 100) / 1000.0f, pick(c, 4)};
		}
		w.Write(f);
		break;
	}
	case NET_DELETE_SHIP:
		// Ship ids fall in -5..494.
		NetSmall::WriteShipId(f, NET_DELETE_SHIP, pick(c, 500) - 5);
		break;
	case NET_DOCK: {
		DockInfo d;
		d.slot = someSlot(c);
		d.shipState = pick(c, 5);
		d.carrierId = pick(c, 400);
		d.dockSide = pick(c, 3);
		d.dockOffset = moderateVec(c, 200.0f);
		d.Write(f);
		break;
	}
	case NET_SHIP_DESTROYED:
		// The killer falls in -2..15, so it is sometimes negative.
		NetSmall::WriteShipDestroyed(f, pick(c, 400), pick(c, 18) - 2);
		break;
	case NET_SHIP_RESPAWN:
		NetSmall::WriteShipRespawn(f, pick(c, 400), pick(c, 400));
		break;
	case NET_PLAYER_RESPAWN:
	case NET_PLAYER_KILLED:
		NetSmall::WritePlayerRespawn(f, kind, someSlot(c), pick(c, 18) - 2);
		break;
	case NET_PLAYER_INFO: {
		PlayerInfo p;
		p.slot = someSlot(c);
		p.kills = pick(c, 100);
		p.shipId = pick(c, 400);
		p.hasShip = pick(c, 2);
		p.piloting = pick(c, 2);
		AreaSetup& a = p.area;
		// One time in three there is a nebula of 0..299 parts; otherwise the count is -1. Planet
		// types span -1..10, skyScape -1..3 and wellIndex -2..21.
		a.nebulaCount = pick(c, 3) == 0 ? pick(c, 300) : -1;
		a.nebulaSize = pick(c, 300);
		a.nebulaRadiusXZ = pick(c, 6000);
		a.nebulaRadiusY = pick(c, 2000);
		a.nebulaColour = moderateVec(c, 1.0f);
		a.nebulaPos = moderateVec(c, 8000.0f);
		a.sunPos = moderateVec(c, 20000.0f);
		for (int i = 0; i < 2; i++) {
			a.planetType[i] = pick(c, 12) - 1;
			a.planetPos[i] = moderateVec(c, 20000.0f);
			a.planetSpin[i] = moderate(c, 0.1f);
		}
		a.useSun = pick(c, 2);
		a.skyScape = pick(c, 5) - 1;
		a.wellIndex = pick(c, 24) - 2;
		randomText(c, p.name, NET_NAME_MAX);
		p.Write(f);
		break;
	}
	case NET_PLAYER_LEFT:
		NetSmall::WritePlayerLeft(f, someSlot(c));
		break;
	case NET_CREW_LIST: {
		int slots[NET_CREW_MAX];
		// One time in four the count is anywhere in 0..NET_CREW_MAX; otherwise it is 0..3.
		int n = pick(c, 4) == 0 ? pick(c, NET_CREW_MAX + 1) : pick(c, 4);
		for (int k = 0; k < n; k++) slots[k] = someSlot(c);
		NetSmall::WriteCrewList(f, slots, n);
		break;
	}
	case NET_CREW_JOINED:
		NetSmall::WriteCrewJoined(f, someSlot(c));
		break;
	case NET_CREW_LEFT:
		NetSmall::WriteCrewLeft(f, someSlot(c), pick(c, 400));
		break;
	case NET_SHIP_LIST: {
		ShipList l;
		// Half the time the list claims the client's own slot; otherwise it claims a slot in
		// -1..NET_SLOTS-1.
		l.slot = pick(c, 2) ? c->slot : pick(c, NET_SLOTS + 1) - 1;
		l.count = pick(c, NET_SHIP_LIST_MAX + 1);
		for (int i = 0; i < l.count; i++) {
			ShipListRecord& r = l.records[i];
			r.shipId = pick(c, 400);
			r.shipType = pick(c, 20);
			r.allegiance = pick(c, 5) - 1;
			r.adopt = pick(c, 2);
			r.pos = moderateVec(c, 3000.0f);
			r.forward = unitVec(c);
			r.upAxis = unitVec(c);
			r.sideAxis = r.forward.cross(r.forward, r.upAxis);
			r.netDriven = pick(c, 2);
			r.rotForce = moderateVec(c, 0.1f);
			r.currentHull = pick(c, 3000);
			r.currentShield = pick(c, 3000);
			r.shipState = pick(c, 6);
			r.dockSide = pick(c, 3);
			r.dockOffset = pick(c, 2) ? Vector() : moderateVec(c, 100.0f);
			r.carrierId = pick(c, 400) - 5;
		}
		l.Write(f);
		break;
	}
	// NET_VERSION, NET_CHARACTER and NET_WELL_JUMP reach this case and go out as a bare kind.
	default:
		NetSmall::WriteKind(f, kind);
		break;
	}
}

// f starts cleared, so bytes no writer touches are zero. A pick in 0..99 chooses among seven
// cases: 30 valid frames, 18 bad slots, 12 bad counts, 14 bad floats, 8 bad ticks, 10 unknown
// kinds and 8 random bytes under a known kind.
void NetServer::hostileFrame(ServerClient* c, NetFrame& f) {
	f.clear();
	int r = pick(c, 100);
	if (r < 30) {
		validFrame(this, c, f);
	} else if (r < 48) {
		// A slot outside 0..15 where the kind carries one.
		validFrame(this, c, f);
		// The offset that receives the bad slot depends on the kind. Kinds not listed get it at
		// offset 1, right after the kind byte.
		switch (f.kind()) {
		case NET_PILOT_RELAY:
		case NET_BODY_RELAY: f.putInt(5, badSlot(c)); break;
		case NET_PLAYER_RESPAWN:
		case NET_PLAYER_KILLED: f.putInt(pick(c, 2) ? 1 : 5, badSlot(c)); break;
		case NET_SHIP_DESTROYED: f.putInt(5, badSlot(c)); break;
		case NET_SHIP_LIST: f.putInt(5, badSlot(c)); break;
		// The offset is 9 + 4k for k in 0..59, that is 9..245. The bad value may therefore land
		// past the entries the list counts.
		case NET_CREW_LIST: f.putInt(9 + 4 * pick(c, 60), badSlot(c)); break;
		case NET_PLAYER_LEFT: {
			char text[32];
			// The text is either a bare bad number or the same number behind an x, so parsing
			// meets both cases.
			snprintf(text, sizeof(text), pick(c, 2) ? "%d" : "x%d", badSlot(c));
			netEncodeText(NET_PLAYER_LEFT, text, f);
			break;
		}
		default: f.putInt(1, badSlot(c)); break;
		}
	} else if (r < 60) {
		// Counts and lengths beyond what fits in 250 bytes.
		static const int counts[] = {3, 19, 31, 61, 100, 1000, 65535, INT_MAX, -1, INT_MIN};
		int n = counts[pick(c, sizeof(counts) / sizeof(counts[0]))];
		// The payload comes from a frame of whatever kind validFrame chose. Rewriting the kind
		// byte below puts that body under another kind's header.
		validFrame(this, c, f);
		switch (pick(c, 8)) {
		case 0: f.bytes[0] = NET_SHIP_LIST; f.putInt(1, n); break;
		case 1: f.bytes[0] = NET_WELLS; f.putInt(1, n); f.bytes[5] = (unsigned char)pick(c, 2); break;
		case 2: f.bytes[0] = NET_CREW_LIST; f.putInt(1, n); break;
		case 3: f.bytes[0] = NET_PLAYER_INFO; f.putInt(118, n); break;
		// The length byte is 249..255.
		case 4: f.bytes[0] = (unsigned char)(pick(c, 2) ? NET_TEXT : NET_TEXT_BLUE); f.bytes[1] = (unsigned char)(249 + pick(c, 7)); break;
		case 5: f.bytes[0] = NET_PLAYER_LEFT; f.bytes[1] = (unsigned char)(pick(c, 2) ? 0 : 249 + pick(c, 7)); break;
		// The name length claimed is 129..328, while only 128 bytes of 'A' follow at offset 122.
		case 6: f.bytes[0] = NET_PLAYER_INFO; f.putInt(118, 129 + pick(c, 200)); memset(f.bytes + 122, 'A', 128); break;
		default: f.bytes[0] = NET_TEXT; f.bytes[1] = 248; memset(f.bytes + 2, 'B', 248); break;	// no NUL inside
		}
	} else if (r < 74) {
		// NaN and infinities in the float fields.
		validFrame(this, c, f);
		int hits = 1 + pick(c, 6);
		for (int i = 0; i < hits; i++) {
			// Half the hits are aligned at 1 + 4k, that is 1..245. The rest go anywhere in
			// 1..NET_FRAME_SIZE-4, so the four bytes written always stay inside the frame.
			int at = pick(c, 2) ? 1 + 4 * pick(c, 62) : 1 + pick(c, NET_FRAME_SIZE - 4);
			f.putInt(at, (int)badFloatBits(c));
		}
	} else if (r < 82) {
		// Huge and stale ticks.
		static const int ticks[] = {INT_MAX, INT_MIN, 0, -1, 1 << 30, -(1 << 30)};
		validFrame(this, c, f);
		// validFrame still runs first and advances the generator. Its frame is then rewritten as a
		// relay whose other fields keep their defaults.
		if (pick(c, 2)) {
			PilotState p;
			p.playerId = someSlot(c);
			fillShip(c, p.ship);
			p.WriteRelay(f);
		} else {
			BodyState b;
			b.playerId = someSlot(c);
			b.WriteRelay(f);
		}
		f.putInt(1, ticks[pick(c, 6)]);
		// The second tick is either one of the fixed values or 100000 ticks behind the server.
		f.putInt(9, pick(c, 2) ? ticks[pick(c, 6)] : serverTick() - 100000);
	} else if (r < 92) {
		// Unknown kinds with random payloads.
		for (int i = 1; i < NET_FRAME_SIZE; i++) f.bytes[i] = (unsigned char)next(c);
		// Kinds netIsServerKind accepts, and the two refusals, are drawn again until a different
		// kind comes up.
		int k;
		do k = pick(c, 256);
		while (netIsServerKind(k) || k == NET_WRONG_VERSION || k == NET_SERVER_BUSY);
		f.bytes[0] = (unsigned char)k;
	} else {
		// Any bytes under a known kind (never the two refusals, which would
		// end the session before its count).
		for (int i = 0; i < NET_FRAME_SIZE; i++) f.bytes[i] = (unsigned char)next(c);
		// The kind byte is random. The refusals become pilot relays, and the three kinds
		// validFrame thins become body relays, so none of them arrives at the full random rate.
		if (f.bytes[0] == NET_WRONG_VERSION || f.bytes[0] == NET_SERVER_BUSY) f.bytes[0] = NET_PILOT_RELAY;
		if (f.bytes[0] == NET_WELL_JUMP || f.bytes[0] == NET_SHIP_LIST || f.bytes[0] == NET_CHARACTER)
			f.bytes[0] = NET_BODY_RELAY;
	}
	// The refusals are never sent: they end the session on the spot.
	if (f.kind() == NET_WRONG_VERSION || f.kind() == NET_SERVER_BUSY) f.bytes[0] = NET_TEXT;
}

void NetServer::hostileStart(ServerClient* c) {
	c->state = CLIENT_HOSTILE;
	c->stateSince = nowMs();
	// The slot enters the seed, so connections under one --seed get different streams.
	c->rng = hostileSeed * 2654435761u + (unsigned)c->slot * 97u + 1u;
	if (c->rng == 0) c->rng = 1;
	// With only a frame count set, the session ends on the count. With neither set, it sends 1000
	// frames. With only seconds set, the count is effectively unbounded. For example, 0 frames and
	// 5 seconds gives hostileLeft LLONG_MAX and an end after 5 s.
	c->hostileLeft = hostileFrames;
	c->hostileUntil = hostileSeconds > 0.0 ? nowMs() + (long long)(hostileSeconds * 1000.0) : 0;
	if (c->hostileLeft <= 0 && c->hostileUntil == 0) c->hostileLeft = 1000;
	if (c->hostileLeft <= 0) c->hostileLeft = LLONG_MAX;
	c->staged = new unsigned char[HOSTILE_STAGE_FRAMES * NET_FRAME_SIZE];
	c->stagedUsed = c->stagedStart = 0;
	// Open with the handshake a client expects, so later frames meet it in
	// its connected state.
	NetFrame f;
	// The handshake frames are staged, not sent directly, so they too leave in random pieces.
	NetSmall::WriteKind(f, NET_VERSION);
	memcpy(c->staged, f.bytes, NET_FRAME_SIZE);
	NetSmall::WriteKind(f, NET_CHARACTER);
	memcpy(c->staged + NET_FRAME_SIZE, f.bytes, NET_FRAME_SIZE);
	c->stagedUsed = 2 * NET_FRAME_SIZE;
	// framesOut counts these two frames, but hostileLeft does not spend them.
	c->framesOut += 2;
}

// Each call does nothing while the queue is over the limit. Otherwise it may close the session,
// stage a new batch, and push one piece of the staged bytes.
void NetServer::hostilePump(ServerClient* c) {
	if (c->out.pendingBytes() > HOSTILE_QUEUE_LIMIT) return;
	// A new batch is staged only once every staged byte has been pushed. Both offsets then restart
	// at the front of the buffer.
	if (c->stagedUsed == c->stagedStart) {
		c->stagedUsed = c->stagedStart = 0;
		bool timeUp = c->hostileUntil != 0 && nowMs() >= c->hostileUntil;
		if (c->hostileLeft <= 0 || timeUp) {
			if (verbose) fprintf(stderr, "server: hostile session on slot %d done, %lld frames\n", c->slot, c->framesOut);
			// Only the state changes here; the connection itself is left to whatever handles
			// CLIENT_CLOSING.
			c->state = CLIENT_CLOSING;
			c->stateSince = nowMs();
			return;
		}
		// Take hostileLeft 5 and a pick of 20: five frames are staged, hostileLeft drops to 0, and
		// the next empty stage closes the session.
		int n = 1 + pick(c, HOSTILE_STAGE_FRAMES);
		if (n > c->hostileLeft) n = (int)c->hostileLeft;
		NetFrame f;
		for (int i = 0; i < n; i++) {
			hostileFrame(c, f);
			memcpy(c->staged + c->stagedUsed, f.bytes, NET_FRAME_SIZE);
			c->stagedUsed += NET_FRAME_SIZE;
		}
		c->hostileLeft -= n;
		c->framesOut += n;
	}
	// One send per round: a few bytes (a frame split across segments), a
	// frame or so, or everything staged (many frames in one segment).
	int left = c->stagedUsed - c->stagedStart;
	int piece;
	switch (pick(c, 3)) {
	// This case gives 1..NET_FRAME_SIZE-1 bytes, always less than a frame. The next gives up to
	// three frames. The default sends everything left.
	case 0: piece = 1 + pick(c, NET_FRAME_SIZE - 1); break;
	case 1: piece = 1 + pick(c, 3 * NET_FRAME_SIZE); break;
	default: piece = left; break;
	}
	if (piece > left) piece = left;
	// The stall clock restarts only when the queue was empty before this push.
	if (c->out.empty()) c->lastProgress = nowMs();	// its stall clock starts now
	// If pushBytes refuses the piece, stagedStart stays put. The same bytes go out on a later
	// call, in a newly drawn piece size.
	if (!c->out.pushBytes(c->staged + c->stagedStart, piece)) return;
	c->stagedStart += piece;
}

// The wire codec: every record's layout byte for byte, texts, the version
// answer, relays, and the limits that make a frame be dropped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "NetFrame.h"
#include "NetRecords.h"
#include "NetStream.h"

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

// Reads a 4-byte int at the given offset. The EXPECT_TRUE makes an offset that runs past the frame
// fail the test, instead of quietly returning 0.
int i32(const NetFrame& f, int at) {
	int v = 0;
	EXPECT_TRUE(f.getInt(at, v));
	return v;
}

// Reads the raw 32 bits at the offset and turns them back into a float with memcpy, so the stored
// value returns bit for bit, NaN included. The return value of getFloatBits is not checked here.
float f32(const NetFrame& f, int at) {
	unsigned int u = 0;
	f.getFloatBits(at, u);
	float v;
	memcpy(&v, &u, 4);
	return v;
}

// Writes the float's bit pattern through putInt, so any value lands in the frame unchanged for the
// reader to judge, NaN and infinity included.
void putRawFloat(NetFrame& f, int at, float v) {
	unsigned int u;
	memcpy(&u, &v, 4);
	f.putInt(at, (int)u);
}

// Compares all NET_FRAME_SIZE bytes, including padding and unused tail bytes, not just the fields
// a reader decodes.
bool sameBytes(const NetFrame& a, const NetFrame& b) {
	return memcmp(a.bytes, b.bytes, NET_FRAME_SIZE) == 0;
}

// Gives every field the chosen layout carries its own value. A turret gets only rotation and
// angularVelocity; a ship gets position, velocity, spin and the three axes. With base 0.5 the
// turret rotation is (0.75, -1.0), the two floats ShipDataLayout expects at +0 and +4.
ShipData sampleShip(int turret, float base) {
	ShipData d;
	d.isTurret = turret;
	if (turret) {
		d.rotation = Vector(base + 0.25f, base - 1.5f, 0.0f);
		d.angularVelocity = Vector(0.125f, -0.0625f, 0.0f);
	} else {
		d.pos = Vector(base, base + 1.0f, base + 2.0f);
		d.velocity = Vector(-3.5f, 0.25f, 7.0f);
		d.angularVelocity = Vector(0.01f, 0.02f, -0.03f);
		d.forward = Vector(0.0f, 0.0f, 1.0f);
		d.upAxis = Vector(0.0f, 1.0f, 0.0f);
		d.sideAxis = Vector(1.0f, 0.0f, 0.0f);
	}
	d.currentHull = 850;
	// Negative on purpose, so the shield field's sign survives the round trip.
	d.currentShield = -12;
	d.currentWeaponSet = 1;
	d.targetId = 4321;
	d.lockCounter = 77;
	d.hasCharge = 1;
	d.charge = 0.75f;
	return d;
}

// With withSync false, syncId keeps its default, which the layout test finds as -1 at byte 117.
// With withSync true, the sync ship and the four AI fields after it are filled. The sync ship's
// targetId of -1 covers the no-target encoding inside the sync block.
PilotState samplePilot(bool withSync) {
	PilotState s;
	s.serverTick = 123456;
	s.playerId = 7;
	s.netTick = 98765;
	s.ship = sampleShip(0, 100.0f);
	s.aimForward = 300.0f;
	s.aimUp = -2.5f;
	s.aimSide = 4.0f;
	if (withSync) {
		s.syncId = 42;
		s.sync = sampleShip(0, -50.0f);
		s.sync.targetId = -1;
		s.aiMode = 3;
		s.aiTimer = 120;
		s.rollDirection = -1;
		s.rollTimer = 15;
	}
	// Every third key is down, giving a mixed pattern. Key 13 is forced down so that the pilot
	// relay, which has no byte for it, visibly loses it.
	for (int i = 0; i < NET_KEY_COUNT; i++) s.keys[i] = (unsigned char)(i % 3 == 0);
	s.keys[13] = 1;	// KEY_BOOST held
	return s;
}

BodyState sampleBody() {
	BodyState b;
	b.serverTick = 5000;
	b.playerId = 15;
	b.netTick = 4990;
	b.pos = Vector(1.5f, -2.0f, 33.0f);
	b.velocity = Vector(0.1f, 0.0f, -0.2f);
	b.yaw = 3.1f;
	b.pitch = -0.4f;
	b.weapon = 3;
	b.ammo = 180.5f;
	// Odd-numbered keys are down, so key 13 is set and BodyRelayKeepsEveryKey can check that it
	// survives the relay.
	for (int i = 0; i < NET_KEY_COUNT; i++) b.keys[i] = (unsigned char)(i & 1);
	return b;
}

// Two planets have different types, positions and signed spins. "Kestrel" is 7 characters, so its
// stored length with the NUL is 8, the value PlayerInfoNamesAreBoundedAndAreaIsSeparate expects at
// byte 118.
PlayerInfo sampleInfo() {
	PlayerInfo p;
	p.slot = 3;
	p.kills = 12;
	p.shipId = 17;
	p.hasShip = 1;
	p.piloting = 1;
	p.area.nebulaCount = 400;
	p.area.nebulaSize = 90;
	p.area.nebulaRadiusXZ = 3000;
	p.area.nebulaRadiusY = 800;
	p.area.nebulaColour = Vector(0.5f, 0.2f, 0.9f);
	p.area.nebulaPos = Vector(100.0f, 0.0f, -400.0f);
	p.area.sunPos = Vector(0.0f, 5000.0f, 0.0f);
	p.area.planetType[0] = 2;
	p.area.planetPos[0] = Vector(-9000.0f, 100.0f, 3000.0f);
	p.area.planetSpin[0] = 0.01f;
	p.area.planetType[1] = 9;
	p.area.planetPos[1] = Vector(1.0f, 2.0f, 3.0f);
	p.area.planetSpin[1] = -0.5f;
	p.area.useSun = 0;
	p.area.skyScape = 2;
	p.area.wellIndex = 5;
	strcpy(p.name, "Kestrel");
	return p;
}

// One row per record: build it, write it, read it back, write again; the
// two frames must agree byte for byte and the kind must be the right one.
struct RoundTrip {
	// Passed to SCOPED_TRACE, so a failure names its row.
	const char* name;
	// The kind byte [0] that the write step must produce.
	int kind;
	std::function<void(NetFrame&)> write;
	// Decodes the first frame into a fresh record and encodes that record into the second frame.
	// Returns false when the decode refuses the frame, and the test then stops.
	std::function<bool(const NetFrame&, NetFrame&)> readWrite;
};

// Turns a record type's Read and Write into a readWrite step. prep, when given, presets fields on
// the empty record before Read; the turret row uses it to set isTurret so the record matches the
// layout the frame was written with.
template <class T>
std::function<bool(const NetFrame&, NetFrame&)> viaRecord(std::function<void(T&)> prep = nullptr) {
	return [prep](const NetFrame& in, NetFrame& out) {
		T rec;
		if (prep) prep(rec);
		if (!rec.Read(in)) return false;
		rec.Write(out);
		return true;
	};
}

std::vector<RoundTrip> roundTrips() {
	std::vector<RoundTrip> rows;
	rows.push_back({"PilotState", NET_PILOT_STATE,
		[](NetFrame& f) { samplePilot(true).Write(f); }, viaRecord<PilotState>()});
	rows.push_back({"PilotState without sync ship", NET_PILOT_STATE,
		[](NetFrame& f) { samplePilot(false).Write(f); }, viaRecord<PilotState>()});
	// The frame is written from a turret ShipData. The reading record gets isTurret set before
	// Read through prep, so both sides use the turret layout.
	rows.push_back({"PilotState of a turret", NET_PILOT_STATE,
		[](NetFrame& f) { PilotState s = samplePilot(false); s.ship = sampleShip(1, 0.5f); s.Write(f); },
		viaRecord<PilotState>([](PilotState& s) { s.ship.isTurret = 1; })});
	// Key 13 is cleared before the relay is written, because the relay carries no byte for it.
	rows.push_back({"PilotState relay", NET_PILOT_RELAY,
		[](NetFrame& f) { PilotState s = samplePilot(true); s.keys[13] = 0; s.WriteRelay(f); },
		[](const NetFrame& in, NetFrame& out) {
			PilotState s;
			if (!s.ReadRelay(in)) return false;
			s.WriteRelay(out);
			return true;
		}});
	rows.push_back({"BodyState", NET_BODY_STATE,
		[](NetFrame& f) { sampleBody().Write(f); }, viaRecord<BodyState>()});
	rows.push_back({"BodyState relay", NET_BODY_RELAY,
		[](NetFrame& f) { sampleBody().WriteRelay(f); },
		[](const NetFrame& in, NetFrame& out) {
			BodyState s;
			if (!s.ReadRelay(in)) return false;
			s.WriteRelay(out);
			return true;
		}});
	rows.push_back({"PilotingInfo", NET_PILOTING,
		[](NetFrame& f) {
			PilotingInfo p;
			p.playerId = 2; p.shipId = 300; p.piloting = 1;
			p.eye = Vector(1, 2, 3); p.viewYaw = 0.5f; p.viewPitch = -0.25f;
			p.shipPos = Vector(10, 20, 30); p.shipVelocity = Vector(-1, 0, 1);
			p.Write(f);
		},
		viaRecord<PilotingInfo>()});
	// The relay frame is decoded with the ordinary Read and re-encoded by passing the relay kind
	// to Write. The two kinds therefore share one body and differ in byte [0]. shipId -1 checks
	// that a negative id passes through.
	rows.push_back({"PilotingInfo relay", NET_PILOTING_RELAY,
		[](NetFrame& f) { PilotingInfo p; p.playerId = 9; p.shipId = -1; p.Write(f, NET_PILOTING_RELAY); },
		[](const NetFrame& in, NetFrame& out) {
			PilotingInfo p;
			if (!p.Read(in)) return false;
			p.Write(out, NET_PILOTING_RELAY);
			return true;
		}});
	// Two records, the second pointing at the first through carrierId 10 and having netDriven 1,
	// so both values of the per-record flags appear. Two is also the most the reader accepts: the
	// rejection table refuses a count of 3.
	rows.push_back({"ShipList of two", NET_SHIP_LIST,
		[](NetFrame& f) {
			ShipList l;
			l.count = 2; l.slot = 3;
			for (int i = 0; i < 2; i++) {
				ShipListRecord& r = l.records[i];
				r.shipId = 10 + i; r.shipType = 4 + i; r.allegiance = -1 + 3 * i; r.adopt = 1;
				r.pos = Vector(1.0f * i, 2, 3); r.forward = Vector(0, 0, 1); r.upAxis = Vector(0, 1, 0);
				r.sideAxis = Vector(1, 0, 0); r.netDriven = i; r.rotForce = Vector(0.1f, 0.2f, 0.3f);
				r.currentHull = 1000; r.currentShield = 500; r.shipState = 2; r.dockSide = 1;
				r.dockOffset = Vector(0.5f, 0.25f, 0.125f); r.carrierId = i ? 10 : -1;
			}
			l.Write(f);
		},
		viaRecord<ShipList>()});
	// ShipListAck uses the same NET_SHIP_LIST kind as ShipList, but has its own reader and writer.
	rows.push_back({"ShipListAck with slot and name", NET_SHIP_LIST,
		[](NetFrame& f) {
			ShipListAck a;
			a.slot = 3; a.count = 2;
			a.entries[0] = {7, 12, 0, 900, 450};
			a.entries[1] = {8, 13, 8, 20000, 10000};
			strcpy(a.name, "Pilot Name");
			a.Write(f);
		},
		viaRecord<ShipListAck>()});
	// slot -1 with no name set, so the write and the reread cover the no-slot case.
	rows.push_back({"ShipListAck without slot", NET_SHIP_LIST,
		[](NetFrame& f) {
			ShipListAck a;
			a.slot = -1; a.count = 1;
			a.entries[0] = {7, 7, 0, 1, 2};
			a.Write(f);
		},
		viaRecord<ShipListAck>()});
	// Fills the well table to NET_WELL_RECORDS_MAX, so the last record's bytes fall under the byte
	// comparison. The rejection table refuses a count of 19.
	rows.push_back({"WellRecords", NET_WELLS,
		[](NetFrame& f) {
			WellsFrame w;
			w.count = NET_WELL_RECORDS_MAX;
			for (int j = 0; j < w.count; j++) w.wells[j] = {10.0f * j, -5.0f * j, 0.05f, j % 3};
			w.Write(f);
		},
		viaRecord<WellsFrame>()});
	// links = 1 switches the same frame kind to link records. Each link pairs well j with well
	// j+1, with the second index wrapping at 18. A count of 31 is refused.
	rows.push_back({"WellLinks", NET_WELLS,
		[](NetFrame& f) {
			WellsFrame w;
			w.links = 1;
			w.count = NET_WELL_LINKS_MAX;
			for (int j = 0; j < w.count; j++) w.wellLinks[j] = {j, (j + 1) % 18};
			w.Write(f);
		},
		viaRecord<WellsFrame>()});
	rows.push_back({"PlayerInfo", NET_PLAYER_INFO,
		[](NetFrame& f) { sampleInfo().Write(f); }, viaRecord<PlayerInfo>()});
	// The longest name: 127 characters plus the NUL fill the 128-byte field that ends at byte
	// [249].
	rows.push_back({"PlayerInfo with a 127-character name", NET_PLAYER_INFO,
		[](NetFrame& f) {
			PlayerInfo p = sampleInfo();
			memset(p.name, 'n', NET_NAME_MAX - 1);
			p.name[NET_NAME_MAX - 1] = 0;
			p.Write(f);
		},
		viaRecord<PlayerInfo>()});
	rows.push_back({"DockInfo docking", NET_DOCK,
		[](NetFrame& f) {
			DockInfo d;
			d.slot = 4; d.shipState = 2; d.carrierId = 99; d.dockSide = 1; d.dockOffset = Vector(3, -4, 5);
			d.Write(f);
		},
		viaRecord<DockInfo>()});
	// Leaving (shipState 0) carries no carrier or offset. The rewrite still has to set those
	// bytes, because the second frame starts filled with 0xAB.
	rows.push_back({"DockInfo leaving", NET_DOCK,
		[](NetFrame& f) { DockInfo d; d.slot = 4; d.shipState = 0; d.Write(f); }, viaRecord<DockInfo>()});
	rows.push_back({"ShipDestroyed", NET_SHIP_DESTROYED,
		[](NetFrame& f) { NetSmall::WriteShipDestroyed(f, 321, 5); },
		[](const NetFrame& in, NetFrame& out) {
			int id, k;
			if (!NetSmall::ReadShipDestroyed(in, id, k)) return false;
			NetSmall::WriteShipDestroyed(out, id, k);
			return true;
		}});
	rows.push_back({"ShipRespawn", NET_SHIP_RESPAWN,
		[](NetFrame& f) { NetSmall::WriteShipRespawn(f, 12, -7); },
		[](const NetFrame& in, NetFrame& out) {
			int id, c;
			if (!NetSmall::ReadShipRespawn(in, id, c)) return false;
			NetSmall::WriteShipRespawn(out, id, c);
			return true;
		}});
	// PlayerRespawn and PlayerKilled share one writer and one reader, with the kind passed in.
	// Killer -1 here checks the "none" value.
	rows.push_back({"PlayerRespawn", NET_PLAYER_RESPAWN,
		[](NetFrame& f) { NetSmall::WritePlayerRespawn(f, NET_PLAYER_RESPAWN, 2, -1); },
		[](const NetFrame& in, NetFrame& out) {
			int s, k;
			if (!NetSmall::ReadPlayerRespawn(in, s, k)) return false;
			NetSmall::WritePlayerRespawn(out, NET_PLAYER_RESPAWN, s, k);
			return true;
		}});
	rows.push_back({"PlayerKilled", NET_PLAYER_KILLED,
		[](NetFrame& f) { NetSmall::WritePlayerRespawn(f, NET_PLAYER_KILLED, 0, 15); },
		[](const NetFrame& in, NetFrame& out) {
			int s, k;
			if (!NetSmall::ReadPlayerRespawn(in, s, k)) return false;
			NetSmall::WritePlayerRespawn(out, NET_PLAYER_KILLED, s, k);
			return true;
		}});
	// Fills the list to NET_CREW_MAX, with slots cycling through 0..15, the whole slot range the
	// readers accept.
	rows.push_back({"CrewList of 60", NET_CREW_LIST,
		[](NetFrame& f) {
			int slots[NET_CREW_MAX];
			for (int k = 0; k < NET_CREW_MAX; k++) slots[k] = k % 16;
			NetSmall::WriteCrewList(f, slots, NET_CREW_MAX);
		},
		[](const NetFrame& in, NetFrame& out) {
			int slots[NET_CREW_MAX], n;
			if (!NetSmall::ReadCrewList(in, slots, n)) return false;
			NetSmall::WriteCrewList(out, slots, n);
			return true;
		}});
	rows.push_back({"CrewJoined", NET_CREW_JOINED,
		[](NetFrame& f) { NetSmall::WriteCrewJoined(f, 11); },
		[](const NetFrame& in, NetFrame& out) {
			int s;
			if (!NetSmall::ReadCrewJoined(in, s)) return false;
			NetSmall::WriteCrewJoined(out, s);
			return true;
		}});
	rows.push_back({"CrewLeft", NET_CREW_LEFT,
		[](NetFrame& f) { NetSmall::WriteCrewLeft(f, 11, 600); },
		[](const NetFrame& in, NetFrame& out) {
			int s, id;
			if (!NetSmall::ReadCrewLeft(in, s, id)) return false;
			NetSmall::WriteCrewLeft(out, s, id);
			return true;
		}});
	// DeleteShip and Board share the ship-id layout and differ only in the kind passed to
	// WriteShipId.
	rows.push_back({"DeleteShip", NET_DELETE_SHIP,
		[](NetFrame& f) { NetSmall::WriteShipId(f, NET_DELETE_SHIP, 1234); },
		[](const NetFrame& in, NetFrame& out) {
			int id;
			if (!NetSmall::ReadShipId(in, id)) return false;
			NetSmall::WriteShipId(out, NET_DELETE_SHIP, id);
			return true;
		}});
	rows.push_back({"Board", NET_BOARD,
		[](NetFrame& f) { NetSmall::WriteShipId(f, NET_BOARD, -2); },
		[](const NetFrame& in, NetFrame& out) {
			int id;
			if (!NetSmall::ReadShipId(in, id)) return false;
			NetSmall::WriteShipId(out, NET_BOARD, id);
			return true;
		}});
	rows.push_back({"WellJump", NET_WELL_JUMP,
		[](NetFrame& f) { NetSmall::WriteWellJump(f, 6); },
		[](const NetFrame& in, NetFrame& out) {
			int i;
			if (!NetSmall::ReadWellJump(in, i)) return false;
			NetSmall::WriteWellJump(out, i);
			return true;
		}});
	rows.push_back({"ShipChoice", NET_SHIP_CHOICE,
		[](NetFrame& f) { NetSmall::WriteShipChoice(f, 1); },
		[](const NetFrame& in, NetFrame& out) {
			int i;
			if (!NetSmall::ReadShipChoice(in, i)) return false;
			NetSmall::WriteShipChoice(out, i);
			return true;
		}});
	rows.push_back({"PlayerLeft", NET_PLAYER_LEFT,
		[](NetFrame& f) { NetSmall::WritePlayerLeft(f, 14); },
		[](const NetFrame& in, NetFrame& out) {
			int s;
			if (!NetSmall::ReadPlayerLeft(in, s)) return false;
			NetSmall::WritePlayerLeft(out, s);
			return true;
		}});
	return rows;
}

}  // namespace

// Each row writes frame a, checks its kind, decodes it and re-encodes the record into b, then
// requires all bytes to match. An ASSERT failure returns from the whole test, so later rows are
// skipped.
TEST(NetCodec, EveryRecordRoundTripsByteExact) {
	for (const RoundTrip& row : roundTrips()) {
		SCOPED_TRACE(row.name);
		NetFrame a, b;
		memset(b.bytes, 0xAB, sizeof(b.bytes));	// the reader must rewrite every byte it owns
		row.write(a);
		EXPECT_EQ(a.kind(), row.kind);
		ASSERT_TRUE(row.readWrite(a, b));
		EXPECT_TRUE(sameBytes(a, b));
	}
}

// Fields start after the kind byte [0] and are packed with no alignment. The int fills [1..4]
// lowest byte first, and the short -2 fills [5..6] as FE FF. The float fills [7..10], and the
// vector fills [11..22] as x, y, z.
TEST(NetCodec, EncodingIsLittleEndianAtFixedOffsets) {
	NetFrame f;
	EXPECT_TRUE(f.putInt(1, 0x11223344));
	EXPECT_TRUE(f.putShort(5, -2));
	EXPECT_TRUE(f.putFloat(7, NET_CLIENT_VERSION));
	EXPECT_TRUE(f.putVector(11, Vector(1.0f, -2.0f, 0.5f)));
	const unsigned char want[] = {0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF, 0x33, 0x33, 0xB3, 0x3E,
		0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x3F};
	EXPECT_EQ(memcmp(f.bytes + 1, want, sizeof(want)), 0);
	int s = 0;
	// getShort sign-extends FE FF back to -2 rather than returning 65534.
	EXPECT_TRUE(f.getShort(5, s));
	EXPECT_EQ(s, -2);
}

// The frame is 250 bytes, [0..249]. An int at 246 ends on [249] and is accepted; one at 247 would
// need byte [250]. A vector needs 12 bytes, so 239 and 240 both overrun. The 51-byte copy at 200
// is one byte too long. Negative offsets always fail.
TEST(NetCodec, FieldAccessStaysInsideTheFrame) {
	NetFrame f;
	int v;
	float x;
	Vector vec;
	EXPECT_TRUE(f.putInt(246, 1));
	EXPECT_FALSE(f.putInt(247, 1));
	EXPECT_FALSE(f.putShort(249, 1));
	EXPECT_FALSE(f.putByte(250, 1));
	EXPECT_FALSE(f.putByte(-1, 1));
	EXPECT_FALSE(f.putVector(239, Vector()));
	EXPECT_FALSE(f.putBytes(200, f.bytes, 51));
	EXPECT_TRUE(f.getByte(249, v));
	EXPECT_FALSE(f.getInt(247, v));
	EXPECT_FALSE(f.getFloat(-4, x));
	EXPECT_FALSE(f.getVector(240, vec));
}

// Offsets are relative to the start given to Write, here 9. pos begins at +0 and sideAxis at +60,
// with hull at +72. targetId is at +84 and lockCounter at +88. charge sits at +92, so the record
// spans 96 bytes, and PilotState's aim starts at 9 + 96 = 105.
TEST(NetCodec, ShipDataLayout) {
	NetFrame f;
	ShipData d = sampleShip(0, 100.0f);
	d.Write(f, 9);
	EXPECT_EQ(f32(f, 9), 100.0f);			// pos.x at +0
	EXPECT_EQ(f32(f, 9 + 60), 1.0f);		// sideAxis.x at +60
	EXPECT_EQ(i32(f, 9 + 72), 850);
	EXPECT_EQ(i32(f, 9 + 88), 77);
	EXPECT_EQ(f32(f, 9 + 92), 0.75f);

	// Turret: pitch, yaw, two spins, nothing else before +72.
	NetFrame t;
	// Base 0.5 gives pitch 0.75 and yaw -1.0. The two spins follow at +8 and +12, and the loop
	// checks that +16 up to +71 stay zero.
	ShipData td = sampleShip(1, 0.5f);
	td.Write(t, 9);
	EXPECT_EQ(f32(t, 9), 0.75f);
	EXPECT_EQ(f32(t, 13), -1.0f);
	EXPECT_EQ(f32(t, 17), 0.125f);
	EXPECT_EQ(f32(t, 21), -0.0625f);
	for (int i = 9 + 16; i < 9 + 72; i++) EXPECT_EQ(t.bytes[i], 0) << i;

	// No target: FF FF FF FF, read back as -1.
	d.targetId = -1;
	// With hasCharge 0 the charge slot is written as zero, not as the stale 0.75.
	d.hasCharge = 0;
	NetFrame g;
	d.Write(g, 9);
	for (int i = 0; i < 4; i++) EXPECT_EQ(g.bytes[9 + 84 + i], 0xFF);
	EXPECT_EQ(i32(g, 9 + 92), 0);			// no charge sent
	ShipData back;
	ASSERT_TRUE(back.Read(g, 9));
	EXPECT_EQ(back.targetId, -1);
	// Reading the ship layout back recovers the axes, here forward.z = 1.
	EXPECT_EQ(back.forward.z, 1.0f);
}

// Pilot layout: playerId at [1], netTick at [5] and the ship at [9..104]. The three aim floats
// fill [105..116] and syncId is at [117]. The sync block fills [121..232] and the keys start at
// [233], so key 13 is byte [246].
TEST(NetCodec, PilotStateLayoutAndRelayDropsKeySlot13) {
	PilotState s = samplePilot(false);
	NetFrame f;
	s.Write(f);
	EXPECT_EQ(i32(f, 1), 7);
	EXPECT_EQ(i32(f, 5), 98765);
	EXPECT_EQ(f32(f, 105), 300.0f);
	EXPECT_EQ(i32(f, 117), -1);
	// Without a sync ship the whole sync block is zero-filled.
	for (int i = 121; i < 233; i++) EXPECT_EQ(f.bytes[i], 0) << i;
	EXPECT_EQ(f.bytes[233 + 13], 1);		// KEY_BOOST held
	// [121..232] of a state without a sync ship are not read.
	putRawFloat(f, 121, NaN);
	PilotState r;
	ASSERT_TRUE(r.Read(f));
	// The NaN planted in the sync block is ignored and syncId comes back -1: the block is read
	// only when a sync ship is present.
	EXPECT_EQ(r.syncId, -1);

	NetFrame relay;
	// netRelayState takes the server tick 555. The relay puts it at [1..4] and moves the sender's
	// bytes [1..245] to [5..249]. The sender's byte [246], key 13, does not fit.
	netRelayState(f, 555, relay);
	EXPECT_EQ(relay.kind(), NET_PILOT_RELAY);
	EXPECT_EQ(i32(relay, 1), 555);
	EXPECT_EQ(i32(relay, 5), 7);			// sender's slot
	EXPECT_EQ(i32(relay, 9), 98765);		// sender's tick
	// 245 bytes, because the 4-byte tick shifts everything right and the frame still ends at
	// [249].
	EXPECT_EQ(memcmp(relay.bytes + 5, f.bytes + 1, 245), 0);
	PilotState rr;
	ASSERT_TRUE(rr.ReadRelay(relay));
	EXPECT_EQ(rr.serverTick, 555);
	EXPECT_EQ(rr.playerId, 7);
	for (int i = 0; i < 13; i++) EXPECT_EQ(rr.keys[i], s.keys[i]) << i;
	EXPECT_EQ(rr.keys[13], 0);				// no byte for KEY_BOOST: up
	EXPECT_EQ(rr.ship.pos.x, 100.0f);

	// The relay of a state with a sync ship keeps the sync record.
	NetFrame f2, relay2;
	// With a sync ship present the relay still carries the sync block, shifted by 4 like the rest.
	samplePilot(true).Write(f2);
	netRelayState(f2, 1, relay2);
	PilotState r2;
	ASSERT_TRUE(r2.ReadRelay(relay2));
	EXPECT_EQ(r2.syncId, 42);
	EXPECT_EQ(r2.sync.pos.x, -50.0f);
	EXPECT_EQ(r2.rollTimer, 15);
}

// Body layout: weapon at [41], ammo at [45] and keys from [49]. The relay shifts by 4, so the keys
// move to [53], and every key still fits inside the frame.
TEST(NetCodec, BodyRelayKeepsEveryKey) {
	NetFrame f, relay;
	BodyState b = sampleBody();
	b.Write(f);
	EXPECT_EQ(i32(f, 41), 3);				// chaingun
	EXPECT_EQ(f32(f, 45), 180.5f);
	netRelayState(f, 77, relay);
	EXPECT_EQ(relay.kind(), NET_BODY_RELAY);
	BodyState r;
	ASSERT_TRUE(r.ReadRelay(relay));
	EXPECT_EQ(r.serverTick, 77);
	EXPECT_EQ(r.playerId, 15);
	EXPECT_EQ(r.weapon, 3);
	EXPECT_EQ(memcmp(r.keys, b.keys, NET_KEY_COUNT), 0);
	EXPECT_EQ(relay.bytes[53 + 13], b.keys[13]);
}

TEST(NetCodec, TextFrames) {
	// Each row gives a text length, the expected length byte and how many characters survive.
	struct Row { int chars; int lengthByte; int kept; };
	// The length byte counts the NUL, so 0 characters give 1 and 1 gives 2. It is capped at 248,
	// so 248 or 254 characters keep 247, with the NUL at [249].
	const Row rows[] = {{0, 1, 0}, {1, 2, 1}, {247, 248, 247}, {248, 248, 247}, {254, 248, 247}};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.chars);
		std::string text;
		for (int i = 0; i < row.chars; i++) text += (char)('a' + i % 26);
		NetFrame f;
		// The 0x55 fill proves the encoder itself writes the terminating zero and byte [249].
		memset(f.bytes, 0x55, sizeof(f.bytes));
		netEncodeText(NET_CHAT, text.c_str(), f);
		EXPECT_EQ(f.kind(), NET_CHAT);
		EXPECT_EQ(f.bytes[1], row.lengthByte);
		EXPECT_EQ(memcmp(f.bytes + 2, text.data(), row.kept), 0);
		EXPECT_EQ(f.bytes[2 + row.kept], 0);
		EXPECT_EQ(f.bytes[249], 0);
		char out[NET_TEXT_MAX];
		ASSERT_TRUE(netDecodeText(f, out, sizeof(out)));
		// Decoding returns exactly the kept prefix, so an over-long text arrives truncated rather
		// than refused.
		EXPECT_EQ(std::string(out), text.substr(0, row.kept));
	}
}

TEST(NetCodec, TextLengthBytesOutsideTheLimitAreRejected) {
	NetFrame f;
	netEncodeText(NET_TEXT, "hello", f);
	char out[NET_TEXT_MAX];
	// Lengths of 0 and of 249 or more are refused. Each refusal still sets out[0] to 0, so a
	// caller ignoring the result sees an empty string.
	for (int len : {0, 249, 250, 255}) {
		f.bytes[1] = (unsigned char)len;
		EXPECT_FALSE(netDecodeText(f, out, sizeof(out))) << len;
		EXPECT_EQ(out[0], 0);
	}
	// 248 with no NUL before [249] still ends inside the frame.
	memset(f.bytes + 2, 'x', 248);
	f.bytes[1] = 248;
	// The decoder stops at 247 characters and ends the string itself.
	ASSERT_TRUE(netDecodeText(f, out, sizeof(out)));
	EXPECT_EQ(strlen(out), 247u);
	// A small output buffer is never overrun.
	char small[8];
	ASSERT_TRUE(netDecodeText(f, small, sizeof(small)));
	// An 8-byte buffer gets 7 characters plus its NUL, so the output size is honoured separately
	// from the frame's length byte.
	EXPECT_EQ(strlen(small), 7u);
}

TEST(NetCodec, VersionAnswerIsTheQueryWithTheVersion) {
	NetFrame q;
	q.bytes[0] = NET_VERSION;
	// Fills the query with non-zero bytes that vary by position, so the comparison below catches
	// any shifted or lost byte.
	for (int i = 1; i < NET_FRAME_SIZE; i++) q.bytes[i] = (unsigned char)(i * 7);
	NetFrame a;
	netVersionAnswer(q, a);
	EXPECT_EQ(a.kind(), NET_VERSION);
	EXPECT_EQ(a.bytes[1], 0x33);
	EXPECT_EQ(a.bytes[2], 0x33);
	EXPECT_EQ(a.bytes[3], 0xB3);
	EXPECT_EQ(a.bytes[4], 0x3E);
	// Bytes [1..4] are the version float, little-endian; from [5] on, the answer is a straight
	// copy of the query.
	EXPECT_EQ(memcmp(a.bytes + 5, q.bytes + 5, NET_FRAME_SIZE - 5), 0);
	EXPECT_TRUE(netIsClientVersion(a));
	// A different float in [1..4] is not taken as the client version.
	a.putFloat(1, 0.34f);
	EXPECT_FALSE(netIsClientVersion(a));
}

// netWellsAnswer copies the wells frame and overwrites only bytes [9] and [10] with the ship type
// and allegiance code. The values 5 and 3 are read back by netReadWellsAnswer.
TEST(NetCodec, WellsAnswerSetsShipTypeAndAllegiance) {
	WellsFrame w;
	w.count = 2;
	w.wells[0] = {10.0f, 20.0f, 0.1f, 1};
	w.wells[1] = {10.2f, 20.0f, 0.1f, 2};
	NetFrame f, a;
	w.Write(f);
	netWellsAnswer(f, 5, 3, a);
	EXPECT_EQ(a.bytes[9], 5);
	EXPECT_EQ(a.bytes[10], 3);
	for (int i = 0; i < NET_FRAME_SIZE; i++)
		if (i != 9 && i != 10) {
			EXPECT_EQ(a.bytes[i], f.bytes[i]) << i;
		}
	int type, code;
	ASSERT_TRUE(netReadWellsAnswer(a, type, code));
	EXPECT_EQ(type, 5);
	EXPECT_EQ(code, 3);
}

// With one entry, the slot is at [9] and the count at [13]. The five-int entry fills [17..36], the
// name length with its NUL is at [37] and the name starts at [41]. The rejection table refuses a
// count of 12 and a name length of 250.
TEST(NetCodec, ShipListAckLayout) {
	// One entry and a slot taken: name length at [37..40], name from [41].
	ShipListAck a;
	a.slot = 3;
	a.count = 1;
	a.entries[0] = {7, 12, 0, 900, 450};
	strcpy(a.name, "Zed");
	NetFrame f;
	a.Write(f);
	EXPECT_EQ(f.kind(), NET_SHIP_LIST);
	EXPECT_EQ(i32(f, 9), 3);
	EXPECT_EQ(i32(f, 13), 1);
	EXPECT_EQ(i32(f, 37), 4);
	EXPECT_EQ(memcmp(f.bytes + 41, "Zed", 4), 0);
}

TEST(NetCodec, PlayerInfoNamesAreBoundedAndAreaIsSeparate) {
	PlayerInfo p = sampleInfo();
	NetFrame f;
	p.Write(f);
	// The name length includes the NUL, so "Kestrel" is stored as 8, with its bytes from [122].
	EXPECT_EQ(i32(f, 118), 8);
	EXPECT_EQ(memcmp(f.bytes + 122, "Kestrel", 8), 0);
	// Byte [113] holds 5, the sample's wellIndex.
	EXPECT_EQ(i32(f, 113), 5);

	// Longest name: 128 bytes with the NUL, ending at [249].
	f.putInt(118, 128);
	// 122 + 128 = 250, so the name ends on [249]. The 128 bytes of 'q' contain no NUL, yet the
	// reader returns 127 characters, ending the string itself.
	memset(f.bytes + 122, 'q', 128);
	PlayerInfo r;
	ASSERT_TRUE(r.Read(f));
	EXPECT_EQ(strlen(r.name), 127u);

	// Lengths of 0, above 128 and negative are all refused.
	for (int len : {0, 129, 1000, -1}) {
		f.putInt(118, len);
		EXPECT_FALSE(r.Read(f)) << len;
	}

	// A NaN in the area set-up does not drop the frame, it marks the area.
	p.Write(f);
	// Byte [53] lies in the area set-up. The NaN clears areaOk but the frame is still accepted.
	// Rewriting the good frame makes areaOk true again, so the flag is recomputed on every Read.
	putRawFloat(f, 53, NaN);
	ASSERT_TRUE(r.Read(f));
	EXPECT_FALSE(r.areaOk);
	p.Write(f);
	ASSERT_TRUE(r.Read(f));
	EXPECT_TRUE(r.areaOk);
	EXPECT_EQ(r.area.skyScape, 2);
	EXPECT_EQ(r.area.planetPos[0].x, -9000.0f);
}

TEST(NetCodec, DockLeavingCarriesNoCarrier) {
	NetFrame f;
	DockInfo d;
	d.slot = 1;
	d.shipState = 0;
	d.Write(f);
	// Bytes [9..40] are not read when [5] is 0.
	putRawFloat(f, 29, NaN);
	f.putShort(9, 55);
	DockInfo r;
	ASSERT_TRUE(r.Read(f));
	// Leaving reads carrierId as -1 whatever the frame holds.
	EXPECT_EQ(r.carrierId, -1);
	f.bytes[5] = 2;
	EXPECT_FALSE(r.Read(f));				// now the offset is read, and is NaN
}

TEST(NetCodec, PlayerLeftNeedsANumberInSlotRange) {
	struct Row { const char* text; bool ok; int slot; };
	// Accepted: a decimal number from 0 to 15 at the very start of the text, with anything after
	// it. Refused: 16, overflowing digits, an empty text, a sign, letters or a leading space.
	const Row rows[] = {{"7", true, 7}, {"0", true, 0}, {"15", true, 15}, {"12 bye", true, 12},
		{"16", false, 0}, {"99999999999999", false, 0}, {"", false, 0}, {"-1", false, 0},
		{"abc", false, 0}, {" 3", false, 0}};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.text);
		NetFrame f;
		netEncodeText(NET_PLAYER_LEFT, row.text, f);
		// Starts at -5 so that a success is seen to assign the slot.
		int slot = -5;
		EXPECT_EQ(NetSmall::ReadPlayerLeft(f, slot), row.ok);
		if (row.ok) {
			EXPECT_EQ(slot, row.slot);
		}
	}
}

// Every way a frame can break a limit: each row spoils one field of a good
// frame, and the read must fail.
TEST(NetCodec, BadCountsSlotsAndNumbersAreRejected) {
	// good builds a valid frame, spoil corrupts one field of it, and read reports whether the
	// frame is accepted.
	struct Row {
		const char* name;
		std::function<void(NetFrame&)> good;
		std::function<void(NetFrame&)> spoil;
		std::function<bool(const NetFrame&)> read;
	};
	// The relay frames carry the 4-byte tick first, so their spoil offsets sit 4 higher than in
	// the state frames.
	auto pilot = [](NetFrame& f) { samplePilot(true).Write(f); };
	auto readPilot = [](const NetFrame& f) { PilotState s; return s.Read(f); };
	auto readPilotRelay = [](const NetFrame& f) { PilotState s; return s.ReadRelay(f); };
	auto pilotRelay = [](NetFrame& f) { samplePilot(true).WriteRelay(f); };
	auto body = [](NetFrame& f) { sampleBody().Write(f); };
	auto readBody = [](const NetFrame& f) { BodyState s; return s.Read(f); };
	auto bodyRelay = [](NetFrame& f) { sampleBody().WriteRelay(f); };
	auto readBodyRelay = [](const NetFrame& f) { BodyState s; return s.ReadRelay(f); };
	auto shipList = [](NetFrame& f) { ShipList l; l.count = 1; l.slot = 2; l.Write(f); };
	auto readShipList = [](const NetFrame& f) { ShipList l; return l.Read(f); };
	auto wells = [](NetFrame& f) { WellsFrame w; w.count = 1; w.wells[0] = {1, 2, 0.1f, 1}; w.Write(f); };
	auto links = [](NetFrame& f) { WellsFrame w; w.links = 1; w.count = 1; w.Write(f); };
	auto readWells = [](const NetFrame& f) { WellsFrame w; return w.Read(f); };
	auto info = [](NetFrame& f) { sampleInfo().Write(f); };
	auto readInfo = [](const NetFrame& f) { PlayerInfo p; return p.Read(f); };
	auto crew = [](NetFrame& f) { int s[2] = {1, 2}; NetSmall::WriteCrewList(f, s, 2); };
	auto readCrew = [](const NetFrame& f) { int s[NET_CREW_MAX], n; return NetSmall::ReadCrewList(f, s, n); };
	auto ack = [](NetFrame& f) { ShipListAck a; a.slot = 1; a.count = 1; strcpy(a.name, "x"); a.Write(f); };
	auto readAck = [](const NetFrame& f) { ShipListAck a; return a.Read(f); };
	auto piloting = [](NetFrame& f) { PilotingInfo p; p.playerId = 1; p.Write(f); };
	auto readPiloting = [](const NetFrame& f) { PilotingInfo p; return p.Read(f); };
	auto dock = [](NetFrame& f) { DockInfo d; d.slot = 1; d.shipState = 1; d.Write(f); };
	auto readDock = [](const NetFrame& f) { DockInfo d; return d.Read(f); };
	auto respawn = [](NetFrame& f) { NetSmall::WritePlayerRespawn(f, NET_PLAYER_RESPAWN, 1, 2); };
	auto readRespawn = [](const NetFrame& f) { int s, k; return NetSmall::ReadPlayerRespawn(f, s, k); };
	auto destroyed = [](NetFrame& f) { NetSmall::WriteShipDestroyed(f, 1, 2); };
	auto readDestroyed = [](const NetFrame& f) { int s, k; return NetSmall::ReadShipDestroyed(f, s, k); };
	auto joined = [](NetFrame& f) { NetSmall::WriteCrewJoined(f, 3); };
	auto readJoined = [](const NetFrame& f) { int s; return NetSmall::ReadCrewJoined(f, s); };
	auto left = [](NetFrame& f) { NetSmall::WriteCrewLeft(f, 3, 4); };
	auto readLeft = [](const NetFrame& f) { int s, id; return NetSmall::ReadCrewLeft(f, s, id); };

	// A slot must be 0..15, a pilot or body float must be finite and a count must stay within its
	// table. 121 + 36 falls inside the sync ship. The crew slot is spoiled at [13], and killer 16
	// or 40 is refused, unlike a negative killer.
	const Row rows[] = {
		{"pilot slot 16", pilot, [](NetFrame& f) { f.putInt(1, 16); }, readPilot},
		{"pilot slot -1", pilot, [](NetFrame& f) { f.putInt(1, -1); }, readPilot},
		{"pilot NaN position", pilot, [](NetFrame& f) { putRawFloat(f, 9, NaN); }, readPilot},
		{"pilot inf aim", pilot, [](NetFrame& f) { putRawFloat(f, 109, Inf); }, readPilot},
		{"pilot NaN sync ship", pilot, [](NetFrame& f) { putRawFloat(f, 121 + 36, NaN); }, readPilot},
		{"pilot wrong kind", pilot, [](NetFrame& f) { f.bytes[0] = NET_BODY_STATE; }, readPilot},
		{"pilot relay slot 200", pilotRelay, [](NetFrame& f) { f.putInt(5, 200); }, readPilotRelay},
		{"pilot relay -inf velocity", pilotRelay, [](NetFrame& f) { putRawFloat(f, 25, -Inf); }, readPilotRelay},
		{"body slot 16", body, [](NetFrame& f) { f.putInt(1, 16); }, readBody},
		{"body NaN yaw", body, [](NetFrame& f) { putRawFloat(f, 33, NaN); }, readBody},
		{"body inf ammo", body, [](NetFrame& f) { putRawFloat(f, 45, Inf); }, readBody},
		{"body relay slot -7", bodyRelay, [](NetFrame& f) { f.putInt(5, -7); }, readBodyRelay},
		{"body relay NaN position", bodyRelay, [](NetFrame& f) { putRawFloat(f, 17, NaN); }, readBodyRelay},
		{"ship list count 3", shipList, [](NetFrame& f) { f.putInt(1, 3); }, readShipList},
		{"ship list count -1", shipList, [](NetFrame& f) { f.putInt(1, -1); }, readShipList},
		{"ship list count huge", shipList, [](NetFrame& f) { f.putInt(1, 0x7FFFFFFF); }, readShipList},
		{"ship list slot 16", shipList, [](NetFrame& f) { f.putInt(5, 16); }, readShipList},
		{"ship list NaN forward", shipList, [](NetFrame& f) { putRawFloat(f, 9 + 17, NaN); }, readShipList},
		{"wells count 19", wells, [](NetFrame& f) { f.putInt(1, 19); }, readWells},
		{"wells count -5", wells, [](NetFrame& f) { f.putInt(1, -5); }, readWells},
		{"wells NaN radius", wells, [](NetFrame& f) { putRawFloat(f, 14, NaN); }, readWells},
		{"links count 31", links, [](NetFrame& f) { f.putInt(1, 31); }, readWells},
		{"info slot 16", info, [](NetFrame& f) { f.putInt(1, 16); }, readInfo},
		{"info name 129", info, [](NetFrame& f) { f.putInt(118, 129); }, readInfo},
		{"crew count 61", crew, [](NetFrame& f) { f.putInt(1, 61); }, readCrew},
		{"crew slot 16", crew, [](NetFrame& f) { f.putInt(13, 16); }, readCrew},
		{"ack count 12", ack, [](NetFrame& f) { f.putInt(13, 12); }, readAck},
		{"ack name past the frame", ack, [](NetFrame& f) { f.putInt(37, 250); }, readAck},
		{"ack slot 99", ack, [](NetFrame& f) { f.putInt(9, 99); }, readAck},
		{"piloting slot 16", piloting, [](NetFrame& f) { f.putInt(1, 16); }, readPiloting},
		{"piloting NaN eye", piloting, [](NetFrame& f) { putRawFloat(f, 14, NaN); }, readPiloting},
		{"dock slot -1", dock, [](NetFrame& f) { f.putInt(1, -1); }, readDock},
		{"dock inf offset", dock, [](NetFrame& f) { putRawFloat(f, 37, Inf); }, readDock},
		{"respawn slot 16", respawn, [](NetFrame& f) { f.putInt(1, 16); }, readRespawn},
		{"respawn killer 16", respawn, [](NetFrame& f) { f.putInt(5, 16); }, readRespawn},
		{"destroyed killer 40", destroyed, [](NetFrame& f) { f.putInt(5, 40); }, readDestroyed},
		{"crew joined slot 16", joined, [](NetFrame& f) { f.putInt(1, 16); }, readJoined},
		{"crew left slot -2", left, [](NetFrame& f) { f.putInt(1, -2); }, readLeft},
	};
	// The good frame is asserted first, so a failing row is known to fail because of its spoil,
	// not because of the sample.
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		NetFrame f;
		row.good(f);
		// ASSERT returns from the whole test, so one bad sample stops all the rows after it.
		ASSERT_TRUE(row.read(f));
		row.spoil(f);
		EXPECT_FALSE(row.read(f));
	}
}

// Any negative killer, here -9, is read back as -1.
TEST(NetCodec, NegativeKillerMeansNone) {
	NetFrame f;
	NetSmall::WriteShipDestroyed(f, 5, -9);
	int id, killer;
	ASSERT_TRUE(NetSmall::ReadShipDestroyed(f, id, killer));
	EXPECT_EQ(killer, -1);
}

// NET_TEXT, NET_TEXT_BLUE and NET_PILOTING_RELAY are accepted as server kinds, while the listed
// numbers are not.
TEST(NetCodec, ServerKinds) {
	EXPECT_TRUE(netIsServerKind(NET_TEXT));
	EXPECT_TRUE(netIsServerKind(NET_TEXT_BLUE));
	EXPECT_TRUE(netIsServerKind(NET_PILOTING_RELAY));
	for (int k : {0, 5, 19, 81, 83, 200, 255}) EXPECT_FALSE(netIsServerKind(k)) << k;
}

// ------------------------------------------------------------ stream pieces

namespace {

// Every frame has kind NET_TEXT and bytes that depend on both the frame index and the position, so
// a reordered, repeated or shifted frame shows up.
std::vector<NetFrame> numberedFrames(int n) {
	std::vector<NetFrame> frames(n);
	for (int i = 0; i < n; i++) {
		frames[i].bytes[0] = NET_TEXT;
		for (int b = 1; b < NET_FRAME_SIZE; b++) frames[i].bytes[b] = (unsigned char)(i * 31 + b);
	}
	return frames;
}

// Lays the frames back to back with no separator, as the receive buffer expects them on the
// stream.
std::vector<unsigned char> concat(const std::vector<NetFrame>& frames) {
	std::vector<unsigned char> s;
	for (const NetFrame& f : frames) s.insert(s.end(), f.bytes, f.bytes + NET_FRAME_SIZE);
	return s;
}

// Feeds the stream in chunks of the given sizes (repeating the pattern)
// and drains after every chunk; returns the frames in arrival order.
std::vector<NetFrame> deliver(const std::vector<unsigned char>& stream, const std::vector<int>& sizes,
	NetReceiveBuffer& buf) {
	std::vector<NetFrame> got;
	size_t at = 0, k = 0;
	while (at < stream.size()) {
		// Chunk sizes cycle through the pattern, and the last chunk is clipped to what is left of
		// the stream.
		int n = sizes[k++ % sizes.size()];
		if (n > (int)(stream.size() - at)) n = (int)(stream.size() - at);
		// feed may take fewer than n bytes when the buffer is full. The untaken rest is offered
		// again in the next round, after next() has drained whole frames.
		int taken = buf.feed(stream.data() + at, n);
		at += taken;
		NetFrame f;
		while (buf.next(f)) got.push_back(f);
		// Taking nothing right after a full drain means the buffer can never progress. The test
		// fails, and the loop stops instead of spinning forever.
		if (taken == 0) ADD_FAILURE() << "buffer stuck";
		if (taken == 0) break;
	}
	return got;
}

void expectSame(const std::vector<NetFrame>& got, const std::vector<NetFrame>& want) {
	ASSERT_EQ(got.size(), want.size());
	for (size_t i = 0; i < got.size(); i++) EXPECT_TRUE(sameBytes(got[i], want[i])) << "frame " << i;
}

}  // namespace

TEST(NetReceiveBuffer, WholeFramesOneAtATime) {
	// Capacity 4, fed one whole frame per chunk. After the last drain no bytes may stay pending.
	NetReceiveBuffer buf(4);
	std::vector<NetFrame> frames = numberedFrames(10);
	expectSame(deliver(concat(frames), {NET_FRAME_SIZE}, buf), frames);
	EXPECT_EQ(buf.pendingBytes(), 0);
}

TEST(NetReceiveBuffer, SplitAtEveryByte) {
	std::vector<NetFrame> frames = numberedFrames(3);
	std::vector<unsigned char> stream = concat(frames);
	// Cuts each frame at every byte position 1..249, so a frame's start or end falls at any point
	// of a chunk.
	for (int cut = 1; cut < NET_FRAME_SIZE; cut++) {
		SCOPED_TRACE(cut);
		NetReceiveBuffer buf(2);
		// First piece `cut` bytes, then the rest of the frame, then whole
		// frames split the same way.
		expectSame(deliver(stream, {cut, NET_FRAME_SIZE - cut}, buf), frames);
	}
	// One byte at a time.
	NetReceiveBuffer buf(1);
	expectSame(deliver(stream, {1}, buf), frames);
}

TEST(NetReceiveBuffer, ManyFramesInOneChunkAllDrain) {
	std::vector<NetFrame> frames = numberedFrames(40);
	std::vector<unsigned char> stream = concat(frames);
	NetReceiveBuffer big(64);
	// All 40 frames arrive as one chunk into a buffer of 64. The 3-frame buffer below takes the
	// chunk in parts, three frames at a time, between drains.
	expectSame(deliver(stream, {(int)stream.size()}, big), frames);
	// A chunk larger than the buffer is taken in parts as it drains.
	NetReceiveBuffer small(3);
	expectSame(deliver(stream, {(int)stream.size()}, small), frames);
	// Odd chunk sizes across frame boundaries.
	NetReceiveBuffer odd(5);
	// These odd sizes, some bigger than a frame and some smaller, make cuts fall at shifting
	// places inside frames.
	expectSame(deliver(stream, {7, 613, 1, 249, 251, 1000}, odd), frames);
}

// The zero-copy path: space() gives the free room, writePtr() is where to put bytes, and commit()
// accounts for them, as a socket read straight into the buffer would. Each commit is followed by a
// full drain, so the room asserted below never runs out.
TEST(NetReceiveBuffer, ReadsStraightIntoTheBuffer) {
	NetReceiveBuffer buf(2);
	std::vector<NetFrame> frames = numberedFrames(5);
	std::vector<unsigned char> stream = concat(frames);
	std::vector<NetFrame> got;
	size_t at = 0;
	while (at < stream.size()) {
		int room = buf.space();
		ASSERT_GT(room, 0);
		// Writes at most 100 bytes at a time, which is not a multiple of 250, so frames always
		// arrive split.
		int n = room < 100 ? room : 100;
		if (n > (int)(stream.size() - at)) n = (int)(stream.size() - at);
		memcpy(buf.writePtr(), stream.data() + at, n);
		buf.commit(n);
		at += n;
		NetFrame f;
		while (buf.next(f)) got.push_back(f);
	}
	expectSame(got, frames);
}

TEST(NetSendQueue, PartialWritesFinishInOrder) {
	// Capacity 4 frames. push refuses a frame when there is no room, so next only advances as the
	// writer frees space.
	NetSendQueue q(4);
	std::vector<NetFrame> frames = numberedFrames(12);
	std::vector<unsigned char> sent;
	// A writer that takes 97 bytes per call, frames queued as room allows.
	size_t next = 0;
	while (sent.size() < frames.size() * NET_FRAME_SIZE) {
		while (next < frames.size() && q.push(frames[next])) next++;
		// The writer takes at most 97 bytes from pending() and then reports them with consumed().
		// The final comparison proves that bytes leave in push order, with nothing lost or
		// repeated.
		int n = q.pendingBytes() < 97 ? q.pendingBytes() : 97;
		sent.insert(sent.end(), q.pending(), q.pending() + n);
		q.consumed(n);
	}
	EXPECT_TRUE(q.empty());
	EXPECT_EQ(sent, concat(frames));
}

TEST(NetSendQueue, FullQueueRefusesWholeFrames) {
	// Capacity 2. A push needs room for a whole frame, so two pushes fill the queue with 500
	// bytes.
	NetSendQueue q(2);
	NetFrame f;
	EXPECT_TRUE(q.push(f));
	EXPECT_TRUE(q.push(f));
	EXPECT_FALSE(q.push(f));
	EXPECT_EQ(q.pendingBytes(), 2 * NET_FRAME_SIZE);
	// After 10 bytes are consumed only 10 bytes are free, short of the 250 a frame needs.
	q.consumed(10);
	EXPECT_FALSE(q.push(f));				// still no room for a whole frame
	// 260 bytes consumed leaves 240 pending, so a whole frame fits again.
	q.consumed(NET_FRAME_SIZE);
	EXPECT_TRUE(q.push(f));
	// Consuming more than is pending empties the queue rather than failing.
	q.consumed(100000);
	EXPECT_TRUE(q.empty());
}

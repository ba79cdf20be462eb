// Gun mounts, exhaust ports and docking stations appended to a ship.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Ship.h"

// Each case adds one mount to a fresh ship; the name alone picks laser or launcher. By these
// expectations only a name holding lowercase "missile" is a launcher, and an empty name is a
// laser.
TEST(ShipMarkers, GunMountsCountLasersAndLaunchers) {
	struct Case {
		const char* name;
		int lasers, launchers;
	} cases[] = {
		{"Textures/laser.png", 1, 0},
		{"Textures/missile.png", 0, 1},
		{"missile", 0, 1},
		{"Textures/Missile.png", 1, 0},	// the test is case-sensitive
		{"", 1, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Ship s;
		// The first vector sets offset, homePos and pos; the second becomes scale.
		s.AddGunPosition(Vector(1, 2, 3), Vector(4, 5, 6), c.name);
		EXPECT_EQ(1, s.gunCount);
		EXPECT_EQ(c.lasers, s.laserCount);
		EXPECT_EQ(c.launchers, s.launcherCount);
		const LevelMarker& g = s.gunPositions[0];
		EXPECT_STREQ(c.name, g.laserColor);
		EXPECT_FLOAT_EQ(3, g.offset.z);
		EXPECT_FLOAT_EQ(3, g.homePos.z);
		EXPECT_FLOAT_EQ(3, g.pos.z);
		EXPECT_FLOAT_EQ(6, g.scale.z);
		// The bounding box stays at ±5 whatever scale is passed, here (4, 5, 6).
		EXPECT_FLOAT_EQ(5, g.bbMax.x);
		EXPECT_FLOAT_EQ(-5, g.bbMin.y);
		// The default powers and charge capacity are checked as 10, 10 and 50.
		EXPECT_EQ(10, g.hPower);
		EXPECT_EQ(10, g.sPower);
		EXPECT_EQ(50, g.chargeCapacity);
	}
}

TEST(ShipMarkers, GunNamesAreCopiedAsTextAndCutToFifty) {
	Ship s;
	std::string sixty(60, 'x');
	// Sixty characters go in and fifty are kept.
	s.AddGunPosition(Vector(), Vector(), sixty.c_str());
	EXPECT_EQ(std::string(50, 'x'), s.gunPositions[0].laserColor);
	// The name must come back literally, so it is never used as a format string.
	s.AddGunPosition(Vector(), Vector(), "Textures/%s%n%d.png");
	EXPECT_STREQ("Textures/%s%n%d.png", s.gunPositions[1].laserColor);
	// A null name is stored as empty and counted as a laser, which gives the four lasers below.
	s.AddGunPosition(Vector(), Vector(), nullptr);
	EXPECT_STREQ("", s.gunPositions[2].laserColor);
	// A name whose 51st character would have made it a launcher stays a gun.
	std::string late = std::string(46, 'y') + "missile";
	// 46 + 7 = 53 characters, and the fifty kept end in "...yyymiss".
	s.AddGunPosition(Vector(), Vector(), late.c_str());
	EXPECT_EQ(4, s.laserCount);
	EXPECT_EQ(0, s.launcherCount);
}

TEST(ShipMarkers, ArraysGrowByOneAndKeepEarlierMarkers) {
	Ship s;
	for (int i = 0; i < 6; i++) {
		s.AddGunPosition(Vector((float)i, 0, 0), Vector(1, 1, 1), i % 2 ? "missile" : "laser.png");
		// The value is set after each add, so growing the array must copy earlier entries, not
		// reset them.
		s.gunPositions[i].hPower = 100 + i;
		s.AddExhaustPort(Vector(0, (float)i, 0), Vector(1, 1, (float)i));
		s.exhaustPositions[i].rotation = Vector(0, 0, (float)(10 * i));
	}
	ASSERT_EQ(6, s.gunCount);
	EXPECT_EQ(3, s.laserCount);
	EXPECT_EQ(3, s.launcherCount);
	ASSERT_EQ(6, s.exhaustCount);
	for (int i = 0; i < 6; i++) {
		EXPECT_FLOAT_EQ((float)i, s.gunPositions[i].offset.x);
		EXPECT_EQ(100 + i, s.gunPositions[i].hPower);
		EXPECT_STREQ(i % 2 ? "missile" : "laser.png", s.gunPositions[i].laserColor);
		EXPECT_FLOAT_EQ((float)i, s.exhaustPositions[i].pos.y);
		EXPECT_FLOAT_EQ((float)i, s.exhaustPositions[i].scale.z);
		EXPECT_FLOAT_EQ((float)(10 * i), s.exhaustPositions[i].rotation.z);
		EXPECT_FLOAT_EQ(-5, s.exhaustPositions[i].bbMin.z);
	}
}

TEST(ShipMarkers, DockingStationsListInCallOrder) {
	Ship s;
	EXPECT_FALSE(s.isCapitalShip());
	// With no arguments: origin offset, unit scale and a bbMax.z of 5.
	s.AddDockingStation();
	EXPECT_TRUE(s.isCapitalShip());
	// A single vector sets offset and pos; the scale stays at 1.
	s.AddDockingStation(Vector(0, -20, 40));
	s.AddDockingStation(Vector(1, 2, 3), Vector(30, 10, 30));
	// The head is the first station added, so stations are appended at the tail.
	LevelMarker* m = s.dockingStations;
	ASSERT_NE(nullptr, m);
	EXPECT_FLOAT_EQ(0, m->offset.z);
	EXPECT_FLOAT_EQ(1, m->scale.x);
	EXPECT_FLOAT_EQ(5, m->bbMax.z);
	m = m->next;
	ASSERT_NE(nullptr, m);
	EXPECT_FLOAT_EQ(40, m->offset.z);
	EXPECT_FLOAT_EQ(40, m->pos.z);
	EXPECT_FLOAT_EQ(1, m->scale.y);
	m = m->next;
	ASSERT_NE(nullptr, m);
	EXPECT_FLOAT_EQ(3, m->homePos.z);
	EXPECT_FLOAT_EQ(30, m->scale.z);
	EXPECT_EQ(nullptr, m->next);
	// Three plain calls: three markers, all at the model origin.
	Ship t;
	for (int i = 0; i < 3; i++) t.AddDockingStation();
	int n = 0;
	for (LevelMarker* d = t.dockingStations; d; d = d->next, n++) EXPECT_FLOAT_EQ(0, d->offset.magnitude());
	EXPECT_EQ(3, n);
}

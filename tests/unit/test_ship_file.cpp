// Ship definition files: the text parse, loading into ships of a level
// (models from the level's cache, docked ships, lights), init and the writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Globals.h"
#include "Lazers.h"
#include "Light.h"
#include "RenderGlobals.h"
#include "test_ship_util.h"

using namespace shiptest;

namespace {

// Passes the string's bytes with an explicit size rather than as a C string, so embedded NULs and
// a last line without a line end reach the parser as written; the records it collects come back by
// value.
ShipFileData parse(const std::string& text) {
	ShipFileData d;
	parseShipFile(text.data(), text.size(), &d);
	return d;
}

// Applies text to a fresh ship without a level (no models, lights or docked
// ships): the scalar keys and the markers.
struct Applied {
	// A default-constructed ship, so any key the text leaves out keeps the defaults that
	// EmptyTextKeepsEveryDefault pins down.
	Ship ship;
	explicit Applied(const std::string& text) {
		ShipFileData d = parse(text);
		// The parse alone only fills ShipFileData; this call is what turns its records into ship
		// fields.
		ship.applyShipFile(d);
	}
};

// Walks the level's single list through nextShip until null, so docked ships count here too, as
// the carrier tests rely on.
int countShips(const SolarSystem& level) {
	int n = 0;
	for (Ship* s = level.shipList; s; s = s->nextShip) n++;
	return n;
}

// Walks the level's light list the same way; the carrier test checks the result against
// level.lightCount.
int countLights(const SolarSystem& level) {
	int n = 0;
	for (Light* l = level.lights; l; l = l->next) n++;
	return n;
}

}  // namespace

// ------------------------------------------------------------ the parse

TEST(ShipFileParse, HullAndMaxHullPrecedence) {
	// maxHull: outranks hull: whatever their order (80 in both orders), hull: alone sets the
	// maximum, a repeated key keeps its last value (90, 60), and with neither key the default 100
	// stays.
	struct Case {
		const char* text;
		int maxHull;
	} cases[] = {
		{"hull: 50\n", 50},
		{"maxHull: 80\nhull: 50\n", 80},
		{"hull: 50\nmaxHull: 80\n", 80},
		{"maxHull: 80\nmaxHull: 90\n", 90},
		{"hull: 50\nhull: 60\n", 60},
		{"", 100},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		Applied a(c.text);
		EXPECT_EQ(c.maxHull, a.ship.maxHull);
	}
}

// Compares with a fresh Ship as well as with literal values, so a changed default in either the
// constructor or applyShipFile fails here.
TEST(ShipFileParse, EmptyTextKeepsEveryDefault) {
	Applied a("");
	Ship fresh;
	const Ship& s = a.ship;
	EXPECT_FLOAT_EQ(fresh.primaryThrust, s.primaryThrust);
	EXPECT_FLOAT_EQ(0.06f, s.primaryThrust);
	EXPECT_FLOAT_EQ(0.03f, s.secondaryThrust);
	EXPECT_FLOAT_EQ(0.005f, s.rotationSpeed);
	EXPECT_EQ(100, s.maxHull);
	EXPECT_EQ(0, s.maxShield);
	EXPECT_EQ(4, s.laserCooldown);
	EXPECT_FLOAT_EQ(3.0f, s.laserSpeed);
	EXPECT_FLOAT_EQ(1.01f, s.spaceFriction);
	EXPECT_FLOAT_EQ(1.03f, s.spaceRotationFriction);
	EXPECT_FLOAT_EQ(5.0f, s.hudSpeed);
	EXPECT_EQ(4, s.maxMissile);
	EXPECT_EQ(4000, s.detectionRange);
	EXPECT_EQ(1, s.hasInterior);
	EXPECT_EQ(0, s.isTurret);
	EXPECT_STREQ("", s.shipName);
	EXPECT_STREQ("", s.interiorLevel);
	EXPECT_EQ(0, s.gunCount);
	EXPECT_EQ(0, s.weaponSetCount);
	EXPECT_EQ(0, s.hasSegments);
	EXPECT_EQ(nullptr, s.dockingStations);
}

TEST(ShipFileParse, ScalarKeysAnywhereInTheLineLastOneWins) {
	// The leading "  x" shows a key is found anywhere in its line, not only at the start;
	// primaryThrust appears twice and the second value, 0.2, is the one kept.
	Applied a("  x rotationSpeed: 0.5\nprimaryThrust: 0.1\nprimaryThrust: 0.2\n"
	          "spaceRotationFriction: 1.5\nmaxShield: 30\nshipName: Vega Two\n"
	          "interiorLevel: Levels/A.txt\ndetectionRange: 900\nmaxMissile: 7\nisTurret: 1\nhasInterior: 0\n"
	          "minTurretAngle: -0.25\nlaserCooldown: 9\nhudSpeed: 2.5\nsecondaryThrust: 0.01\n");
	const Ship& s = a.ship;
	EXPECT_FLOAT_EQ(0.5f, s.rotationSpeed);
	EXPECT_FLOAT_EQ(0.2f, s.primaryThrust);
	// "spaceRotationFriction:" does not contain "spaceFriction:".
	EXPECT_FLOAT_EQ(1.5f, s.spaceRotationFriction);
	EXPECT_FLOAT_EQ(1.01f, s.spaceFriction);
	EXPECT_EQ(30, s.maxShield);
	EXPECT_EQ(30, s.currentShield);	// set with the maximum
	EXPECT_STREQ("Vega", s.shipName);	// one token
	EXPECT_STREQ("Levels/A.txt", s.interiorLevel);
	EXPECT_EQ(900, s.detectionRange);
	EXPECT_EQ(7, s.maxMissile);
	EXPECT_EQ(1, s.isTurret);
	EXPECT_EQ(0, s.hasInterior);
	EXPECT_FLOAT_EQ(-0.25f, s.minTurretAngle);
	EXPECT_EQ(9, s.laserCooldown);
	EXPECT_FLOAT_EQ(2.5f, s.hudSpeed);
	EXPECT_FLOAT_EQ(0.01f, s.secondaryThrust);
}

// Values that would make no ship, or that do not parse, leave the field.
TEST(ShipFileParse, RefusedValuesKeepTheField) {
	// A row whose expected values are 3.0, 1.01, 1.03 and 100 expects the defaults untouched:
	// zero, negative, nan, inf, trailing junk as in "2.5x", an empty value and a maxHull beyond
	// the int range are all refused; only plain positive numbers are taken.
	struct Case {
		const char* text;
		float laserSpeed, friction, rotFriction;
		int maxHull;
	} cases[] = {
		{"laserSpeed: 0\n", 3.0f, 1.01f, 1.03f, 100},
		{"laserSpeed: -2\n", 3.0f, 1.01f, 1.03f, 100},
		{"laserSpeed: nan\n", 3.0f, 1.01f, 1.03f, 100},
		{"laserSpeed: inf\n", 3.0f, 1.01f, 1.03f, 100},
		{"laserSpeed: 2.5x\n", 3.0f, 1.01f, 1.03f, 100},
		{"laserSpeed: 2.5\n", 2.5f, 1.01f, 1.03f, 100},
		{"spaceFriction: 0\n", 3.0f, 1.01f, 1.03f, 100},
		{"spaceRotationFriction: -1\n", 3.0f, 1.01f, 1.03f, 100},
		{"spaceFriction: 1.2\nspaceRotationFriction: 1.1\n", 3.0f, 1.2f, 1.1f, 100},
		{"maxHull: lots\n", 3.0f, 1.01f, 1.03f, 100},
		{"maxHull: 99999999999\n", 3.0f, 1.01f, 1.03f, 100},
		{"maxHull:\n", 3.0f, 1.01f, 1.03f, 100},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		Applied a(c.text);
		EXPECT_FLOAT_EQ(c.laserSpeed, a.ship.laserSpeed);
		EXPECT_FLOAT_EQ(c.friction, a.ship.spaceFriction);
		EXPECT_FLOAT_EQ(c.rotFriction, a.ship.spaceRotationFriction);
		EXPECT_EQ(c.maxHull, a.ship.maxHull);
	}
}

// A gun line is six numbers, then a texture name, then hPower, sPower and chargeCapacity; missing
// trailing numbers default to 10, 10 and 50, five numbers or a nan among the six drop the line,
// spaces separate fields like tabs, and a name full of format sequences is kept literally.
TEST(ShipFileParse, GunPositionLines) {
	struct Case {
		const char* line;
		int guns;
		const char* name;
		int h, s, c;
	} cases[] = {
		{"gunPosition: 1\t2\t3\t4\t5\t6\tTextures/laserRed.png\t20\t30\t60", 1, "Textures/laserRed.png", 20, 30, 60},
		{"gunPosition: 1\t2\t3\t4\t5\t6\tTextures/laser.png", 1, "Textures/laser.png", 10, 10, 50},
		{"gunPosition: 1\t2\t3\t4\t5\t6\tTextures/laser.png\t15", 1, "Textures/laser.png", 15, 10, 50},
		// An empty name written between two tabs reads back empty.
		{"gunPosition: 1\t2\t3\t4\t5\t6\t\t20\t30\t60", 1, "", 20, 30, 60},
		{"gunPosition: 1\t2\t3\t4\t5\t6", 1, "", 10, 10, 50},
		// A capacity of 0 or less could never hold a shot.
		{"gunPosition: 1\t2\t3\t4\t5\t6\tx.png\t20\t30\t0", 1, "x.png", 20, 30, 50},
		{"gunPosition: 1\t2\t3\t4\t5\t6\tx.png\t20\t30\t-5", 1, "x.png", 20, 30, 50},
		{"gunPosition: 1\t2\t3\t4\t5\tx.png\t20\t30\t60", 0, "", 0, 0, 0},
		{"gunPosition: 1\t2\t3\t4\t5\tnan\tx.png", 0, "", 0, 0, 0},
		{"gunPosition: 1 2 3 4 5 6 spaced.png 1 2 3", 1, "spaced.png", 1, 2, 3},
		{"gunPosition: 1\t2\t3\t4\t5\t6\t%s%n%x.png\t1\t2\t3", 1, "%s%n%x.png", 1, 2, 3},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.line);
		// The line end is added so each case is a complete line, not a last line without one.
		Applied a(std::string(c.line) + "\n");
		ASSERT_EQ(c.guns, a.ship.gunCount);
		// A dropped line leaves gunCount at 0, and the gun fields below would then read an unset
		// record.
		if (!c.guns) continue;
		const LevelMarker& g = a.ship.gunPositions[0];
		EXPECT_STREQ(c.name, g.laserColor);
		EXPECT_EQ(c.h, g.hPower);
		EXPECT_EQ(c.s, g.sPower);
		EXPECT_EQ(c.c, g.chargeCapacity);
		// The first three numbers are the offset and the next three the scale: offset x 1 and z 3,
		// scale z 6.
		EXPECT_FLOAT_EQ(1, g.offset.x);
		EXPECT_FLOAT_EQ(3, g.offset.z);
		EXPECT_FLOAT_EQ(6, g.scale.z);
	}
}

TEST(ShipFileParse, MarkerAndLightRecordsInFileOrder) {
	// Records keep file order and kind; the two-number exhaust, the three-number docking station
	// and the two-number light are dropped, giving the five items asserted below.
	ShipFileData d = parse(
		"dockingStation: 1\t2\t3\t4\t5\t6\n"
		"exhaustPosition: 0\t0\t-8\t1\t1\t3\t10\t20\t30\n"
		"exhaustPosition: 0\t0\t-8\t1\t1\t3\n"
		"exhaustPosition: 0\t0\n"
		"dockingStation: 1\t2\t3\n"
		"Light: 1\t2\t3\t0.5\t0.6\t0.2\t40\t1\t0.1\t0.2\t0.3\n"
		"Light: 4\t5\t6\n"
		"Light: 4\t5\n");
	ASSERT_EQ(5u, d.items.size());
	EXPECT_EQ(SHIPFILE_DOCKING_STATION, d.items[0].kind);
	EXPECT_FLOAT_EQ(6, d.items[0].v[1].z);
	EXPECT_EQ(SHIPFILE_EXHAUST, d.items[1].kind);
	EXPECT_FLOAT_EQ(30, d.items[1].v[2].z);
	EXPECT_EQ(SHIPFILE_EXHAUST, d.items[2].kind);
	EXPECT_FLOAT_EQ(0, d.items[2].v[2].z);	// rotation absent
	EXPECT_EQ(SHIPFILE_LIGHT, d.items[3].kind);
	// In the full light line, 0.5, 0.6, 0.2 and 40 fill f[0..3], the 1 fills n[0] and the last
	// three numbers, 0.1 0.2 0.3, fill v[1].
	EXPECT_FLOAT_EQ(0.5f, d.items[3].f[0]);
	EXPECT_FLOAT_EQ(40, d.items[3].f[3]);
	EXPECT_EQ(1, d.items[3].n[0]);
	EXPECT_FLOAT_EQ(0.3f, d.items[3].v[1].z);
	EXPECT_EQ(SHIPFILE_LIGHT, d.items[4].kind);
	EXPECT_FLOAT_EQ(0.1f, d.items[4].f[0]);	// the light's default attenuation
	EXPECT_FLOAT_EQ(1, d.items[4].v[1].x);	// white
}

TEST(ShipFileParse, DockedShipLines) {
	// A docked-ship line is a name, three position numbers, five ints and three axes; a bare name
	// is kept with all else zero, while an empty "dockedShip:" line makes no record, hence three
	// items.
	ShipFileData d = parse(
		"dockedShip: Ships/a.ship\t1\t2\t3\t2\t1\t4\t3\t-1\t0\t0\t1\t0\t1\t0\t-1\t0\t0\n"
		"dockedShip: b.ship\t7\n"
		"dockedShip: c.ship\n"
		"dockedShip:\n");
	ASSERT_EQ(3u, d.items.size());
	const ShipFileItem& a = d.items[0];
	EXPECT_STREQ("Ships/a.ship", a.name);
	EXPECT_FLOAT_EQ(3, a.v[0].z);
	EXPECT_EQ(2, a.n[0]);
	EXPECT_EQ(1, a.n[1]);
	EXPECT_EQ(4, a.n[2]);
	EXPECT_EQ(3, a.n[3]);
	EXPECT_EQ(-1, a.n[4]);
	EXPECT_FLOAT_EQ(1, a.v[1].z);
	EXPECT_FLOAT_EQ(1, a.v[2].y);
	EXPECT_FLOAT_EQ(-1, a.v[3].x);
	// A short line leaves the rest at 0.
	const ShipFileItem& b = d.items[1];
	EXPECT_STREQ("b.ship", b.name);
	EXPECT_FLOAT_EQ(7, b.v[0].x);
	EXPECT_FLOAT_EQ(0, b.v[0].y);
	EXPECT_EQ(0, b.n[4]);
	EXPECT_STREQ("c.ship", d.items[2].name);
}

TEST(ShipFileParse, WeaponSetsAreCappedAndClampedToTheCannons) {
	// Two laser guns and a launcher, so laserCount is 2 and valid cannon indices are 0 and 1.
	const std::string guns =
		"gunPosition: 0\t0\t0\t1\t1\t1\ta.png\n"
		"gunPosition: 0\t0\t0\t1\t1\t1\tb.png\n"
		"gunPosition: 0\t0\t0\t1\t1\t1\tmissile.png\n";
	struct Case {
		std::string text;
		int count;
		int set, first, last;
	} cases[] = {
		{guns + "weaponSet: 0\t0\t1\nweaponSet: 1\t1\t1\n", 2, 1, 1, 1},
		// Gun 2 is the launcher: there is no cannon 2 or 9 to fire through.
		{guns + "weaponSet: 0\t0\t9\n", 1, 0, 0, 1},
		{guns + "weaponSet: 0\t-3\t1\n", 1, 0, 0, 1},
		{guns + "weaponSet: 0\t7\t8\n", 1, 0, 1, 1},
		{guns + "weaponSet: 5\t0\t1\nweaponSet: -1\t0\t1\nweaponSet: 0\tx\t1\n", 0, 0, 0, 0},
		{guns + "weaponSet: 0\t0\t0\nweaponSet: 1\t0\t0\nweaponSet: 2\t0\t0\nweaponSet: 3\t0\t0\n"
		        "weaponSet: 4\t1\t1\nweaponSet: 4\t0\t1\nweaponSet: 0\t1\t1\n",
		 5, 4, 0, 1},
		// Without laser guns every set is empty.
		{"weaponSet: 0\t0\t1\n", 1, 0, 0, -1},
	};
	// Per row: a last of 9 is brought down to 1 and a first of -3 up to 0; 7..8 ends as 0..1; set
	// indices 5 and -1 and a non-numeric first add no set; a repeated index overwrites the earlier
	// set (set 4 ends 0..1) without raising the count; and with no lasers a set ends at -1.
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		Applied a(c.text);
		EXPECT_EQ(c.count, a.ship.weaponSetCount);
		EXPECT_LE(a.ship.weaponSetCount, SHIP_WEAPON_SETS);
		EXPECT_EQ(c.first, a.ship.weaponSets[c.set].first);
		EXPECT_EQ(c.last, a.ship.weaponSets[c.set].last);
		// Holds for every slot, used or not, so no set can index a cannon past laserCount.
		for (int i = 0; i < SHIP_WEAPON_SETS; i++) EXPECT_LT(a.ship.weaponSets[i].last, a.ship.laserCount);
	}
}

// Lines longer than the 255-byte reader takes are skipped whole, so no tail
// passes for a line of its own.
TEST(ShipFileParse, OverlongLinesAreSkippedWhole) {
	// longLine is 270 characters before its line end; being skipped whole, neither its name nor
	// the "maxHull: 7" hidden in it applies.
	std::string tail = "maxHull: 7";
	std::string longLine = "shipName: " + std::string(250, 'a') + tail + "\n";
	struct Case {
		std::string text;
		int maxHull;
		const char* name;
	} cases[] = {
		{longLine + "maxShield: 3\n", 100, ""},
		// 253 characters and the line end still fit.
		{"shipName: " + std::string(243, 'b') + "\n", 100, nullptr},
		// 254 without a line end fit too, on the last line.
		{"maxHull: 5\nshipName: " + std::string(244, 'c'), 5, nullptr},
		{"shipName: " + std::string(244, 'c') + "\nmaxHull: 6\n", 6, ""},
	};
	// The last row shows reading picks up again at the line after the skipped one: maxHull 6 is
	// read while the 254-character name with its line end is dropped.
	for (const Case& c : cases) {
		Applied a(c.text);
		EXPECT_EQ(c.maxHull, a.ship.maxHull);
		if (c.name) {
			EXPECT_STREQ(c.name, a.ship.shipName);
		}
	}
	// The length checks show lines that fit are read in full, with no characters cut.
	Applied fits("shipName: " + std::string(243, 'b') + "\n");
	EXPECT_EQ(243u, strlen(fits.ship.shipName));
	Applied last("shipName: " + std::string(244, 'c'));
	EXPECT_EQ(244u, strlen(last.ship.shipName));
	Applied cut("shipName: " + std::string(244, 'c') + "\n");
	EXPECT_STREQ("", cut.ship.shipName);
}

TEST(ShipFileParse, EmbeddedNulsAndCarriageReturns) {
	// "Dart" and 70 come back without the carriage return, so CR LF line ends read like LF.
	std::string text = "maxHull: 70\r\nshipName: Dart\r\n";
	// The explicit length keeps the NUL inside the string; what follows it on that line never sets
	// maxHull, which stays 70, while the maxShield before it is read.
	text += std::string("maxShield: 5\0maxHull: 9\n", 25);
	Applied a(text);
	EXPECT_EQ(70, a.ship.maxHull);
	EXPECT_STREQ("Dart", a.ship.shipName);
	EXPECT_EQ(5, a.ship.maxShield);
}

TEST(ShipFilePaths, DockedShipAndSegmentNames) {
	// The ship path keeps only the last path component, after / or \, and puts it under Ships/,
	// while the .obj path under Models/ is kept as given; the segment path always goes under
	// Ships/, with the last extension replaced by .seg or .seg added when there is none.
	struct Case {
		const char* in;
		const char* ship;
		const char* seg;
	} cases[] = {
		{"Ships/turret.ship", "Ships/turret.ship", "Ships/turret.seg"},
		{"turret.ship", "Ships/turret.ship", "Ships/turret.seg"},
		{"./Ships/x.ship", "Ships/x.ship", "Ships/x.seg"},
		{"../data.v2/Ships/new.ship", "Ships/new.ship", "Ships/new.seg"},
		{"C:\\game\\Ships\\win.ship", "Ships/win.ship", "Ships/win.seg"},
		{"Models/rock.obj", "Models/rock.obj", "Ships/rock.seg"},
		{"Ships/cobraInterceptor", "Ships/cobraInterceptor", "Ships/cobraInterceptor.seg"},
		{"Ships/two.dots.ship", "Ships/two.dots.ship", "Ships/two.dots.seg"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.in);
		char out[255];
		ASSERT_TRUE(shipPathFor(c.in, out, sizeof(out)));
		EXPECT_STREQ(c.ship, out);
		ASSERT_TRUE(segmentPathFor(c.in, out, sizeof(out)));
		EXPECT_STREQ(c.seg, out);
	}
	// A buffer too small for the result makes both calls return false.
	char small[8];
	EXPECT_FALSE(shipPathFor("Ships/longname.ship", small, sizeof(small)));
	EXPECT_FALSE(segmentPathFor("Ships/longname.ship", small, sizeof(small)));
	char out[255];
	// A path with no file name after the slash, or no path at all, yields no ship path.
	EXPECT_FALSE(shipPathFor("Ships/", out, sizeof(out)));
	EXPECT_FALSE(shipPathFor(nullptr, out, sizeof(out)));
}

// ------------------------------------------------ loading into a level

class ShipLoad : public ShipTree {
protected:
	// A fresh level for each test, with ships, lights and the model cache all its own.
	SolarSystem level;
	// The level holds a pointer to this field, so a test changes the difficulty by assigning here,
	// even between AddShip calls.
	int difficulty = DIFF_VETERAN;

	// Writes the fixture ship files and caches box models under the names they refer to, so
	// AddShip finds every model in the level's cache.
	void SetUp() override {
		ShipTree::SetUp();
		level.difficulty = &difficulty;
		useOcclusionQuery = 0;
		const char* names[] = {"fighter.ship", "carrier.ship", "turret.ship", "selfdock.ship", "loop_a.ship",
		                       "loop_b.ship"};
		for (const char* n : names) writeFile(std::string("Ships/") + n, fixture(n));
		// The box sizes drive later numbers: the fighter's z from -8 to 10 gives bbMin, bbMax and
		// a model centre z of 1.
		cacheModel(level, "Models/fighter.obj", boxObj(Vector(-5, -2, -8), Vector(5, 2, 10)));
		cacheModel(level, "Models/carrier.obj", boxObj(Vector(-60, -30, -150), Vector(60, 50, 150)));
		cacheModel(level, "Models/turret.obj", boxObj(Vector(-3, 0, -3), Vector(3, 4, 6)));
		cacheModel(level, "Models/missile.obj", boxObj(Vector(-0.5f, -0.5f, -1), Vector(0.5f, 0.5f, 1)));
	}
};

TEST_F(ShipLoad, FighterFileBuildsGunsMissilesShieldAndTextures) {
	Ship* s = level.AddShip("Ships/fighter.ship", Vector(10, 20, 30));
	ASSERT_NE(nullptr, s);
	EXPECT_STREQ("Ships/fighter.ship", s->shipFile);
	EXPECT_STREQ("Models/fighter.obj", s->modelName);
	EXPECT_EQ(12, s->mesh->model.numFaces);
	EXPECT_FLOAT_EQ(10, s->bbMax.z);
	EXPECT_FLOAT_EQ(-8, s->bbMin.z);
	EXPECT_FLOAT_EQ(1, s->modelCenter.z);
	// Three gun lines give two laser cannons and one launcher, going by the gun names.
	EXPECT_EQ(3, s->gunCount);
	EXPECT_EQ(2, s->laserCount);
	EXPECT_EQ(1, s->launcherCount);
	ASSERT_NE(nullptr, s->laserCannons);
	EXPECT_EQ(12, s->laserCannons[1].hullDamage);
	EXPECT_EQ(8, s->laserCannons[1].shieldDamage);
	EXPECT_FLOAT_EQ(40, s->laserCannons[1].capacity);
	EXPECT_FLOAT_EQ(50, s->laserCannons[1].charge);
	EXPECT_EQ(20, s->laserCannons[0].boltCount);
	ASSERT_NE(nullptr, s->missiles);
	const Ship& m = s->missiles[0];
	EXPECT_EQ(SHIP_INACTIVE, m.shipState);
	EXPECT_EQ(200, m.deathTimer);
	EXPECT_EQ(-1, m.allegiance);
	EXPECT_EQ(100, m.trailLength);
	EXPECT_FLOAT_EQ(1, m.trailAlphas[99]);
	EXPECT_STREQ("Models/missile.obj", m.modelName);
	EXPECT_EQ(5, s->missileAmmo);	// veteran: 4 + 1
	EXPECT_EQ(150, s->currentHull);
	EXPECT_EQ(60, s->currentShield);
	EXPECT_EQ(2, s->exhaustCount);
	EXPECT_FLOAT_EQ(90, s->exhaustPositions[1].rotation.z);
	EXPECT_EQ(2, s->weaponSetCount);
	EXPECT_STREQ("Kestrel", s->shipName);
	EXPECT_EQ(0, s->shipID);
	EXPECT_FLOAT_EQ(20, s->pos.y);
	EXPECT_FLOAT_EQ(1, s->spawnForward.z);
	EXPECT_EQ(s, level.selected);
	// The shield sphere is placed over the model box, 1.4 times its size.
	EXPECT_EQ(8, s->shieldMesh.model.numFaces);
	// Centre z 1 plus half the box depth, 9, times 1.4.
	EXPECT_FLOAT_EQ(1 + 9 * 1.4f, s->shieldBoxMax.z);
	EXPECT_FLOAT_EQ(5 * 1.4f, s->shieldBoxMax.x);
	// The box maxima 5, 2 and 10 summed and divided by 1.8; the docked turret below uses 3, 4 and
	// 6 over 2.
	EXPECT_FLOAT_EQ((5 + 2 + 10) / 1.8f, s->shipRadius);
	// One light, attached and following the ship.
	ASSERT_NE(nullptr, s->lights[0]);
	EXPECT_EQ(level.lights, s->lights[0]);
	EXPECT_FLOAT_EQ(9, s->lights[0]->attachOffset.z);
	EXPECT_FLOAT_EQ(0.02f, s->lights[0]->attenuation);
	EXPECT_FLOAT_EQ(0.8f, s->lights[0]->colour.z);
	// Textures: the gun sprites with their explosions, smoke and shield.
	std::vector<std::string>& t = loadedTextures();
	EXPECT_NE(std::find(t.begin(), t.end(), "Textures/laserExplosion.png"), t.end());
	EXPECT_NE(std::find(t.begin(), t.end(), "Textures/cloudWhite.png"), t.end());
	EXPECT_NE(std::find(t.begin(), t.end(), "Textures/ether.bmp"), t.end());
	EXPECT_EQ(std::find(t.begin(), t.end(), "Textures/ray.png"), t.end());
	EXPECT_NE(nullptr, s->shieldTexture);
	EXPECT_NE(nullptr, s->smokeTexture);
	EXPECT_EQ(nullptr, s->bayTexture);
}

TEST_F(ShipLoad, MissileAmmunitionFollowsTheDifficulty) {
	struct Case {
		int difficulty, ammo;
	} cases[] = {{DIFF_ROOKIE, 8}, {DIFF_VETERAN, 5}, {DIFF_ACE, 4}};
	// respawn sets the ammunition again by the difficulty read at that moment, so zeroing it here
	// shows the refill: rookie 8, veteran 5, ace 4.
	for (const Case& c : cases) {
		difficulty = c.difficulty;
		Ship* s = level.AddShip("fighter.ship", Vector());
		EXPECT_EQ(c.ammo, s->missileAmmo);
		s->missileAmmo = 0;
		s->respawn();
		EXPECT_EQ(c.ammo, s->missileAmmo);
	}
}

TEST_F(ShipLoad, CarrierDocksTurretsAndFightersBehindItself) {
	// Loading the carrier also loads its docked ships, linked after it in file order; shipIDs
	// follow that order, so the fighter, fourth in the list, gets 3.
	Ship* c = level.AddShip("Ships/carrier.ship", Vector(0, 0, 1000));
	ASSERT_NE(nullptr, c);
	ASSERT_EQ(4, countShips(level));
	EXPECT_TRUE(c->isCapitalShip());
	EXPECT_NE(nullptr, c->bayTexture);
	Ship* t1 = c->nextShip;
	Ship* t2 = t1->nextShip;
	Ship* f = t2->nextShip;
	EXPECT_EQ(level.shipList, c);
	EXPECT_EQ(0, c->shipID);
	EXPECT_EQ(1, t1->shipID);
	EXPECT_EQ(3, f->shipID);
	// Both paths name the same ship file.
	EXPECT_STREQ("Ships/turret.ship", t1->shipFile);
	EXPECT_STREQ("Ships/turret.ship", t2->shipFile);
	EXPECT_EQ(c, t1->carrier);
	EXPECT_EQ(SHIP_DOCKED, t1->shipState);
	EXPECT_EQ(1, t1->isTurret);
	// A docked turret's radius uses its box maxima 3, 4 and 6 divided by 2.
	EXPECT_FLOAT_EQ((3 + 4 + 6) / 2.0f, t1->shipRadius);
	EXPECT_FLOAT_EQ(45, t1->dockOffset.y);
	EXPECT_EQ(1, t2->turretSide);
	EXPECT_EQ(3, t2->aiRoutine);
	EXPECT_EQ(2, t2->allegiance);
	EXPECT_EQ(-1, t2->dockSide);
	EXPECT_FLOAT_EQ(-1, t2->upAxis.y);
	EXPECT_FLOAT_EQ(-0.3f, t2->minTurretAngle);
	// The short line gives zero ints and axes.
	EXPECT_EQ(c, f->carrier);
	EXPECT_EQ(0, f->dockSide);
	EXPECT_FLOAT_EQ(0, f->forward.z);
	// Lights: the carrier's, then the fighter's.
	EXPECT_EQ(2, countLights(level));
	EXPECT_EQ(2, level.lightCount);
	EXPECT_EQ(level.lights, c->lights[0]);
	EXPECT_EQ(level.lights->next, f->lights[0]);
	EXPECT_FLOAT_EQ(level.lights->flickerRange, level.lights->flickerPeriod);
	// The editor selection ends on the last ship added.
	EXPECT_EQ(c, level.selected);
}

// A file that docks itself, directly or through another file, loads once.
TEST_F(ShipLoad, SelfDockingFilesStop) {
	// The self-docking file yields only itself and its turret; its own docked entry is not loaded
	// again.
	Ship* s = level.AddShip("Ships/selfdock.ship", Vector());
	ASSERT_NE(nullptr, s);
	ASSERT_EQ(2, countShips(level));	// itself and its turret
	EXPECT_STREQ("Ships/turret.ship", s->nextShip->shipFile);

	SolarSystem other;
	// loop_a docks loop_b, which docks loop_a; the chain stops at the file already open, so LoopB
	// is docked under LoopA and nothing more is created.
	Ship* a = other.AddShip("loop_a.ship", Vector());
	ASSERT_NE(nullptr, a);
	ASSERT_EQ(2, countShips(other));
	EXPECT_STREQ("LoopA", a->shipName);
	EXPECT_STREQ("LoopB", a->nextShip->shipName);
	EXPECT_EQ(a, a->nextShip->carrier);
	// Loading the same file again later is fine: only open files count.
	Ship* b = other.AddShip("loop_b.ship", Vector());
	ASSERT_EQ(4, countShips(other));
	EXPECT_EQ(b, b->nextShip->carrier);
}

TEST_F(ShipLoad, MissingFileAndMissingModelLeaveAnEmptyMesh) {
	// A file that cannot be read still gives a ship with default fields and a mesh without faces
	// rather than a null mesh.
	Ship* s = level.AddShip("Ships/nothere.ship", Vector(1, 2, 3));
	ASSERT_NE(nullptr, s);
	EXPECT_STREQ("Ships/nothere.ship", s->shipFile);
	EXPECT_EQ(100, s->maxHull);
	ASSERT_NE(nullptr, s->mesh);
	EXPECT_EQ(0, s->mesh->model.numFaces);
	EXPECT_EQ(nullptr, s->laserCannons);
	EXPECT_EQ(nullptr, s->missiles);
	// Every mesh user finds a model without faces, never a null pointer.
	s->AddDockingStation();
	s->destroy();
	EXPECT_EQ(1, s->deathTimer);
	EXPECT_TRUE(finite(s->firePoints[99]));
	s->respawn();
	EXPECT_FALSE(s->inProximity(nullptr, s->pos, Vector(0, 0, 1)) && s->collision_test());
	EXPECT_EQ(0.0f, s->checkForRayCollision(s->pos - Vector(0, 0, 50), s->pos + Vector(0, 0, 50)));
	s->calculateSegments();

	// With no model line, modelName stays empty and the mesh is the faceless one.
	writeFile("Ships/nomodel.ship", "shipName: Ghost\nmaxShield: 10\n");
	Ship* g = level.AddShip("nomodel.ship", Vector());
	ASSERT_NE(nullptr, g->mesh);
	EXPECT_EQ(0, g->mesh->model.numFaces);
	EXPECT_STREQ("Ghost", g->shipName);
	EXPECT_STREQ("", g->modelName);
}

TEST_F(ShipLoad, BareObjPathNeverOpensAShipFile) {
	// A path ending in .obj loads that model directly; the .ship file beside it is never read, so
	// maxHull stays 100.
	writeFile("Models/rock.obj.ship", "maxHull: 1\n");
	cacheModel(level, "Models/rock.obj", boxObj(Vector(-1, -1, -1), Vector(1, 1, 1)));
	Ship* s = level.AddShip("Models/rock.obj", Vector());
	ASSERT_NE(nullptr, s);
	EXPECT_STREQ("Models/rock.obj", s->shipFile);
	EXPECT_STREQ("Models/rock.obj", s->modelName);
	EXPECT_EQ(12, s->mesh->model.numFaces);
	EXPECT_EQ(100, s->maxHull);
}

TEST_F(ShipLoad, OnlyALauncherGivesNoCannonsAndOneMissile) {
	// A launcher alone allocates missiles but no laser cannon array.
	writeFile("Ships/pod.ship", "gunPosition: 0\t0\t0\t1\t1\t1\tTextures/missileRack.png\n");
	Ship* s = level.AddShip("pod.ship", Vector());
	EXPECT_EQ(0, s->laserCount);
	EXPECT_EQ(nullptr, s->laserCannons);
	EXPECT_EQ(1, s->launcherCount);
	ASSERT_NE(nullptr, s->missiles);
	writeFile("Ships/bare.ship", "shipName: Bare\n");
	// With no guns and no shield there are no missiles, no smoke or shield textures and no shield
	// mesh faces.
	Ship* b = level.AddShip("bare.ship", Vector());
	EXPECT_EQ(nullptr, b->missiles);
	EXPECT_EQ(nullptr, b->smokeTexture);
	EXPECT_EQ(nullptr, b->shieldTexture);
	EXPECT_EQ(0, b->shieldMesh.model.numFaces);
}

TEST_F(ShipLoad, ASixthLightStaysInTheLevelOnly) {
	std::string text = "shipName: Lamp\n";
	// Six lights, each with its index as its x offset, so the slot order can be checked below.
	for (int i = 0; i < 6; i++) text += "Light: " + std::to_string(i) + "\t0\t0\t0.1\t0\t0\t0\t0\t1\t1\t1\n";
	writeFile("Ships/lamp.ship", text);
	Ship* s = level.AddShip("lamp.ship", Vector());
	EXPECT_EQ(6, countLights(level));
	// Every slot holds a light and the x offsets count up from 0, so the slots take the file's
	// lights in order; the rest stay only in the level's list.
	for (int i = 0; i < SHIP_LIGHT_SLOTS; i++) {
		ASSERT_NE(nullptr, s->lights[i]);
		EXPECT_FLOAT_EQ((float)i, s->lights[i]->attachOffset.x);
	}
	Light extra;
	// With every slot taken, AddLight leaves the slots as they were.
	s->AddLight(&extra);
	for (int i = 0; i < SHIP_LIGHT_SLOTS; i++) EXPECT_NE(&extra, s->lights[i]);
}

// Textures are freed by whether their handle exists, whatever the ship has
// become since: a station added in the editor, a shield taken away.
TEST_F(ShipLoad, TexturesAreFreedByHandle) {
	{
		// This level and its ships are destroyed at the closing brace, so the count below compares
		// every texture loaded with every one released.
		SolarSystem l2;
		cacheModel(l2, "Models/fighter.obj", boxObj(Vector(-5, -2, -8), Vector(5, 2, 10)));
		cacheModel(l2, "Models/missile.obj", boxObj(Vector(-0.5f, -0.5f, -1), Vector(0.5f, 0.5f, 1)));
		Ship* s = l2.AddShip("fighter.ship", Vector());
		ASSERT_NE(nullptr, s->shieldTexture);
		s->AddDockingStation();	// now a capital ship without a bay texture
		s->maxShield = 0;	// no longer shielded, but its texture is loaded
		s->launcherCount = 0;
	}
	EXPECT_EQ((int)loadedTextures().size(), releasedTextures());
}

TEST_F(ShipLoad, RespawnInACarrier) {
	// A carrier at z 100 facing +z; each docked position and side below is measured against it.
	Ship carrier;
	carrier.pos = Vector(0, 0, 100);
	carrier.forward = Vector(0, 0, 1);
	struct Case {
		const char* model;
		Vector at;
		int side;
	} cases[] = {
		// x below the carrier's: the positive side of its side axis.
		{"Models/carrier.obj", Vector(-30, 0, 100), DOCK_FACE_SIDE},
		{"Models/carrier.obj", Vector(30, 0, 100), DOCK_FACE_OTHER_SIDE},
		{"Models/Talvok-1.obj", Vector(30, 0, 100), DOCK_FACE_FORWARD},
	};
	// Per row: the x of the docked point picks the side for the carrier model, the other model
	// name docks facing forward whatever the side, and modifyVector maps dockOffset back onto the
	// given point, so the offset is stored in carrier space.
	for (const Case& c : cases) {
		SCOPED_TRACE(c.model);
		snprintf(carrier.modelName, sizeof(carrier.modelName), "%s", c.model);
		Ship s;
		s.velocity = Vector(5, 0, 0);
		s.respawn(c.at, &carrier);
		EXPECT_EQ(c.side, s.dockSide);
		EXPECT_EQ(SHIP_DOCKED, s.shipState);
		EXPECT_EQ(&carrier, s.carrier);
		EXPECT_FLOAT_EQ(c.at.x, s.pos.x);
		Vector back = carrier.modifyVector(s.dockOffset);
		EXPECT_NEAR(c.at.x, back.x, 1e-4);
		EXPECT_NEAR(c.at.z, back.z, 1e-4);
		// Docking zeroes the ship's velocity and lines netForward up with forward.
		EXPECT_FLOAT_EQ(0, s.velocity.x);
		EXPECT_FLOAT_EQ(s.forward.x, s.netForward.x);
	}
	Ship dormant;
	dormant.aiControlled = AI_CONTROL_DORMANT;
	dormant.spawnForward = Vector(1, 0, 0);
	// With no carrier, a dormant AI ship is parked and faces its spawnForward.
	dormant.respawn(Vector(1, 1, 1), nullptr);
	EXPECT_EQ(SHIP_PARKED, dormant.shipState);
	EXPECT_FLOAT_EQ(1, dormant.forward.x);
	// A turret whose carrier is dying is not respawned.
	Ship turret;
	turret.isTurret = 1;
	turret.carrier = &carrier;
	turret.deathTimer = 5;
	carrier.deathTimer = 3;
	turret.respawn(Vector(9, 9, 9), &carrier);
	EXPECT_EQ(5, turret.deathTimer);
	// Once the carrier's deathTimer is 0 again, the same call docks the turret and clears its own
	// timer.
	carrier.deathTimer = 0;
	turret.respawn(Vector(9, 9, 9), &carrier);
	EXPECT_EQ(0, turret.deathTimer);
	EXPECT_EQ(SHIP_DOCKED, turret.shipState);
}

TEST_F(ShipLoad, DestroyStartsTheDeathSequenceOnce) {
	Ship* c = level.AddShip("carrier.ship", Vector());
	// destroy starts the timer at 1 and makes the ship inactive; a capital ship's explosion grows
	// by 0.01 against 0.1 for a small ship.
	c->destroy();
	EXPECT_EQ(1, c->deathTimer);
	EXPECT_EQ(SHIP_INACTIVE, c->shipState);
	EXPECT_FLOAT_EQ(0.01f, c->explosionGrowth);
	for (int i = 0; i < SHIP_FIRE_POINTS; i++) {
		EXPECT_NEAR(1.0f, c->fireDirections[i].magnitude(), 1e-4);
		EXPECT_TRUE(finite(c->firePoints[i]));
	}
	// A death already under way is not restarted: the timer stays at 40.
	c->deathTimer = 40;
	c->destroy();
	EXPECT_EQ(40, c->deathTimer);
	Ship small;
	small.destroy();
	EXPECT_FLOAT_EQ(0.1f, small.explosionGrowth);
	EXPECT_FLOAT_EQ(0.0f, small.explosionRadius);
}

// ------------------------------------------------------------ the writer

TEST_F(ShipLoad, SaveAndLoadRoundTrip) {
	// SaveShip writes whichever ship level.selected points to, not the last one added.
	Ship* c = level.AddShip("Ships/carrier.ship", Vector());
	Ship* f = level.AddShip("Ships/fighter.ship", Vector());
	level.selected = f;
	ASSERT_TRUE(level.SaveShip("Ships/copy.ship"));
	// No temporary file is left behind after a successful save.
	EXPECT_FALSE(fileExists("Ships/copy.ship.tmp"));
	std::string first = readFile("Ships/copy.ship");
	// The model path stays the model: name rules and later saves keep it.
	EXPECT_STREQ("Models/fighter.obj", f->modelName);
	EXPECT_NE(std::string::npos, first.find("shipModel: Models/fighter.obj\n"));

	Ship* g = level.AddShip("copy.ship", Vector());
	EXPECT_STREQ(f->shipName, g->shipName);
	EXPECT_EQ(f->maxHull, g->maxHull);
	EXPECT_EQ(f->maxShield, g->maxShield);
	EXPECT_FLOAT_EQ(f->primaryThrust, g->primaryThrust);
	EXPECT_FLOAT_EQ(f->rotationSpeed, g->rotationSpeed);
	EXPECT_EQ(f->gunCount, g->gunCount);
	EXPECT_EQ(f->laserCount, g->laserCount);
	EXPECT_EQ(f->exhaustCount, g->exhaustCount);
	EXPECT_EQ(f->weaponSetCount, g->weaponSetCount);
	EXPECT_EQ(f->weaponSets[0].last, g->weaponSets[0].last);
	EXPECT_STREQ(f->gunPositions[2].laserColor, g->gunPositions[2].laserColor);
	EXPECT_EQ(f->gunPositions[0].hPower, g->gunPositions[0].hPower);
	EXPECT_FLOAT_EQ(f->exhaustPositions[1].rotation.z, g->exhaustPositions[1].rotation.z);
	EXPECT_STREQ(f->interiorLevel, g->interiorLevel);
	ASSERT_NE(nullptr, g->lights[0]);
	EXPECT_FLOAT_EQ(f->lights[0]->colour.y, g->lights[0]->colour.y);
	// A reloaded copy saved again gives the same bytes, so the writer's output is stable across a
	// load and save.
	level.selected = g;
	ASSERT_TRUE(level.SaveShip("Ships/copy2.ship"));
	EXPECT_EQ(first, readFile("Ships/copy2.ship"));

	// The carrier writes its docked ships, and a grid for itself.
	level.selected = c;
	// The "./" prefix is dropped in what is written: the segment line names Ships/fleet.seg.
	ASSERT_TRUE(level.SaveShip("./Ships/fleet.ship"));
	std::string fleet = readFile("Ships/fleet.ship");
	// Docked ships are written as a path, three six-decimal position numbers, then the ints.
	EXPECT_NE(std::string::npos, fleet.find("dockedShip: Ships/turret.ship\t0.000000\t45.000000\t100.000000\t0\t1\t0\t2\t-1\t"));
	EXPECT_NE(std::string::npos, fleet.find("dockedShip: Ships/fighter.ship\t10.000000\t-20.000000\t40.000000\t0\t0\t0\t0\t0\t"));
	EXPECT_NE(std::string::npos, fleet.find("dockingStation: 0.000000\t-20.000000\t-40.000000\t30.000000\t10.000000\t30.000000\n"));
	EXPECT_NE(std::string::npos, fleet.find("segmentFile: Ships/fleet.seg\n"));
	EXPECT_TRUE(fileExists("Ships/fleet.seg"));
	// Writing the grid file does not set hasSegments on the ship in memory.
	EXPECT_EQ(0, c->hasSegments);
	// Saved again, the same grid is written again.
	std::string grid = readFile("Ships/fleet.seg");
	ASSERT_TRUE(level.SaveShip("Ships/fleet.ship"));
	EXPECT_EQ(grid, readFile("Ships/fleet.seg"));
	EXPECT_EQ(fleet, readFile("Ships/fleet.ship"));

	// Reloaded, the carrier and its docked ships come back once each.
	SolarSystem again;
	cacheModel(again, "Models/fighter.obj", boxObj(Vector(-5, -2, -8), Vector(5, 2, 10)));
	cacheModel(again, "Models/carrier.obj", boxObj(Vector(-60, -30, -150), Vector(60, 50, 150)));
	cacheModel(again, "Models/turret.obj", boxObj(Vector(-3, 0, -3), Vector(3, 4, 6)));
	cacheModel(again, "Models/missile.obj", boxObj(Vector(-0.5f, -0.5f, -1), Vector(0.5f, 0.5f, 1)));
	again.difficulty = &difficulty;
	Ship* r = again.AddShip("fleet.ship", Vector());
	EXPECT_EQ(4, countShips(again));
	// Reloaded, the grid comes from the named file, and a later save under a new name still names
	// Ships/fleet.seg instead of writing a new grid.
	EXPECT_EQ(1, r->hasSegments);
	EXPECT_EQ(1, r->segmentsFromFile);
	again.selected = r;
	ASSERT_TRUE(again.SaveShip("Ships/fleet2.ship"));
	std::string fleet2 = readFile("Ships/fleet2.ship");
	EXPECT_NE(std::string::npos, fleet2.find("segmentFile: Ships/fleet.seg\n"));
}

TEST_F(ShipLoad, BareObjShipSavesItsModelPath) {
	cacheModel(level, "Models/rock.obj", boxObj(Vector(-1, -1, -1), Vector(1, 1, 1)));
	Ship* s = level.AddShip("Models/rock.obj", Vector());
	ASSERT_TRUE(level.SaveShip("Ships/rock.ship"));
	// find returning 0 puts the model line first in the file, and saving does not change
	// modelName.
	EXPECT_EQ(0u, readFile("Ships/rock.ship").find("shipModel: Models/rock.obj\n"));
	EXPECT_STREQ("Models/rock.obj", s->modelName);
	ASSERT_TRUE(level.SaveShip("Ships/rock2.ship"));
	EXPECT_EQ(0u, readFile("Ships/rock2.ship").find("shipModel: Models/rock.obj\n"));
}

TEST_F(ShipLoad, AFailedSaveLeavesTheOldFileWhole) {
	Ship* s = level.AddShip("fighter.ship", Vector());
	level.selected = s;
	writeFile("Ships/keep.ship", "shipName: Old\n");
	// The temporary name is taken by a directory: the write cannot start.
	mkdir("Ships/keep.ship.tmp", 0777);
	EXPECT_FALSE(level.SaveShip("Ships/keep.ship"));
	EXPECT_EQ("shipName: Old\n", readFile("Ships/keep.ship"));
	// A save into a missing directory fails without creating that directory.
	EXPECT_FALSE(level.SaveShip("NoSuchDir/x.ship"));
	EXPECT_FALSE(fileExists("NoSuchDir"));
	// With no selected ship, nothing is written.
	level.selected = nullptr;
	EXPECT_FALSE(level.SaveShip("Ships/none.ship"));
	EXPECT_FALSE(fileExists("Ships/none.ship"));
}

// A whole battle, headless, from the game's ship files: the Service's
// carrier with its turrets and fighters and a Service wing against a weak
// pirate wing, 3000 ticks of the level update. Guns, bolts, missiles and
// kills all happen; the mission ends when the last pirate goes; no dead ship
// comes back offline; and a second run from the same seed goes the same way
// tick by tick.
#include <gtest/gtest.h>

#include <unistd.h>

#include "battle_fleet.h"

using namespace battle;

namespace {

const int BATTLE_TICKS = 3000;

struct BattleRun {
	std::vector<uint64_t> hashes;	// one per tick
	BattleCounts counts;
	int overTick = -1;		// first tick the mission state read OVER
	int piratesAliveBefore = 0;	// pirates alive the tick before
	int piratesAliveAtEnd = 0;
	int serviceAliveAtEnd = 0;
	int firstBadTick = -1;		// first tick with a NaN or infinity
	int revived = 0;		// dead ships that came back
	int maxBolts = 0;
	int maxMissiles = 0;
};

class Battle : public ::testing::Test {
protected:
	char oldCwd[4096];
	void SetUp() override {
		ASSERT_NE(getcwd(oldCwd, sizeof(oldCwd)), nullptr);
		ASSERT_EQ(0, chdir(TALVOK_DATA_DIR));
	}
	void TearDown() override {
		if (chdir(oldCwd) != 0) ADD_FAILURE() << "cannot return to " << oldCwd;
	}
};

BattleRun fight(unsigned seed) {
	BattleSetup setup;
	setup.seed = seed;
	setup.serviceFighters = 6;
	setup.pirateFighters = 6;
	setup.pirateHull = 30;	// two or three hits
	// Aces train their aim and fire missiles; on the lower levels equal
	// fighters can circle each other for minutes.
	setup.difficulty = DIFF_ACE;
	BattleFleet f(setup);
	BattleRun run;
	std::vector<char> wasDead(f.ships.size(), 0);
	int aliveBefore = f.alive(f.pirates);
	for (int t = 0; t < BATTLE_TICKS; t++) {
		f.countedTick();
		run.hashes.push_back(f.hash());
		if (run.firstBadTick < 0 && !f.allFinite()) run.firstBadTick = t;
		if (run.overTick < 0 && f.missionState == MISSION_STATE_OVER) {
			run.overTick = t;
			run.piratesAliveBefore = aliveBefore;
		}
		aliveBefore = f.alive(f.pirates);
		for (size_t i = 0; i < f.ships.size(); i++) {
			bool d = f.ships[i]->deathTimer > 0;
			if (wasDead[i] && !d) run.revived++;
			wasDead[i] = d;
		}
		if (f.boltsInFlight() > run.maxBolts) run.maxBolts = f.boltsInFlight();
		if (f.missilesInFlight() > run.maxMissiles) run.maxMissiles = f.missilesInFlight();
	}
	run.counts = f.counts;
	run.piratesAliveAtEnd = f.alive(f.pirates);
	run.serviceAliveAtEnd = f.alive(f.service);
	return run;
}

}  // namespace

TEST_F(Battle, WingsAndCarrierFightItOutTheSameWayFromOneSeed) {
	BattleRun a = fight(1);
	EXPECT_EQ(-1, a.firstBadTick) << "a position, velocity or axis went NaN or infinite";
	EXPECT_GT(a.counts.shots, 500);
	EXPECT_GT(a.counts.turretShots, 20);	// the carrier's turrets join in
	EXPECT_GT(a.counts.boltHits, 50);
	EXPECT_GT(a.counts.launches, 2);
	EXPECT_GT(a.counts.missileHits, 0);
	EXPECT_GE(a.counts.deaths, 6);	// every pirate at least
	EXPECT_GT(a.maxBolts, 10);
	EXPECT_GT(a.maxMissiles, 0);
	// Offline nothing brings a destroyed ship back: the server does that.
	EXPECT_EQ(0, a.revived);
	// The objective ends the mission the tick the last pirate goes, and not
	// before.
	EXPECT_EQ(0, a.piratesAliveAtEnd);
	ASSERT_GE(a.overTick, 0) << "the mission never ended";
	EXPECT_GT(a.piratesAliveBefore, 0);
	EXPECT_GT(a.serviceAliveAtEnd, 0);

	BattleRun b = fight(1);
	ASSERT_EQ(a.hashes.size(), b.hashes.size());
	for (size_t t = 0; t < a.hashes.size(); t++) ASSERT_EQ(a.hashes[t], b.hashes[t]) << "tick " << t;
	EXPECT_EQ(a.overTick, b.overTick);
	EXPECT_EQ(a.counts.shots, b.counts.shots);
	EXPECT_EQ(a.counts.deaths, b.counts.deaths);
}

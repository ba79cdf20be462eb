// A walk through the fighter's own interior level, driven through the
// player's key slots as the game drives them: stand up from the pilot
// seat, walk round the seat and back to the hatch's exit marker, and return
// to sit down again. Every leg must land where free motion on a flat floor
// puts the body: nothing of the cockpit may catch it on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Body.h"
#include "KeyInput.h"
#include "ShipInterior.h"
#include "player.h"
#include "test_ship_util.h"

using namespace shiptest;

namespace {

const float seamDepth = 0.05f;	// the plates' bevelled seams

class WalkScript : public ShipTree {
protected:
	std::unique_ptr<ShipInterior> level;
	std::unique_ptr<Player> player;

	void SetUp() override {
		ShipTree::SetUp();
		testfiles::removeTree("Models");
		ASSERT_EQ(0, symlink((std::string(TALVOK_DATA_DIR) + "/Models").c_str(), "Models"));
		mkdir("Levels", 0777);
		writeFile("Levels/FighterInterior.txt",
		          readFile(std::string(TALVOK_DATA_DIR) + "/Levels/FighterInterior.txt"));
		level.reset(new ShipInterior());
		player.reset(new Player());
		player->interior = level.get();
		player->body.setInteriorPtr(level.get());
		level->Load("Levels/FighterInterior.txt", &player->body, "", 0);
		ASSERT_NE(nullptr, level->platforms);
		level->InitPiloting();
		player->mode = PLAYER_PILOTING;
	}
	void TearDown() override {
		player.reset();
		level.reset();
		ShipTree::TearDown();
	}
	// One game tick: the key slots, then the interior with the body.
	void tick() {
		player->check_for_movement();
		level->Update(false);
	}
	// Holds a key slot for n ticks, then lets the body coast to rest; the
	// prediction runs the same impulses through free motion.
	void leg(int slot, int n, Vector* predicted) {
		Body& b = player->body;
		float w = b.walkSpeed, yaw = b.yaw;
		Vector ahead(w * sinf(yaw), 0, w * cosf(yaw));
		Vector side(w * sinf(yaw + 1.579f), 0, w * cosf(yaw + 1.579f));
		Vector impulse = slot == KEY_FORWARD ? ahead
		                 : slot == KEY_BACK  ? ahead * -1.0f
		                 : slot == KEY_STRAFE_LEFT ? side : side * -1.0f;
		Vector v;
		for (int t = 0; t < n + 60; t++) {
			player->keys[slot] = t < n ? 1 : 0;
			tick();
			if (t < n) v += impulse;
			*predicted += v;
			v = v * (1.0f / 1.44f);
		}
	}
	void expectAt(Vector predicted, const char* where) {
		Body& b = player->body;
		EXPECT_NEAR(predicted.x, b.pos.x, 0.01f) << where;
		// On the floor: on a plate, or down in a seam's shallow groove.
		EXPECT_LE(b.pos.y, standY + 1e-4f) << where;
		EXPECT_GE(b.pos.y, standY - seamDepth - 1e-4f) << where;
		EXPECT_NEAR(predicted.z, b.pos.z, 0.01f) << where;
		EXPECT_TRUE(b.grounded) << where;
	}
};

}  // namespace

TEST_F(WalkScript, SeatToTheHatchAndBackLandsWherePredicted) {
	Body& b = player->body;
	// Settled by the seat, the eye on the seat's marker.
	for (int t = 0; t < 30; t++) tick();
	Vector eye = b.pos + b.eyeOffset;
	EXPECT_NEAR(0.0f, (eye - level->pilotMarker.pos).magnitude(), 0.05f);
	ASSERT_TRUE(player->proximityCheck(&level->pilotMarker));

	player->switchPiloting();
	ASSERT_EQ(PLAYER_WALKING, player->mode);
	EXPECT_NEAR(1.57f, b.yaw, 1e-6f);	// facing the nose

	// Off the seat sideways, back past it, into the aisle and to the hatch.
	Vector p(b.pos.x, standY, b.pos.z);
	struct Leg {
		int slot, ticks;
	} out[] = {{KEY_STRAFE_RIGHT, 5}, {KEY_BACK, 10}, {KEY_STRAFE_LEFT, 5}, {KEY_BACK, 9}};
	for (const Leg& l : out) leg(l.slot, l.ticks, &p);
	expectAt(p, "at the hatch");
	EXPECT_TRUE(player->proximityCheck(&level->exitMarker));
	EXPECT_FALSE(player->proximityCheck(&level->pilotMarker));

	// The same way back, to stand beside the seat.
	Leg back[] = {{KEY_FORWARD, 9}, {KEY_STRAFE_RIGHT, 5}, {KEY_FORWARD, 10}};
	for (const Leg& l : back) leg(l.slot, l.ticks, &p);
	expectAt(p, "beside the seat");
	EXPECT_TRUE(player->proximityCheck(&level->pilotMarker));
	EXPECT_FALSE(player->proximityCheck(&level->exitMarker));

	// Sitting down turns the view to the nose from the seat's marker.
	player->switchPiloting();
	level->SetPiloting(0);
	for (int t = 0; t < 60; t++) tick();
	eye = b.pos + b.eyeOffset;
	EXPECT_NEAR(0.0f, (eye - level->pilotMarker.pos).magnitude(), 0.01f);
	EXPECT_NEAR(1.57f, b.yaw + b.yawOffset, 0.01f);
}

// An idle tick allocates nothing: Game::Update with the audio service
// started on the real data (openal-soft's null output), music playing and
// a level voice ducking it, counted through the global operator new of this
// test binary.
#include "Game.h"
#include "Globals.h"
#include "GameBase.h"
#include "Planet.h"
#include "SpaceDust.h"

#include <gtest/gtest.h>
#include <atomic>
#include <cstdlib>
#include <new>
#include <unistd.h>

static std::atomic<long> allocations(0);

void* operator new(std::size_t n) {
	allocations++;
	void* p = std::malloc(n ? n : 1);
	if (!p) throw std::bad_alloc();
	return p;
}
void* operator new[](std::size_t n) {
	allocations++;
	void* p = std::malloc(n ? n : 1);
	if (!p) throw std::bad_alloc();
	return p;
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

TEST(IdleTick, AllocatesNothing) {
	setenv("ALSOFT_DRIVERS", "null", 1);
	ASSERT_EQ(chdir(TALVOK_DATA_DIR), 0);
	game.sound.Init();
	game.sound.LoadTrack("Music/Space Journey.ogg");
	game.sound.PlaySound(SFX_ENGINE_LOOP, 0.0f);
	game.sound.initVoiceBuffers(1, 1);
	game.sound.LoadVoice("Sounds/commander_intro.ogg", VOICE_COMMANDER);
	game.sound.PlayVoice(VOICE_COMMANDER);
	gameMode = MODE_MENU;
	game.gameModePtr = &gameMode;
	game.menuReady = true;
	game.PrintMessage("warming up");
	for (int i = 0; i < 10; i++) game.Update();

	long before = allocations.load();
	EXPECT_GT(before, 0) << "the counting operator new is not in use";
	for (int i = 0; i < 300; i++) game.Update();	// nine seconds of game time
	EXPECT_EQ(allocations.load() - before, 0);
}

// The per-tick work of the sky: dust specks age and respawn in their fixed
// array, planets spin and orbit.
TEST(IdleTick, DustAndPlanetsAllocateNothing) {
	GameModel ship;
	ship.upAxis = Vector(0, 1, 0);
	ship.sideAxis = Vector(1, 0, 0);
	ship.velocity = Vector(0, 0, 3);
	playerBase viewer;
	SpaceDust dust;
	dust.setShip(&ship);
	dust.setViewer(&viewer);
	dust.spread(viewer.worldEyePos, ship.upAxis, ship.sideAxis, ship.velocity);
	Planet planet;
	planet.place(Vector(10, 0, 40), Vector(0, 1, 0), Vector(1, 1, 1), 0.01f, Vector(0, 0, 0));

	long before = allocations.load();
	for (int i = 0; i < 300; i++) {
		viewer.worldEyePos += ship.velocity;
		dust.update();
		planet.Update();
		planet.advanceOrbit(Vector(0, 0, 0));
	}
	EXPECT_EQ(allocations.load() - before, 0);
}

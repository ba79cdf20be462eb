// Cost of one idle tick of the running game: Game::Update in the main-menu
// mode with the audio service started on the data tree (openal-soft's null
// output when no device is set), music playing and nothing else loaded.
// The tick runs every 30 ms, so this is the floor under every frame.
#include "Game.h"
#include "Globals.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <unistd.h>

static void BM_IdleGameUpdate(benchmark::State& state) {
	static bool started = false;
	if (!started) {
		setenv("ALSOFT_DRIVERS", "null", 0);
		if (chdir(TALVOK_DATA_DIR) != 0) state.SkipWithError("no data tree");
		game.sound.Init();
		game.sound.LoadTrack("Music/Space Journey.ogg");
		started = true;
	}
	gameMode = MODE_MENU;
	game.gameModePtr = &gameMode;
	game.menuReady = true;
	for (auto _ : state) {
		game.Update();
		benchmark::DoNotOptimize(game.netTick);
	}
}
BENCHMARK(BM_IdleGameUpdate);

BENCHMARK_MAIN();

// Cost of one idle tick of the running game: Game::Update with the levels,
// the player and the audio service in their after-start state but nothing
// loaded. The tick runs every 30 ms, so this is the floor under every frame.
#include "Game.h"
#include "Globals.h"

#include <benchmark/benchmark.h>

static void BM_IdleGameUpdate(benchmark::State& state) {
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

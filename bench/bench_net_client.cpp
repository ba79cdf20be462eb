// The client's cost per received frame: a pilot relay of another
// participant (the frame that arrives ten times a second per participant)
// and a text line, each taken from the byte stream through the receive
// buffer, checked and applied to the game's ships. The area holds the own
// fighter and the other participant's, loaded from the game's data.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "Game.h"
#include "Globals.h"
#include "Model.h"
#include "NetClient.h"
#include "NetRecords.h"
#include "RenderGlobals.h"
#include "../tests/net_area.h"

namespace {

int mode = MODE_MENU;
NetLink client;

unsigned int* fakeTexture(const char*, int) { return new unsigned int(1); }
void releaseTexture(unsigned int* h) { delete h; }

bool setUp() {
	static bool done = false;
	if (done) return true;
	char dir[] = "/tmp/talvok-bench-net-XXXXXX";
	if (!mkdtemp(dir) || chdir(dir) != 0) return false;
	for (const char* d : {"Models", "Textures", "Planets", "Ships", "Sounds", "Levels"})
		if (symlink((std::string(TALVOK_DATA_DIR) + "/" + d).c_str(), d) != 0) return false;
	modelTextureLoader = fakeTexture;
	modelTextureRelease = releaseTexture;
	game.gameModePtr = &mode;
	game.player.setLevel(&game.solarSystem, &game.interior);
	client.netGame = &game;
	client.connected = true;
	client.linkOpen = true;
	game.net = &client;
	netarea::enter(client, "Bench");
	done = game.online && game.remotePlayers[1] && game.remotePlayers[1]->ship;
	return done;
}

void BM_PilotRelay(benchmark::State& state) {
	if (!setUp()) {
		state.SkipWithError("no area");
		return;
	}
	PilotState st;
	st.playerId = 1;
	st.ship.pos = Vector(120, 0, 0);
	st.ship.velocity = Vector(0, 0, 1);
	st.ship.forward = Vector(0, 0, 1);
	st.ship.upAxis = Vector(0, 1, 0);
	st.ship.sideAxis = Vector(-1, 0, 0);
	st.ship.targetId = -1;
	st.syncId = -1;
	st.keys[KEY_FORWARD] = 1;
	int tick = 0;
	for (auto _ : state) {
		// A state three ticks old: the prediction runs three steps.
		st.serverTick = tick + 3;
		st.netTick = tick;
		game.netTick = tick + 3;
		NetFrame f;
		st.WriteRelay(f);
		netarea::feed(client, f);
		tick++;
	}
	if (client.framesDropped) state.SkipWithError("relays dropped");
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PilotRelay);

void BM_TextLine(benchmark::State& state) {
	if (!setUp()) {
		state.SkipWithError("no area");
		return;
	}
	NetFrame f;
	netEncodeText(NET_TEXT, "Other: a chat line of a usual length", f);
	for (auto _ : state) netarea::feed(client, f);
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextLine);

}  // namespace

BENCHMARK_MAIN();

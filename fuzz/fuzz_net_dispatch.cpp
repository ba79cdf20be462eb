// The client's frame dispatcher under libFuzzer. Each input starts from the
// same place, a client in an area with its own fighter and another
// participant's, and is then fed to the link as a byte stream in chunks
// whose sizes come from the input. Whatever the server sends, the client
// must not crash or overrun (the sanitizers watch), must keep the frame
// boundaries, and must keep its participant slots and ship pointers valid.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "Game.h"
#include "Globals.h"
#include "Model.h"
#include "NetClient.h"
#include "NetRecords.h"
#include "Ship.h"
#include "../tests/net_area.h"

namespace {

int mode = MODE_MENU;
NetLink netLink;

unsigned int* fakeTexture(const char*, int) { return new unsigned int(1); }
void releaseTexture(unsigned int* h) { delete h; }

void enterArea() {
	game.removeRemotePlayers();
	game.clearWells();
	game.currentWell = game.targetWell = nullptr;
	game.solarSystem.Destroy();
	game.player.ship = nullptr;
	game.solarSystem.p1Ship = nullptr;
	game.online = false;
	game.playStarted = false;
	game.player.playerId = -1;
	game.player.body.playerId = -1;
	mode = MODE_MENU;
	netLink.connected = true;
	netLink.linkOpen = true;
	netLink.reset();
	netarea::enter(netLink, "Fuzz");
}

// Pointers the client holds must name live ships of the level.
bool inLevel(Ship* s) {
	if (!s) return true;
	for (Ship* t = game.solarSystem.shipList; t; t = t->nextShip)
		if (t == s) return true;
	return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
	char dir[] = "/tmp/talvok-fuzz-net-XXXXXX";
	if (!mkdtemp(dir) || chdir(dir) != 0) abort();
	for (const char* d : {"Models", "Textures", "Planets", "Ships", "Sounds", "Levels", "Music"})
		if (symlink((std::string(TALVOK_DATA_DIR) + "/" + d).c_str(), d) != 0) abort();
	modelTextureLoader = fakeTexture;
	modelTextureRelease = releaseTexture;
	game.gameModePtr = &mode;
	game.player.setLevel(&game.solarSystem, &game.interior);
	netLink.netGame = &game;
	game.net = &netLink;
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	enterArea();
	// First byte: chunk size of the stream (1..256).
	size_t chunk = size ? (size_t)data[0] + 1 : 1;
	const uint8_t* p = size ? data + 1 : data;
	size_t left = size ? size - 1 : 0;
	int before = netLink.framesDispatched;
	size_t whole = 0;
	while (left > 0) {
		size_t n = left < chunk ? left : chunk;
		netLink.receive(p, (int)n);
		p += n;
		left -= n;
		whole += n;
		if (!netLink.connected) break;	// a refusal ends the stream
		game.CheckForInput();
		game.Update();
	}
	if (netLink.connected && netLink.framesDispatched - before != (int)(whole / NET_FRAME_SIZE)) abort();
	if (netLink.connected && netLink.input.pendingBytes() != (int)(whole % NET_FRAME_SIZE)) abort();
	if (!inLevel(game.player.ship)) abort();
	for (int i = 0; i < MAX_REMOTE_PLAYERS; i++) {
		Player* r = game.remotePlayers[i];
		if (!r) continue;
		if (i >= game.remotePlayerCount || r->playerId != i || !inLevel(r->ship)) abort();
	}
	return 0;
}

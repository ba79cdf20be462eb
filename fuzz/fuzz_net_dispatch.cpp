// The client's frame dispatcher under libFuzzer. Each input starts from the
// same place, a client in an area with its own fighter and another
// participant's, and is then fed to the link as a byte stream in chunks
// whose sizes come from the input. Whatever the server sends, the client
// must not crash or overrun (the sanitizers watch), must keep the frame
// boundaries, and must keep its participant slots and ship pointers valid.
// The remote crew walk the fighter's interior: the interior may list only
// live participants' bodies, and their network states must not carry a
// body off into non-numbers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Game.h"
#include "Globals.h"
#include "Body.h"
#include "Model.h"
#include "NetClient.h"
#include "NetRecords.h"
#include "Ship.h"
#include "ShipInterior.h"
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

bool finite(Vector v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool isCrewBody(const Body* b) {
	for (int i = 0; i < MAX_REMOTE_PLAYERS; i++)
		if (game.remotePlayers[i] && &game.remotePlayers[i]->body == b) return true;
	return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
	char dir[] = "/tmp/talvok-fuzz-net-XXXXXX";
	if (!mkdtemp(dir) || chdir(dir) != 0) abort();
	for (const char* d : {"Models", "Textures", "Planets", "Ships", "Sounds", "Music"})
		if (symlink((std::string(TALVOK_DATA_DIR) + "/" + d).c_str(), d) != 0) abort();
	// Levels file by file: an interior load rewrites the model list, which
	// must land here, not in the data directory.
	std::string levels = std::string(TALVOK_DATA_DIR) + "/Levels";
	if (mkdir("Levels", 0777) != 0) abort();
	if (DIR* dir = opendir(levels.c_str())) {
		while (dirent* e = readdir(dir)) {
			std::string name = e->d_name;
			if (name == "." || name == ".." || name == "platformList.txt") continue;
			if (symlink((levels + "/" + name).c_str(), ("Levels/" + name).c_str()) != 0) abort();
		}
		closedir(dir);
	}
	modelTextureLoader = fakeTexture;
	modelTextureRelease = releaseTexture;
	game.gameModePtr = &mode;
	game.player.setLevel(&game.solarSystem, &game.interior);
	netLink.netGame = &game;
	game.net = &netLink;
	game.interior.Load("Levels/FighterInterior.txt", &game.player.body, "", 0);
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
	for (BodyList* n = game.interior.bodyList; n; n = n->next) {
		if (!isCrewBody(n->body) || n->body->interior != &game.interior) abort();
		if (!finite(n->body->pos) || !std::isfinite(n->body->yaw) || !std::isfinite(n->body->walkedDistance))
			abort();
	}
	return 0;
}

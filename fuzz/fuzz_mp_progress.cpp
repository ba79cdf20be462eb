// The multiplayer progress file reader under libFuzzer. Whatever the input,
// the roster it leaves is within bounds, and writing it out and reading it
// back gives the same file again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Body.h"
#include "Menu.h"
#include "MultiplayerProgress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	Menu menu;
	Body body;
	readMultiplayerProgress(data, size, menu, body);
	for (int f = 0; f < FACTION_COUNT; f++) {
		if (menu.characterCount[f] > MAX_CHARACTERS) __builtin_trap();
		for (int i = 0; i < MAX_CHARACTERS; i++)
			if (!memchr(menu.characters[f][i].name, 0, CHARACTER_NAME_LENGTH)) __builtin_trap();
	}
	if (!std::isfinite(body.plasmaGun.ammo) || !std::isfinite(body.chaingun.ammo)) __builtin_trap();

	unsigned char first[MP_PROGRESS_MAX_BYTES], second[MP_PROGRESS_MAX_BYTES];
	size_t n = writeMultiplayerProgress(menu, body, first, sizeof(first));
	if (n < 44) __builtin_trap();
	Menu again;
	Body againBody;
	if (!readMultiplayerProgress(first, n, again, againBody)) __builtin_trap();
	size_t m = writeMultiplayerProgress(again, againBody, second, sizeof(second));
	if (m != n || memcmp(first, second, n) != 0) __builtin_trap();
	return 0;
}

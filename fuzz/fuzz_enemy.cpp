// Enemy definition file reader and writer under libFuzzer. Reads arbitrary
// bytes, writes the result, reads that and writes again: after the first
// write the text must not change any more, and the reader's bounds hold.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "EnemyFile.h"

namespace {

char* writeToMemory(const EnemyFile& f, size_t* size) {
	char* buf = nullptr;
	*size = 0;
	FILE* out = open_memstream(&buf, size);
	if (!out) abort();
	writeEnemyFile(f, out);
	fclose(out);
	return buf;
}

void checkBounds(const EnemyFile& f) {
	if (f.guns.size() > ENEMY_MAX_MARKERS || f.exhausts.size() > ENEMY_MAX_MARKERS) abort();
	if (memchr(f.model, 0, sizeof(f.model)) == nullptr) abort();
	for (const EnemyGunRecord& g : f.guns)
		if (memchr(g.name, 0, sizeof(g.name)) == nullptr) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	EnemyFile* first = new EnemyFile;
	parseEnemyFile(reinterpret_cast<const char*>(data), size, first);
	checkBounds(*first);
	size_t size1 = 0;
	char* text1 = writeToMemory(*first, &size1);

	EnemyFile* second = new EnemyFile;
	parseEnemyFile(text1, size1, second);
	checkBounds(*second);
	if (second->skippedLines != 0 || second->cutFields != 0) abort();
	size_t size2 = 0;
	char* text2 = writeToMemory(*second, &size2);
	if (size1 != size2 || memcmp(text1, text2, size1) != 0) abort();

	free(text1);
	free(text2);
	delete first;
	delete second;
	return 0;
}

// Space level file reader and writer under libFuzzer. Reads arbitrary
// bytes, writes the result, reads that and writes again: after the first
// write the text must not change any more, or a level would drift with
// every save.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "LevelFile.h"

namespace {

// The writer's output in a malloc'd buffer.
char* writeToMemory(const LevelFile& lf, size_t* size) {
	char* buf = nullptr;
	*size = 0;
	FILE* f = open_memstream(&buf, size);
	if (!f) abort();
	writeLevelFile(lf, f);
	fclose(f);
	return buf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	LevelFile* first = new LevelFile;
	parseLevelFile(reinterpret_cast<const char*>(data), size, first);
	size_t size1 = 0;
	char* text1 = writeToMemory(*first, &size1);

	LevelFile* second = new LevelFile;
	parseLevelFile(text1, size1, second);
	// What the writer wrote, the reader takes whole.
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

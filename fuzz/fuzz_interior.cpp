// Interior level file reader and writer under libFuzzer. Reads arbitrary
// bytes, writes the result, reads that and writes again: after the first
// write the text must not change any more, or an interior would drift
// with every save.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "InteriorFile.h"

namespace {

char* writeToMemory(const InteriorFile& f, size_t* size) {
	char* buf = nullptr;
	*size = 0;
	FILE* out = open_memstream(&buf, size);
	if (!out) abort();
	writeInteriorFile(f, out);
	fclose(out);
	return buf;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	InteriorFile* first = new InteriorFile;
	parseInteriorFile(reinterpret_cast<const char*>(data), size, first);
	if (first->modelCount > INTERIOR_MODEL_SLOTS || first->pageCount > INTERIOR_LOG_PAGES) abort();
	for (const InteriorPlatformRecord& p : first->platforms)
		if (p.modelIndex < 0 || p.modelIndex >= first->modelCount) abort();
	size_t size1 = 0;
	char* text1 = writeToMemory(*first, &size1);

	InteriorFile* second = new InteriorFile;
	parseInteriorFile(text1, size1, second);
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

// Small helpers shared by the level file tests.
#ifndef TALVOK_TEST_LEVEL_FILE_HELPERS_H
#define TALVOK_TEST_LEVEL_FILE_HELPERS_H

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "LevelFile.h"
#include "../test_files.h"

namespace levelfile_test {

inline const std::string& fixtureDir() {
	static const std::string dir = std::string(TALVOK_SOURCE_DIR) + "/tests/fixtures/levels/";
	return dir;
}

inline std::unique_ptr<LevelFile> parse(const std::string& text) {
	std::unique_ptr<LevelFile> lf(new LevelFile);
	parseLevelFile(text.data(), text.size(), lf.get());
	return lf;
}

// The writer's output as a string (through a memory stream, so the very
// FILE* path of the game runs).
inline std::string write(const LevelFile& lf, int* leftOut = nullptr) {
	char* buf = nullptr;
	size_t size = 0;
	FILE* f = open_memstream(&buf, &size);
	if (!f) return std::string();
	writeLevelFile(lf, f, leftOut);
	fclose(f);
	std::string s(buf, size);
	free(buf);
	return s;
}

using testfiles::readFile;
using testfiles::writeFile;

}  // namespace levelfile_test

#endif

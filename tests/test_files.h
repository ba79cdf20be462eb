// Whole-file reads and writes for the tests (unit, GL and alloc alike).
#ifndef TALVOK_TEST_FILES_H
#define TALVOK_TEST_FILES_H

#include <gtest/gtest.h>

#include <cstdio>
#include <ftw.h>
#include <string>

namespace testfiles {

// The file's bytes into *out; false when it cannot be opened.
inline bool readFile(const std::string& path, std::string* out) {
	FILE* f = fopen(path.c_str(), "rb");
	if (!f) return false;
	out->clear();
	char buf[4096];
	size_t n;
	while ((n = fread(buf, 1, sizeof(buf), f)) > 0) out->append(buf, n);
	fclose(f);
	return true;
}

// The file's bytes; empty when it cannot be opened.
inline std::string readFile(const std::string& path) {
	std::string s;
	readFile(path, &s);
	return s;
}

// Replaces the file with text; false when it could not all be written.
inline bool writeFile(const std::string& path, const std::string& text) {
	FILE* f = fopen(path.c_str(), "wb");
	if (!f) return false;
	bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
	return fclose(f) == 0 && ok;
}

// The same as a test step: the test fails when the file cannot be written.
inline void putFile(const std::string& path, const std::string& text) {
	ASSERT_TRUE(writeFile(path, text)) << path;
}

inline int removeEntry(const char* p, const struct stat*, int, struct FTW*) { return remove(p); }

// Deletes a directory tree (or a file) and everything under it.
inline void removeTree(const std::string& path) { nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }

}  // namespace testfiles

#endif

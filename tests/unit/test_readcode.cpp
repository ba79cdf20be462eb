/*
 * Checks that readCode returns the exact text of a file, whether empty, a single line or long
 * lines, in a new[] buffer, and returns null for a null path or a missing file.
 */
#include "Shaders.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <unistd.h>

static std::string writeTemp(const std::string& text) {
	// mkstemp replaces the X's with a unique suffix, and the caller unlinks the file.
	char name[] = "/tmp/talvok-code-XXXXXX";
	int fd = mkstemp(name);
	EXPECT_GE(fd, 0);
	if (fd >= 0) {
		EXPECT_EQ(write(fd, text.data(), text.size()), (ssize_t)text.size());
		close(fd);
	}
	return name;
}

TEST(ReadCode, ReadsWholeFilesOfAnyShape) {
	const std::string longLine(1000, 'a');
	const std::string cases[] = {"", "void main() {}", "line one\nline two\n", longLine + "\n" + longLine};
	for (const std::string& text : cases) {
		std::string path = writeTemp(text);
		char* code = readCode(path.c_str());
		ASSERT_NE(code, nullptr);
		EXPECT_EQ(std::string(code), text);
		// The buffer is released with delete[].
		delete[] code;
		unlink(path.c_str());
	}
	EXPECT_EQ(readCode(nullptr), nullptr);
	EXPECT_EQ(readCode("/nonexistent/shader.glsl"), nullptr);
}

#ifndef TALVOK_TESTS_CHILD_EXEC_H
#define TALVOK_TESTS_CHILD_EXEC_H

// Starting a binary of this build from a test. The i386 build's binaries
// run under the emulator CTest runs the tests with (TALVOK_EMULATOR, e.g.
// "qemu-i386 -L /"): a kernel without an i386 binfmt entry cannot exec them
// directly.

#include <string>
#include <unistd.h>
#include <vector>

#ifndef TALVOK_EMULATOR
#define TALVOK_EMULATOR ""
#endif

namespace testexec {

// The emulator's words, then args; returns only when the exec fails.
inline void execBuilt(const std::vector<std::string>& args) {
	std::vector<std::string> all;
	const char* e = TALVOK_EMULATOR;
	std::string word;
	for (const char* c = e;; c++) {
		if (*c == ' ' || *c == '\0') {
			if (!word.empty()) all.push_back(word);
			word.clear();
			if (*c == '\0') break;
		} else {
			word += *c;
		}
	}
	all.insert(all.end(), args.begin(), args.end());
	std::vector<char*> argv;
	for (std::string& a : all) argv.push_back(&a[0]);
	argv.push_back(nullptr);
	execvp(argv[0], argv.data());
}

}

#endif

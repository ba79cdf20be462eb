#include "LineReader.h"

#include <cstring>

bool readWholeLine(FILE* f, char* line, int size) {
	if (!f || !line || size < 2) return false;
	bool overlong = false;	// inside the tail of a line longer than the buffer
	while (fgets(line, size, f)) {
		size_t n = strlen(line);
		bool complete = (n > 0 && line[n - 1] == '\n') || feof(f);
		if (complete && !overlong) return true;
		overlong = !complete;
	}
	return false;
}

#ifndef TALVOK_TEXTFIELDS_H
#define TALVOK_TEXTFIELDS_H

#include <cstddef>
#include <cstdio>

#include "Vector.h"

// Reading and writing the game's tab-separated text records without the
// traps of scanf and fixed buffers.

// Copies n bytes of s into dst (size bytes) and terminates it; true when
// all of them fit.
bool copyBounded(char* dst, size_t size, const char* s, size_t n);

bool isFieldSpace(char c);

// Reads the fields of one NUL-terminated line the way sscanf would with
// "%f\t%d..." formats: any white space before a field, and the first field
// that does not convert ends the line, leaving the rest as they were.
// Numbers that are not finite do not convert.
class FieldReader {
public:
	const char* p;		// next unread byte
	bool ok;		// no conversion has failed yet

	explicit FieldReader(const char* line) : p(line), ok(true) {}

	void skipSpace();
	bool readFloat(float* out);
	bool readInt(int* out);
	bool readVector(Vector* v);	// x, y, z; those that do not convert stay
	// One word; false when none is left. Cut words set *cut.
	bool readWord(char* out, size_t size, bool* cut = nullptr);
	// Up to the next tab (or the line end), blanks kept, trailing white
	// space dropped; false when nothing is left.
	bool readTabField(char* out, size_t size, bool* cut = nullptr);
	// The rest of the line without its surrounding white space (may be empty).
	bool readRest(char* out, size_t size, bool* cut = nullptr);
};

// Takes the next line of text[*p..end) into line (size bytes, NUL-terminated,
// trailing '\r' dropped, a NUL inside ends it) and moves *p past it; false
// once the text is used up. A line longer than size - 1 is dropped whole,
// not read as pieces one of which might pass for a key, and counted in
// *skipped.
bool nextTextLine(const char** p, const char* end, char* line, size_t size, int* skipped);

// Formats each line whole before writing it, so one longer than maxLine
// bytes (with its '\n') is left out and counted instead of written.
class LineWriter {
public:
	FILE* f;
	size_t maxLine;
	bool ok;		// no write error so far
	int leftOut;		// lines not written

	LineWriter(FILE* file, size_t max) : f(file), maxLine(max), ok(true), leftOut(0) {}
	bool put(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
};

// Writes through write(f, context) into path + ".tmp", syncs it and renames
// it over path. The old file stays as it was on any failure.
bool saveFileAtomically(const char* path, bool (*write)(FILE* f, void* context), void* context);

// Reads a whole file of at most maxBytes into a new[] buffer (NUL-terminated,
// *len without the NUL). False when it does not open, cannot be read or is
// larger.
bool loadTextFile(const char* path, size_t maxBytes, char** text, size_t* len);

// The text after the last '/' and then after the last '\' of path.
const char* baseName(const char* path);

#endif

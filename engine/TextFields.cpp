/*
 * Reads and writes line-based text records with every copy bounded by its buffer. nextTextLine
 * splits a loaded buffer into lines, a FieldReader walks one line field by field, and LineWriter
 * with saveFileAtomically writes records back. A FieldReader's ok flag is shared by all its reads,
 * so once one conversion fails every later read returns false and leaves p where it is.
 * loadTextFile hands back a new[] buffer the caller must delete[].
 */
#include "TextFields.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool isFieldSpace(char c) {
	return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// dst is always terminated when size is at least 1, and the copy is cut to size - 1 bytes: size 4
// with n 6 copies 3 bytes and returns false. With size 0 nothing is written, and only an empty
// copy counts as fitting.
bool copyBounded(char* dst, size_t size, const char* s, size_t n) {
	if (size == 0) return n == 0;
	bool fits = n < size;
	if (!fits) n = size - 1;
	memcpy(dst, s, n);
	dst[n] = 0;
	return fits;
}

void FieldReader::skipSpace() {
	while (*p && isFieldSpace(*p)) p++;
}

bool FieldReader::readFloat(float* out) {
	if (!ok) return false;
	skipSpace();
	char* end = nullptr;
	float v = strtof(p, &end);
	// A failed read leaves p unmoved and clears ok. Infinities and NaNs that strtof accepts are
	// refused the same way.
	if (end == p || !std::isfinite(v)) return ok = false;
	p = end;
	*out = v;
	return true;
}

bool FieldReader::readInt(int* out) {
	if (!ok) return false;
	skipSpace();
	char* end = nullptr;
	long v = strtol(p, &end, 10);
	if (end == p) return ok = false;
	p = end;
	*out = v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : (int)v);
	return true;
}

bool FieldReader::readVector(Vector* v) {
	readFloat(&v->x);
	readFloat(&v->y);
	return readFloat(&v->z);
}

bool FieldReader::readWord(char* out, size_t size, bool* cut) {
	if (!ok) return false;
	skipSpace();
	const char* start = p;
	while (*p && !isFieldSpace(*p)) p++;
	if (p == start) return ok = false;
	// The whole word is consumed even when it is cut, so the next read starts after it.
	if (!copyBounded(out, size, start, (size_t)(p - start)) && cut) *cut = true;
	return true;
}

namespace {

// A field cut to fit keeps no white space at its new end: the reader trims
// it when the saved text comes back, and a load and a save must agree.
void copyField(char* out, size_t size, const char* start, size_t n, bool* cut) {
	if (copyBounded(out, size, start, n)) return;
	if (cut) *cut = true;
	size_t m = strlen(out);
	while (m > 0 && isFieldSpace(out[m - 1])) out[--m] = 0;
}

}  // namespace

bool FieldReader::readTabField(char* out, size_t size, bool* cut) {
	if (!ok) return false;
	while (*p == ' ' || *p == '\t') p++;
	const char* start = p;
	while (*p && *p != '\t' && *p != '\n' && *p != '\r') p++;
	const char* end = p;
	while (end > start && isFieldSpace(end[-1])) end--;
	if (end == start) return ok = false;
	copyField(out, size, start, (size_t)(end - start), cut);
	return true;
}

// p moves to the line end before trimming, so the reader is used up even when the rest is only
// white space.
bool FieldReader::readRest(char* out, size_t size, bool* cut) {
	if (!ok) return false;
	skipSpace();
	const char* start = p;
	const char* end = start + strlen(start);
	p = end;
	while (end > start && isFieldSpace(end[-1])) end--;
	copyField(out, size, start, (size_t)(end - start), cut);
	return true;
}

bool nextTextLine(const char** p, const char* end, char* line, size_t size, int* skipped) {
	while (*p < end) {
		const char* nl = static_cast<const char*>(memchr(*p, '\n', (size_t)(end - *p)));
		const char* lineEnd = nl ? nl : end;
		size_t n = (size_t)(lineEnd - *p);
		const char* start = *p;
		*p = nl ? nl + 1 : end;
		// A line too long for the buffer is skipped and the loop goes on to the next one. With
		// size 0 every line is skipped, and the call ends by returning false.
		if (size == 0 || n > size - 1) {
			if (skipped) (*skipped)++;
			continue;
		}
		memcpy(line, start, n);
		line[n] = 0;
		size_t m = strlen(line);
		while (m > 0 && line[m - 1] == '\r') line[--m] = 0;
		return true;
	}
	return false;
}

bool LineWriter::put(const char* fmt, ...) {
	char line[4096];
	va_list ap;
	va_start(ap, fmt);
	int n = vsnprintf(line, sizeof(line), fmt, ap);
	va_end(ap);
	// Output that vsnprintf had to truncate, or that exceeds maxLine, is only counted. A failed
	// fwrite still returns true; it shows up only in ok.
	if (n < 0 || (size_t)n > maxLine || (size_t)n >= sizeof(line)) {
		leftOut++;
		return false;
	}
	if (fwrite(line, 1, (size_t)n, f) != (size_t)n) ok = false;
	return true;
}

bool saveFileAtomically(const char* path, bool (*write)(FILE* f, void* context), void* context) {
	if (!path || !path[0] || !write) return false;
	char tmp[4096];
	if (snprintf(tmp, sizeof(tmp), "%s.tmp", path) >= (int)sizeof(tmp)) return false;
	int fd = open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
	if (fd < 0) return false;
	FILE* f = fdopen(fd, "w");
	if (!f) {
		close(fd);
		unlink(tmp);
		return false;
	}
	// Each step runs even after an earlier one fails, so the stream is always closed before the
	// temporary file is removed.
	bool ok = write(f, context);
	ok = (fflush(f) == 0) && ok;
	ok = (fsync(fileno(f)) == 0) && ok;
	ok = (fclose(f) == 0) && ok;
	if (!ok || rename(tmp, path) != 0) {
		unlink(tmp);
		return false;
	}
	// Make the rename itself last through a power cut; the data is already
	// safe, so a folder that cannot be synced is not a failure.
	char dir[4096];
	// For example, "/save" keeps "/", "data/save" gives "data", and "save" with no slash gives
	// ".".
	snprintf(dir, sizeof(dir), "%s", path);
	char* slash = strrchr(dir, '/');
	if (slash == dir) slash[1] = 0;
	else if (slash) *slash = 0;
	else snprintf(dir, sizeof(dir), ".");
	int dfd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (dfd >= 0) {
		fsync(dfd);
		close(dfd);
	}
	return true;
}

bool loadTextFile(const char* path, size_t maxBytes, char** text, size_t* len) {
	*text = nullptr;
	*len = 0;
	if (!path) return false;
	FILE* f = fopen(path, "rb");
	if (!f) return false;
	struct stat sb;
	if (fstat(fileno(f), &sb) != 0 || S_ISDIR(sb.st_mode)) {
		fclose(f);
		return false;
	}
	// The size is a hint only; the limit holds on what is actually read.
	size_t cap = sb.st_size > 0 && (unsigned long long)sb.st_size <= maxBytes ? (size_t)sb.st_size + 1 : 65536;
	// cap starts one byte above the stated size, and the extra byte after cap holds the NUL. With
	// maxBytes 100 and a 100-byte file, cap is 101, 100 bytes are read, and the next fread returns
	// 0 without any growth.
	char* buf = new char[cap + 1];
	size_t n = 0;
	bool ok = true;
	for (;;) {
		if (n == cap) {
			// Growth stops at maxBytes + 1, so filling that much means the file is too large. A
			// 65536 start can also overshoot a small maxBytes, which the check after the loop
			// catches.
			if (cap > maxBytes) {
				ok = false;
				break;
			}
			size_t grown = cap * 2;
			if (grown > maxBytes + 1) grown = maxBytes + 1;
			char* b = new char[grown + 1];
			memcpy(b, buf, n);
			delete[] buf;
			buf = b;
			cap = grown;
		}
		size_t got = fread(buf + n, 1, cap - n, f);
		n += got;
		if (got == 0) {
			if (ferror(f)) ok = false;
			break;
		}
	}
	fclose(f);
	if (!ok || n > maxBytes) {
		delete[] buf;
		return false;
	}
	buf[n] = 0;
	*text = buf;
	*len = n;
	return true;
}

// Both separators count, so "a/b\c.txt" gives "c.txt".
const char* baseName(const char* path) {
	const char* s = strrchr(path, '/');
	s = s ? s + 1 : path;
	const char* b = strrchr(s, '\\');
	return b ? b + 1 : s;
}

#ifndef TALVOK_LINEREADER_H
#define TALVOK_LINEREADER_H

#include <cstdio>

// Reads the next whole line of f into line (size bytes with the
// terminator). A line too long for the buffer is skipped whole: fgets would
// hand it back in pieces, and a piece that happens to start with a key
// would pass for a line of its own. Returns false at the end of the file.
bool readWholeLine(FILE* f, char* line, int size);

#endif

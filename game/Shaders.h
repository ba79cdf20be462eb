#ifndef TALVOK_SHADERS_H
#define TALVOK_SHADERS_H

// Reads a whole text file into a new zero-terminated buffer (caller frees
// with delete[]); null for a null path or a file that does not open.
char* readCode(const char* path);
// Compiles one shader from source and attaches it to the program. Returns
// false, attaching nothing, when the source is null or does not compile.
bool addShader(unsigned int program, const char* source, unsigned int type);

#endif

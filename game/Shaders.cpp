/*
 * Loads shader source files into memory and compiles them into ARB shader objects attached to a
 * program. The buffer from readCode is the source addShader takes, and the caller frees it with
 * delete[].
 */
#include <GL/glew.h>

#include "Shaders.h"

#include <cstdio>

char* readCode(const char* path) {
	if (!path) return nullptr;
	FILE* f = fopen(path, "rb");
	if (!f) return nullptr;
	if (fseek(f, 0, SEEK_END) != 0) {
		fclose(f);
		return nullptr;
	}
	long length = ftell(f);
	// Shader sources are small; anything huge is not one of ours.
	if (length < 0 || length > (1L << 24)) {
		fclose(f);
		return nullptr;
	}
	rewind(f);
	char* code = new char[length + 1];
	size_t got = fread(code, 1, (size_t)length, f);
	// fread may return fewer bytes than ftell reported; ending the string at got keeps it to what
	// was actually read.
	code[got] = 0;
	fclose(f);
	return code;
}

bool addShader(unsigned int program, const char* source, unsigned int type) {
	if (!source) return false;
	GLhandleARB shader = glCreateShaderObjectARB(type);
	glShaderSourceARB(shader, 1, &source, nullptr);
	glCompileShaderARB(shader);
	GLint compiled = 0;
	glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
	if (!compiled) {
		char log[1024];
		GLsizei len = 0;
		glGetInfoLogARB(shader, sizeof(log) - 1, &len, log);
		// The driver's length is clamped so the terminator stays inside log.
		log[len < (GLsizei)sizeof(log) ? len : (GLsizei)sizeof(log) - 1] = 0;
		fprintf(stderr, "shader did not compile: %s\n", log);
		glDeleteObjectARB(shader);
		return false;
	}
	glAttachObjectARB(program, shader);
	glDeleteObjectARB(shader);	// flagged; lives on while attached
	return true;
}

/*
 * Polls an occlusion query once and writes its sample count only when the result is already
 * available.
 */
#include <GL/glew.h>

#include "OcclusionAnswer.h"

bool occlusionAnswer(unsigned int query, unsigned int* samples) {
	GLuint available = 0;
	glGetQueryObjectuivARB(query, GL_QUERY_RESULT_AVAILABLE_ARB, &available);
	if (!available) return false;
	GLuint n = 0;
	// samples is written only on this path, so a caller's earlier value survives every unfinished
	// poll.
	glGetQueryObjectuivARB(query, GL_QUERY_RESULT_ARB, &n);
	*samples = n;
	return true;
}

/* Frame counter for the real game, loaded with LD_PRELOAD: it wraps
 * glXSwapBuffers (one call per painted frame), gdk_window_invalidate_rect
 * (the toolkit's repaint request, one per tick of the main loop) and
 * glReadPixels (a read that waits for the rasteriser), forwards them to the
 * real functions and appends one line per event to the file named by
 * TALVOK_SWAP_LOG:
 *     S <swap count> <CLOCK_MONOTONIC ns>          swap called
 *     s <swap count> <CLOCK_MONOTONIC ns>          swap returned
 *     R <refresh-request count> <CLOCK_MONOTONIC ns>
 *     P <read count> <CLOCK_MONOTONIC ns>          read called
 *     p <read count> <CLOCK_MONOTONIC ns>          read returned
 * Without TALVOK_SWAP_LOG it only forwards. Each line is one write(2) to an
 * O_APPEND descriptor, so a game that is killed loses nothing.
 * Used by scripts/measure-tickrate.sh; the game itself knows nothing of it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef void (*SwapFn)(void* display, unsigned long drawable);
typedef void (*InvalidateFn)(void* window, const void* rect, int children);
typedef void (*ReadFn)(int x, int y, int width, int height, unsigned format, unsigned type, void* pixels);

static int logFd = -2; /* -2 not opened yet, -1 no log */
static unsigned long swaps;
static unsigned long refreshes;
static unsigned long reads;

static void logLine(char kind, unsigned long count) {
	if (logFd == -2) {
		const char* path = getenv("TALVOK_SWAP_LOG");
		logFd = path && *path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
	}
	if (logFd < 0) return;
	struct timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	char line[64];
	int n = snprintf(line, sizeof line, "%c %lu %lld\n", kind, count,
	                 (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
	if (n > 0 && n < (int)sizeof line && write(logFd, line, (size_t)n) < 0) {
		/* nothing to do: a measurement that cannot be written is simply short */
	}
}

void glXSwapBuffers(void* display, unsigned long drawable) {
	static SwapFn real;
	if (!real) real = (SwapFn)dlsym(RTLD_NEXT, "glXSwapBuffers");
	/* Counted when the frame is handed over, timed before the copy. */
	logLine('S', ++swaps);
	if (real) real(display, drawable);
	logLine('s', swaps);
}

void glReadPixels(int x, int y, int width, int height, unsigned format, unsigned type, void* pixels) {
	static ReadFn real;
	if (!real) real = (ReadFn)dlsym(RTLD_NEXT, "glReadPixels");
	logLine('P', ++reads);
	if (real) real(x, y, width, height, format, type, pixels);
	logLine('p', reads);
}

void gdk_window_invalidate_rect(void* window, const void* rect, int children) {
	static InvalidateFn real;
	if (!real) real = (InvalidateFn)dlsym(RTLD_NEXT, "gdk_window_invalidate_rect");
	logLine('R', ++refreshes);
	if (real) real(window, rect, children);
}

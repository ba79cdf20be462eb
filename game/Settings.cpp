/*
 * Keeps the player's settings as fifteen "key: value" text lines. parseSettingsLine applies one
 * line to a Settings, and readSettingsFile feeds it each line of a file. formatSettings writes
 * every field back in the same form, and writeSettingsFile puts that text on disk through a
 * temporary file that is synced and then renamed over the target.
 */
#include "Settings.h"
#include "Globals.h"
#include "LineReader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// These values stay for any key the file lacks, since reading only overwrites fields whose lines
// parse.
Settings::Settings()
	: musicLevel(0.5f), sfxLevel(0.5f), mouseSensitivity(1.0f), FOV(45.0f), fullscreen(0),
	  difficulty(DIFF_VETERAN), mouseMode(MOUSE_LOOK), nebulaeDetail(0.6f), useNormalMapping(1),
	  useShader(1), useOcclusionQuery(1), invertY(0), width(950), height(650), beepType(1) {}

static float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// "key: value" with the key opening the line. The number is read with
// strtol/strtof, which (unlike scanf's %d) are defined for values out of
// range; the result is then clamped into the setting's range.
static const char* valueAfterKey(const char* line, const char* key) {
	size_t n = strlen(key);
	if (strncmp(line, key, n) != 0) return nullptr;
	return line + n;
}

static void readFloat(const char* line, const char* key, float* out, float lo, float hi) {
	const char* p = valueAfterKey(line, key);
	if (!p) return;
	char* end = nullptr;
	float v = strtof(p, &end);
	// strtof skips leading spaces, so "FOV: 200" reads 200 and clamps to 170. A value too large
	// for a float comes back infinite and, like "nan", fails isfinite, so the field keeps its old
	// value instead of being clamped.
	if (end != p && std::isfinite(v)) *out = clampf(v, lo, hi);
}

static void readInt(const char* line, const char* key, int* out, int lo, int hi) {
	const char* p = valueAfterKey(line, key);
	if (!p) return;
	char* end = nullptr;
	long v = strtol(p, &end, 10);
	// A key with no digits after it, as in "width: abc", leaves the field alone. Text after the
	// digits is ignored, and strtol's LONG_MAX on overflow clamps to the top of the range.
	if (end == p) return;
	*out = v < lo ? lo : (v > hi ? hi : (int)v);
}

void parseSettingsLine(const char* line, Settings* s) {
	// The first key found anywhere in the line decides; its value is read
	// from the start of the line, so the key must open it.
	if (strstr(line, "musicLevel:")) readFloat(line, "musicLevel:", &s->musicLevel, 0.0f, 1.0f);
	else if (strstr(line, "sfxLevel:")) readFloat(line, "sfxLevel:", &s->sfxLevel, 0.0f, 1.0f);
	else if (strstr(line, "mouseSensitivity:")) readFloat(line, "mouseSensitivity:", &s->mouseSensitivity, 0.01f, 100.0f);
	else if (strstr(line, "FOV:")) readFloat(line, "FOV:", &s->FOV, 10.0f, 170.0f);
	else if (strstr(line, "fullscreen:")) readInt(line, "fullscreen:", &s->fullscreen, 0, 1);
	else if (strstr(line, "difficulty:")) readInt(line, "difficulty:", &s->difficulty, DIFF_ROOKIE, DIFF_ACE);
	else if (strstr(line, "mouseMode:")) readInt(line, "mouseMode:", &s->mouseMode, MOUSE_LOOK, MOUSE_FOLLOW_ON);
	else if (strstr(line, "nebulaeDetail:")) readFloat(line, "nebulaeDetail:", &s->nebulaeDetail, 0.0f, 1.0f);
	else if (strstr(line, "invertY:")) readInt(line, "invertY:", &s->invertY, 0, 1);
	else if (strstr(line, "useOcclusionQuery:")) readInt(line, "useOcclusionQuery:", &s->useOcclusionQuery, 0, 1);
	else if (strstr(line, "useShader:")) readInt(line, "useShader:", &s->useShader, 0, 1);
	else if (strstr(line, "useNormalMapping:")) readInt(line, "useNormalMapping:", &s->useNormalMapping, 0, 1);
	else if (strstr(line, "width:")) readInt(line, "width:", &s->width, SETTINGS_MIN_WIDTH, SETTINGS_MAX_SIZE);
	else if (strstr(line, "height:")) readInt(line, "height:", &s->height, SETTINGS_MIN_HEIGHT, SETTINGS_MAX_SIZE);
	else if (strstr(line, "beepType:")) readInt(line, "beepType:", &s->beepType, 0, 1);
}

bool readSettingsFile(const char* path, Settings* s) {
	FILE* f = fopen(path, "r");
	if (!f) return false;
	char line[256];
	while (readWholeLine(f, line, (int)sizeof(line))) parseSettingsLine(line, s);
	fclose(f);
	return true;
}

int formatSettings(const Settings& s, char* buf, int size) {
	int n = snprintf(buf, size,
		"musicLevel: %f\nsfxLevel: %f\nmouseSensitivity: %f\nFOV: %f\nfullscreen: %d\n"
		"difficulty: %d\nmouseMode: %d\nnebulaeDetail: %f\nuseNormalMapping: %d\nuseShader: %d\n"
		"useOcclusionQuery: %d\ninvertY: %d\nwidth: %d\nheight: %d\nbeepType: %d\n",
		s.musicLevel, s.sfxLevel, s.mouseSensitivity, s.FOV, s.fullscreen, s.difficulty, s.mouseMode,
		s.nebulaeDetail, s.useNormalMapping, s.useShader, s.useOcclusionQuery, s.invertY, s.width,
		s.height, s.beepType);
	// snprintf returns the length the whole text would need. When that does not fit, the count is
	// cut to size - 1, the bytes actually in buf (99 for a 100-byte buffer); a negative result
	// gives 0.
	if (n < 0) return 0;
	return n < size ? n : size - 1;
}

bool writeSettingsFile(const char* path, const Settings& s) {
	char text[1024];
	int len = formatSettings(s, text, sizeof(text));
	char tmp[512];
	// A path whose ".tmp" name would not fit in 512 bytes fails here, before any file is touched.
	if (snprintf(tmp, sizeof(tmp), "%s.tmp", path) >= (int)sizeof(tmp)) return false;
	FILE* f = fopen(tmp, "w");
	if (!f) return false;
	bool ok = fwrite(text, 1, len, f) == (size_t)len;
	// Each step runs even after an earlier one fails, so the file is always closed; fsync pushes
	// the data to disk before the rename makes it visible under path.
	ok = (fflush(f) == 0) && ok;
	ok = (fsync(fileno(f)) == 0) && ok;
	ok = (fclose(f) == 0) && ok;
	// On any failure the temporary file is removed and path keeps its previous contents.
	if (!ok || rename(tmp, path) != 0) {
		unlink(tmp);
		return false;
	}
	return true;
}

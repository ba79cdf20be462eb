#ifndef TALVOK_SETTINGS_H
#define TALVOK_SETTINGS_H

// The player's settings as stored in cfg/cfg.txt: fifteen "key: value"
// lines. Parsing and writing are kept apart from Game so they can be
// tested on real files without a window.
struct Settings {
	float musicLevel;		// 0..1
	float sfxLevel;			// 0..1
	float mouseSensitivity;
	float FOV;				// vertical field of view, degrees
	int fullscreen;
	int difficulty;			// DIFF_ROOKIE .. DIFF_ACE
	int mouseMode;			// MOUSE_LOOK .. MOUSE_FOLLOW_ON
	float nebulaeDetail;	// 0..1
	int useNormalMapping;
	int useShader;
	int useOcclusionQuery;
	int invertY;
	int width;				// window size
	int height;
	int beepType;			// 0 or 1

	Settings();				// the defaults of a first start
};

// Smallest and largest window sizes we accept from the file.
enum { SETTINGS_MIN_WIDTH = 160, SETTINGS_MIN_HEIGHT = 120, SETTINGS_MAX_SIZE = 16384 };

// Applies one line; lines without a known key, or whose value does not
// parse or is not finite, leave the settings unchanged. Values out of range
// are clamped into it.
void parseSettingsLine(const char* line, Settings* s);
// Reads a whole file; false when it does not open. Lines longer than the
// line buffer are ignored whole rather than split.
bool readSettingsFile(const char* path, Settings* s);
// Writes all fifteen lines to a temporary file beside path and renames it
// over path, so a crash mid-write never leaves a truncated file.
bool writeSettingsFile(const char* path, const Settings& s);
// Formats the fifteen lines into buf (bounded); returns the length.
int formatSettings(const Settings& s, char* buf, int size);

#endif

/*
 * Tests the settings file: writeSettingsFile stores fifteen "key: value" lines, readSettingsFile
 * fills a Settings that starts at its defaults, and parseSettingsLine applies one line, clamping
 * the value to its range. Each file test gets a fresh temporary directory, which is emptied and
 * removed afterwards. sameSettings compares every field.
 */
#include "Settings.h"
#include "../test_files.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SettingsFileTest : public ::testing::Test {
protected:
	std::string dir;
	std::string path;

	void SetUp() override {
		// mkdtemp overwrites the XXXXXX in place, so tmpl then names the created directory; a
		// failed ASSERT here stops the test before it runs.
		char tmpl[] = "/tmp/talvok-settings-XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		dir = tmpl;
		path = dir + "/cfg.txt";
	}
	void TearDown() override {
		// Unlink errors are ignored because either file may not exist, and rmdir only succeeds
		// once both are gone.
		unlink(path.c_str());
		std::string tmp = path + ".tmp";
		unlink(tmp.c_str());
		rmdir(dir.c_str());
	}
	void write(const std::string& text) { testfiles::putFile(path, text); }
	std::string read() { return testfiles::readFile(path); }
};

// Floats are compared with ==, so round-trip tests must use values that survive six printed
// decimals exactly.
bool sameSettings(const Settings& a, const Settings& b) {
	return a.musicLevel == b.musicLevel && a.sfxLevel == b.sfxLevel && a.mouseSensitivity == b.mouseSensitivity &&
	       a.FOV == b.FOV && a.fullscreen == b.fullscreen && a.difficulty == b.difficulty &&
	       a.mouseMode == b.mouseMode && a.nebulaeDetail == b.nebulaeDetail &&
	       a.useNormalMapping == b.useNormalMapping && a.useShader == b.useShader &&
	       a.useOcclusionQuery == b.useOcclusionQuery && a.invertY == b.invertY && a.width == b.width &&
	       a.height == b.height && a.beepType == b.beepType;
}

}  // namespace

TEST_F(SettingsFileTest, WritesFifteenLinesAndReadsThemBack) {
	Settings s;
	// 0.25, 0.75, 2.5 and 0.125 are exact in binary, so "%f"-style text reads back bit for bit.
	s.musicLevel = 0.25f;
	s.sfxLevel = 0.75f;
	s.mouseSensitivity = 2.5f;
	s.FOV = 60;
	s.fullscreen = 1;
	s.difficulty = 2;
	s.mouseMode = 3;
	s.nebulaeDetail = 0.125f;
	s.useNormalMapping = 0;
	s.useShader = 0;
	s.useOcclusionQuery = 0;
	s.invertY = 1;
	s.width = 1280;
	s.height = 800;
	s.beepType = 0;
	ASSERT_TRUE(writeSettingsFile(path.c_str(), s));
	std::string text = read();
	// Every float, FOV included, is written with six decimals; integer fields are written as plain
	// integers.
	EXPECT_EQ(text,
	          "musicLevel: 0.250000\nsfxLevel: 0.750000\nmouseSensitivity: 2.500000\nFOV: 60.000000\n"
	          "fullscreen: 1\ndifficulty: 2\nmouseMode: 3\nnebulaeDetail: 0.125000\nuseNormalMapping: 0\n"
	          "useShader: 0\nuseOcclusionQuery: 0\ninvertY: 1\nwidth: 1280\nheight: 800\nbeepType: 0\n");
	Settings back;
	ASSERT_TRUE(readSettingsFile(path.c_str(), &back));
	EXPECT_TRUE(sameSettings(s, back));
	// No temporary file is left behind.
	EXPECT_NE(access((path + ".tmp").c_str(), F_OK), 0);
}

TEST_F(SettingsFileTest, MissingFileKeepsDefaults) {
	Settings s;
	// A missing file returns false and leaves every field at its default.
	EXPECT_FALSE(readSettingsFile(path.c_str(), &s));
	EXPECT_TRUE(sameSettings(s, Settings()));
}

TEST_F(SettingsFileTest, PartialFileKeepsOtherDefaultsAndLastRepeatWins) {
	// The second width line overrides the first, so 1280 gives way to 1024; absent keys keep their
	// defaults.
	write("width: 1280\nheight: 800\nwidth: 1024\n");
	Settings s;
	ASSERT_TRUE(readSettingsFile(path.c_str(), &s));
	EXPECT_EQ(s.width, 1024);
	EXPECT_EQ(s.height, 800);
	Settings d;
	d.width = 1024;
	d.height = 800;
	EXPECT_TRUE(sameSettings(s, d));
}

struct BadFileCase {
	const char* name;
	std::string text;
	int width, height;		// expected window size after reading
	float musicLevel;		// expected music level
};

TEST_F(SettingsFileTest, MalformedFilesKeepDefaultsOrClamp) {
	const std::string longLine(300, 'x');
	// Defaults are 950 by 650 with music at 0.5; for example, "width: 12" parses as 12 and is
	// raised to SETTINGS_MIN_WIDTH.
	const BadFileCase cases[] = {
		{"empty", "", 950, 650, 0.5f},
		{"truncated mid-key", "musicLevel: 0.3\nwid", 950, 650, 0.3f},
		{"truncated mid-value", "width: 12", SETTINGS_MIN_WIDTH, 650, 0.5f},	// clamped up to the minimum
		{"non-numbers", "width: wide\nheight: tall\nmusicLevel: loud\n", 950, 650, 0.5f},
		{"zero size", "width: 0\nheight: 0\n", SETTINGS_MIN_WIDTH, SETTINGS_MIN_HEIGHT, 0.5f},
		{"negative size", "width: -640\nheight: -480\n", SETTINGS_MIN_WIDTH, SETTINGS_MIN_HEIGHT, 0.5f},
		{"huge size", "width: 99999999\nheight: 2147483647\n", SETTINGS_MAX_SIZE, SETTINGS_MAX_SIZE, 0.5f},
		{"beyond int", "width: 99999999999999999999\nheight: -99999999999999999999\n", SETTINGS_MAX_SIZE,
		 SETTINGS_MIN_HEIGHT, 0.5f},
		{"not a finite level", "musicLevel: nan\nsfxLevel: inf\n", 950, 650, 0.5f},
		{"level out of range", "musicLevel: 7\n", 950, 650, 1.0f},
		{"key not at line start", "  width: 1280\n", 950, 650, 0.5f},
		// The tail of an overlong line must not be read as a line of its own.
		{"overlong line", longLine + "width: 1280\n" + "height: 700\n", 950, 700, 0.5f},
		{"binary junk", std::string("\0\xff\xfe width: 3\n", 14), 950, 650, 0.5f},
	};
	// Every case rewrites the same file and reads it into a new default Settings; the case name
	// labels any failure.
	for (const BadFileCase& c : cases) {
		write(c.text);
		Settings s;
		EXPECT_TRUE(readSettingsFile(path.c_str(), &s)) << c.name;
		EXPECT_EQ(s.width, c.width) << c.name;
		EXPECT_EQ(s.height, c.height) << c.name;
		EXPECT_FLOAT_EQ(s.musicLevel, c.musicLevel) << c.name;
	}
}

// One Settings takes every line in turn, so useNormalMapping, never set, keeps its default of 1.
TEST(SettingsParse, IntegerFlagsAreClampedToTheirRange) {
	Settings s;
	parseSettingsLine("beepType: 300", &s);
	EXPECT_EQ(s.beepType, 1);
	parseSettingsLine("difficulty: 9", &s);
	EXPECT_EQ(s.difficulty, 2);
	parseSettingsLine("mouseMode: 0", &s);
	EXPECT_EQ(s.mouseMode, 1);
	parseSettingsLine("FOV: 1000", &s);
	EXPECT_FLOAT_EQ(s.FOV, 170.0f);
	parseSettingsLine("useShader: 0", &s);
	EXPECT_EQ(s.useShader, 0);
	parseSettingsLine("useOcclusionQuery: 0", &s);
	EXPECT_EQ(s.useOcclusionQuery, 0);
	EXPECT_EQ(s.useNormalMapping, 1);
}

TEST_F(SettingsFileTest, UnwritableDirectoryFailsWithoutTouchingTheOldFile) {
	write("width: 1111\n");
	std::string bad = dir + "/missing-dir/cfg.txt";
	// The target directory does not exist, so the write fails, and the file already at path still
	// holds its old text.
	EXPECT_FALSE(writeSettingsFile(bad.c_str(), Settings()));
	EXPECT_EQ(read(), "width: 1111\n");
}

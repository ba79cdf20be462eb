// The multiplayer progress file "cfg/mpProgress.bn": its byte layout, the
// older format, damaged files, and the game's save and load around it.
#include "Game.h"
#include "MultiplayerProgress.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

// Appends v as four bytes, least significant first, the byte order the progress file uses. Casting
// to unsigned first makes the shift of a negative value well defined, so -1 becomes ff ff ff ff.
void putInt(Bytes& b, int v) {
	for (int i = 0; i < 4; i++) b.push_back((unsigned char)((unsigned)v >> (8 * i)));
}
// Writes the float's raw IEEE bit pattern through putInt, so 12.5f lands as its four little-endian
// bytes and not as a rounded integer.
void putFloat(Bytes& b, float f) {
	int v;
	memcpy(&v, &f, 4);
	putInt(b, v);
}
// Rebuilds an int from four little-endian bytes starting at offset at. The caller must keep at + 4
// within b.
int intAt(const Bytes& b, size_t at) {
	unsigned v = 0;
	for (int i = 0; i < 4; i++) v |= (unsigned)b[at + i] << (8 * i);
	return (int)v;
}

// Gives the writer a buffer the size of the largest possible image, then trims it to the byte
// count returned. A return of 0 leaves an empty vector.
Bytes save(const Menu& m, const Body& body) {
	Bytes b(MP_PROGRESS_MAX_BYTES);
	size_t n = writeMultiplayerProgress(m, body, b.data(), b.size());
	b.resize(n);
	return b;
}

// Appends to the faction's roster by bumping characterCount with no limit check, so callers must
// stay within MAX_CHARACTERS. snprintf cuts a name longer than the name buffer and keeps it
// terminated.
void addCharacter(Menu& m, int faction, const char* name, unsigned char shipType = 2) {
	Character& c = m.characters[faction][m.characterCount[faction]++];
	snprintf(c.name, sizeof(c.name), "%s", name);
	c.shipType = shipType;
}

// Distinct values everywhere, names of every length up to the longest.
void fillRoster(Menu& m, Body& body) {
	// A name of exactly MP_PROGRESS_NAME_MAX characters; after the reload its strlen is checked
	// against that same limit.
	const std::string longest(MP_PROGRESS_NAME_MAX, 'x');
	m.factionScore[0] = 123456;
	m.factionScore[1] = -2000;
	// The largest int for the Alien score, so a slip in sign or width in the int32 encoding would
	// show.
	m.factionScore[2] = 0x7fffffff;
	addCharacter(m, FACTION_SERVICE, "Ada", 2);
	addCharacter(m, FACTION_SERVICE, "", 3);
	addCharacter(m, FACTION_SERVICE, longest.c_str(), 0);
	addCharacter(m, FACTION_ALIEN, "Zed", 10);
	// Non-default reserved bytes on a later faction's character make each byte of its five-byte
	// header tell apart from the defaults.
	m.characters[FACTION_ALIEN][0].reservedA = 7;
	m.characters[FACTION_ALIEN][0].reservedB = 200;
	m.characters[FACTION_ALIEN][0].ownsEris = 1;
	body.plasmaGun.owned = 1;
	body.plasmaGun.ammo = 37.5f;
	// Ammo is stored even when the weapon is not owned.
	body.chaingun.owned = 0;
	body.chaingun.ammo = 250.0f;
}

// Values a load must not touch where the file says nothing.
void fillSentinels(Menu& m, Body& body) {
	// A score of -77, a count of 3 and "old" names mark every field that a load left alone.
	for (int f = 0; f < FACTION_COUNT; f++) {
		m.factionScore[f] = -77;
		m.characterCount[f] = 3;
		for (int i = 0; i < MAX_CHARACTERS; i++) snprintf(m.characters[f][i].name, CHARACTER_NAME_LENGTH, "old%d%d", f, i);
	}
	body.plasmaGun.owned = 9;
	body.plasmaGun.ammo = 9.0f;
	body.chaingun.owned = 9;
	body.chaingun.ammo = 9.0f;
}

}  // namespace

// With no characters each faction takes eight bytes, so the image is 4 version bytes + 3 * 8 + 2 *
// 8 weapon bytes = 44.
TEST(MpProgressFile, EmptyRosterIs44Bytes) {
	Menu m;
	Body body;
	m.factionScore[1] = 5;
	body.chaingun.owned = 1;
	body.chaingun.ammo = 12.5f;
	Bytes b = save(m, body);
	Bytes want;
	putInt(want, 5);
	for (int f = 0; f < 3; f++) {
		// The score of faction f, then the count byte with its three spare bytes, written here as
		// one zero int.
		putInt(want, f == 1 ? 5 : 0);
		putInt(want, 0);	// count 0 and three zero spare bytes
	}
	putInt(want, 0);		// plasma gun not owned
	putFloat(want, 0.0f);
	putInt(want, 1);
	putFloat(want, 12.5f);
	ASSERT_EQ(44u, b.size());
	EXPECT_EQ(want, b);
}

TEST(MpProgressFile, OneServiceCharacterBytesFollowTheCount) {
	Menu m;
	Body body;
	addCharacter(m, FACTION_SERVICE, "Kira");	// the defaults: ship 2, Aphex, no Eris, B 2, A 0
	Bytes b = save(m, body);
	ASSERT_EQ(44u + 5 + 4 + 4, b.size());
	EXPECT_EQ(1, b[8]);	// the Service count
	// The character header is the ship, Aphex, Eris, B and A bytes, then a 32-bit name length (4),
	// then the name bytes with no terminator: 5 + 4 + 4 = 13 bytes.
	const unsigned char want[] = {2, 1, 0, 2, 0, 4, 0, 0, 0, 'K', 'i', 'r', 'a'};
	EXPECT_EQ(0, memcmp(want, b.data() + 12, sizeof(want)));
	// 12 + 13 = 25, where the next faction's score begins.
	EXPECT_EQ(0, intAt(b, 25));	// then the Pirate score
}

TEST(MpProgressFile, SaveLoadSaveIsByteExact) {
	Menu m;
	Body body;
	fillRoster(m, body);
	Bytes first = save(m, body);
	Menu m2;
	Body body2;
	// Filling the target with sentinels proves the load overwrote every field, so saving it again
	// must reproduce the first image byte for byte.
	fillSentinels(m2, body2);
	EXPECT_TRUE(readMultiplayerProgress(first.data(), first.size(), m2, body2));
	EXPECT_EQ(first, save(m2, body2));
	EXPECT_EQ(3, m2.characterCount[FACTION_SERVICE]);
	EXPECT_EQ(0, m2.characterCount[FACTION_PIRATE]);
	EXPECT_STREQ("Zed", m2.characters[FACTION_ALIEN][0].name);
	EXPECT_EQ(200, m2.characters[FACTION_ALIEN][0].reservedB);
	EXPECT_EQ(MP_PROGRESS_NAME_MAX, (int)strlen(m2.characters[FACTION_SERVICE][2].name));
	EXPECT_EQ(0x7fffffff, m2.factionScore[2]);
	EXPECT_FLOAT_EQ(250.0f, body2.chaingun.ammo);
	// A full roster with the longest names fits the largest image exactly.
	Menu full;
	for (int f = 0; f < FACTION_COUNT; f++)
		for (int i = 0; i < MAX_CHARACTERS; i++) addCharacter(full, f, std::string(60, 'n').c_str());
	EXPECT_EQ((size_t)MP_PROGRESS_MAX_BYTES, save(full, body).size());
	// One byte short of the full image and the writer returns 0 instead of writing part of it.
	Bytes small(MP_PROGRESS_MAX_BYTES - 1);
	EXPECT_EQ(0u, writeMultiplayerProgress(full, body, small.data(), small.size()));
}

// A 23-byte image with no version: a Service score, the ship type, Aphex and Eris bytes, then two
// owned/ammo pairs of 8 bytes each, so 4 + 3 + 16 = 23.
TEST(MpProgressFile, OlderFormatBecomesOneServiceCharacter) {
	Bytes b;
	putInt(b, 1000);
	b.push_back(3);		// ship type
	b.push_back(0);		// no Aphex
	b.push_back(1);		// Eris
	putInt(b, 1);
	putFloat(b, 40.0f);
	putInt(b, 1);
	putFloat(b, 75.0f);
	ASSERT_EQ(23u, b.size());
	Menu m;
	Body body;
	addCharacter(m, FACTION_PIRATE, "Stays");
	m.factionScore[FACTION_PIRATE] = 5;
	EXPECT_TRUE(readMultiplayerProgress(b.data(), b.size(), m, body));
	EXPECT_EQ(1000, m.factionScore[FACTION_SERVICE]);
	EXPECT_EQ(1, m.characterCount[FACTION_SERVICE]);
	const Character& c = m.characters[FACTION_SERVICE][0];
	EXPECT_STREQ(MP_PROGRESS_DEFAULT_NAME, c.name);
	EXPECT_EQ(9u, strlen(MP_PROGRESS_DEFAULT_NAME));
	EXPECT_EQ(3, c.shipType);
	EXPECT_EQ(0, c.ownsAphex);
	EXPECT_EQ(1, c.ownsEris);
	EXPECT_EQ(1, body.plasmaGun.owned);
	EXPECT_FLOAT_EQ(40.0f, body.plasmaGun.ammo);
	EXPECT_FLOAT_EQ(75.0f, body.chaingun.ammo);
	// Other factions keep theirs; saved again it is a version-5 file.
	EXPECT_EQ(1, m.characterCount[FACTION_PIRATE]);
	EXPECT_EQ(5, m.factionScore[FACTION_PIRATE]);
	Bytes again = save(m, body);
	// The first int of a fresh save is the version, 5.
	EXPECT_EQ(5, intAt(again, 0));
}

TEST(MpProgressFile, OtherVersionsChangeNothing) {
	// Each of these values differs from 5, the version the save writes; reading any of them must
	// still report success and change nothing.
	for (int version : {4, 6, 0, -1, 999}) {
		Menu m, base;
		Body body, baseBody;
		fillSentinels(m, body);
		fillSentinels(base, baseBody);
		Menu full;
		Body fullBody;
		fillRoster(full, fullBody);
		Bytes b = save(full, fullBody);
		// The low byte takes the version and the upper three bytes are sign-filled, so 4, 6, 0 and
		// -1 are stored as themselves.
		b[0] = (unsigned char)version;
		b[1] = b[2] = b[3] = (unsigned char)(version < 0 ? 0xff : 0);
		// The load reports success yet must leave every sentinel, compared through the saved
		// images.
		EXPECT_TRUE(readMultiplayerProgress(b.data(), b.size(), m, body));
		EXPECT_EQ(save(base, baseBody), save(m, body)) << version;
	}
}

// Every cut of a sound file, and damaged values: what comes before the
// damage is loaded, the rest keeps its value, nothing reads past the end.
TEST(MpProgressFile, TruncatedFilesLoadTheWholePart) {
	Menu full;
	Body fullBody;
	fillRoster(full, fullBody);
	Bytes b = save(full, fullBody);
	// Offsets in this file: Service score 4, count 8, characters from 12
	// ("Ada" 12 bytes, "" 9, 49 x's 58), Pirate score 91, count 95, Alien
	// score 99, count 103, "Zed" 107, weapons 119 and 127, end 135.
	ASSERT_EQ(135u, b.size());
	// One row per cut length: the expected scores and counts, and whether each weapon's ammo came
	// from the file (37.5 or 250) or kept the sentinel 9.
	struct Case {
		size_t cut;
		int serviceScore, serviceCount, pirateScore, pirateCount, alienScore, alienCount;
		bool plasma, chaingun;	// taken from the file
	} cases[] = {
		{0, -77, 3, -77, 3, -77, 3, false, false},
		{3, -77, 3, -77, 3, -77, 3, false, false},
		{4, -77, 3, -77, 3, -77, 3, false, false},		// version only
		{7, -77, 3, -77, 3, -77, 3, false, false},
		{8, 123456, 3, -77, 3, -77, 3, false, false},	// score whole, count cut
		{12, 123456, 0, -77, 3, -77, 3, false, false},	// count read, no character yet
		{23, 123456, 0, -77, 3, -77, 3, false, false},	// first name one byte short
		{24, 123456, 1, -77, 3, -77, 3, false, false},
		{33, 123456, 2, -77, 3, -77, 3, false, false},
		{90, 123456, 2, -77, 3, -77, 3, false, false},
		{91, 123456, 3, -77, 3, -77, 3, false, false},
		{95, 123456, 3, -2000, 3, -77, 3, false, false},
		{99, 123456, 3, -2000, 0, -77, 3, false, false},
		{107, 123456, 3, -2000, 0, 0x7fffffff, 0, false, false},
		{119, 123456, 3, -2000, 0, 0x7fffffff, 1, false, false},
		{126, 123456, 3, -2000, 0, 0x7fffffff, 1, false, false},
		{127, 123456, 3, -2000, 0, 0x7fffffff, 1, true, false},
		{134, 123456, 3, -2000, 0, 0x7fffffff, 1, true, false},
		{135, 123456, 3, -2000, 0, 0x7fffffff, 1, true, true},
	};
	for (const Case& c : cases) {
		// A copy on the heap of exactly the cut length, so a read past it
		// shows under the address sanitiser.
		unsigned char* image = (unsigned char*)malloc(c.cut ? c.cut : 1);
		memcpy(image, b.data(), c.cut);
		Menu m;
		Body body;
		fillSentinels(m, body);
		// Only the complete 135-byte image returns true. A count becomes the number of characters
		// read whole: cut 24 holds "Ada" and gives 1, while a cut inside the count itself (cut 8)
		// keeps the sentinel 3.
		bool whole = readMultiplayerProgress(image, c.cut, m, body);
		free(image);
		EXPECT_EQ(c.cut == b.size(), whole) << c.cut;
		EXPECT_EQ(c.serviceScore, m.factionScore[0]) << c.cut;
		EXPECT_EQ(c.serviceCount, m.characterCount[0]) << c.cut;
		EXPECT_EQ(c.pirateScore, m.factionScore[1]) << c.cut;
		EXPECT_EQ(c.pirateCount, m.characterCount[1]) << c.cut;
		EXPECT_EQ(c.alienScore, m.factionScore[2]) << c.cut;
		EXPECT_EQ(c.alienCount, m.characterCount[2]) << c.cut;
		EXPECT_FLOAT_EQ(c.plasma ? 37.5f : 9.0f, body.plasmaGun.ammo) << c.cut;
		EXPECT_FLOAT_EQ(c.chaingun ? 250.0f : 9.0f, body.chaingun.ammo) << c.cut;
		// Counted characters are whole ones from the file.
		for (int i = 0; c.cut >= 12 && i < m.characterCount[0]; i++)
			EXPECT_STREQ(full.characters[0][i].name, m.characters[0][i].name) << c.cut;
	}
}

TEST(MpProgressFile, CorruptValuesStopTheLoadThere) {
	Menu full;
	Body fullBody;
	fillRoster(full, fullBody);
	const Bytes sound = save(full, fullBody);
	const float nan = std::numeric_limits<float>::quiet_NaN();
	// Fields hit below: count at 8, first name length at 12 + 5 = 17, third at 33 + 5 = 38, plasma
	// ammo at 119 + 4 = 123, chaingun ammo at 127 + 4 = 131.
	struct Case {
		const char* what;
		size_t at;
		int value;			// int32 written at the offset
		bool isFloat;
		float f;
		int serviceCount, pirateScore;
		bool plasma, chaingun;
	} cases[] = {
		{"Service count 4", 8, 4, false, 0, 3, -77, false, false},
		{"Service count 255", 8, 255, false, 0, 3, -77, false, false},
		{"first name length 50", 17, 50, false, 0, 0, -77, false, false},
		{"first name length -1", 17, -1, false, 0, 0, -77, false, false},
		{"first name length huge", 17, 0x7fffffff, false, 0, 0, -77, false, false},
		{"third name length 50", 38, 50, false, 0, 2, -77, false, false},
		{"spare count bytes set", 8, 0x01020300 | 3, false, 0, 3, -2000, true, true},
		{"plasma ammo NaN", 123, 0, true, nan, 3, -2000, false, false},
		{"plasma ammo negative", 123, 0, true, -1.0f, 3, -2000, false, false},
		{"chaingun ammo infinite", 131, 0, true, std::numeric_limits<float>::infinity(), 3, -2000, true, false},
	};
	// A count above what the roster takes keeps the sentinel 3. A bad name length leaves the count
	// at the characters read before it. Set spare bytes beside a valid count are ignored, so the
	// whole file loads.
	for (const Case& c : cases) {
		Bytes b = sound;
		int v = c.value;
		if (c.isFloat) memcpy(&v, &c.f, 4);
		// Overwrites the four little-endian bytes at the offset; a float case writes its bit
		// pattern.
		for (int i = 0; i < 4; i++) b[c.at + i] = (unsigned char)((unsigned)v >> (8 * i));
		Menu m;
		Body body;
		fillSentinels(m, body);
		// The return value is not checked here; these cases test only what got loaded.
		readMultiplayerProgress(b.data(), b.size(), m, body);
		EXPECT_EQ(123456, m.factionScore[0]) << c.what;
		EXPECT_EQ(c.serviceCount, m.characterCount[0]) << c.what;
		EXPECT_EQ(c.pirateScore, m.factionScore[1]) << c.what;
		EXPECT_FLOAT_EQ(c.plasma ? 37.5f : 9.0f, body.plasmaGun.ammo) << c.what;
		EXPECT_FLOAT_EQ(c.chaingun ? 250.0f : 9.0f, body.chaingun.ammo) << c.what;
		// NaN, negative or infinite ammo is refused, so both ammo values stay finite.
		EXPECT_TRUE(std::isfinite(body.plasmaGun.ammo) && std::isfinite(body.chaingun.ammo)) << c.what;
		// Every name, loaded or not, stays terminated inside its buffer.
		for (int f = 0; f < FACTION_COUNT; f++)
			for (int i = 0; i < MAX_CHARACTERS; i++)
				EXPECT_LT(strlen(m.characters[f][i].name), (size_t)CHARACTER_NAME_LENGTH) << c.what;
	}
}

// ---------------------------------------------------------------------------
// The game's file in cfg/

namespace {

// Runs each test in its own temporary directory, so the game's relative cfg/mpProgress.bn path
// lands there and no test sees another's file. SetUp changes into the directory before it creates
// the Game, and TearDown deletes the Game before it goes back and removes the directory.
class MpProgressGame : public ::testing::Test {
protected:
	std::string dir;
	char oldDir[4096];
	Game* g = nullptr;

	void SetUp() override {
		ASSERT_NE(getcwd(oldDir, sizeof(oldDir)), nullptr);
		char tmpl[] = "/tmp/talvok-mpprogress-XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		dir = tmpl;
		ASSERT_EQ(chdir(dir.c_str()), 0);
		g = new Game();
	}
	void TearDown() override {
		delete g;
		ASSERT_EQ(chdir(oldDir), 0);
		std::string cmd = "rm -rf '" + dir + "'";
		EXPECT_EQ(system(cmd.c_str()), 0);
	}
	// Returns an empty vector for a missing file, so an absent file compares equal to Bytes().
	Bytes readFile(const char* path) {
		Bytes b;
		FILE* f = fopen(path, "rb");
		if (!f) return b;
		int c;
		while ((c = fgetc(f)) != EOF) b.push_back((unsigned char)c);
		fclose(f);
		return b;
	}
	void writeFile(const char* path, const Bytes& b) {
		// If cfg already exists, mkdir fails and nothing changes, which is harmless.
		mkdir("cfg", 0777);
		FILE* f = fopen(path, "wb");
		ASSERT_NE(f, nullptr);
		fwrite(b.data(), 1, b.size(), f);
		fclose(f);
	}
};

}  // namespace

TEST_F(MpProgressGame, SavedFileLoadsIntoAFreshGameAndSavesIdentically) {
	fillRoster(g->menu, g->player.body);
	ASSERT_TRUE(g->saveMultiplayerProgress());
	Bytes first = readFile("cfg/mpProgress.bn");
	EXPECT_EQ(save(g->menu, g->player.body), first);
	// The save writes a .tmp file and renames it over the real one, so the temporary name must be
	// gone afterwards.
	EXPECT_EQ(Bytes(), readFile("cfg/mpProgress.bn.tmp"));	// renamed, not left behind
	delete g;
	g = new Game();
	g->loadMultiplayerProgress();
	EXPECT_EQ(3, g->menu.characterCount[FACTION_SERVICE]);
	ASSERT_TRUE(g->saveMultiplayerProgress());
	EXPECT_EQ(first, readFile("cfg/mpProgress.bn"));
}

TEST_F(MpProgressGame, LoadingTwiceIsLoadingOnce) {
	Menu m;
	Body body;
	fillRoster(m, body);
	writeFile("cfg/mpProgress.bn", save(m, body));
	g->loadMultiplayerProgress();
	Bytes once = save(g->menu, g->player.body);
	g->loadMultiplayerProgress();
	EXPECT_EQ(once, save(g->menu, g->player.body));
	EXPECT_EQ(save(m, body), once);
	// A load that matches the file leaves nothing unsaved.
	EXPECT_FALSE(g->multiplayerProgressUnsaved());
}

TEST_F(MpProgressGame, MissingFileLeavesTheValues) {
	fillRoster(g->menu, g->player.body);
	Bytes before = save(g->menu, g->player.body);
	// With no file present, the load keeps the values already in memory.
	g->loadMultiplayerProgress();
	EXPECT_EQ(before, save(g->menu, g->player.body));
}

// Reconnecting must not replace a session's roster or scores by the older
// file; they are written instead.
TEST_F(MpProgressGame, UnsavedChangesAreKeptAndWrittenOnReconnect) {
	addCharacter(g->menu, FACTION_PIRATE, "First");
	// Saving and then loading sets a clean baseline, with nothing unsaved.
	ASSERT_TRUE(g->saveMultiplayerProgress());
	g->loadMultiplayerProgress();
	EXPECT_FALSE(g->multiplayerProgressUnsaved());
	struct Change {
		const char* what;
		void (*apply)(Game*);
	} changes[] = {
		{"character added", [](Game* x) { addCharacter(x->menu, FACTION_ALIEN, "New"); }},
		{"character deleted", [](Game* x) { x->menu.characterCount[FACTION_PIRATE] = 0; }},
		{"score changed", [](Game* x) { x->menu.factionScore[FACTION_SERVICE] += 1000; }},
	};
	for (const Change& c : changes) {
		c.apply(g);
		EXPECT_TRUE(g->multiplayerProgressUnsaved()) << c.what;
		Bytes session = save(g->menu, g->player.body);
		// With unsaved roster or score changes, the load writes the session instead of reading the
		// file, so both memory and the file match the session.
		g->loadMultiplayerProgress();	// "Connect" again
		EXPECT_EQ(session, save(g->menu, g->player.body)) << c.what;
		EXPECT_EQ(session, readFile("cfg/mpProgress.bn")) << c.what;
		EXPECT_FALSE(g->multiplayerProgressUnsaved()) << c.what;
	}
	// Weapons alone are no session change: the file's are loaded.
	g->player.body.chaingun.ammo = 3.0f;
	EXPECT_FALSE(g->multiplayerProgressUnsaved());
	g->loadMultiplayerProgress();
	// The file holds the default chaingun ammo of 0, which replaces the 3.0 set in memory.
	EXPECT_FLOAT_EQ(0.0f, g->player.body.chaingun.ammo);
}

// A failed write leaves the previous file whole.
TEST_F(MpProgressGame, FailedSaveKeepsThePreviousFile) {
	addCharacter(g->menu, FACTION_SERVICE, "Kept");
	ASSERT_TRUE(g->saveMultiplayerProgress());
	Bytes before = readFile("cfg/mpProgress.bn");
	// A directory at the temporary path makes the write fail before any rename.
	ASSERT_EQ(0, mkdir("cfg/mpProgress.bn.tmp", 0777));	// the temporary name cannot be a file
	addCharacter(g->menu, FACTION_SERVICE, "Lost");
	EXPECT_FALSE(g->saveMultiplayerProgress());
	EXPECT_EQ(before, readFile("cfg/mpProgress.bn"));
	// The failed save leaves the change pending.
	EXPECT_TRUE(g->multiplayerProgressUnsaved());
}

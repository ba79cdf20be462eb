// The audio service on openal-soft's null device (real sources, buffers and
// gains, no audio hardware), plus two runs in a child process: one with no
// usable device and one through the wave driver to check that an effect
// really reaches the output.
#include "SoundSystem.h"
#include "child_exec.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Built from the TALVOK_SOURCE_DIR macro rather than from the working directory, which SetUp and
// the child runs move.
const std::string FIXTURES = std::string(TALVOK_SOURCE_DIR) + "/tests/fixtures/";
const std::string MONO = FIXTURES + "tone_mono.ogg";
const std::string STEREO = FIXTURES + "tone_stereo.ogg";

// Streams the whole file through the read buffer in binary mode, so the copied Ogg data is not
// altered by any newline translation.
void copyFile(const std::string& from, const std::string& to) {
	std::ifstream in(from, std::ios::binary);
	std::ofstream out(to, std::ios::binary);
	out << in.rdbuf();
}

// A working directory holding every file of the effect and voice tables
// (each a copy of the mono tone), as the game's data directory would.
std::string makeSoundDir() {
	// mkdtemp rewrites the XXXXXX in place, so the template must be a writable array and not a
	// string literal.
	char tmpl[] = "/tmp/talvok_sounds_XXXXXX";
	std::string dir = mkdtemp(tmpl);
	// Only the Sounds subdirectory is made, because the table paths are relative and sit under it
	// (for example "Sounds/laser_explosion.ogg"); table entries with a null path are skipped.
	mkdir((dir + "/Sounds").c_str(), 0755);
	for (int i = 0; i < SFX_COUNT; i++)
		if (soundEffectTable[i].path) copyFile(MONO, dir + "/" + soundEffectTable[i].path);
	for (int i = 0; i < VOICE_FIXED_COUNT; i++)
		if (fixedVoiceTable[i]) copyFile(MONO, dir + "/" + fixedVoiceTable[i]);
	return dir;
}

void removeDir(const std::string& dir) {
	// The directory comes from mkdtemp, whose name holds no quote, so wrapping it in single quotes
	// is enough for the shell.
	std::string cmd = "rm -rf '" + dir + "'";
	if (system(cmd.c_str()) != 0) fprintf(stderr, "could not remove %s\n", dir.c_str());
}

float gainOf(ALuint source) {
	// Starts at -1 so that a failed query, which leaves g unwritten, fails every range check these
	// tests make on gains.
	ALfloat g = -1.0f;
	alGetSourcef(source, AL_GAIN, &g);
	return g;
}

ALint intOf(ALuint source, ALenum what) {
	// The same -1 sentinel as in gainOf; no AL source state, looping flag or buffer name checked
	// here equals it.
	ALint v = -1;
	alGetSourcei(source, what, &v);
	return v;
}

bool playing(ALuint source) {
	return intOf(source, AL_SOURCE_STATE) == AL_PLAYING;
}

// Runs this test binary again, only the named test, with extra environment
// variables and working directory; returns the exit status and the child's
// stderr. OpenAL reads its configuration once per process, so the drivers
// can only be chosen this way.
int runChild(const char* test, const std::vector<std::pair<std::string, std::string> >& env, const std::string& cwd,
	std::string* errText) {
	// The child's stderr goes to a file in its working directory, and the parent reads that file
	// only after waitpid returns, so the text is complete.
	std::string errPath = cwd + "/child_stderr.txt";
	std::string filter = std::string("--gtest_filter=") + test;
	char self[4096];
	// readlink does not add a terminator, so one byte is held back and the terminator is written
	// by hand.
	ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
	if (n <= 0) return -1;
	self[n] = '\0';
	pid_t pid = fork();
	if (pid == 0) {
		// The variables are set after fork and before exec, so the new process reads them when
		// OpenAL first loads its configuration, and the parent's environment stays untouched.
		for (const auto& kv : env) setenv(kv.first.c_str(), kv.second.c_str(), 1);
		// _exit skips the parent's atexit handlers and stdio flushing; 126 marks a failed setup
		// and 127 a return from execBuilt, so the two can be told apart in the status.
		if (chdir(cwd.c_str()) != 0) _exit(126);
		if (!freopen(errPath.c_str(), "w", stderr)) _exit(126);
		if (!freopen("/dev/null", "w", stdout)) _exit(126);
		testexec::execBuilt({self, filter});
		_exit(127);
	}
	int status = 0;
	waitpid(pid, &status, 0);
	std::ifstream in(errPath);
	errText->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	// Follows the shell convention: a normal exit gives its code, and death by a signal gives 128
	// plus the signal, so SIGSEGV (11) reports 139.
	return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}

// Each test gets a fresh sound directory and a SoundSystem opened on it, and TearDown shuts the
// system down and deletes the directory.
class Sound : public ::testing::Test {
protected:
	std::string dir;
	SoundSystem sound;
	void SetUp() override {
		// The last argument 0 keeps an ALSOFT_DRIVERS value already present in the environment;
		// the null driver is used only when none is set.
		setenv("ALSOFT_DRIVERS", "null", 0);
		dir = makeSoundDir();
		char old[4096];
		ASSERT_NE(getcwd(old, sizeof old), nullptr);
		ASSERT_EQ(chdir(dir.c_str()), 0);
		sound.Init();	// the table paths are relative to the working directory
		// The old directory is restored before the open checks, so a failed Init does not leave
		// later tests inside the temporary directory.
		ASSERT_EQ(chdir(old), 0);
		ASSERT_TRUE(sound.isOpen());
		ASSERT_TRUE(sound.initialised);
	}
	void TearDown() override {
		sound.Shutdown();
		removeDir(dir);
	}
	// Channels 0 to 3 exist after Init; channel 4 is the level channel.
	ALuint channel(int ch) { return sound.voiceSources[ch]; }
	void loadLevelVoices(int count) {
		// The buffer table must be set up before LoadVoice; level voice i gets id VOICE_COMMANDER
		// + i, so a count of 2 gives ids 63 and 64.
		sound.initVoiceBuffers(count, 1);
		for (int i = 0; i < count; i++) sound.LoadVoice(MONO.c_str(), VOICE_COMMANDER + i);
	}
};

TEST(SoundChannels, VoiceIdsMapToTheirChannels) {
	SoundSystem s;
	struct Case {
		int id, channel;
	};
	// The expected mapping is: ids up to 5 and every negative id go to 0, 6 to 9 go to 1, 10 to 47
	// go to 2, 48 goes back to 0, 49 to 62 go to 3, and 63 and above go to 4.
	const Case cases[] = {
		{-7, 0}, {-1, 0}, {0, 0}, {5, 0}, {6, 1}, {9, 1}, {10, 2}, {31, 2}, {47, 2},
		{48, 0}, {49, 3}, {62, 3}, {63, 4}, {64, 4}, {100000, 4},
	};
	for (const Case& c : cases) EXPECT_EQ(s.getSourceFromVoice(c.id), c.channel) << "voice " << c.id;
}

TEST(SoundChannels, ServiceWithoutInitIsSilentAndSafe) {
	// No Init is called, so each call below must do nothing and leave the music state at its
	// defaults: no current slot, and crossfade at 1.
	SoundSystem s;
	EXPECT_FALSE(s.isOpen());
	EXPECT_TRUE(s.checkForVoiceSilence());
	s.PlaySound(SFX_PICKUP);
	s.PlayVoice(63);
	s.StopVoice(-1);
	s.SetGain(SFX_DRONE_LOOP, 1.0f);
	s.LoadTrack(MONO.c_str());
	for (int i = 0; i < 5; i++) s.update();
	EXPECT_EQ(s.currentMusicSlot, -1);
	EXPECT_FLOAT_EQ(s.crossfade, 1.0f);
}

TEST_F(Sound, InitLoadsTheEffectTableWithOwnSourcesOnlyWhereListed) {
	for (int id = 0; id < SFX_COUNT; id++) {
		const EffectEntry& e = soundEffectTable[id];
		bool loaded = e.load != EFFECT_NONE;
		EXPECT_EQ(sound.getSoundBuffer(id) != 0, loaded) << "effect " << id;
		// A separate source exists only for the two own-source load kinds, and it must already
		// hold that effect's buffer.
		bool own = e.load == EFFECT_OWN_SOURCE || e.load == EFFECT_OWN_SOURCE_SET;
		EXPECT_EQ(sound.effectSources[id] != 0, own) << "effect " << id;
		if (own) EXPECT_EQ((ALuint)intOf(sound.effectSources[id], AL_BUFFER), sound.effectBuffers[id]) << id;
	}
	EXPECT_EQ(sound.effectSources[SFX_LASER_BLUE], 0u);
	EXPECT_STREQ(soundEffectTable[SFX_LASER_EXPLOSION].path, "Sounds/laser_explosion.ogg");
	ALuint engine = sound.effectSources[SFX_ENGINE_LOOP];
	EXPECT_EQ(intOf(engine, AL_LOOPING), AL_TRUE);
	EXPECT_FLOAT_EQ(gainOf(engine), 0.0f);
	ALfloat pitch = 0;
	alGetSourcef(engine, AL_PITCH, &pitch);
	EXPECT_FLOAT_EQ(pitch, 0.3f);
	EXPECT_EQ(intOf(sound.effectSources[SFX_DRONE_LOOP], AL_LOOPING), AL_TRUE);

	// Ids 31 and 32 of the 63 fixed voices are expected to have no buffer.
	EXPECT_EQ(sound.voiceCount, 63);
	EXPECT_EQ(sound.musicSlotCount, 2);
	for (int id = 0; id < VOICE_FIXED_COUNT; id++)
		EXPECT_EQ(sound.voiceBuffers[id] != 0, id != 31 && id != 32) << "voice " << id;
	for (int ch = 0; ch < 4; ch++) EXPECT_NE(channel(ch), 0u) << "channel " << ch;
	EXPECT_EQ(channel(4), 0u) << "the level channel comes with the first level voice";
}

TEST_F(Sound, VoicesInterruptOnlyTheirOwnChannel) {
	// Voices 15 and 12 both map to channel 2, so 12 replaces 15 there, while 6 goes to channel 1
	// and leaves channel 2 playing.
	sound.PlayVoice(15);
	ASSERT_TRUE(playing(channel(2)));
	sound.PlayVoice(12);
	EXPECT_EQ((ALuint)intOf(channel(2), AL_BUFFER), sound.voiceBuffers[12]);
	EXPECT_TRUE(playing(channel(2)));
	sound.PlayVoice(6);
	EXPECT_TRUE(playing(channel(1)));
	EXPECT_TRUE(playing(channel(2))) << "a channel-1 voice plays alongside channel 2";

	sound.PlayVoice(VOICE_MISSION_SUCCESS);
	// The assertions take this id as 48; it maps to channel 0 and replaces the voice there.
	sound.PlayVoice(VOICE_MISSILE_LOCK);
	EXPECT_EQ((ALuint)intOf(channel(0), AL_BUFFER), sound.voiceBuffers[48]) << "48 shares channel 0";
	EXPECT_TRUE(playing(channel(0)));
	EXPECT_EQ(sound.lastVoice, 48);
}

TEST_F(Sound, TriggerVoiceAlsoStopsTheLastVoiceCommanderDoesNot) {
	loadLevelVoices(3);
	ASSERT_NE(channel(4), 0u);
	sound.PlayVoice(6);
	sound.PlayVoice(VOICE_COMMANDER);
	EXPECT_TRUE(playing(channel(1))) << "voice 63 stops only channel 4";
	EXPECT_TRUE(playing(channel(4)));
	// Playing a level voice sets the duck target to 0.6.
	EXPECT_FLOAT_EQ(sound.duckTarget, 0.6f);

	sound.PlayVoice(6);
	sound.PlayVoice(VOICE_TRIGGER_BASE);
	EXPECT_FALSE(playing(channel(1))) << "voice 64 also stops the channel of the last voice";
	// Stopping channel 1 also detaches its buffer, so AL_BUFFER reads 0.
	EXPECT_EQ(intOf(channel(1), AL_BUFFER), 0);
	EXPECT_TRUE(playing(channel(4)));
	// Level voice ids count from 63, so id 64 plays levelVoiceBuffers[64 - 63], which is index 1.
	EXPECT_EQ((ALuint)intOf(channel(4), AL_BUFFER), sound.levelVoiceBuffers[1]);
	EXPECT_FALSE(sound.checkForVoiceSilence());
	// -1 stops every channel and resets lastVoice to -1.
	sound.StopVoice(-1);
	EXPECT_TRUE(sound.checkForVoiceSilence());
	EXPECT_EQ(sound.lastVoice, -1);
}

TEST_F(Sound, IdsOutsideTheTablesAreIgnored) {
	loadLevelVoices(2);	// level voices 63 and 64 exist, 65 does not
	sound.PlayVoice(6);
	// Each bad id must leave the state from voice 6 as it was: lastVoice stays 6 and the duck
	// target stays 1.
	const int badVoices[] = {-1, -1000, 65, 66, 1000000};
	for (int id : badVoices) {
		sound.PlayVoice(id);
		EXPECT_EQ(sound.lastVoice, 6) << "voice " << id;
		EXPECT_FLOAT_EQ(sound.duckTarget, 1.0f) << "voice " << id;
	}
	EXPECT_TRUE(playing(channel(1)));
	sound.LoadVoice(MONO.c_str(), 65);
	sound.LoadVoice(MONO.c_str(), -3);
	EXPECT_EQ(sound.levelVoiceCount, 2);

	// SFX_COUNT is one past the last valid effect id.
	const int badEffects[] = {-1, SFX_COUNT, 1000, -100000};
	for (int id : badEffects) {
		sound.PlaySound(id);
		sound.PlaySound(id, 0.5f);
		sound.StopSound(id);
		sound.SetGain(id, 1.0f);
		sound.SetPitch(id, 1.0f);
		sound.LoadSound(true, id, MONO.c_str(), 1.0f);
		sound.LoadSound(id, MONO.c_str(), 1.0f, true, 1.0f);
		EXPECT_EQ(sound.getSoundBuffer(id), 0u);
		ALuint mine = 0;
		sound.initSource(&mine, id);
		EXPECT_EQ(mine, 0u) << "effect " << id;
	}
	// Never-loaded effects play as handle 0: nothing happens.
	sound.PlaySound(11);
	// Slot 2 is past the two music slots (0 and 1), and neither -1 nor 2 may become the current
	// slot.
	sound.LoadMusic(MONO.c_str(), 2);
	sound.PlayMusic(-1);
	sound.PlayMusic(2);
	EXPECT_EQ(sound.currentMusicSlot, -1);
}

TEST_F(Sound, CallerSourcesTakeEffectBuffers) {
	ALuint mine = 0;
	// initSource fills a source the caller owns with the effect's buffer at gain 1, which is why
	// the test deletes it itself at the end.
	sound.initSource(&mine, SFX_LASER_BLUE);
	ASSERT_NE(mine, 0u);
	EXPECT_EQ((ALuint)intOf(mine, AL_BUFFER), sound.effectBuffers[SFX_LASER_BLUE]);
	EXPECT_FLOAT_EQ(gainOf(mine), 1.0f);
	sound.PlaySound(mine, 0.5f);
	EXPECT_TRUE(playing(mine));
	// Playing on the caller's source sets its gain to sfxLevel times the volume.
	EXPECT_FLOAT_EQ(gainOf(mine), sound.sfxLevel * 0.5f);
	// setSource stops the source before binding the new buffer.
	sound.setSource(&mine, SFX_SHIELD_HIT);
	EXPECT_FALSE(playing(mine));
	EXPECT_EQ((ALuint)intOf(mine, AL_BUFFER), sound.effectBuffers[SFX_SHIELD_HIT]);
	sound.PlaySound(mine, -3.0f);
	EXPECT_FLOAT_EQ(gainOf(mine), 0.0f) << "a negative volume is silence, not an AL error";
	alDeleteSources(1, &mine);
}

TEST_F(Sound, LoadTrackAlternatesSlotsAndFreesTheReplacedBuffer) {
	// Tracks take slots 0, 1, 0, 1 in turn, and each load into a slot replaces the buffer that
	// slot held before.
	sound.LoadTrack(MONO.c_str());
	EXPECT_EQ(sound.currentMusicSlot, 0);
	ALuint first = sound.musicBuffers[0];
	ASSERT_NE(first, 0u);
	EXPECT_TRUE(playing(sound.musicSources[0]));
	EXPECT_EQ(intOf(sound.musicSources[0], AL_LOOPING), AL_TRUE);

	sound.LoadTrack(STEREO.c_str());
	EXPECT_EQ(sound.currentMusicSlot, 1);
	EXPECT_TRUE(playing(sound.musicSources[0])) << "the old track keeps playing while it fades";
	EXPECT_TRUE(playing(sound.musicSources[1]));

	sound.LoadTrack(MONO.c_str());
	EXPECT_EQ(sound.currentMusicSlot, 0);
	EXPECT_NE(sound.musicBuffers[0], 0u);
	EXPECT_EQ((ALuint)intOf(sound.musicSources[0], AL_BUFFER), sound.musicBuffers[0]);
	// OpenAL may hand the freed name out again; either way it was freed.
	EXPECT_TRUE(!alIsBuffer(first) || sound.musicBuffers[0] == first) << "the third load deletes slot 0's old buffer";
	EXPECT_STREQ(sound.trackPath, MONO.c_str());

	std::string longPath(300, 'a');
	// The stored path is cut to 99 characters, and the slot still advances to 1 even though the
	// file does not exist.
	sound.LoadTrack(longPath.c_str());
	EXPECT_EQ(strlen(sound.trackPath), 99u);
	EXPECT_EQ(sound.currentMusicSlot, 1);
	EXPECT_EQ(sound.musicBuffers[1], 0u) << "a missing track leaves the slot empty";
}

TEST_F(Sound, FirstTrackFadesInAndCrossfadeFollowsTheCurrentSlot) {
	sound.SetMusicLevel(0.5f);
	sound.LoadTrack(MONO.c_str());
	ALuint a = sound.musicSources[0];
	// crossfade 1 means slot 0 is silent; update moves crossfade toward 0 while slot 0 is current.
	EXPECT_FLOAT_EQ(gainOf(a), 0.0f) << "crossfade starts at 1: slot 0 silent";
	sound.update();
	float g1 = gainOf(a);
	EXPECT_GT(g1, 0.0f);
	// After one tick the gain is above 0 but below 0.1, which at music level 0.5 means crossfade
	// fell by less than 0.2.
	EXPECT_LT(g1, 0.1f);
	for (int i = 0; i < 200; i++) sound.update();
	EXPECT_NEAR(sound.crossfade, 0.0f, 1e-4f);
	EXPECT_NEAR(gainOf(a), 0.5f, 1e-4f);

	sound.LoadTrack(STEREO.c_str());
	ALuint b = sound.musicSources[1];
	// Once slot 1 is current, crossfade climbs back to 1, which silences slot 0 and raises slot 1
	// to the music level.
	for (int i = 0; i < 200; i++) sound.update();
	EXPECT_NEAR(sound.crossfade, 1.0f, 1e-4f);
	EXPECT_NEAR(gainOf(a), 0.0f, 1e-4f);
	EXPECT_NEAR(gainOf(b), 0.5f, 1e-4f);
}

TEST_F(Sound, NoCurrentSlotKeepsMixAndGainsInRange) {
	sound.SetMusicLevel(0.5f);
	sound.LoadTrack(MONO.c_str());
	sound.LoadTrack(STEREO.c_str());
	for (int i = 0; i < 5; i++) sound.update();	// mid-fade
	// The music is stopped in the middle of a fade, so update must keep crossfade within 0 to 1
	// and each slot's gain within 0 to the music level on every tick.
	sound.StopMusic();
	EXPECT_EQ(sound.currentMusicSlot, -1);
	for (int i = 0; i < 300; i++) {
		sound.update();
		ASSERT_GE(sound.crossfade, 0.0f) << "tick " << i;
		ASSERT_LE(sound.crossfade, 1.0f) << "tick " << i;
		for (int slot = 0; slot < 2; slot++) {
			float g = gainOf(sound.musicSources[slot]);
			ASSERT_GE(g, 0.0f) << "slot " << slot << " tick " << i;
			ASSERT_LE(g, 0.5f + 1e-6f) << "slot " << slot << " tick " << i << ": burst above the music level";
		}
	}
}

TEST_F(Sound, LevelVoiceDucksMusicEngineAndEffectsThenRecovers) {
	sound.SetMusicLevel(0.5f);
	sound.SetSoundLevel(0.5f);
	sound.LoadTrack(MONO.c_str());
	for (int i = 0; i < 200; i++) sound.update();
	ALuint music = sound.musicSources[0];
	ASSERT_NEAR(gainOf(music), 0.5f, 1e-4f);

	loadLevelVoices(1);
	sound.PlayVoice(VOICE_COMMANDER);
	ASSERT_TRUE(playing(channel(4)));
	// At a duck level of 0.6: music is 0.5 x 0.6 = 0.3, the engine is 0.5 x 0.6 = 0.3, and a new
	// pickup is 0.5 x 1.0 x 0.6 = 0.3.
	for (int i = 0; i < 120; i++) sound.update();	// far quicker than the 0.5 s voice
	ASSERT_FALSE(sound.checkForVoiceSilence());
	EXPECT_NEAR(sound.duckLevel, 0.6f, 0.005f);
	EXPECT_NEAR(gainOf(music), 0.3f, 0.003f);
	EXPECT_NEAR(gainOf(sound.effectSources[SFX_ENGINE_LOOP]), 0.3f, 0.003f);
	sound.PlaySound(SFX_PICKUP, 1.0f);
	EXPECT_NEAR(gainOf(sound.effectSources[SFX_PICKUP]), 0.3f, 0.003f) << "new effects are ducked";
	// A voice channel gets 1.3 times sfxLevel without ducking: 0.5 x 1.3 = 0.65, the same ratio as
	// 0.8 x 1.3 = 1.04 further down.
	EXPECT_NEAR(gainOf(channel(4)), 0.65f, 1e-5f) << "voices keep their level";

	sound.StopVoice(VOICE_COMMANDER);
	// One update after the stop is enough for the duck target to return to 1.
	sound.update();
	EXPECT_FLOAT_EQ(sound.duckTarget, 1.0f);
	float previous = gainOf(music);
	int ticks = 0;
	// Loops until duckLevel is within 0.01 of 1 and checks that the music gain never falls; the
	// 500-tick cap turns a stalled fade into the failure below instead of a hang.
	while ((fabsf(sound.duckLevel - 1.0f) > 0.01f || sound.duckLevel < 0.95f) && ticks < 500) {
		sound.update();
		EXPECT_GE(gainOf(music), previous - 1e-6f) << "the music climbs back";
		previous = gainOf(music);
		ticks++;
	}
	ASSERT_LT(ticks, 500);
	sound.update();
	// Once settled, the gain must equal the music level exactly, with no factor left over from the
	// fade.
	EXPECT_FLOAT_EQ(gainOf(music), 0.5f) << "settled: the plain level applies";
}

TEST_F(Sound, SetSoundLevelStoresOrOnlyMovesTheEngine) {
	ALuint engine = sound.effectSources[SFX_ENGINE_LOOP];
	// With the default flag, the level is stored and pushed to the engine and to voice channels 0
	// to 3, which get 1.3 x 0.8 = 1.04.
	sound.SetSoundLevel(0.8f);
	EXPECT_FLOAT_EQ(sound.sfxLevel, 0.8f);
	EXPECT_FLOAT_EQ(gainOf(engine), 0.8f);
	for (int ch = 0; ch < 4; ch++) EXPECT_NEAR(gainOf(channel(ch)), 1.04f, 1e-6f) << "channel " << ch;

	// With false, only the engine gain moves; sfxLevel and the voice channels keep their values.
	sound.SetSoundLevel(0.3f, false);
	EXPECT_FLOAT_EQ(gainOf(engine), 0.3f);
	EXPECT_FLOAT_EQ(sound.sfxLevel, 0.8f);
	EXPECT_NEAR(gainOf(channel(0)), 1.04f, 1e-6f);

	sound.SetGain(SFX_DRONE_LOOP, 0.5f);
	// The result is 0.5 x sfxLevel 0.8 = 0.4.
	EXPECT_FLOAT_EQ(gainOf(sound.effectSources[SFX_DRONE_LOOP]), 0.4f) << "SetGain scales by sfxLevel";

	// Levels out of range (a hand-edited settings file) are held to 0..1.
	sound.SetSoundLevel(-2.0f);
	EXPECT_FLOAT_EQ(sound.sfxLevel, 0.0f);
	EXPECT_FLOAT_EQ(gainOf(engine), 0.0f);
	sound.SetMusicLevel(7.0f);
	EXPECT_FLOAT_EQ(sound.musicLevel, 1.0f);
	// NaN is held to 0 as well.
	sound.SetSoundLevel(NAN);
	EXPECT_FLOAT_EQ(sound.sfxLevel, 0.0f);
}

TEST_F(Sound, LevelVoiceTableIsRenewedPerLevel) {
	loadLevelVoices(3);
	ALuint old[3] = {sound.levelVoiceBuffers[0], sound.levelVoiceBuffers[1], sound.levelVoiceBuffers[2]};
	sound.PlayVoice(VOICE_COMMANDER);
	// Loading a new level frees the old level's buffers; an old name is counted as alive only if
	// it is still valid and was not handed out again as the new index 0.
	loadLevelVoices(1);
	int alive = 0;
	for (ALuint b : old) alive += (alIsBuffer(b) && b != sound.levelVoiceBuffers[0]) ? 1 : 0;
	EXPECT_EQ(alive, 0) << "the previous level's voices are freed";
	EXPECT_EQ(sound.levelVoiceCount, 1);
	EXPECT_FALSE(playing(channel(4)));
	sound.update();
	EXPECT_FLOAT_EQ(sound.duckTarget, 1.0f);
	// With one level voice only id 63 exists, so 64 must neither play nor duck.
	sound.PlayVoice(VOICE_TRIGGER_BASE);	// the old level's id is gone
	EXPECT_FLOAT_EQ(sound.duckTarget, 1.0f);
	sound.PlayVoice(VOICE_COMMANDER);
	EXPECT_TRUE(playing(channel(4)));
}

// ---- child-process runs --------------------------------------------------

TEST(SoundChild, NoDevice) {
	// The variable is set only by runChild, so a normal run skips this test instead of running it
	// in a process whose OpenAL configuration has already been read.
	if (!getenv("TALVOK_SOUND_CHILD")) GTEST_SKIP() << "runs only as a child of SoundProcess.NoDeviceRunsSilent";
	SoundSystem s;
	// The child's driver list names no real driver, so the device fails to open; initialised must
	// still be set, and every later call must stay silent.
	s.Init();
	ASSERT_FALSE(s.isOpen());
	ASSERT_TRUE(s.initialised);
	s.PlaySound(SFX_LASER_EXPLOSION);
	s.PlayVoice(VOICE_MISSION_SUCCESS);
	s.initVoiceBuffers(2, 1);
	// The relative path resolves against the child's working directory, which is the sound
	// directory runChild was given.
	s.LoadVoice("Sounds/vessa_success1.ogg", 63);
	s.PlayVoice(63);
	s.LoadTrack("Sounds/vessa_success1.ogg");
	for (int i = 0; i < 10; i++) s.update();
	ALuint mine = 0;
	s.initSource(&mine, SFX_LASER_BLUE);
	EXPECT_EQ(mine, 0u);
	EXPECT_TRUE(s.checkForVoiceSilence());
	s.SetSoundLevel(0.7f);
	// The level is stored even without a device.
	EXPECT_FLOAT_EQ(s.sfxLevel, 0.7f);
	s.Shutdown();
}

TEST(SoundChild, WaveOutput) {
	if (!getenv("TALVOK_SOUND_CHILD")) GTEST_SKIP() << "runs only as a child of SoundProcess.EffectReachesTheOutput";
	SoundSystem s;
	s.Init();
	ASSERT_TRUE(s.isOpen());
	s.PlaySound(SFX_LASER_EXPLOSION);
	// The effect needs time to be mixed into the file before the device closes.
	usleep(800 * 1000);	// the wave driver mixes in real time
	s.Shutdown();		// closing the device completes the file
}

TEST(SoundProcess, NoDeviceRunsSilentWithoutBlocking) {
	std::string dir = makeSoundDir();
	std::string err;
	int status = runChild("SoundChild.NoDevice",
		{{"TALVOK_SOUND_CHILD", "1"}, {"ALSOFT_DRIVERS", "no-such-driver"}, {"ALSOFT_CONF", "/dev/null"}}, dir, &err);
	EXPECT_EQ(status, 0) << err;
	// Init is expected to print this message to stderr when no device opens.
	EXPECT_NE(err.find("Problem loading open al..."), std::string::npos) << err;
	removeDir(dir);
}

TEST(SoundProcess, EffectReachesTheOutput) {
	std::string dir = makeSoundDir();
	std::string wav = dir + "/out.wav";
	std::string conf = dir + "/alsoft.conf";
	{
		std::ofstream c(conf);
		// The wave driver is asked to write 16-bit integer samples to a file in the test
		// directory; the loop below still reads 8-bit and float output.
		c << "drivers = wave\nsample-type = int16\n[wave]\nfile = " << wav << "\n";
	}
	std::string err;
	int status = runChild("SoundChild.WaveOutput",
		{{"TALVOK_SOUND_CHILD", "1"}, {"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", conf}}, dir, &err);
	ASSERT_EQ(status, 0) << err;

	std::ifstream in(wav, std::ios::binary);
	std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	// 44 bytes is the size of the minimal RIFF header with its fmt and data chunk headers.
	ASSERT_GT(bytes.size(), 44u) << "no wave output written";
	ASSERT_EQ(memcmp(bytes.data(), "RIFF", 4), 0);
	ASSERT_EQ(memcmp(bytes.data() + 8, "WAVE", 4), 0);
	// Find the fmt and data chunks rather than assume their places.
	size_t pos = 12;
	int bits = 0, format = 0;
	size_t dataStart = 0, dataSize = 0;
	// The RIFF header takes 12 bytes, and each chunk has an 8-byte header holding an ID and a
	// little-endian length.
	while (pos + 8 <= bytes.size()) {
		// The top byte is widened to uint32_t before the shift by 24, so it does not shift into
		// the sign bit of an int.
		uint32_t len = bytes[pos + 4] | (bytes[pos + 5] << 8) | (bytes[pos + 6] << 16) | ((uint32_t)bytes[pos + 7] << 24);
		if (memcmp(&bytes[pos], "fmt ", 4) == 0 && pos + 24 <= bytes.size()) {
			// Inside the chunk data, the format tag is at offset 0 and the bits per sample at
			// offset 14, which is pos + 22; a sub-format GUID starts at offset 24, which is pos +
			// 32.
			format = bytes[pos + 8] | (bytes[pos + 9] << 8);
			bits = bytes[pos + 22] | (bytes[pos + 23] << 8);
			// WAVE_FORMAT_EXTENSIBLE keeps the real format in its sub-format GUID.
			if (format == 0xFFFE && pos + 34 <= bytes.size()) format = bytes[pos + 32] | (bytes[pos + 33] << 8);
		}
		if (memcmp(&bytes[pos], "data", 4) == 0) {
			dataStart = pos + 8;
			// The size is clamped to the bytes actually read, in case the header claims more than
			// the file holds.
			dataSize = std::min<size_t>(len, bytes.size() - dataStart);
			break;
		}
		// Chunks are padded to an even length: a length of 5 moves pos by 8 + 5 + 1 = 14.
		pos += 8 + len + (len & 1);
	}
	ASSERT_GT(dataSize, 0u);
	double peak = 0.0;
	// 16-bit samples are signed and scaled by 32768, format 3 is IEEE float, and 8-bit samples are
	// unsigned and centred on 128.
	if (bits == 16) {
		for (size_t i = dataStart; i + 1 < dataStart + dataSize; i += 2) {
			int16_t v = (int16_t)(bytes[i] | (bytes[i + 1] << 8));
			peak = std::max(peak, fabs(v / 32768.0));
		}
	} else if (bits == 32 && format == 3) {
		for (size_t i = dataStart; i + 3 < dataStart + dataSize; i += 4) {
			float v;
			memcpy(&v, &bytes[i], 4);
			peak = std::max(peak, (double)fabsf(v));
		}
	} else if (bits == 8) {
		for (size_t i = dataStart; i < dataStart + dataSize; i++) peak = std::max(peak, fabs((bytes[i] - 128) / 128.0));
	} else {
		FAIL() << "unexpected wave format " << format << " with " << bits << " bits";
	}
	// The tone peaks at 0.5 and plays at sfxLevel 0.5: well above silence.
	EXPECT_GT(peak, 0.05) << "the effect never reached the output";
	// The directory is removed only when the checks above pass.
	removeDir(dir);
}

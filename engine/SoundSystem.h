#ifndef TALVOK_SOUNDSYSTEM_H
#define TALVOK_SOUNDSYSTEM_H

#include <AL/al.h>
#include <AL/alc.h>

// Effect ids. 10, 11 and 12 are never loaded.
enum {
	SFX_MENU_ROLLOVER_ON = 0,
	SFX_MENU_ROLLOVER_OFF = 1,
	SFX_ENGINE_LOOP = 2,
	SFX_LASER_BLUE = 3,
	SFX_LASER_RED = 4,
	SFX_CANNON_YELLOW = 5,
	SFX_LASER_EXPLOSION = 6,
	SFX_SHIELD_HIT = 7,
	SFX_VOID_HUM = 8,
	SFX_DRONE_LOOP = 9,
	SFX_METAL_IMPACT = 13,
	SFX_SMALL_EXPLOSION = 14,
	SFX_CAPITAL_EXPLOSION = 15,
	SFX_BULLET_GUN = 16,
	SFX_PLASMA_GUN = 17,
	SFX_LOCKING_ON = 18,
	SFX_LOCKING_LOCKED = 19,
	SFX_BEEP = 20,
	SFX_LOCKED = 21,
	SFX_MISSILE_WARNING = 22,
	SFX_MISSILE_LAUNCH = 23,
	SFX_PICKUP = 24,
	SFX_COUNT = 25
};

// Voice ids: first member of each group (callers add rand() % group size).
enum {
	VOICE_MISSION_SUCCESS = 0,
	VOICE_MISSION_FAIL = 3,
	VOICE_COMPUTER_WARNING1 = 6,
	VOICE_COMPUTER_WARNING2 = 7,
	VOICE_COMPUTER_WARNING3 = 8,
	VOICE_COMPUTER_WARNING4 = 9,
	VOICE_KILL_CHATTER = 10,
	VOICE_NICE_SHOT = 12,
	VOICE_ENEMY_AHEAD = 26,
	VOICE_IN_RANGE = 33,
	VOICE_ON_SIX = 35,
	VOICE_ON_TAIL = 36,
	VOICE_ON_LEFT = 37,
	VOICE_ON_RIGHT = 41,
	VOICE_MISSED = 44,
	VOICE_MISSILE_LOCK = 48,
	VOICE_DEATH = 49,
	VOICE_JUMP = 53,
	VOICE_PAIN = 57,
	VOICE_COMMANDER = 63,
	VOICE_TRIGGER_BASE = 64,
	VOICE_FIXED_COUNT = 63,		// fixed voices are ids 0..62
	VOICE_CHANNEL_COUNT = 5,
	VOICE_LEVEL_CHANNEL = 4		// level voices; ducks music and engine
};

enum { MUSIC_SLOT_A = 0, MUSIC_SLOT_B = 1 };

// How an effect is loaded.
enum { EFFECT_NONE = 0, EFFECT_BUFFER_ONLY = 1, EFFECT_OWN_SOURCE = 2, EFFECT_OWN_SOURCE_SET = 3 };

class EffectEntry {
public:
	const char* path;	// file relative to the working directory, null when not loaded
	int load;		// EFFECT_*
	float gain;		// own-source gain (EFFECT_OWN_SOURCE_SET)
	bool loop;		// own-source looping (EFFECT_OWN_SOURCE_SET)
	float pitch;		// own-source pitch (EFFECT_OWN_SOURCE_SET)
};

// The effect table, index = SFX_ id, and the fixed voice table, index =
// VOICE_ id (null for ids never loaded).
extern const EffectEntry soundEffectTable[SFX_COUNT];
extern const char* const fixedVoiceTable[VOICE_FIXED_COUNT];

// The game's one audio service: effects by SFX_ id, voices by VOICE_ id on
// five channels, two crossfaded music slots, and ducking of music and
// effects while a level voice speaks. When no OpenAL device opens, every
// call is a safe no-op and the game runs silent.
class SoundSystem {
public:
	ALCdevice* device;		// default output device, null when none opened
	ALCcontext* context;		// context made current by Init
	ALuint* musicBuffers;		// one buffer per music slot (0 = empty)
	ALuint* musicSources;		// one source per music slot (0 = none yet)
	ALuint* voiceBuffers;		// fixed voice buffers, index = voice id
	ALuint* voiceSources;		// the five voice channels
	ALuint* levelVoiceBuffers;	// level voice buffers, index = voice id - 63
	ALuint effectBuffers[SFX_COUNT];	// one buffer per effect id
	ALuint effectSources[SFX_COUNT];	// own source of each effect that has one
	bool initialised;		// Init has finished
	int currentMusicSlot;		// slot playing, -1 none
	int musicSlotCount;		// length of the music arrays
	int voiceCount;			// length of voiceBuffers
	int levelVoiceCount;		// length of levelVoiceBuffers
	float duckTarget;		// 0.6 while a level voice plays, else 1
	float crossfade;		// eases toward currentMusicSlot; mixes the slots
	char trackPath[100];		// path of the track last loaded by LoadTrack
	int lastVoice;			// voice id played last, -1 none
	float duckLevel;		// current ducking factor, eases toward duckTarget
	float musicLevel;		// music volume 0..1
	float sfxLevel;			// effect volume 0..1
	bool beepType;			// lock sounds: true LOCKING_ON/LOCKING_LOCKED, false BEEP/LOCKED
	float voiceLevel;		// gain last given to the voice channels (-1 never set)

	SoundSystem();

	// Start-up.
	void Init();
	bool isOpen() const;		// a device and context are working
	void SetListenerValues();
	// Releases everything and closes the device (the game never calls it;
	// it lets tests and tools end cleanly).
	void Shutdown();

	// Effects.
	void LoadSound(bool ownSource, int id, const char* path, float gain);
	void LoadSound(int id, const char* path, float gain, bool loop, float pitch);
	void PlaySound(ALuint source, float volume);
	void PlaySound(int id);
	void PlaySound(int id, float volume);
	void StopSound(int id);
	void SetPitch(int id, float pitch);
	void SetGain(int id, float g);
	ALuint getSoundBuffer(int id) const;
	void initSource(ALuint* source, int id);
	void setSource(ALuint* source, int id);

	// Voices.
	void LoadVoices();
	void initVoiceBuffers(int count, int level);
	void deleteVoiceBuffers(int level);
	void LoadVoice(const char* path, int id);
	void PlayVoice(int id);
	void StopVoice(int id);
	int getSourceFromVoice(int id) const;	// channel 0..4 of a voice id
	bool checkForVoiceSilence() const;
	void SetVoiceLevel(float gain);

	// Music.
	void initBGBuffers(int n);
	void deleteBGBuffers();
	void LoadTrack(const char* path);
	void LoadMusic(const char* path, int slot);
	void PlayMusic(int slot);
	void StopMusic();
	void SetMusicLevel(float level, bool store);
	void SetMusicLevel(float level);
	void SetSoundLevel(float level, bool store);
	void SetSoundLevel(float level);

	// Once per tick.
	void update();

private:
	bool validEffect(int id) const;
	ALuint* voiceBufferSlot(int id);	// null when id names no voice entry
	ALuint channelSource(int channel) const;
	void setGain(ALuint source, float gain);
	void stopAndUnbind(ALuint source);
	bool sourcePlaying(ALuint source) const;
	void reportNoDevice();
};

#endif

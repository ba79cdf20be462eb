/*
 * Drives the game's OpenAL audio. Init opens a device and context, loads the effects of
 * soundEffectTable and the fixed voices, and Shutdown frees them again. Effects are indexed by id
 * into effectBuffers and effectSources. Voices are routed by id onto a few channel sources, with
 * voices from level files on a channel of their own. Music alternates between two looping slots.
 * update, run each tick, eases the crossfade toward the playing slot and ducks music and effects
 * while a level voice speaks. Without a device the AL calls are skipped while the levels, slots
 * and last voice are still kept.
 */
#include "SoundSystem.h"

#include "CurveValue.h"
#include "OggLoader.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <wx/app.h>
#include <wx/notifmsg.h>

// Indexed by effect id. The load mode picks which LoadSound overload Init calls. Entries with a
// null path and EFFECT_NONE are never loaded: their buffer and source stay 0, so playing them does
// nothing.
const EffectEntry soundEffectTable[SFX_COUNT] = {
	{"Sounds/subtle_tech_rollover_07.ogg", EFFECT_BUFFER_ONLY, 1.0f, false, 1.0f},
	{"Sounds/subtle_tech_rollover_08.ogg", EFFECT_BUFFER_ONLY, 1.0f, false, 1.0f},
	{"Sounds/Vexdu Engine Loop.ogg", EFFECT_OWN_SOURCE_SET, 0.0f, true, 0.3f},
	{"Sounds/Vexdu Ship laser Blue 2.ogg", EFFECT_BUFFER_ONLY, 1.0f, false, 1.0f},
	{"Sounds/Vexdu Ship Laser Red 2.ogg", EFFECT_BUFFER_ONLY, 1.0f, false, 1.0f},
	{"Sounds/Vexdu Talvok Cannon Yellow.ogg", EFFECT_BUFFER_ONLY, 1.0f, false, 1.0f},
	{"Sounds/laser_explosion.ogg", EFFECT_OWN_SOURCE, 1.0f, false, 1.0f},
	{"Sounds/Vexdu Laser Colide Shield.ogg", EFFECT_BUFFER_ONLY, 1.0f, false, 1.0f},
	{"Sounds/voidhum2.ogg", EFFECT_BUFFER_ONLY, 1.0f, false, 1.0f},
	{"Sounds/drone09.ogg", EFFECT_OWN_SOURCE_SET, 0.0f, true, 1.0f},
	{nullptr, EFFECT_NONE, 1.0f, false, 1.0f},
	{nullptr, EFFECT_NONE, 1.0f, false, 1.0f},
	{nullptr, EFFECT_NONE, 1.0f, false, 1.0f},
	{"Sounds/metal_big_impact_10.ogg", EFFECT_OWN_SOURCE, 1.0f, false, 1.0f},
	{"Sounds/Vexdu Small Ship Explosion.ogg", EFFECT_OWN_SOURCE, 1.0f, false, 1.0f},
	{"Sounds/Vexdu Capitol Explosion 1.ogg", EFFECT_OWN_SOURCE, 1.0f, false, 1.0f},
	{"Sounds/gun_38special_01.ogg", EFFECT_OWN_SOURCE, 1.0f, false, 1.0f},
	{"Sounds/plasmaGun.ogg", EFFECT_OWN_SOURCE, 1.0f, false, 1.0f},
	{"Sounds/LockingOn.ogg", EFFECT_BUFFER_ONLY, 1.0f, false, 1.0f},
	{"Sounds/Locking_Locked.ogg", EFFECT_BUFFER_ONLY, 1.0f, false, 1.0f},
	{"Sounds/beep_simple_10.ogg", EFFECT_BUFFER_ONLY, 1.0f, false, 1.0f},
	{"Sounds/LockingLocked.ogg", EFFECT_BUFFER_ONLY, 1.0f, false, 1.0f},
	{"Sounds/MissileLock.ogg", EFFECT_OWN_SOURCE, 1.0f, false, 1.0f},
	{"Sounds/missile_launch.ogg", EFFECT_OWN_SOURCE, 1.0f, false, 1.0f},
	{"Sounds/pickup_01.ogg", EFFECT_OWN_SOURCE, 1.0f, false, 1.0f},
};

// Indexed by voice id, and the position also fixes the channel through getSourceFromVoice. Null
// entries are skipped by LoadVoices and keep a 0 buffer.
const char* const fixedVoiceTable[VOICE_FIXED_COUNT] = {
	"Sounds/vessa_success1.ogg", "Sounds/vessa_success2.ogg", "Sounds/vessa_success3.ogg",
	"Sounds/vessa_fail1.ogg", "Sounds/vessa_fail2.ogg", "Sounds/vessa_fail3.ogg",
	"Sounds/computer_warning1.ogg", "Sounds/computer_warning2.ogg", "Sounds/computer_warning3.ogg",
	"Sounds/computer_warning4.ogg",
	"Sounds/blewaway1.ogg", "Sounds/blewaway2.ogg", "Sounds/niceshot1.ogg", "Sounds/niceshot2.ogg",
	"Sounds/niceshot3.ogg", "Sounds/toast1.ogg", "Sounds/toast2.ogg", "Sounds/greatshot1.ogg",
	"Sounds/greatshot2.ogg", "Sounds/greatshot3.ogg", "Sounds/greatshot5.ogg", "Sounds/spacetrash1.ogg",
	"Sounds/spacetrash1.ogg", "Sounds/wasted1.ogg", "Sounds/wasted2.ogg", "Sounds/wasted3.ogg",
	"Sounds/enemyahead1.ogg", "Sounds/enemyahead2.ogg", "Sounds/upahead1.ogg", "Sounds/upahead2.ogg",
	"Sounds/upahead3.ogg",
	nullptr, nullptr,
	"Sounds/inrange1.ogg", "Sounds/inrange2.ogg",
	"Sounds/onsix.ogg", "Sounds/ontail.ogg",
	"Sounds/onleft1.ogg", "Sounds/onleft2.ogg", "Sounds/onleft3.ogg", "Sounds/onleft4.ogg",
	"Sounds/onright1.ogg", "Sounds/onright2.ogg", "Sounds/onright3.ogg",
	"Sounds/itmissed1.ogg", "Sounds/itmissed2.ogg", "Sounds/missilemiss1.ogg", "Sounds/missilemiss2.ogg",
	"Sounds/missilelock1.ogg",
	"Sounds/DEATH1.ogg", "Sounds/DEATH2.ogg", "Sounds/DEATH3.ogg", "Sounds/DEATH4.ogg",
	"Sounds/jump1.ogg", "Sounds/jump2.ogg", "Sounds/jump3.ogg", "Sounds/jump4.ogg",
	"Sounds/PAIN1.ogg", "Sounds/PAIN2.ogg", "Sounds/PAIN3.ogg", "Sounds/PAIN4.ogg", "Sounds/PAIN5.ogg",
	"Sounds/PAIN6.ogg",
};

namespace {

const float DUCKED_LEVEL = 0.6f;	// music and effects while a level voice speaks
const float VOICE_BOOST = 1.3f;		// voices sit above the effect level
const float FADE_RATE = 1.1f;		// easing factor of crossfade and ducking
// Cap on the slots initBGBuffers allocates. Crossfading only ever uses slots 0 and 1.
const int MAX_MUSIC_SLOTS = 16;
const int MAX_VOICE_ENTRIES = 65536;	// level files name the count; keep it sane

// Levels come from the settings file and from callers' distance maths:
// keep them in 0..1, NaN included.
float clamp01(float v) {
	// The comparison is negated so that NaN, for which every comparison is false, lands on 0.
	if (!(v > 0.0f)) return 0.0f;
	return v > 1.0f ? 1.0f : v;
}

float nonNegative(float v) {
	// NaN also fails the comparison and gives 0.
	return v > 0.0f ? v : 0.0f;
}

}

// currentMusicSlot -1 means no music is playing. crossfade starts at 1, so the first track, which
// LoadTrack puts in slot 0, fades in as the mix eases toward 0. voiceLevel stays -1 until
// SetVoiceLevel first runs.
SoundSystem::SoundSystem()
	: device(nullptr), context(nullptr), musicBuffers(nullptr), musicSources(nullptr), voiceBuffers(nullptr),
	  voiceSources(nullptr), levelVoiceBuffers(nullptr), initialised(false), currentMusicSlot(-1),
	  musicSlotCount(0), voiceCount(0), levelVoiceCount(0), duckTarget(1.0f), crossfade(1.0f), lastVoice(-1),
	  duckLevel(1.0f), musicLevel(0.5f), sfxLevel(0.5f), beepType(true), voiceLevel(-1.0f) {
	// A 0 handle means "none" everywhere: each AL helper below returns early on it.
	memset(effectBuffers, 0, sizeof effectBuffers);
	memset(effectSources, 0, sizeof effectSources);
	trackPath[0] = '\0';
}

// ---- start-up -------------------------------------------------------

void SoundSystem::Init() {
	// A second Init does nothing. Shutdown clears the flag so Init can run again.
	if (initialised) return;
	device = alcOpenDevice(nullptr);
	if (device != nullptr) {
		context = alcCreateContext(device, nullptr);
		// Any failure after the device opened undoes the work and closes the device. Both handles
		// end up null, so isOpen is false and later calls skip AL.
		if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE ||
			alcGetError(device) != ALC_NO_ERROR) {
			if (context != nullptr) {
				alcMakeContextCurrent(nullptr);
				alcDestroyContext(context);
			}
			context = nullptr;
			alcCloseDevice(device);
			device = nullptr;
		}
	}
	if (!isOpen()) reportNoDevice();

	// Two music slots, one for each side of a crossfade. The arrays are made even without a
	// device, so the music calls still find them.
	initBGBuffers(2);
	for (int id = 0; id < SFX_COUNT; id++) {
		const EffectEntry& e = soundEffectTable[id];
		if (e.load == EFFECT_BUFFER_ONLY) LoadSound(false, id, e.path, e.gain);
		else if (e.load == EFFECT_OWN_SOURCE) LoadSound(true, id, e.path, e.gain);
		else if (e.load == EFFECT_OWN_SOURCE_SET) LoadSound(id, e.path, e.gain, e.loop, e.pitch);
	}
	LoadVoices();
	SetListenerValues();
	// Set even without a device. SetPitch, SetGain and checkForVoiceSilence test this flag.
	initialised = true;
}

bool SoundSystem::isOpen() const {
	return device != nullptr && context != nullptr;
}

void SoundSystem::reportNoDevice() {
	// Never modal: an unattended run must not stop here, and the game is
	// playable without sound.
	fprintf(stderr, "Problem loading open al...\n");
	// Without a top window the message goes to stderr only. The static keeps the notice to one per
	// run.
	if (wxTheApp != nullptr && wxTheApp->GetTopWindow() != nullptr) {
		// Kept for the whole run: the toast must outlive this call.
		static wxNotificationMessage* notice = nullptr;
		if (notice == nullptr) {
			notice = new wxNotificationMessage("Problem", "Problem loading open al...", wxTheApp->GetTopWindow(),
				wxICON_INFORMATION);
			notice->Show();
		}
	}
}

void SoundSystem::SetListenerValues() {
	if (!isOpen()) return;
	// Facing down -z with +y up, at the origin and at rest.
	ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
	alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
	alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
	alListenerfv(AL_ORIENTATION, orientation);
}

void SoundSystem::Shutdown() {
	// The music goes first, then the level voices. Their release unbinds them from the level
	// channel's source, and that source is deleted only afterwards, with the fixed voices.
	StopMusic();
	deleteBGBuffers();
	deleteVoiceBuffers(1);
	deleteVoiceBuffers(0);
	if (isOpen()) {
		for (int i = 0; i < SFX_COUNT; i++) {
			if (effectSources[i] != 0) {
				alSourceStop(effectSources[i]);
				alDeleteSources(1, &effectSources[i]);
			}
			if (effectBuffers[i] != 0) alDeleteBuffers(1, &effectBuffers[i]);
		}
		alcMakeContextCurrent(nullptr);
		alcDestroyContext(context);
		alcCloseDevice(device);
	}
	// Cleared even without a device, so a later Init starts from zero handles.
	memset(effectBuffers, 0, sizeof effectBuffers);
	memset(effectSources, 0, sizeof effectSources);
	context = nullptr;
	device = nullptr;
	initialised = false;
	lastVoice = -1;
}

// ---- thin OpenAL seam: every call is a no-op without a device --------

void SoundSystem::setGain(ALuint source, float gain) {
	// nonNegative keeps a negative or NaN gain off the source.
	if (!isOpen() || source == 0) return;
	alSourcef(source, AL_GAIN, nonNegative(gain));
}

void SoundSystem::stopAndUnbind(ALuint source) {
	if (!isOpen() || source == 0) return;
	alSourceStop(source);
	// Detaching the buffer lets it be deleted while the source lives on.
	alSourcei(source, AL_BUFFER, 0);
}

bool SoundSystem::sourcePlaying(ALuint source) const {
	if (!isOpen() || source == 0) return false;
	// A failed query leaves AL_STOPPED, which reads as not playing.
	ALint state = AL_STOPPED;
	alGetSourcei(source, AL_SOURCE_STATE, &state);
	return state == AL_PLAYING;
}

ALuint SoundSystem::channelSource(int channel) const {
	// 0 for a channel out of range or before the voice sources exist. The AL helpers treat 0 as a
	// no-op.
	if (voiceSources == nullptr || channel < 0 || channel >= VOICE_CHANNEL_COUNT) return 0;
	return voiceSources[channel];
}

bool SoundSystem::validEffect(int id) const {
	return id >= 0 && id < SFX_COUNT;
}

// ---- effects --------------------------------------------------------

void SoundSystem::LoadSound(bool ownSource, int id, const char* path, float gain) {
	if (!isOpen() || !validEffect(id) || path == nullptr) return;
	// An own source gets a buffer and a source at id, with its gain. Otherwise only the buffer is
	// loaded, for callers that attach it to sources of their own through initSource or
	// getSoundBuffer.
	if (ownSource) {
		LoadOGG(effectBuffers, effectSources, path, id);
		setGain(effectSources[id], gain);
	} else {
		LoadOGGBuffer(effectBuffers[id], path);
	}
}

void SoundSystem::LoadSound(int id, const char* path, float gain, bool loop, float pitch) {
	if (!isOpen() || !validEffect(id) || path == nullptr) return;
	// The looping variant passes gain and loop to LoadOGG. Pitch is set afterwards, once the
	// source exists.
	LoadOGG(effectBuffers, effectSources, path, id, nonNegative(gain), loop);
	if (effectSources[id] != 0) alSourcef(effectSources[id], AL_PITCH, nonNegative(pitch));
}

void SoundSystem::PlaySound(ALuint source, float volume) {
	if (!isOpen() || source == 0) return;
	// For example sfxLevel 0.5, volume 1 and a ducked level of 0.6 give a gain of 0.3.
	setGain(source, sfxLevel * volume * duckLevel);
	alSourcePlay(source);	// restarts a source that is already playing
}

void SoundSystem::PlaySound(int id) {
	PlaySound(id, 1.0f);
}

void SoundSystem::PlaySound(int id, float volume) {
	if (!validEffect(id)) return;
	PlaySound(effectSources[id], volume);
}

void SoundSystem::StopSound(int id) {
	if (!isOpen() || !validEffect(id) || effectSources[id] == 0) return;
	alSourceStop(effectSources[id]);
}

void SoundSystem::SetPitch(int id, float pitch) {
	if (!initialised || !isOpen() || !validEffect(id) || effectSources[id] == 0) return;
	alSourcef(effectSources[id], AL_PITCH, nonNegative(pitch));
}

void SoundSystem::SetGain(int id, float g) {
	if (!initialised || !validEffect(id)) return;
	// Unlike PlaySound, this ignores the duck level.
	setGain(effectSources[id], sfxLevel * g);
}

ALuint SoundSystem::getSoundBuffer(int id) const {
	return validEffect(id) ? effectBuffers[id] : 0;
}

void SoundSystem::initSource(ALuint* source, int id) {
	if (!isOpen() || source == nullptr || !validEffect(id)) return;
	// Clears any stale error, so the check below reports only alGenSources. The class keeps no
	// record of the new source.
	alGetError();
	alGenSources(1, source);
	if (alGetError() != AL_NO_ERROR) return;
	alSourcei(*source, AL_BUFFER, (ALint)effectBuffers[id]);
	alSourcef(*source, AL_PITCH, 1.0f);
	alSourcef(*source, AL_GAIN, 1.0f);
	alSourcei(*source, AL_LOOPING, AL_FALSE);
	alSource3f(*source, AL_POSITION, 0.0f, 0.0f, 0.0f);
	alSource3f(*source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
}

void SoundSystem::setSource(ALuint* source, int id) {
	if (!isOpen() || source == nullptr || *source == 0 || !validEffect(id)) return;
	// Stopped first, because AL refuses to change the buffer of a playing source.
	alSourceStop(*source);
	alSourcei(*source, AL_BUFFER, (ALint)effectBuffers[id]);
}

// ---- voices ---------------------------------------------------------

int SoundSystem::getSourceFromVoice(int id) const {
	// Channels follow the id ranges: up to 5 and VOICE_MISSILE_LOCK go on 0, 6 to 9 on 1, 10 to 47
	// on 2, the rest of the fixed ids on 3, and level ids on VOICE_LEVEL_CHANNEL. For example, id
	// 7 plays on channel 1.
	if (id < 0) return 0;
	if (id <= 5 || id == VOICE_MISSILE_LOCK) return 0;
	if (id <= 9) return 1;
	if (id <= 47) return 2;
	if (id < VOICE_FIXED_COUNT) return 3;
	return VOICE_LEVEL_CHANNEL;
}

ALuint* SoundSystem::voiceBufferSlot(int id) {
	if (id < 0) return nullptr;
	if (id < VOICE_FIXED_COUNT) {
		if (voiceBuffers == nullptr || id >= voiceCount) return nullptr;
		return &voiceBuffers[id];
	}
	// Level ids are offset by VOICE_FIXED_COUNT: VOICE_FIXED_COUNT + 2 maps to
	// levelVoiceBuffers[2]. Anything past the loaded count gives null.
	int index = id - VOICE_FIXED_COUNT;
	if (levelVoiceBuffers == nullptr || index >= levelVoiceCount) return nullptr;
	return &levelVoiceBuffers[index];
}

void SoundSystem::LoadVoices() {
	// Also recreates the channel source array, zeroed, so each channel's first voice creates its
	// source.
	initVoiceBuffers(VOICE_FIXED_COUNT, 0);
	for (int id = 0; id < VOICE_FIXED_COUNT; id++) {
		if (fixedVoiceTable[id] != nullptr) LoadVoice(fixedVoiceTable[id], id);
	}
}

void SoundSystem::initVoiceBuffers(int count, int level) {
	// Each voice is stopped before any buffer it might hold is freed.
	StopVoice(-1);
	deleteVoiceBuffers(level);
	if (count < 0) count = 0;
	if (count > MAX_VOICE_ENTRIES) count = MAX_VOICE_ENTRIES;
	if (level == 0) {
		// At least one element is allocated, while the count stays 0, so lookups for an empty list
		// still fail. Level 1 keeps the channel sources; levels other than 0 and 1 only free
		// nothing.
		voiceBuffers = new ALuint[count > 0 ? count : 1]();
		voiceSources = new ALuint[VOICE_CHANNEL_COUNT]();
		voiceCount = count;
	} else if (level == 1) {
		levelVoiceBuffers = new ALuint[count > 0 ? count : 1]();
		levelVoiceCount = count;
	}
}

void SoundSystem::deleteVoiceBuffers(int level) {
	if (level == 0) {
		if (voiceSources != nullptr) {
			for (int ch = 0; ch < VOICE_CHANNEL_COUNT; ch++) {
				// Without a device the sources cannot be deleted, but the arrays are still freed
				// below.
				if (voiceSources[ch] != 0 && isOpen()) {
					alSourceStop(voiceSources[ch]);
					alDeleteSources(1, &voiceSources[ch]);
				}
			}
		}
		if (voiceBuffers != nullptr && isOpen()) {
			for (int i = 0; i < voiceCount; i++) {
				if (voiceBuffers[i] != 0) alDeleteBuffers(1, &voiceBuffers[i]);
			}
		}
		delete[] voiceSources;
		delete[] voiceBuffers;
		voiceSources = nullptr;
		voiceBuffers = nullptr;
		// The length goes with the array, so no later call indexes freed memory.
		voiceCount = 0;
	} else if (level == 1) {
		if (levelVoiceBuffers != nullptr) {
			// The level channel may still hold one of these buffers: it is unbound before the
			// delete.
			stopAndUnbind(channelSource(VOICE_LEVEL_CHANNEL));
			if (isOpen()) {
				for (int i = 0; i < levelVoiceCount; i++) {
					if (levelVoiceBuffers[i] != 0) alDeleteBuffers(1, &levelVoiceBuffers[i]);
				}
			}
			delete[] levelVoiceBuffers;
			levelVoiceBuffers = nullptr;
		}
		levelVoiceCount = 0;
	}
}

void SoundSystem::LoadVoice(const char* path, int id) {
	ALuint* slot = voiceBufferSlot(id);
	// Needs a device, an id with a slot and the channel sources.
	if (!isOpen() || slot == nullptr || voiceSources == nullptr || path == nullptr) return;
	int channel = getSourceFromVoice(id);
	ALuint newBuffer = 0;
	// The channel's source is created by its first voice.
	if (!LoadOGG(newBuffer, voiceSources[channel], path)) {
		// On failure the old buffer stays, and the level is still applied to any source the load
		// created.
		SetVoiceLevel(VOICE_BOOST * sfxLevel);
		return;
	}
	if (*slot != 0) {
		// Reloading an id: free the old buffer, which must not stay bound.
		ALint bound = 0;
		alGetSourcei(voiceSources[channel], AL_BUFFER, &bound);
		// Unbound only when the channel's source holds this very buffer.
		if ((ALuint)bound == *slot) stopAndUnbind(voiceSources[channel]);
		alDeleteBuffers(1, slot);
	}
	*slot = newBuffer;
	// Gives a new channel source the current voice level. For example, sfxLevel 0.5 gives 1.3 ×
	// 0.5 = 0.65.
	SetVoiceLevel(VOICE_BOOST * sfxLevel);
}

void SoundSystem::PlayVoice(int id) {
	// Level voice ids come from level files: an id with no entry is ignored.
	ALuint* slot = voiceBufferSlot(id);
	if (slot == nullptr) return;
	// Cuts this channel, and also the last voice's channel for ids above VOICE_COMMANDER.
	StopVoice(id);
	int channel = getSourceFromVoice(id);
	ALuint source = channelSource(channel);
	if (isOpen() && source != 0) {
		alSourcei(source, AL_BUFFER, (ALint)*slot);
		alSourcePlay(source);
	}
	// Recorded even without a device, so StopVoice still knows which channel to cut.
	lastVoice = id;
	// Only level voices duck. update restores full level once this channel falls silent.
	if (channel == VOICE_LEVEL_CHANNEL) duckTarget = DUCKED_LEVEL;
}

void SoundSystem::StopVoice(int id) {
	// A negative id stops nothing here and only cuts the last voice. Ids up to VOICE_COMMANDER
	// leave the last voice on its channel.
	if (id >= 0) stopAndUnbind(channelSource(getSourceFromVoice(id)));
	if (lastVoice >= 0 && (id < 0 || id > VOICE_COMMANDER)) {
		stopAndUnbind(channelSource(getSourceFromVoice(lastVoice)));
		lastVoice = -1;
	}
}

bool SoundSystem::checkForVoiceSilence() const {
	// Before Init, and without a device, this reads as silence. Only the level channel is checked.
	if (!initialised) return true;
	return !sourcePlaying(channelSource(VOICE_LEVEL_CHANNEL));
}

void SoundSystem::SetVoiceLevel(float gain) {
	// Kept even when no source exists yet. The duck level is not applied to voices.
	voiceLevel = nonNegative(gain);
	for (int ch = 0; ch < VOICE_CHANNEL_COUNT; ch++) setGain(channelSource(ch), voiceLevel);
}

// ---- music ----------------------------------------------------------

void SoundSystem::initBGBuffers(int n) {
	StopMusic();
	deleteBGBuffers();
	// n below 1 leaves no slots, so the music calls return early.
	if (n < 1) return;
	if (n > MAX_MUSIC_SLOTS) n = MAX_MUSIC_SLOTS;
	musicBuffers = new ALuint[n]();
	musicSources = new ALuint[n]();
	musicSlotCount = n;
}

void SoundSystem::deleteBGBuffers() {
	if (musicBuffers != nullptr && musicSources != nullptr && isOpen()) {
		for (int i = 0; i < musicSlotCount; i++) {
			if (musicSources[i] != 0) {
				alSourceStop(musicSources[i]);
				alDeleteSources(1, &musicSources[i]);
			}
			if (musicBuffers[i] != 0) alDeleteBuffers(1, &musicBuffers[i]);
		}
	}
	delete[] musicBuffers;
	delete[] musicSources;
	musicBuffers = nullptr;
	musicSources = nullptr;
	musicSlotCount = 0;
	currentMusicSlot = -1;
}

void SoundSystem::LoadTrack(const char* path) {
	if (path == nullptr) return;
	// Picks the slot that is not playing: 0 gives 1, and -1 or 1 gives 0. Tracks therefore
	// alternate slots, and update crossfades to the new one.
	int slot = currentMusicSlot == 0 ? 1 : 0;
	if (slot >= musicSlotCount || musicBuffers == nullptr) return;
	// LoadMusic only fills an empty slot, so the old track's buffer is unbound and freed first.
	if (musicBuffers[slot] != 0) {
		stopAndUnbind(musicSources[slot]);
		if (isOpen()) alDeleteBuffers(1, &musicBuffers[slot]);
		musicBuffers[slot] = 0;
	}
	// Bounded copy: a longer path is cut to fit trackPath.
	snprintf(trackPath, sizeof trackPath, "%s", path);
	LoadMusic(path, slot);
	PlayMusic(slot);
}

void SoundSystem::LoadMusic(const char* path, int slot) {
	if (slot < 0 || slot >= musicSlotCount || musicBuffers == nullptr || path == nullptr) return;
	if (!isOpen()) return;
	// Loaded looping, with its source created next to it.
	if (musicBuffers[slot] == 0) LoadOGG(musicBuffers, musicSources, path, slot, 1.0f, true);
	if (musicSources[slot] != 0) {
		alSourceStop(musicSources[slot]);
		alSourcei(musicSources[slot], AL_BUFFER, (ALint)musicBuffers[slot]);
	}
	SetMusicLevel(musicLevel);
}

void SoundSystem::PlayMusic(int slot) {
	if (slot < 0 || slot >= musicSlotCount || musicSources == nullptr) return;
	SetMusicLevel(musicLevel);
	if (isOpen() && musicSources[slot] != 0) alSourcePlay(musicSources[slot]);
	// Set even without a device: update eases the crossfade toward this slot.
	currentMusicSlot = slot;
}

void SoundSystem::StopMusic() {
	if (currentMusicSlot < 0) return;
	if (musicSources != nullptr && currentMusicSlot < musicSlotCount && isOpen() &&
		musicSources[currentMusicSlot] != 0)
		alSourceStop(musicSources[currentMusicSlot]);
	currentMusicSlot = -1;
}

void SoundSystem::SetMusicLevel(float level, bool store) {
	level = clamp01(level);
	// store false is used by update for passing ducked levels without overwriting the player's
	// setting.
	if (store) musicLevel = level;
	if (musicSources == nullptr) return;
	// crossfade stays within 0..1, but clamp anyway: a negative or
	// over-unity mix must never reach the mixer.
	float mix = clamp01(crossfade);
	// Slot 0 takes 1 − mix and slot 1 takes mix. For example, level 0.5 and crossfade 0.25 give
	// 0.375 and 0.125. Slots above 1 get no gain here.
	if (musicSlotCount > 0) setGain(musicSources[0], clamp01((1.0f - mix) * level));
	if (musicSlotCount > 1) setGain(musicSources[1], clamp01(mix * level));
}

void SoundSystem::SetMusicLevel(float level) {
	SetMusicLevel(level, true);
}

void SoundSystem::SetSoundLevel(float level, bool store) {
	level = clamp01(level);
	// Only the engine loop is set directly. Other effects take sfxLevel when PlaySound starts
	// them.
	setGain(effectSources[SFX_ENGINE_LOOP], level);
	if (store) {
		sfxLevel = level;
		// Voices follow the stored level, boosted: 0.5 gives 0.65.
		SetVoiceLevel(VOICE_BOOST * level);
	}
}

void SoundSystem::SetSoundLevel(float level) {
	SetSoundLevel(level, true);
}

// ---- per tick -------------------------------------------------------

void SoundSystem::update() {
	// The duck is released once the level voice has finished.
	if (duckTarget < 1.0f && checkForVoiceSilence()) duckTarget = 1.0f;

	// With no slot playing the mix holds where it is: easing toward -1
	// would drive slot 0 above the music level and slot 1 negative.
	if (currentMusicSlot >= 0 && currentMusicSlot <= 1)
		crossfade = curveValue(crossfade, (float)currentMusicSlot, FADE_RATE);

	// While the duck is still moving or stays below 0.95, music and effects get the ducked levels.
	// For example, a target of 0.6 keeps this branch running for as long as the voice speaks.
	if (fabsf(duckLevel - duckTarget) > 0.01f || duckLevel < 0.95f) {
		duckLevel = curveValue(duckLevel, duckTarget, FADE_RATE);
		SetMusicLevel(duckLevel * musicLevel, false);
		SetSoundLevel(duckLevel * sfxLevel, false);
	} else {
		// Reapplied every tick so the crossfade keeps reaching the music sources. The effect level
		// is left as the last branch set it.
		SetMusicLevel(musicLevel, false);
	}
}

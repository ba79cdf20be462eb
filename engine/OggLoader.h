#ifndef TALVOK_OGGLOADER_H
#define TALVOK_OGGLOADER_H

#include <AL/al.h>
#include <vector>

// Whole-file Ogg Vorbis decoding into OpenAL buffers. Nothing is streamed:
// every sound is decoded once at load time. An OpenAL context must be
// current for the LoadOGG forms.

// Longest decoded sound accepted (bytes of PCM); a longer stream is cut
// here so a hostile or broken file cannot exhaust memory.
const long OGG_MAX_PCM_BYTES = 256L * 1024L * 1024L;

// Decodes the file to 16-bit signed little-endian PCM (interleaved when
// stereo). Fails for a missing file, a file that is not Ogg Vorbis, a
// stream of more than two channels or a stream that yields no samples.
// A decoding error mid-stream keeps what was decoded before it, and so
// does a chained stream whose next link changes channels or rate.
bool decodeOgg(const char* path, std::vector<char>* pcm, int* channels, long* rate);

// Decodes the file into a new OpenAL buffer stored in buffer, and nothing
// else; buffer keeps its value on failure.
bool LoadOGGBuffer(ALuint& buffer, const char* path);
// Decodes the file into a new OpenAL buffer stored in buffer; when source
// is 0 also creates a source (pitch 1, gain 1, not looping, at the origin)
// bound to that buffer. An existing source is left as it is. On any
// failure the handles keep their values. Returns true when a buffer was
// made.
bool LoadOGG(ALuint& buffer, ALuint& source, const char* path);
// The same on element index of the two handle arrays.
bool LoadOGG(ALuint* buffers, ALuint* sources, const char* path, int index);
// The same, then sets gain and looping of sources[index] whether the
// source was just created or already existed.
bool LoadOGG(ALuint* buffers, ALuint* sources, const char* path, int index, float gain, bool loop);

#endif

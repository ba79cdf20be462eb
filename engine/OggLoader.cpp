#include "OggLoader.h"

#include <vorbis/vorbisfile.h>

namespace {

const int OGG_READ_SIZE = 32768;	// bytes asked of the decoder per read

}

bool decodeOgg(const char* path, std::vector<char>* pcm, int* channels, long* rate) {
	if (path == nullptr || pcm == nullptr || channels == nullptr || rate == nullptr) return false;
	OggVorbis_File vf;
	// ov_fopen opens the file itself, so a missing file never reaches the
	// decoder as a null FILE; on failure nothing needs clearing.
	if (ov_fopen(path, &vf) != 0) return false;

	vorbis_info* info = ov_info(&vf, -1);
	if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate <= 0) {
		ov_clear(&vf);
		return false;
	}
	int streamChannels = info->channels;
	long streamRate = info->rate;

	pcm->clear();
	char data[OGG_READ_SIZE];
	int bitstream = 0;
	int checkedLink = -1;
	bool first = true;
	for (;;) {
		long got = ov_read(&vf, data, OGG_READ_SIZE, 0, 2, 1, &bitstream);
		if (got <= 0) break;	// end of stream, or a decoding error: keep what we have
		if (bitstream != checkedLink) {
			// The samples come in the layout of the link they were read
			// from, which in a chained file need not be the first one.
			vorbis_info* li = ov_info(&vf, bitstream);
			if (li == nullptr || li->channels < 1 || li->channels > 2 || li->rate <= 0) break;
			if (first) {
				streamChannels = li->channels;
				streamRate = li->rate;
			} else if (li->channels != streamChannels || li->rate != streamRate) {
				break;	// a layout change would be played under the wrong format
			}
			checkedLink = bitstream;
		}
		first = false;
		if ((long)pcm->size() + got > OGG_MAX_PCM_BYTES) break;
		pcm->insert(pcm->end(), data, data + got);
	}
	ov_clear(&vf);

	// Drop a trailing partial sample frame so OpenAL accepts the size.
	size_t frame = 2u * (size_t)streamChannels;
	pcm->resize(pcm->size() - pcm->size() % frame);
	if (pcm->empty()) return false;
	*channels = streamChannels;
	*rate = streamRate;
	return true;
}

bool LoadOGGBuffer(ALuint& buffer, const char* path) {
	std::vector<char> pcm;
	int channels = 0;
	long rate = 0;
	if (!decodeOgg(path, &pcm, &channels, &rate)) return false;

	// Any error left over from earlier calls would otherwise be taken as
	// this buffer's failure.
	alGetError();
	ALuint newBuffer = 0;
	alGenBuffers(1, &newBuffer);
	if (alGetError() != AL_NO_ERROR || newBuffer == 0) return false;
	ALenum format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
	alBufferData(newBuffer, format, pcm.data(), (ALsizei)pcm.size(), (ALsizei)rate);
	if (alGetError() != AL_NO_ERROR) {
		alDeleteBuffers(1, &newBuffer);
		return false;
	}
	buffer = newBuffer;
	return true;
}

bool LoadOGG(ALuint& buffer, ALuint& source, const char* path) {
	if (!LoadOGGBuffer(buffer, path)) return false;
	if (source == 0) {
		alGetError();
		ALuint newSource = 0;
		alGenSources(1, &newSource);
		if (alGetError() != AL_NO_ERROR || newSource == 0) return true;
		alSourcef(newSource, AL_PITCH, 1.0f);
		alSourcef(newSource, AL_GAIN, 1.0f);
		alSourcei(newSource, AL_LOOPING, AL_FALSE);
		alSource3f(newSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
		alSource3f(newSource, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
		alSourcei(newSource, AL_BUFFER, (ALint)buffer);
		source = newSource;
	}
	return true;
}

bool LoadOGG(ALuint* buffers, ALuint* sources, const char* path, int index) {
	if (buffers == nullptr || sources == nullptr || index < 0) return false;
	return LoadOGG(buffers[index], sources[index], path);
}

bool LoadOGG(ALuint* buffers, ALuint* sources, const char* path, int index, float gain, bool loop) {
	if (buffers == nullptr || sources == nullptr || index < 0) return false;
	bool loaded = LoadOGG(buffers[index], sources[index], path);
	if (sources[index] != 0) {
		alSourcef(sources[index], AL_GAIN, gain);
		alSourcei(sources[index], AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
	}
	return loaded;
}

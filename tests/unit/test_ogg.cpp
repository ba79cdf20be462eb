// Ogg decoding on committed fixtures (0.5 s sine tones made with sox), and
// LoadOGG against openal-soft's null device.
#include "OggLoader.h"

#include <AL/alc.h>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Fixtures are located from the source tree, so the tests do not depend on the working directory.
const std::string OGG_FIXTURES = std::string(TALVOK_SOURCE_DIR) + "/tests/fixtures/";

std::vector<char> readBytes(const std::string& path) {
	std::ifstream in(path, std::ios::binary);
	// Reads the whole file. A missing file gives an empty vector, because the stream iterator
	// starts at end.
	return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string writeTemp(const std::vector<char>& bytes, const char* name) {
	// The process id keeps parallel test runs from sharing a name, and callers unlink the file.
	// The ofstream closes on return, so the bytes are on disk before decodeOgg opens the path.
	std::string path = std::string("/tmp/talvok_ogg_") + std::to_string(getpid()) + "_" + name;
	std::ofstream out(path, std::ios::binary);
	out.write(bytes.data(), (std::streamsize)bytes.size());
	return path;
}

// Sign changes of channel ch: about 2 x frequency x seconds for a sine.
int zeroCrossings(const std::vector<char>& pcm, int channels, int ch) {
	// Reads the buffer as interleaved 16-bit samples. frames = bytes / (2 × channels), and only
	// channel ch is compared frame to frame. Example: a 440 Hz tone over 0.5 s gives about 440
	// sign changes.
	const short* s = reinterpret_cast<const short*>(pcm.data());
	size_t frames = pcm.size() / (2 * (size_t)channels);
	int count = 0;
	for (size_t i = 1; i < frames; i++) {
		short a = s[(i - 1) * channels + ch];
		short b = s[i * channels + ch];
		if ((a < 0) != (b < 0)) count++;
	}
	return count;
}

int peak(const std::vector<char>& pcm) {
	const short* s = reinterpret_cast<const short*>(pcm.data());
	int p = 0;
	// Widening to int before std::abs keeps -32768 from overflowing.
	for (size_t i = 0; i < pcm.size() / 2; i++) p = std::max(p, std::abs((int)s[i]));
	return p;
}

}

TEST(OggDecode, DecodesMonoAndStereoFixturesToLittleEndianPcm) {
	struct Case {
		const char* file;
		int channels;
		long rate;
		size_t bytes;		// 0.5 s of 16-bit frames
		int hzPerChannel[2];
	};
	// Mono is 22050 Hz × 0.5 s = 11025 frames × 2 bytes. Stereo is 44100 × 0.5 = 22050 frames × 4
	// bytes, with a different tone on each channel.
	const Case cases[] = {
		{"tone_mono.ogg", 1, 22050, 11025 * 2, {440, 0}},
		{"tone_stereo.ogg", 2, 44100, 22050 * 4, {440, 660}},
	};
	for (const Case& c : cases) {
		std::vector<char> pcm;
		int channels = 0;
		long rate = 0;
		ASSERT_TRUE(decodeOgg((OGG_FIXTURES + c.file).c_str(), &pcm, &channels, &rate)) << c.file;
		EXPECT_EQ(channels, c.channels) << c.file;
		EXPECT_EQ(rate, c.rate) << c.file;
		EXPECT_EQ(pcm.size(), c.bytes) << c.file;
		EXPECT_GT(peak(pcm), 8000) << c.file;	// vol 0.5 sine: clearly audible
		for (int ch = 0; ch < c.channels; ch++) {
			// Wrong byte order or sign would turn the tone into noise.
			int expected = c.hzPerChannel[ch];	// crossings in 0.5 s = 2 x f x 0.5
			// The slack of 6 crossings allows for the partial cycles at either end of the clip.
			EXPECT_NEAR(zeroCrossings(pcm, c.channels, ch), expected, 6) << c.file << " channel " << ch;
		}
	}
}

TEST(OggDecode, RefusesFilesItCannotPlay) {
	std::vector<char> mono = readBytes(OGG_FIXTURES + "tone_mono.ogg");
	ASSERT_GT(mono.size(), 200u);
	// The bad inputs are 5000 bytes of text, an empty file, and the first 100 bytes of a good
	// stream, which end inside its headers.
	std::string notOgg = writeTemp(std::vector<char>(5000, 'x'), "text.ogg");
	std::string empty = writeTemp({}, "empty.ogg");
	std::string headerOnly = writeTemp(std::vector<char>(mono.begin(), mono.begin() + 100), "head.ogg");
	struct Case {
		const char* what;
		std::string path;
	};
	const Case cases[] = {
		{"missing file", "/nonexistent/tone.ogg"},
		{"not an Ogg stream", notOgg},
		{"empty file", empty},
		{"cut inside the headers", headerOnly},
		{"more than two channels", OGG_FIXTURES + "tone_3ch.ogg"},
		{"a directory", "/tmp"},
	};
	for (const Case& c : cases) {
		// channels and rate start at -5, so the checks below prove that a failed decode writes
		// neither output.
		std::vector<char> pcm(3, 'k');
		int channels = -5;
		long rate = -5;
		EXPECT_FALSE(decodeOgg(c.path.c_str(), &pcm, &channels, &rate)) << c.what;
		EXPECT_EQ(channels, -5) << c.what;
		EXPECT_EQ(rate, -5) << c.what;
	}
	unlink(notOgg.c_str());
	unlink(empty.c_str());
	unlink(headerOnly.c_str());
}

TEST(OggDecode, TruncatedStreamKeepsWhatDecodedAndNeverOverruns) {
	std::vector<char> mono = readBytes(OGG_FIXTURES + "tone_mono.ogg");
	// Cutting at a half, three quarters and one byte short may fail or yield partial audio. Either
	// way, decoding must never exceed the 11025 full frames or leave half a sample.
	for (size_t cut : {mono.size() / 2, mono.size() * 3 / 4, mono.size() - 1}) {
		std::string path = writeTemp(std::vector<char>(mono.begin(), mono.begin() + cut), "cut.ogg");
		std::vector<char> pcm;
		int channels = 0;
		long rate = 0;
		if (decodeOgg(path.c_str(), &pcm, &channels, &rate)) {
			EXPECT_EQ(channels, 1);
			EXPECT_LE(pcm.size(), 11025u * 2) << "cut at " << cut;
			EXPECT_EQ(pcm.size() % 2, 0u);
		}
		unlink(path.c_str());
	}
}

TEST(OggDecode, ChainedStreamStopsWhereTheLayoutChanges) {
	// Two files back to back form a chained stream; the stereo link must
	// not be appended to a buffer declared mono.
	std::vector<char> bytes = readBytes(OGG_FIXTURES + "tone_mono.ogg");
	std::vector<char> stereo = readBytes(OGG_FIXTURES + "tone_stereo.ogg");
	bytes.insert(bytes.end(), stereo.begin(), stereo.end());
	std::string path = writeTemp(bytes, "chained.ogg");
	std::vector<char> pcm;
	int channels = 0;
	long rate = 0;
	ASSERT_TRUE(decodeOgg(path.c_str(), &pcm, &channels, &rate));
	// libvorbisfile may start at either link; whichever it is, the reported
	// layout must be the one of all the samples, never both links mixed.
	if (channels == 1) {
		// The sizes equal one link's full length, showing that nothing from the other link was
		// appended.
		EXPECT_EQ(rate, 22050);
		EXPECT_EQ(pcm.size(), 11025u * 2);
	} else {
		EXPECT_EQ(channels, 2);
		EXPECT_EQ(rate, 44100);
		EXPECT_EQ(pcm.size(), 22050u * 4);
	}
	unlink(path.c_str());
}

// Each test opens its own device and context. setenv with overwrite 0 picks openal-soft's null
// backend unless the environment already names drivers.
class OggAl : public ::testing::Test {
protected:
	ALCdevice* device = nullptr;
	ALCcontext* context = nullptr;
	void SetUp() override {
		setenv("ALSOFT_DRIVERS", "null", 0);
		device = alcOpenDevice(nullptr);
		ASSERT_NE(device, nullptr);
		context = alcCreateContext(device, nullptr);
		ASSERT_NE(context, nullptr);
		alcMakeContextCurrent(context);
	}
	void TearDown() override {
		// The context is unbound before it is destroyed, and only handles that were actually
		// created are released.
		alcMakeContextCurrent(nullptr);
		if (context) alcDestroyContext(context);
		if (device) alcCloseDevice(device);
	}
	static ALint bufferInt(ALuint b, ALenum what) {
		// The -1 prefill makes a failed query show up as -1 rather than an uninitialised value.
		ALint v = -1;
		alGetBufferi(b, what, &v);
		return v;
	}
	static ALint sourceInt(ALuint s, ALenum what) {
		ALint v = -1;
		alGetSourcei(s, what, &v);
		return v;
	}
	static float sourceFloat(ALuint s, ALenum what) {
		ALfloat v = -1.0f;
		alGetSourcef(s, what, &v);
		return v;
	}
};

TEST_F(OggAl, MonoLoadMakesBufferAndFreshSourceAtOrigin) {
	ALuint buffer = 0, source = 0;
	// The single-handle form creates both a buffer and a source. The source is bound to the
	// buffer, not looping, at gain and pitch 1, in the initial state, at the origin. pos is
	// prefilled with 9 to catch a query that writes nothing.
	ASSERT_TRUE(LoadOGG(buffer, source, (OGG_FIXTURES + "tone_mono.ogg").c_str()));
	ASSERT_NE(buffer, 0u);
	ASSERT_NE(source, 0u);
	EXPECT_EQ(bufferInt(buffer, AL_CHANNELS), 1);
	EXPECT_EQ(bufferInt(buffer, AL_BITS), 16);
	EXPECT_EQ(bufferInt(buffer, AL_FREQUENCY), 22050);
	EXPECT_EQ(bufferInt(buffer, AL_SIZE), 11025 * 2);
	EXPECT_EQ((ALuint)sourceInt(source, AL_BUFFER), buffer);
	EXPECT_EQ(sourceInt(source, AL_LOOPING), AL_FALSE);
	EXPECT_EQ(sourceInt(source, AL_SOURCE_STATE), AL_INITIAL) << "loaded, not playing";
	EXPECT_FLOAT_EQ(sourceFloat(source, AL_GAIN), 1.0f);
	EXPECT_FLOAT_EQ(sourceFloat(source, AL_PITCH), 1.0f);
	ALfloat pos[3] = {9, 9, 9};
	alGetSourcefv(source, AL_POSITION, pos);
	EXPECT_EQ(pos[0], 0.0f);
	EXPECT_EQ(pos[1], 0.0f);
	EXPECT_EQ(pos[2], 0.0f);
}

TEST_F(OggAl, StereoBufferHoldsFourBytesPerFrame) {
	ALuint buffer = 0, source = 0;
	ASSERT_TRUE(LoadOGG(buffer, source, (OGG_FIXTURES + "tone_stereo.ogg").c_str()));
	EXPECT_EQ(bufferInt(buffer, AL_CHANNELS), 2);
	EXPECT_EQ(bufferInt(buffer, AL_FREQUENCY), 44100);
	EXPECT_EQ(bufferInt(buffer, AL_SIZE), 22050 * 4);
}

TEST_F(OggAl, ExistingSourceKeepsItsBufferButGainAndLoopApply) {
	ALuint buffers[2] = {0, 0}, sources[2] = {0, 0};
	// In the array form, index 1 selects the only slot touched; slot 0 must stay 0 throughout.
	ASSERT_TRUE(LoadOGG(buffers, sources, (OGG_FIXTURES + "tone_mono.ogg").c_str(), 1));
	ALuint first = buffers[1];
	ALuint source = sources[1];
	ASSERT_NE(source, 0u);
	// The second load, with gain 0.25 and looping on, reuses the existing source. It generates a
	// new buffer into buffers[1] but leaves the old buffer bound to the source, and applies gain
	// and looping anyway.
	ASSERT_TRUE(LoadOGG(buffers, sources, (OGG_FIXTURES + "tone_stereo.ogg").c_str(), 1, 0.25f, true));
	EXPECT_NE(buffers[1], first);
	EXPECT_EQ(sources[1], source);
	EXPECT_EQ((ALuint)sourceInt(source, AL_BUFFER), first) << "a reload does not rebind the source";
	EXPECT_FLOAT_EQ(sourceFloat(source, AL_GAIN), 0.25f);
	EXPECT_EQ(sourceInt(source, AL_LOOPING), AL_TRUE);
	EXPECT_EQ(buffers[0], 0u);
	EXPECT_EQ(sources[0], 0u);
}

TEST_F(OggAl, FailedLoadLeavesHandlesAndCreatesNothing) {
	ALuint unused = 0;
	// A negative count to alGenBuffers raises an AL error.
	alGenBuffers(-1, &unused);	// leave an error pending: it must not fail the next good load
	ALuint buffer = 0, source = 0;
	// Failed loads, from a missing file or one with three channels, must leave the zero handles
	// untouched and create nothing.
	EXPECT_FALSE(LoadOGG(buffer, source, "/nonexistent/x.ogg"));
	EXPECT_FALSE(LoadOGG(buffer, source, (OGG_FIXTURES + "tone_3ch.ogg").c_str()));
	EXPECT_EQ(buffer, 0u);
	EXPECT_EQ(source, 0u);
	// The 77 in buffers[0] must survive a failed array load.
	ALuint buffers[1] = {77}, sources[1] = {0};
	EXPECT_FALSE(LoadOGG(buffers, sources, "/nonexistent/x.ogg", 0, 0.5f, true));
	EXPECT_EQ(buffers[0], 77u);
	EXPECT_EQ(sources[0], 0u);
	// This error is read, and cleared, by alGetError. The next one is left pending, and the good
	// load after it must still succeed.
	alGenBuffers(-1, &unused);
	ASSERT_NE(alGetError(), AL_NO_ERROR);
	alGenBuffers(-1, &unused);
	EXPECT_TRUE(LoadOGG(buffer, source, (OGG_FIXTURES + "tone_mono.ogg").c_str()));
	EXPECT_NE(buffer, 0u);
}

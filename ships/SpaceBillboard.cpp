// Billboards: an image sequence with its sound on a quad, flown as a ship.
#include <GL/glew.h>
#include <GL/glx.h>

#include "SpaceBillboard.h"

#include <AL/alc.h>
#include <cstdio>
#include <cstring>

#include "Model.h"
#include "OggLoader.h"
#include "RenderGlobals.h"

namespace {


}  // namespace

SpaceBillboard::SpaceBillboard()
	: images(nullptr), imageCount(0), currentImage(0), tickCount(0), lastStep(0), soundBuffer(0),
	  soundSource(0), nextBillboard(nullptr) {
	imagePrefix[0] = 0;
}

SpaceBillboard::~SpaceBillboard() {
	freeResources();
	// The inherited mesh pointed at the quad, which goes with this object.
	mesh = nullptr;
}

void SpaceBillboard::freeResources() {
	if (images) {
		for (int i = 0; i < imageCount; i++)
			if (images[i] && modelTextureRelease) modelTextureRelease(images[i]);
		delete[] images;
	}
	images = nullptr;
	imageCount = 0;
	currentImage = 0;
	// The panel materials must not keep a handle just released.
	quadModel.updateFrames(nullptr);
	// At process exit the audio context may be gone with its sources.
	if (alcGetCurrentContext()) {
		if (soundSource) {
			alSourceStop(soundSource);
			alSourcei(soundSource, AL_BUFFER, 0);
			alDeleteSources(1, &soundSource);
		}
		if (soundBuffer) alDeleteBuffers(1, &soundBuffer);
	}
	soundSource = 0;
	soundBuffer = 0;
}

void SpaceBillboard::Load(const char* model, const char* prefix, int count, int extra) {
	(void)extra;
	freeResources();
	if (!model) model = "";
	if (!prefix) prefix = "";
	snprintf(modelName, sizeof(modelName), "%s", model);
	snprintf(modelPath, sizeof(modelPath), "%s", model);
	snprintf(imagePrefix, sizeof(imagePrefix), "%s", prefix);
	// Nothing to show for a count of 0 or less: no image is read, and the
	// panel keeps the quad's own material.
	if (count > 0 && count <= BILLBOARD_MAX_IMAGES) {
		images = new unsigned int*[count];
		imageCount = count;
		char path[300];
		for (int i = 0; i < count; i++) {
			images[i] = nullptr;
			int n = snprintf(path, sizeof(path), "%s%04d.jpeg", imagePrefix, i);
			if (n > 0 && (size_t)n < sizeof(path) && modelTextureLoader) images[i] = modelTextureLoader(path, 1);
		}
	}
	currentImage = 0;
	unsigned int* first = currentHandle();
	if (glContextCurrent()) {
		quadModel.Load(model, first, nullptr, nullptr, nullptr);
	} else {
		quadModel.model.LoadData(model, first, nullptr, nullptr, nullptr);
		quadModel.calculatePlanes();
	}
	mesh = &quadModel;
	calculateBounds();
	char sound[300];
	int n = snprintf(sound, sizeof(sound), "%s.ogg", imagePrefix);
	if (imagePrefix[0] && n > 0 && (size_t)n < sizeof(sound) && LoadOGG(soundBuffer, soundSource, sound) &&
	    soundSource)
		alSourcePlay(soundSource);
}

int SpaceBillboard::stepForTick(int tick) { return (int)((float)tick / 33.33f * 31.5f); }

float SpaceBillboard::gainForDistance(float d) {
	float g = (200.0f - d) / 200.0f;
	return g > 0.0f ? g : 0.0f;
}

unsigned int* SpaceBillboard::currentHandle() const {
	if (!images || currentImage < 0 || currentImage >= imageCount) return nullptr;
	return images[currentImage];
}

void SpaceBillboard::Update(Vector toViewer) {
	Ship::update();
	tickCount++;
	int step = stepForTick(tickCount);
	if (step != lastStep) {
		lastStep = step;
		currentImage++;
		if (currentImage > imageCount - 1) {
			currentImage = 0;
			if (soundSource) {
				alSourceStop(soundSource);
				alSourceRewind(soundSource);
				alSourcePlay(soundSource);
			}
		}
		// Without images the quad keeps its own material.
		if (images) quadModel.updateFrames(currentHandle());
	}
	if (soundSource) alSourcef(soundSource, AL_GAIN, gainForDistance(toViewer.magnitude()));
}

void SpaceBillboard::Draw() {
	glPushMatrix();
	applyTransformMatrix();
	quadModel.DrawFull();
	glPopMatrix();
}

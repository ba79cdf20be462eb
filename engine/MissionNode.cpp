/*
 * Sets up mission map nodes and level triggers with empty names and defaults, and gives both one
 * bounded string copy for their names and files.
 */
#include "MissionNode.h"

#include <cstdio>
#include <cstring>

namespace {

// Copies s into dst, cutting it to fit; false when it was cut.
bool boundedCopy(char* dst, size_t size, const char* s) {
	// A null source copies as empty and reports no cut.
	if (!s) s = "";
	snprintf(dst, size, "%s", s);
	// A 100-byte field holds 99 characters, so a 100-character name returns false.
	return strlen(s) < size;
}

}  // namespace

MissionNode::MissionNode()
	: next(nullptr), nodeId(0), connectionCount(0), screenX(0), screenY(0), hover(0), locked(0) {
	for (int i = 0; i < 3; i++) connections[i] = nullptr;
	missionName[0] = 0;
	missionFile[0] = 0;
}

bool MissionNode::isConnected(const MissionNode* n) const {
	// Checked first because unused connection slots are null.
	if (!n) return false;
	for (int i = 0; i < 3; i++)
		if (connections[i] == n) return true;
	return false;
}

bool MissionNode::setMissionName(const char* s) {
	return boundedCopy(missionName, sizeof(missionName), s);
}

bool MissionNode::setMissionFile(const char* s) {
	return boundedCopy(missionFile, sizeof(missionFile), s);
}

Trigger::Trigger()
	: next(nullptr), voiceIndex(-1), fired(0), condition(-1), action(-1), waitForSilence(0) {
	// The default range box spans 40 units on each axis.
	bbMin = Vector(-20, -20, -20);
	bbMax = Vector(20, 20, 20);
	voiceFile[0] = 0;
}

bool Trigger::setVoiceFile(const char* s) {
	return boundedCopy(voiceFile, sizeof(voiceFile), s);
}

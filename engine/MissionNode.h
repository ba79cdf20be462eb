#ifndef TALVOK_MISSIONNODE_H
#define TALVOK_MISSIONNODE_H

#include "GameBase.h"

// A node of the campaign's mission map; each launches one mission level.
class MissionNode : public GameBase {
public:
	MissionNode* next;	// next node of the map's list
	int nodeId;		// 1, 2, 3 ... assigned by the space level
	MissionNode* connections[3];	// connected nodes
	int connectionCount;	// used entries of connections
	char missionName[100];	// name shown on the map
	char missionFile[100];	// level file of the mission
	int screenX;		// window x, projected by the map drawing
	int screenY;		// window y
	unsigned char hover;	// mouse over the node
	int locked;		// 1 while not yet reachable

	MissionNode();

	bool isConnected(const MissionNode* n) const;
	// Bounded copies from level files and the editor; false when cut.
	bool setMissionName(const char* s);
	bool setMissionFile(const char* s);
};

// A point of a mission level with a range (bbMax.x) that plays a voice and
// fires an action when its condition holds.
class Trigger : public GameBase {
public:
	Trigger* next;		// next trigger of the level's list
	int voiceIndex;		// -1 none, else voice voiceIndex + 64
	unsigned char fired;	// has fired (cleared on reset)
	int condition;		// TRIG_ condition code, -1 = in range
	int action;		// TRIG_ action code, -1 = none
	int waitForSilence;	// 1: fire only while no level voice plays
	char voiceFile[256];	// voice file of the trigger

	Trigger();

	bool setVoiceFile(const char* s);
};

// Declared by the level format but never constructed.
class Door : public GameBase {
public:
	void* model;		// unused
	int state;		// unused

	Door() : model(nullptr), state(0) {}
};

#endif

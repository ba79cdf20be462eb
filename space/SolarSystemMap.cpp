// The campaign's mission map: the node graph's unlocking, the map tick that
// flies the marker ship along its leg, the planet orbits and the mouse hit
// tests of the map, the briefing buttons and the mission-end words. The
// drawing is in SolarSystemMapDraw.cpp and SolarSystemBriefing.cpp.
#include "SolarSystem.h"

#include <cmath>
#include <cstdlib>

#include "CurveValue.h"
#include "Globals.h"
#include "MissionNode.h"
#include "Planet.h"
#include "ScreenPositions.h"
#include "Ship.h"

namespace {

// Normalised copy of v; false (and out untouched) when v has no direction.
bool direction(Vector v, Vector* out) {
	float m = v.magnitude();
	if (!(m > 1e-4f)) return false;
	*out = v / m;
	return true;
}

}  // namespace

// One rule for ids everywhere: the first node of the list that carries it
// (findNodeByID), so unlocking, the progress file and the ship all agree.
void SolarSystem::unlockNode(int id) {
	MissionNode* n = findNodeByID(id);
	if (!n) return;
	for (int i = 0; i < 3; i++)
		if (n->connections[i]) n->connections[i]->locked = 0;
}

void SolarSystem::calculatePlanetRadius() {
	// Without planets there is no star to move the sun onto: it stays
	// where the file put it.
	if (!planetList) return;
	for (Planet* p = planetList; p; p = p->next) p->orbitRadius = (sun.pos - p->homePos).magnitude();
	// The map's first planet is its star: the sun glow and the orbits
	// centre on it.
	sun.setPos(planetList->pos);
}

void SolarSystem::mapUpdate() {
	fieldScroll += 0.01f;
	for (Ship* s = shipList; s; s = s->nextShip) s->mapUpdate();
	if (Ship* s = p1Ship) {
		Vector f = s->forward, t = s->targetForward;
		// The ship travels only while it faces along its leg (either way);
		// otherwise it turns on the spot first.
		bool alongLeg = (t - f).magnitude() < 0.1f || (t * -1.0f - f).magnitude() < 0.1f;
		if (alongLeg) {
			s->engineGlowTarget = (s->destination - s->pos).magnitude() < 5.0f ? 0.0f : 3.0f;
			s->pos = curveValue(s->pos, s->destination, 1.1f);
		} else {
			s->engineGlowTarget = 0.0f;
		}
		s->forward = curveValue(s->forward, s->targetForward, 1.2f);
		s->upAxis = curveValue(s->upAxis, s->targetUp, 1.2f);
		s->sideAxis = curveValue(s->sideAxis, s->targetSide, 1.2f);
		s->forward.normalize();
		s->upAxis.normalize();
		s->sideAxis.normalize();
	}
	for (Planet* p = planetList; p; p = p->next) p->Update();
}

// The briefing buttons' boxes in their drawing's frame: a 45 degree
// perspective of the view, the model-view moved 10 units back. Projected
// here from those matrices rather than read back from GL, so the test
// holds whatever was drawn last.
bool SolarSystem::briefingButtonHit(float x0, float y0, float x1, float y1) const {
	int w = viewWidth > 0 ? viewWidth : 1, h = viewHeight > 0 ? viewHeight : 1;
	double f = 1.0 / tan(45.0 * 3.14159265358979 / 360.0);
	double zNear = 1.0, zFar = 5000.0;
	double projection[16] = {0};
	projection[0] = f * h / w;
	projection[5] = f;
	projection[10] = (zFar + zNear) / (zNear - zFar);
	projection[11] = -1.0;
	projection[14] = 2.0 * zFar * zNear / (zNear - zFar);
	double modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1};
	int viewport[4] = {0, 0, w, h};
	Vector a = GetWinPos(x0, y0, 0, viewport, modelview, projection);
	Vector b = GetWinPos(x1, y1, 0, viewport, modelview, projection);
	float cx = (float)cursorX, cy = (float)cursorY;
	return cx > a.x && cx < b.x && cy > a.y && cy < b.y;
}

const char* SolarSystem::checkForMouseOverlap(int mouseX, int mouseY, bool click, int gameMode, int* launchedNodeId) {
	cursorX = mouseX;
	cursorY = viewHeight - mouseY;

	if (gameMode == MODE_MISSION_MAP) {
		for (MissionNode* n = nodeList; n; n = n->next) {
			n->hover = 0;
			if (abs(mouseX - n->screenX) > 9 || abs(cursorY - n->screenY) > 9) continue;
			// Without a current node (a map with no node 1 and no
			// progress) nothing flies and nothing launches.
			if (click && currentNode && n != currentNode && n->isConnected(currentNode) && !n->locked) {
				if (Ship* s = p1Ship) {
					s->destination = n->pos;
					Vector leg;
					if (direction(n->pos - currentNode->pos, &leg)) {
						s->targetForward = leg;
						// A leg straight up or down has no side of its
						// own: the ship keeps its roll.
						Vector side;
						if (direction(leg.cross(leg, s->targetUp), &side)) s->targetSide = side;
					}
				}
				currentNode = n;
				destinationNodeID = n->nodeId;
			} else if (click && currentNode && n == currentNode) {
				if (launchedNodeId) *launchedNodeId = n->nodeId;
				n->hover = 1;
				return n->missionFile;
			}
			n->hover = 1;
		}
		return "";
	}

	if (gameMode == MODE_BRIEFING) {
		if (!click) return "";
		if (briefingButtonHit(3.95f, -3.85f, 4.95f, -3.5f)) return "Exit";
		if (briefingButtonHit(2.05f, -3.85f, 3.75f, -3.5f)) return "Launch";
		return "";
	}

	// The mission-end screen: its words answer hover as well as clicks;
	// the caller acts on clicks only.
	int w = viewWidth, h = viewHeight;
	int left = w / 2 + w / 7;
	int bottom = h / 9 - h * 26 / 650, top = h / 9;
	struct Box {
		const char* label;
		int x0, x1;
	};
	const Box boxes[3] = {
		{"Continue", left, left + h * 162 / 650},
		{"Exit", left + h * 182 / 650, left + h * 260 / 650},
		{"Difficulty", w / 13 + h * 202 / 650, w / 13 + h * 340 / 650},
	};
	for (const Box& b : boxes)
		if (cursorX > b.x0 && cursorX < b.x1 && cursorY > bottom && cursorY < top) return b.label;
	return "";
}

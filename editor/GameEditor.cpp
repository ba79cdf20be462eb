#include <GL/glew.h>
#include <GL/glu.h>

#include <wx/glcanvas.h>
#include <wx/toplevel.h>

#include <cmath>
#include <cstdio>

#include "Game.h"
#include "Globals.h"
#include "KeyInput.h"
#include "LevelMarker.h"
#include "Light.h"
#include "PlayerControls.h"
#include "Ship.h"

// Editor pass-throughs of Game: each command goes to the level of the view
// the editor works on (the space level also holds the mission map).

namespace {

bool (*keyboardDown)(int) = nullptr;	// the live keyboard the game had

// The live keyboard is the whole display's: while the editor's panel or
// one of its dialogs (the toolkit's own file chooser among them) has the
// keyboard, the letters typed there must not also fly the editor camera.
// The focus alone does not tell: a busy game reads the keyboard before it
// has read that the focus went to a dialog. So a key counts only once the
// canvas itself has seen it go down.
bool canvasKeyDown(int code) {
	if (game.editorActive) {
		if (code < 0 || code >= KeyRepeatFilter::CODES || !canvasKeys.down[code]) return false;
		wxWindow* focus = wxWindow::FindFocus();
		if (!focus || !wxDynamicCast(focus, wxGLCanvas)) return false;
		wxWindow* top = wxGetTopLevelParent(focus);
		wxTopLevelWindow* frame = top ? wxDynamicCast(top, wxTopLevelWindow) : nullptr;
		if (frame && !frame->IsActive()) return false;
	}
	return keyboardDown && keyboardDown(code);
}

bool heldKey(int code) { return liveKeyDown && liveKeyDown(code); }

// The levels read the live keyboard through the engine's hook.
struct EditorKeyHook {
	EditorKeyHook() {
		keyboardDown = liveKeyDown;
		liveKeyDown = canvasKeyDown;
		editorKeyHeld = heldKey;
	}
} editorKeyHook;

// The four-view layout's fixed wireframe quarters.
struct OrthoQuarter {
	int col, row;	// quarter column and row (row 1 is the top)
	Vector eye, at, up, scale;
};
const OrthoQuarter orthoQuarters[3] = {
	{0, 1, Vector(-100, -200, -100), Vector(-100, 300, -100), Vector(0, 0, 1), Vector(0.5f, 1, 0.5f)},
	{1, 1, Vector(-200, -50, -100), Vector(300, -50, -100), Vector(0, 1, 0), Vector(1, 0.5f, 0.5f)},
	{0, 0, Vector(200, -200, -500), Vector(200, -200, 500), Vector(0, 1, 0), Vector(0.5f, 0.5f, 1)}};

void editorPerspective(float fov, int w, int h) {
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	gluPerspective(fov, h > 0 ? (double)w / (double)h : 1.0, 1.0, 5000.0);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
}

}  // namespace

// ------------------------------------------------------------ switch, view

void Game::editorSwitch() {
	editorActive = !editorActive;
	if (editorActive) solarSystem.LoadInitialPositions(nullptr);
}

// The level the editor works on follows the local player's mode.
int Game::getMode() { return player.getEditorMode(); }

bool Game::spaceView() {
	int v = getMode();
	return v == VIEW_SPACE || v == VIEW_MISSION_MAP;
}

EditorLevel* Game::editedLevel() {
	if (getMode() == VIEW_INTERIOR) return &interior;
	return &solarSystem;
}

bool Game::checkForToolbarUpdate() { return editedLevel()->pullToolUpdate(); }

void Game::setToolType(int t) {
	interior.toolType = t;
	solarSystem.toolType = t;
}

void Game::setSelectType(int t) {
	if (getMode() == VIEW_INTERIOR) interior.setSelectType(t);
	else solarSystem.selectType = t;
}

void Game::switchViewPorts() { fourViewports = !fourViewports; }

void Game::modifyViewportMouse(int* x, int* y) {
	(void)x;
	if (fourViewports && y) *y -= viewHeight / 2;
}

// ------------------------------------------------------------ mouse

void Game::applyEditorCamera() {
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	if (getMode() == VIEW_MISSION_MAP)
		player.applyMissionMap();
	else
		player.applyEditor();
}

void Game::checkForMouseClick(int x, int y) {
	// The band lives in window pixels (y up) like the drawn band and the
	// projected corners; only the pick is shifted into the perspective
	// quarter of the four-view layout.
	int bandY = viewHeight - y;
	if (fourViewports) modifyViewportMouse(&x, &y);
	applyEditorCamera();
	EditorLevel* level = &interior;
	if (spaceView()) {
		solarSystem.checkForMouseClick(x, y);
		level = &solarSystem;
	} else {
		interior.checkForMouseClick(x, y);
	}
	if (level->handleHovered()) return;
	level->boxStart.x = level->boxEnd.x = (float)x;
	level->boxStart.y = level->boxEnd.y = (float)bandY;
	level->selectionBoxActive = true;
}

void Game::editorHover(int x, int y) {
	if (fourViewports) modifyViewportMouse(&x, &y);
	applyEditorCamera();
	EditorLevel* level = spaceView() ? (EditorLevel*)&solarSystem : (EditorLevel*)&interior;
	if (level->selectionBoxActive) {
		level->selectionBoxActive = false;
		if (level == &solarSystem) solarSystem.checkForBoxSelection();
		else interior.checkForBoxSelection();
	}
	level->CheckForMouseOver(x, y);
}

void Game::processMouseDrag(int dx, int dy, int x, int y) {
	dx *= 20;
	dy *= 20;
	if (overlay == OVERLAY_WELL_INSET || overlay == OVERLAY_WELL_FULL) {
		solarSystem.cursorX -= dx;
		solarSystem.cursorY += dy;
		return;
	}
	float yaw = player.body.editorCamYaw;
	int xStep = cosf(yaw) > 0.0f ? dx : -dx;
	int zStep = sinf(yaw) < 0.0f ? dx : -dx;
	if (spaceView()) {
		bool map = getMode() == VIEW_MISSION_MAP;
		if (map) {
			dx *= 5;
			dy *= 5;
			xStep *= 5;
			zStep *= 5;
		}
		Ship* s = solarSystem.getSelectedShip();
		if (s) s->rotation = Vector();
		if (solarSystem.hoverY) solarSystem.moveToolOnList(2, dx, dy);
		else if (solarSystem.hoverX) solarSystem.moveToolOnList(1, xStep, dy);
		else if (solarSystem.hoverZ) solarSystem.moveToolOnList(3, zStep, dy);
		if (map) solarSystem.calculatePlanetRadius();
		solarSystem.rotateShip();
		solarSystem.boxEnd.x = (float)x;
		solarSystem.boxEnd.y = (float)(viewHeight - y);
		return;
	}
	if (interior.hoverY) interior.moveToolOnList(2, dx, dy);
	else if (interior.hoverX) interior.moveToolOnList(1, xStep, dy);
	else if (interior.hoverZ) interior.moveToolOnList(3, zStep, dy);
	interior.boxEnd.x = (float)x;
	interior.boxEnd.y = (float)(viewHeight - y);
}

void Game::set_angle_x(float delta) { player.set_angle_x(delta); }
void Game::set_angle_y(float delta) { player.set_angle_y(delta); }
void Game::camera_wheel(float amount) { player.camera_wheel(amount); }

// ------------------------------------------------------------ camera jump, docking

void Game::Jump() {
	Body& b = player.body;
	if (getMode() == VIEW_INTERIOR) {
		b.editorCamPos = b.pos;
		return;
	}
	// Without a ship the selection is the place to look at.
	Ship* s = player.ship ? player.ship : solarSystem.getSelectedShip();
	if (!s) return;
	float y = b.editorCamYaw, p = b.editorCamPitch;
	Vector dir(sinf(y) * cosf(p), sinf(p), cosf(y) * cosf(p));
	b.editorCamPos = s->pos - dir * (3.0f * s->shipRadius);
}

void Game::forceDock() {
	SolarSystem& l = solarSystem;
	Ship* sel = l.getSelectedShip();
	Ship* carrier = l.markedShip;
	if (!carrier && sel) {
		for (Ship* o = l.shipList; o && !carrier; o = o->nextShip)
			if (o != sel && o->GameModel::inProximity(sel->pos)) carrier = o;
	}
	if (carrier) {
		for (Ship* s = l.shipList; s; s = s->nextShip) {
			bool docks = l.markedShip ? l.objectInList(l.selection, s) : s == sel;
			if (!docks || s == carrier) continue;
			s->shipState = SHIP_DOCKED;
			s->carrier = carrier;
			s->dockOffset = carrier->modifyInverseVector(s->pos - carrier->pos);
			s->dockSide = -1;
		}
	}
	Light* light = l.getSelectedLight();
	if (!light) return;
	Ship* nearest = nullptr;
	float best = 9999.0f;
	for (Ship* s = l.shipList; s; s = s->nextShip) {
		float d = (s->pos - light->pos).magnitude();
		if (d < best) {
			best = d;
			nearest = s;
		}
	}
	if (!nearest) return;
	nearest->AddLight(light);
	light->attachOffset = nearest->modifyInverseVector(light->pos - nearest->pos);
}

// ------------------------------------------------------------ drawing

// The quarters of the four-view layout apart: a hairline between them.
static void drawQuarterLines(int w, int h) {
	glViewport(0, 0, w, h);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glOrtho(0, w, 0, h, -1, 1);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glDisable(GL_LIGHTING);
	glDisable(GL_DEPTH_TEST);
	glBindTexture(GL_TEXTURE_2D, 0);
	glColor4f(0.55f, 0.58f, 0.65f, 1.0f);
	glBegin(GL_LINES);
	glVertex2f(w / 2 + 0.5f, 0);
	glVertex2f(w / 2 + 0.5f, (float)h);
	glVertex2f(0, h / 2 + 0.5f);
	glVertex2f((float)w, h / 2 + 0.5f);
	glEnd();
	glEnable(GL_DEPTH_TEST);
	glColor4f(1, 1, 1, 1);
	// Picking reads the viewport the frame leaves: the perspective quarter.
	glViewport(w / 2, 0, w / 2, h / 2);
}

void Game::drawEditorScene() {
	int w = viewWidth, h = viewHeight;
	if (fourViewports) {
		// The wireframe quarters on a slate ground and in full ambient
		// light: the level's own lights leave most lines too dark to read.
		GLfloat clear[4], ambient[4];
		glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
		glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
		const GLfloat full[4] = {1, 1, 1, 1};
		glLightModelfv(GL_LIGHT_MODEL_AMBIENT, full);
		glClearColor(0.06f, 0.07f, 0.1f, 1.0f);
		glEnable(GL_SCISSOR_TEST);
		for (const OrthoQuarter& q : orthoQuarters) {
			glScissor(q.col * (w / 2), q.row * (h / 2), w / 2, h / 2);
			glClear(GL_COLOR_BUFFER_BIT);
		}
		glDisable(GL_SCISSOR_TEST);
		glClearColor(clear[0], clear[1], clear[2], clear[3]);
		glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
		for (const OrthoQuarter& q : orthoQuarters) {
			glViewport(q.col * (w / 2), q.row * (h / 2), w / 2, h / 2);
			glMatrixMode(GL_PROJECTION);
			glLoadIdentity();
			glOrtho(0, w / 2, 0, h / 2, -3000, 3000);
			glMatrixMode(GL_MODELVIEW);
			glLoadIdentity();
			gluLookAt(q.eye.x, q.eye.y, q.eye.z, q.at.x, q.at.y, q.at.z, q.up.x, q.up.y, q.up.z);
			glScalef(q.scale.x, q.scale.y, q.scale.z);
			DrawOrthoEditor();
		}
		glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
		glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
		glViewport(w / 2, 0, w / 2, h / 2);
		editorPerspective(FOV, w, h);
		glColor4f(1, 1, 1, 1);
	}
	DrawSceneEditor();
	if (fourViewports) drawQuarterLines(w, h);
	DrawMessage();
	editorPerspective(FOV, w, h);
	glEnable(GL_DEPTH_TEST);
}

void Game::DrawSceneEditor() {
	int view = getMode();
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	if (view == VIEW_SPACE || view == VIEW_MISSION_MAP) {
		glBindTexture(GL_TEXTURE_2D, 0);
		glDisable(GL_LIGHTING);
		if (view == VIEW_SPACE) {
			player.applyEditor();
			solarSystem.DrawEditor(player.body.editorCamPos, false);
		} else {
			player.applyMissionMap();
			solarSystem.DrawEditor(player.mapCamera, true);
		}
		return;
	}
	// The interior view: space outside the ship, then the interior.
	glPushMatrix();
	player.applyShipWindowEditor();
	solarSystem.Draw();
	solarSystem.drawFields();
	glPopMatrix();
	glEnable(GL_LIGHTING);
	glColor4f(1, 1, 1, 1);
	player.applyEditor();
	interior.DrawEditor();
	glPushMatrix();
	glLoadIdentity();
	player.applyShipWindowEditor();
	solarSystem.drawNearestFields();
	glPopMatrix();
	interior.drawTool(player.body.editorCamPos);
}

void Game::DrawOrthoEditor() {
	glBindTexture(GL_TEXTURE_2D, 0);
	glDisable(GL_LIGHTING);
	int view = getMode();
	if (view == VIEW_SPACE)
		solarSystem.DrawEditor(player.body.editorCamPos, false);
	else if (view == VIEW_MISSION_MAP)
		solarSystem.DrawEditor(player.mapCamera, true);
	else
		interior.DrawEditor();
}

// ------------------------------------------------------------ commands

bool Game::Save(const char* path) {
	bool ok = getMode() == VIEW_INTERIOR ? interior.Save(path) : solarSystem.Save(path);
	if (!ok) PrintMessage("The level could not be saved");
	return ok;
}

void Game::Load(const char* path) {
	if (!path) return;
	if (getMode() == VIEW_SPACE || getMode() == VIEW_MISSION_MAP) {
		char buffer[255];
		snprintf(buffer, sizeof(buffer), "%s", path);
		loadMission(buffer);
	} else {
		interior.Load(path, &player.body, player.ship ? player.ship->modelName : "", 0);
	}
}

// A ship from a definition file, at the origin or where the editor camera
// looks; every ship knows the player's body.
Ship* Game::AddShip(const char* path, int atOrigin) {
	Vector at = atOrigin ? Vector() : player.getPlacePosition();
	Ship* ship = solarSystem.AddShip(path, at);
	for (Ship* s = solarSystem.shipList; s; s = s->nextShip) s->setPlayerBase(&player.body);
	return ship;
}

void Game::AddBillboard(const char* path) { solarSystem.AddBillboard(path, "", 0, Vector()); }

void Game::AddNode() { solarSystem.addMissionNode(player.getPlacePosition(), "", ""); }

void Game::AddPlanet(const char* path) {
	solarSystem.AddPlanet(path, Vector(), Vector(), Vector(1, 1, 1), 0.0f);
}

bool Game::SaveShip(const char* path) { return solarSystem.SaveShip(path); }

void Game::AddLight(int kind) {
	if (getMode() == VIEW_INTERIOR) interior.AddLight(kind);
	else solarSystem.AddLight(player.getPlacePosition());
}

void Game::AddGun(int exhaust) {
	if (getMode() == VIEW_INTERIOR) {
		// On the selected spawn's enemy; "Save Enemy" writes them.
		interior.addMarkerToSelectedEnemy(exhaust);
		return;
	}
	Ship* s = getSelectedShip();
	if (!s) return;
	if (!exhaust) {
		solarSystem.addGunMarker(s, Vector(), Vector(1, 1, 1), "Textures/laser.png");
		// An editor gun gets its cannon when the ship is loaded again.
		s->laserCount--;
	} else {
		solarSystem.addExhaustMarker(s, Vector(), Vector(1, 1, 1));
	}
}

void Game::AddDockingStation(const char* path) {
	(void)path;
	if (spaceView()) solarSystem.AddDockingStation();
}

// Interior commands act on the interior whatever the view.
void Game::setInteriorParent(const char* path) { interior.setInteriorParent(path); }
void Game::AddPlatform(int index) { interior.AddPlatform(index, Vector(1, 1, 1), Vector()); }

bool Game::LoadPlatform(const char* path) {
	const char* why = nullptr;
	bool added = interior.LoadPlatform(path, &why);
	if (why) PrintMessage(why);
	return added;
}

void Game::scaleLevel(float factor) { interior.scaleLevel(factor); }
void Game::recalculateObject() { interior.recalculatePlatform(); }
void Game::Flip() { interior.Flip(); }
void Game::hideSelected() { interior.hideSelected(); }
void Game::switchDrawParent() { interior.toggleDrawParent(); }

void Game::Copy() {
	if (getMode() == VIEW_INTERIOR) interior.Copy();
	else solarSystem.Copy();
}

void Game::Paste() {
	if (getMode() == VIEW_INTERIOR) interior.Paste();
	else solarSystem.Paste();
}

void Game::Delete() {
	if (getMode() == VIEW_INTERIOR) {
		interior.Delete();
		return;
	}
	// The player's own ship stays: play goes on in it after the editor.
	Ship* s = solarSystem.getSelectedShip();
	if (s && (s == player.ship || s == solarSystem.p1Ship)) {
		PrintMessage("The player's ship cannot be deleted");
		return;
	}
	solarSystem.Delete();
}

void Game::makeLadder() {
	if (getMode() == VIEW_INTERIOR) interior.toggleLadder();
	else if (getMode() == VIEW_SPACE) solarSystem.removeAllegiance();
}

void Game::calculateMarkerBounds() { solarSystem.calculateDockingBounds(); }

// ------------------------------------------------------------ panel probes

LevelMarker* Game::getSelectedMarker() { return spaceView() ? solarSystem.getSelectedMarker() : nullptr; }
GameBase* Game::getSelected() { return getMode() == VIEW_INTERIOR ? interior.selected : solarSystem.selected; }
Ship* Game::getSelectedShip() { return spaceView() ? solarSystem.getSelectedShip() : nullptr; }
Light* Game::getSelectedLight() {
	return getMode() == VIEW_INTERIOR ? interior.getSelectedLight() : solarSystem.getSelectedLight();
}
lightBloom* Game::getSelectedBloom() { return getMode() == VIEW_INTERIOR ? interior.getSelectedBloom() : nullptr; }

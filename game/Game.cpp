#include <GL/glew.h>

#include "Game.h"
#include "Globals.h"
#include "Settings.h"
#include "Ship.h"
#include "wxImageLoader.h"

#include <GL/glu.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

Game game;

// The space level reports a missing level file or a failed save here, in
// the message log and on the standard error.
static void levelMessage(const char* text) {
	fprintf(stderr, "%s\n", text);
	game.PrintMessage(text);
}

Game::Game()
	: messageLines(nullptr), messageColours(nullptr), socket(nullptr), splashTexture(0), whiteBoxTexture(0),
	  glowTexture(nullptr), messageCount(0), messageTimer(0), deathsTold(0), cursorBlink(0), menuReady(false),
	  splashReady(false), menuMouseX(0), menuMouseY(0), netTick(0), playStarted(false), remotePlayerCount(0),
	  version(0.475f), online(false), viewWidth(850), viewHeight(650), chatActive(false),
	  overlay(OVERLAY_NONE), editorActive(false), menuVisible(true), fourViewports(false),
	  gameModePtr(nullptr), missionState(MISSION_IDLE), missionNode(-1), difficulty(DIFF_VETERAN), FOV(45.0f),
	  fullscreen(0), currentWell(nullptr), targetWell(nullptr), wells(nullptr), musicState(0),
	  lastHostility(0), loadPump(nullptr), loadPumpData(nullptr), loadCancelled(false),
	  missionShip(nullptr), missionSuccess(false),
	  endScreenOpen(false), endScreenFrames(0), net(nullptr) {
	for (int i = 0; i < MAX_REMOTE_PLAYERS; i++) remotePlayers[i] = nullptr;
	chatText[0] = 0;
	// The log exists from the start: loading may already report messages.
	messageLines = new char[MESSAGE_LINES][MESSAGE_LENGTH];
	messageColours = new int[MESSAGE_LINES];
	for (int i = 0; i < MESSAGE_LINES; i++) {
		messageLines[i][0] = 0;
		messageColours[i] = 0;
	}
}

Game::~Game() {
	// Runs at process exit, after the GL context is gone: nothing here may
	// touch GL or OpenAL.
	clearWells();
	delete[] messageLines;
	delete[] messageColours;
	messageLines = nullptr;
	messageColours = nullptr;
}

void Game::Initialize(int stage) {
	switch (stage) {
	case 0:
		player.setLevel(&solarSystem, &interior);
		initSplash();
		splashReady = true;
		solarSystem.cursorX = viewWidth / 2;
		solarSystem.cursorY = viewHeight / 2;
		break;
	case 1:
		menu.Init(&menuFont, &sound, &difficulty, gameModePtr, &player.mouseSensitivity, &FOV,
		          &solarSystem.nebulaeDetail, &fullscreen, &mouseMode, &online);
		menuReady = true;
		break;
	case 2:
		solarSystem.LoadInitialPositions("Levels/Intro.txt");
		if (player.ship) spawnShip(player.ship->shipID, 0);
		menuVisible = false;
		playStarted = true;
		break;
	case 3:
		loadMap();
		break;
	case 4:
		loadMission("Levels/empty.txt");	// an empty file: the server fills the area
		player.ship = nullptr;
		menuVisible = false;
		playStarted = true;
		for (int i = 0; i < remotePlayerCount && i < MAX_REMOTE_PLAYERS; i++)
			if (remotePlayers[i]) remotePlayers[i]->ship = nullptr;
		break;
	default:
		break;
	}
}

bool Game::isInitialized(int stage) const {
	if (stage == 0) return splashReady;
	if (stage == 1) return menuReady;
	return playStarted;
}

// The ship shop trades for the menu's selected character and its faction.
static bool shopAccountOfMenu(ShipInterior* interior, ShopAccount* out) {
	Menu* m = interior ? interior->menu : nullptr;
	if (!m) return false;
	int f = m->selectedFaction, c = m->selectedCharacter;
	if (f < 0 || f >= FACTION_COUNT || c < 0 || c >= MAX_CHARACTERS) return false;
	Character& ch = m->characters[f][c];
	out->score = &m->factionScore[f];
	out->displayedScore = &m->displayedScore[f];
	out->shipType = &ch.shipType;
	out->owns[0] = &ch.ownsAphex;
	out->owns[1] = &ch.ownsEris;
	return true;
}

void Game::Init(wxSocketClient* sock, int* gameModeAddress) {
	player.menu = &menu;
	interior.menu = &menu;
	interior.shopAccount = shopAccountOfMenu;
	gameModePtr = gameModeAddress;

	// Loading goes in steps with pumpEvents between them, so the window
	// keeps answering; a close request ends the load at the next step.
	// Font texture names come from GL (0 asks for a generated name) so they
	// can never collide with the names loadImage generates.
	glFontCreate(&mainFont, "Textures/Promethian.glf", 0);
	glFontCreate(&menuFont, "Textures/whiterabbit", 0);
	if (!pumpEvents()) return;

	sound.Init();
	if (!pumpEvents()) return;
	sound.LoadTrack("Music/Space Journey.ogg");
	sound.PlaySound(SFX_ENGINE_LOOP, 0.0f);
	if (!pumpEvents()) return;

	player.sound = &sound;
	player.fieldOfView = &FOV;
	solarSystem.reportMessage = levelMessage;
	solarSystem.setSound(&sound);
	solarSystem.Init(&mainFont, &menuFont, &missionState, &difficulty);
	player.init(&solarSystem, &mainFont, &menuFont);
	interior.Init(&solarSystem.panelScreenTextures[0], &solarSystem.panelScreenTextures[1],
	              &solarSystem.panelScreenTextures[2], &sound, &missionState, &difficulty);
	if (!pumpEvents()) return;

	// The free-play level runs behind the main menu from now on.
	loadMission("Levels/Intro.txt");
	Ship* ship = player.ship;
	if (ship && ship->shipState > SHIP_FLYING) {
		// Spawned docked in a carrier: the menu view flies free at the
		// origin along +z. (The side axis keeps the ships' right-handed
		// convention: forward +z, up +y, side -x.)
		ship->Dock(nullptr, 0);
		ship->pos = Vector();
		ship->forward = Vector(0, 0, 1);
		ship->sideAxis = Vector(-1, 0, 0);
	}
	if (ship) player.turretReturnPos = ship->dockOffset - ship->upAxis * ship->shipRadius;
	if (!pumpEvents()) return;

	// The dust follows the player's ship and is seen from the body's eye.
	solarSystem.dust.init(ship, &player.body);

	remotePlayerCount = 0;
	cursorBlink = 0;
	chatActive = false;
	player.playerId = -1;
	chatText[0] = 0;
	glowTexture = loadImage("Textures/HardGlow2.bmp");
}

bool Game::pumpEvents() {
	if (!loadCancelled && loadPump && !loadPump(loadPumpData)) loadCancelled = true;
	return !loadCancelled;
}

void Game::Update() {
	// The server sets the count (any value a frame carries): it wraps.
	netTick = (int)((unsigned)netTick + 1u);
	messageTimer--;
	if (messageTimer == 0) FadeMessage();

	if (!gameModePtr || *gameModePtr != MODE_BRIEFING) {
		if (player.mode == PLAYER_MAP) {
			solarSystem.mapUpdate();
		} else {
			player.update();
			solarSystem.Update(editorActive, player.body.missionEvent);
			player.mouseCursor();
			solarSystem.dust.update();
			interior.Update(editorActive);
		}
	}
	if (online) {
		setPlayerShipNames();
		syncShips();
	}
	if (solarSystem.playerDeaths != deathsTold) {
		// The end screen says only that the mission failed: the log says why.
		deathsTold = solarSystem.playerDeaths;
		char line[MESSAGE_LENGTH];
		signed char side = player.ship ? player.ship->allegiance : (signed char)ALLEGIANCE_SERVICE;
		describeDeath(solarSystem.playerDeath, side, line, sizeof(line));
		PrintMessage(line);
	}
	sound.update();
}

void Game::CheckForInput() {
	if (editorActive)
		player.check_editor_movement();
	else
		player.check_for_movement();
	for (int i = 0; i < remotePlayerCount && i < MAX_REMOTE_PLAYERS; i++)
		if (remotePlayers[i]) remotePlayers[i]->check_for_movement();
}

void Game::Draw() {
	if (editorActive)
		drawEditorScene();
	else
		drawGameScene();
}

void Game::setWH(int width, int height) {
	viewWidth = width;
	viewHeight = height;
	solarSystem.viewWidth = width;
	solarSystem.viewHeight = height;
	interior.viewWidth = width;
	interior.viewHeight = height;
}

void Game::initSplash() {
	splashTexture = loadImageName("Textures/splashScreen.png");
	whiteBoxTexture = loadImageName("Textures/whiteBox.png");
}

// The picture fills the whole view at its depth and keeps its shape: what
// does not fit the window's shape is cut off evenly at both ends. A square
// quad alone would leave the white clear colour beside it on a wide window.
void Game::drawSplash() {
	glColor4f(1, 1, 1, 1);
	glTranslatef(0, 0, -2.2f);
	glBindTexture(GL_TEXTURE_2D, splashTexture);
	glDisable(GL_LIGHTING);
	float projection[16];
	glGetFloatv(GL_PROJECTION_MATRIX, projection);
	// Half the view's width and height 2.2 units in (a hair more, so no
	// edge pixel is left out).
	float hx = projection[0] > 0.0f ? 2.2f * 1.001f / projection[0] : 1.0f;
	float hy = projection[5] > 0.0f ? 2.2f * 1.001f / projection[5] : 1.0f;
	int tw = 0, th = 0;
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &th);
	float picture = tw > 0 && th > 0 ? (float)tw / (float)th : 1.0f;
	float view = hx / hy;
	float s0 = 0.0f, s1 = 1.0f, t0 = 0.0f, t1 = 1.0f;
	if (view > picture) {
		float keep = picture / view;
		t0 = 0.5f - keep / 2.0f;
		t1 = 0.5f + keep / 2.0f;
	} else {
		float keep = view / picture;
		s0 = 0.5f - keep / 2.0f;
		s1 = 0.5f + keep / 2.0f;
	}
	glBegin(GL_QUADS);
	glTexCoord2f(s0, t0); glVertex3f(-hx, -hy, 0);
	glTexCoord2f(s0, t1); glVertex3f(-hx, hy, 0);
	glTexCoord2f(s1, t1); glVertex3f(hx, hy, 0);
	glTexCoord2f(s1, t0); glVertex3f(hx, -hy, 0);
	glEnd();
}

// Orthographic projection in window pixels, origin bottom left.
static void beginPixelProjection(int w, int h) {
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glLoadIdentity();
	glOrtho(0, w, 0, h, -1, 1);
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadIdentity();
}

static void endPixelProjection() {
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
}

void Game::drawMenu() {
	int w = viewWidth, h = viewHeight > 0 ? viewHeight : 1;
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	gluPerspective(FOV, (float)w / (float)h, 1, 5000);
	glMatrixMode(GL_MODELVIEW);
	glEnable(GL_LIGHTING);
	drawMenuBackground();
	menu.CheckForMouseOver(menuMouseX, h - menuMouseY, w, h);
	menu.Draw(w, h);

	glDisable(GL_LIGHTING);
	glDisable(GL_DEPTH_TEST);
	beginPixelProjection(w, h);
	char text[32];
	snprintf(text, sizeof(text), "v%1.3f", version);
	glEnable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glColor4f(0.6f, 1.0f, 0.6f, 1.0f);
	glTranslatef((float)(w - 325), 20.0f, 0.0f);
	glScalef(10.0f, 10.0f, 10.0f);
	glFontBegin(&menuFont);
	glFontTextOut(text, 0, 0, 0);
	glFontEnd();
	endPixelProjection();
	glEnable(GL_DEPTH_TEST);
}


void Game::initializeMission(int stage) {
	if (stage != -2) {
		Ship* ship = player.ship;
		if (!online && ship) spawnShip(ship->shipID, 0);
		sound.PlaySound(SFX_ENGINE_LOOP, 0.0f);
		interior.Load(ship ? ship->interiorLevel : "", &player.body, ship ? ship->modelName : "", 0);
		player.update();
		interior.InitPiloting();
		player.mode = PLAYER_PILOTING;
	}
	// Every ship sees the player's body: camera shake, bolt sprites and the
	// look offset the mouse steers by.
	for (Ship* s = solarSystem.shipList; s; s = s->nextShip) s->setPlayerBase(&player.body);
	player.body.shakeAmount = 0;
	if (gameModePtr) *gameModePtr = MODE_PLAY;
}

void Game::loadMission(const char* path) {
	if (!path) return;
	if (player.ship) player.ship->targetShip = nullptr;
	if (gameModePtr && *gameModePtr == MODE_MISSION_MAP) solarSystem.saveMapProgress(1, "cfg/mapProgress.txt", "");
	solarSystem.Load(path);
	// The load freed every ship of the level, the player's and the remote
	// players' among them.
	player.ship = nullptr;
	missionShip = nullptr;
	endScreenOpen = false;
	for (int i = 0; i < remotePlayerCount && i < MAX_REMOTE_PLAYERS; i++)
		if (remotePlayers[i]) remotePlayers[i]->ship = nullptr;
	if (strstr(path, "empty")) return;
	Ship* ship = AddShip(shipForNode(solarSystem.destinationNodeID), 1);
	missionShip = ship;
	if (ship) {
		solarSystem.setAllegiance(ship, ALLEGIANCE_SERVICE);
		player.SetShip(ship);
	}
	initializeMission(0);
}

// Puts ship id at a spawn point: the docking stations of the level's ships
// whose height (scale y) is above 1. A non-negative index chooses the
// point, else a random one. The ship is placed once, at the chosen marker
// (a level without spawn points counts every docking station instead);
// later markers do not move it again.
int Game::spawnShip(int id, int index) {
	int count = 0;
	for (Ship* s = solarSystem.shipList; s; s = s->nextShip)
		for (LevelMarker* m = s->dockingStations; m; m = m->next)
			if (m->scale.y > 1.0f) count++;
	int chosen = 0;
	if (count > 0) chosen = rand() % count;
	if (index >= 0) chosen = index;
	Ship* target = (player.ship && player.ship->shipID == id) ? player.ship : solarSystem.findShipFromID(id);
	if (!target) return chosen;
	bool anyMarker = count == 0;
	int passed = 0;
	for (Ship* s = solarSystem.shipList; s; s = s->nextShip) {
		for (LevelMarker* m = s->dockingStations; m; m = m->next) {
			if (!anyMarker && m->scale.y <= 1.0f) continue;
			if (passed++ != chosen) continue;
			if (s == target) return chosen;
			s->update();
			Vector p = s->pos + s->getRotationMatrix() * m->offset - s->upAxis * 5.5f - s->forward * 5.0f;
			solarSystem.respawnShip(target, p, s);
			return chosen;
		}
	}
	return chosen;
}


void Game::PrintMessage(const char* text, int blue) {
	if (!messageLines || !text) return;
	if (messageCount >= MESSAGE_LINES) FadeMessage();
	snprintf(messageLines[messageCount], MESSAGE_LENGTH, "%s", text);
	messageColours[messageCount] = blue;
	messageCount++;
	while (messageCount > MESSAGE_LINES - 1) FadeMessage();
	messageTimer = 200;
}

void Game::FadeMessage() {
	if (messageCount <= 0 || !messageLines) return;
	for (int i = 1; i < messageCount; i++) {
		memcpy(messageLines[i - 1], messageLines[i], MESSAGE_LENGTH);
		messageColours[i - 1] = messageColours[i];
	}
	messageCount--;
	messageLines[messageCount][0] = 0;
	messageColours[messageCount] = 0;
	messageTimer = 200;
}

Settings Game::currentSettings() const {
	Settings s;
	s.musicLevel = sound.musicLevel;
	s.sfxLevel = sound.sfxLevel;
	s.mouseSensitivity = player.mouseSensitivity;
	s.FOV = FOV;
	s.fullscreen = fullscreen;
	s.difficulty = difficulty;
	s.mouseMode = mouseMode;
	s.nebulaeDetail = solarSystem.nebulaeDetail;
	s.useNormalMapping = useNormalMapping;
	s.useShader = useShader;
	s.useOcclusionQuery = useOcclusionQuery;
	s.invertY = invertY;
	s.width = windowWidth;
	s.height = windowHeight;
	s.beepType = sound.beepType ? 1 : 0;
	return s;
}

void Game::applySettings(const Settings& s) {
	sound.musicLevel = s.musicLevel;
	sound.sfxLevel = s.sfxLevel;
	player.mouseSensitivity = s.mouseSensitivity;
	FOV = s.FOV;
	fullscreen = s.fullscreen;
	difficulty = s.difficulty;
	mouseMode = s.mouseMode;
	solarSystem.nebulaeDetail = s.nebulaeDetail;
	useNormalMapping = s.useNormalMapping;
	useShader = s.useShader;
	useOcclusionQuery = s.useOcclusionQuery;
	invertY = s.invertY;
	windowWidth = s.width;
	windowHeight = s.height;
	sound.beepType = s.beepType != 0;
}

void Game::LoadSettings() {
	mkdir("cfg", 0777);
	Settings s = currentSettings();
	readSettingsFile(settingsPath(), &s);
	applySettings(s);
	sound.SetMusicLevel(sound.musicLevel);
}

void Game::SaveSettings() {
	mkdir("cfg", 0777);
	writeSettingsFile(settingsPath(), currentSettings());
}

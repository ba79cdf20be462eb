#include "GameTemplate.h"

#include "Game.h"
#include "Globals.h"
#include "KeyInput.h"
#include "Ship.h"

// Keyboard and mouse routing of the canvas. Decoding is KeyInput's; the
// state changes are Game's; here are the toolkit's parts: cursors, pointer
// warps, timers, the window and the socket.

// Text frame kinds the key layer and the menu send.
static const int chatFrameKind = 1;			// the typed chat line
static const int characterFrameKind = 3;	// launch with the selected character

void GLCanvas::setCursorShape(bool arrow) { SetCursor(wxCursor(arrow ? wxCURSOR_ARROW : wxCURSOR_BLANK)); }

static bool inTextScreen() { return gameMode == MODE_INTRO || gameMode == MODE_CREDITS; }

// Leaves the intro or credits for the mission map.
static void skipTextScreen(GLCanvas* canvas) {
	if (game.menuVisible) canvas->setCursorShape(false);
	game.loadMap();
}

KeyRepeatFilter canvasKeys;

static bool isSlotCommand(int id) { return id >= CMD_LOAD_SLOT1 && id <= CMD_SAVE_SLOT3; }

void GLCanvas::OnKeyDown(wxKeyEvent& event) {
	int code = event.GetKeyCode();
	KeyContext ctx;
	ctx.editorActive = game.editorActive;
	ctx.menuVisible = game.menuVisible;
	ctx.chatActive = game.chatActive;
	ctx.readingPanel = game.player.mode == PLAYER_PANEL;
	ctx.invertY = invertY != 0;
	ctx.ctrl = event.ControlDown();
	KeyAction a = decodeKeyDown(code, ctx);
	// The toolkit repeats a held key as more presses: toggles (Escape,
	// Tab, the editor switch) must act once per press.
	if (canvasKeys.press(code)) a = repeatedKeyAction(a);
	runKeyAction(a.action, a.param);
	if (a.type) game.addChar(code);
}

void GLCanvas::runKeyAction(int action, int param) {
	switch (action) {
	// The editor's keys.
	case KA_EDIT_COPY: game.Copy(); break;
	case KA_EDIT_PASTE: game.Paste(); break;
	case KA_EDIT_FLIP: game.Flip(); break;
	case KA_EDIT_HIDE: game.hideSelected(); break;
	case KA_EDIT_LADDER: game.makeLadder(); break;
	case KA_EDIT_JUMP: game.Jump(); break;
	case KA_EDIT_FORCE_DOCK: game.forceDock(); break;
	case KA_EDIT_MARKER_BOUNDS: game.calculateMarkerBounds(); break;
	case KA_EDIT_DELETE: game.Delete(); break;
	case KA_EDIT_VIEWPORTS:
		game.switchViewPorts();
		ResetProjectionMode();
		break;
	case KA_EDIT_MARK_SHIP: game.solarSystem.markShip(); break;
	case KA_EDIT_DRAW_PARENT: game.switchDrawParent(); break;
	case KA_EDIT_LEAVE:
		frame->DestroyToolbars();
		setCursorShape(false);
		game.editorSwitch();
		Refresh(true);
		ResetProjectionMode();
		break;
	case KA_EDIT_BONUS: game.editorBonus(); break;

	// Keys that act in every state.
	case KA_RETURN:
		if (game.player.mode == PLAYER_PANEL) {
			game.interior.turnPage(PANEL_KEY_SELECT);
		} else if (inTextScreen()) {
			skipTextScreen(this);
		} else if (game.menuVisible) {
			MenuItem* focused = game.menu.focusedItem;
			if (focused && isSlotCommand(focused->id)) runMenuCommand(focused->id);
		} else if (gameMode != MODE_MENU) {
			if (game.chatActive) frame->NetworkPush(game.chatText, chatFrameKind);
			game.switchCursor();
		}
		break;
	case KA_BACKSPACE:
		if (game.player.mode == PLAYER_PANEL) game.interior.turnPage(PANEL_KEY_REDRAW);
		else game.removeChar();
		break;
	case KA_ESCAPE:
		if (inTextScreen()) {
			skipTextScreen(this);
			break;
		}
		if (game.overlay == OVERLAY_WELL_INSET || game.overlay == OVERLAY_WELL_FULL) setCursorShape(false);
		if (game.toggleMenu()) {
			game.menu.refreshButtons();
			setCursorShape(true);
		} else {
			setCursorShape(false);
		}
		break;
	case KA_NEXT_CAMERA: game.nextCameraMode(); break;

	// Game keys.
	case KA_HOLD: game.keyPress(param, true); break;
	case KA_PANEL: game.interior.turnPage(param); break;
	case KA_SPACE:
		if (inTextScreen()) game.loadMap();
		else if (gameMode == MODE_BRIEFING) game.launchBriefing();
		game.keyPress(KEY_FIRE, true);
		break;
	case KA_CTRL_FIRE:
		game.keyPress(KEY_HAND_FIRE, true);
		game.keyPress(KEY_MISSILE, true);
		break;
	case KA_CONTEXT: game.contextAction(); break;
	case KA_CONTEXT_HELD:
		if (game.player.mode == PLAYER_PILOTING) game.contextAction();
		break;
	case KA_PILOT_SWITCH: {
		int cx = canvasWidth / 2, cy = canvasHeight / 2;
		WarpPointer(cx, cy);
		lastMouseX = cx;
		lastMouseY = cy;
		game.pilotSwitch();
		break;
	}
	case KA_LIGHT:
		if (game.player.mode == PLAYER_PILOTING) shipLightOn = !shipLightOn;
		else gunLightOn = !gunLightOn;
		break;
	case KA_WEAPON: game.switchWeapon(param); break;
	case KA_TARGET_NEXT: game.targetNextShip(); break;
	case KA_WELL_MAP: {
		bool wasFull = game.overlay == OVERLAY_WELL_FULL;
		if (game.toggleWellMap(frame->connected)) setCursorShape(true);
		else if (wasFull) setCursorShape(false);
		break;
	}
	case KA_INVENTORY: game.toggleInventory(); break;
	case KA_EDIT_ENTER:
		frame->RecreateToolbar();
		frame->RecreateToolbar2();
		setCursorShape(true);
		game.editorSwitch();
		Refresh(true);
		ResetProjectionMode();
		break;
	case KA_SCORE: game.switchScore(); break;
	case KA_MOUSE_MODE: game.cycleMouseMode(); break;
	case KA_RELOAD_FREE_PLAY: {
		int period = mainTimer.GetInterval();
		game.loadMission("Levels/Intro.txt");
		mainTimer.Start(period > 0 ? period : 30);
		gameMode = MODE_PLAY;
		break;
	}
	default: break;
	}
}

void GLCanvas::OnKeyUp(wxKeyEvent& event) {
	canvasKeys.release(event.GetKeyCode());
	KeyContext ctx;
	ctx.editorActive = game.editorActive;
	ctx.invertY = invertY != 0;
	int slots[2];
	int n = decodeKeyUp(event.GetKeyCode(), ctx, slots);
	for (int i = 0; i < n; i++) game.keyPress(slots[i], false);
}

void GLCanvas::OnMouseEvent(wxMouseEvent& event) {
	int x = event.GetX(), y = event.GetY();
	int dx = lastMouseX - x, dy = lastMouseY - y;

	// The intro and the credits take no mouse input: the menu is still
	// open under the intro but not drawn, and its buttons must not answer.
	if (inTextScreen()) {
		lastMouseX = x;
		lastMouseY = y;
		return;
	}
	if (gameMode == MODE_MENU || game.menuVisible) {
		processMouseClick(x, y, event.LeftDown());
		// A drag takes the knob to this event's position before the value
		// is applied, so the level set is the one the knob shows.
		if (event.LeftIsDown() && !event.LeftDown())
			game.menu.CheckForMouseOver(x, game.viewHeight - y, game.viewWidth, game.viewHeight, true);
		MenuItem* hovered = game.menu.hoveredItem;
		if (event.LeftIsDown() && hovered && isSliderCommand(hovered->id))
			game.applyMenuSlider(hovered->id, game.menu.getMenuVal(hovered->id));
	} else if (game.editorActive) {
		int wheel = event.GetWheelRotation();
		if (wheel != 0) game.camera_wheel(wheel * 0.5f);
		if (!event.Dragging()) {
			if (event.LeftIsDown() || event.LeftDClick()) game.checkForMouseClick(lastMouseX, lastMouseY);
			else game.checkForMouseHover(lastMouseX, lastMouseY);
		} else if (event.RightIsDown()) {
			game.set_angle_x(dx * 0.02f);
			game.set_angle_y(dy * 0.02f);
		} else if (event.LeftIsDown()) {
			game.processMouseDrag(dx, dy, lastMouseX, lastMouseY);
			frame->ReadValues();
		}
		// Ctrl with a right press: the selection filter pop-up.
		if (event.RightDown() && event.ControlDown()) {
			wxMenu popup;
			popup.Append(ID_SELECT_ALL, "All");
			if (game.getMode() == VIEW_INTERIOR) {
				popup.Append(ID_SELECT_SHIPS, "Platforms");
				popup.Append(ID_SELECT_LIGHTS, "Lights");
				popup.Append(ID_SELECT_BLOOMS, "Blooms");
				popup.Append(ID_SELECT_MARKERS, "Markers");
				popup.Append(ID_SELECT_PICKUPS, "Pickup");
				popup.Append(ID_SELECT_ENEMIES, "Enemies");
			} else {
				popup.Append(ID_SELECT_SHIPS, "Ships");
				popup.Append(ID_SELECT_MARKERS, "Markers");
				popup.Append(ID_SELECT_LIGHTS, "Triggers");
			}
			popup.Bind(wxEVT_MENU, &MyFrame::OnPopupClick, frame);
			PopupMenu(&popup, x, y);
		}
	} else {
		if (game.overlay != OVERLAY_NONE || !game.player.ship) {
			game.checkForMouseHover(x, y);
			if (event.LeftIsDown()) game.processMouseDrag(dx, dy, lastMouseX, lastMouseY);
			if (event.RightDown()) {
				int well = game.findWellOver();
				game.targetWell = game.findWell(well);
				// The trip flies the player's own ship: without one there is none.
				if (well >= 0 && game.player.ship && game.areWellsConnected(game.currentWell, game.targetWell))
					game.startWellTrip();
			}
			if (event.RightDClick()) {
				game.solarSystem.cursorX = 0;
				game.solarSystem.cursorY = 0;
			}
		} else {
			game.processMouseLook(dx, dy);
			if (event.LeftDown() || event.LeftDClick()) {
				game.keyPress(game.player.mode == PLAYER_WALKING ? KEY_HAND_FIRE : KEY_FIRE, true);
			} else if (event.LeftUp()) {
				game.keyPress(KEY_HAND_FIRE, false);
				game.keyPress(KEY_FIRE, false);
			} else if (event.RightUp()) {
				game.player.ship->idleTicks = 0;
				game.solarSystem.rightButtonHeld = false;
			} else if (event.MiddleDown()) {
				game.keyPress(KEY_MISSILE, true);
			} else if (event.MiddleUp()) {
				game.keyPress(KEY_MISSILE, false);
			} else if (event.RightDown()) {
				game.solarSystem.rightButtonHeld = true;
			}
		}
		// The pointer's own position: the previous event's would leave the
		// cross-hair, the node labels and a click one move behind (after a
		// single jump of the pointer, on the place it left).
		if (game.getMode() == VIEW_MISSION_MAP || gameMode == MODE_BRIEFING ||
		    (game.missionState > 0 && !frame->connected))
			game.checkForMapClick(x, y, event.LeftDown());
	}
	lastMouseX = x;
	lastMouseY = y;
}

void GLCanvas::processMouseClick(int x, int y, bool leftPress) {
	game.setMouse(x, y);
	if (!leftPress) return;
	runMenuCommand(game.checkForMenuClick());
}

// Ends through the toolkit's normal shut-down, so the program exits with
// status 0; closing the frame saves the settings with the window's size
// (MyFrame::OnClose).
void GLCanvas::quitGame() {
	if (frame->connected) game.saveMultiplayerProgress();
	mainTimer.Stop();
	frame->Close(true);
}

void GLCanvas::runMenuCommand(int id) {
	if (id < 0 || id > CMD_LAST) return;
	bool hasOcclusion = glewIsSupported("GL_ARB_occlusion_query") != 0;
	bool hasShaders = glewIsSupported("GL_ARB_shader_objects") != 0;
	switch (id) {
	case CMD_NEW_GAME: frame->StartSingleplayer(); break;
	case CMD_CREATIVE:
		game.runMenuCommand(id, hasOcclusion, hasShaders);
		setCursorShape(false);
		break;
	case CMD_QUIT: quitGame(); break;
	case CMD_FULL_SCREEN: {
		game.fullscreen = game.fullscreen == 0 ? 1 : 0;
		MenuItem* item = game.menu.getMenuItem(id);
		if (item) item->setLabel(game.fullscreen ? "On" : "Off");
		frame->ShowFullScreen(game.fullscreen != 0, wxFULLSCREEN_ALL);
		break;
	}
	case CMD_CONNECT: frame->ServerConnect(); break;
	case CMD_LAUNCH: {
		if (game.online && !game.playerShipDestroyed()) break;
		int faction = 0, index = 0;
		if (!game.menu.findSelectedCharacter(&faction, &index)) break;
		game.menu.selectedFaction = faction;
		game.menu.selectedCharacter = index;
		if (faction == FACTION_PIRATE) game.player.cameraMode = CAMERA_CHASE;
		mainTimer.Stop();
		frame->networkTimer.Stop();
		gameMode = MODE_INIT;
		game.playStarted = false;
		game.player.playerId = -1;
		game.online = false;
		frame->NetworkPush("", characterFrameKind);
		break;
	}
	case CMD_DISCONNECT: frame->disconnect(); break;
	case CMD_SHADER_OBJECTS:
		if (useShader == 1 && hasShaders) glUseProgramObjectARB(0);
		game.runMenuCommand(id, hasOcclusion, hasShaders);
		break;
	case CMD_EXIT_MISSION:
	case CMD_LOAD_SLOT1:
	case CMD_LOAD_SLOT2:
	case CMD_LOAD_SLOT3:
		if (game.menuVisible) setCursorShape(false);
		game.runMenuCommand(id, hasOcclusion, hasShaders);
		break;
	case CMD_SAVE_SLOT1:
	case CMD_SAVE_SLOT2:
	case CMD_SAVE_SLOT3: {
		bool wasVisible = game.menuVisible;
		game.runMenuCommand(id, hasOcclusion, hasShaders);
		if (wasVisible) setCursorShape(false);
		break;
	}
	default: game.runMenuCommand(id, hasOcclusion, hasShaders); break;
	}
}

void MyFrame::StartSingleplayer() {
	game.startNewGame();
	canvas->setCursorShape(false);
}

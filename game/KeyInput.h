#ifndef TALVOK_KEYINPUT_H
#define TALVOK_KEYINPUT_H

// Key codes of the toolkit that the game decodes (letters arrive as their
// upper-case ASCII codes).
enum {
	KEYCODE_BACKSPACE = 8,
	KEYCODE_TAB = 9,
	KEYCODE_RETURN = 13,
	KEYCODE_ESCAPE = 27,
	KEYCODE_SPACE = 32,
	KEYCODE_DELETE = 127,
	KEYCODE_SHIFT = 306,
	KEYCODE_CONTROL = 308,
	KEYCODE_LEFT = 314,
	KEYCODE_UP = 315,
	KEYCODE_RIGHT = 316,
	KEYCODE_DOWN = 317,
	KEYCODE_INSERT = 322,
	KEYCODE_NUMPAD0 = 324,
	KEYCODE_NUMPAD9 = 333,
	KEYCODE_F1 = 340,
	KEYCODE_F2 = 341,
	KEYCODE_F10 = 349,
	KEYCODE_NUMLOCK = 364,
	KEYCODE_NUMPAD_DECIMAL = 391
};

// Panel input while a wall panel is read.
enum {
	PANEL_KEY_PREV = 0,
	PANEL_KEY_NEXT = 1,
	PANEL_KEY_UP = 2,
	PANEL_KEY_DOWN = 3,
	PANEL_KEY_SELECT = 4,
	PANEL_KEY_REDRAW = 5
};

// What one key press asks for.
enum {
	KA_NONE = 0,
	// The editor's keys (only while it is on).
	KA_EDIT_COPY,
	KA_EDIT_PASTE,
	KA_EDIT_FLIP,
	KA_EDIT_HIDE,
	KA_EDIT_LADDER,
	KA_EDIT_JUMP,
	KA_EDIT_FORCE_DOCK,
	KA_EDIT_MARKER_BOUNDS,
	KA_EDIT_DELETE,
	KA_EDIT_VIEWPORTS,
	KA_EDIT_MARK_SHIP,
	KA_EDIT_DRAW_PARENT,
	KA_EDIT_LEAVE,
	KA_EDIT_BONUS,
	// Keys that act in every state.
	KA_RETURN,
	KA_BACKSPACE,
	KA_ESCAPE,
	KA_NEXT_CAMERA,
	// Game keys (menu and chat line closed).
	KA_HOLD,			// param: the KEY_ slot held
	KA_PANEL,			// param: the PANEL_KEY_ action
	KA_SPACE,			// skips screens, launches the briefed mission, holds KEY_FIRE
	KA_CTRL_FIRE,		// holds KEY_HAND_FIRE and KEY_MISSILE
	KA_CONTEXT,			// dock, board or boost
	KA_PILOT_SWITCH,
	KA_LIGHT,
	KA_WEAPON,			// param: 1, 2 or 3 (the digit pressed)
	KA_TARGET_NEXT,
	KA_WELL_MAP,
	KA_INVENTORY,
	KA_EDIT_ENTER,
	KA_SCORE,
	KA_MOUSE_MODE,
	KA_RELOAD_FREE_PLAY,
	// A held dock key repeating: docking stays once per press, boost stays held.
	KA_CONTEXT_HELD
};

// The state a key press is decoded in.
class KeyContext {
public:
	bool editorActive;		// the editor is on
	bool menuVisible;		// the in-game menu is open
	bool chatActive;		// the chat line is open
	bool readingPanel;		// the player reads a wall panel
	bool invertY;			// pitch keys swapped
	bool ctrl;				// Ctrl held with the key

	KeyContext()
		: editorActive(false), menuVisible(false), chatActive(false), readingPanel(false), invertY(false),
		  ctrl(false) {}
};

// The decoded press: the action, its parameter, and whether the key code
// is also typed into the open menu text box or chat line.
class KeyAction {
public:
	int action;		// KA_ value
	int param;		// KEY_ slot, PANEL_KEY_ action or weapon digit
	bool type;		// hand the code to the text input as well

	KeyAction() : action(KA_NONE), param(0), type(false) {}
	KeyAction(int a, int p, bool t) : action(a), param(p), type(t) {}
};

// Decodes one key press in three layers: the editor's keys while it is on,
// then Return, Backspace, Escape and Insert, then (menu and chat closed)
// the game keys; with the menu or chat open every key is typed instead.
KeyAction decodeKeyDown(int code, const KeyContext& ctx);

// The action-key slots a key release clears (none while the editor is
// on). Writes up to two slots and returns how many.
int decodeKeyUp(int code, const KeyContext& ctx, int slots[2]);

// Which keys are down, so that the toolkit's auto-repeat (more presses
// without releases) is told apart from a new press.
class KeyRepeatFilter {
public:
	enum { CODES = 512 };		// key codes tracked; others always count as new presses
	unsigned char down[CODES];

	KeyRepeatFilter() { clear(); }
	// Notes a press; true when the key was already down (a repeat).
	bool press(int code);
	void release(int code);
	// Forgets every key (focus came back: releases may have gone elsewhere).
	void clear();
};

// What a repeated press still does: it holds its action slots again and
// types into an open text field; it never toggles or runs a command again.
KeyAction repeatedKeyAction(const KeyAction& first);

// The canvas's key state.
extern KeyRepeatFilter canvasKeys;

// The character a key types into a text field, or 0 when it types none.
char typedChar(int code, bool shift);

#endif

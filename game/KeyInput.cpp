/*
 * Turns raw toolkit key codes into game actions, in the context of the editor, the menu, the chat
 * line and wall panels. decodeKeyDown picks the action for a press and decodeKeyUp names the held
 * slots a release clears. KeyRepeatFilter tells auto-repeat apart from a new press, and
 * repeatedKeyAction cuts a repeat down to what may repeat. typedChar gives the character a key
 * types into a text field.
 */
#include "KeyInput.h"

#include "player.h"

// With Ctrl held, a letter that has no Ctrl binding falls through to the plain editor keys below,
// so Ctrl+T still toggles the viewports.
static KeyAction editorKey(int code, bool ctrl) {
	if (ctrl) {
		switch (code) {
		case 'C': return KeyAction(KA_EDIT_COPY, 0, false);
		case 'V': return KeyAction(KA_EDIT_PASTE, 0, false);
		case 'F': return KeyAction(KA_EDIT_FLIP, 0, false);
		case 'H': return KeyAction(KA_EDIT_HIDE, 0, false);
		case 'L': return KeyAction(KA_EDIT_LADDER, 0, false);
		case 'J': return KeyAction(KA_EDIT_JUMP, 0, false);
		case 'D': return KeyAction(KA_EDIT_FORCE_DOCK, 0, false);
		case 'B': return KeyAction(KA_EDIT_MARKER_BOUNDS, 0, false);
		default: break;
		}
	}
	switch (code) {
	case KEYCODE_DELETE: return KeyAction(KA_EDIT_DELETE, 0, false);
	case 'T': return KeyAction(KA_EDIT_VIEWPORTS, 0, false);
	case 'M': return KeyAction(KA_EDIT_MARK_SHIP, 0, false);
	case 'P': return KeyAction(KA_EDIT_DRAW_PARENT, 0, false);
	case KEYCODE_F1: return KeyAction(KA_EDIT_LEAVE, 0, false);
	case KEYCODE_F10: return KeyAction(KA_EDIT_BONUS, 0, false);
	default: return KeyAction();
	}
}

static KeyAction hold(int slot) { return KeyAction(KA_HOLD, slot, false); }

// Arrow keys steer the ship unless a wall panel is being read, when they page through it instead.
// The pitch keys swap when invertY is set.
static KeyAction gameKey(int code, const KeyContext& ctx) {
	switch (code) {
	case 'W': return hold(KEY_FORWARD);
	case 'S': return hold(KEY_BACK);
	case 'A': return hold(KEY_STRAFE_LEFT);
	case 'D': return hold(KEY_STRAFE_RIGHT);
	case 'Q': return hold(KEY_ROLL_LEFT);
	case 'E': return hold(KEY_ROLL_RIGHT);
	case KEYCODE_UP:
		if (ctx.readingPanel) return KeyAction(KA_PANEL, PANEL_KEY_UP, false);
		return hold(ctx.invertY ? KEY_PITCH_DOWN : KEY_PITCH_UP);
	case KEYCODE_DOWN:
		if (ctx.readingPanel) return KeyAction(KA_PANEL, PANEL_KEY_DOWN, false);
		return hold(ctx.invertY ? KEY_PITCH_UP : KEY_PITCH_DOWN);
	case KEYCODE_LEFT:
		if (ctx.readingPanel) return KeyAction(KA_PANEL, PANEL_KEY_PREV, false);
		return hold(KEY_TURN_LEFT);
	case KEYCODE_RIGHT:
		if (ctx.readingPanel) return KeyAction(KA_PANEL, PANEL_KEY_NEXT, false);
		return hold(KEY_TURN_RIGHT);
	case KEYCODE_SPACE: return KeyAction(KA_SPACE, KEY_FIRE, false);
	case KEYCODE_CONTROL: return KeyAction(KA_CTRL_FIRE, 0, false);
	case KEYCODE_SHIFT: return KeyAction(KA_CONTEXT, 0, false);
	case KEYCODE_TAB: return KeyAction(KA_PILOT_SWITCH, 0, false);
	case 'F': return KeyAction(KA_LIGHT, 0, false);
	case '1': return KeyAction(KA_WEAPON, 1, false);
	case '2': return KeyAction(KA_WEAPON, 2, false);
	case '3': return KeyAction(KA_WEAPON, 3, false);
	case 'T': return KeyAction(KA_TARGET_NEXT, 0, false);
	case 'M': return KeyAction(KA_WELL_MAP, 0, false);
	case 'I': return KeyAction(KA_INVENTORY, 0, false);
	case KEYCODE_F1: return KeyAction(KA_EDIT_ENTER, 0, false);
	case KEYCODE_F2: return KeyAction(KA_SCORE, 0, false);
	case KEYCODE_NUMLOCK: return KeyAction(KA_MOUSE_MODE, 0, false);
	case 'K': return ctx.ctrl ? KeyAction(KA_RELOAD_FREE_PLAY, 0, false) : KeyAction();
	default: return KeyAction();
	}
}

KeyAction decodeKeyDown(int code, const KeyContext& ctx) {
	if (ctx.editorActive) return editorKey(code, ctx.ctrl);

	// The four keys below act in every state and only carry the typing flag along. Any other key,
	// while typing, is typed and nothing else.
	bool typing = ctx.chatActive || ctx.menuVisible;
	switch (code) {
	case KEYCODE_RETURN: return KeyAction(KA_RETURN, 0, typing);
	case KEYCODE_BACKSPACE: return KeyAction(KA_BACKSPACE, 0, typing);
	case KEYCODE_ESCAPE: return KeyAction(KA_ESCAPE, 0, typing);
	case KEYCODE_INSERT: return KeyAction(KA_NEXT_CAMERA, 0, typing);
	default: break;
	}
	if (typing) return KeyAction(KA_NONE, 0, true);
	return gameKey(code, ctx);
}

// Releases ignore chat, the menu and panels, so a slot held before chat opened is still cleared.
// Shift clears KEY_BOOST even though its press decodes to KA_CONTEXT.
int decodeKeyUp(int code, const KeyContext& ctx, int slots[2]) {
	if (ctx.editorActive) return 0;
	switch (code) {
	case 'W': slots[0] = KEY_FORWARD; return 1;
	case 'S': slots[0] = KEY_BACK; return 1;
	case 'A': slots[0] = KEY_STRAFE_LEFT; return 1;
	case 'D': slots[0] = KEY_STRAFE_RIGHT; return 1;
	case 'Q': slots[0] = KEY_ROLL_LEFT; return 1;
	case 'E': slots[0] = KEY_ROLL_RIGHT; return 1;
	case KEYCODE_SPACE: slots[0] = KEY_FIRE; return 1;
	case KEYCODE_CONTROL: slots[0] = KEY_HAND_FIRE; slots[1] = KEY_MISSILE; return 2;
	case KEYCODE_SHIFT: slots[0] = KEY_BOOST; return 1;
	case KEYCODE_LEFT: slots[0] = KEY_TURN_LEFT; return 1;
	case KEYCODE_RIGHT: slots[0] = KEY_TURN_RIGHT; return 1;
	case KEYCODE_UP: slots[0] = ctx.invertY ? KEY_PITCH_DOWN : KEY_PITCH_UP; return 1;
	case KEYCODE_DOWN: slots[0] = ctx.invertY ? KEY_PITCH_UP : KEY_PITCH_DOWN; return 1;
	default: return 0;
	}
}

char typedChar(int code, bool shift) {
	// The numpad digits 324..333 become ASCII '0'..'9': 324 - 276 = 48, which is '0'.
	if (code >= KEYCODE_NUMPAD0 && code <= KEYCODE_NUMPAD9) code -= 276;
	else if (code == KEYCODE_NUMPAD_DECIMAL) code = '.';
	// Anything above 125 or below 31 types nothing, which covers DELETE (127) and every special
	// key from 306 up.
	if (code > 125 || code < 31) return 0;
	// Shift maps only the listed keys; letters and every other code come back as they are, so a
	// shifted letter stays upper-case.
	if (shift) {
		switch (code) {
		case '\'': return '@';
		case '/': return '?';
		case '0': return ')';
		case '1': return '!';
		case '2': return '"';
		case '4': return '$';
		case '6': return '^';
		case '7': return '&';
		case '9': return '(';
		case ';': return ':';
		default: return (char)code;
		}
	}
	// Without Shift, letters arrive upper-case and are lowered.
	if (code >= 'A' && code <= 'Z') return (char)(code - 'A' + 'a');
	return (char)code;
}

bool KeyRepeatFilter::press(int code) {
	// Codes outside 0..CODES-1 are not tracked, so they always count as new presses.
	if (code < 0 || code >= CODES) return false;
	bool repeat = down[code] != 0;
	down[code] = 1;
	return repeat;
}

void KeyRepeatFilter::release(int code) {
	if (code >= 0 && code < CODES) down[code] = 0;
}

void KeyRepeatFilter::clear() {
	for (int i = 0; i < CODES; i++) down[i] = 0;
}

// KA_SPACE repeats as a plain hold of KEY_FIRE, so a held Space keeps firing but never skips a
// second screen. Shift repeats as KA_CONTEXT_HELD.
KeyAction repeatedKeyAction(const KeyAction& a) {
	switch (a.action) {
	case KA_HOLD:
	case KA_CTRL_FIRE: return a;
	case KA_SPACE: return KeyAction(KA_HOLD, KEY_FIRE, a.type);
	case KA_CONTEXT: return KeyAction(KA_CONTEXT_HELD, 0, a.type);
	// Held Backspace keeps deleting in a text field.
	case KA_BACKSPACE: return a.type ? a : KeyAction();
	// Every other action is dropped, but the typing flag is kept so that a held key still
	// auto-repeats its character into the text field.
	default: return KeyAction(KA_NONE, 0, a.type);
	}
}

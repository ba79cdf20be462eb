/*
 * Tests the key decoder through three functions. decodeKeyDown turns a key code and a KeyContext
 * into an action, a parameter and whether the key is also typed. decodeKeyUp fills up to two slots
 * for the holds a release clears. typedChar maps a code and a Shift state to a character. Each
 * test walks a table of rows, so a new rule is added as a row, and each failure message prints the
 * row's code and flags.
 */
#include "KeyInput.h"
#include "player.h"

#include <gtest/gtest.h>

namespace {

// Bits OR-ed together in the tables, so one int describes a whole key state; for example ED | CTRL
// is 33.
enum { ED = 1, MENU = 2, CHAT = 4, PANEL = 8, INV = 16, CTRL = 32 };

// Sets each context field from its bit, so flags 33 makes editorActive and ctrl nonzero and leaves
// the other four zero.
KeyContext context(int flags) {
	KeyContext c;
	c.editorActive = flags & ED;
	c.menuVisible = flags & MENU;
	c.chatActive = flags & CHAT;
	c.readingPanel = flags & PANEL;
	c.invertY = flags & INV;
	c.ctrl = flags & CTRL;
	return c;
}

// One expected press result for one code under one flag set.
struct DownCase {
	int code;
	int flags;
	// The expected action; for actions that carry no parameter the rows give 0 in param, and that
	// value is not checked.
	int action;
	int param;
	// Whether the press is also passed on as typed text; in the rows this is true only when the
	// menu or chat is open and the editor is not.
	bool type;
};

// One row per decoding rule: the layer order (editor, always-on keys,
// typing, game keys) and every modifier and state that changes a result.
const DownCase downCases[] = {
	// Editor on: only its keys act, letters needing Ctrl do nothing without it.
	{'C', ED | CTRL, KA_EDIT_COPY, 0, false},
	{'V', ED | CTRL, KA_EDIT_PASTE, 0, false},
	{'F', ED | CTRL, KA_EDIT_FLIP, 0, false},
	{'H', ED | CTRL, KA_EDIT_HIDE, 0, false},
	{'L', ED | CTRL, KA_EDIT_LADDER, 0, false},
	{'J', ED | CTRL, KA_EDIT_JUMP, 0, false},
	{'D', ED | CTRL, KA_EDIT_FORCE_DOCK, 0, false},
	{'B', ED | CTRL, KA_EDIT_MARKER_BOUNDS, 0, false},
	{'C', ED, KA_NONE, 0, false},
	{'D', ED, KA_NONE, 0, false},
	{KEYCODE_DELETE, ED, KA_EDIT_DELETE, 0, false},
	{'T', ED, KA_EDIT_VIEWPORTS, 0, false},
	{'M', ED, KA_EDIT_MARK_SHIP, 0, false},
	{'P', ED, KA_EDIT_DRAW_PARENT, 0, false},
	{KEYCODE_F1, ED, KA_EDIT_LEAVE, 0, false},
	{KEYCODE_F1, ED | MENU, KA_EDIT_LEAVE, 0, false},
	{KEYCODE_F10, ED, KA_EDIT_BONUS, 0, false},
	{'W', ED, KA_NONE, 0, false},
	{KEYCODE_ESCAPE, ED, KA_NONE, 0, false},
	// Outside the editor F10 does nothing.
	{KEYCODE_F10, 0, KA_NONE, 0, false},
	// Keys of every state; with the menu or chat open they are typed too.
	{KEYCODE_RETURN, 0, KA_RETURN, 0, false},
	{KEYCODE_RETURN, MENU, KA_RETURN, 0, true},
	{KEYCODE_BACKSPACE, CHAT, KA_BACKSPACE, 0, true},
	{KEYCODE_ESCAPE, 0, KA_ESCAPE, 0, false},
	{KEYCODE_ESCAPE, MENU, KA_ESCAPE, 0, true},
	{KEYCODE_INSERT, 0, KA_NEXT_CAMERA, 0, false},
	{KEYCODE_INSERT, CHAT, KA_NEXT_CAMERA, 0, true},
	// Menu or chat open: every other key is typed only.
	{'W', MENU, KA_NONE, 0, true},
	{'W', CHAT, KA_NONE, 0, true},
	{KEYCODE_F1, MENU, KA_NONE, 0, true},
	{'K', MENU | CTRL, KA_NONE, 0, true},
	// Game keys.
	{'W', 0, KA_HOLD, KEY_FORWARD, false},
	{'S', 0, KA_HOLD, KEY_BACK, false},
	{'A', 0, KA_HOLD, KEY_STRAFE_LEFT, false},
	{'D', 0, KA_HOLD, KEY_STRAFE_RIGHT, false},
	{'Q', 0, KA_HOLD, KEY_ROLL_LEFT, false},
	{'E', 0, KA_HOLD, KEY_ROLL_RIGHT, false},
	{KEYCODE_UP, 0, KA_HOLD, KEY_PITCH_UP, false},
	{KEYCODE_UP, INV, KA_HOLD, KEY_PITCH_DOWN, false},
	{KEYCODE_DOWN, 0, KA_HOLD, KEY_PITCH_DOWN, false},
	{KEYCODE_DOWN, INV, KA_HOLD, KEY_PITCH_UP, false},
	{KEYCODE_LEFT, 0, KA_HOLD, KEY_TURN_LEFT, false},
	{KEYCODE_RIGHT, 0, KA_HOLD, KEY_TURN_RIGHT, false},
	{KEYCODE_UP, PANEL, KA_PANEL, PANEL_KEY_UP, false},
	{KEYCODE_DOWN, PANEL | INV, KA_PANEL, PANEL_KEY_DOWN, false},
	{KEYCODE_LEFT, PANEL, KA_PANEL, PANEL_KEY_PREV, false},
	{KEYCODE_RIGHT, PANEL, KA_PANEL, PANEL_KEY_NEXT, false},
	{KEYCODE_SPACE, 0, KA_SPACE, KEY_FIRE, false},
	{KEYCODE_CONTROL, 0, KA_CTRL_FIRE, 0, false},
	{KEYCODE_SHIFT, 0, KA_CONTEXT, 0, false},
	{KEYCODE_TAB, 0, KA_PILOT_SWITCH, 0, false},
	{'F', 0, KA_LIGHT, 0, false},
	{'1', 0, KA_WEAPON, 1, false},
	{'2', 0, KA_WEAPON, 2, false},
	{'3', 0, KA_WEAPON, 3, false},
	{'T', 0, KA_TARGET_NEXT, 0, false},
	{'M', 0, KA_WELL_MAP, 0, false},
	{'I', 0, KA_INVENTORY, 0, false},
	{KEYCODE_F1, 0, KA_EDIT_ENTER, 0, false},
	{KEYCODE_F2, 0, KA_SCORE, 0, false},
	{KEYCODE_NUMLOCK, 0, KA_MOUSE_MODE, 0, false},
	{'K', CTRL, KA_RELOAD_FREE_PLAY, 0, false},
	{'K', 0, KA_NONE, 0, false},
	{'Z', 0, KA_NONE, 0, false},
	{KEYCODE_DELETE, 0, KA_NONE, 0, false},
};

// Walks every row with EXPECT checks, so a failing row is reported and the loop still goes on to
// the rows after it.
TEST(KeyDecode, PressesDecodeByLayerAndState) {
	for (const DownCase& c : downCases) {
		KeyAction a = decodeKeyDown(c.code, context(c.flags));
		EXPECT_EQ(a.action, c.action) << "code " << c.code << " flags " << c.flags;
		// Only these four actions carry a parameter (hold slot, panel key, weapon number, fire
		// slot), so param is compared only for them.
		if (c.action == KA_HOLD || c.action == KA_PANEL || c.action == KA_WEAPON || c.action == KA_SPACE) {
			EXPECT_EQ(a.param, c.param) << "code " << c.code << " flags " << c.flags;
		}
		EXPECT_EQ(a.type, c.type) << "code " << c.code << " flags " << c.flags;
	}
}

// count is how many slots decodeKeyUp reports filled; slot0 and slot1 are the expected slot
// values, with -1 where no slot is expected.
struct UpCase {
	int code;
	int flags;
	int count;
	int slot0;
	int slot1;
};

// Releases clear their slot whatever the menu or chat state, Control clears two slots, and Up and
// Down swap under INV; with the editor on, or for keys that hold nothing, no slot is cleared.
const UpCase upCases[] = {
	{'W', 0, 1, KEY_FORWARD, -1},
	{'S', MENU, 1, KEY_BACK, -1},	// releases act whatever the menu state
	{'A', CHAT, 1, KEY_STRAFE_LEFT, -1},
	{'D', 0, 1, KEY_STRAFE_RIGHT, -1},
	{'Q', 0, 1, KEY_ROLL_LEFT, -1},
	{'E', 0, 1, KEY_ROLL_RIGHT, -1},
	{KEYCODE_SPACE, 0, 1, KEY_FIRE, -1},
	{KEYCODE_CONTROL, 0, 2, KEY_HAND_FIRE, KEY_MISSILE},
	{KEYCODE_SHIFT, 0, 1, KEY_BOOST, -1},
	{KEYCODE_LEFT, 0, 1, KEY_TURN_LEFT, -1},
	{KEYCODE_RIGHT, 0, 1, KEY_TURN_RIGHT, -1},
	{KEYCODE_UP, 0, 1, KEY_PITCH_UP, -1},
	{KEYCODE_UP, INV, 1, KEY_PITCH_DOWN, -1},
	{KEYCODE_DOWN, 0, 1, KEY_PITCH_DOWN, -1},
	{KEYCODE_DOWN, INV, 1, KEY_PITCH_UP, -1},
	{'W', ED, 0, -1, -1},
	{KEYCODE_TAB, 0, 0, -1, -1},
	{'F', 0, 0, -1, -1},
};

TEST(KeyDecode, ReleasesClearTheirSlots) {
	for (const UpCase& c : upCases) {
		// Slots start at -1, so a slot the decoder leaves unwritten reads as -1.
		int slots[2] = {-1, -1};
		int n = decodeKeyUp(c.code, context(c.flags), slots);
		// ASSERT_EQ returns from the whole test on a count mismatch, so the rows after a failing
		// row go unchecked.
		ASSERT_EQ(n, c.count) << "code " << c.code << " flags " << c.flags;
		// Only the slots below the returned count hold results, so only those are compared.
		if (n > 0) {
			EXPECT_EQ(slots[0], c.slot0) << "code " << c.code;
		}
		if (n > 1) {
			EXPECT_EQ(slots[1], c.slot1) << "code " << c.code;
		}
	}
}

// Without Shift, letters become lower case; with Shift, symbols follow this table, so '2' gives
// '"' and Shift with '5' stays '5'. Keypad digits become digits before Shift applies, so NUMPAD9
// with Shift gives '('. Control keys, 126 and out-of-range codes such as -5 or 100000 give 0.
TEST(KeyDecode, TypedCharacters) {
	struct Case {
		int code;
		bool shift;
		char expected;
	} cases[] = {
		{'A', false, 'a'}, {'Z', false, 'z'}, {'A', true, 'A'}, {'5', false, '5'},
		{'\'', true, '@'}, {'/', true, '?'}, {'0', true, ')'}, {'1', true, '!'}, {'2', true, '"'},
		{'4', true, '$'}, {'6', true, '^'}, {'7', true, '&'}, {'9', true, '('}, {';', true, ':'},
		{'5', true, '5'}, {'.', false, '.'}, {' ', false, ' '},
		{KEYCODE_NUMPAD0, false, '0'}, {KEYCODE_NUMPAD9, true, '('},	// keypad digits map before Shift
		{KEYCODE_NUMPAD_DECIMAL, false, '.'},
		{KEYCODE_RETURN, false, 0}, {KEYCODE_BACKSPACE, false, 0}, {KEYCODE_ESCAPE, false, 0},
		{126, false, 0}, {KEYCODE_DELETE, false, 0}, {KEYCODE_INSERT, false, 0}, {KEYCODE_SHIFT, true, 0},
		{KEYCODE_F1, false, 0}, {-5, false, 0}, {100000, false, 0},
	};
	for (const Case& c : cases) EXPECT_EQ(typedChar(c.code, c.shift), c.expected) << "code " << c.code;
}

}  // namespace

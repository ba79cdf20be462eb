#ifndef TALVOK_MENUITEMS_H
#define TALVOK_MENUITEMS_H

#include "Vector.h"

#include <cstddef>

struct GLFONT;

// Item kinds.
enum { ITEM_BUTTON = 1, ITEM_TEXT_BOX = 2, ITEM_CHECK_BOX = 3, ITEM_SLIDER = 4 };

// Command ids (0..34) handed back to the canvas by a click.
enum {
	CMD_NEW_GAME = 0,
	CMD_CREATIVE = 1,
	CMD_QUIT = 2,
	CMD_FULL_SCREEN = 3,
	CMD_INVERT_Y = 4,
	CMD_MUSIC = 7,
	CMD_SOUND = 8,
	CMD_CONNECT = 9,
	CMD_CREATE_CHARACTER = 10,
	CMD_DELETE_CHARACTER = 11,
	CMD_LAUNCH = 12,
	CMD_DISCONNECT = 13,
	CMD_TEXT_FIELD = 14,
	CMD_LIST_ENTRY = 15,
	CMD_EXIT_MISSION = 16,
	CMD_DIFFICULTY = 17,
	CMD_MOUSE_TYPE = 18,
	CMD_BEEP = 19,
	CMD_FOV = 20,
	CMD_NEBULAE = 21,
	CMD_MOUSE_SENSITIVITY = 22,
	CMD_OCCLUSION_QUERY = 24,
	CMD_SHADER_OBJECTS = 25,
	CMD_NORMAL_MAPPING = 26,
	CMD_LABEL = 27,
	CMD_DISABLED = 28,
	CMD_LOAD_SLOT1 = 29,
	CMD_LOAD_SLOT2 = 30,
	CMD_LOAD_SLOT3 = 31,
	CMD_SAVE_SLOT1 = 32,
	CMD_SAVE_SLOT2 = 33,
	CMD_SAVE_SLOT3 = 34,
	CMD_LAST = 34
};

// Page ids: an item carrying one opens that page when clicked.
enum {
	PAGE_SINGLE_PLAYER = 35,
	PAGE_MULTI_PLAYER = 36,
	PAGE_OPTIONS = 37,
	PAGE_CHARACTER = 38,
	PAGE_CONTROLS = 39,
	PAGE_GAMEPAD = 40,
	PAGE_SAVE = 41,
	PAGE_LOAD = 42,
	PAGE_MAIN = 43
};

// Connection status shown on the Connect button.
enum {
	CONN_WRONG_VERSION = -3,
	CONN_SERVER_BUSY = -2,
	CONN_FAILED = -1,
	CONN_IDLE = 0,
	CONN_CONNECTING = 1,
	CONN_CONNECTED = 2
};

enum { FACTION_SERVICE = 0, FACTION_PIRATE = 1, FACTION_ALIEN = 2, FACTION_COUNT = 3 };

enum {
	MENU_TEXT_LENGTH = 255,		// label and text buffers
	MENU_TEXT_BOX_LIMIT = 17,	// characters a text box takes from the keyboard
	CHARACTER_NAME_LENGTH = 50,
	MAX_CHARACTERS = 3			// per faction
};

// One character of the multiplayer roster.
class Character {
public:
	unsigned char reservedA;			// kept in the progress file only
	char name[CHARACTER_NAME_LENGTH];	// character name
	unsigned char shipType;				// ship type index flown
	unsigned char ownsAphex;			// owns the shop ship Aphex
	unsigned char ownsEris;				// owns the shop ship Eris
	unsigned char reservedB;			// kept in the progress file only

	Character() : reservedA(0), shipType(2), ownsAphex(1), ownsEris(0), reservedB(2) { name[0] = 0; }
};

// Fade of an item by the menu's animation state: opaque before the first
// page change, fading toward y 0.6 while a page collapses, faint while a
// new item is still above its place.
float menuFadeAlpha(int animState, float posY, float targetY);
// The alpha that text uses: the collapse fade while collapsing, else 1.
float menuClosingAlpha(int animState, float posY, float targetY);
// Size in pixels of one font unit of a menu label in a window height.
float menuLabelScale(int height);

// One entry of a menu page, placed in fractions of the window (y from the
// bottom). Items are linked into a page by next.
class MenuItem {
public:
	Vector colour;			// typed text and field colour of a text box
	float halfWidth;		// fraction of the window width
	float halfHeight;		// fraction of the window height
	float posX;				// centre x, fraction of the width
	float posY;				// current centre y, fraction of the height from the bottom
	float targetY;			// y toward which posY eases
	int type;				// ITEM_ kind
	char label[MENU_TEXT_LENGTH];	// caption
	char text[MENU_TEXT_LENGTH];	// typed text of a text box
	bool hover;				// pointer over the item (the knob of a slider)
	bool fieldHover;		// pointer over a text box's field
	int id;					// PAGE_ or CMD_ id
	float value;			// slider position 0..1
	bool focused;			// this text box has the keyboard
	bool settled;			// posY has reached targetY
	bool selected;			// selection highlight
	bool placeholder;		// text is a stand-in ("EMPTY") that the first typed key replaces
	MenuItem* next;			// next item of the page

	MenuItem();
	virtual ~MenuItem() {}

	virtual void CheckForMouseOver(int mouseX, int mouseY, int width, int height);
	virtual void Draw(int width, int height, GLFONT* font, int animState);
	virtual void Update();

	void addChar(char c);
	void removeChar();
	void setLabel(const char* s);
	void setText(const char* s);
	void setPlaceholder(const char* s);

	// Strictly inside the item's box (pixels, y from the bottom).
	bool insideBox(int mouseX, int mouseY, int width, int height) const;
	// Left end of the label in pixels: the label is centred on the item
	// by its drawn width in the font.
	float labelLeft(int width, int height, const GLFONT* font) const;
	// Top of the label in pixels (y from the bottom).
	float labelTop(int height, const GLFONT* font) const;

protected:
	void drawBox(int width, int height) const;
	void drawLabel(int width, int height, GLFONT* font) const;
};

class MenuButton : public MenuItem {
public:
	void Draw(int width, int height, GLFONT* font, int animState) override;
};

class MenuCheckBox : public MenuItem {
public:
	void Draw(int width, int height, GLFONT* font, int animState) override;
};

class MenuTextBox : public MenuItem {
public:
	int blinkCounter;		// cursor blink frames

	MenuTextBox() : blinkCounter(0) {}
	void CheckForMouseOver(int mouseX, int mouseY, int width, int height) override;
	void Draw(int width, int height, GLFONT* font, int animState) override;

	// The typing field right of the box, in pixels.
	void fieldRect(int width, int height, float* x0, float* x1, float* y0, float* y1) const;
};

class MenuSlider : public MenuItem {
public:
	void CheckForMouseOver(int mouseX, int mouseY, int width, int height) override;
	void Draw(int width, int height, GLFONT* font, int animState) override;

	// Track start and end x in pixels.
	float trackStart(int width) const;
	float trackEnd(int width) const;
	// The value the pointer x gives on the track, clamped to 0..1.
	float valueAt(int mouseX, int width) const;
};

#endif

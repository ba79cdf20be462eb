#ifndef TALVOK_MENU_H
#define TALVOK_MENU_H

#include "MenuItems.h"

#include <cstddef>

class SoundSystem;
struct GLFONT;

// Default names offered when a faction button is selected on the
// character page.
extern const char* const serviceNames[10];
extern const char* const pirateNames[6];
extern const char* const alienNames[8];

// The label the Connect button shows for a connection status and the
// status animation's frame counter. Writes at most size bytes.
void connectStatusLabel(int status, int counter, char* out, size_t size);

// The commands whose items are sliders the pointer drags (music, sound,
// FOV, nebulae, mouse sensitivity).
bool isSliderCommand(int id);

// The options page's field-of-view slider: 45 to 60 degrees over the track.
float fovToSlider(float fov);
float sliderToFov(float value);

// Reads the "slotName:" line of a save slot file into out. Returns false,
// leaving out untouched, when the file does not open or has no such line.
bool readSlotName(const char* path, char* out, size_t size);
// Reads "playerName:" and "ipAddress:" from the connection history; each
// output is only written when its line is present. Returns false when the
// file does not open.
// Both readers ignore whole any line longer than their 255-byte buffer.
bool readIpHistory(const char* path, char* name, size_t nameSize, char* address, size_t addressSize);

// The in-game menu: animated pages of buttons, text boxes and sliders over
// the running scene, the connection status and the multiplayer roster.
class Menu {
public:
	unsigned int menubarTexture;	// face of every item box and slider, 0 when missing
	unsigned int borderTexture;		// full-screen frame behind the page, 0 when missing
	unsigned int* logoTexture;		// title logo handle, null when missing
	MenuItem* items;				// first item of the current page
	MenuItem* itemCursor;			// the item last added
	GLFONT* font;					// menu font
	SoundSystem* sound;				// audio service, for rollover sounds and levels
	MenuItem* connectItem;			// item showing the connection status, or null
	int pendingPage;				// page to build once the current one has collapsed
	int statusCounter;				// frames of the connection-status animation
	int* difficulty;				// settings the pages show and change
	int* gameModePtr;
	float* mouseSensitivity;
	float* FOV;
	float* nebulaeDetail;
	int* fullscreen;
	int* mouseMode;
	bool* online;
	unsigned int menuSource;		// OpenAL source of the rollover sounds
	bool* connected;				// the frame's connected flag
	int connectStatus;				// CONN_ value
	MenuItem* hoveredItem;			// item under the pointer or slider being dragged
	MenuItem* focusedItem;			// text box that takes typed characters
	int animState;					// 0 first page, -1 collapsing, 1 afterwards
	int factionScore[FACTION_COUNT];		// by FACTION_ index
	float displayedScore[FACTION_COUNT];	// eased copies shown by the HUD and the shop
	unsigned char characterCount[FACTION_COUNT];	// characters per faction, 0..3
	Character characters[FACTION_COUNT][MAX_CHARACTERS];	// the roster
	int selectedFaction;			// faction of the launched character
	int selectedCharacter;			// index of the launched character
	int lastRolloverSound;			// SFX_ id of the rollover last played, -1 none

	Menu();
	~Menu();

	void Init(GLFONT* font, SoundSystem* sound, int* difficulty, int* gameModePtr, float* mouseSensitivity,
	          float* FOV, float* nebulaeDetail, int* fullscreen, int* mouseMode, bool* online);
	void Draw(int width, int height);

	// Hover, rollover sounds and slider drags; mouseY from the bottom. The
	// four-argument form asks the toolkit whether the left button is held.
	void CheckForMouseOver(int mouseX, int mouseY, int width, int height);
	void CheckForMouseOver(int mouseX, int mouseY, int width, int height, bool leftHeld);

	MenuItem* AddButton(float x, float y, float halfWidth, float halfHeight, bool atTarget, int type);
	MenuItem* AddButton(float x, float y, float halfWidth, float halfHeight, const char* label, int id,
	                    bool atTarget, int type);
	void selectButton(MenuItem* item);
	void collapseMenu();
	bool checkAllCollapsed() const;
	void deleteMenu();
	void deleteItem(MenuItem* item);
	MenuItem* getMenuItem(const char* text) const;
	MenuItem* getMenuItem(int id) const;
	float getMenuVal(int id) const;
	char* getMenuVal(const char* text) const;
	void addChar(char c);
	void removeChar();
	void connectFail();

	// One frame of the item animation and the page change it may finish
	// (Draw runs the same steps between its GL calls).
	void updateConnectItem();
	void animate();
	void completeCollapse();

	// Pages and clicks.
	int processMouseClick();
	void switchToMenu(int page);
	void refreshButtons();
	void buildPage(int page);
	void createMainMenu(bool atTarget);
	void createSinglePlayerMenu();
	void createLoadMenu();
	void createSaveMenu();
	void createMultiPlayerMenu();
	void createCharacterMenu();
	void createOptionMenu();
	void createControlMenu();
	void create360Menu();

	// The multiplayer roster.
	void addCharacter();
	void deleteCharacter(int faction, int index);
	MenuItem* findCharacter(int faction, int index) const;
	MenuItem* findSelectedCharacter(int* faction, int* index) const;
	void refreshLaunch();

private:
	void addSlotItems(int firstId);
	void addRosterEntry(int faction, int index, bool atTarget);
	void addLabelTable(const char* const (*rows)[3], const float* ys, const float* actionHalfWidths, int count);
	void addPageButtons();
	void playRollover(int sfx);
};

#endif

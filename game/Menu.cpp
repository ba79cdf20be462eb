/*
 * The in-game menu's state and page management, kept as a singly linked list of items headed by
 * items. Init wires in the settings pointers and builds the main page. Each frame,
 * CheckForMouseOver updates hover and slider drags, and animate or Draw moves the items. Changing
 * page first collapses every item toward 0.6 and sets animState to -1. Once every item has
 * settled, completeCollapse frees the list and builds pendingPage. Several cached pointers
 * (itemCursor, connectItem, hoveredItem, focusedItem) point into the list, and each deletion path
 * resets them.
 */
#include "Menu.h"

#include "Globals.h"
#include "SoundSystem.h"
#include "wxImageLoader.h"

#include <cstdio>
#include <cstring>
#include <wx/utils.h>

Menu::Menu()
	: menubarTexture(0), borderTexture(0), logoTexture(nullptr), items(nullptr), itemCursor(nullptr),
	  font(nullptr), sound(nullptr), connectItem(nullptr), pendingPage(0), statusCounter(0),
	  difficulty(nullptr), gameModePtr(nullptr), mouseSensitivity(nullptr), FOV(nullptr),
	  nebulaeDetail(nullptr), fullscreen(nullptr), mouseMode(nullptr), online(nullptr), menuSource(0),
	  connected(nullptr), connectStatus(CONN_IDLE), hoveredItem(nullptr), focusedItem(nullptr), animState(0),
	  selectedFaction(0), selectedCharacter(0), lastRolloverSound(-1) {
	// Scores and roster counts start at zero for every faction. The characters array is left to
	// Character's own constructor.
	for (int f = 0; f < FACTION_COUNT; f++) {
		factionScore[f] = 0;
		displayedScore[f] = 0;
		characterCount[f] = 0;
	}
}

// Runs at process exit: frees the page's items and the logo's handle, but
// no GL texture or OpenAL source, as GL and OpenAL are gone by then.
Menu::~Menu() {
	deleteMenu();
	delete logoTexture;
}

void Menu::Init(GLFONT* f, SoundSystem* s, int* diff, int* gm, float* ms, float* fov, float* nd, int* fs,
                int* mm, bool* on) {
	font = f;
	sound = s;
	difficulty = diff;
	gameModePtr = gm;
	mouseSensitivity = ms;
	FOV = fov;
	nebulaeDetail = nd;
	fullscreen = fs;
	mouseMode = mm;
	online = on;
	// A missing image leaves 0 (no texture): the menu then draws its boxes
	// untextured instead of failing.
	menubarTexture = loadImageName("Textures/menubar.png", TEXTURE_NEAREST);
	borderTexture = loadImageName("Textures/border1.png", TEXTURE_NEAREST);
	// Deleting the old logo handle first lets Init run again without leaking it. The same goes for
	// deleteMenu on the old page before the main page is rebuilt.
	delete logoTexture;
	logoTexture = loadImage("Textures/logoTex.png", TEXTURE_NEAREST);
	deleteMenu();
	createMainMenu(true);
	if (sound) sound->initSource(&menuSource, SFX_MENU_ROLLOVER_ON);
}

void Menu::playRollover(int sfx) {
	// Recorded even when there is no sound system, so the last rollover can be checked without
	// audio.
	lastRolloverSound = sfx;
	if (!sound) return;
	sound->setSource(&menuSource, sfx);
	sound->PlaySound(menuSource, 1.0f);
}

void Menu::CheckForMouseOver(int mouseX, int mouseY, int width, int height) {
	CheckForMouseOver(mouseX, mouseY, width, height, wxGetMouseState().LeftIsDown());
}

bool isSliderCommand(int id) {
	return id == CMD_MUSIC || id == CMD_SOUND || id == CMD_FOV || id == CMD_NEBULAE ||
	       id == CMD_MOUSE_SENSITIVITY;
}

void Menu::CheckForMouseOver(int mouseX, int mouseY, int width, int height, bool leftHeld) {
	hoveredItem = nullptr;
	// Every item is visited, so if items overlap, the last hovered one in list order becomes
	// hoveredItem.
	for (MenuItem* it = items; it; it = it->next) {
		bool was = it->hover;
		it->CheckForMouseOver(mouseX, mouseY, width, height);
		if (it->hover) {
			hoveredItem = it;
			if (!was) playRollover(SFX_MENU_ROLLOVER_ON);
		} else if (was) {
			playRollover(SFX_MENU_ROLLOVER_OFF);
		}
		// A drag only moves a slider while the pointer is inside its track. For example, with
		// height 800, posY 0.5 and halfHeight 0.03, y must lie strictly between 376 and 424. The
		// dragged slider becomes hoveredItem even when the hover test missed it.
		if (leftHeld && it->type == ITEM_SLIDER && isSliderCommand(it->id)) {
			MenuSlider* slider = static_cast<MenuSlider*>(it);
			float mx = (float)mouseX, my = (float)mouseY;
			bool inHeight = my > height * (it->posY - it->halfHeight) && my < height * (it->posY + it->halfHeight);
			if (inHeight && mx > slider->trackStart(width) && mx < slider->trackEnd(width)) {
				it->value = slider->valueAt(mouseX, width);
				hoveredItem = it;
			}
		}
	}
}

MenuItem* Menu::AddButton(float x, float y, float halfWidth, float halfHeight, bool atTarget, int type) {
	MenuItem* item;
	switch (type) {
	case ITEM_TEXT_BOX: item = new MenuTextBox(); break;
	case ITEM_CHECK_BOX: item = new MenuCheckBox(); break;
	case ITEM_SLIDER: item = new MenuSlider(); break;
	// An unknown type makes a plain button.
	default: item = new MenuButton(); break;
	}
	item->posX = x;
	item->targetY = y;
	item->halfWidth = halfWidth;
	item->halfHeight = halfHeight;
	item->type = type;
	// Unless atTarget, the item starts at 0.6 with targetY holding its place. The new item is
	// appended at the tail, so list order is the order of adding and of drawing; the Menu owns it.
	item->posY = atTarget ? y : 0.6f;
	if (!items) {
		items = item;
	} else {
		MenuItem* last = items;
		while (last->next) last = last->next;
		last->next = item;
	}
	itemCursor = item;
	return item;
}

MenuItem* Menu::AddButton(float x, float y, float halfWidth, float halfHeight, const char* label, int id,
                          bool atTarget, int type) {
	MenuItem* item = AddButton(x, y, halfWidth, halfHeight, atTarget, type);
	item->setLabel(label);
	item->id = id;
	return item;
}

void Menu::selectButton(MenuItem* item) {
	if (!item) return;
	item->selected = !item->selected;
	if (!item->selected) return;
	// Selecting an item works like a radio group: it clears any other item on exactly the same row
	// (equal posY) or column (equal posX). Deselecting touches nothing else.
	for (MenuItem* it = items; it; it = it->next)
		if (it != item && (it->posY == item->posY || it->posX == item->posX)) it->selected = false;
}

void Menu::collapseMenu() {
	// The collapse only finishes, and the next page only appears, once every item has settled.
	// pendingPage must already name that page.
	animState = -1;
	for (MenuItem* it = items; it; it = it->next) {
		it->settled = false;
		it->targetY = 0.6f;
	}
}

bool Menu::checkAllCollapsed() const {
	for (MenuItem* it = items; it; it = it->next)
		if (!it->settled) return false;
	// An empty page counts as collapsed.
	return true;
}

void Menu::deleteMenu() {
	MenuItem* it = items;
	while (it) {
		MenuItem* next = it->next;
		delete it;
		it = next;
	}
	// The cached pointers all point into the freed list, so they are reset here as well.
	items = nullptr;
	itemCursor = nullptr;
	connectItem = nullptr;
	hoveredItem = nullptr;
	focusedItem = nullptr;
}

void Menu::deleteItem(MenuItem* item) {
	if (!item) return;
	// Walking the links, not the items, unlinks the head and a middle item the same way. An item
	// that is not on the list is neither unlinked nor deleted.
	MenuItem** link = &items;
	while (*link && *link != item) link = &(*link)->next;
	if (!*link) return;		// not on this page
	*link = item->next;
	if (itemCursor == item) itemCursor = nullptr;
	if (connectItem == item) connectItem = nullptr;
	if (hoveredItem == item) hoveredItem = nullptr;
	if (focusedItem == item) focusedItem = nullptr;
	delete item;
}

MenuItem* Menu::getMenuItem(const char* text) const {
	if (!text) return nullptr;
	for (MenuItem* it = items; it; it = it->next)
		if (strstr(it->label, text)) return it;
	return nullptr;
}

MenuItem* Menu::getMenuItem(int id) const {
	for (MenuItem* it = items; it; it = it->next)
		if (it->id == id) return it;
	return nullptr;
}

float Menu::getMenuVal(int id) const {
	MenuItem* it = getMenuItem(id);
	// A missing item reads as 0 (or null below), the same as an item whose value is 0.
	return it ? it->value : 0.0f;
}

char* Menu::getMenuVal(const char* text) const {
	MenuItem* it = getMenuItem(text);
	return it ? it->text : nullptr;
}

void Menu::addChar(char c) {
	if (focusedItem) focusedItem->addChar(c);
}

void Menu::removeChar() {
	if (focusedItem) focusedItem->removeChar();
}

void Menu::connectFail() {
	// Busy and wrong-version statuses are kept so that their more precise label stays up.
	// Resetting the counter restarts the failure display.
	if (connectStatus != CONN_SERVER_BUSY && connectStatus != CONN_WRONG_VERSION) connectStatus = CONN_FAILED;
	statusCounter = 0;
}

void connectStatusLabel(int status, int counter, char* out, size_t size) {
	if (!out || size == 0) return;
	switch (status) {
	case CONN_CONNECTING: {
		// One dot is added every 8 frames, cycling through 0 to 4 dots. For example, counter 17
		// gives 2 and "Connecting..", while counter 39 gives 4. %.*s prints that many characters
		// of "....". A negative counter is wrapped: -9 / 8 % 5 is -1, and adding 5 gives 4.
		int dots = (counter / 8) % 5;
		if (dots < 0) dots += 5;
		snprintf(out, size, "Connecting%.*s", dots, "....");
		break;
	}
	case CONN_CONNECTED: snprintf(out, size, "Connected"); break;
	case CONN_FAILED: snprintf(out, size, "Failure!"); break;
	case CONN_SERVER_BUSY: snprintf(out, size, "Server Busy"); break;
	case CONN_WRONG_VERSION: snprintf(out, size, "Wrong Server Version"); break;
	default: snprintf(out, size, "Connect"); break;
	}
}

void Menu::updateConnectItem() {
	if (!connectItem) return;
	// Label first, then the count: "Failure!" stays up for 61 frames.
	connectStatusLabel(connectStatus, statusCounter, connectItem->label, sizeof(connectItem->label));
	if (connectStatus == CONN_CONNECTING) {
		statusCounter++;
	} else if (connectStatus == CONN_FAILED) {
		statusCounter++;
		if (statusCounter > 60) connectStatus = CONN_IDLE;
	}
}

void Menu::animate() {
	for (MenuItem* it = items; it; it = it->next) it->Update();
	completeCollapse();
}

void Menu::completeCollapse() {
	// Only runs when a collapse is under way. The rebuilt page gets animState 1, so items added
	// from now on draw as a later page, not the first.
	if (animState < 0 && checkAllCollapsed()) {
		deleteMenu();
		animState = 1;
		buildPage(pendingPage);
	}
}

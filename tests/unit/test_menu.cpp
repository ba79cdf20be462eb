/*
 * Tests the menu's hit testing, slider dragging, slide-and-fade animation, row and column
 * selection, text entry, connect-status labels, item lookups and label centring, each driving a
 * Menu or a single item directly with no window. Items are built with AddButton, whose first four
 * arguments are centre x, centre y, half width and half height as fractions of the window. Pixel
 * coordinates are then fed through CheckForMouseOver for a 950 by 650 window. The mouse y is
 * compared against posY times the height, so an item at 0.6 is centred on y 390.
 */
#include "Menu.h"
#include "SoundSystem.h"
#include "glfont.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace {

// Every hover test uses this size, and each expected pixel edge below is an item fraction
// multiplied by it.
const int W = 950, H = 650;

TEST(MenuHover, ButtonBoxIsStrict) {
	Menu menu;
	MenuItem* b = menu.AddButton(0.5f, 0.6f, 0.15f, 0.04f, "SinglePlayer", PAGE_SINGLE_PLAYER, true, ITEM_BUTTON);
	// The button spans x 332.5 to 617.5 (0.35 and 0.65 of 950) and y 364 to 416 (390 plus or minus
	// 0.04 of 650, that is 26); each pair of cases sits one pixel inside and one pixel outside the
	// same edge.
	struct Case {
		int x, y;
		bool inside;
	} cases[] = {
		{333, 390, true}, {332, 390, false}, {617, 390, true}, {618, 390, false},
		{400, 365, true}, {400, 363, false}, {400, 415, true}, {400, 417, false},
	};
	for (const Case& c : cases) {
		// Each call works out hover again from the new position, so a miss after a hit must clear
		// both the flag and hoveredItem.
		menu.CheckForMouseOver(c.x, c.y, W, H, false);
		EXPECT_EQ(b->hover, c.inside) << c.x << "," << c.y;
		EXPECT_EQ(menu.hoveredItem, c.inside ? b : nullptr) << c.x << "," << c.y;
	}
}

// Items with id CMD_LABEL or CMD_DISABLED never hover and record no rollover sound, so
// lastRolloverSound stays -1, and processMouseClick has nothing to answer, returning -1.
TEST(MenuHover, LabelsAndDisabledItemsAreInert) {
	int mode = 1;
	Menu menu;
	menu.gameModePtr = &mode;
	MenuItem* label = menu.AddButton(0.5f, 0.5f, 0.15f, 0.04f, "Difficulty", CMD_LABEL, true, ITEM_BUTTON);
	MenuItem* off = menu.AddButton(0.5f, 0.3f, 0.15f, 0.04f, "Save Game", CMD_DISABLED, true, ITEM_BUTTON);
	// y 325 is the centre of the label at 0.5 (0.5 times 650); y 195 is the centre of the disabled
	// item at 0.3.
	menu.CheckForMouseOver(475, 325, W, H, false);
	EXPECT_FALSE(label->hover);
	menu.CheckForMouseOver(475, 195, W, H, false);
	EXPECT_FALSE(off->hover);
	EXPECT_EQ(menu.hoveredItem, nullptr);
	EXPECT_EQ(menu.lastRolloverSound, -1);
	EXPECT_EQ(menu.processMouseClick(), -1);
}

// The test expects the sound recorded by the item later in the list to win when one hover ends in
// the same call as another starts.
TEST(MenuHover, RolloverSoundOfTheLaterItemWins) {
	Menu menu;
	menu.AddButton(0.5f, 0.6f, 0.15f, 0.04f, "A", PAGE_OPTIONS, true, ITEM_BUTTON);	// y 364..416
	menu.AddButton(0.5f, 0.5f, 0.15f, 0.04f, "B", PAGE_OPTIONS, true, ITEM_BUTTON);	// y 299..351
	menu.CheckForMouseOver(475, 390, W, H, false);
	EXPECT_EQ(menu.lastRolloverSound, SFX_MENU_ROLLOVER_ON);
	menu.CheckForMouseOver(475, 325, W, H, false);	// off A, onto B: B is later
	EXPECT_EQ(menu.lastRolloverSound, SFX_MENU_ROLLOVER_ON);
	menu.CheckForMouseOver(475, 390, W, H, false);	// onto A, off B: B is later
	EXPECT_EQ(menu.lastRolloverSound, SFX_MENU_ROLLOVER_OFF);
	// Cleared by hand, so the next check shows whether any sound was recorded at all; a move
	// inside the same item must record none.
	menu.lastRolloverSound = -1;
	menu.CheckForMouseOver(475, 392, W, H, false);	// still on A: no new sound
	EXPECT_EQ(menu.lastRolloverSound, -1);
}

TEST(MenuHover, TextBoxBoxAndField) {
	Menu menu;
	MenuTextBox* box = static_cast<MenuTextBox*>(
		menu.AddButton(0.48f, 0.5f, 0.13f, 0.04f, "Player Name", CMD_TEXT_FIELD, true, ITEM_TEXT_BOX));
	// Box x 332.5..579.5; field x 579.5 + 19 .. 579.5 + 351.5.
	menu.CheckForMouseOver(400, 325, W, H, false);
	EXPECT_TRUE(box->hover);
	EXPECT_FALSE(box->fieldHover);
	// Entering the box sets blinkCounter to 15.
	EXPECT_EQ(box->blinkCounter, 15);
	// Set low, so that the reset on entering the field can be seen.
	box->blinkCounter = 3;
	menu.CheckForMouseOver(700, 325, W, H, false);
	EXPECT_FALSE(box->hover);
	EXPECT_TRUE(box->fieldHover);
	EXPECT_EQ(box->blinkCounter, 15);
	menu.CheckForMouseOver(598, 325, W, H, false);	// the gap between box and field
	EXPECT_FALSE(box->hover);
	EXPECT_FALSE(box->fieldHover);
	// Once the box is focused, a change of hover must leave the counter alone.
	box->focused = true;
	box->blinkCounter = 3;
	menu.CheckForMouseOver(700, 325, W, H, false);
	EXPECT_EQ(box->blinkCounter, 3);	// a focused box keeps its blink phase
}

TEST(MenuSlider, KnobHoverAndDragOnTheTrack) {
	Menu menu;
	MenuSlider* s = static_cast<MenuSlider*>(menu.AddButton(0.43f, 0.75f, 0.08f, 0.03f, "Music", CMD_MUSIC, true,
	                                                       ITEM_SLIDER));
	s->value = 0.5f;
	// The track starts 10 pixels past 0.51 of the width, here 494.5, and runs for 0.45 of the
	// width, which is 427.5 pixels.
	float t0 = s->trackStart(W);
	EXPECT_FLOAT_EQ(t0, 950 * 0.51f + 10);
	EXPECT_FLOAT_EQ(s->trackEnd(W) - t0, 0.45f * 950);
	int y = (int)(0.75f * H);

	// At value 0.5 the knob sits mid-track, near x 708; 15 pixels to its right is already off it.
	menu.CheckForMouseOver((int)(t0 + 0.45f * W * 0.5f), y, W, H, false);
	EXPECT_TRUE(s->hover);
	menu.CheckForMouseOver((int)(t0 + 0.45f * W * 0.5f) + 15, y, W, H, false);
	EXPECT_FALSE(s->hover);

	// Pressing on the track moves the knob there at once.
	int x = (int)(t0 + 0.45f * W * 0.25f);
	// x is a quarter of the way along the track, about 601, so a press there sets value to (601 -
	// 494.5) / 427.5, about 0.249.
	menu.CheckForMouseOver(x, y, W, H, true);
	EXPECT_NEAR(s->value, 0.25f, 0.01f);
	EXPECT_EQ(menu.hoveredItem, s);
	// Outside the track or the item's height, or without the button, it stays.
	const int outside[][3] = {{(int)t0 - 5, y, 1}, {(int)(t0 + 0.45f * W) + 5, y, 1}, {x + 40, y + 30, 1},
	                          {x + 40, y, 0}};
	// The cases are left of the track, right of it, 30 pixels off the row, and a hover with the
	// button up; none of them may move the value.
	for (const auto& o : outside) {
		menu.CheckForMouseOver(o[0], o[1], W, H, o[2] != 0);
		EXPECT_NEAR(s->value, 0.25f, 0.01f) << o[0] << "," << o[1];
	}
	// valueAt clamps to 0 and 1 for points far outside the track.
	EXPECT_FLOAT_EQ(s->valueAt(-1000, W), 0.0f);
	EXPECT_FLOAT_EQ(s->valueAt(100000, W), 1.0f);
}

TEST(MenuSlider, OnlySliderCommandsDrag) {
	Menu menu;
	MenuSlider* s = static_cast<MenuSlider*>(menu.AddButton(0.43f, 0.75f, 0.08f, 0.03f, "Odd", CMD_LABEL, true,
	                                                       ITEM_SLIDER));
	int x = (int)(s->trackStart(W) + 0.45f * W * 0.8f);
	// A press at 0.8 along the track of an ITEM_SLIDER whose id is CMD_LABEL must leave value at
	// its starting 0.
	menu.CheckForMouseOver(x, (int)(0.75f * H), W, H, true);
	EXPECT_FLOAT_EQ(s->value, 0.0f);
}

TEST(MenuAnimation, FadeAlphaByState) {
	struct Case {
		int anim;
		float posY, targetY, alpha;
	} cases[] = {
		{0, 0.3f, 0.9f, 1.0f},
		{-1, 0.5f, 0.6f, 0.5f},		// below 0.6, fading as it rises
		{-1, 0.9f, 0.6f, -1.5f},	// above 0.6: gone at once
		{-1, 0.1f, 0.6f, 1.0f},
		{1, 0.6f, 0.3f, -0.5f},		// sliding down toward a low target: faint
		{1, 0.35f, 0.3f, 0.75f},
		{1, 0.3f, 0.3f, 1.0f},
		{1, 0.6f, 0.9f, 1.0f},		// target above 0.6: opaque all the way
	};
	// In these cases alpha moves by 5 for each unit of posY. Closing from 0.5 to 0.9 takes it from
	// 0.5 to -1.5, and opening from 0.35 to 0.3 takes it from 0.75 to 1.0. Values above 1 read as
	// 1 and negative values are kept, while a target above 0.6 stays at 1.
	for (const Case& c : cases) {
		EXPECT_NEAR(menuFadeAlpha(c.anim, c.posY, c.targetY), c.alpha, 1e-5f) << c.anim << " " << c.posY;
		// menuClosingAlpha must equal menuFadeAlpha while closing (negative anim) and be 1 in
		// every other state.
		float closing = c.anim < 0 ? c.alpha : 1.0f;
		EXPECT_NEAR(menuClosingAlpha(c.anim, c.posY, c.targetY), closing, 1e-5f);
	}
}

TEST(MenuAnimation, ItemsEaseAndSettle) {
	MenuButton b;
	b.posY = 0.6f;
	b.targetY = 0.1f;
	// One Update moves posY to the target plus the gap divided by 1.3: 0.1 + 0.5 / 1.3, about
	// 0.485.
	b.Update();
	EXPECT_NEAR(b.posY, 0.1f + 0.5f / 1.3f, 1e-5f);
	EXPECT_FALSE(b.settled);
	int frames = 1;
	// The gap shrinks by a factor of 1.3 each frame, so 0.5 drops under 0.01 after about 15
	// updates; the cap of 100 makes an item that never settles fail the test without hanging it.
	while (!b.settled && frames < 100) {
		b.Update();
		frames++;
	}
	EXPECT_TRUE(b.settled);
	EXPECT_LT(frames, 20);
	EXPECT_LT(fabsf(b.posY - b.targetY), 0.01f);
}

TEST(MenuAnimation, PageChangeCollapsesThenBuildsThePendingPage) {
	int mode = 1;
	Menu menu;
	menu.gameModePtr = &mode;
	// createMainMenu(true) puts the items at their targets at once, so animState is 0 and the
	// first two items sit at 0.6 and 0.5.
	menu.createMainMenu(true);
	EXPECT_EQ(menu.animState, 0);
	EXPECT_FLOAT_EQ(menu.items->posY, 0.6f);
	EXPECT_FLOAT_EQ(menu.items->next->posY, 0.5f);

	// y 260 is the Options button at 0.4.
	menu.CheckForMouseOver(475, (int)(0.4f * H), W, H, false);	// "Options"
	ASSERT_NE(menu.hoveredItem, nullptr);
	EXPECT_EQ(menu.processMouseClick(), PAGE_OPTIONS);
	EXPECT_EQ(menu.animState, -1);
	EXPECT_EQ(menu.pendingPage, PAGE_OPTIONS);
	// While closing, every target becomes 0.6, and the old page stays in the list until the
	// collapse ends.
	for (MenuItem* it = menu.items; it; it = it->next) EXPECT_FLOAT_EQ(it->targetY, 0.6f);
	EXPECT_STREQ(menu.items->label, "SinglePlayer");

	int frames = 0;
	// animate runs the collapse, then builds pendingPage and sets animState to 1; the collapse
	// must end within 40 frames, and the 200 cap keeps a stuck animation from looping forever.
	while (menu.animState < 0 && frames < 200) {
		menu.animate();
		frames++;
	}
	EXPECT_LT(frames, 40);
	EXPECT_EQ(menu.animState, 1);
	ASSERT_NE(menu.items, nullptr);
	EXPECT_STREQ(menu.items->label, "Options");
	// The new page must not keep the hover of the old one.
	EXPECT_EQ(menu.hoveredItem, nullptr);
	// New items start at 0.6 and slide to their places.
	MenuItem* back = menu.getMenuItem("Back");
	ASSERT_NE(back, nullptr);
	EXPECT_FLOAT_EQ(back->posY, 0.6f);
	EXPECT_FLOAT_EQ(back->targetY, 0.525f);
}

TEST(MenuSelect, RowAndColumnRule) {
	Menu menu;
	MenuItem* a = menu.AddButton(0.15f, 0.5f, 0.08f, 0.04f, "Service", CMD_LIST_ENTRY, true, ITEM_BUTTON);
	MenuItem* b = menu.AddButton(0.35f, 0.5f, 0.08f, 0.04f, "Pirate", CMD_LIST_ENTRY, true, ITEM_BUTTON);
	MenuItem* c = menu.AddButton(0.15f, 0.3f, 0.08f, 0.04f, "Column", CMD_LIST_ENTRY, true, ITEM_BUTTON);
	MenuItem* d = menu.AddButton(0.8f, 0.2f, 0.08f, 0.04f, "Elsewhere", CMD_LIST_ENTRY, true, ITEM_BUTTON);
	b->selected = c->selected = d->selected = true;
	// selectButton clears every item that shares a's row (y 0.5) or column (x 0.15), and leaves d,
	// which shares neither, selected.
	menu.selectButton(a);
	EXPECT_TRUE(a->selected);
	EXPECT_FALSE(b->selected);	// same row
	EXPECT_FALSE(c->selected);	// same column
	EXPECT_TRUE(d->selected);
	menu.selectButton(a);		// a second click only deselects
	EXPECT_FALSE(a->selected);
	EXPECT_TRUE(d->selected);
}

TEST(MenuText, BoxTakesSeventeenCharacters) {
	MenuTextBox box;
	// Twenty letters are offered and only the first 17 are kept.
	for (int i = 0; i < 20; i++) box.addChar('a' + i);
	EXPECT_STREQ(box.text, "abcdefghijklmnopq");
	EXPECT_EQ(strlen(box.text), 17u);
	for (int i = 0; i < 17; i++) box.removeChar();
	EXPECT_STREQ(box.text, "");
	// Backspace on an empty box leaves it empty.
	box.removeChar();
	EXPECT_STREQ(box.text, "");
}

TEST(MenuText, OnlyTheFocusedBoxTakesCharacters) {
	Menu menu;
	MenuItem* name = menu.AddButton(0.48f, 0.5f, 0.13f, 0.04f, "Player Name", CMD_TEXT_FIELD, true, ITEM_TEXT_BOX);
	MenuItem* ip = menu.AddButton(0.48f, 0.4f, 0.13f, 0.04f, "IP Address", CMD_TEXT_FIELD, true, ITEM_TEXT_BOX);
	// With no box focused, typed keys and backspace go nowhere.
	menu.addChar('x');
	menu.removeChar();
	EXPECT_STREQ(name->text, "");
	// A click in the second field focuses it and unfocuses the first.
	name->focused = true;
	// x 700 lies in the IP box's field (x 598.5 to 931) on its row at y 260.
	menu.CheckForMouseOver(700, (int)(0.4f * H), W, H, false);
	EXPECT_EQ(menu.processMouseClick(), -1);	// a field is not an item hover
	EXPECT_EQ(menu.focusedItem, ip);
	EXPECT_TRUE(ip->focused);
	EXPECT_FALSE(name->focused);
	menu.addChar('7');
	EXPECT_STREQ(ip->text, "7");
	EXPECT_STREQ(name->text, "");
}

TEST(MenuStatus, LabelsByStatus) {
	struct Case {
		int status, counter;
		const char* label;
	} cases[] = {
		{CONN_IDLE, 0, "Connect"},           {99, 0, "Connect"},
		{CONN_CONNECTING, 0, "Connecting"},  {CONN_CONNECTING, 8, "Connecting."},
		{CONN_CONNECTING, 39, "Connecting...."}, {CONN_CONNECTING, 40, "Connecting"},
		{CONN_CONNECTED, 0, "Connected"},    {CONN_FAILED, 5, "Failure!"},
		{CONN_SERVER_BUSY, 0, "Server Busy"}, {CONN_WRONG_VERSION, 0, "Wrong Server Version"},
	};
	// The connecting cases fit one dot per 8 counts, wrapping at 40: 8 gives one dot, 39 gives 39
	// / 8 = 4, and 40 gives none. An unknown status such as 99 reads Connect.
	for (const Case& c : cases) {
		char out[64];
		connectStatusLabel(c.status, c.counter, out, sizeof(out));
		EXPECT_STREQ(out, c.label) << c.status << " " << c.counter;
	}
	// A four-byte buffer keeps three characters plus the terminator.
	char tiny[4];
	connectStatusLabel(CONN_WRONG_VERSION, 0, tiny, sizeof(tiny));
	EXPECT_STREQ(tiny, "Wro");
}

TEST(MenuStatus, FailureShowsFor61DrawsAndBusyIsKept) {
	Menu menu;
	menu.connectItem = menu.AddButton(0.5f, 0.3f, 0.15f, 0.04f, "Connect", CMD_CONNECT, true, ITEM_BUTTON);
	menu.connectStatus = CONN_CONNECTING;
	// connectFail turns a connecting status into CONN_FAILED.
	menu.connectFail();
	EXPECT_EQ(menu.connectStatus, CONN_FAILED);
	// The failure label lasts exactly 61 updateConnectItem calls, and the 62nd shows Connect
	// again.
	for (int i = 0; i < 61; i++) {
		menu.updateConnectItem();
		EXPECT_STREQ(menu.connectItem->label, "Failure!") << "draw " << i + 1;
	}
	menu.updateConnectItem();
	EXPECT_STREQ(menu.connectItem->label, "Connect");

	// A busy status survives connectFail, which only zeroes statusCounter, so the busy label
	// stays.
	menu.connectStatus = CONN_SERVER_BUSY;
	menu.statusCounter = 9;
	menu.connectFail();
	EXPECT_EQ(menu.connectStatus, CONN_SERVER_BUSY);
	EXPECT_EQ(menu.statusCounter, 0);
	menu.updateConnectItem();
	EXPECT_STREQ(menu.connectItem->label, "Server Busy");
}

TEST(MenuItems, LookupsAndDeletion) {
	Menu menu;
	MenuItem* a = menu.AddButton(0.1f, 0.1f, 0.1f, 0.1f, "Music", CMD_MUSIC, true, ITEM_SLIDER);
	MenuItem* b = menu.AddButton(0.1f, 0.1f, 0.1f, 0.1f, "Player Name", CMD_TEXT_FIELD, true, ITEM_TEXT_BOX);
	MenuItem* c = menu.AddButton(0.1f, 0.1f, 0.1f, 0.1f, "Back", PAGE_MAIN, true, ITEM_BUTTON);
	// itemCursor points at the item added most recently.
	EXPECT_EQ(menu.itemCursor, c);
	a->value = 0.7f;
	b->setText("pilot");
	// Lookup by text matches a label that contains the string, so Name finds Player Name.
	EXPECT_EQ(menu.getMenuItem("Name"), b);
	EXPECT_EQ(menu.getMenuItem(PAGE_MAIN), c);
	EXPECT_EQ(menu.getMenuItem("Nothing"), nullptr);
	EXPECT_EQ(menu.getMenuItem(CMD_QUIT), nullptr);
	// getMenuVal by id reads a slider's value and gives 0 when no item has that id; by label it
	// reads a text box's text and gives null when there is none.
	EXPECT_FLOAT_EQ(menu.getMenuVal(CMD_MUSIC), 0.7f);
	EXPECT_FLOAT_EQ(menu.getMenuVal(CMD_SOUND), 0.0f);
	EXPECT_STREQ(menu.getMenuVal("Player Name"), "pilot");
	EXPECT_EQ(menu.getMenuVal("IP Address"), nullptr);

	menu.focusedItem = b;
	menu.hoveredItem = b;
	// Deleting an item clears any focusedItem or hoveredItem that points at it and links its
	// neighbours together.
	menu.deleteItem(b);
	EXPECT_EQ(menu.focusedItem, nullptr);
	EXPECT_EQ(menu.hoveredItem, nullptr);
	EXPECT_EQ(a->next, c);
	// Deleting the head moves items on to the next item.
	menu.deleteItem(a);
	EXPECT_EQ(menu.items, c);
	MenuButton stranger;
	menu.deleteItem(&stranger);	// not on the page: left alone
	EXPECT_EQ(menu.items, c);
	// deleteMenu empties the list and clears itemCursor.
	menu.deleteMenu();
	EXPECT_EQ(menu.items, nullptr);
	EXPECT_EQ(menu.itemCursor, nullptr);
}

TEST(MenuItems, LongLabelsAreBounded) {
	MenuButton b;
	std::string longText(600, 'x');
	b.setLabel(longText.c_str());
	b.setText(longText.c_str());
	// setLabel and setText cut a 600-character string to MENU_TEXT_LENGTH - 1 characters plus the
	// terminator.
	EXPECT_EQ(strlen(b.label), (size_t)MENU_TEXT_LENGTH - 1);
	EXPECT_EQ(strlen(b.text), (size_t)MENU_TEXT_LENGTH - 1);
	b.addChar('y');	// full box: ignored
	EXPECT_EQ(strlen(b.text), (size_t)MENU_TEXT_LENGTH - 1);
}

// Labels sit centred on their items by their drawn width, however wide
// their letters: a font with narrow and wide glyphs, at two window shapes.
TEST(MenuLabel, CentredByDrawnWidth) {
	// The test builds a font by hand for characters 32 to 126: glyphs are 0.6 wide by default,
	// 0.25 for narrow ones and 1.0 for wide ones, so centring by character count could not pass.
	GLFONT font;
	font.firstChar = 32;
	font.lastChar = 126;
	FontGlyph glyphs[95] = {};
	for (int c = 32; c <= 126; c++) glyphs[c - 32].width = 0.6f;
	for (char c : std::string("iIl1.")) glyphs[c - 32].width = 0.25f;
	for (char c : std::string("MWmw")) glyphs[c - 32].width = 1.0f;
	font.glyphs = glyphs;

	const char* labels[] = {"SinglePlayer", "Options", "Quit Game", "Will", "MMMM"};
	const int sizes[][2] = {{950, 650}, {1920, 1080}, {640, 400}};
	for (const auto& size : sizes) {
		for (const char* text : labels) {
			MenuItem item;
			item.posX = 0.5f;
			item.setLabel(text);
			// For every text and window, the span from labelLeft over the scaled text width must
			// have its middle at posX times the width.
			float left = item.labelLeft(size[0], size[1], &font);
			float right = left + glfTextWidth(&font, text) * menuLabelScale(size[1]);
			EXPECT_NEAR((left + right) / 2, 0.5f * size[0], 0.01f) << text << " at " << size[0];
		}
	}
	// "Connecting" stays put while its dots come and go.
	MenuItem connect;
	connect.posX = 0.5f;
	connect.setLabel("Connecting");
	// Both labels give the same left edge, so the dots that come and go do not shift the text.
	float left = connect.labelLeft(W, H, &font);
	connect.setLabel("Connecting....");
	EXPECT_FLOAT_EQ(connect.labelLeft(W, H, &font), left);
	// Without a font nothing is measured: the label starts at the centre.
	EXPECT_FLOAT_EQ(connect.labelLeft(W, H, nullptr), 0.5f * W);
	// Clears the font's pointer to the local glyph array before that array goes out of scope.
	font.glyphs = nullptr;
}

}  // namespace

// Wall panels, the ship shop's economics, page and option wrapping, the
// panel and bomb reach, and the weapon lines of the save slots.
#include <gtest/gtest.h>

#include <string>

#include "Body.h"
#include "ShipInterior.h"
#include "test_ship_util.h"

using namespace shiptest;

namespace {

// Key codes the tests hand to turnPage.
enum { PREV = 0, NEXT = 1, UP = 2, DOWN = 3, SELECT = 4, REDRAW = 5 };

// Stands in for the player's account: the shop reaches it only through the pointers fillAccount
// hands out, so a case sets numbers here and reads the deal's outcome back from the same fields.
// Going by the cases below, owns[0] is the Aphex and owns[1] the Eris.
struct Account {
	int score = 0;
	float shown = 0;
	unsigned char shipType = 2;
	unsigned char owns[2] = {1, 0};
};
Account account;

// Points every ShopAccount field into the one global account and returns true, so each purchase or
// sale the level makes lands in account. Setting level.shopAccount to nullptr instead makes the
// shop deal nothing.
bool fillAccount(ShipInterior*, ShopAccount* out) {
	out->score = &account.score;
	out->displayedScore = &account.shown;
	out->shipType = &account.shipType;
	out->owns[0] = &account.owns[0];
	out->owns[1] = &account.owns[1];
	return true;
}

class Panels : public ShipTree {
protected:
	ShipInterior level;
	Body body;
	Platform panel;

	// SetUp gives the level its body and shop callback, then resets account so no earlier test's
	// score or ownership carries over.
	void SetUp() override {
		ShipTree::SetUp();
		level.body = &body;
		level.shopAccount = fillAccount;
		account = Account();
	}
	void TearDown() override {
		level.panels = nullptr;	// the panel is the test's own
		ShipTree::TearDown();
	}
};

}  // namespace

// The panel sits at x 10. From x 5, exactly 5 away, it is out of reach, while from x 5.1, about
// 4.9 away, it is in reach, so the reach is strictly under 5. The bomb site is 3 away from the
// origin and found, but 5 away from (0, 0, 8) and not found.
TEST_F(Panels, ReachOfPanelsAndBombSites) {
	panel.pos = Vector(10, 0, 0);
	objectList node;
	node.object = &panel;
	level.panels = &node;
	struct Case {
		Vector at;
		bool near;
	} cases[] = {{Vector(5, 0, 0), false}, {Vector(5.1f, 0, 0), true}, {Vector(10, 4.9f, 0), true}, {Vector(16, 0, 0), false}};
	for (const Case& c : cases) {
		body.pos = c.at;
		EXPECT_EQ(level.isNearPanel() == &panel, c.near) << c.at.x << " " << c.at.y;
	}
	// The plain pickup sits right on the body, yet isNearBomb returns the site, so only the
	// bomb-site kind counts.
	pickUp* plain = level.AddPickup("");
	pickUp* site = level.AddPickup("");
	plain->setPos(Vector(0, 0, 0));
	site->setPos(Vector(0, 0, 3));
	site->pickupKind = PICKUP_BOMB_SITE;
	site->taken = true;	// a site is found taken or not
	body.pos = Vector(0, 0, 0);
	EXPECT_EQ(level.isNearBomb(), site);
	body.pos = Vector(0, 0, 8);
	EXPECT_EQ(level.isNearBomb(), nullptr);
}

// With pageCount 3, a log steps from page 2 to page 3, equal to pageCount, and stops there. A shop
// stays on page 1 because its two ships fill pages 0 and 1.
TEST_F(Panels, PagesAndOptionsWrap) {
	level.pageCount = 3;
	struct Case {
		const char* what;
		int kind;
		int startPage;
		int key;
		int page;
	} cases[] = {
		{"left on page 0 stays", PANEL_LOG, 0, PREV, 0},
		{"a log pages on past page 1", PANEL_LOG, 1, NEXT, 2},
		{"up to the page after the last closed one", PANEL_LOG, 2, NEXT, 3},
		{"and no further", PANEL_LOG, 3, NEXT, 3},
		{"the shop has two ships", PANEL_SHOP, 1, NEXT, 1},
		{"select on a log panel changes nothing", PANEL_LOG, 1, SELECT, 1},
	};
	for (const Case& c : cases) {
		level.panelKind = (unsigned char)c.kind;
		level.pageIndex = c.startPage;
		level.turnPage(c.key);
		EXPECT_EQ(level.pageIndex, c.page) << c.what;
	}
	level.pageCount = 40;	// more than the page table holds
	level.pageIndex = INTERIOR_LOG_PAGES - 1;
	level.panelKind = PANEL_LOG;
	level.turnPage(NEXT);
	// The index is held to the table's last page even though pageCount claims more pages.
	EXPECT_EQ(level.pageIndex, INTERIOR_LOG_PAGES - 1);
	// shopOption flips between 0 and 1, so UP from 0 gives 1, DOWN gives 0, and a second DOWN
	// wraps back to 1.
	level.shopOption = 0;
	level.turnPage(UP);
	EXPECT_EQ(level.shopOption, 1);
	level.turnPage(DOWN);
	EXPECT_EQ(level.shopOption, 0);
	level.turnPage(DOWN);
	EXPECT_EQ(level.shopOption, 1);
	// Select on a log panel must not deal: the page number is no ship.
	account.score = 200000;
	level.panelKind = PANEL_LOG;
	level.pageIndex = 1;
	level.turnPage(SELECT);
	EXPECT_EQ(account.score, 200000);
	EXPECT_EQ(account.owns[1], 0);
}

// The Eris costs 100000: a score of 100000 buys it with 0 left, and 99999 buys nothing. A sale
// adds 50000, so 10 becomes 50010. An unowned ship is bought whatever the option, and once both
// ships are owned, option 1 flies, which offline changes nothing. shipType stays 2 in every case.
TEST_F(Panels, ShopBuysSellsAndFlies) {
	level.panelKind = PANEL_SHOP;
	struct Case {
		const char* what;
		int score;
		unsigned char aphex, eris;
		int page, option;
		int scoreAfter;
		unsigned char aphexAfter, erisAfter;
	} cases[] = {
		{"buy Eris with exactly the price", 100000, 1, 0, 1, 0, 0, 1, 1},
		{"one point short", 99999, 1, 0, 1, 0, 99999, 1, 0},
		{"not owned: select buys whatever option", 150000, 1, 0, 1, 1, 50000, 1, 1},
		{"sell Aphex while owning both", 10, 1, 1, 0, 0, 50010, 0, 1},
		{"the last ship is not for sale", 10, 0, 1, 1, 0, 10, 0, 1},
		{"fly offline changes nothing", 10, 1, 1, 1, 1, 10, 1, 1},
	};
	for (const Case& c : cases) {
		account.score = c.score;
		account.owns[0] = c.aphex;
		account.owns[1] = c.eris;
		account.shipType = 2;
		level.pageIndex = c.page;
		level.shopOption = (unsigned char)c.option;
		level.turnPage(SELECT);
		EXPECT_EQ(account.score, c.scoreAfter) << c.what;
		EXPECT_EQ(account.owns[0], c.aphexAfter) << c.what;
		EXPECT_EQ(account.owns[1], c.erisAfter) << c.what;
		EXPECT_EQ(account.shipType, 2) << c.what;
	}
	// Without a character the shop deals nothing.
	level.shopAccount = nullptr;
	account.score = 500000;
	account.owns[1] = 0;
	level.pageIndex = 1;
	level.turnPage(SELECT);
	EXPECT_EQ(account.score, 500000);
}

// The tick redraws the screen only for a shop whose first panel was seen
// in the last frame, once for each frame drawn, and never while the
// editor is on.
TEST_F(Panels, ShopScreenRedrawnWhileTheFirstPanelIsSeen) {
	// head lists panel first and second after it. Only the first panel's visibility counts, so the
	// case with only the second panel seen is not due.
	Platform second;
	objectList tail;
	tail.object = &second;
	objectList head;
	head.object = &panel;
	head.next = &tail;
	struct Case {
		const char* what;
		int kind;
		bool listed;
		unsigned int firstSeen, secondSeen;
		bool editing;
		bool frameSinceRedraw;
		bool due;
	} cases[] = {
		{"a shop in view", PANEL_SHOP, true, 1, 1, false, true, true},
		{"any kind but the log is the shop", 7, true, 250, 0, false, true, true},
		{"log pages stand still", PANEL_LOG, true, 1, 1, false, true, false},
		{"the editor is on", PANEL_SHOP, true, 1, 1, true, true, false},
		{"the first panel hidden, another seen", PANEL_SHOP, true, 0, 1, false, true, false},
		{"no panels", PANEL_SHOP, false, 1, 1, false, true, false},
		{"no frame drawn since the last redraw", PANEL_SHOP, true, 1, 1, false, false, false},
	};
	for (const Case& c : cases) {
		level.panelKind = (unsigned char)c.kind;
		level.panels = c.listed ? &head : nullptr;
		panel.visibleLastFrame = c.firstSeen;
		second.visibleLastFrame = c.secondSeen;
		// With shopScreenFrame at 41, setting framesDrawn to 42 means one frame has been drawn
		// since the last redraw. Any nonzero visibleLastFrame, even 250, counts as seen.
		level.shopScreenFrame = 41;
		level.framesDrawn = c.frameSinceRedraw ? 42 : 41;
		EXPECT_EQ(level.shopScreenDue(c.editing), c.due) << c.what;
	}
}

// The save keeps the map lines and appends the four weapon lines. The ammo is written as a whole
// number, so 37.9 becomes 37.
TEST_F(Panels, WeaponLinesOfTheSaveSlots) {
	const std::string map = "mapProgress: 3\nnodeDone: 1\t1\n";
	writeFile("slot.txt", map);
	body.plasmaGun.owned = 1;
	body.plasmaGun.maxAmmo = 200;
	body.plasmaGun.ammo = 37.9f;
	body.chaingun.owned = 0;
	body.chaingun.maxAmmo = 300;
	body.chaingun.ammo = 0;
	ASSERT_TRUE(level.saveProgress("slot.txt"));
	EXPECT_EQ(readFile("slot.txt"), map + "hasPlasmaGun: 1\nplasmaAmmo: 37\nhasChainGun: 0\nchaingunAmmo: 0\n");

	body.plasmaGun.owned = 0;
	body.plasmaGun.ammo = 0;
	body.chaingun.owned = 1;
	body.chaingun.ammo = 50;
	// Loading overrules what the body held: the chaingun goes from owned with 50 rounds to not
	// owned with 0.
	ASSERT_TRUE(level.loadProgress("slot.txt"));
	EXPECT_EQ(body.plasmaGun.owned, 1);
	EXPECT_EQ(body.plasmaGun.ammo, 37.0f);
	EXPECT_EQ(body.chaingun.owned, 0);	// "not owned" clears what the body had
	EXPECT_EQ(body.chaingun.ammo, 0.0f);
	EXPECT_EQ(readFile("slot.txt").compare(0, map.size(), map), 0);	// the map part as it was

	// The 300 x's and "plasmaAmmo: 9" share one overlong line, which is ignored whole, so the ammo
	// stays 6.
	const std::string overlong = std::string(300, 'x') + "plasmaAmmo: 9\nhasPlasmaGun: 1\n";
	struct Case {
		const char* what;
		const char* text;
		int plasmaOwned;
		float plasmaAmmo;
		float chainAmmo;
	} cases[] = {
		{"missing numbers give 0", "hasPlasmaGun:\nplasmaAmmo: x\nchaingunAmmo: 5\n", 0, 0, 5},
		{"ammunition held to what the gun takes", "hasPlasmaGun: 1\nplasmaAmmo: 99999\nchaingunAmmo: -40\n", 1, 200, 0},
		{"the last line wins", "plasmaAmmo: 5\nplasmaAmmo: 6\n", 1, 6, 0},
		{"no weapon lines: the weapons stay", "mapProgress: 2\n", 1, 6, 0},
		{"an overlong line counts for nothing",
		 overlong.c_str(), 1, 6, 0},
	};
	// The cases share one body and run in order, so later cases expect values left by earlier
	// ones, for example 1 and 6 when a file has no weapon lines.
	for (const Case& c : cases) {
		writeFile("slot.txt", c.text);
		ASSERT_TRUE(level.loadProgress("slot.txt")) << c.what;
		EXPECT_EQ(body.plasmaGun.owned, c.plasmaOwned) << c.what;
		EXPECT_EQ(body.plasmaGun.ammo, c.plasmaAmmo) << c.what;
		EXPECT_EQ(body.chaingun.ammo, c.chainAmmo) << c.what;
	}
	// A missing slot file returns false and leaves the weapons as they were.
	EXPECT_FALSE(level.loadProgress("no-such-slot.txt"));
	EXPECT_EQ(body.plasmaGun.ammo, 6.0f);
}

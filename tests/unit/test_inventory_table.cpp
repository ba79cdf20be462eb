// The inventory table as the I key shows it: one row per item picked up,
// by its whole name and count in pickup order, names cut short of the
// quantity column with the game's own font, and no row below the panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game.h"
#include "../test_files.h"

namespace {

struct Listed {
	std::string name, count;
	float y;
};

// The rows drawInventory writes for a body's inventory.
std::vector<Listed> table(const Body& b, const GLFONT* font, int h) {
	std::vector<Listed> rows;
	InventoryRow row;
	int k = 0;
	for (const InventoryItem* i = b.inventory.head; i && inventoryRow(*i, k, font, h, &row); i = i->next, k++)
		rows.push_back({row.name, row.count, row.y});
	return rows;
}

struct Font {
	GLFONT font;
	std::vector<unsigned char> sheet;
	Font() {
		std::string bytes = testfiles::readFile(std::string(TALVOK_DATA_DIR) + "/Textures/Promethian.glf");
		parsed = glfParse((const unsigned char*)bytes.data(), bytes.size(), &font, &sheet);
	}
	~Font() { delete[] font.glyphs; }
	bool parsed = false;
};

}  // namespace

// Names that are parts of each other are separate rows, each with its own
// count, in the order first picked up; a key item is listed like any other.
TEST(InventoryTable, ListsEachItemByItsWholeName) {
	ShipInterior interior;
	Body b;
	b.setInteriorPtr(&interior);
	struct Pickup {
		const char* name;
		int key;
	} pickups[] = {{"Key Card", 1}, {"Key", 0}, {"Key Card", 1}, {"Medkit", 0}, {"Key", 0}, {"Key", 0}};
	for (const Pickup& p : pickups) ASSERT_TRUE(b.collectPickup(1, p.name, p.key)) << p.name;
	Font f;
	ASSERT_TRUE(f.parsed);
	std::vector<Listed> rows = table(b, &f.font, 650);
	struct Row {
		const char* name;
		const char* count;
		float y;
	} expected[] = {{"Key Card", "2", 590}, {"Key", "3", 580}, {"Medkit", "1", 570}};
	ASSERT_EQ(3u, rows.size());
	for (size_t i = 0; i < rows.size(); i++) {
		EXPECT_EQ(expected[i].name, rows[i].name) << i;
		EXPECT_EQ(expected[i].count, rows[i].count) << i;
		EXPECT_FLOAT_EQ(expected[i].y, rows[i].y) << i;
	}
	b.inventory.emptyInventory();
	EXPECT_TRUE(table(b, &f.font, 650).empty());
}

// A name wider than its column is cut at the last character that still
// ends before the quantity rule (x 500, names from x 250, glyphs scaled by
// 10); a name of the buffer's full length comes through whole without a
// font to measure it.
TEST(InventoryTable, LongNamesStopShortOfTheQuantityColumn) {
	Font f;
	ASSERT_TRUE(f.parsed);
	Body b;
	std::string longName = "Reactor Access Override Key For The Lower Engine Deck Of The Carrier Talvok One";
	b.inventory.addItem(longName.c_str());
	b.inventory.addItem("Medal");
	std::string full(255, 'W');
	b.inventory.addItem(full.c_str());
	std::vector<Listed> rows = table(b, &f.font, 650);
	ASSERT_EQ(3u, rows.size());
	const std::string& cut = rows[0].name;
	ASSERT_LT(cut.size(), longName.size());
	EXPECT_EQ(longName.substr(0, cut.size()), cut);
	EXPECT_GT(250.0f + 10.0f * glFontTextWidth(&f.font, longName.substr(0, cut.size() + 1).c_str()), 495.0f);
	EXPECT_EQ("Medal", rows[1].name);
	EXPECT_LT(rows[2].name.size(), full.size());
	for (const Listed& r : rows) EXPECT_LE(250.0f + 10.0f * glFontTextWidth(&f.font, r.name.c_str()), 495.0f) << r.name;

	rows = table(b, nullptr, 650);
	ASSERT_EQ(3u, rows.size());
	EXPECT_EQ(longName, rows[0].name);
	EXPECT_EQ(full, rows[2].name);
}

// Rows run 10 pixels apart from 60 below the top; the last one listed ends
// on or above the panel's bottom edge at 200, whatever the window's height.
TEST(InventoryTable, RowsStayOnThePanel) {
	Body b;
	for (int i = 0; i < 60; i++) b.inventory.addItem(("item " + std::to_string(i)).c_str());
	struct Case {
		int h;
		size_t rows;
	} cases[] = {{650, 39}, {300, 4}, {270, 1}, {269, 0}, {100, 0}, {0, 0}};
	for (const Case& c : cases) {
		std::vector<Listed> rows = table(b, nullptr, c.h);
		EXPECT_EQ(c.rows, rows.size()) << c.h;
		if (rows.empty()) continue;
		EXPECT_EQ("item 0", rows.front().name);
		EXPECT_GE(rows.back().y - 10.0f, 200.0f) << c.h;
	}
}

// How the editor's horizontal bar breaks into rows, without a window: the
// interior set with its model tools at the default and at narrower widths,
// a separator where a row breaks, a tool wider than the bar, and widths
// that are not the sum of the tools' own (the toolkit widens a tool beside
// wider ones).
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>

#include "ToolRows.h"

namespace {

const int SEP = -1;  // a separator in an item list
const int PAD = 7;   // a tool bar's own width without tools

// items: the tools' widths, SEP for separators.
std::vector<bool> separatorsOf(const std::vector<int>& items) {
	std::vector<bool> s;
	for (int w : items) s.push_back(w == SEP);
	return s;
}

int summed(const std::vector<int>& items, int first, int end) {
	int w = PAD;
	for (int i = first; i < end; i++) w += items[i] == SEP ? 14 : items[i];
	return w;
}

std::string show(const std::vector<ToolRow>& rows) {
	std::string s;
	for (const ToolRow& r : rows) s += "[" + std::to_string(r.first) + "," + std::to_string(r.end) + ")";
	return s;
}

// What every layout keeps: the tools in order, each in one row, no row
// opening or closing on a separator, each row within the width unless it
// holds one tool, and no row that could have taken the next row's first
// tool.
void expectSound(const std::vector<int>& items, int width, const std::vector<ToolRow>& rows,
                 const std::function<int(int, int)>& rowWidth, const std::string& name) {
	std::vector<int> seen;
	for (size_t r = 0; r < rows.size(); r++) {
		const ToolRow& row = rows[r];
		ASSERT_LT(row.first, row.end) << name;
		EXPECT_NE(SEP, items[row.first]) << name << " row " << r << " opens on a separator";
		EXPECT_NE(SEP, items[row.end - 1]) << name << " row " << r << " closes on a separator";
		if (r > 0) {
			EXPECT_GE(row.first, rows[r - 1].end) << name;
		}
		int tools = 0;
		for (int i = row.first; i < row.end; i++)
			if (items[i] != SEP) {
				seen.push_back(i);
				tools++;
			}
		if (tools > 1) {
			EXPECT_LE(rowWidth(row.first, row.end), width) << name << " row " << r;
		}
		if (r + 1 < rows.size()) {
			EXPECT_GT(rowWidth(row.first, rows[r + 1].first + 1), width) << name << " row " << r << " broke early";
		}
	}
	std::vector<int> tools;
	for (int i = 0; i < (int)items.size(); i++)
		if (items[i] != SEP) tools.push_back(i);
	EXPECT_EQ(tools, seen) << name;
}

}  // namespace

TEST(ToolRows, BreaksWhereTheWidthEnds) {
	// The interior set as the toolkit draws it: six fixed tools, the
	// separator, then the models (the fighter's cockpit, an imported crate).
	const std::vector<int> interior = {76, 96, 142, 109, 139, 165, SEP, 155, 92};
	const std::vector<int> carrier = {76, 96, 142, 109, 139, 165, SEP, 160, 165, 150, 185, 175, 140, 120};
	struct Case {
		const char* name;
		std::vector<int> items;
		int width;
		std::vector<ToolRow> rows;
	} cases[] = {
		{"everything fits", interior, 1300, {{0, 9}}},
		{"exactly as wide as the window", interior, summed(interior, 0, 9), {{0, 9}}},
		{"the crate's tool on a second row at 950", interior, 950, {{0, 8}, {8, 9}}},
		// The break falls on the separator: neither row shows it.
		{"the models below the fixed tools", interior, 750, {{0, 6}, {7, 9}}},
		{"narrow: the cockpit beside the last fixed tools", interior, 500, {{0, 4}, {4, 8}, {8, 9}}},
		{"the carrier's seven models", carrier, 950, {{0, 8}, {8, 14}}},
		{"the carrier's models at 600", carrier, 600, {{0, 5}, {5, 9}, {9, 12}, {12, 14}}},
		// A tool wider than the bar still gets a row, and the rows after it
		// go on filling.
		{"a tool wider than the bar", {40, 400, 40, 40}, 200, {{0, 1}, {1, 2}, {2, 4}}},
		{"no width at all", {40, SEP, 40}, 0, {{0, 1}, {2, 3}}},
		// Separators that would open or close the bar are dropped.
		{"separators at the ends", {SEP, 40, SEP, SEP, 40, SEP}, 500, {{1, 5}}},
		{"only separators", {SEP, SEP}, 500, {}},
		{"no items", {}, 500, {}},
	};
	for (const Case& c : cases) {
		auto width = [&](int first, int end) { return summed(c.items, first, end); };
		std::vector<ToolRow> rows = wrapToolRows(separatorsOf(c.items), c.width, width);
		EXPECT_EQ(show(c.rows), show(rows)) << c.name;
		expectSound(c.items, c.width, rows, width, c.name);
	}
}

// The rows ask for the width of the row as a whole: here every tool is as
// wide as the widest in its row, so a narrow tool beside a wide one takes
// more room than on its own.
TEST(ToolRows, MeasuresWholeRows) {
	const std::vector<int> items = {50, 50, 50, 150, 50, 50};
	auto homogeneous = [&](int first, int end) {
		int widest = 0, tools = 0;
		for (int i = first; i < end; i++) {
			widest = std::max(widest, items[i]);
			tools++;
		}
		return PAD + widest * tools;
	};
	// Summed, the first four tools (307) would fit 400; as the toolkit
	// lays them out (607) they do not.
	std::vector<ToolRow> rows = wrapToolRows(separatorsOf(items), 400, homogeneous);
	EXPECT_EQ("[0,3)[3,5)[5,6)", show(rows));
	expectSound(items, 400, rows, homogeneous, "homogeneous");
}

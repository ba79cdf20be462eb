/*
 * Greedily packs items into rows that fit width, each row keeping at least one tool and dropping
 * the separators at breaks.
 */
#include "ToolRows.h"

std::vector<ToolRow> wrapToolRows(const std::vector<bool>& separators, int width,
                                  const std::function<int(int first, int end)>& rowWidth) {
	std::vector<ToolRow> rows;
	const int count = (int)separators.size();
	// The next tool at or after i, past any separators.
	auto nextTool = [&](int i) {
		while (i < count && separators[i]) i++;
		return i;
	};
	int i = nextTool(0);
	while (i < count) {
		ToolRow row = {i, i + 1};
		for (;;) {
			int next = nextTool(row.end);
			// A candidate row is the current row extended to the next tool, taking any separators
			// before that tool.
			if (next >= count || rowWidth(row.first, next + 1) > width) break;
			row.end = next + 1;
		}
		rows.push_back(row);
		i = nextTool(row.end);
	}
	return rows;
}

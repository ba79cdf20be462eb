#ifndef TALVOK_TOOLROWS_H
#define TALVOK_TOOLROWS_H

#include <functional>
#include <vector>

// How a horizontal tool bar's items break into rows, apart from the
// toolkit: each row takes, in order, as many items as fit the width, and
// holds at least one tool, so a tool wider than the bar still gets a row of
// its own. A separator goes with the tool after it; where a row breaks
// before that tool the separator is left out, and none opens or closes a
// row.
struct ToolRow {
	int first;	// first item of the row, never a separator
	int end;	// one past its last item, never after a separator
	bool operator==(const ToolRow& o) const { return first == o.first && end == o.end; }
};

// separators[i] tells whether item i is a separator; rowWidth(first, end)
// is the width of a row holding items [first, end).
std::vector<ToolRow> wrapToolRows(const std::vector<bool>& separators, int width,
                                  const std::function<int(int first, int end)>& rowWidth);

#endif

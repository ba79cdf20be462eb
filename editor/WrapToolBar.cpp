/*
 * Stacks one toolkit tool bar per row inside a panel, rebuilding the rows whenever the width it is
 * given changes. Tools and separators are recorded as Items first. Realize then resets every cache
 * and wraps for the current width. wrap asks wrapToolRows for the rows, measuring candidates
 * through rowWidth, and replaces the bars only when the rows differ. rowWidth keeps a single
 * hidden measuring bar and a cache of widths per item range.
 */
#include "WrapToolBar.h"

// A negative margin and bitmap size mean unset: newBar applies only the values the caller has set.
WrapToolBar::WrapToolBar(wxWindow* parent, wxWindowID id, long style)
	: wxPanel(parent, id), style(style), margins(-1, -1), bitmapSize(-1, -1), laidWidth(-1), measure(nullptr),
	  measuredFirst(0), measuredEnd(0) {}

void WrapToolBar::SetMargins(int x, int y) { margins = wxSize(x, y); }

void WrapToolBar::SetToolBitmapSize(const wxSize& size) { bitmapSize = size; }

void WrapToolBar::AddTool(int id, const wxString& label, const wxBitmap& bitmap, const wxString& shortHelp,
                          const wxString& longHelp) {
	items.push_back({false, id, label, bitmap, shortHelp, longHelp});
}

void WrapToolBar::AddSeparator() { items.push_back({true, wxID_SEPARATOR, "", wxNullBitmap, "", ""}); }

wxToolBar* WrapToolBar::newBar() {
	wxToolBar* bar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, style);
	if (margins.x >= 0) bar->SetMargins(margins.x, margins.y);
	if (bitmapSize.x > 0) bar->SetToolBitmapSize(bitmapSize);
	return bar;
}

void WrapToolBar::fill(wxToolBar* bar, int first, int end) {
	for (int i = first; i < end; i++) {
		const Item& t = items[i];
		if (t.separator)
			bar->AddSeparator();
		else
			bar->AddTool(t.id, t.label, t.bitmap, wxNullBitmap, wxITEM_NORMAL, t.shortHelp, t.longHelp);
	}
	bar->Realize();
}

// The rows are tried in order, each one tool longer than the last, so the
// measuring bar mostly grows by one tool.
int WrapToolBar::rowWidth(int first, int end) {
	auto known = widths.find(std::make_pair(first, end));
	if (known != widths.end()) return known->second;
	if (!measure) {
		measure = newBar();
		measure->Hide();
	}
	// The measuring bar is reused when the new range starts where the held one does and is no
	// shorter. Only the items from measuredEnd onward are added: after measuring (0, 3), asking
	// for (0, 5) adds items 3 and 4. Any other range clears the bar and fills it from first.
	if (measuredFirst != first || measuredEnd > end) {
		measure->ClearTools();
		measuredFirst = measuredEnd = first;
	}
	fill(measure, measuredEnd, end);
	measuredEnd = end;
	int w = measure->GetBestSize().GetWidth();
	widths[std::make_pair(first, end)] = w;
	return w;
}

void WrapToolBar::Realize() {
	// Clearing laidWidth, the width cache and the layout makes the next wrap rebuild even at the
	// same width, since items may have been added.
	laidWidth = -1;
	widths.clear();
	if (measure) measure->ClearTools();
	measuredFirst = measuredEnd = 0;
	int width = GetSize().GetWidth();
	if (width <= 0 && GetParent()) width = GetParent()->GetClientSize().GetWidth();
	layout.clear();
	wrap(width);
}

void WrapToolBar::wrap(int width) {
	// A zero width, or the width already laid out, does nothing; this keeps repeated sizer passes
	// cheap.
	if (width <= 0 || width == laidWidth) return;
	laidWidth = width;
	std::vector<bool> separators;
	for (const Item& t : items) separators.push_back(t.separator);
	std::vector<ToolRow> next =
		wrapToolRows(separators, width, [this](int first, int end) { return rowWidth(first, end); });
	// Identical rows keep the existing bars, so a resize that does not change the breaks rebuilds
	// nothing.
	if (next == layout && !rows.empty()) return;
	layout = next;
	// The old sizer is dropped before its bars are destroyed, then a fresh column replaces it.
	SetSizer(nullptr);
	for (wxToolBar* bar : rows) bar->Destroy();
	rows.clear();
	wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
	int height = 0;
	for (const ToolRow& r : layout) {
		wxToolBar* bar = newBar();
		fill(bar, r.first, r.end);
		column->Add(bar, 0, wxEXPAND);
		height += bar->GetBestSize().GetHeight();
		rows.push_back(bar);
	}
	SetSizer(column);
	// Any width will do: the rows decide the height.
	SetMinSize(wxSize(1, height));
}

// The frame's column sizer says how wide the bar will be before it asks
// for its height: that is when the rows are worked out anew.
bool WrapToolBar::InformFirstDirection(int direction, int size, int availableOtherDir) {
	// Only a positive horizontal size is used; anything else returns false and leaves the rows as
	// they are.
	if (direction != wxHORIZONTAL || size <= 0) return false;
	wrap(size);
	return true;
}

#ifndef TALVOK_WRAPTOOLBAR_H
#define TALVOK_WRAPTOOLBAR_H

#include <wx/toolbar.h>
#include <wx/wx.h>

#include <map>
#include <utility>
#include <vector>

#include "ToolRows.h"

// A horizontal tool bar that breaks into rows when its tools are wider
// than the window: one toolkit tool bar per row, stacked, each tool keeping
// its id, bitmap, label and helps. The sizer that places it tells it its
// width before it asks its height, so the rows follow every resize.
class WrapToolBar : public wxPanel {
public:
	WrapToolBar(wxWindow* parent, wxWindowID id, long style);
	void SetMargins(int x, int y);
	void SetToolBitmapSize(const wxSize& size);
	void AddTool(int id, const wxString& label, const wxBitmap& bitmap, const wxString& shortHelp,
	             const wxString& longHelp);
	void AddSeparator();
	// Lays the tools out in rows for the width the bar has (its parent's
	// client width until a sizer places it).
	void Realize();
	bool InformFirstDirection(int direction, int size, int availableOtherDir) override;

private:
	struct Item {
		bool separator;
		int id;
		wxString label;
		wxBitmap bitmap;
		wxString shortHelp;
		wxString longHelp;
	};
	std::vector<Item> items;
	std::vector<ToolRow> layout;		// the rows as shown
	std::vector<wxToolBar*> rows;		// one tool bar per row
	long style;
	wxSize margins;
	wxSize bitmapSize;
	int laidWidth;						// the width the rows were last worked out for
	// A hidden bar that measures candidate rows: the toolkit's tools differ
	// in width by their labels and by the other tools beside them.
	wxToolBar* measure;
	int measuredFirst, measuredEnd;		// the items it holds
	std::map<std::pair<int, int>, int> widths;

	wxToolBar* newBar();
	void fill(wxToolBar* bar, int first, int end);
	int rowWidth(int first, int end);
	void wrap(int width);
};

#endif

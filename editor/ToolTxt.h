#ifndef TALVOK_TOOLTXT_H
#define TALVOK_TOOLTXT_H

#include <wx/wx.h>

class MyFrame;

// A text field of the editor's property panel. Releasing Return in it
// writes the panel back to the selection and hands the keyboard back to
// the canvas.
class ToolTxt : public wxTextCtrl {
public:
	MyFrame* frame;		// the main window that owns the panel

	ToolTxt(MyFrame* frame, wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
	        const wxSize& size);
	void OnKeyDown(wxKeyEvent& event);

	wxDECLARE_EVENT_TABLE();
};

#endif

#ifndef TALVOK_TOOLTXT_H
#define TALVOK_TOOLTXT_H

#include <wx/wx.h>

class MyFrame;

// A text field of the editor's property panel. Releasing Return (or the
// keypad's Enter) in it writes the panel back to the selection and hands
// the keyboard back to the canvas.
class ToolTxt : public wxTextCtrl {
public:
	MyFrame* frame;		// the main window that owns the panel

	ToolTxt(MyFrame* frame, wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
	        const wxSize& size, long style = 0);
	// Shows UTF-8 text as it stands.
	void SetValue(const char* text);
	void OnKeyDown(wxKeyEvent& event);

	wxDECLARE_EVENT_TABLE();
};

// The nebula parameter dialog.
class BasicDialog : public wxDialog {
public:
	wxTextCtrl* text1;	// number of particles
	wxTextCtrl* text2;	// particle size
	wxTextCtrl* text3;	// radius
	wxTextCtrl* text4;	// height

	BasicDialog(wxWindow* parent, int id, const wxString& title, const wxPoint& pos, const wxSize& size, long style);
	wxString GetText1();
	wxString GetText2();
	wxString GetText3();
	wxString GetText4();
};

#endif

#include "GameTemplate.h"

#include "ToolTxt.h"

wxBEGIN_EVENT_TABLE(ToolTxt, wxTextCtrl)
	EVT_KEY_UP(ToolTxt::OnKeyDown)
wxEND_EVENT_TABLE()

ToolTxt::ToolTxt(MyFrame* f, wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                 const wxSize& size)
	: wxTextCtrl(parent, id, value, pos, size), frame(f) {}

void ToolTxt::OnKeyDown(wxKeyEvent& event) {
	if (event.GetKeyCode() == WXK_RETURN && frame) {
		frame->WriteValues();
		if (frame->canvas) frame->canvas->SetFocus();
	}
	event.Skip();
}

// The editor's property panel and tool bars; the editor fills these in.
void MyFrame::ReadValues() {}
void MyFrame::WriteValues() {}
void MyFrame::RecreateToolbar() {}
void MyFrame::RecreateToolbar2() {}

void MyFrame::DestroyToolbars() {
	if (toolbar) toolbar->Destroy();
	if (toolbar2) toolbar2->Destroy();
	toolbar = nullptr;
	toolbar2 = nullptr;
	SetToolBar(nullptr);
	if (canvas) {
		canvas->SetSize(GetClientSize());
		canvas->ResetProjectionMode();
	}
}

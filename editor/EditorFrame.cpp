// The editor's side of the main window: its two tool bars, the property
// panel beside them, the tool bar commands and their dialogs.
#include "GameTemplate.h"

#include <wx/scrolwin.h>
#include <wx/statline.h>
#include <wx/textdlg.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "EditorIcons.h"
#include "Game.h"
#include "PropertyPanel.h"
#include "ToolTxt.h"
#include "WrapToolBar.h"

// The fields react on key release, not key press, and the handler is the one named OnKeyDown.
wxBEGIN_EVENT_TABLE(ToolTxt, wxTextCtrl)
	EVT_KEY_UP(ToolTxt::OnKeyDown)
wxEND_EVENT_TABLE()

ToolTxt::ToolTxt(MyFrame* f, wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                 const wxSize& size, long style)
	: wxTextCtrl(parent, id, value, pos, size, style), frame(f) {}

// A null text shows as an empty field instead of reaching FromUTF8, and the text is read as UTF-8
// so panel strings with non-ASCII characters come through intact.
void ToolTxt::SetValue(const char* text) { wxTextCtrl::SetValue(wxString::FromUTF8(text ? text : "")); }

// The keypad's Enter writes the panel back like Return.
void ToolTxt::OnKeyDown(wxKeyEvent& event) {
	int code = event.GetKeyCode();
	// Return or keypad Enter commits every panel field at once through WriteValues, then hands the
	// keyboard back to the canvas so the editor's keys work again. A field built without a frame
	// only passes the key on.
	if ((code == WXK_RETURN || code == WXK_NUMPAD_ENTER) && frame) {
		frame->WriteValues();
		if (frame->canvas) frame->canvas->SetFocus();
	}
	// Skip lets the control and its parents still handle the release themselves.
	event.Skip();
}

// ------------------------------------------------------------ command ids

int editorToolType(int id) {
	// Maps a tool bar command id to the tool number both levels keep in toolType. Any other id
	// gives 0, which OnToolChange treats as no change.
	switch (id) {
	case ID_MOVE_TOOL: return 1;
	case ID_SCALE_TOOL: return 2;
	case ID_TEXTURE_SCALE_TOOL: return 3;
	case ID_ROTATE_TOOL: return 4;
	default: return 0;
	}
}

// The select commands form one contiguous id range, so the offset is the select type:
// ID_SELECT_ALL gives 0, the next id 1, and so on. Ids outside the range give -1, which
// OnPopupClick ignores.
int editorSelectType(int id) { return (id >= ID_SELECT_ALL && id <= ID_SELECT_ENEMIES) ? id - ID_SELECT_ALL : -1; }

int editorPlatformIndex(int id) {
	// Only ids from ID_PLATFORM_FIRST to ID_PLATFORM_LAST pass, and the offset is then taken from
	// ID_ADD_PLATFORM. Anything else yields 0, which OnAddPlatform takes as no platform.
	return (id >= ID_PLATFORM_FIRST && id <= ID_PLATFORM_LAST) ? id - ID_ADD_PLATFORM : 0;
}

// Cuts after the last '/' and then after any later '\\', so both separators work:
// "Levels/sub\\ship.obj" gives "ship.obj". A null out or zero size writes nothing, a null path
// gives an empty name, and snprintf truncates to size and always terminates.
void editorFileName(const char* path, char* out, size_t size) {
	if (!out || size == 0) return;
	if (!path) path = "";
	const char* name = path;
	const char* slash = strrchr(name, '/');
	if (slash) name = slash + 1;
	const char* back = strrchr(name, '\\');
	if (back) name = back + 1;
	snprintf(out, size, "%s", name);
}

// ------------------------------------------------------------ tool bars

namespace {

// New bars copy the style of the frame's own tool bar when it has one, and otherwise fall back to
// TOOLBAR_STYLE.
long barStyle(MyFrame* f) {
	wxToolBar* own = f->GetToolBar();
	return own ? own->GetWindowStyle() : TOOLBAR_STYLE;
}

// Two overloads let both rebuild methods add tools with the same call on a plain wxToolBar and on
// the WrapToolBar. The plain one adds a normal item with no disabled bitmap.
void addTool(wxToolBar* bar, int id, const char* label, const wxBitmap& icon, const char* shortHelp,
             const char* longHelp) {
	bar->AddTool(id, label, icon, wxNullBitmap, wxITEM_NORMAL, shortHelp, longHelp);
}

void addTool(WrapToolBar* bar, int id, const char* label, const wxBitmap& icon, const char* shortHelp,
             const char* longHelp) {
	bar->AddTool(id, label, icon, shortHelp, longHelp);
}

// A press on the canvas takes the keyboard back from a panel field, so
// the editor's keys reach the canvas again and nothing more is typed into
// the field.
void canvasPress(wxMouseEvent& event) {
	// The pressed window comes from the event, and focus is moved only if it is elsewhere.
	wxWindow* canvas = wxDynamicCast(event.GetEventObject(), wxWindow);
	if (canvas && wxWindow::FindFocus() != canvas) canvas->SetFocus();
	// Skip keeps the press going on to the canvas's own mouse handling.
	event.Skip();
}

// RecreateToolbar binds this same list and DestroyToolbars unbinds it, so bindings and unbindings
// stay paired.
const wxEventTypeTag<wxMouseEvent> canvasPresses[3] = {wxEVT_LEFT_DOWN, wxEVT_MIDDLE_DOWN, wxEVT_RIGHT_DOWN};

// A value field and its caption, in this order, on one row of the panel.
ToolTxt* addField(MyFrame* f, wxWindow* parent, wxSizer* sizer, ToolTxt** captionOut, const char* caption,
                  const char* initial = "0") {
	// The value field is editable and reports Enter. The caption is a read-only ToolTxt so that
	// ReadValues can change its text for each selection. Its pointer leaves through captionOut.
	ToolTxt* value = new ToolTxt(f, parent, wxID_ANY, initial, wxDefaultPosition, wxSize(90, -1), wxTE_PROCESS_ENTER);
	ToolTxt* cap = new ToolTxt(f, parent, wxID_ANY, caption, wxDefaultPosition, wxSize(105, -1), wxTE_READONLY);
	wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
	row->Add(value, 0, wxRIGHT, 2);
	row->Add(cap, 0);
	sizer->Add(row, 0, wxLEFT | wxRIGHT | wxTOP, 3);
	*captionOut = cap;
	return value;
}

}  // namespace

// Builds the vertical tool bar and the property panel for the current mode. Space and mission map
// views get ship, billboard, planet, nebula and transform tools; other views get platform, pickup,
// enemy and transform tools. Nothing is placed in the window here; layoutEditor, called from
// RecreateToolbar2, does that.
void MyFrame::RecreateToolbar() {
	int view = game.getMode();
	bool space = view == VIEW_SPACE || view == VIEW_MISSION_MAP;
	wxBitmap platform(platform_xpm), move(move_xpm), scale(scale_xpm), tscale(t_scale_xpm), rotate(rotate_xpm);
	toolbar = new wxToolBar(this, ID_TOOLBAR, wxDefaultPosition, wxDefaultSize,
	                        barStyle(this) | wxTB_VERTICAL | wxTB_RIGHT, wxToolBarNameStr);
	// Every tool is sized to the platform icon.
	toolbar->SetToolBitmapSize(wxSize(platform.GetWidth(), platform.GetHeight()));
	addTool(toolbar, ID_SAVE_LEVEL, "Save", platform, "Save Level", "Save the Level to disk");
	addTool(toolbar, ID_LOAD_LEVEL, "Load", platform, "Load Level", "Load the level from disk!");
	if (space) {
		addTool(toolbar, ID_ADD_SHIP, "Add Ship", platform, "Add Ship", "Open and Add a Platform Object!");
		addTool(toolbar, ID_SAVE_SHIP, "Save Ship", platform, "Save Ship", "Open and Add a Platform Object!");
		addTool(toolbar, ID_ADD_BILLBOARD, "Add Billboard", platform, "Add Ship", "Open and Add a Space Billboard!");
		addTool(toolbar, ID_ADD_PLANET, "Add Planet", platform, "Add Planet", "Open and Add a Platform Object!");
		addTool(toolbar, ID_ADD_NEBULAE, "Add Nebulae", platform, "Add Nebulae", "Add a nebulae to the scene");
		addTool(toolbar, ID_MOVE_TOOL, "Move Tool", move, "Move Tool", "Select Move Tool");
		addTool(toolbar, ID_SCALE_TOOL, "Scale Tool", scale, "Scale Tool", "Select Scale Tool");
		addTool(toolbar, ID_ROTATE_TOOL, "Rotate Tool", rotate, "Scale Tool", "Select Rotate Tool");
	} else {
		addTool(toolbar, ID_ADD_PLATFORM, "Add Platform", platform, "Add Platform", "Open and Add a Platform Object!");
		addTool(toolbar, ID_ADD_PICKUP, "Add Pickup", platform, "Add Pickup", "Open and Add a Pickup Object!");
		addTool(toolbar, ID_ADD_ENEMY, "Add Enemy", platform, "Add Enemy", "Open and Add an Enemy Object!");
		addTool(toolbar, ID_SAVE_ENEMY, "Save Enemy", platform, "Save Enemy", "Save an Enemy Object!");
		addTool(toolbar, ID_MOVE_TOOL, "Move Tool", move, "Move Tool", "Select Move Tool");
		addTool(toolbar, ID_SCALE_TOOL, "Scale Tool", scale, "Scale Tool", "Select Scale Tool");
		addTool(toolbar, ID_TEXTURE_SCALE_TOOL, "Texture Scale Tool", tscale, "Scale Tool", "Select Texture Scale Tool");
		addTool(toolbar, ID_ROTATE_TOOL, "Rotate Tool", rotate, "Scale Tool", "Select Rotate Tool");
	}
	// Realize lays out the tools added so far; tools added afterwards would not show until it runs
	// again.
	toolbar->Realize();

	// The panel's eighteen fields, each caption after its value field, in a
	// column of its own that scrolls when the window is too short for it.
	propertyPanel = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
	wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
	const char* const captions[9] = {"x Position", "y Position", "z Position", "x Scale", "y Scale",
	                                 "z Scale",    "x Rotation", "y Rotation", "z Rotation"};
	ToolTxt** values[3] = {positionFields, scaleFields, rotationFields};
	ToolTxt** caps[3] = {positionCaptions, scaleCaptions, rotationCaptions};
	// Fills the fields row by row, matching captions[row * 3 + i]. For example, row 1 with i 2
	// takes captions[5], "z Scale", into scaleFields[2] and scaleCaptions[2].
	for (int row = 0; row < 3; row++)
		for (int i = 0; i < 3; i++)
			values[row][i] = addField(this, propertyPanel, column, &caps[row][i], captions[row * 3 + i]);
	// The space set's file and name fields close the panel's column (the
	// horizontal bar keeps its width for its tools).
	fileField = fileCaption = nameField = nameCaption = nullptr;
	// Only the space views get the file and name fields. Elsewhere they stay null, panelFields
	// passes the nulls on, and ReadValues and WriteValues skip them.
	if (space) {
		fileField = addField(this, propertyPanel, column, &fileCaption, "Interior File", "Levels/");
		nameField = addField(this, propertyPanel, column, &nameCaption, "Mission Name", "Mission");
	}
	propertyPanel->SetSizer(column);
	// Scrolls vertically only, in 10-pixel steps. FitInside sets the virtual size from the sizer,
	// so a scroll bar appears once the column is taller than the panel.
	propertyPanel->SetScrollRate(0, 10);
	propertyPanel->FitInside();
	// The canvas gets the focus-taking press handler for all three buttons; DestroyToolbars
	// removes it again.
	if (canvas)
		for (const auto& press : canvasPresses) canvas->Bind(press, canvasPress);
}

// Builds the horizontal bar from the mode and the model list file, then lays the whole editor out
// again. OnLoadLevel and OnLoadPlatform destroy and null the old bar before calling this.
void MyFrame::RecreateToolbar2() {
	int view = game.getMode();
	// The model list: one entry per line, blank lines included, so the tool
	// ids stay in step with the model slots.
	wxArrayString models;
	// A missing list file leaves the list empty, so the interior gets no model tools.
	FILE* f = fopen("Levels/platformList.txt", "r");
	if (f) {
		char line[255];
		while (fgets(line, sizeof(line), f)) {
			char word[255] = "";
			// A blank or whitespace-only line fails sscanf and becomes an empty entry, keeping
			// later lines on their slots. Only a line's first word, at most 254 bytes, is kept:
			// "Models/crate.obj big" gives "Models/crate.obj".
			if (sscanf(line, "%254s", word) != 1) word[0] = 0;
			models.Add(wxString::FromUTF8(word));
		}
		fclose(f);
	}
	// One tool id, ID_PLATFORM_FIRST + i, follows for each i below this count.
	platformCount = (int)models.GetCount();
	wxBitmap platform(platform_xpm), dock(dock_xpm), light(light_xpm), gun(gun_xpm), exhaust(exhaust_xpm);
	// The bar wraps into rows when its tools are wider than the window (an
	// interior's model tools are), so every tool stays in reach.
	toolbar2 = new WrapToolBar(this, ID_TOOLBAR2, barStyle(this) | wxTB_HORIZONTAL);
	toolbar2->SetMargins(4, 4);
	toolbar2->SetToolBitmapSize(wxSize(platform.GetWidth(), platform.GetHeight()));
	// The interior view gets its marker tools, a separator and then one tool per listed model.
	if (view == VIEW_INTERIOR) {
		addTool(toolbar2, ID_DOCKING_STATION, "Parent", dock, "Add Entrance", "Add Entrance!");
		addTool(toolbar2, ID_ADD_LIGHT, "Add Light", light, "Add LIGHT", "Add a light to the scene");
		addTool(toolbar2, ID_ADD_BLOOM, "Add Light Bloom", light, "Add LIGHT", "Add a light bloom to the scene");
		addTool(toolbar2, ID_SCALE_LEVEL, "Scale Level", platform, "Scale Level", "Scale The Entire Level");
		addTool(toolbar2, ID_ADD_GUN, "Add Gun Marker", gun, "Add Gun Area", "Add Entrance!");
		addTool(toolbar2, ID_ADD_EXHAUST, "Add Exhaust Marker", exhaust, "Add Exhaust Area", "Add Exhaust!");
		toolbar2->AddSeparator();
		for (int i = 0; i < platformCount; i++) {
			char name[255];
			wxScopedCharBuffer utf8 = models[i].ToUTF8();
			editorFileName(utf8.data(), name, sizeof(name));
			wxString label = wxString::FromUTF8(name);
			// Labels drop the directories: entry 3, "Models/crate.obj", shows as "crate.obj" with
			// id ID_PLATFORM_FIRST + 3.
			toolbar2->AddTool(ID_PLATFORM_FIRST + i, label, platform, label, "Open and Add a Platform Object!");
		}
	} else {
		// Other views get light, mission graph, trigger, docking and marker tools and no model
		// tools, even when platformCount is above zero.
		addTool(toolbar2, ID_ADD_LIGHT, "Add Light", dock, "Add Light", "Add Light!");
		addTool(toolbar2, ID_ADD_NODE, "Add Node", dock, "Add Entrance", "Add Entrance!");
		addTool(toolbar2, ID_ADD_EDGE, "Add Edge", dock, "Add Entrance", "Add Entrance!");
		addTool(toolbar2, ID_ADD_TRIGGER, "Add Trigger", exhaust, "Add Trigger Area", "Add Trigger!");
		addTool(toolbar2, ID_DOCKING_STATION, "Add Docking Station", dock, "Add Entrance", "Add Entrance!");
		addTool(toolbar2, ID_ADD_GUN, "Add Gun Marker", gun, "Add Gun Area", "Add Entrance!");
		addTool(toolbar2, ID_ADD_EXHAUST, "Add Exhaust Marker", exhaust, "Add Exhaust Area", "Add Exhaust!");
	}
	toolbar2->Realize();
	// Puts both bars, the panel and the canvas into a fresh sizer.
	layoutEditor();
}

// The horizontal bar across the top, the vertical bar and the panel on the
// left; the canvas takes what is left, so it never reaches under the
// bars, and the layout follows the window when it is resized.
void MyFrame::layoutEditor() {
	// The old layout lets go of the windows first: a window may sit in one
	// sizer only (a rebuilt bar after Load would be left out of the new).
	SetSizer(nullptr);
	wxBoxSizer* main = new wxBoxSizer(wxVERTICAL);
	// A null bar or panel is left out, so the layout can be redone whichever parts currently
	// exist.
	if (toolbar2) main->Add(toolbar2, 0, wxEXPAND);
	wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
	if (toolbar) row->Add(toolbar, 0, wxEXPAND);
	if (propertyPanel) row->Add(propertyPanel, 0, wxEXPAND);
	// Only the canvas has proportion 1, so it alone takes the window's leftover width and height.
	row->Add(canvas, 1, wxEXPAND);
	main->Add(row, 1, wxEXPAND);
	// The panel's width is fixed when it is built: texts shown later must
	// not push the canvas aside when the layout is redone after a load.
	if (propertyPanel && propertyPanel->GetMinSize().GetWidth() <= 0)
		propertyPanel->SetMinSize(wxSize(propertyPanel->GetBestSize().GetWidth() + 20, -1));
	SetSizer(main);
	// Layout applies the new sizes at once, before the canvas resets its projection to match.
	Layout();
	if (canvas) canvas->ResetProjectionMode();
}

// Undoes both rebuild methods. It detaches the frame's sizer so no sizer refers to destroyed
// windows, unbinds the presses, destroys the bars and panel, nulls every field pointer, and then
// stretches the canvas over the whole client area.
void MyFrame::DestroyToolbars() {
	SetSizer(nullptr);
	if (canvas)
		for (const auto& press : canvasPresses) canvas->Unbind(press, canvasPress);
	if (toolbar) toolbar->Destroy();
	if (toolbar2) toolbar2->Destroy();
	// Destroying the panel destroys its child text fields too, which is why the field pointers
	// below are only nulled.
	if (propertyPanel) propertyPanel->Destroy();
	toolbar = nullptr;
	toolbar2 = nullptr;
	propertyPanel = nullptr;
	for (int i = 0; i < 3; i++) {
		positionFields[i] = positionCaptions[i] = nullptr;
		scaleFields[i] = scaleCaptions[i] = nullptr;
		rotationFields[i] = rotationCaptions[i] = nullptr;
	}
	fileField = fileCaption = nameField = nameCaption = nullptr;
	if (canvas) {
		canvas->SetSize(0, 0, GetClientSize().GetWidth(), GetClientSize().GetHeight());
		canvas->ResetProjectionMode();
	}
}

// ------------------------------------------------------------ property panel

namespace {

// Gathers the frame's field pointers into arrays indexed by panel place, so ReadValues and
// WriteValues can loop over all places alongside panelRead's and panelWrite's texts. A field that
// was not built is a null entry.
void panelFields(MyFrame* f, ToolTxt* values[PANEL_PLACES], ToolTxt* captions[PANEL_PLACES]) {
	for (int i = 0; i < 3; i++) {
		values[PANEL_P1 + i] = f->positionFields[i];
		captions[PANEL_P1 + i] = f->positionCaptions[i];
		values[PANEL_S1 + i] = f->scaleFields[i];
		captions[PANEL_S1 + i] = f->scaleCaptions[i];
		values[PANEL_R1 + i] = f->rotationFields[i];
		captions[PANEL_R1 + i] = f->rotationCaptions[i];
	}
	values[PANEL_F] = f->fileField;
	captions[PANEL_F] = f->fileCaption;
	values[PANEL_N] = f->nameField;
	captions[PANEL_N] = f->nameCaption;
}

}  // namespace

// Fills the panel from the current selection. panelRead yields texts with per-place flags, and
// only flagged places with an existing field are set.
void MyFrame::ReadValues() {
	// The vertical bar and the panel are built and destroyed together, so without the bar there is
	// no panel to fill.
	if (!toolbar) return;
	PanelSelection sel = panelSelection(game);
	if (sel.kind == PANEL_NONE) return;
	PanelTexts texts;
	panelRead(sel, &texts);
	ToolTxt* values[PANEL_PLACES];
	ToolTxt* captions[PANEL_PLACES];
	panelFields(this, values, captions);
	for (int i = 0; i < PANEL_PLACES; i++) {
		if (texts.captionSet[i] && captions[i]) captions[i]->SetValue(texts.caption[i]);
		// A field being typed in keeps its text.
		if (texts.valueSet[i] && values[i] && wxWindow::FindFocus() != values[i]) values[i]->SetValue(texts.value[i]);
	}
}

// Copies every field's text into fixed buffers, cut to PANEL_TEXT_SIZE - 1 bytes, and passes all
// PANEL_PLACES texts to panelWrite, which applies them to the selection.
void MyFrame::WriteValues() {
	if (!toolbar) return;
	PanelSelection sel = panelSelection(game);
	if (sel.kind == PANEL_NONE) return;
	ToolTxt* values[PANEL_PLACES];
	ToolTxt* captions[PANEL_PLACES];
	panelFields(this, values, captions);
	char buffers[PANEL_PLACES][PANEL_TEXT_SIZE];
	const char* texts[PANEL_PLACES];
	for (int i = 0; i < PANEL_PLACES; i++) {
		// An absent field gives an empty string rather than a null pointer, so panelWrite always
		// receives valid strings.
		buffers[i][0] = 0;
		if (values[i]) snprintf(buffers[i], PANEL_TEXT_SIZE, "%s", (const char*)values[i]->GetValue().ToUTF8());
		texts[i] = buffers[i];
	}
	panelWrite(sel, texts, game);
}

// ------------------------------------------------------------ commands

wxString MyFrame::chooseFile(const char* title, const char* filter, long mode) {
	wxFileDialog dialog(this, title, "", "", filter, mode);
	dialog.CentreOnParent(wxBOTH);
	// Each dialog opens in the current working directory. An empty result means it was cancelled,
	// and every caller checks for that before use.
	dialog.SetDirectory(wxGetCwd());
	if (dialog.ShowModal() != wxID_OK) return wxString();
	return dialog.GetPath();
}

void MyFrame::OnSaveLevel(wxCommandEvent& event) {
	wxString path = chooseFile("Level File", "Level (*)|*", wxFD_SAVE);
	if (path.empty()) return;
	// Game::Save prints its own failure message, so only success is reported here.
	if (game.Save(path.ToUTF8())) game.PrintMessage("Level saved");
}

void MyFrame::OnLoadLevel(wxCommandEvent& event) {
	wxString path = chooseFile("Level File", "Level (*)|*", wxFD_OPEN);
	if (path.empty()) return;
	// The horizontal bar's tool set depends on the mode and the model list, so it is rebuilt after
	// every load; RecreateToolbar2 also redoes the layout.
	game.Load(path.ToUTF8());
	if (toolbar2) toolbar2->Destroy();
	toolbar2 = nullptr;
	RecreateToolbar2();
}

void MyFrame::OnDockingStation(wxCommandEvent& event) {
	// In the space views the station is added directly without a file. Otherwise the chosen ship
	// file becomes the interior's parent.
	if (game.spaceView()) {
		game.AddDockingStation(nullptr);
		return;
	}
	wxString path = chooseFile("Level File", "Ship File (*)|*", wxFD_OPEN);
	if (!path.empty()) game.setInteriorParent(path.ToUTF8());
}

void MyFrame::OnAddNode(wxCommandEvent& event) {
	// Any id other than ID_ADD_NODE connects the mission nodes instead of adding one.
	if (event.GetId() == ID_ADD_NODE)
		game.AddNode();
	else
		game.solarSystem.connectNodes();
}

// ID_ADD_GUN passes 0 and any other id 1, which Game::AddGun reads as its exhaust flag.
void MyFrame::OnAddGun(wxCommandEvent& event) { game.AddGun(event.GetId() == ID_ADD_GUN ? 0 : 1); }

void MyFrame::OnAddShip(wxCommandEvent& event) {
	wxString path = chooseFile("Ship File", "Ship (*)|*", wxFD_OPEN);
	// Passing 0 places the ship where the editor camera points rather than at the origin. The
	// panel is refreshed afterwards even when the dialog was cancelled.
	if (!path.empty() && !game.AddShip(path.ToUTF8(), 0)) game.PrintMessage("The ship could not be added");
	ReadValues();
}

void MyFrame::OnAddBillboard(wxCommandEvent& event) {
	wxString path = chooseFile("Ship File", "Ship (*)|*", wxFD_OPEN);
	if (!path.empty()) game.AddBillboard(path.ToUTF8());
}

// ID_ADD_LIGHT gives kind 1 and any other id gives 2. Only the interior uses the kind; the space
// level places its light at the camera's place position.
void MyFrame::OnAddLight(wxCommandEvent& event) { game.AddLight(event.GetId() == ID_ADD_LIGHT ? 1 : 2); }

// Shared by the planet, nebula and trigger tools: any id that is neither planet nor nebula adds a
// trigger at the place position.
void MyFrame::OnAddPlanet(wxCommandEvent& event) {
	int id = event.GetId();
	if (id == ID_ADD_PLANET) {
		wxString path = chooseFile("Planet File", "Planet (*)|*", wxFD_OPEN);
		if (!path.empty()) game.AddPlanet(path.ToUTF8());
		return;
	}
	if (id == ID_ADD_NEBULAE) {
		BasicDialog dialog(this, wxID_ANY, "Nebulae Paramters", wxDefaultPosition, wxDefaultSize,
		                   wxDEFAULT_DIALOG_STYLE);
		if (dialog.ShowModal() != wxID_OK) return;
		// The dialog texts are parsed with panelInteger and panelFloat, and the count is then
		// clamped: 250000 becomes 100000 and -5 becomes 0.
		int count = panelInteger(dialog.GetText1().ToUTF8());
		float size = panelFloat(dialog.GetText2().ToUTF8());
		float radius = panelFloat(dialog.GetText3().ToUTF8());
		float height = panelFloat(dialog.GetText4().ToUTF8());
		// A nebula's sprites are allocated per particle: keep the count sane.
		if (count < 0) count = 0;
		if (count > 100000) count = 100000;
		game.solarSystem.AddNebulae(game.player.getPlacePosition(), count, size, radius, height);
		return;
	}
	game.solarSystem.AddTrigger(game.player.getPlacePosition());
}

void MyFrame::OnSaveShip(wxCommandEvent& event) {
	wxString path = chooseFile("Ship File", "Ship (*)|*", wxFD_SAVE);
	if (path.empty()) return;
	// The save dialog opens before the selection is checked, so with no ship selected the message
	// appears only after a file is picked.
	if (!game.getSelectedShip())
		game.PrintMessage("Select a ship to save");
	else if (game.SaveShip(path.ToUTF8()))
		game.PrintMessage("Ship saved");
}

void MyFrame::OnToolChange(wxCommandEvent& event) {
	// Ids that are not tool commands map to 0 and leave the current tool unchanged.
	int t = editorToolType(event.GetId());
	if (t) game.setToolType(t);
}

void MyFrame::OnScaleLevel(wxCommandEvent& event) {
	wxTextEntryDialog dialog(this, "Enter value to scale level by\n", "Level Scale", "", wxOK | wxCANCEL);
	if (dialog.ShowModal() != wxID_OK) return;
	// The typed text is parsed by panelFloat, and the whole interior is scaled by the result.
	game.scaleLevel(panelFloat(dialog.GetValue().ToUTF8()));
}

// Handles four interior commands by id: importing a platform model, adding a pickup, adding an
// enemy and saving an enemy.
void MyFrame::OnLoadPlatform(wxCommandEvent& event) {
	int id = event.GetId();
	char name[255];
	if (id == ID_ADD_PLATFORM) {
		wxString path = chooseFile("Platform File", "OBJ Model (*.obj*)|*.obj*", wxFD_OPEN);
		if (path.empty()) return;
		ShipInterior& in = game.interior;
		// The list is appended only when the import left a named last slot. It records that slot's
		// name rather than the chosen path, so on the next rebuild line i still matches model slot
		// i.
		if (game.LoadPlatform(path.ToUTF8()) && in.modelCount > 0 && in.levelModelNames[in.modelCount - 1]) {
			// The list names the slot the import added (the copy's name in
			// Models/); an import that failed leaves it as it was.
			FILE* list = fopen("Levels/platformList.txt", "a");
			if (list) {
				fprintf(list, "%s\n", in.levelModelNames[in.modelCount - 1]);
				// The count rises only when the line was written and closed without error;
				// RecreateToolbar2 recounts from the file in any case.
				if (fclose(list) == 0) platformCount++;
			}
		}
		// The bar is rebuilt even after a failed import, so it always matches the list file.
		if (toolbar2) toolbar2->Destroy();
		toolbar2 = nullptr;
		RecreateToolbar2();
		return;
	}
	if (id == ID_ADD_PICKUP) {
		wxString path = chooseFile("Pickup File", "OBJ Model (*.obj*)|*.obj*", wxFD_OPEN);
		if (path.empty()) return;
		// Only the chosen file's name is kept and then looked up under Models/. The 264-byte
		// buffer fits "Models/" plus a name of up to 254 bytes.
		editorFileName(path.ToUTF8().data(), name, sizeof(name));
		char model[264];
		snprintf(model, sizeof(model), "Models/%s", name);
		game.interior.AddPickup(model);
		return;
	}
	if (id == ID_ADD_ENEMY) {
		wxString path = chooseFile("Pickup File", "Enemy (*.*)|*.*", wxFD_OPEN);
		if (path.empty()) return;
		wxScopedCharBuffer full = path.ToUTF8();
		editorFileName(full.data(), name, sizeof(name));
		char file[264];
		// A path containing ".obj" anywhere loads as a model from Models/, any other as an enemy
		// file from Enemies/: "/tmp/orc.obj" gives "Models/orc.obj" and "/tmp/orc" gives
		// "Enemies/orc".
		snprintf(file, sizeof(file), strstr(full.data(), ".obj") ? "Models/%s" : "Enemies/%s", name);
		game.interior.AddEnemy(file);
		return;
	}
	if (id == ID_SAVE_ENEMY) {
		// mkdir's result is ignored, since the directory may already exist. Whatever folder is
		// picked in the dialog, only the file name is kept and the enemy is written under
		// Enemies/.
		mkdir("Enemies", 0777);
		wxFileDialog dialog(this, "Ship File", "", "", "Enemy (*)|*", wxFD_SAVE);
		dialog.CentreOnParent(wxBOTH);
		dialog.SetDirectory(wxGetCwd() + "/Enemies");
		if (dialog.ShowModal() != wxID_OK) return;
		editorFileName(dialog.GetPath().ToUTF8().data(), name, sizeof(name));
		char file[264];
		snprintf(file, sizeof(file), "Enemies/%s", name);
		// A false return is reported as no enemy spawn point being selected.
		if (!game.interior.SaveEnemy(file)) game.PrintMessage("Select an enemy spawn point to save its enemy");
	}
}

void MyFrame::OnAddPlatform(wxCommandEvent& event) {
	// Index 0 means the id was no model tool, and nothing is added.
	int index = editorPlatformIndex(event.GetId());
	if (index) game.AddPlatform(index);
}

void MyFrame::OnPopupClick(wxCommandEvent& event) {
	int t = editorSelectType(event.GetId());
	// Non-select ids give -1 and leave the select type unchanged.
	if (t >= 0) game.setSelectType(t);
}

// ------------------------------------------------------------ nebula dialog

BasicDialog::BasicDialog(wxWindow* parent, int id, const wxString& title, const wxPoint& pos, const wxSize& size,
                         long style)
	: wxDialog(parent, id, title, pos, size, style) {
	// The fields start filled with 10000 particles, size 75, radius 300 and height 100.
	// OnAddPlanet reads them back through GetText1 to GetText4 in that order.
	text1 = new wxTextCtrl(this, wxID_ANY, "10000", wxDefaultPosition, wxSize(300, -1));
	text2 = new wxTextCtrl(this, wxID_ANY, "75", wxDefaultPosition, wxSize(150, -1));
	text3 = new wxTextCtrl(this, wxID_ANY, "300", wxDefaultPosition, wxSize(150, -1));
	text4 = new wxTextCtrl(this, wxID_ANY, "100", wxDefaultPosition, wxSize(150, -1));
	wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
	top->Add(CreateTextSizer("num particles"), 0, wxALL, 10);
	top->Add(text1, 0, wxLEFT | wxRIGHT, 10);
	wxBoxSizer* labels = new wxBoxSizer(wxHORIZONTAL);
	wxBoxSizer* fields = new wxBoxSizer(wxHORIZONTAL);
	const char* names[3] = {"particle size", "radius", "height"};
	wxTextCtrl* texts[3] = {text2, text3, text4};
	// Labels fill one row and fields the next, in the same order and 150 wide each, so every label
	// stands over its field.
	for (int i = 0; i < 3; i++) {
		labels->Add(new wxStaticText(this, wxID_ANY, names[i], wxDefaultPosition, wxSize(150, -1)), 0, wxALL, 10);
		fields->Add(texts[i], 0, wxLEFT | wxRIGHT, 10);
	}
	top->Add(labels);
	top->Add(fields);
	// A plain separator line: the toolkit's separated button sizer would
	// add buttons of its own.
	top->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, 10);
	wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
	buttons->Add(new wxButton(this, wxID_OK, _("OK")), 0, wxALL, 5);
	buttons->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0, wxALL, 5);
	top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
	SetSizer(top);
	SetAutoLayout(true);
	// SetSizeHints stops the dialog from shrinking below the sizer's minimum, and Fit sizes it to
	// its contents.
	top->SetSizeHints(this);
	top->Fit(this);
}

// The getters return the raw text; parsing and clamping are left to the caller.
wxString BasicDialog::GetText1() { return text1->GetValue(); }
wxString BasicDialog::GetText2() { return text2->GetValue(); }
wxString BasicDialog::GetText3() { return text3->GetValue(); }
wxString BasicDialog::GetText4() { return text4->GetValue(); }

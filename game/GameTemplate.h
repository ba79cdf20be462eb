#ifndef TALVOK_GAMETEMPLATE_H
#define TALVOK_GAMETEMPLATE_H

#include <GL/glew.h>
#include <wx/wx.h>
#include <wx/glcanvas.h>
#include <wx/joystick.h>
#include <wx/socket.h>

#include <chrono>

#include "NetClient.h"

class GLCanvas;
class ToolTxt;
class WrapToolBar;

enum { ID_MAIN_TIMER = 1, ID_NETWORK_TIMER = 2, ID_WAIT_TIMER = 3, ID_SOCKET = 101 };

// The editor's tool bars and their command ids (one id space with the
// selection pop-up's 20 to 26).
enum { ID_TOOLBAR = 500, ID_TOOLBAR2 = 501 };
enum {
	ID_SAVE_LEVEL = 0, ID_LOAD_LEVEL = 1, ID_DOCKING_STATION = 2, ID_ADD_NODE = 3, ID_ADD_EDGE = 4, ID_ADD_GUN = 5,
	ID_ADD_EXHAUST = 6, ID_ADD_SHIP = 7, ID_ADD_BILLBOARD = 8, ID_ADD_LIGHT = 9, ID_ADD_BLOOM = 10, ID_ADD_PLANET = 11,
	ID_ADD_NEBULAE = 12, ID_ADD_TRIGGER = 13, ID_SAVE_SHIP = 14, ID_MOVE_TOOL = 15, ID_SCALE_LEVEL = 16,
	ID_SCALE_TOOL = 17, ID_TEXTURE_SCALE_TOOL = 18, ID_ROTATE_TOOL = 19, ID_SELECT_ALL = 20, ID_SELECT_SHIPS = 21,
	ID_SELECT_LIGHTS = 22, ID_SELECT_BLOOMS = 23, ID_SELECT_MARKERS = 24, ID_SELECT_PICKUPS = 25,
	ID_SELECT_ENEMIES = 26, ID_ADD_PICKUP = 27, ID_ADD_ENEMY = 28, ID_SAVE_ENEMY = 29, ID_ADD_PLATFORM = 30,
	ID_PLATFORM_FIRST = 31, ID_PLATFORM_LAST = 48
};
const long TOOLBAR_STYLE = wxTB_DOCKABLE | wxTB_TEXT;
// What a command id means (editor/EditorFrame.cpp): the TOOL_ type of a
// tool id (0 for others), the SEL_ type of a pop-up id (-1 for others),
// the model slot + 1 of a model-list tool (0 for others).
int editorToolType(int id);
int editorSelectType(int id);
int editorPlatformIndex(int id);
// The file name after the last '/' and then the last '\\' of a path.
void editorFileName(const char* path, char* out, size_t size);

// The main loop's period in milliseconds (the simulation step), and the
// lag in periods past which missed ticks are dropped instead of made up.
// On two busy cores under the software renderer a play frame can take up
// to 300 ms: ticks held up that long are still made up, so game time keeps
// pace; a load or a suspended process lags further.
enum { TICK_PERIOD_MS = 30, MAX_LAG_TICKS = 10 };

// Main loop timing: for a tick that starts at `now` and was due at `due`,
// returns when the next tick is due and sets *waitMs to the timer delay
// that reaches it (whole milliseconds, rounded up, at least 1).
std::chrono::steady_clock::time_point nextTickDeadline(std::chrono::steady_clock::time_point now,
                                                       std::chrono::steady_clock::time_point due, int* waitMs);

// The application object: reads the settings and opens the main window.
class MyApp : public wxApp {
public:
	bool OnInit() override;
	int OnExit() override;
};

// The one main window. Holds the canvas, the network timer and socket, and
// the editor's tool bars and property panel while the editor is on. As the
// NetLink it carries the connection (game/FrameNet.cpp): `connected` and
// `pendingPlayerId` live in that base.
class MyFrame : public wxFrame, public NetLink {
public:
	GLCanvas* canvas;				// the drawing surface
	wxToolBar* toolbar;				// editor's vertical tool bar, null outside the editor
	WrapToolBar* toolbar2;			// editor's horizontal tool bar, in rows as wide as the window
	wxTimer networkTimer;			// 100 ms state sends while online
	wxSocketClient* socket;			// null until the player connects
	wxTimer waitTimer;				// 20 ms while connected: socket poll, connect and MODE_INIT time-outs
	long long connectStartMs;		// when the connection attempt began
	long long modeInitStartMs;		// when play was halted waiting for the server, 0 not halted
	int platformCount;				// editor's count of platform tools
	bool closeRequested;			// the window was closed during a load; the canvas closes it after
	ToolTxt* positionFields[3];		// editor property panel
	ToolTxt* positionCaptions[3];
	ToolTxt* scaleFields[3];
	ToolTxt* scaleCaptions[3];
	ToolTxt* rotationFields[3];
	ToolTxt* rotationCaptions[3];
	ToolTxt* fileField;
	ToolTxt* fileCaption;
	ToolTxt* nameField;
	ToolTxt* nameCaption;
	wxScrolledWindow* propertyPanel;	// the panel's fields beside the vertical bar, while the editor is on

	MyFrame(const wxString& title, const wxPoint& pos, const wxSize& size);
	~MyFrame() override;

	GLCanvas* GetCanvas() { return canvas; }
	void OnFocus(wxFocusEvent& event);
	void OnLoseFocus(wxFocusEvent& event);
	void OnClose(wxCloseEvent& event);
	void OnNetworkTimer(wxTimerEvent& event);
	void OnSocketEvent(wxSocketEvent& event);
	void OnWaitTimer(wxTimerEvent& event);
	void pollSocket();				// reads what arrived, finishes writes, notices the connection
	// NetLink: the socket, the timers and the cursor (game/FrameNet.cpp).
	int writeBytes(const unsigned char* bytes, int count) override;
	bool inputWaiting() override;
	void stopCanvasTimer() override;
	void startCanvasTimer() override;
	void startNetworkTimer() override;
	void stopNetworkTimer() override;
	void closeSocket() override;
	void blankCursor() override;
	void arrowCursor() override;
	void disconnect();				// the "Disconnect" command
	// Editor (editor/EditorFrame.cpp).
	void ReadValues();
	void WriteValues();
	void RecreateToolbar();
	void RecreateToolbar2();
	void DestroyToolbars();
	void layoutEditor();			// bars, panel and canvas in the client area
	// Editor commands of the tool bars (editor/EditorFrame.cpp).
	void OnSaveLevel(wxCommandEvent& event);
	void OnLoadLevel(wxCommandEvent& event);
	void OnDockingStation(wxCommandEvent& event);
	void OnAddNode(wxCommandEvent& event);
	void OnAddGun(wxCommandEvent& event);
	void OnAddShip(wxCommandEvent& event);
	void OnAddBillboard(wxCommandEvent& event);
	void OnAddLight(wxCommandEvent& event);
	void OnAddPlanet(wxCommandEvent& event);
	void OnSaveShip(wxCommandEvent& event);
	void OnToolChange(wxCommandEvent& event);
	void OnScaleLevel(wxCommandEvent& event);
	void OnLoadPlatform(wxCommandEvent& event);
	void OnAddPlatform(wxCommandEvent& event);
	void OnPopupClick(wxCommandEvent& event);
	// A file chosen in the editor's dialog, as UTF-8; empty when cancelled.
	wxString chooseFile(const char* title, const char* filter, long mode);
	// Menu commands of the multiplayer client and the campaign (filled in
	// with them; game/CanvasInput.cpp holds the empty bodies until then).
	void ServerConnect();
	void StartSingleplayer();
	void NetworkPush(const char* text, int kind);

	wxDECLARE_EVENT_TABLE();
};

// The OpenGL drawing surface. Its 30 ms timer is the main loop.
class GLCanvas : public wxGLCanvas {
public:
	wxTimer mainTimer;				// the main loop: one-shot, armed every tick for the next one
	int lastMouseX;					// pointer position of the previous mouse event
	int lastMouseY;
	int canvasWidth;				// client size at the last projection reset
	int canvasHeight;
	MyFrame* frame;					// the parent main window
	wxJoystick* joystick1;			// devices 0 and 1, opened on the first tick
	wxJoystick* joystick2;
	wxGLContext* context;			// made once the window is shown
	std::chrono::steady_clock::time_point nextTick;	// when the next tick is due
	std::chrono::steady_clock::time_point lastPump;	// when a load last let the toolkit run
	bool inTick;					// OnTimer is running
	bool loading;					// a load runs inside the current tick (beginLoading)

	GLCanvas(MyFrame* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
	         const wxString& name);
	~GLCanvas() override;

	void Init();
	bool MakeCurrent();
	bool ResetProjectionMode();
	void InitGL();

	// Main loop timing (GameTemplate.cpp, above startTicking).
	void startTicking();
	void scheduleTick();
	// Long loads inside a tick: the toolkit may paint and take a close
	// request between loading steps (Game::pumpEvents).
	void beginLoading();
	void endLoading();
	bool pumpLoadEvents();
	void drawSplash();
	void paintSplash();

	void OnTimer(wxTimerEvent& event);
	bool runTick();
	void OnPaint(wxPaintEvent& event);
	void OnSize(wxSizeEvent& event);
	void OnEraseBackground(wxEraseEvent& event);
	void OnFocus(wxFocusEvent& event);
	void OnKeyDown(wxKeyEvent& event);
	void OnKeyUp(wxKeyEvent& event);
	void OnMouseEvent(wxMouseEvent& event);
	// Menu clicks and their commands (game/CanvasInput.cpp).
	void processMouseClick(int x, int y, bool leftPress);
	void runMenuCommand(int id);
	void runKeyAction(int action, int param);
	void setCursorShape(bool arrow);
	void quitGame();
	void recentrePointer();
	void checkForNewWell();

	wxDECLARE_EVENT_TABLE();
};

wxDECLARE_APP(MyApp);

#endif

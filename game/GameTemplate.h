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

enum { ID_MAIN_TIMER = 1, ID_NETWORK_TIMER = 2, ID_WAIT_TIMER = 3, ID_SOCKET = 101 };

// The main loop's period in milliseconds (the simulation step), and the
// lag in periods past which missed ticks are dropped instead of made up.
enum { TICK_PERIOD_MS = 30, MAX_LAG_TICKS = 4 };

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
	wxToolBar* toolbar2;			// editor's horizontal tool bar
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

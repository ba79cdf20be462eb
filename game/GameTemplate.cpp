#include "GameTemplate.h"

#include "Game.h"
#include "Globals.h"
#include "RenderSetup.h"
#include "Shaders.h"
#include "wxImageLoader.h"

#include <GL/glu.h>


wxBEGIN_EVENT_TABLE(MyFrame, wxFrame)
	EVT_SET_FOCUS(MyFrame::OnFocus)
	EVT_KILL_FOCUS(MyFrame::OnLoseFocus)
	EVT_CLOSE(MyFrame::OnClose)
	EVT_TIMER(ID_NETWORK_TIMER, MyFrame::OnNetworkTimer)
	EVT_SOCKET(ID_SOCKET, MyFrame::OnSocketEvent)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(GLCanvas, wxGLCanvas)
	EVT_SIZE(GLCanvas::OnSize)
	EVT_PAINT(GLCanvas::OnPaint)
	EVT_ERASE_BACKGROUND(GLCanvas::OnEraseBackground)
	EVT_LEFT_DOWN(GLCanvas::OnMouseEvent)
	EVT_LEFT_UP(GLCanvas::OnMouseEvent)
	EVT_MIDDLE_DOWN(GLCanvas::OnMouseEvent)
	EVT_MIDDLE_UP(GLCanvas::OnMouseEvent)
	EVT_RIGHT_DOWN(GLCanvas::OnMouseEvent)
	EVT_RIGHT_UP(GLCanvas::OnMouseEvent)
	EVT_MOTION(GLCanvas::OnMouseEvent)
	EVT_LEFT_DCLICK(GLCanvas::OnMouseEvent)
	EVT_MIDDLE_DCLICK(GLCanvas::OnMouseEvent)
	EVT_RIGHT_DCLICK(GLCanvas::OnMouseEvent)
	EVT_LEAVE_WINDOW(GLCanvas::OnMouseEvent)
	EVT_ENTER_WINDOW(GLCanvas::OnMouseEvent)
	EVT_MOUSEWHEEL(GLCanvas::OnMouseEvent)
	EVT_SET_FOCUS(GLCanvas::OnFocus)
	EVT_KEY_DOWN(GLCanvas::OnKeyDown)
	EVT_KEY_UP(GLCanvas::OnKeyUp)
	EVT_TIMER(ID_MAIN_TIMER, GLCanvas::OnTimer)
wxEND_EVENT_TABLE()

// ---------------------------------------------------------------------------
// Application

bool MyApp::OnInit() {
	game.LoadSettings();
	MyFrame* frame = new MyFrame("Talvok-1", wxPoint(50, 50), wxSize(windowWidth, windowHeight));
	frame->Show(true);
	SetTopWindow(frame);
	frame->ShowFullScreen(game.fullscreen != 0, wxFULLSCREEN_ALL);
	return true;
}

int MyApp::OnExit() {
	return wxApp::OnExit();
}

// ---------------------------------------------------------------------------
// Main window

MyFrame::MyFrame(const wxString& title, const wxPoint& pos, const wxSize& size)
	: wxFrame(nullptr, wxID_ANY, title, pos, size), canvas(nullptr), toolbar(nullptr), toolbar2(nullptr),
	  networkTimer(this, ID_NETWORK_TIMER), socket(nullptr), platformCount(0), connected(false),
	  pendingPlayerId(-1), fileField(nullptr), fileCaption(nullptr), nameField(nullptr),
	  nameCaption(nullptr) {
	for (int i = 0; i < 3; i++) {
		positionFields[i] = positionCaptions[i] = nullptr;
		scaleFields[i] = scaleCaptions[i] = nullptr;
		rotationFields[i] = rotationCaptions[i] = nullptr;
	}
	game.menu.connected = &connected;
	canvas = new GLCanvas(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER, "GLCanvas");
	canvas->Init();
}

MyFrame::~MyFrame() {
	networkTimer.Stop();
	if (socket) {
		socket->Close();
		socket->Destroy();
		socket = nullptr;
	}
	game.socket = nullptr;
}

void MyFrame::OnFocus(wxFocusEvent& event) {
	if (canvas) canvas->SetFocus();
}

void MyFrame::OnLoseFocus(wxFocusEvent& event) {}

// Closing the window destroys the frame as the toolkit does by default
// (the settings are not saved on this road). The timers stop first, so no
// tick or network send runs while the frame is being torn down.
void MyFrame::OnClose(wxCloseEvent& event) {
	if (canvas) canvas->mainTimer.Stop();
	networkTimer.Stop();
	event.Skip();
}

// The multiplayer client fills these in.
void MyFrame::OnNetworkTimer(wxTimerEvent& event) {}
void MyFrame::OnSocketEvent(wxSocketEvent& event) {}

// ---------------------------------------------------------------------------
// Canvas

GLCanvas::GLCanvas(MyFrame* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                   const wxString& name)
	: wxGLCanvas(parent, id, AttribList, pos, size, style | wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS, name),
	  mainTimer(this, ID_MAIN_TIMER), lastMouseX(0), lastMouseY(0), canvasWidth(0), canvasHeight(0),
	  frame(parent), joystick1(nullptr), joystick2(nullptr), context(nullptr) {
	mainTimer.Start(30);
}

GLCanvas::~GLCanvas() {
	mainTimer.Stop();
	delete joystick1;
	delete joystick2;
	delete context;
}

void GLCanvas::Init() {
	SetFocus();
}

// The GL context can only be made current once the window is on screen;
// until then drawing and GL set-up wait.
bool GLCanvas::MakeCurrent() {
	if (!IsShownOnScreen()) return false;
	if (!context) context = new wxGLContext(this);
	return SetCurrent(*context);
}

bool GLCanvas::ResetProjectionMode() {
	int w = 0, h = 0;
	GetClientSize(&w, &h);
	canvasWidth = w;
	canvasHeight = h;
	game.setWH(w, h);
	if (!MakeCurrent()) return false;
	// A minimised or collapsed window has no area: keep the last projection.
	if (w <= 0 || h <= 0) return true;
	glViewport(0, 0, w, h);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	gluPerspective(45.0, (float)w / (float)h, 1.0, 5000.0);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	return true;
}

void GLCanvas::InitGL() {
	if (!MakeCurrent()) return;
	setUpRenderState();
	ResetProjectionMode();
}

void GLCanvas::recentrePointer() {
	if (game.menuVisible || game.editorActive) return;
	if (wxWindow::FindFocus() != this) return;
	if (game.missionState > 0 && !game.online) return;
	if (game.overlay != OVERLAY_NONE) return;
	int cx = canvasWidth / 2, cy = canvasHeight / 2;
	WarpPointer(cx, cy);
	lastMouseX = cx;
	lastMouseY = cy;
}

void GLCanvas::OnTimer(wxTimerEvent& event) {
	switch (gameMode) {
	case MODE_INIT:
		mainTimer.Stop();
		ResetProjectionMode();
		InitGL();
		game.Initialize(0);
		gameMode = MODE_SPLASH;
		// Launching a character comes back through here: keep the devices.
		if (!joystick1) joystick1 = new wxJoystick(wxJOYSTICK1);
		if (!joystick2) joystick2 = new wxJoystick(wxJOYSTICK2);
		mainTimer.Start(30);
		break;
	case MODE_SPLASH:
		mainTimer.Stop();
		MakeCurrent();
		game.Init(frame->socket, &gameMode);
		game.Initialize(1);
		gameMode = MODE_MENU;
		frame->ShowFullScreen(game.fullscreen != 0, wxFULLSCREEN_ALL);
		mainTimer.Start(30);
		break;
	case MODE_PLAY:
		recentrePointer();
		game.CheckForInput();
		break;
	case MODE_MISSION_MAP:
		game.player.check_editor_movement();
		break;
	default:
		break;
	}

	if (game.isInitialized(1)) {
		game.Update();
		if (game.checkForToolbarUpdate()) frame->ReadValues();
		if (game.overlay > OVERLAY_INVENTORY) checkForNewWell();
	}
	Refresh(true);
	// The splash must be on screen before the next tick starts the long
	// load, so it is painted now rather than whenever the toolkit gets to it.
	if (gameMode == MODE_SPLASH) Update();
}

void GLCanvas::OnPaint(wxPaintEvent& event) {
	wxPaintDC dc(this);
	if (!MakeCurrent()) return;
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	glLoadIdentity();
	switch (gameMode) {
	case MODE_SPLASH:
		glClearColor(1, 1, 1, 1);
		glClear(GL_COLOR_BUFFER_BIT);
		game.drawSplash();
		glClearColor(0, 0, 0, 1);
		break;
	case MODE_MENU: game.drawMenu(); break;
	case MODE_PLAY: game.Draw(); break;
	case MODE_MISSION_MAP: game.DrawMissionMap(); break;
	case MODE_INTRO: game.drawInitialBriefing(); break;
	case MODE_BRIEFING: game.drawMissionBriefing(); break;
	case MODE_CREDITS: game.drawCredits(); break;
	default: break;
	}
	glFlush();
	SwapBuffers();
}

void GLCanvas::OnSize(wxSizeEvent& event) {
	event.Skip();
	ResetProjectionMode();
}

void GLCanvas::OnEraseBackground(wxEraseEvent& event) {}

void GLCanvas::OnFocus(wxFocusEvent& event) {}

// The gravity-well map fills this in.
void GLCanvas::checkForNewWell() {}

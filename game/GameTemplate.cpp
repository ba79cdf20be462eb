#include <GL/glew.h>

#include "GameTemplate.h"

#include "Game.h"
#include "NetRecords.h"
#include "KeyInput.h"
#include "Globals.h"
#include "RenderSetup.h"
#include "Shaders.h"
#include "wxImageLoader.h"

#include <GL/glu.h>
#include <wx/evtloop.h>

using std::chrono::milliseconds;
using std::chrono::steady_clock;

static const milliseconds TICK_PERIOD(TICK_PERIOD_MS);
// A load lets the toolkit run at most this often.
static const milliseconds PUMP_INTERVAL(50);


wxBEGIN_EVENT_TABLE(MyFrame, wxFrame)
	EVT_SET_FOCUS(MyFrame::OnFocus)
	EVT_KILL_FOCUS(MyFrame::OnLoseFocus)
	EVT_CLOSE(MyFrame::OnClose)
	EVT_TIMER(ID_NETWORK_TIMER, MyFrame::OnNetworkTimer)
	EVT_SOCKET(ID_SOCKET, MyFrame::OnSocketEvent)
	EVT_TIMER(ID_WAIT_TIMER, MyFrame::OnWaitTimer)
	EVT_MENU(ID_SAVE_LEVEL, MyFrame::OnSaveLevel)
	EVT_MENU(ID_LOAD_LEVEL, MyFrame::OnLoadLevel)
	EVT_MENU(ID_DOCKING_STATION, MyFrame::OnDockingStation)
	EVT_MENU_RANGE(ID_ADD_NODE, ID_ADD_EDGE, MyFrame::OnAddNode)
	EVT_MENU_RANGE(ID_ADD_GUN, ID_ADD_EXHAUST, MyFrame::OnAddGun)
	EVT_MENU(ID_ADD_SHIP, MyFrame::OnAddShip)
	EVT_MENU(ID_ADD_BILLBOARD, MyFrame::OnAddBillboard)
	EVT_MENU_RANGE(ID_ADD_LIGHT, ID_ADD_BLOOM, MyFrame::OnAddLight)
	EVT_MENU_RANGE(ID_ADD_PLANET, ID_ADD_TRIGGER, MyFrame::OnAddPlanet)
	EVT_MENU(ID_SAVE_SHIP, MyFrame::OnSaveShip)
	EVT_MENU(ID_MOVE_TOOL, MyFrame::OnToolChange)
	EVT_MENU(ID_SCALE_LEVEL, MyFrame::OnScaleLevel)
	EVT_MENU_RANGE(ID_SCALE_TOOL, ID_ROTATE_TOOL, MyFrame::OnToolChange)
	EVT_MENU_RANGE(ID_ADD_PICKUP, ID_ADD_PLATFORM, MyFrame::OnLoadPlatform)
	EVT_MENU_RANGE(ID_PLATFORM_FIRST, ID_PLATFORM_LAST, MyFrame::OnAddPlatform)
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
	// Both ways out (Quit Game and closing the window) end here: the audio
	// device and its context are closed before the library unloads.
	game.sound.Shutdown();
	return wxApp::OnExit();
}

// ---------------------------------------------------------------------------
// Main window

MyFrame::MyFrame(const wxString& title, const wxPoint& pos, const wxSize& size)
	: wxFrame(nullptr, wxID_ANY, title, pos, size), canvas(nullptr), toolbar(nullptr), toolbar2(nullptr),
	  networkTimer(this, ID_NETWORK_TIMER), socket(nullptr), waitTimer(this, ID_WAIT_TIMER), connectStartMs(0),
	  modeInitStartMs(0), platformCount(0), closeRequested(false), fileField(nullptr), fileCaption(nullptr), nameField(nullptr),
	  nameCaption(nullptr), propertyPanel(nullptr) {
	for (int i = 0; i < 3; i++) {
		positionFields[i] = positionCaptions[i] = nullptr;
		scaleFields[i] = scaleCaptions[i] = nullptr;
		rotationFields[i] = rotationCaptions[i] = nullptr;
	}
	game.menu.connected = &connected;
	netGame = &game;
	game.net = this;
	canvas = new GLCanvas(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER, "GLCanvas");
	canvas->Init();
}

MyFrame::~MyFrame() {
	// Closing the window keeps the session's multiplayer progress.
	if (connected) game.saveMultiplayerProgress();
	networkTimer.Stop();
	waitTimer.Stop();
	linkOpen = false;
	if (socket) {
		socket->Notify(false);
		socket->Close();
		socket->Destroy();
		socket = nullptr;
	}
	game.socket = nullptr;
	game.net = nullptr;
}

void MyFrame::OnFocus(wxFocusEvent& event) {
	if (canvas) canvas->SetFocus();
}

void MyFrame::OnLoseFocus(wxFocusEvent& event) {}

// Closing the window destroys the frame as the toolkit does by default.
// "Quit Game" ends here too, and on both roads the settings are saved with
// the window's size: most players leave by the close box, and a change
// they made must not be lost with it. The timers stop first, so no tick or
// network send runs while the frame is being torn down. A close that
// comes while the game loads (the load lets the toolkit run between its
// steps) must not destroy the frame under the running load: it is noted,
// the load stops at its next step and the canvas closes the frame.
void MyFrame::OnClose(wxCloseEvent& event) {
	if (canvas && canvas->loading && event.CanVeto()) {
		closeRequested = true;
		event.Veto();
		return;
	}
	if (canvas) canvas->mainTimer.Stop();
	networkTimer.Stop();
	waitTimer.Stop();
	wxSize size = GetSize();
	windowWidth = size.GetWidth();
	windowHeight = size.GetHeight();
	game.SaveSettings();
	event.Skip();
}


// ---------------------------------------------------------------------------
// Canvas

GLCanvas::GLCanvas(MyFrame* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                   const wxString& name)
	: wxGLCanvas(parent, id, AttribList, pos, size, style | wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS, name),
	  mainTimer(this, ID_MAIN_TIMER), lastMouseX(0), lastMouseY(0), canvasWidth(0), canvasHeight(0),
	  frame(parent), joystick1(nullptr), joystick2(nullptr), context(nullptr), inTick(false),
	  loading(false) {
	startTicking();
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

// Main loop timing. Ticks are due every 30 ms of the monotonic clock: each
// deadline is the previous one plus TICK_PERIOD, and the one-shot timer is
// armed at the start of a tick for the time left until the next deadline,
// so neither the tick's own work nor the toolkit's timer latency pushes
// later ticks back. Ticks that are due when a tick ends run at once, in the
// same timer event (OnTimer); after a stall of more
// than MAX_LAG_TICKS periods (a load, a suspended process) the missed ticks
// are dropped and the loop goes on from now. Stopping mainTimer inside a
// tick or an event handler still pauses the loop until startTicking.

// (Re)starts the loop: the next tick is one period from now.
void GLCanvas::startTicking() {
	nextTick = steady_clock::now() + TICK_PERIOD;
	mainTimer.StartOnce((int)TICK_PERIOD.count());
}

steady_clock::time_point nextTickDeadline(steady_clock::time_point now, steady_clock::time_point due, int* waitMs) {
	steady_clock::time_point next = due + TICK_PERIOD;
	if (now - due > MAX_LAG_TICKS * TICK_PERIOD) next = now + TICK_PERIOD;
	// The timer counts whole milliseconds: round up so no tick comes early.
	long wait = std::chrono::ceil<milliseconds>(next - now).count();
	*waitMs = wait > 0 ? (int)wait : 1;
	return next;
}

// Arms the timer for the tick after the one that is starting.
void GLCanvas::scheduleTick() {
	int wait = TICK_PERIOD_MS;
	nextTick = nextTickDeadline(steady_clock::now(), nextTick, &wait);
	mainTimer.StartOnce(wait);
}

// Game::pumpEvents lands here during a load.
static bool pumpDuringLoad(void* canvas) {
	return static_cast<GLCanvas*>(canvas)->pumpLoadEvents();
}

// Brackets a long load that runs inside a tick. The main timer stays
// stopped throughout, so no tick runs inside the load.
void GLCanvas::beginLoading() {
	mainTimer.Stop();
	loading = true;
	lastPump = steady_clock::time_point();
	game.loadCancelled = false;
	game.loadPumpData = this;
	game.loadPump = pumpDuringLoad;
}

void GLCanvas::endLoading() {
	game.loadPump = nullptr;
	game.loadPumpData = nullptr;
	loading = false;
}

// Between loading steps: the toolkit runs pending paints (the splash) and
// window-manager requests such as a close. Keys and mouse stay queued until
// the load is over, as they would act on half-loaded state. Returns false
// once the window has been closed. Cheap when called often: it lets the
// toolkit run at most every PUMP_INTERVAL.
bool GLCanvas::pumpLoadEvents() {
	if (steady_clock::now() - lastPump >= PUMP_INTERVAL) {
		wxEventLoopBase* loop = wxEventLoopBase::GetActive();
		if (loop && !loop->IsYielding()) loop->YieldFor(wxEVT_CATEGORY_UI);
		lastPump = steady_clock::now();
	}
	return !frame->closeRequested;
}

// The splash, with the GL state saved around it and its own projection: it
// may be painted between loading steps, whose state must come through.
void GLCanvas::drawSplash() {
	glPushAttrib(GL_ALL_ATTRIB_BITS);
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glLoadIdentity();
	if (canvasWidth > 0 && canvasHeight > 0) {
		glViewport(0, 0, canvasWidth, canvasHeight);
		gluPerspective(45.0, (float)canvasWidth / (float)canvasHeight, 1.0, 5000.0);
	}
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadIdentity();
	glClearColor(1, 1, 1, 1);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	game.drawSplash();
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
	glPopAttrib();
}

// Puts the splash on screen at once: drawn, swapped and finished here, as a
// paint left to the toolkit would wait until after the loading tick.
void GLCanvas::paintSplash() {
	if (!MakeCurrent()) return;
	drawSplash();
	SwapBuffers();
	glFinish();
}

// One timer event runs the tick that is due, the 30 ms simulation step, and
// the ticks that fell due meanwhile: a frame that took longer than a period
// (a slow renderer) is followed by the missed ticks in one go, before the
// next paint, so game time keeps pace with the clock at a lower frame rate.
// A tick that stopped the timer (a load, a close) ends the run.
void GLCanvas::OnTimer(wxTimerEvent& event) {
	if (inTick) return;
	inTick = true;
	scheduleTick();
	int mode = gameMode;
	if (!runTick()) return;
	for (int n = 0; n < MAX_LAG_TICKS && gameMode == mode && mainTimer.IsRunning() && steady_clock::now() >= nextTick;
	     n++) {
		scheduleTick();
		if (!runTick()) return;
	}
	inTick = false;
}

// The body of one tick. Returns false when the window is closing (the
// canvas is not to be touched after that).
bool GLCanvas::runTick() {
	switch (gameMode) {
	case MODE_INIT:
		mainTimer.Stop();
		// GL set-up needs the window on screen: until it is, wait.
		if (!MakeCurrent()) {
			startTicking();
			break;
		}
		ResetProjectionMode();
		InitGL();
		game.Initialize(0);
		gameMode = MODE_SPLASH;
		// Launching a character comes back through here: keep the devices.
		if (!joystick1) joystick1 = new wxJoystick(wxJOYSTICK1);
		if (!joystick2) joystick2 = new wxJoystick(wxJOYSTICK2);
		startTicking();
		break;
	case MODE_SPLASH:
		mainTimer.Stop();
		paintSplash();
		beginLoading();
		game.Init(frame->socket, &gameMode);
		endLoading();
		if (frame->closeRequested) {
			// Closed while loading: end without setting up the menu.
			inTick = false;
			frame->Close(true);
			return false;
		}
		game.Initialize(1);
		gameMode = MODE_MENU;
		frame->ShowFullScreen(game.fullscreen != 0, wxFULLSCREEN_ALL);
		startTicking();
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
	return true;
}

void GLCanvas::OnPaint(wxPaintEvent& event) {
	wxPaintDC dc(this);
	if (!MakeCurrent()) return;
	if (gameMode == MODE_SPLASH) {
		drawSplash();
	} else {
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		glLoadIdentity();
		game.drawScreen(gameMode);
	}
	glFlush();
	SwapBuffers();
}

void GLCanvas::OnSize(wxSizeEvent& event) {
	event.Skip();
	ResetProjectionMode();
}

void GLCanvas::OnEraseBackground(wxEraseEvent& event) {}

// Keys released while another window had the focus never sent their
// release here: forget them, so their next press is a press.
void GLCanvas::OnFocus(wxFocusEvent& event) { canvasKeys.clear(); }

// While a well map is shown: once the own ship has flown past the target
// well, leave the area and ask the server for the next one.
void GLCanvas::checkForNewWell() {
	int index = game.checkWellArrival();
	if (index < 0) return;
	mainTimer.Stop();
	frame->networkTimer.Stop();
	gameMode = MODE_INIT;
	game.Initialize(4);
	game.player.playerId = -2;
	game.online = false;
	game.player.body.playerId = -2;
	NetFrame jump;
	NetSmall::WriteWellJump(jump, index);
	game.sendFrame(jump);
	game.overlay = OVERLAY_NONE;
	setCursorShape(false);
}

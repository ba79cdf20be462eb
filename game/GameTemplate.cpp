#include "GameTemplate.h"

#include "Game.h"
#include "Globals.h"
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

static bool hasExtension(const char* name) {
	return glewIsSupported(name) != 0;
}

void GLCanvas::InitGL() {
	if (!MakeCurrent()) return;

	glPointSize(4);
	glEnable(GL_TEXTURE_2D);
	glClearColor(0, 0, 0, 1);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glAlphaFunc(GL_GREATER, 0.1f);
	glDepthFunc(GL_LEQUAL);
	glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
	glEnable(GL_LIGHTING);
	glEnable(GL_LIGHT0);
	glEnable(GL_LIGHT1);
	glEnable(GL_NORMALIZE);
	glEnable(GL_DEPTH_TEST);
	glShadeModel(GL_SMOOTH);

	// Directional until the renderers place them, so the first frame is lit
	// evenly.
	GLfloat origin[] = {0, 0, 1, 0};
	GLfloat ambient[] = {0.2f, 0.2f, 0.2f, 1};
	GLfloat white[] = {1, 1, 1, 1};
	for (int i = 0; i < 7; i++) {
		glLightfv(GL_LIGHT0 + i, GL_POSITION, origin);
		glLightfv(GL_LIGHT0 + i, GL_AMBIENT, ambient);
		glLightfv(GL_LIGHT0 + i, GL_DIFFUSE, white);
		glLightfv(GL_LIGHT0 + i, GL_SPECULAR, white);
	}
	GLfloat bright[] = {5, 5, 5, 1};
	GLfloat black[] = {0, 0, 0, 1};
	glLightfv(GL_LIGHT7, GL_POSITION, origin);
	glLightfv(GL_LIGHT7, GL_AMBIENT, bright);
	glLightfv(GL_LIGHT7, GL_DIFFUSE, bright);
	glLightfv(GL_LIGHT7, GL_SPECULAR, black);
	glLightf(GL_LIGHT7, GL_QUADRATIC_ATTENUATION, 0.0005f);

	ResetProjectionMode();

	GLfloat fogColour[] = {0, 0, 0, 1};
	glFogi(GL_FOG_MODE, GL_EXP);
	glFogf(GL_FOG_DENSITY, 0.0002f);
	glFogfv(GL_FOG_COLOR, fogColour);
	glHint(GL_FOG_HINT, GL_NICEST);

	glewInit();

	if (!hasExtension("GL_ARB_occlusion_query")) useOcclusionQuery = 0;
	if (!hasExtension("GL_ARB_shader_objects") || !hasExtension("GL_ARB_vertex_program") ||
	    !hasExtension("GL_ARB_vertex_shader") || !hasExtension("GL_ARB_fragment_shader")) {
		useShader = 0;
		useNormalMapping = 0;
		return;
	}

	programObject = glCreateProgramObjectARB();
	char* vertex = readCode(useNormalMapping ? "Programs/lighting_vertex.glsl"
	                                         : "Programs/lighting_vertex_nonormal.glsl");
	bool ok = addShader(programObject, vertex, GL_VERTEX_SHADER_ARB);
	delete[] vertex;
	char* fragment = readCode("Programs/lighting_fragment_spotlight.glsl");
	ok = addShader(programObject, fragment, GL_FRAGMENT_SHADER_ARB) && ok;
	delete[] fragment;

	if (useNormalMapping) {
		glBindAttribLocationARB(programObject, 14, "tangent1Attrib");
		glBindAttribLocationARB(programObject, 15, "tangent2Attrib");
	}
	GLint linked = 0;
	if (ok) {
		glLinkProgramARB(programObject);
		glGetObjectParameterivARB(programObject, GL_OBJECT_LINK_STATUS_ARB, &linked);
	}
	if (!linked) {
		// A program that does not build would draw nothing: fall back to
		// fixed-function lighting instead.
		fprintf(stderr, "lighting program unavailable; using fixed-function lighting\n");
		glDeleteObjectARB(programObject);
		programObject = 0;
		useShader = 0;
		useNormalMapping = 0;
		return;
	}
	glValidateProgramARB(programObject);

	lightEnabledParam = glGetUniformLocationARB(programObject, "lightEnabled");
	sphereMapParam = glGetUniformLocationARB(programObject, "sphereMap");
	glUseProgramObjectARB(programObject);
	glUniform1iARB(sphereMapParam, 0);
	glUniform1iARB(lightEnabledParam, 1);
	if (lightEnabledParam >= 0) glUniform1iARB(lightEnabledParam + 1, 1);
	if (useNormalMapping) {
		tangent1Attrib = glGetAttribLocationARB(programObject, "tangent1Attrib");
		tangent2Attrib = glGetAttribLocationARB(programObject, "tangent2Attrib");
		glUniform1iARB(glGetUniformLocationARB(programObject, "normalMap"), 1);
	}
	glUniform1iARB(glGetUniformLocationARB(programObject, "decalMap"), 0);
	glUseProgramObjectARB(0);

	glActiveTextureARB(GL_TEXTURE1_ARB);
	GLuint normal = loadImageName("Textures/defaultNormal.png");
	if (normal) defaultNormal = normal;
	glBindTexture(GL_TEXTURE_2D, defaultNormal);
	glActiveTextureARB(GL_TEXTURE0_ARB);
	glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 80.0f);
	glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 50.0f);
	GLfloat modelAmbient[] = {0.01f, 0.01f, 0.01f, 1};
	glLightModelfv(GL_LIGHT_MODEL_AMBIENT, modelAmbient);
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

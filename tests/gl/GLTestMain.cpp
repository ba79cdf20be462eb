// Entry point of the GL test binary: one frame with a GL canvas, its
// context made current once, GLEW initialised, then every test runs in that
// context. Needs an X display (the CTest wrapper starts Xvfb).
#include <GL/glew.h>
#include <wx/wx.h>
#include <wx/glcanvas.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>

class GLTestApp : public wxApp {
public:
	bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(GLTestApp);

int main(int argc, char** argv) {
	setenv("GDK_BACKEND", "x11", 1);
	::testing::InitGoogleTest(&argc, argv);
	if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
		fprintf(stderr, "no display: cannot start the toolkit\n");
		return 1;
	}
	wxInitAllImageHandlers();
	int attribs[] = {WX_GL_RGBA, WX_GL_DOUBLEBUFFER, WX_GL_DEPTH_SIZE, 16, 0};
	wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "gl tests", wxPoint(0, 0), wxSize(320, 240));
	wxGLCanvas* canvas = new wxGLCanvas(frame, wxID_ANY, attribs, wxDefaultPosition, wxSize(320, 240));
	frame->Show();
	for (int i = 0; i < 50 && !canvas->IsShownOnScreen(); i++) {
		wxYield();
		wxMilliSleep(10);
	}
	wxGLContext* context = new wxGLContext(canvas);
	if (!canvas->SetCurrent(*context)) {
		fprintf(stderr, "cannot make a GL context current\n");
		return 1;
	}
	glewInit();
	int w = 0, h = 0;
	canvas->GetClientSize(&w, &h);
	glViewport(0, 0, w, h);
	int result = RUN_ALL_TESTS();
	delete context;
	frame->Destroy();
	wxTheApp->OnExit();
	wxEntryCleanup();
	return result;
}

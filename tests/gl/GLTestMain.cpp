// Entry point of the GL test binary: one hidden-less frame with a GL canvas,
// its context made current once, GLEW initialised, then every test runs in
// that context.
#include <GL/glew.h>
#include <wx/wx.h>
#include <wx/glcanvas.h>
#include <gtest/gtest.h>
#include <cstdlib>

int main(int argc, char** argv) {
	setenv("GDK_BACKEND", "x11", 1);
	::testing::InitGoogleTest(&argc, argv);
	if (!wxInitialize(argc, argv)) {
		fprintf(stderr, "no display: cannot start the toolkit\n");
		return 1;
	}
	wxInitAllImageHandlers();
	int attribs[] = {WX_GL_RGBA, WX_GL_DOUBLEBUFFER, WX_GL_DEPTH_SIZE, 16, 0};
	wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "gl tests", wxPoint(0, 0), wxSize(320, 240));
	wxGLCanvas* canvas = new wxGLCanvas(frame, wxID_ANY, attribs);
	frame->Show();
	for (int i = 0; i < 20; i++) wxYield();
	wxGLContext* context = new wxGLContext(canvas);
	canvas->SetCurrent(*context);
	glewInit();
	glViewport(0, 0, 320, 240);
	int result = RUN_ALL_TESTS();
	delete context;
	frame->Destroy();
	wxUninitialize();
	return result;
}

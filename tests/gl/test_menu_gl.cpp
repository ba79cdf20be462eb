// The menu drawn for real: its textures from the data tree (or none), the
// pages at a 950 x 650 frame in an off-screen buffer, the GL state it
// leaves, and the cost of one menu frame.
#include <GL/glew.h>

#include "Menu.h"
#include "glfont.h"

#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const int MENU_W = 950, MENU_H = 650;

// Draws into a 950 x 650 colour and depth buffer of its own, so pixels
// and timings do not depend on the test window's size.
class MenuGL : public ::testing::Test {
protected:
	GLuint fbo = 0, colour = 0, depth = 0;
	GLint viewport[4] = {0, 0, 0, 0};	// the test window's, restored afterwards
	char oldDir[4096];
	GLFONT font;
	Menu menu;
	int mode = 1;
	bool connected = false, online = false;
	int difficulty = 1, fullscreen = 0, mouse = 1;
	float sensitivity = 1, fov = 45, nebulae = 0.6f;

	void SetUp() override {
		glGetIntegerv(GL_VIEWPORT, viewport);
		ASSERT_TRUE(GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object) << "no framebuffer objects";
		glGenFramebuffers(1, &fbo);
		glGenRenderbuffers(1, &colour);
		glGenRenderbuffers(1, &depth);
		glBindRenderbuffer(GL_RENDERBUFFER, colour);
		glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, MENU_W, MENU_H);
		glBindRenderbuffer(GL_RENDERBUFFER, depth);
		glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, MENU_W, MENU_H);
		glBindFramebuffer(GL_FRAMEBUFFER, fbo);
		glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
		glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
		ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), (GLenum)GL_FRAMEBUFFER_COMPLETE);
		glViewport(0, 0, MENU_W, MENU_H);
		glEnable(GL_TEXTURE_2D);
		glEnable(GL_DEPTH_TEST);
		glEnable(GL_LIGHTING);
		ASSERT_NE(getcwd(oldDir, sizeof(oldDir)), nullptr);
		menu.connected = &connected;
	}
	void TearDown() override {
		ASSERT_EQ(chdir(oldDir), 0);
		glFontDestroy(&font);
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
		glDeleteRenderbuffers(1, &colour);
		glDeleteRenderbuffers(1, &depth);
		glDeleteFramebuffers(1, &fbo);
		glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
	}
	void init(const char* dir) {
		ASSERT_EQ(chdir(dir), 0);
		glFontCreate(&font, "Textures/whiterabbit", 0);
		menu.Init(&font, nullptr, &difficulty, &mode, &sensitivity, &fov, &nebulae, &fullscreen, &mouse, &online);
	}
	void frame() {
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		menu.Draw(MENU_W, MENU_H);
	}
	// Brightness of the pixel at a menu place (fractions, y from the bottom).
	int brightness(float fx, float fy) {
		unsigned char p[4] = {0, 0, 0, 0};
		glReadPixels((int)(fx * MENU_W), (int)(fy * MENU_H), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
		return p[0] + p[1] + p[2];
	}
	double millisecondsPerFrame(int frames) {
		frame();
		glFinish();
		auto start = std::chrono::steady_clock::now();
		for (int i = 0; i < frames; i++) frame();
		glFinish();
		std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
		return spent.count() / frames;
	}
};

TEST_F(MenuGL, DrawsThePageAndRestoresState) {
	init(TALVOK_DATA_DIR);
	EXPECT_NE(menu.menubarTexture, 0u);
	EXPECT_NE(menu.borderTexture, 0u);
	ASSERT_NE(menu.logoTexture, nullptr);
	frame();
	EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
	EXPECT_GT(brightness(0.4f, 0.6f), 60);		// inside the "SinglePlayer" box
	EXPECT_LT(brightness(0.5f, 0.45f), brightness(0.4f, 0.6f));	// between two boxes
	EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
	EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
	EXPECT_FALSE(glIsEnabled(GL_BLEND));
	GLint polygonMode[2] = {0, 0};
	glGetIntegerv(GL_POLYGON_MODE, polygonMode);
	EXPECT_EQ(polygonMode[0], GL_FILL);
}

TEST_F(MenuGL, PageChangesCompleteThroughDraw) {
	init(TALVOK_DATA_DIR);
	menu.switchToMenu(PAGE_MULTI_PLAYER);
	int frames = 0;
	while (menu.animState < 0 && frames < 100) {
		frame();
		frames++;
	}
	EXPECT_EQ(menu.animState, 1);
	ASSERT_NE(menu.items, nullptr);
	EXPECT_STREQ(menu.items->label, "MultiPlayer");
	menu.focusedItem = menu.getMenuItem("Player Name");
	menu.focusedItem->focused = true;
	menu.connectStatus = CONN_CONNECTING;
	for (int i = 0; i < 60; i++) frame();
	EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
	EXPECT_STREQ(menu.connectItem->label, "Connecting..");	// 60 draws: (59 / 8) mod 5 dots
}

TEST_F(MenuGL, MissingTexturesAndFontDrawUntextured) {
	char tmpl[] = "/tmp/talvok-menugl-XXXXXX";
	ASSERT_NE(mkdtemp(tmpl), nullptr);
	init(tmpl);
	EXPECT_EQ(menu.menubarTexture, 0u);
	EXPECT_EQ(menu.borderTexture, 0u);
	EXPECT_EQ(menu.logoTexture, nullptr);
	for (int page : {PAGE_MAIN, PAGE_OPTIONS, PAGE_LOAD}) {
		menu.deleteMenu();
		menu.buildPage(page);
		for (int i = 0; i < 5; i++) frame();
	}
	EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
	EXPECT_EQ(chdir(oldDir), 0);
	rmdir(tmpl);
}

// The cost of one menu frame under the software renderer, printed: the
// main page, the options page (the one with most items and text) and the
// controls page.
TEST_F(MenuGL, FrameCost) {
	init(TALVOK_DATA_DIR);
	double mainPage = millisecondsPerFrame(100);
	menu.deleteMenu();
	menu.buildPage(PAGE_OPTIONS);
	for (MenuItem* it = menu.items; it; it = it->next) it->posY = it->targetY;
	double options = millisecondsPerFrame(100);
	menu.deleteMenu();
	menu.buildPage(PAGE_CONTROLS);
	double controls = millisecondsPerFrame(100);
	printf("menu frame at %dx%d: main %.3f ms, options %.3f ms, controls %.3f ms\n", MENU_W, MENU_H, mainPage, options,
	       controls);
	RecordProperty("main_ms", std::to_string(mainPage));
	RecordProperty("options_ms", std::to_string(options));
	// Reported, not judged: on a busy machine the wall time is noise.
	EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

}  // namespace

#include "Menu.h"

Menu::Menu()
	: connected(nullptr), font(nullptr), sound(nullptr), difficulty(nullptr), gameModePtr(nullptr),
	  mouseSensitivity(nullptr), FOV(nullptr), nebulaeDetail(nullptr), fullscreen(nullptr),
	  mouseMode(nullptr), online(nullptr) {}

Menu::~Menu() {}

void Menu::Init(GLFONT* f, SoundSystem* s, int* diff, int* gm, float* ms, float* fov, float* nd, int* fs,
                int* mm, bool* on) {
	font = f;
	sound = s;
	difficulty = diff;
	gameModePtr = gm;
	mouseSensitivity = ms;
	FOV = fov;
	nebulaeDetail = nd;
	fullscreen = fs;
	mouseMode = mm;
	online = on;
}

void Menu::Draw(int width, int height) {}

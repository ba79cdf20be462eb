#ifndef TALVOK_MENU_H
#define TALVOK_MENU_H

class SoundSystem;
struct GLFONT;

// The in-game menu: animated pages of buttons, text boxes and sliders.
class Menu {
public:
	bool* connected;		// the frame's connected flag
	GLFONT* font;			// menu font
	SoundSystem* sound;		// for rollover sounds
	int* difficulty;		// settings the pages change
	int* gameModePtr;
	float* mouseSensitivity;
	float* FOV;
	float* nebulaeDetail;
	int* fullscreen;
	int* mouseMode;
	bool* online;

	Menu();
	~Menu();
	void Init(GLFONT* font, SoundSystem* sound, int* difficulty, int* gameModePtr, float* mouseSensitivity,
	          float* FOV, float* nebulaeDetail, int* fullscreen, int* mouseMode, bool* online);
	void Draw(int width, int height);
};

#endif

#ifndef TALVOK_PROPERTYPANEL_H
#define TALVOK_PROPERTYPANEL_H

// The property panel's logic, apart from the toolkit: which kind of object
// is selected, what its eleven places show, and how typed texts are read
// back. The frame moves the texts in and out of its fields.

class Game;
class GameBase;

enum PanelKind {
	PANEL_NONE = 0,
	PANEL_SHIP,
	PANEL_PLANET,
	PANEL_LIGHT,
	PANEL_BLOOM,
	PANEL_MARKER,
	PANEL_NODE,
	PANEL_TRIGGER,
	PANEL_PICKUP,
	PANEL_ENEMY,
	PANEL_NEBULA,
	PANEL_OTHER
};

// The places: three rows of three, then the file and name fields.
enum {
	PANEL_P1 = 0, PANEL_P2, PANEL_P3,
	PANEL_S1, PANEL_S2, PANEL_S3,
	PANEL_R1, PANEL_R2, PANEL_R3,
	PANEL_F, PANEL_N,
	PANEL_PLACES
};

const int PANEL_TEXT_SIZE = 256;
const int PANEL_CAPTION_SIZE = 32;

// What a kind shows: a place whose flag is false keeps its caption or text.
struct PanelTexts {
	bool captionSet[PANEL_PLACES];
	char caption[PANEL_PLACES][PANEL_CAPTION_SIZE];
	bool valueSet[PANEL_PLACES];
	char value[PANEL_PLACES][PANEL_TEXT_SIZE];
	PanelTexts();
};

// The selected object and its kind, the first kind that claims it.
struct PanelSelection {
	int kind;
	GameBase* object;
	PanelSelection() : kind(PANEL_NONE), object(nullptr) {}
};

PanelSelection panelSelection(Game& g);
void panelRead(const PanelSelection& sel, PanelTexts* out);
// Writes the texts back (null texts read as empty); generic objects end
// with the game's recalculateObject.
void panelWrite(const PanelSelection& sel, const char* const texts[PANEL_PLACES], Game& g);

// Reading rules: a number is the longest leading decimal floating-point
// part after white space (0 when none); an integer an optional sign and
// the leading digits (0 when none). Both stay within their type.
double panelNumber(const char* text);
int panelInteger(const char* text);
float panelFloat(const char* text);		// the number within float range
int panelTruncated(const char* text);		// the number truncated toward zero, within int range
signed char panelInt8(const char* text);	// the number truncated, held to -128..127

#endif

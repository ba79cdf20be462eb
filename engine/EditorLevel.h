#ifndef TALVOK_EDITORLEVEL_H
#define TALVOK_EDITORLEVEL_H

// Common base of the space level and the ship interior: the editor's
// selection lists and tool, the light list and the collision-mesh cache.
class EditorLevel {
public:
	int viewWidth;	// drawing size, written by Game::setWH
	int viewHeight;

	EditorLevel() : viewWidth(850), viewHeight(650) {}
	virtual ~EditorLevel() {}

	virtual void MovePlatform(int handle, int dx, int dy) {}
};

#endif

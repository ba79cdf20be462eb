#ifndef TALVOK_PLAYERCONTROLS_H
#define TALVOK_PLAYERCONTROLS_H

// The live state of a key (toolkit key code), as the editor and map
// cameras read it instead of the action slots. Tests replace it.
extern bool (*liveKeyDown)(int keyCode);

#endif

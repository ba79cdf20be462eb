#include "GameTemplate.h"

// The editor's property panel. Refilled from the current selection when
// the editor reports a change.
void MyFrame::ReadValues() {}

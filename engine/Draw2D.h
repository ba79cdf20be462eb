#ifndef TALVOK_DRAW2D_H
#define TALVOK_DRAW2D_H

// Flat shapes on the plane z = 0 of the current matrix, for the HUD and
// the text layers. Colour, texture and polygon mode are the caller's.

// A quad from (x0, y0) to (x1, y1), wound x0y0, x1y0, x1y1, x0y1.
void drawQuad2D(float x0, float y0, float x1, float y1);
// One line segment.
void drawLine2D(float x0, float y0, float x1, float y1);
// A textured square of half-size s centred on the origin, texture (0, 0)
// at (-s, -s): the sprite of flares, bolts and blooms.
void drawCentredQuad(float s);
// The current modelview's rotation turned back: a quad drawn after it at a
// position faces the viewer.
void viewerFacingMatrix(float out[16]);

#endif

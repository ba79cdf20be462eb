#ifndef TALVOK_BODYCAMERA_H
#define TALVOK_BODYCAMERA_H

#include "ShipCamera.h"

class Body;
class Ship;

// The body's cameras worked out without GL (Body::applyTransform and the
// window transforms load these). Each writes the view directions and the
// world eye the body keeps, as the apply calls do.
CameraView bodyInteriorView(Body* b);
CameraView bodyWindowView(Body* b, const Ship* ship, Vector boxMin, Vector boxMax);
CameraView bodyWindowViewEditor(Body* b, const Ship* ship, Vector boxMin, Vector boxMax);

#endif

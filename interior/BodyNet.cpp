// Dead reckoning of a remote body's network copy: the copy moves with the
// impulses of the keys replayed this tick and slows by the walking
// friction; the body's own tick eases toward it.
#include "Body.h"

#include <cmath>


void Body::netStep() {
	// A NaN or infinity in the copy would spread into the body: start the
	// copy again from where the body is.
	if (!finite3(netPos) || !finite3(netVel)) {
		netPos = pos;
		netVel = velocity;
	}
	if (!std::isfinite(netYaw)) netYaw = yaw;
	if (!std::isfinite(netPitch)) netPitch = pitch;
	netVel += acceleration;	// gravity is not in the copy
	netPos += netVel;
	netVel.x /= 1.44f;
	netVel.y /= 1.212f;
	netVel.z /= 1.44f;
}

void Body::netPredict(int ticks) {
	if (ticks > NET_MAX_PREDICT_TICKS) ticks = NET_MAX_PREDICT_TICKS;
	for (int i = 0; i < ticks; i++) netStep();
}

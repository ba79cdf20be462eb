#ifndef TALVOK_HUD_H
#define TALVOK_HUD_H

// The eased sway of the cockpit view and of the chase-view ship: the
// controls set the targets each tick, update eases toward them.
class Hud {
public:
	float turnTarget, pitchTarget, tiltTarget;	// degrees, set by the controls
	float turn, pitch, tilt;			// current sway, degrees
	float speed;					// degrees of sway per control unit

	Hud()
		: turnTarget(0), pitchTarget(0), tiltTarget(0), turn(0), pitch(0), tilt(0), speed(3.0f) {}
	void update();
	void reset();
	void rotate_left(float x);
	void rotate_right(float x);
	void pitch_up(float x);
	void pitch_down(float x);
	void tilt_left(float x);
	void tilt_right(float x);
	void setSpeed(float s) { speed = s; }
	void applyTransform() const;		// cockpit view, about the eye point
	void applyShipTransform() const;	// the chase-view ship
};

#endif

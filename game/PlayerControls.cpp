// One tick of a participant's input: the action-key slots into ship or
// body controls, pointer motion into look offsets or the aim cursor, and
// the editor and map cameras. The same step flies remote ships from their
// relayed key states.
#include <wx/utils.h>

#include "player.h"

#include "CurveValue.h"
#include "Globals.h"
#include "KeyInput.h"
#include "PlayerControls.h"
#include "Ship.h"
#include "ShipCamera.h"
#include "SolarSystem.h"
#include "SoundSystem.h"

#include <algorithm>
#include <cmath>

static bool wxKeyDown(int code) { return wxGetKeyState((wxKeyCode)code); }
// The editor and map cameras read every key through this pointer. By default it asks wxWidgets for
// the live state.
bool (*liveKeyDown)(int) = wxKeyDown;

static const int maxHold = 10;				// steering reaches full strength
// Used only as the boost counter's cap, so that counter keeps rising through long holds instead of
// stopping at 10.
static const int maxLatchHold = 1000000;	// long holds of the latching slots

// Counts a tick of a held slot, at most cap.
static int holdTick(int* counter, int cap) {
	// The counter is raised before it is returned, so the first held tick already gives 1 and
	// every tick from the tenth gives the cap.
	if (*counter < cap) (*counter)++;
	return *counter;
}

// Prefers the player's own level and falls back to the ship's. It is null when neither is set, so
// each use checks it.
static SolarSystem* levelOf(const Player* p) {
	if (p->level) return p->level;
	return p->ship ? p->ship->ownerLevel : nullptr;
}

// Applies one tick of the keys[] slots in a fixed order: steering, movement, roll and turns,
// firing, then boost. A pilot with no ship returns before any slot is read.
void Player::check_for_movement() {
	body.shakeAmount = 0;
	thrusting = 0;
	bool piloting = mode == PLAYER_PILOTING;
	if (piloting && !ship) return;
	SolarSystem* lvl = levelOf(this);
	bool flying = false, steerable = false, capital = false;
	if (piloting) {
		hud.reset();
		ship->engineGlowTarget = 0.1f;
		flying = ship->shipState == SHIP_FLYING;
		steerable = flying || ship->isTurret;
		capital = ship->isCapitalShip();
	}

	// Mouse steering, and the sway it gives while the ship follows the cursor.
	if (piloting && steerable && steeringSource == 1) {
		// Runs only under pointer steering (source 1). The rotation keys below set source 2, which
		// stops this block until processMouseLook runs again.
		ship->trajectoryAdjust();
		bool held = lvl && lvl->rightButtonHeld;
		bool following = (mouseMode == MOUSE_FOLLOW_OFF && held) ||
		                 (mouseMode == MOUSE_FOLLOW_ON && !pointerRightButtonDown());
		float k = ship->rotationSpeed;
		if (following && k != 0.0f) {
			// Dividing the impulse by rotationSpeed gives the turn as a fraction. For example, y
			// 0.3 at speed 2 gives 0.15, which passes the 0.1 gate and rotates the HUD by 0.15.
			float ty = ship->angularImpulse.y / k, tx = ship->angularImpulse.x / k;
			if (fabsf(ty) > 0.1f || fabsf(tx) > 0.1f) {
				hud.rotate_left(ty);
				hud.pitch_down(tx);
			}
		}
	}

	// Thrust and walking.
	static void (Ship::*const shipMoves[4])() = {&Ship::move_forward, &Ship::move_backward, &Ship::move_left,
	                                           &Ship::move_right};
	static void (Body::*const bodyMoves[4])() = {&Body::moveForward, &Body::moveBackward, &Body::moveLeft,
	                                           &Body::moveRight};
	// i indexes the four-entry tables directly, so the four movement slots must be consecutive and
	// KEY_FORWARD must be 0.
	for (int i = KEY_FORWARD; i <= KEY_STRAFE_RIGHT; i++) {
		if (!keys[i]) continue;
		if (piloting) {
			(ship->*shipMoves[i])();
			if (flying) thrusting = 1;
		} else {
			(body.*bodyMoves[i])();
		}
	}

	// Roll: full strength at once; a capital ship sways in pitch instead.
	if (piloting) {
		if (keys[KEY_ROLL_LEFT]) {
			// The hold is counted, but roll strength stays 1 on every tick.
			holdTick(&holdCounters[KEY_ROLL_LEFT], maxHold);
			if (flying) {
				if (capital) hud.pitch_up(1);
				else hud.tilt_left(1);
			}
			ship->tilt_left(1.0f);
		}
		if (keys[KEY_ROLL_RIGHT]) {
			holdTick(&holdCounters[KEY_ROLL_RIGHT], maxHold);
			if (flying) {
				if (capital) hud.pitch_down(1);
				else hud.tilt_right(1);
			}
			ship->tilt_right(1.0f);
		}
	}

	// Turns ramp up over ten ticks.
	if (keys[KEY_TURN_LEFT]) {
		if (piloting) {
			// On the third held tick the counter is 3 and h is 0.3; from the tenth tick on, h
			// stays 1.0. The ship always turns, and the HUD turns only when steerable.
			float h = holdTick(&holdCounters[KEY_TURN_LEFT], maxHold) / 10.0f;
			if (steerable) hud.rotate_left(h);
			ship->rotate_left(h);
			steeringSource = 2;
		} else {
			body.turnLeft();
		}
	}
	if (keys[KEY_TURN_RIGHT]) {
		if (piloting) {
			float h = holdTick(&holdCounters[KEY_TURN_RIGHT], maxHold) / 10.0f;
			if (steerable) hud.rotate_right(h);
			ship->rotate_right(h);
			steeringSource = 2;
		} else {
			body.turnRight();
		}
	}
	// Unlike the turn keys, the pitch keys count the hold on foot as well, although the body's
	// turn takes no strength.
	if (keys[KEY_PITCH_UP]) {
		float h = holdTick(&holdCounters[KEY_PITCH_UP], maxHold) / 10.0f;
		if (piloting) {
			if (steerable) {
				if (capital) hud.tilt_right(h);
				else hud.pitch_up(h);
			}
			ship->pitch_up(h);
			steeringSource = 2;
		} else {
			body.turnUp();
		}
	}
	if (keys[KEY_PITCH_DOWN]) {
		float h = holdTick(&holdCounters[KEY_PITCH_DOWN], maxHold) / 10.0f;
		if (piloting) {
			if (steerable) {
				if (capital) hud.tilt_left(h);
				else hud.pitch_down(h);
			}
			ship->pitch_down(h);
			steeringSource = 2;
		} else {
			body.turnDown();
		}
	}

	// Guns while held; on foot the same key jumps once per press.
	if (keys[KEY_FIRE]) {
		// Holding boost blocks the guns. The latch is set on every held tick, so on foot the jump
		// fires only on the tick the key goes down.
		if (piloting) {
			if (!keys[KEY_BOOST] && steerable) ship->fire_gun();
		} else if (!fireLatch) {
			body.jump();
		}
		fireLatch = 1;
	} else if (fireLatch) {
		fireLatch = 0;
		if (ship) ship->gunCooldown = 0;	// the next press fires at once
	}

	// The trigger flag is written on every tick, so the weapon sees the release as well as the
	// press.
	if (!piloting && body.currentWeapon) {
		if (keys[KEY_HAND_FIRE]) {
			body.Fire();
			body.currentWeapon->triggerHeld = true;
		} else {
			body.currentWeapon->triggerHeld = false;
		}
	}

	// One missile per press: the key layer clears the counter on release.
	if (keys[KEY_MISSILE] && holdCounters[KEY_MISSILE] == 0 && !keys[KEY_BOOST]) {
		// Raising the counter to 1 blocks more launches until it returns to 0. On foot the press
		// is used up with no launch.
		holdCounters[KEY_MISSILE]++;
		if (piloting) ship->fireMissile();
	}

	// Boost needs a ship but not the seat. On foot thrusting stays 0, so the else branch runs and
	// the ship recharges.
	if (!ship) return;
	if (keys[KEY_BOOST]) holdTick(&holdCounters[KEY_BOOST], maxLatchHold);
	// Boost drops by one per thrusting tick while it is at least -29. Starting from 0, that lasts
	// 30 ticks, ending at -30, which sets the overheated flag.
	if (keys[KEY_BOOST] && thrusting && ship->boost >= -29 && !ship->boostOverheated) {
		ship->boost--;
		ship->boostIdleTicks = 0;
		ship->engineGlowTarget *= 2.0f;
		ship->acceleration = ship->acceleration * 2.0f;
		if (body.shakeAmount < 0.03f) body.shakeAmount = 0.03f;
		if (ship->boost < -29) ship->boostOverheated = 1;
	} else {
		ship->boostIdleTicks++;
		// Steps of two land on an odd maximum only when held to it.
		if (ship->boostIdleTicks > 60 && ship->boost < ship->maxBoost)
			ship->boost = (short)std::min((int)ship->boost + 2, (int)ship->maxBoost);
		// The clamp lets boost land exactly on maxBoost, and only then is an overheated ship
		// cleared to boost again.
		if (ship->boost == ship->maxBoost) ship->boostOverheated = 0;
	}
	// The warning plays on idle counts that are multiples of ten. This includes the overheating
	// tick itself, because that tick reset the count to 0.
	if (ship->boost < -29 && ship->boostIdleTicks % 10 == 0 && lvl && lvl->sound)
		lvl->sound->PlaySound(SFX_MISSILE_WARNING);
}

// Walking turns the body directly. In the seat, modes below MOUSE_FOLLOW_OFF move the look offset
// and the others move the ship's aim cursor. Any seat motion makes the pointer the steering
// source.
void Player::processMouseLook(int dx, int dy) {
	if (invertY) dy = -dy;
	if (mode == PLAYER_WALKING) {
		body.mouseLook(dx * mouseSensitivity / 180.0f, dy * mouseSensitivity / 180.0f);
		return;
	}
	if (mode != PLAYER_PILOTING || !ship || (dx == 0 && dy == 0)) return;
	if (mouseMode < MOUSE_FOLLOW_OFF) {
		body.lookOffset.x += dx * mouseSensitivity / 400.0f;
		body.lookOffset.y += dy * mouseSensitivity / 400.0f;
		Vector o(body.lookOffset.x, body.lookOffset.y, 0);
		float m = o.magnitude();
		// Scales the offset back onto a disc of radius 0.9. For example, (0.9, 0.6) has length
		// about 1.08 and becomes about (0.75, 0.5).
		if (m > 0.9f) {
			body.lookOffset.x = o.x * 0.9f / m;
			body.lookOffset.y = o.y * 0.9f / m;
		}
	} else {
		// The old cursor is saved so each axis that leaves the view can be undone on its own,
		// letting the other axis still move.
		ship->lastCursor = ship->cursor;
		ship->cursor.x -= dx * mouseSensitivity / 700.0f;
		ship->cursor.y += dy * mouseSensitivity / 700.0f;
		SolarSystem* lvl = levelOf(this);
		int w = lvl ? lvl->viewWidth : 850, h = lvl ? lvl->viewHeight : 650;
		bool inX, inY;
		viewPointInWindow(ship->cursor.x, ship->cursor.y, fieldOfView ? *fieldOfView : 45.0f, w, h, &inX, &inY);
		if (!inX) ship->cursor.x = ship->lastCursor.x;
		if (!inY) ship->cursor.y = ship->lastCursor.y;
	}
	ship->idleTicks = 0;
	// Coming from keyboard steering, the wanted direction restarts at the ship's current forward
	// before pointer steering takes over.
	if (steeringSource == 2) ship->desiredDir = ship->forward;
	steeringSource = 1;
}

// Uses the same test check_for_movement uses for steerable, and only under pointer steering.
void Player::mouseCursor() {
	if (mode != PLAYER_PILOTING || steeringSource != 1 || !ship) return;
	if (ship->shipState == SHIP_FLYING || ship->isTurret) ship->adjustCursor();
}

// Reads raw keys through liveKeyDown instead of the slots. In the seat or on foot it flies the
// free editor camera; in any other mode it moves the map target and eases mapCamera toward it.
void Player::check_editor_movement() {
	bool space = liveKeyDown(KEYCODE_SPACE), shift = liveKeyDown(KEYCODE_SHIFT);
	// Step per tick is 4 in the seat and 1 on foot. Space lowers it to 1 or 0.5, and shift doubles
	// the result, so the seat with both held gives 2.
	float b = mode == PLAYER_PILOTING ? 4.0f : 1.0f;
	if (space) b = mode == PLAYER_PILOTING ? 1.0f : 0.5f;
	if (shift) b *= 2.0f;
	if (mode == PLAYER_PILOTING || mode == PLAYER_WALKING) {
		Vector& p = body.editorCamPos;
		float y = body.editorCamYaw, t = body.editorCamPitch;
		// This is a unit vector from yaw and pitch, so W and S also climb or dive. A and D move
		// along the horizontal perpendicular to yaw.
		Vector ahead(sinf(y) * cosf(t), sinf(t), cosf(y) * cosf(t));
		if (liveKeyDown('W')) p += ahead * b;
		if (liveKeyDown('S')) p -= ahead * b;
		if (liveKeyDown('A')) {
			p.x += cosf(y) * b;
			p.z -= sinf(y) * b;
		}
		if (liveKeyDown('D')) {
			p.x -= cosf(y) * b;
			p.z += sinf(y) * b;
		}
		if (liveKeyDown('Q')) p.y -= b;
		if (liveKeyDown('E')) p.y += b;
		return;
	}
	Vector& t = mapCameraTarget;
	if (liveKeyDown('W')) t.z += 20;
	if (liveKeyDown('S')) t.z -= 20;
	if (liveKeyDown('A')) t.x += 20;
	if (liveKeyDown('D')) t.x -= 20;
	if (liveKeyDown('Q')) t.y -= 20;
	if (liveKeyDown('E')) t.y += 20;
	// The map target's height is kept between 500 and 7000. Its steps of 20 ignore the speed
	// settings above.
	if (t.y < 500) t.y = 500;
	if (t.y > 7000) t.y = 7000;
	mapCamera = curveValue(mapCamera, t, 1.2f);
}

// Unlike W, the horizontal part has no cos(pitch) factor, so a pitched step covers
// d·sqrt(1+sin²pitch).
void Player::camera_wheel(float d) {
	Vector& p = body.editorCamPos;
	p.x += sinf(body.editorCamYaw) * d;
	p.y += sinf(body.editorCamPitch) * d;
	p.z += cosf(body.editorCamYaw) * d;
}

void Player::set_angle_x(float d) {
	float& y = body.editorCamYaw;
	y += d;
	// Wraps yaw by one turn; for example, 6.2 + 0.2 becomes about 0.117.
	if (y > 6.28318f) y -= 6.28318f;
	else if (y < 0.0f) y += 6.28318f;
}

void Player::set_angle_y(float d) {
	float& p = body.editorCamPitch;
	p += d;
	// Pitch is held within ±72 degrees (1.256636 radians), so the editor forward vector never
	// points straight up or down.
	if (p > 1.256636f) p = 1.256636f;
	if (p < -1.256636f) p = -1.256636f;
}

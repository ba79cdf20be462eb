// The computer pilot's decisions, kept apart from Ship::updateAI so each rule
// can be tried on its own, headless. All chances draw from rand().
#ifndef TALVOK_SHIPAI_H
#define TALVOK_SHIPAI_H

#include "Vector.h"

class Ship;

const int AI_BURST_SHOTS = 10;		// shot attempts per burst
const float AI_ENGAGE_RANGE = 1500.0f;	// patrolling pilots of routines 0..2 engage within it
const float AI_GUARD_RANGE = 300.0f;	// close guards engage within it and leave beyond it
const float AI_GOTO_ARRIVAL = 400.0f;	// a go-to ends this close to its point
const float AI_MOTHERSHIP_SEARCH = 999999.0f;
const float AI_ESCORT_SEARCH = 9999.0f;

// The level's DIFF_ value; DIFF_ROOKIE for a ship without a level.
int aiDifficulty(const Ship* s);

// Aim training of one attack tick: better while the target is in the 0.6
// cone (or always for a capital ship), worse when it is outside it.
float aiTrainAim(float aimQuality, bool inCone, int difficulty);

// The factor a target's turn and change of speed since the last attack
// tick leave on the aim, 0..1.
float aiManoeuvreFactor(Vector lastForward, Vector forward, Vector lastVelocity, Vector velocity, int difficulty);

// Ticks of rest after a burst, by the distance to the target.
int aiRestTicks(float distance, bool turret);

// Above DIFF_ROOKIE a pilot only pulls the trigger when its aim makes up
// for a cannon that is not full.
bool aiChargeAllows(int difficulty, float aimQuality, float charge, float capacity);

// The cannon whose charge rules the trigger: the first gun of the current
// weapon set, or -1 when there is no such cannon.
int aiRulingCannon(const Ship* s);

// May `other` be `self`'s target? The first pass keeps fighters on fighters
// and capital ships on capital ships and leaves out turrets.
bool aiIsTargetCandidate(const Ship* self, const Ship* other, const Ship* player, bool firstPass);

// Patrolling with a target at `distance`: does the routine engage now?
// Close guards draw a 1 in 10 chance.
bool aiEngagesFromPatrol(int routine, float distance);

// The capital ship named "icarus" nearest to s within 9999, or null.
Ship* aiNearestEscortCarrier(const Ship* s);

// The escort rule: true, with the point to go to, when pos lies below a
// fifth of the way up the escorted carrier.
bool aiEscortDestination(const Ship* escort, Vector pos, Vector* destination);

// World heading of a pilot breaking off: away from the target while its
// shield is down, else a random direction.
Vector aiBreakOffHeading(const Ship* s);

// Steps of updateAI, in the order it runs them.
void aiAttackStep(Ship* s, Ship* target);
void aiBurstStep(Ship* s, Ship* target, float distance);
void aiWanderStep(Ship* s);
void aiMissileStep(Ship* s);
void aiEngagementStep(Ship* s);
void aiTimerExpired(Ship* s);

#endif

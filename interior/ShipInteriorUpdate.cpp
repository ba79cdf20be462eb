#include "ShipInterior.h"

#include "Body.h"
#include "SoundSystem.h"

#include <wx/socket.h>

namespace {

// A kill by a remote player's bullet, reported by the victim's client. The
// whole frame is written, its unused bytes zero.
void sendPlayerKilled(wxSocketBase* socket, int victim, int killer) {
	unsigned char f[250] = {0};
	f[0] = 54;	// NET_PLAYER_KILLED
	for (int i = 0; i < 4; i++) {
		f[1 + i] = (unsigned char)((unsigned int)victim >> (8 * i));
		f[5 + i] = (unsigned char)((unsigned int)killer >> (8 * i));
	}
	socket->Write(f, sizeof(f));
}

}  // namespace

void ShipInterior::Update(bool editing) {
	if (lightCount > NEAREST_LIGHT_COUNT) {
		if (editing) getNearestEditorLights();
		else getNearestLights();
	}
	for (bodyCursor = bodyList; bodyCursor; bodyCursor = bodyCursor->next) {
		Body* r = bodyCursor->body;
		if (!r) continue;
		// The local body's bullets only burst on a remote body: its own
		// client applies the damage.
		if (body && body->currentWeapon) body->currentWeapon->checkForBodyCollision(r);
		if (body && body->health > 0 && r->currentWeapon && r->currentWeapon->checkForBodyCollision(body)) {
			body->damage(10);
			if (body->health <= 0) {
				if (socket) sendPlayerKilled(socket, body->playerId, r->playerId);
				body->health = 0;
			}
		}
		r->update();
	}
	bodyCursor = nullptr;
	if (!editing) updateEnemies();
	if (body) body->update();
	updatePickups();
	for (lightCursor = lights; lightCursor; lightCursor = lightCursor->next) lightCursor->update();
	// A free-running countdown that only the body's pain sets again.
	if (painVoiceTimer > -1000000) painVoiceTimer--;
	// The shop's ship turns and its chosen option pulses with that count,
	// so the screen is drawn again while it is seen.
	if (shopScreenDue(editing)) {
		drawTextures();
		shopScreenFrame = framesDrawn;
	}
}

void ShipInterior::updatePickups() {
	for (pickupCursor = pickups; pickupCursor; pickupCursor = pickupCursor->next) {
		pickUp* p = pickupCursor;
		if (p->taken) continue;
		if (p->rotating) p->rotation.y += 5.0f;
		if (!body || !p->inProximity(body)) continue;
		if (!body->collectPickup(p->pickupKind, p->itemName, p->keyItem)) continue;
		if (sound) sound->PlaySound(SFX_PICKUP);
		p->taken = true;
	}
	pickupCursor = nullptr;
}

void ShipInterior::SetPiloting(int capitalSeat) {
	Body* b = body;
	if (!b) return;
	b->cameraOffset = pilotMarker.pos - b->pos;
	float y = capitalSeat == 0 ? 1.57f - b->yaw : -b->yaw;
	// Bounded loops: a wild yaw cannot spin the wrap forever.
	for (int i = 0; y > 3.1459f && i < 64; i++) y -= 6.2918f;
	for (int i = 0; y < -3.1459f && i < 64; i++) y += 6.2918f;
	if (y > 3.1459f || y < -3.1459f) y = 0.0f;
	b->yawOffsetTarget = y;
	b->pitchOffsetTarget = -b->pitch;
}

void ShipInterior::InitPiloting() {
	Body* b = body;
	if (!b) return;
	b->cameraOffset = Vector();
	b->yawOffsetTarget = 0;
	b->pitchOffsetTarget = 0;
	b->yaw = 1.57f;
	b->pitch = 0;
	if (b->currentWeapon) {
		b->currentWeapon->recoilTarget = Vector(0, -12, 10);
		b->currentWeapon->recoil = Vector(0, -12, 10);
	}
	for (int i = 0; i < 5; i++) b->update();	// settles onto the floor by the seat
	b->eyeOffset = pilotMarker.pos - b->pos;
	SetPiloting(0);
}

// Equipping a body (its weapons' models and textures, the gun sound, the
// shield sphere) and its drawing: the first-person weapon and the shield
// glow after a hit.
#include <GL/glew.h>
#include <GL/glx.h>

#include "Body.h"

#include "RenderGlobals.h"
#include "ShipInterior.h"
#include "SoundSystem.h"
#include "wxImageLoader.h"

// Remote players are equipped as they join, also in headless runs: the
// files that need GL are loaded only when a context is current.

void Body::Init(int id, SoundSystem* sound) {
	playerId = id;
	bool gl = glContextCurrent();
	if (gl) {
		plasmaGun.Init("Models/plasmagun.obj", "Textures/plball_01.png", "Textures/plball_02.png",
		               "Textures/laserExplosion.png", "Textures/plasmamuzzleflashblend2.png");
		laserPistol.Init("Models/laserpistol.obj", "Textures/laserbolts.png", "",
		                 "Textures/laserExplosion.png", "Textures/pistolflashblend2.png");
		chaingun.Init("Models/chaingun.obj", "Textures/bullet.png", "", "Textures/muzzleflashblend.png",
		              "Textures/muzzleflashblend2.png");
	}
	setWeaponDefaults();
	if (sound && !gunSoundSource) sound->initSource(&gunSoundSource, SFX_PLASMA_GUN);
	if (maxShield >= 1 && shieldSphere.model.notLoaded) {
		shieldSphere.model.LoadData("Models/unitSphere.obj");
		Vector half = (bbMax - bbMin) * 0.5f;
		shieldSphere.modifyVertices((bbMin + bbMax) * 0.5f, half + half * 0.4f);
		shieldSphere.calculatePlanes();
		if (gl) {
			shieldSphere.model.Build();
			shieldTexture = loadImage("Textures/ether.bmp");
		}
	}
}

// The caller's modelview is at the eye. The model is textured and must
// hide its own far side, whatever the passes before left switched.
void Body::Draw() {
	if (!currentWeapon) return;
	glEnable(GL_LIGHTING);
	glEnable(GL_TEXTURE_2D);
	glEnable(GL_DEPTH_TEST);
	glDisable(GL_BLEND);
	glColor3f(1, 1, 1);
	if (interior) interior->setLights(1);
	currentWeapon->Draw();
}

// The glow fades over 30 ticks after a hit. A body's sphere records no
// hits, so the light sits at the body.
void Body::drawShield() {
	if (shield < 1 || shieldTimer > 30 || shieldSphere.model.notLoaded) return;
	float a = shieldTimer / 30.0f;
	if (a > 1) a = 1;
	glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
	glLightf(GL_LIGHT7, GL_QUADRATIC_ATTENUATION, 40 * a + 0.05f * (1 - a));
	if (shieldTexture) glBindTexture(GL_TEXTURE_2D, *shieldTexture);
	glPushMatrix();
	glTranslatef(pos.x, pos.y, pos.z);
	Vector l = shieldSphere.collisionPoint + shieldSphere.collisionNormal * (1 + 9 * a);
	float lp[4] = {l.x, l.y, l.z, 1};
	glLightfv(GL_LIGHT7, GL_POSITION, lp);
	float scroll = 0.005f * shieldScroll;
	glMatrixMode(GL_TEXTURE);
	glPushMatrix();
	glTranslatef(scroll, scroll, 0);
	glMatrixMode(GL_MODELVIEW);
	shieldSphere.model.Draw();
	glScalef(-1, -1, -1);	// the inside-out pass
	shieldSphere.model.Draw();
	glMatrixMode(GL_TEXTURE);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
	glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
}

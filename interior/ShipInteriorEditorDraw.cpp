// The interior as the editor shows it: the selection pulsing, light icons
// drawn through everything, blooms with their centres, the hull overlay,
// the enemies at their spawn points with their gun markers, the seat
// markers, the tool and the rubber band.
#include <GL/glew.h>

#include "ShipInterior.h"

#include "Body.h"
#include "Draw2D.h"
#include "Enemy.h"
#include "Model.h"
#include "RenderGlobals.h"

namespace {

bool shaderOn() { return useShader && programObject && glUseProgramObjectARB; }

}  // namespace

void ShipInterior::DrawEditor() {
	setLights(0);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
	if (shaderOn()) glUseProgramObjectARB(programObject);
	blinkPhase += 0.1f;
	for (platformCursor = platforms; platformCursor; platformCursor = platformCursor->next)
		platformCursor->DrawEditor(checkIfSelected(platformCursor), blinkPhase);
	for (pickupCursor = pickups; pickupCursor; pickupCursor = pickupCursor->next) pickupCursor->draw();
	// Each spawn shows its enemy standing where it will start; a selected
	// one blinks.
	for (InteriorEnemySpawn* s = enemySpawns; s; s = s->next) {
		Enemy* e = enemyDefinition(s);
		if (!checkIfSelected(s)) {
			e->Draw();
			continue;
		}
		// An exhaust drawn before leaves its additive blend behind.
		glBlendFunc(GL_SRC_ALPHA, GL_ONE);
		e->DrawEditor(blinkPhase);
	}
	if (shaderOn()) glUseProgramObjectARB(0);
	if (useOcclusionQuery) {
		glDepthMask(GL_FALSE);
		glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
		for (platformCursor = platforms; platformCursor; platformCursor = platformCursor->next)
			platformCursor->occlusionQuery();
		for (pickupCursor = pickups; pickupCursor; pickupCursor = pickupCursor->next) pickupCursor->occlusionQuery();
		for (InteriorEnemySpawn* s = enemySpawns; s; s = s->next)
			if (s->definition) s->definition->occlusionQuery();
		glDepthMask(GL_TRUE);
		glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	}

	glColor4f(1, 1, 1, 1);
	float face[16];
	viewerFacingMatrix(face);

	// Light icons, seen through the walls.
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glDisable(GL_LIGHTING);
	glDisable(GL_DEPTH_TEST);
	glEnable(GL_BLEND);
	glEnable(GL_TEXTURE_2D);
	glBindTexture(GL_TEXTURE_2D, lightIcon ? *lightIcon : 0);
	for (Light* l = lights; l; l = l->next) {
		if (checkIfSelected(l)) glColor4f(1, 1, 0.3f, 1);
		else glColor4f(1, 1, 1, 1);
		facingQuad(l->pos, 1.0f, face);
	}

	// Blooms with a red centre that shows even at intensity 0.
	glEnable(GL_DEPTH_TEST);
	glDepthMask(GL_FALSE);
	glBindTexture(GL_TEXTURE_2D, glowTexture);
	for (lightBloom* b = blooms; b; b = b->next) {
		glColor4f(b->intensity * b->colour.x, b->intensity * b->colour.y, b->intensity * b->colour.z, 1);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE);
		facingQuad(b->pos, b->bloomSize, face);
		glBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR);
		if (checkIfSelected(b)) glColor4f(1, 1, 0, 1);
		else glColor4f(1, 0, 0, 1);
		facingQuad(b->pos, 0.2f, face);
		glColor4f(1, 1, 1, 1);
	}
	glDepthMask(GL_TRUE);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glBindTexture(GL_TEXTURE_2D, 0);
	glEnable(GL_COLOR_MATERIAL);

	if (drawParent && parentModel) {
		glColor4f(1, 1, 1, 0.75f);
		glEnable(GL_BLEND);
		glPushMatrix();
		if (flipped) glRotatef(90, 0, 1, 0);
		parentModel->Draw();
		glPopMatrix();
		glDisable(GL_BLEND);
	}

	drawEnemyMarkers();
	glColor4f(0.3f, 0.3f, 1, 0.7f);
	DrawMarker(pilotMarker.pos, 0.02f, pilotMarker.scale * -1.0f, pilotMarker.scale);
	glColor4f(0.3f, 1, 0.3f, 0.7f);
	DrawMarker(exitMarker.pos, 0.02f, exitMarker.scale * -1.0f, exitMarker.scale);
	glColor4f(1, 1, 1, 1);
	glDisable(GL_COLOR_MATERIAL);
	glDisable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

	markerScale += 0.1f;
	fieldScroll += 0.01f;
	if (markerScale > 3.0f) markerScale = 0.5f;
}

// Gun markers in the enemy's frame (its exhausts show through Enemy::Draw
// on an unselected enemy); the markers' world places are refreshed for the
// tool. A spawn whose file gave no model shows as an orange box, brighter
// while selected.
void ShipInterior::drawEnemyMarkers() {
	for (InteriorEnemySpawn* s = enemySpawns; s; s = s->next) {
		Enemy* e = enemyDefinition(s);
		if (!e->mesh) {
			glColor4f(0.9f, 0.5f, 0.3f, checkIfSelected(s) ? 0.9f : 0.6f);
			DrawMarker(s->pos, 0.02f, s->bbMin, s->bbMax);
		}
		if (e->gunCount < 1) continue;
		glColor4f(0.9f, 0.5f, 0.3f, 0.7f);
		glPushMatrix();
		e->applyTransformMatrix();
		for (int i = 0; i < e->gunCount; i++) {
			const LevelMarker& m = e->gunMarkers[i];
			DrawMarker(m.offset, 0.02f, m.scale * -1.0f, m.scale);
		}
		glPopMatrix();
	}
}

void ShipInterior::drawTool(Vector cameraPos) {
	if (selected) setLights(0);
	drawToolAndBand(selected ? (selected->homePos - cameraPos).magnitude() / 10.0f : toolSize);
}

// Levels of detail in a real GL context: Build compiles a list per level
// and a rebuild or Free releases them; drawn far away, a reduced copy
// covers about the pixels the full mesh covers.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Model.h"

namespace {

const std::string LOD_DATA = std::string(TALVOK_DATA_DIR) + "/";
const int VW = 320, VH = 240;

// The view the coverage is measured in: the box centre straight ahead at
// the given distance, unlit and untextured, so only the outline counts.
void viewAt(const Model& m, float distance) {
	glViewport(0, 0, VW, VH);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glFrustum(-1, 1, -0.75, 0.75, 1, 20000);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glTranslatef(0, 0, -distance);
	glTranslatef(-m.lodCentre.x, -m.lodCentre.y, -m.lodCentre.z);
}

int coveredPixels() {
	std::vector<unsigned char> px((size_t)VW * VH * 4);
	glReadPixels(0, 0, VW, VH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
	int n = 0;
	for (size_t i = 0; i < px.size(); i += 4)
		if (px[i] + px[i + 1] + px[i + 2] > 0) n++;
	return n;
}

void clearAndSetUp() {
	glClearColor(0, 0, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	if (glUseProgramObjectARB) glUseProgramObjectARB(0);
	glDisable(GL_LIGHTING);
	glDisable(GL_TEXTURE_2D);
	glEnable(GL_DEPTH_TEST);
	glColor3f(1, 1, 1);
}

TEST(ModelLodGL, ListsPerLevelAreBuiltAndReleased) {
	Model m;
	m.Load((LOD_DATA + "Models/asteroid_colony.obj").c_str());
	ASSERT_GE(m.lodCount, 2);
	std::vector<unsigned int> lists;
	for (int l = 0; l < m.lodCount; l++) {
		EXPECT_TRUE(glIsList(m.lods[l].displayList)) << "level " << l;
		lists.push_back(m.lods[l].displayList);
	}
	m.Build();
	for (int l = 0; l < m.lodCount; l++) EXPECT_TRUE(glIsList(m.lods[l].displayList)) << "level " << l;
	// Names GL hands out again are in use again; the others are gone.
	for (unsigned int old : lists) {
		bool reused = old == m.displayList;
		for (int l = 0; l < m.lodCount; l++) reused = reused || old == m.lods[l].displayList;
		if (!reused) EXPECT_FALSE(glIsList(old));
	}
	lists.clear();
	for (int l = 0; l < m.lodCount; l++) lists.push_back(m.lods[l].displayList);
	m.Free();
	EXPECT_EQ(0, m.lodCount);
	for (unsigned int old : lists) EXPECT_FALSE(glIsList(old));
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

TEST(ModelLodGL, FarLevelsCoverWhatTheFullMeshCovers) {
	Model m;
	m.Load((LOD_DATA + "Models/asteroid_colony.obj").c_str());
	ASSERT_GE(m.lodCount, 2);
	// Pixels of the diagonal per unit of distance in this view: the
	// frustum's cot(fov / 2) is 2 / 1.5, over half the viewport's height.
	float pixelsAtOne = m.lodDiagonal * (2.0f / 1.5f) * 0.5f * (float)VH;
	struct Case {
		float diagonalPixels;
		float tolerance;	// share of the full mesh's coverage
	} cases[] = {{400.0f, 0.0f}, {220.0f, 0.12f}, {100.0f, 0.2f}, {40.0f, 0.3f}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.diagonalPixels);
		float distance = pixelsAtOne / c.diagonalPixels;
		int level = m.lodForPixels(c.diagonalPixels);
		if (c.tolerance == 0.0f) EXPECT_EQ(-1, level);
		else EXPECT_GE(level, 0);

		clearAndSetUp();
		viewAt(m, distance);
		glCallList(m.displayList);
		int full = coveredPixels();
		ASSERT_GT(full, 0);

		clearAndSetUp();
		viewAt(m, distance);
		m.drawForView();
		int reduced = coveredPixels();
		EXPECT_NEAR((float)full, (float)reduced, c.tolerance * (float)full + 1.0f) << "level " << level;
	}
	glEnable(GL_LIGHTING);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

}  // namespace

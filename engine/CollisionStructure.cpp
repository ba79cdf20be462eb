/*
 * Line-segment collision against triangle meshes, plus the mesh's break-up into eight pieces.
 * CollisionStructure keeps face planes on its model, builds a grid of faces for large meshes, and
 * caches a padded vertex box that rejects lines before any face is tested. testFace leaves its
 * crossing point in vectorMath.lastIntersection, and the hit loops copy it into collisionPoint
 * along with the face normal. The first-hit tests return the earliest face in order; the long
 * tests return the hit nearest the start. BoundaryCollision holds its own placed copy of a model's
 * vertices and faces, with planes and a grid built from them.
 */
#include <GL/glew.h>

#include "CollisionStructure.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "RenderGlobals.h"

namespace {

// Corner positions of a face; false when an index is out of range.
bool faceCorners(const std::vector<Vector>& v, const Face& f, Vector& a, Vector& b, Vector& c) {
	// Face indices count from 1. An index of 0 wraps to the largest size_t and fails the range
	// check, like any index past the last vertex.
	size_t n = v.size();
	size_t i0 = (size_t)(f.vertexIndex[0] - 1), i1 = (size_t)(f.vertexIndex[1] - 1), i2 = (size_t)(f.vertexIndex[2] - 1);
	if (i0 >= n || i1 >= n || i2 >= n) return false;
	a = v[i0];
	b = v[i1];
	c = v[i2];
	return true;
}

void facePlane(const std::vector<Vector>& v, Face& f, VectorMath& vm) {
	Vector p0, p1, p2;
	if (!faceCorners(v, f, p0, p1, p2)) return;
	// The corners go to face_normal as p0, p2, p1. A face whose corners are out of range keeps the
	// normal and distance it had.
	Vector n = face_normal(p0, p2, p1);
	n.normalize();
	f.normal = n;
	f.planeDistance = vm.plane_distance(n, p0);
}

}  // namespace

// ---------------------------------------------------------------- shipPieces

shipPieces::shipPieces() {
	for (int p = 0; p < 8; p++) {
		pieceList[p] = 0;
		pieceFaceCount[p] = 0;
	}
	// notBuilt starts true, so destroying pieces that were never compiled deletes no lists.
	notBuilt = true;
}

shipPieces::~shipPieces() {
	releaseLists();
}

void shipPieces::releaseLists() {
	if (notBuilt) return;
	for (int p = 0; p < 8; p++) {
		// Zeroing each id after deleting it means a second release deletes nothing.
		if (pieceList[p]) glDeleteLists(pieceList[p], 1);
		pieceList[p] = 0;
	}
	notBuilt = true;
}

bool shipPieces::isIntInList(const int* list, int count, int value) {
	// Negative values and a null list count as not found.
	if (value < 0 || !list) return false;
	for (int i = 0; i < count; i++)
		if (list[i] == value) return true;
	return false;
}

void shipPieces::split(const Model& model) {
	for (int p = 0; p < 8; p++) {
		// Each piece gets one face list per material, so compile can draw a piece material by
		// material.
		pieceFaces[p].assign((size_t)(model.numMaterials > 0 ? model.numMaterials : 0), std::vector<int>());
		pieceFaceCount[p] = 0;
		pieceCentre[p] = Vector();
	}
	Vector lo, hi;
	model.vertexBounds(lo, hi);
	Vector point[3], normal[3];
	for (int k = 0; k < 3; k++)
		for (int a = 0; a < 3; a++) {
			// r runs from 0.25 to 0.99925, so each cutting point lies inside the model's bounds,
			// at least a quarter of the way from the low corner on every axis. The normal
			// components run from -1 to 0.998.
			float r = (float)(rand() % 1000) * 0.75f / 1000.0f + 0.25f;
			point[k][a] = lo[a] + (hi[a] - lo[a]) * r;
		}
	for (int k = 0; k < 3; k++)
		for (int a = 0; a < 3; a++) normal[k][a] = (float)(rand() % 1000) / 1000.0f * 2.0f - 1.0f;

	Vector boxLo[8], boxHi[8];
	for (int m = 0; m < model.numMaterials; m++) {
		const Material& mat = model.materials[m];
		for (size_t r = 0; r < mat.faceRanges.size(); r++) {
			int first = mat.faceRanges[r][0] < 0 ? 0 : mat.faceRanges[r][0];
			int end = mat.faceRanges[r][1] > model.numFaces ? model.numFaces : mat.faceRanges[r][1];
			for (int f = first; f < end; f++) {
				size_t vi = (size_t)(model.faces[(size_t)f].vertexIndex[0] - 1);
				if (vi >= model.vertices.size()) continue;
				Vector P = model.vertices[vi];
				// Bit k is set when the face's first vertex lies on the positive side of plane k.
				// A face on the positive side of planes 0 and 2 only goes to piece 5; a face is
				// placed by its first vertex alone.
				int piece = 0;
				for (int k = 0; k < 3; k++) {
					Vector d = P - point[k];
					if (d.dot(d, normal[k]) > 0.0f) piece |= 1 << k;
				}
				// The first face of a piece starts that piece's box at its vertex; later faces
				// only widen it.
				if (pieceFaceCount[piece] == 0) {
					boxLo[piece] = boxHi[piece] = P;
				} else {
					for (int a = 0; a < 3; a++) {
						if (P[a] < boxLo[piece][a]) boxLo[piece][a] = P[a];
						if (P[a] > boxHi[piece][a]) boxHi[piece][a] = P[a];
					}
				}
				pieceFaces[piece][(size_t)m].push_back(f);
				pieceFaceCount[piece]++;
			}
		}
	}
	for (int p = 0; p < 8; p++) {
		// A piece's centre is the middle of the box around its faces' first vertices, and its
		// direction points from the model's origin toward that centre.
		if (pieceFaceCount[p] > 0) pieceCentre[p] = boxLo[p] + (boxHi[p] - boxLo[p]) * 0.5f;
		Vector d = pieceCentre[p];
		float len = d.magnitude();
		if (len > 1e-6f && std::isfinite(len)) {
			d.normalize();
		} else {
			// An empty piece (or one centred on the origin) has no direction
			// of its own: send it out along its octant so it never gets NaN.
			float s = 0.57735027f;
			// s is 1/sqrt(3), so the fallback has unit length: piece 6 goes along (-s, s, s).
			d = Vector((p & 1) ? s : -s, (p & 2) ? s : -s, (p & 4) ? s : -s);
		}
		pieceDirection[p] = d;
		// Each spin component comes from -50..49 scaled by 2.5/50, giving -2.5 to 2.45.
		for (int a = 0; a < 3; a++) pieceSpin[p][a] = (float)(rand() % 100 - 50) * 2.5f / 50.0f;
	}
}

void shipPieces::compile(const Model& model) {
	// Rebuilding replaces the eight lists rather than leaking them.
	releaseLists();
	// Tangent attributes are sent only with shaders and normal mapping on, both attribute
	// locations above 0, and the entry point loaded.
	bool tangents = useShader && useNormalMapping && tangent1Attrib > 0 && tangent2Attrib > 0 &&
	                glVertexAttrib3fARB != nullptr;
	for (int p = 0; p < 8; p++) {
		pieceList[p] = glGenLists(1);
		// A piece whose list could not be created keeps id 0 and is skipped, both here and in
		// releaseLists.
		if (!pieceList[p]) continue;
		glNewList(pieceList[p], GL_COMPILE);
		for (int m = 0; m < model.numMaterials && (size_t)m < pieceFaces[p].size(); m++) {
			const Material& mat = model.materials[m];
			const std::vector<int>& list = pieceFaces[p][(size_t)m];
			if (list.empty()) continue;
			setUpMaterial(mat, true);
			glBegin(GL_TRIANGLES);
			for (size_t i = 0; i < list.size(); i++) model.emitFace(model.faces[(size_t)list[i]], tangents);
			glEnd();
			endSphereMap(mat);
		}
		glEndList();
	}
	// The face lists are freed once compiled, so compiling again needs a fresh split first; init
	// runs the two in that order.
	for (int p = 0; p < 8; p++) {
		pieceFaces[p].clear();
		pieceFaces[p].shrink_to_fit();
	}
	notBuilt = false;
}

void shipPieces::init(const Model& model) {
	split(model);
	compile(model);
}

// ------------------------------------------------------- CollisionStructure

Matrix placementMatrix(Vector scale, Vector rotation) {
	// The product glRotatef(z) glRotatef(y) glRotatef(x) glScalef builds,
	// worked out here so that placing a mesh needs no GL context.
	const double toRad = 3.14159265358979323846 / 180.0;
	// Degrees are turned to radians for the standard library's cos and sin.
	double cz = cos(rotation.z * toRad), sz = sin(rotation.z * toRad);
	double cy = cos(rotation.y * toRad), sy = sin(rotation.y * toRad);
	double cx = cos(rotation.x * toRad), sx = sin(rotation.x * toRad);
	double rz[3][3] = {{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}};
	double ry[3][3] = {{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}};
	double rx[3][3] = {{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}};
	double zy[3][3], zyx[3][3];
	for (int r = 0; r < 3; r++)
		for (int c = 0; c < 3; c++) {
			zy[r][c] = 0;
			for (int k = 0; k < 3; k++) zy[r][c] += rz[r][k] * ry[k][c];
		}
	for (int r = 0; r < 3; r++)
		for (int c = 0; c < 3; c++) {
			zyx[r][c] = 0;
			for (int k = 0; k < 3; k++) zyx[r][c] += zy[r][k] * rx[k][c];
		}
	Matrix out;
	for (int i = 0; i < 16; i++) out.m[i] = 0.0f;
	float s[3] = {scale.x, scale.y, scale.z};
	for (int r = 0; r < 3; r++)
		for (int c = 0; c < 3; c++) out.m[r * 4 + c] = (float)(zyx[r][c] * s[c]);
	out.m[15] = 1.0f;
	return out;
}

void CollisionStructure::Load(const char* path) {
	Load(path, nullptr, nullptr, nullptr, nullptr);
}

void CollisionStructure::Load(const char* path, unsigned int* panel1, unsigned int* panel2,
                              unsigned int* panel3, unsigned int* panel4) {
	// Loading always ends in calculate_data, which compiles the pieces' GL lists.
	model.Load(path, panel1, panel2, panel3, panel4);
	calculate_data();
}

void CollisionStructure::calculatePlanes() {
	boundsTaken = false;	// the vertices may have been edited
	for (int i = 0; i < model.numFaces; i++) facePlane(model.vertices, model.faces[(size_t)i], vectorMath);
	// The grid now, with the mesh, so no test in play has to allocate.
	buildGrid();
}

void CollisionStructure::buildGrid() {
	// Smaller meshes (every ship's own shield sphere among them) keep the
	// loop: their grid would cost the load more than it saves in play.
	if (model.numFaces >= GRID_MIN_FACES)
		grid.build(model.vertices, model.faces, model.numFaces);
	else
		grid.clear();
	// The array addresses and face count are recorded so facesNear can tell when the arrays have
	// moved or changed size and rebuild the grid.
	gridTaken = true;
	gridVertices = model.vertices.data();
	gridFaces = model.faces.data();
	gridFaceCount = model.numFaces;
	// Room for every face is reserved so gathering candidates need not grow the vector during
	// play.
	if (grid.built()) nearFaces.reserve((size_t)model.numFaces);
}

void CollisionStructure::calculate_data() {
	calculatePlanes();
	pieces.init(model);
}

// Only normals and plane distances are placed; the stored vertices, bounds and grid stay as
// loaded.
void CollisionStructure::calculate_data(Vector scale, Vector rotation) {
	Matrix t = placementMatrix(scale, rotation);
	for (int i = 0; i < model.numFaces; i++) {
		Face& f = model.faces[(size_t)i];
		Vector p0, p1, p2;
		if (!faceCorners(model.vertices, f, p0, p1, p2)) continue;
		p0 = t * p0;
		p1 = t * p1;
		p2 = t * p2;
		Vector n = face_normal(p0, p2, p1);
		n.normalize();
		f.normal = n;
		f.planeDistance = vectorMath.plane_distance(n, p0);
	}
}

// The corner-angle test counts a point as inside when the angles to the
// corners add up to within pi/100 of a full turn. Each angle is at most the
// sum of the other two, so one edge must then subtend more than pi - pi/100:
// the point lies within length x tan(pi/200) / 2 < length / 100 of that edge.
// Anything farther from the corners' box than that (and the rounding) is
// outside.
static bool nearFace(Vector p, Vector a, Vector b, Vector c) {
	// The slack is 1.1% of the summed box extents, covering the angle test's pi/100 tolerance,
	// plus 1e-4 of the coordinates' size for rounding. Example: corners (0,0,0), (10,0,0) and
	// (0,10,0) give 20 x 0.011 + 21 x 1e-4, about 0.222, so a point at x = 10.3 is rejected.
	float slack = 0.0f, size = 1.0f;
	Vector lo, hi;
	for (int k = 0; k < 3; k++) {
		lo[k] = fminf(a[k], fminf(b[k], c[k]));
		hi[k] = fmaxf(a[k], fmaxf(b[k], c[k]));
		slack += hi[k] - lo[k];
		size += fabsf(lo[k]) + fabsf(hi[k]);
	}
	slack = slack * 0.011f + size * 1e-4f;
	for (int k = 0; k < 3; k++)
		if (!(p[k] >= lo[k] - slack && p[k] <= hi[k] + slack)) return false;
	return true;
}

bool CollisionStructure::testFace(int index, Vector start, Vector end) {
	const Face& f = model.faces[(size_t)index];
	// The plane first: it needs no corners, and most faces end there. The
	// result is that of intersect_polygon on the corners; the crossing is
	// kept as it keeps it.
	if (!vectorMath.intersect_plane(Vector(), Vector(), Vector(), start, end, f.normal, f.planeDistance))
		return false;
	Vector a, b, c;
	if (!faceCorners(model.vertices, f, a, b, c)) return false;
	// lastIntersection is set before the corner checks, so a miss can still leave it changed.
	Vector p = vectorMath.intersection_point(f.normal, start, end, f.planeDistance);
	vectorMath.lastIntersection = p;
	// The cheap box check runs first and spares most near misses the angle sums.
	return nearFace(p, a, b, c) && vectorMath.inside_polygon(p, a, b, c);
}

// Every crossing point lies on the line from start along the normalised
// end - start (intersection_point), wherever rounding puts it on that line;
// a face can only be hit near its corners' box, so within the vertex box
// grown by the same slack.
bool CollisionStructure::lineMissesMesh(Vector start, Vector end) {
	const std::vector<Vector>& v = model.vertices;
	// The box is recomputed when it was invalidated or the vertex array has moved or changed size.
	if (!boundsTaken || boundsData != v.data() || boundsCount != v.size()) {
		boundsTaken = true;
		boundsData = v.data();
		boundsCount = v.size();
		// An empty mesh or a non-finite vertex makes the box unusable; the test then never
		// rejects, and the faces decide.
		boundsUsable = !v.empty();
		float diagonal = 0.0f, size = 1.0f;
		for (size_t i = 0; i < v.size() && boundsUsable; i++) {
			for (int k = 0; k < 3; k++) {
				if (!std::isfinite(v[i][k])) boundsUsable = false;
				// The first vertex starts the box on each axis.
				if (i == 0 || v[i][k] < boundsLo[k]) boundsLo[k] = v[i][k];
				if (i == 0 || v[i][k] > boundsHi[k]) boundsHi[k] = v[i][k];
			}
		}
		for (int k = 0; boundsUsable && k < 3; k++) {
			diagonal += boundsHi[k] - boundsLo[k];
			size += fabsf(boundsLo[k]) + fabsf(boundsHi[k]);
		}
		float slack = diagonal * 0.011f + size * 1e-4f;
		for (int k = 0; k < 3; k++) {
			boundsLo[k] -= slack;
			boundsHi[k] += slack;
		}
	}
	if (!boundsUsable) return false;
	Vector dir = end - start;
	dir.normalize();
	// The range is unbounded both ways because the crossing is found on the whole line through
	// start, not only between start and end.
	double t0 = -1e300, t1 = 1e300;
	for (int k = 0; k < 3; k++) {
		double s = start[k], d = dir[k];
		if (!std::isfinite(s) || !std::isfinite(d)) return false;
		if (d == 0.0) {
			// A line parallel to an axis misses when its start lies outside the box on that axis.
			// For example, d.y = 0 with start.y above boundsHi.y rejects at once.
			if (s < boundsLo[k] || s > boundsHi[k]) return true;
			continue;
		}
		double a = (boundsLo[k] - s) / d, b = (boundsHi[k] - s) / d;
		if (a > b) std::swap(a, b);
		if (a > t0) t0 = a;
		if (b < t1) t1 = b;
	}
	// The slabs leave an empty range exactly when the line passes outside the box.
	return t0 > t1;
}

const std::vector<int>* CollisionStructure::facesNear(Vector start, Vector end) {
	if (!gridTaken || gridVertices != model.vertices.data() || gridFaces != model.faces.data() ||
	    gridFaceCount != model.numFaces)
		buildGrid();
	// A null result sends the caller to the loop over all faces.
	return grid.gather(start, end, nearFaces) ? &nearFaces : nullptr;
}

int CollisionStructure::collision_test(Vector start, Vector delta) {
	Vector end = start + delta;
	if (lineMissesMesh(start, end)) return 0;
	// The grid gives the faces the loop below could hit, in its order.
	if (const std::vector<int>* near = facesNear(start, end))
		return collision_test(start, delta, near->data(), (int)near->size());
	// First hit in face order wins; the face normal and crossing are kept for the caller.
	for (int i = 0; i < model.numFaces; i++) {
		if (testFace(i, start, end)) {
			collisionNormal = model.faces[(size_t)i].normal;
			collisionPoint = vectorMath.lastIntersection;
			return 1;
		}
	}
	return 0;
}

int CollisionStructure::collision_test(Vector start, Vector delta, const int* list, int count) {
	// A null list hits nothing.
	if (!list) return 0;
	Vector end = start + delta;
	for (int k = 0; k < count; k++) {
		int i = list[k];
		// Face lists come from cache files: skip indices that name no face.
		if (i < 0 || i >= model.numFaces) continue;
		if (testFace(i, start, end)) {
			collisionNormal = model.faces[(size_t)i].normal;
			collisionPoint = vectorMath.lastIntersection;
			return 1;
		}
	}
	return 0;
}

int CollisionStructure::longCollision_test(Vector start, Vector delta) {
	Vector end = start + delta;
	if (lineMissesMesh(start, end)) return 0;
	if (const std::vector<int>* near = facesNear(start, end))
		return longCollision_test(start, delta, near->data(), (int)near->size());
	int hit = 0;
	for (int i = 0; i < model.numFaces; i++) {
		if (!testFace(i, start, end)) continue;
		Vector p = vectorMath.lastIntersection;
		// Only a strictly nearer crossing replaces the kept one, so a tie keeps the earlier face.
		if (!hit || (collisionPoint - start).magnitude() > (p - start).magnitude()) {
			collisionNormal = model.faces[(size_t)i].normal;
			collisionPoint = p;
		}
		hit = 1;
	}
	return hit;
}

int CollisionStructure::longCollision_test(Vector start, Vector delta, const int* list, int count) {
	Vector end = start + delta;
	int hit = 0;
	// A null list gives no hits. This form skips the box rejection and tests only the listed
	// faces.
	for (int k = 0; k < count && list; k++) {
		int i = list[k];
		if (i < 0 || i >= model.numFaces) continue;
		if (!testFace(i, start, end)) continue;
		Vector p = vectorMath.lastIntersection;
		if (!hit || (collisionPoint - start).magnitude() > (p - start).magnitude()) {
			collisionNormal = model.faces[(size_t)i].normal;
			collisionPoint = p;
		}
		hit = 1;
	}
	return hit;
}

void CollisionStructure::modifyVertices(Vector offset, Vector scale) {
	// Both caches are marked stale because the vertices move; face planes are not recalculated
	// here.
	boundsTaken = false;
	gridTaken = false;
	for (int i = 0; i < model.numVerts; i++) {
		Vector& v = model.vertices[(size_t)i];
		// Scale comes before offset on each axis: v = (1, 2, 3), scale (2, 2, 2) and offset (10,
		// 0, 0) give (12, 4, 6).
		v = Vector(v.x * scale.x + offset.x, v.y * scale.y + offset.y, v.z * scale.z + offset.z);
	}
}

void CollisionStructure::Rebuild() {
	model.Build();	// Build deletes the previous list itself
	// The planes, grid and pieces are worked out again from the rebuilt model.
	calculate_data();
}

void CollisionStructure::updateFrames(unsigned int* handle) {
	for (int i = 0; i < model.numMaterials; i++)
		if (model.materials[i].panelScreen) model.materials[i].texture = handle;
}

void CollisionStructure::DrawFull() {
	const Model& md = model;
	// Immediate mode, one GL_TRIANGLES batch per material, with no tangents; face ranges are
	// clipped to the model's faces.
	for (int m = 0; m < md.numMaterials; m++) {
		const Material& mat = md.materials[m];
		if (mat.hasTexture && mat.texture) glBindTexture(GL_TEXTURE_2D, *mat.texture);
		glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, mat.ambient);
		glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, mat.diffuse);
		glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, mat.specular);
		glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, mat.shininess);
		glBegin(GL_TRIANGLES);
		for (size_t r = 0; r < mat.faceRanges.size(); r++) {
			int first = mat.faceRanges[r][0] < 0 ? 0 : mat.faceRanges[r][0];
			int end = mat.faceRanges[r][1] > md.numFaces ? md.numFaces : mat.faceRanges[r][1];
			for (int i = first; i < end; i++) md.emitFace(md.faces[(size_t)i], false);
		}
		glEnd();
	}
}

// -------------------------------------------------------- BoundaryCollision

void BoundaryCollision::Load(const Model* model, Vector scale, Vector rotation) {
	// Loading and recalculating are the same work.
	recalculate(model, scale, rotation);
}

void BoundaryCollision::recalculate(const Model* model, Vector scale, Vector rotation) {
	recalculate(model, placementMatrix(scale, rotation));
}

void BoundaryCollision::recalculate(const Model* model, const Matrix& transform) {
	// Everything is cleared first, so a null model leaves an empty boundary that hits nothing.
	vertices.clear();
	faces.clear();
	numFaces = 0;
	grid.clear();
	if (!model) return;
	vertices.reserve((size_t)model->numVerts);
	// The vertices are placed once and stored, so tests here need no transform.
	for (int i = 0; i < model->numVerts; i++) vertices.push_back(transform * model->vertices[(size_t)i]);
	faces.assign(model->faces.begin(), model->faces.begin() + model->numFaces);
	numFaces = model->numFaces;
	calculate_data();
}

void BoundaryCollision::calculate_data() {
	for (int i = 0; i < numFaces; i++) facePlane(vertices, faces[(size_t)i], vectorMath);
	// The grid is built whatever the face count, unlike CollisionStructure's.
	grid.build(vertices, faces, numFaces);
}

const std::vector<int>* BoundaryCollision::facesNear(Vector start, Vector end) const {
	if (grid.gather(start, end, candidates)) return &candidates;
	// With no grid answer, every face index from 0 to numFaces - 1 becomes a candidate.
	candidates.resize((size_t)numFaces);
	for (int i = 0; i < numFaces; i++) candidates[(size_t)i] = i;
	return &candidates;
}

bool BoundaryCollision::corners(const Face& f, Vector& a, Vector& b, Vector& c) const {
	return faceCorners(vertices, f, a, b, c);
}

int BoundaryCollision::collision_test(Vector start, Vector delta) {
	Vector end = start + delta;
	// Candidates come in the grid's order, and the first face crossed is taken.
	const std::vector<int>& near = *facesNear(start, end);
	for (int i : near) {
		const Face& f = faces[(size_t)i];
		Vector a, b, c;
		if (!corners(f, a, b, c)) continue;
		if (vectorMath.intersect_polygon(a, b, c, start, end, f.normal, f.planeDistance)) {
			collisionNormal = f.normal;
			collisionPoint = vectorMath.lastIntersection;
			return 1;
		}
	}
	return 0;
}

int BoundaryCollision::threadSafe_collision_test(Vector start, Vector delta) const {
	Vector end = start + delta;
	const std::vector<int>& near = *facesNear(start, end);
	for (int i : near) {
		const Face& f = faces[(size_t)i];
		Vector a, b, c;
		if (!corners(f, a, b, c)) continue;
		// This form stores no normal or point, only whether a face is crossed.
		if (vectorMath.threadSafe_intersect_polygon(a, b, c, start, end, f.normal, f.planeDistance)) return 1;
	}
	return 0;
}

int BoundaryCollision::longCollision_test(Vector start, Vector delta) {
	Vector end = start + delta;
	int hit = 0;
	const std::vector<int>& near = *facesNear(start, end);
	for (int i : near) {
		const Face& f = faces[(size_t)i];
		Vector a, b, c;
		if (!corners(f, a, b, c)) continue;
		if (!vectorMath.intersect_polygon(a, b, c, start, end, f.normal, f.planeDistance)) continue;
		Vector p = vectorMath.lastIntersection;
		// The crossing nearest start is kept; ties keep the earlier candidate.
		if (!hit || (collisionPoint - start).magnitude() > (p - start).magnitude()) {
			collisionNormal = f.normal;
			collisionPoint = p;
		}
		hit = 1;
	}
	return hit;
}

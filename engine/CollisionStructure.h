#ifndef TALVOK_COLLISIONSTRUCTURE_H
#define TALVOK_COLLISIONSTRUCTURE_H

#include <vector>

#include "FaceGrid.h"
#include "Matrix.h"
#include "Model.h"
#include "Vector.h"
#include "VectorMath.h"

// The eight debris pieces of a mesh: three random cuts sort the faces into
// eight groups, each compiled into its own display list.
class shipPieces {
public:
	unsigned int pieceList[8];	// display list per piece (0 when none)
	Vector pieceCentre[8];		// centre of the piece's box, model coordinates
	Vector pieceDirection[8];	// unit direction the piece flies out in
	Vector pieceSpin[8];		// degrees per frame about x, y, z
	bool notBuilt;			// true until init built the lists
	int pieceFaceCount[8];		// faces sorted into each piece
	std::vector<std::vector<int> > pieceFaces[8];	// working lists [piece][material], only during init

	shipPieces();
	~shipPieces();
	shipPieces(const shipPieces&) = delete;
	shipPieces& operator=(const shipPieces&) = delete;

	// split (headless: cuts, centres, directions, spins) then compile (GL).
	void init(const Model& model);
	void split(const Model& model);
	void compile(const Model& model);
	void releaseLists();
	static bool isIntInList(const int* list, int count, int value);
};

// Rz Ry Rx S (rotation in degrees), the transform drawing builds with GL
// rotations about z, y and x and a scale: every placed collision mesh is
// transformed by it. Pure arithmetic, no GL context needed.
Matrix placementMatrix(Vector scale, Vector rotation);

// A model with the plane of every face: segment queries in model space.
class CollisionStructure {
public:
	static const int GRID_MIN_FACES = 1024;	// fewer faces: tested by the loop over all of them

	Model model;		// the mesh
	VectorMath vectorMath;	// its lastIntersection is the last plane crossing
	Vector collisionNormal;	// face normal of the last reported hit
	Vector collisionPoint;	// point of the last reported hit
	shipPieces pieces;	// debris pieces

	CollisionStructure() {}

	void Load(const char* path);
	void Load(const char* path, unsigned int* panel1, unsigned int* panel2,
	          unsigned int* panel3, unsigned int* panel4);
	void calculate_data();
	// Face planes only (no debris lists): needs no GL context.
	void calculatePlanes();
	void calculate_data(Vector scale, Vector rotation);
	int collision_test(Vector start, Vector delta);
	int collision_test(Vector start, Vector delta, const int* list, int count);
	int longCollision_test(Vector start, Vector delta);
	// The nearest hit among the listed faces (0-based indices).
	int longCollision_test(Vector start, Vector delta, const int* list, int count);
	void modifyVertices(Vector offset, Vector scale);
	void Rebuild();
	void updateFrames(unsigned int* handle);
	void DrawFull();

private:
	// Box of every vertex, grown by the slack of the corner-angle test, so
	// a line that misses it cannot hit a face. Taken lazily; valid while
	// the vertex array is the one it was taken from.
	bool boundsTaken = false;
	bool boundsUsable = false;
	const Vector* boundsData = nullptr;
	size_t boundsCount = 0;
	Vector boundsLo, boundsHi;

	// The faces by region, for the tests over the whole mesh. Built with
	// the planes (or on the first test after the arrays changed); valid
	// while the arrays are the ones it was built from and the vertices
	// have not been changed since.
	FaceGrid grid;
	bool gridTaken = false;
	const Vector* gridVertices = nullptr;
	const Face* gridFaces = nullptr;
	int gridFaceCount = 0;
	std::vector<int> nearFaces;	// facesNear's answer

	bool testFace(int index, Vector start, Vector end);
	bool lineMissesMesh(Vector start, Vector end);
	void buildGrid();
	// The faces a segment may hit, ascending; null when every face must be
	// tested (a small mesh, or a segment the grid cannot walk).
	const std::vector<int>* facesNear(Vector start, Vector end);
};

// A scaled and rotated copy of a model's vertices and faces (interior
// platforms); tested in the copy's coordinates.
class BoundaryCollision {
public:
	int numFaces;		// faces of the copy
	VectorMath vectorMath;	// segment-triangle test object
	std::vector<Vector> vertices;	// transformed model vertices
	std::vector<Face> faces;	// model faces with the transformed planes
	Vector collisionNormal;	// face normal of the last reported hit
	Vector collisionPoint;	// point of the last reported hit
	FaceGrid grid;		// the faces by region, built with the planes

	BoundaryCollision() : numFaces(0) {}

	void Load(const Model* model, Vector scale, Vector rotation);
	void recalculate(const Model* model, Vector scale, Vector rotation);
	// Builds the copy from an explicit matrix (no GL needed).
	void recalculate(const Model* model, const Matrix& transform);
	void calculate_data();
	int collision_test(Vector start, Vector delta);
	int threadSafe_collision_test(Vector start, Vector delta) const;
	int longCollision_test(Vector start, Vector delta);

	// The faces a segment may hit, in face order: through the grid, or all
	// of them. Valid until the next query.
	const std::vector<int>* facesNear(Vector start, Vector end) const;

private:
	mutable std::vector<int> candidates;	// facesNear's answer
	bool corners(const Face& f, Vector& a, Vector& b, Vector& c) const;
};

#endif

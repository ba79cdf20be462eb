// The docking-station model export: the faces of a capital ship's hull that
// lie in its docking bays, written as a model of their own.
#include "ShipInterior.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "Model.h"
#include "TextFields.h"

namespace {

// The name and number make the output paths, Models/docking_station1.obj and
// Models/docking_station1.mtl, and also the mtllib line inside the .obj, so the model always names
// its own material file.
const char* const stationName = "docking_station";
const char* const stationNumber = "1";
// Points nearer than this are one point, and the same value is the edge of a grid cell, so any
// match lies at most one cell away on each axis.
const float sameDistance = 0.01f;

// Points kept in insertion order, found again by the first one nearer than
// 0.01: a grid of 0.01 cells answers what a walk over the list would, for
// the carrier's hundred thousand corners.
class PointList {
public:
	// Insertion order is the written order: the point at index i is referred to as i+1 in the
	// model's face lines.
	std::vector<Vector> points;

	// Searches the 27 cells around v and keeps the lowest matching index, the same answer a walk
	// from the start of the list would give; -1 when nothing lies within sameDistance.
	int find(Vector v) const {
		long long cx = cell(v.x), cy = cell(v.y), cz = cell(v.z);
		int best = -1;
		for (long long dx = -1; dx <= 1; dx++)
			for (long long dy = -1; dy <= 1; dy++)
				for (long long dz = -1; dz <= 1; dz++) {
					auto it = grid.find(key(cx + dx, cy + dy, cz + dz));
					if (it == grid.end()) continue;
					for (int i : it->second)
						if ((best < 0 || i < best) && (points[(size_t)i] - v).magnitude() < sameDistance) best = i;
				}
		return best;
	}
	// Appends even when a near point already exists; addUnlessPresent is the merging entry.
	int add(Vector v) {
		points.push_back(v);
		int i = (int)points.size() - 1;
		grid[key(cell(v.x), cell(v.y), cell(v.z))].push_back(i);
		return i;
	}
	int addUnlessPresent(Vector v) {
		int i = find(v);
		return i >= 0 ? i : add(v);
	}

private:
	std::unordered_map<long long, std::vector<int> > grid;
	// Floors, so negatives go down: 0.015 gives cell 1 and -0.005 gives cell -1.
	static long long cell(float f) { return (long long)floorf(f / sameDistance); }
	// Keeps the low 21 bits of each cell coordinate. Cells that differ by a multiple of 2^21 share
	// a key, but the distance test in find still separates their points.
	static long long key(long long x, long long y, long long z) {
		return ((x & 0x1fffff) << 42) ^ ((y & 0x1fffff) << 21) ^ (z & 0x1fffff);
	}
};

// The face's index arrays stay zero until every point has been added and they can be resolved.
struct ChosenFace {
	int face;		// hull face index
	int material;	// -1 when no material claims it
	int v[3], t[3], n[3];	// 1-based indices into the written lists
};

// Reaches the two writers through their void* context, so the hull must outlive both saves.
struct Export {
	const Model* hull;
	PointList vertices, texCoords, normals;
	std::vector<ChosenFace> faces;
	std::vector<int> usedMaterials;	// in order of first use
};

// Writes one block per material in order of first use; the texture is named by its base name only.
// False when the stream reports an error.
bool writeMaterials(FILE* f, void* context) {
	const Export& x = *static_cast<const Export*>(context);
	for (int m : x.usedMaterials) {
		const Material& mat = x.hull->materials[m];
		fprintf(f, "newmtl %s\n", mat.name);
		fprintf(f, "Ka %f %f %f\n", mat.ambient[0], mat.ambient[1], mat.ambient[2]);
		fprintf(f, "Kd %f %f %f\n", mat.diffuse[0], mat.diffuse[1], mat.diffuse[2]);
		fprintf(f, "Ks %f %f %f\n", mat.specular[0], mat.specular[1], mat.specular[2]);
		fprintf(f, "Ns %f\n", mat.shininess);
		if (mat.hasTexture) fprintf(f, "map_Kd %s\n", baseName(mat.texturePath));
	}
	return !ferror(f);
}

// The v, vt and vn lists are written in PointList order, so the 1-based face indices line up. A
// usemtl line is written only when the material changes, which relies on the sort grouping faces
// by material.
bool writeModel(FILE* f, void* context) {
	const Export& x = *static_cast<const Export*>(context);
	fprintf(f, "mtllib %s%s.mtl\n", stationName, stationNumber);
	for (const Vector& v : x.vertices.points) fprintf(f, "v %f %f %f\n", v.x, v.y, v.z);
	for (const Vector& t : x.texCoords.points) fprintf(f, "vt %f %f\n", t.x, t.y);
	for (const Vector& n : x.normals.points) fprintf(f, "vn %f %f %f\n", n.x, n.y, n.z);
	int current = -1;
	for (const ChosenFace& c : x.faces) {
		// Faces no material claims come first, under no material at all.
		if (c.material != current) {
			current = c.material;
			fprintf(f, "usemtl %s\n", x.hull->materials[current].name);
		}
		fprintf(f, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", c.v[0], c.t[0], c.n[0], c.v[1], c.t[1], c.n[1], c.v[2],
		        c.t[2], c.n[2]);
	}
	return !ferror(f);
}

// Face indices are 1-based: 1 through count are valid.
bool validIndex(int i, size_t count) { return i >= 1 && (size_t)i <= count; }

}  // namespace

// Every shipModel: line loads into the same hull, and each dockingStation: line adds a marker from
// a centre and a half size. False only when the file cannot be opened; otherwise the result of the
// saves.
bool ShipInterior::loadDockingMarkers(const char* shipFile) {
	FILE* ship = shipFile ? fopen(shipFile, "r") : nullptr;
	if (!ship) return false;
	Model hull;
	char line[256];
	while (fgets(line, sizeof(line), ship)) {
		const char* at = strstr(line, "shipModel:");
		if (at) {
			char path[256];
			FieldReader r(at + strlen("shipModel:"));
			if (r.readWord(path, sizeof(path))) hull.LoadData(path);
		}
		at = strstr(line, "dockingStation:");
		if (at) {
			Vector centre, half;
			FieldReader r(at + strlen("dockingStation:"));
			r.readVector(&centre);
			r.readVector(&half);
			addDockingMarker(centre, half);
		}
	}
	fclose(ship);

	Export x;
	x.hull = &hull;
	// Hull vertices inside the bays.
	for (LevelMarker* area = dockingAreas; area; area = area->next)
		for (const Vector& v : hull.vertices)
			if (isPointInsideDockingArea(area, v)) x.vertices.addUnlessPresent(v);

	// Faces touching a chosen vertex; their corners join the chosen ones,
	// so the cut grows through shared corners to later faces.
	std::vector<int> chosenAt(hull.faces.size(), -1);
	// A face with any corner index out of range is skipped whole. Its first corner that is already
	// chosen takes all three corners in, and the break adds the face once.
	for (size_t fi = 0; fi < hull.faces.size(); fi++) {
		const Face& face = hull.faces[fi];
		bool valid = true;
		for (int c = 0; c < 3; c++)
			valid = valid && validIndex(face.vertexIndex[c], hull.vertices.size()) &&
			        validIndex(face.texCoordIndex[c], hull.texCoords.size()) &&
			        validIndex(face.normalIndex[c], hull.normals.size());
		if (!valid) continue;
		for (int c = 0; c < 3; c++) {
			if (x.vertices.find(hull.vertices[(size_t)face.vertexIndex[c] - 1]) < 0) continue;
			for (int k = 0; k < 3; k++) {
				x.vertices.addUnlessPresent(hull.vertices[(size_t)face.vertexIndex[k] - 1]);
				x.texCoords.addUnlessPresent(hull.texCoords[(size_t)face.texCoordIndex[k] - 1]);
				x.normals.addUnlessPresent(hull.normals[(size_t)face.normalIndex[k] - 1]);
			}
			// chosenAt is read only by the material pass, before the sort reorders x.faces.
			chosenAt[fi] = (int)x.faces.size();
			x.faces.push_back({(int)fi, -1, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
			break;
		}
	}

	// Materials by their face ranges, in material order.
	for (int m = 0; m < hull.numMaterials; m++) {
		const Material& mat = hull.materials[m];
		for (const std::array<int, 2>& range : mat.faceRanges) {
			int end = std::min(range[1], (int)hull.faces.size());
			for (int fi = std::max(range[0], 0); fi < end; fi++) {
				if (chosenAt[(size_t)fi] < 0) continue;
				x.faces[(size_t)chosenAt[(size_t)fi]].material = m;
				if (std::find(x.usedMaterials.begin(), x.usedMaterials.end(), m) == x.usedMaterials.end())
					x.usedMaterials.push_back(m);
			}
		}
	}
	// Stable, so hull order holds within each material, and -1 sorts first.
	std::stable_sort(x.faces.begin(), x.faces.end(),
	                 [](const ChosenFace& a, const ChosenFace& b) { return a.material < b.material; });
	for (ChosenFace& c : x.faces) {
		const Face& face = hull.faces[(size_t)c.face];
		for (int k = 0; k < 3; k++) {
			// find returns the merged point, so a corner matching point 0 is written as 1.
			c.v[k] = 1 + x.vertices.find(hull.vertices[(size_t)face.vertexIndex[k] - 1]);
			c.t[k] = 1 + x.texCoords.find(hull.texCoords[(size_t)face.texCoordIndex[k] - 1]);
			c.n[k] = 1 + x.normals.find(hull.normals[(size_t)face.normalIndex[k] - 1]);
		}
	}

	char objPath[64], mtlPath[64];
	snprintf(objPath, sizeof(objPath), "Models/%s%s.obj", stationName, stationNumber);
	snprintf(mtlPath, sizeof(mtlPath), "Models/%s%s.mtl", stationName, stationNumber);
	// Both files are attempted even when the first save fails; true only if both succeed.
	bool ok = saveFileAtomically(mtlPath, writeMaterials, &x);
	return saveFileAtomically(objPath, writeModel, &x) && ok;
}

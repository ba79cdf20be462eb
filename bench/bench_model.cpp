// OBJ parse time against tinyobjloader on the same generated files (an
// ordinary mesh, and one with thousands of materials), and the cost of one
// segment query against a mesh of more than 20,000 triangles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>
#include <cstdlib>
#include <map>

#include "CollisionStructure.h"
#include "Model.h"

#ifdef TALVOK_HAVE_TINYOBJLOADER
#include <tiny_obj_loader.h>
#endif

namespace {

// Generated files live in /tmp only for the run.
std::vector<std::string> scratch;

// Walks the list backwards, because each writer pushes the directory before its two files: the
// files are removed first, so the directory is empty when its turn comes.
void removeScratch() {
	for (size_t i = scratch.size(); i-- > 0;) remove(scratch[i].c_str());
}

// UV sphere with two materials, written in the v/t/n form our models use.
std::string writeSphere(const std::string& dir, const char* name, int slices, int stacks) {
	// Writes a grid of (stacks+1) x (slices+1) points and two triangles per cell, 2 x slices x
	// stacks faces in all. Positions, texture coordinates and normals are written in the same grid
	// order, so one index serves all three.
	std::string obj = dir + "/" + name + ".obj";
	std::string mtl = dir + "/" + name + ".mtl";
	FILE* m = fopen(mtl.c_str(), "w");
	// A file that cannot be opened yields an empty path, and nothing is added to the scratch list.
	if (!m) return "";
	fprintf(m, "newmtl north\nKa 0.2 0.2 0.2\nKd 0.8 0.8 0.8\nKs 0.5 0.5 0.5\nNs 20\n\n");
	fprintf(m, "newmtl south\nKa 0.2 0.2 0.2\nKd 0.8 0.4 0.4\nKs 0.5 0.5 0.5\nNs 20\n");
	fclose(m);
	FILE* f = fopen(obj.c_str(), "w");
	if (!f) return "";
	fprintf(f, "mtllib %s.mtl\no sphere\n", name);
	for (int j = 0; j <= stacks; j++)
		for (int i = 0; i <= slices; i++) {
			double phi = M_PI * j / stacks, th = 2 * M_PI * i / slices;
			fprintf(f, "v %f %f %f\n", 10 * sin(phi) * cos(th), 10 * cos(phi), 10 * sin(phi) * sin(th));
		}
	for (int j = 0; j <= stacks; j++)
		for (int i = 0; i <= slices; i++) fprintf(f, "vt %f %f\n", (double)i / slices, 1.0 - (double)j / stacks);
	for (int j = 0; j <= stacks; j++)
		for (int i = 0; i <= slices; i++) {
			double phi = M_PI * j / stacks, th = 2 * M_PI * i / slices;
			fprintf(f, "vn %f %f %f\n", sin(phi) * cos(th), cos(phi), sin(phi) * sin(th));
		}
	for (int j = 0; j < stacks; j++) {
		// Rows from 0 take "north" and rows from stacks / 2 take "south". With 71 stacks the
		// switch comes at row 35.
		if (j == 0) fprintf(f, "usemtl north\n");
		if (j == stacks / 2) fprintf(f, "usemtl south\n");
		for (int i = 0; i < slices; i++) {
			// OBJ indices start at 1 and a row holds slices + 1 points. With 400 slices, cell
			// (0,0) gives a = 1, b = 2, d = 402 (the point below a) and c = 403 (the point below
			// b).
			int a = j * (slices + 1) + i + 1, b = a + 1, c = a + slices + 2, d = a + slices + 1;
			fprintf(f, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, d, d, d, b, b, b);
			fprintf(f, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", b, b, b, d, d, d, c, c, c);
		}
	}
	fclose(f);
	// The cleanup is registered once, at the first successful write, since the list is empty only
	// until then.
	if (scratch.empty()) atexit(removeScratch);
	scratch.push_back(dir);
	scratch.push_back(mtl);
	scratch.push_back(obj);
	return obj;
}

// One triangle per material, each after its own usemtl: the material lookup
// dominates the load. Past MODEL_MAX_MATERIALS the blocks are read but not
// kept, so the 20,000 case also measures the unused-name path.
std::string writeManyMaterials(const std::string& dir, int count) {
	std::string name = "mats" + std::to_string(count);
	std::string obj = dir + "/" + name + ".obj";
	std::string mtl = dir + "/" + name + ".mtl";
	FILE* m = fopen(mtl.c_str(), "w");
	if (!m) return "";
	// Names are zero-padded to five digits, so each of the count blocks gets its own name. The
	// diffuse red cycles through 0.0 to 0.9.
	for (int i = 0; i < count; i++) fprintf(m, "newmtl mat_%05d\nKd 0.%d 0.5 0.5\nNs 20\n\n", i, i % 10);
	fclose(m);
	FILE* f = fopen(obj.c_str(), "w");
	if (!f) return "";
	fprintf(f, "mtllib %s.mtl\no many\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n", name.c_str());
	// Every face reuses the same three points, so the face count equals count while the vertex
	// data stays tiny.
	for (int i = 0; i < count; i++) fprintf(f, "usemtl mat_%05d\nf 1/1/1 2/1/1 3/1/1\n", i);
	fclose(f);
	if (scratch.empty()) atexit(removeScratch);
	scratch.push_back(dir);
	scratch.push_back(mtl);
	scratch.push_back(obj);
	return obj;
}

// Keeps one file per count for the whole process. A failed write leaves an empty entry, so the
// next call tries again.
const std::string& manyMaterialsFile(int count) {
	static std::map<int, std::string> paths;
	std::string& path = paths[count];
	if (path.empty()) {
		// mkdtemp fills in the X's of tmpl in place and returns it. The path is copied into a
		// string before tmpl goes out of scope.
		char tmpl[] = "/tmp/talvok_bench_XXXXXX";
		const char* dir = mkdtemp(tmpl);
		if (dir) path = writeManyMaterials(dir, count);
	}
	return path;
}

const std::string& bigFile() {
	static std::string path;
	if (path.empty()) {
		char tmpl[] = "/tmp/talvok_bench_XXXXXX";
		const char* dir = mkdtemp(tmpl);
		// 2 x 400 x 300 = 240,000 faces, the count the load checks.
		if (dir) path = writeSphere(dir, "big", 400, 300);	// 240,000 triangles
	}
	return path;
}

// Installed as modelTextureLoader before the loads; it does no work and hands back no handle.
unsigned int* noTexture(const char*, int) { return nullptr; }

void BM_ModelLoadData(benchmark::State& state) {
	modelTextureLoader = noTexture;
	const std::string& path = bigFile();
	for (auto _ : state) {
		Model m;
		m.LoadData(path.c_str());
		benchmark::DoNotOptimize(m.numFaces);
		// A wrong count ends the run as an error rather than timing a broken parse.
		if (m.numFaces != 240000) state.SkipWithError("wrong face count");
	}
}
BENCHMARK(BM_ModelLoadData)->Unit(benchmark::kMillisecond);

#ifdef TALVOK_HAVE_TINYOBJLOADER
void BM_TinyObjLoader(benchmark::State& state) {
	const std::string& path = bigFile();
	// The base directory keeps its trailing slash. The final true asks tinyobjloader to
	// triangulate.
	std::string dir = path.substr(0, path.rfind('/') + 1);
	for (auto _ : state) {
		tinyobj::attrib_t attrib;
		std::vector<tinyobj::shape_t> shapes;
		std::vector<tinyobj::material_t> materials;
		std::string warn, err;
		bool ok = tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, path.c_str(), dir.c_str(), true);
		benchmark::DoNotOptimize(shapes.data());
		if (!ok) state.SkipWithError("tinyobjloader failed");
	}
}
BENCHMARK(BM_TinyObjLoader)->Unit(benchmark::kMillisecond);
#endif

void BM_ModelManyMaterials(benchmark::State& state) {
	modelTextureLoader = noTexture;
	int count = (int)state.range(0);
	const std::string& path = manyMaterialsFile(count);
	// Model keeps at most MODEL_MAX_MATERIALS of the count materials, so the expected number is
	// the smaller of the two.
	int kept = count < MODEL_MAX_MATERIALS ? count : MODEL_MAX_MATERIALS;
	for (auto _ : state) {
		Model m;
		m.LoadData(path.c_str());
		benchmark::DoNotOptimize(m.numFaces);
		if (m.numFaces != count || m.numMaterials != kept) state.SkipWithError("wrong face or material count");
	}
}
BENCHMARK(BM_ModelManyMaterials)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond);

#ifdef TALVOK_HAVE_TINYOBJLOADER
void BM_TinyObjLoaderManyMaterials(benchmark::State& state) {
	int count = (int)state.range(0);
	const std::string& path = manyMaterialsFile(count);
	std::string dir = path.substr(0, path.rfind('/') + 1);
	for (auto _ : state) {
		tinyobj::attrib_t attrib;
		std::vector<tinyobj::shape_t> shapes;
		std::vector<tinyobj::material_t> materials;
		std::string warn, err;
		bool ok = tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, path.c_str(), dir.c_str(), true);
		benchmark::DoNotOptimize(shapes.data());
		// Here every material is expected to be kept, with no cap.
		if (!ok || (int)materials.size() != count) state.SkipWithError("tinyobjloader failed");
	}
}
BENCHMARK(BM_TinyObjLoaderManyMaterials)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond);
#endif

// Mesh of 2 x 150 x 70 = 21,000 triangles for the segment queries.
CollisionStructure& queryMesh() {
	// Built on the first call and kept for the whole process, so the build is not part of any
	// timing.
	static CollisionStructure* s = nullptr;
	if (!s) {
		modelTextureLoader = noTexture;
		char tmpl[] = "/tmp/talvok_bench_XXXXXX";
		const char* dir = mkdtemp(tmpl);
		// 150 slices by 71 stacks give 2 x 150 x 71 = 21,300 faces. In the top row and in the
		// bottom row, one triangle of each cell has two corners at a pole.
		std::string path = dir ? writeSphere(dir, "query", 150, 71) : "";
		s = new CollisionStructure();
		s->model.LoadData(path.c_str());
		s->calculatePlanes();
	}
	return *s;
}

void BM_SegmentNearestHit(benchmark::State& state) {
	CollisionStructure& s = queryMesh();
	// Reports how many faces the mesh under query has.
	state.counters["triangles"] = s.model.numFaces;
	int hits = 0;
	// The segment starts at x = -20, 0.37 and 0.21 off the axis, and runs 40 along x through the
	// radius-10 sphere, meeting its surface twice. Summing the results keeps the call from being
	// optimised away and shows whether it ever hit.
	for (auto _ : state) hits += s.longCollision_test(Vector(-20, 0.37f, 0.21f), Vector(40, 0, 0));
	if (!hits) state.SkipWithError("segment missed the mesh");
}
BENCHMARK(BM_SegmentNearestHit)->Unit(benchmark::kMicrosecond);

void BM_SegmentFirstHit(benchmark::State& state) {
	CollisionStructure& s = queryMesh();
	int hits = 0;
	// The same segment, through collision_test.
	for (auto _ : state) hits += s.collision_test(Vector(-20, 0.37f, 0.21f), Vector(40, 0, 0));
	if (!hits) state.SkipWithError("segment missed the mesh");
}
BENCHMARK(BM_SegmentFirstHit)->Unit(benchmark::kMicrosecond);

void BM_SegmentMiss(benchmark::State& state) {
	CollisionStructure& s = queryMesh();
	// Starting at height 30, three radii above the centre, the segment stays clear of the sphere,
	// so this times a query that finds nothing.
	for (auto _ : state) benchmark::DoNotOptimize(s.longCollision_test(Vector(-20, 30, 0), Vector(40, 0, 0)));
}
BENCHMARK(BM_SegmentMiss)->Unit(benchmark::kMicrosecond);

}  // namespace

// The scratch files are removed at exit, after every benchmark has run.
BENCHMARK_MAIN();

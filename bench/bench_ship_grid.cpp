// The capital-ship collision grid on a hull of more than 20,000 triangles:
// bolt-length segment queries through the grid against the loop over every
// face, and reading the ".seg" cache against building the grid.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "CollisionStructure.h"
#include "Ship.h"

namespace {

// A lumpy, stretched hull: stacks x slices quads, two triangles each.
void buildHull(CollisionStructure* cs, int stacks, int slices) {
	std::string obj;
	char buf[160];
	for (int i = 0; i <= stacks; i++) {
		double th = M_PI * i / stacks;
		for (int j = 0; j < slices; j++) {
			double ph = 2 * M_PI * j / slices;
			double r = 300 * (1 + 0.12 * sin(4 * th) * cos(7 * ph) + 0.05 * sin(17 * th));
			snprintf(buf, sizeof(buf), "v %f %f %f\n", r * sin(th) * cos(ph), 0.5 * r * cos(th),
			         2.5 * r * sin(th) * sin(ph));
			obj += buf;
		}
	}
	obj += "vt 0 0\nvn 0 1 0\n";
	for (int i = 0; i < stacks; i++)
		for (int j = 0; j < slices; j++) {
			int a = i * slices + j + 1, b = i * slices + (j + 1) % slices + 1, c = a + slices, d = b + slices;
			snprintf(buf, sizeof(buf), "f %d/1/1 %d/1/1 %d/1/1\nf %d/1/1 %d/1/1 %d/1/1\n", a, c, b, b, c, d);
			obj += buf;
		}
	cs->model.LoadFromText(obj.data(), obj.size(), nullptr, 0, "", nullptr, nullptr, nullptr, nullptr);
	cs->calculatePlanes();
}

struct Segment {
	Vector start, delta;
};

// The hull, a ship over it with its grid, its cache file, and 1024
// bolt-length segments (20 units) around the hull's surface.
struct Fixture {
	CollisionStructure mesh;
	Ship ship;
	std::vector<Segment> segments;
	std::string segPath;

	Fixture() {
		buildHull(&mesh, 120, 100);
		ship.mesh = &mesh;
		ship.calculateBounds();
		ship.calculateSegments();
		ship.hasSegments = 1;
		char tmpl[] = "/tmp/talvok-bench-seg-XXXXXX";
		int fd = mkstemp(tmpl);
		if (fd >= 0) close(fd);
		segPath = tmpl;
		ship.saveSegments(segPath.c_str());
		srand(3);
		for (int n = 0; n < 1024; n++) {
			// Mostly near the surface, where bolts that matter fly.
			const Vector& v = mesh.model.vertices[(size_t)(rand() % mesh.model.numVerts)];
			Vector jitter((float)(rand() % 60 - 30), (float)(rand() % 60 - 30), (float)(rand() % 60 - 30));
			Vector d((float)(rand() % 200 - 100), (float)(rand() % 200 - 100), (float)(rand() % 200 - 100));
			d.normalize();
			segments.push_back({v + jitter, d * 20.0f});
		}
	}
	~Fixture() { remove(segPath.c_str()); }
};

Fixture& fixture() {
	static Fixture f;
	return f;
}

void BM_SegmentQueryGrid(benchmark::State& state) {
	Fixture& f = fixture();
	size_t i = 0;
	int hits = 0;
	for (auto _ : state) {
		const Segment& s = f.segments[i++ & 1023];
		f.ship.queryPoint = s.start;
		f.ship.queryDirection = s.delta;
		hits += f.ship.segmentCollisionTest();
	}
	benchmark::DoNotOptimize(hits);
	state.counters["faces"] = f.mesh.model.numFaces;
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SegmentQueryGrid);

void BM_SegmentQueryAllFaces(benchmark::State& state) {
	Fixture& f = fixture();
	size_t i = 0;
	int hits = 0;
	for (auto _ : state) {
		const Segment& s = f.segments[i++ & 1023];
		hits += f.mesh.collision_test(s.start, s.delta);
	}
	benchmark::DoNotOptimize(hits);
	state.counters["faces"] = f.mesh.model.numFaces;
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SegmentQueryAllFaces);

void BM_SegmentFileLoad(benchmark::State& state) {
	Fixture& f = fixture();
	Ship s;
	s.mesh = &f.mesh;
	s.calculateBounds();
	for (auto _ : state) {
		bool ok = s.loadSegments(f.segPath.c_str());
		benchmark::DoNotOptimize(ok);
	}
}
BENCHMARK(BM_SegmentFileLoad)->Unit(benchmark::kMillisecond);

void BM_GridBuild(benchmark::State& state) {
	Fixture& f = fixture();
	Ship s;
	s.mesh = &f.mesh;
	s.calculateBounds();
	for (auto _ : state) s.calculateSegments();
}
BENCHMARK(BM_GridBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

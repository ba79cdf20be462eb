// Space level file: reading and writing a large level, and reading a
// hostile 16 MB file (an edge repeated a million times, lines too long),
// which must stay well under a second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "LevelFile.h"

namespace {

// A level with n ships, n / 10 of each other record kind and a map of
// n / 10 nodes in a chain.
std::string bigLevel(int n) {
	// Sections come in order: Ships, Planets, Lights, then map nodes with their edges and triggers
	// under no heading, and the briefing last. Ship paths cycle through seven names, fighter0 to
	// fighter6.
	std::string t = "Ships:\n";
	char line[512];
	for (int i = 0; i < n; i++) {
		snprintf(line, sizeof(line),
			"Ships/fighter%d.ship\t%f\t%f\t%f\t0\t0\t0\t0\t0\t1\t0\t1\t0\t-1\t0\t0\t1\t0\t%d\n", i % 7,
			i * 12.5f, -i * 3.25f, i * 0.5f, i % 3);
		t += line;
	}
	t += "Planets:\n";
	for (int i = 0; i < n / 10; i++) {
		snprintf(line, sizeof(line), "Planets/p%d.planet\t%d\t0\t%d\t0\t0.1\t0\t1\t1\t1\t0.001\n", i, i * 100, -i * 50);
		t += line;
	}
	t += "Lights:\n";
	for (int i = 0; i < n / 10; i++) {
		snprintf(line, sizeof(line), "%d\t5\t%d\t0.01\t0.02\t0.005\t30\t1\t1\t0.8\t0.6\n", i, -i);
		t += line;
	}
	for (int i = 0; i < n / 10; i++) {
		snprintf(line, sizeof(line), "node: %d\t0\t%d\tLevels/m%d.txt\t1\tMission number %d\n", i * 10, i * 20, i, i);
		t += line;
		// Only nodes after the first get an edge, so n = 100 gives 10 nodes, 9 edges and 10
		// triggers.
		if (i > 0) {
			snprintf(line, sizeof(line), "edge: %d\t%d\n", i + 1, i);
			t += line;
		}
		snprintf(line, sizeof(line), "Trigger: %d\t0\t0\t%d\t35\tSounds/v%d.ogg\t2\t1\t0\n", i, i % 5, i);
		t += line;
	}
	t += "Briefing:\nA line of briefing text.\n\nAnother one.\n";
	return t;
}

std::string hostileLevel() {
	std::string t;
	for (int i = 0; i < 300; i++) t += "node: 0 0 0 f 0\tn\n";
	// Distinct pairs of the 300 nodes, capped at 32,000 of the 44,850 there are.
	for (int a = 1, c = 0; a <= 300 && c < 32000; a++)
		for (int b = a + 1; b <= 300 && c < 32000; b++, c++) t += "edge: " + std::to_string(a) + " " + std::to_string(b) + "\n";
	std::string longLine(1000, 'x');
	// Stops 2000 bytes short of LEVEL_FILE_MAX_BYTES, and one pass adds at most 14 + 1001 bytes,
	// so the text stays under that limit. The 1000-character line comes whenever the size is a
	// multiple of 7.
	while (t.size() < LEVEL_FILE_MAX_BYTES - 2000) {
		t += "edge: 299 300\n";
		if (t.size() % 7 == 0) t += longLine + "\n";
	}
	return t;
}

void BM_ParseLevel(benchmark::State& state) {
	std::string text = bigLevel((int)state.range(0));
	// Made once, outside the timed loop, so each iteration times only the parse into the same
	// LevelFile.
	LevelFile* lf = new LevelFile;
	for (auto _ : state) {
		parseLevelFile(text.data(), text.size(), lf);
		benchmark::DoNotOptimize(lf->ships.count);
	}
	// Iterations times input size, so the report gives the throughput of parsed text.
	state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
	delete lf;
}
BENCHMARK(BM_ParseLevel)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_WriteLevel(benchmark::State& state) {
	std::string text = bigLevel((int)state.range(0));
	LevelFile* lf = new LevelFile;
	parseLevelFile(text.data(), text.size(), lf);
	for (auto _ : state) {
		char* buf = nullptr;
		size_t size = 0;
		// Writes into memory, so no disk time counts. fclose sets buf and size, and buf is freed
		// after that.
		FILE* f = open_memstream(&buf, &size);
		writeLevelFile(*lf, f);
		fclose(f);
		benchmark::DoNotOptimize(size);
		free(buf);
	}
	delete lf;
}
BENCHMARK(BM_WriteLevel)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ParseHostile16MB(benchmark::State& state) {
	std::string text = hostileLevel();
	LevelFile* lf = new LevelFile;
	for (auto _ : state) {
		parseLevelFile(text.data(), text.size(), lf);
		benchmark::DoNotOptimize(lf->edges.count);
	}
	state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
	delete lf;
}
BENCHMARK(BM_ParseHostile16MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

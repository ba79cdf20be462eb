// The crew model's CPU work: loading Models/hero.md2 (read, checks,
// animations, first frame and normals) and the per-body blend that the
// interior runs for every walking body it draws.
#include <benchmark/benchmark.h>

#include <string>

#include "MD2_Model.h"

namespace {

const std::string HERO = std::string(TALVOK_DATA_DIR) + "/Models/hero.md2";

void BM_HeroLoad(benchmark::State& state) {
	MD2Model m;
	for (auto _ : state) {
		if (!m.Load(HERO.c_str(), 2)) {
			state.SkipWithError("no hero.md2");
			break;
		}
		benchmark::DoNotOptimize(m.vertices.data());
	}
}
BENCHMARK(BM_HeroLoad)->Unit(benchmark::kMicrosecond);

// One body's frame: set its walked distance and blend every vertex.
void BM_HeroSetTime(benchmark::State& state) {
	MD2Model m;
	if (!m.Load(HERO.c_str(), 2)) {
		state.SkipWithError("no hero.md2");
		return;
	}
	m.SetAnim(0);
	float walked = 0.0f;
	for (auto _ : state) {
		walked += 0.34f;	// a body's walking speed per tick
		m.SetTime(walked);
		benchmark::DoNotOptimize(m.vertices.data());
	}
	state.SetItemsProcessed(state.iterations() * m.getVertexCount());
}
BENCHMARK(BM_HeroSetTime)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

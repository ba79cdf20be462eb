// The main loop's timing: every tick is due 30 ms of the monotonic clock
// after the previous one, whatever the tick's own work and the timer's
// latency; late ticks are made up (GLCanvas::OnTimer runs those already due
// in the same timer event), and after a stall of more than a few periods the
// missed ticks are dropped instead of run in a burst. Also the loading hook
// that Game calls between its loading steps.
#include "Game.h"
#include "GameTemplate.h"

#include <gtest/gtest.h>
#include <vector>

using std::chrono::duration;
using std::chrono::duration_cast;
using std::chrono::nanoseconds;
using std::chrono::steady_clock;
typedef steady_clock::time_point Time;
typedef duration<double, std::milli> Ms;

namespace {

Time at(double ms) {
	return Time(duration_cast<nanoseconds>(Ms(ms)));
}

double ms(Time t) {
	return Ms(t.time_since_epoch()).count();
}

// Runs the loop as GLCanvas::OnTimer does: each tick arms the timer at its
// start, the timer fires `latencyMs` after the delay it was given, and a
// tick cannot start before the previous one's work (workMs(i)) is done.
// Returns the start times of `count` ticks.
template <typename Work>
std::vector<double> runLoop(int count, double latencyMs, Work workMs) {
	std::vector<double> starts;
	double now = 1000.0;
	Time due = at(now);
	for (int i = 0; i < count; i++) {
		starts.push_back(now);
		int wait = 0;
		due = nextTickDeadline(at(now), due, &wait);
		double fires = now + wait + latencyMs;
		double done = now + workMs(i);
		now = fires > done ? fires : done;
	}
	return starts;
}

}  // namespace

TEST(MainLoopTiming, NextDeadlineAndTimerDelay) {
	struct Case {
		double lateMs;	// the tick starts this long after it was due
		double nextMs;	// the next tick is due this long after this one was
		int waitMs;		// timer delay set
	} cases[] = {
		{0, 30, 30},
		{-0.4, 30, 31},		// a timer that fired early still waits for the deadline
		{12.3, 30, 18},
		{29.5, 30, 1},
		{30, 30, 1},		// due now: once the toolkit has had a turn
		{100, 30, 1},		// behind: made up at once
		{120, 30, 1},		// four periods behind: still made up
		{300, 30, 1},		// ten, a slow frame on two busy cores: still made up
		{300.5, 330.5, 30},	// further: the missed ticks are dropped
		{5000, 5030, 30},
	};
	Time due = at(1000);
	for (const Case& c : cases) {
		int wait = -1;
		Time next = nextTickDeadline(at(1000 + c.lateMs), due, &wait);
		EXPECT_NEAR(ms(next) - 1000, c.nextMs, 1e-3) << "late by " << c.lateMs;
		EXPECT_EQ(wait, c.waitMs) << "late by " << c.lateMs;
	}
}

TEST(MainLoopTiming, TicksDoNotDriftWithWorkOrTimerLatency) {
	const double works[] = {1, 12, 25, 29};
	const double latencies[] = {0, 0.7, 1.5, 4};
	for (double work : works) {
		for (double latency : latencies) {
			std::vector<double> starts = runLoop(1001, latency, [&](int) { return work; });
			// A thousand periods take 30 s, give or take one tick's jitter.
			EXPECT_NEAR(starts[1000] - starts[0], 30000.0, latency + 1.0)
				<< "work " << work << " ms, latency " << latency << " ms";
		}
	}
}

TEST(MainLoopTiming, ShortStallIsMadeUpLongStallIsDropped) {
	// Tick 10 takes 100 ms, or 250 ms (a slow frame on a busy machine):
	// the ticks it held up follow as soon as possible and the loop is back
	// on its 30 ms grid.
	for (double held : {100.0, 250.0}) {
		std::vector<double> starts = runLoop(40, 1.0, [&](int i) { return i == 10 ? held : 5.0; });
		EXPECT_LT(starts[12] - starts[11], 10.0) << held;
		EXPECT_NEAR(starts[39] - starts[0], 39 * 30.0, 2.0) << held;
	}

	// Tick 10 takes 500 ms: no burst of sixteen ticks afterwards; the loop
	// goes on 30 ms apart from where it is.
	std::vector<double> starts = runLoop(40, 1.0, [](int i) { return i == 10 ? 500.0 : 5.0; });
	for (int i = 12; i < 40; i++) EXPECT_NEAR(starts[i] - starts[i - 1], 30.0, 1.5) << "tick " << i;
	EXPECT_NEAR(starts[11] - starts[10], 500.0, 1.0);
}

namespace {

struct Pump {
	int calls = 0;
	int stopAt = 0;		// the call that says stop (0: never)
	static bool run(void* data) {
		Pump* pump = static_cast<Pump*>(data);
		pump->calls++;
		return pump->calls != pump->stopAt;
	}
};

}  // namespace

// Headless there is no pump and loading always goes on; with one, every call
// reaches it until it says stop, and from then on loading stays stopped
// without asking again.
TEST(LoadingPump, GoesOnUntilThePumpSaysStop) {
	game.loadPump = nullptr;
	game.loadCancelled = false;
	EXPECT_TRUE(game.pumpEvents());
	EXPECT_TRUE(game.pumpEvents());

	Pump pump;
	pump.stopAt = 3;
	game.loadPump = Pump::run;
	game.loadPumpData = &pump;
	EXPECT_TRUE(game.pumpEvents());
	EXPECT_TRUE(game.pumpEvents());
	EXPECT_FALSE(game.pumpEvents());
	EXPECT_TRUE(game.loadCancelled);
	EXPECT_FALSE(game.pumpEvents());
	EXPECT_EQ(pump.calls, 3);

	game.loadPump = nullptr;
	game.loadPumpData = nullptr;
	game.loadCancelled = false;
}

// The CI's smoke run sets TALVOK_BENCH_SMOKE: it only shows that every case
// still runs, so the times and repeat counts that make a figure steady are
// cut to the least that runs each case once. Read at registration, before
// main, so a case's own minimum time or count gives way to it.
#ifndef TALVOK_BENCHSMOKE_H
#define TALVOK_BENCHSMOKE_H

#include <cstdlib>

inline bool benchSmoke() { return getenv("TALVOK_BENCH_SMOKE") != nullptr; }
inline double benchMinTime(double seconds) { return benchSmoke() ? 0.01 : seconds; }
inline int benchIterations(int n) { return benchSmoke() ? 1 : n; }

#endif

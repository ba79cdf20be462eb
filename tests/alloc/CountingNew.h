#ifndef TALVOK_COUNTINGNEW_H
#define TALVOK_COUNTINGNEW_H

// The global new and delete of a test or benchmark program, counting every
// allocation in `allocations`. Include it in exactly one source file of the
// program: the replacements are program-wide.
#include <atomic>
#include <cstdlib>
#include <new>

static std::atomic<long long> allocations(0);

void* operator new(std::size_t n) {
	allocations++;
	void* p = std::malloc(n ? n : 1);
	if (!p) throw std::bad_alloc();
	return p;
}
void* operator new[](std::size_t n) {
	allocations++;
	void* p = std::malloc(n ? n : 1);
	if (!p) throw std::bad_alloc();
	return p;
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

#endif

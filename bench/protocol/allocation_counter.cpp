// Kept in its own file so the replaced operators are never inlined into their callers.
#include "bench/protocol/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Threads may allocate at the same time, so the total is atomic. The per-thread count has a single
// writer and needs no synchronisation.
std::atomic<std::size_t> g_allocations{0};
thread_local std::size_t t_allocations = 0;
}

std::size_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
std::size_t ThreadAllocationCount() { return t_allocations; }

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    ++t_allocations;
    // One byte for an empty request, because malloc(0) may return null without having failed.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Goes through the form above, so an array is counted once.
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

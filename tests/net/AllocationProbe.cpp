/*
 * Replaces global operator new to record the largest single request in an atomic since the last
 * reset. Blocks come from malloc, and both delete forms free them.
 */
#include "AllocationProbe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_nLargest{0};

}  // namespace

void ResetLargestAllocation() { g_nLargest = 0; }

std::size_t LargestAllocation() { return g_nLargest; }

// The array and nothrow forms of the library call this one.
void* operator new(std::size_t nBytes) {
    std::size_t nSeen = g_nLargest.load();
    // Retries with the reloaded value until the larger size is stored or another thread has stored
    // one at least as large.
    while (nBytes > nSeen && !g_nLargest.compare_exchange_weak(nSeen, nBytes)) {
    }
    if (void* p = std::malloc(nBytes ? nBytes : 1)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }

void operator delete(void* p, std::size_t) noexcept { std::free(p); }

// Counts every global operator new of the benchmark executable.
#pragma once
#include <cstddef>

std::size_t AllocationCount();
// Those made on the calling thread only (a frame's, without a worker's).
std::size_t ThreadAllocationCount();

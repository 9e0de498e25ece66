// Counts every global operator new of the benchmark executable.
#pragma once
#include <cstddef>

std::size_t AllocationCount();

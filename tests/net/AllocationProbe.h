#pragma once

#include <cstddef>

// The test program replaces the global operator new to remember the largest
// single request, so tests can show that a reader sized nothing by a count it
// had not yet validated.

/// Forgets the requests made so far.
void ResetLargestAllocation();

/// The largest request since the last reset, in bytes.
std::size_t LargestAllocation();

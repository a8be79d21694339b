#pragma once

#include <map>

/// Processor seconds of one epoch of the plain reference loops, by
/// hidden-layer size, for the benchmarks that run after it to compare with.
inline std::map<int, double>& ReferenceSeconds() {
    static std::map<int, double> seconds;
    return seconds;
}

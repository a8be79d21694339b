#pragma once

#include <cstdint>
#include <string>

/// Text of a weight file for a layer of nNodes logistic nodes with nInputs
/// inputs each: small uniform random weights in +-2.4 / nInputs^(1/2) (a
/// classic scale for logistic nodes), one "%f " per weight and one line per
/// node. The same seed always gives the same text.
std::string InitialWeightText(int nNodes, int nInputs, std::uint64_t nSeed);

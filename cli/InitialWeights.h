#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

/// The most weights one initial weight file may hold: a layer beyond this
/// (about 150 MB of text) is no network anyone trains here.
inline constexpr long long kMaxInitialWeights = 1LL << 24;

/// Text of a weight file for a layer of nNodes logistic nodes with nInputs
/// inputs each: small uniform random weights in +-2.4 / nInputs^(1/2) (a
/// classic scale for logistic nodes), one "%f " per weight and one line per
/// node, handed to write in pieces of bounded size. The same seed always
/// gives the same text.
void WriteInitialWeights(int nNodes, int nInputs, std::uint64_t nSeed,
                         const std::function<void(std::string_view)>& write);

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The inner loops of the forward pass and of training, written once and
// compiled for several instruction sets. Every lane is a different node, so
// each node's sum still runs over its inputs in order and every lane gives
// exactly what the scalar arithmetic of NetArithmetic.h gives.
//
// Weights are kept "input-major": row r holds weight r of consecutive nodes
// side by side, rows are `stride` floats apart, and stride is a multiple of
// kLaneAlign so every path can run over whole rows (padding lanes hold zeros
// and their results are never read).

/// Row width that every path can cover with whole vectors.
inline constexpr int kLaneAlign = 16;

/// The instruction sets a network can compute with.
enum class KernelPath {
    Portable,  ///< plain C++, any processor
    Avx2,      ///< AVX2 with FMA, four double lanes
    Avx512,    ///< AVX-512 F, VL and DQ, eight double lanes
};

/// In every kernel the rows taken are rows[order[i]] for i = 0..nRows-1, in
/// that order (rows[i] when order is null), and x[i] is the input that row i
/// of the list multiplies. Every x[i] is a float value.
struct LaneKernels {
    /// sums[n] = (float)(sums[n] + row[n] * x[i]) for each listed row in turn
    /// and every lane n < nLanes. Quickest when most x[i] are 1.
    void (*sumRows)(float* sums, const float* rows, size_t stride, const int* order, int nRows, const double* x,
                    int nLanes);

    /// The same sums, quicker for general x.
    void (*sumRowsWide)(float* sums, const float* rows, size_t stride, const int* order, int nRows,
                        const double* x, int nLanes);

    /// The momentum rule on each listed row: with w a weight and p its
    /// previous value, p = w and w = (rd[n] * x[i] + w) + momentum * (w - p).
    /// p is read from prevIn and written to prev (not written when prev is
    /// null); in the first update of a call, when the previous weights are
    /// the weights, prevIn is rows.
    /// When sums is not null each updated row is then added into sums as
    /// sumRows would with the inputs sumX (which may be x), fusing one
    /// round's update with the next forward pass.
    /// rd[n] may be any double, momentum a float value, and so x[i] and
    /// sumX[i].
    void (*updateRows)(float* rows, const float* prevIn, float* prev, size_t stride, const int* order, int nRows,
                       const double* x, const double* rd, double momentum, int nLanes, float* sums,
                       const double* sumX);

    /// updateRows with sums for the first update of a call, where prevIn is
    /// rows; unusual[r] must be set for every listed row r that may hold a
    /// weight that is -0 or not finite.
    void (*firstUpdateRows)(float* rows, float* prev, size_t stride, const int* order, int nRows, const double* x,
                            const double* rd, double momentum, int nLanes, float* sums, const double* sumX,
                            const uint8_t* unusual);

    /// updateRows without sums or prev (the last update of a call), and then
    /// markUnusualRows on the same rows.
    void (*lastUpdateRows)(float* rows, const float* prevIn, size_t stride, const int* order, int nRows,
                           const double* x, const double* rd, double momentum, int nLanes, uint8_t* flags);

    /// The logistic of each node's net input, as the plain arithmetic forms
    /// it: out[j] = (float)(1 / (1 + exp(-(double)a))) with a the float
    /// sums[j] - thresholds[j]; outWide[j] = out[j] too when outWide is not null.
    void (*logistic)(const float* sums, const float* thresholds, int n, float* out, double* outWide);

    /// Lists, in input order, the inputs i < n with x[i] not 0 or with
    /// unusual[i] set: order gets i and xRow x[i]. listed[i] says whether i
    /// is listed. Returns how many are; order and xRow must hold n entries.
    int (*chooseRows)(const float* x, const uint8_t* unusual, int n, int* order, double* xRow, uint8_t* listed);

    /// flags[r] = whether row r (each listed row r) holds, among its first
    /// nLanes weights, one that is not finite or is -0: an input of 0 leaves a
    /// weight and its product untouched only when it is an ordinary number.
    void (*markUnusualRows)(const float* rows, size_t stride, const int* order, int nRows, int nLanes,
                            uint8_t* flags);

    /// dst[c][r] = src[r][c] for r < nRows and c < nCols, in whole tiles of
    /// kLaneAlign, so both arrays must cover nRows and nCols rounded up to it.
    void (*transpose)(const float* src, size_t srcStride, int nRows, int nCols, float* dst, size_t dstStride);
};

/// The kernels of a path, or nullptr when this processor cannot run it.
const LaneKernels* KernelsFor(KernelPath path);

/// The widest path this processor runs, chosen once per process.
KernelPath BestKernelPath();

/// Every path this processor runs, narrowest first.
std::vector<KernelPath> AvailableKernelPaths();

/// "portable", "avx2" or "avx512".
const char* KernelPathName(KernelPath path);

// One table per translation unit, each compiled for its own instruction set.
const LaneKernels& PortableLaneKernels();
#if defined(VELMOR_X86_KERNELS)
const LaneKernels& Avx2LaneKernels();
const LaneKernels& Avx512LaneKernels();
#endif

#pragma once

// The loops behind LaneKernels, included by the per-instruction-set units
// only. Everything here is a template over that unit's lane type, which lives
// in the unit's anonymous namespace, so no function compiled for one
// instruction set can be merged into another unit by the linker.
//
// A lane type L provides, for a vector F of L::kWidth floats:
//   Load, Store, Add (float addition);
//   AddProduct(s, w, x) = (float)(s + w * x), formed in double;
//   Update(w, p, rd, x, momentum), the momentum rule on one vector of weights,
//   and UpdateByOne(w, p, rd, momentum), the same for x = 1;
//   UpdateStill(w, rd, x, momentum) = (float)((rd * x + w) + momentum * 0),
//   the rule when the change is +0, and UpdateStillByOne for x = 1;
//   UpdateStillPlain(w, rd, x) = (float)(rd * x + w), the same for a finite
//   momentum and a w that is neither -0 nor infinite nor NaN, and
//   UpdateStillPlainByOne for x = 1;
//   Mask, a set of lanes: UnusualLanes(w), lanes set where w is -0 or not
//   finite, FirstLanes(n), the first n lanes set, Either and Both of two such,
//   and Any;
//   TransposeTile, the transpose of a square of kWidth x kWidth floats;
//   Wide, the same lanes as doubles, with Widen, Narrow and AddProductWide,
//   which keeps a running sum in double but rounded to float after each term;
//   and how many vectors of running sums stay in registers over the rows
//   (kChunkBlocks for float sums, kWideChunkBlocks for double ones).
// It may also provide ChooseRows and Logistic, with the signatures of
// LaneKernels, which then take the place of the plain loops here.

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "LaneKernels.h"
#include "NetArithmetic.h"

// Loops over the vectors of a chunk are unrolled whole, so that the running
// sums stay in registers: GCC otherwise keeps the array of a sixteen-vector
// chunk on the stack, and every term passes through memory. A unit may
// define this empty before including this file.
#ifndef VELMOR_EVERY_BLOCK
#define VELMOR_EVERY_BLOCK _Pragma("GCC unroll 16")
#endif

namespace {

// A weight that is -0 or not finite, told by its bits: an input of 0 does
// not leave such a weight as it is. In the unit's anonymous namespace, as
// everything here is compiled for the unit's own instruction set.
inline bool IsUnusualWeight(float w) {
    uint32_t u;
    __builtin_memcpy(&u, &w, sizeof u);
    return (u == 0x80000000u) | ((u & 0x7f800000u) == 0x7f800000u);
}

}  // namespace

template <class L>
struct LaneLoops {
    using F = typename L::F;
    using Wide = typename L::Wide;
    static constexpr int kWidth = L::kWidth;

    static const float* RowAt(const float* rows, size_t stride, const int* order, int i) {
        return rows + static_cast<size_t>(order ? order[i] : i) * stride;
    }

    // One chunk of B vectors of lanes through every listed row.
    template <int B>
    static void SumChunk(float* sums, const float* rows, size_t stride, const int* order, int nRows,
                         const double* x) {
        F acc[B];
        VELMOR_EVERY_BLOCK
        for (int b = 0; b < B; ++b) acc[b] = L::Load(sums + b * kWidth);
        for (int i = 0; i < nRows; ++i) {
            const float* row = RowAt(rows, stride, order, i);
            // s + w * 1 rounds the same in float as in double and then float.
            if (x[i] == 1.0) {
                VELMOR_EVERY_BLOCK
                for (int b = 0; b < B; ++b) acc[b] = L::Add(acc[b], L::Load(row + b * kWidth));
            } else {
                VELMOR_EVERY_BLOCK
                for (int b = 0; b < B; ++b) acc[b] = L::AddProduct(acc[b], L::Load(row + b * kWidth), x[i]);
            }
        }
        VELMOR_EVERY_BLOCK
        for (int b = 0; b < B; ++b) L::Store(sums + b * kWidth, acc[b]);
    }

    template <int B>
    static void SumWideChunk(float* sums, const float* rows, size_t stride, const int* order, int nRows,
                             const double* x) {
        Wide acc[B];
        VELMOR_EVERY_BLOCK
        for (int b = 0; b < B; ++b) acc[b] = L::Widen(L::Load(sums + b * kWidth));
        for (int i = 0; i < nRows; ++i) {
            const float* row = RowAt(rows, stride, order, i);
            VELMOR_EVERY_BLOCK
            for (int b = 0; b < B; ++b) acc[b] = L::AddProductWide(acc[b], L::Load(row + b * kWidth), x[i]);
        }
        VELMOR_EVERY_BLOCK
        for (int b = 0; b < B; ++b) L::Store(sums + b * kWidth, L::Narrow(acc[b]));
    }

    // Each vector is added into its running sum as soon as it is updated, so
    // only the sums stay in registers across a row.
    // With kFirst the previous weights are the weights themselves, and rows
    // whose flag in unusual is clear hold only finite weights, whose change
    // w - w is +0: their update needs neither the previous weights nor the
    // change, only momentum * 0.
    // With kPlainStill too the momentum is finite, so momentum * 0 is a zero,
    // and adding it changes no sum but -0 + +0: rd * x + w is never -0 when
    // w is not, so those rows leave the addition out.
    // With kMark each row's flag in marks says whether its new weights hold
    // one that markUnusualRows would find.
    struct Marks {
        uint8_t* flags;
        bool bFirstChunk;  // else the flags of the chunks before are added to
        int nLastLanes;    // lanes of the chunk's last vector that are nodes
    };

    template <int B, bool kSum, bool kKeepPrev, bool kFirst = false, bool kMark = false, bool kPlainStill = false>
    static void UpdateChunk(float* rows, const float* prevIn, float* prev, size_t stride, const int* order, int nRows,
                            const double* x, const double* rd, double momentum, float* sums, const double* sumX,
                            const uint8_t* unusual = nullptr, const Marks* marks = nullptr) {
        using Mask = typename L::Mask;
        [[maybe_unused]] Mask lastLanes{};
        if constexpr (kMark) lastLanes = L::FirstLanes(marks->nLastLanes);
        F acc[B];
        if constexpr (kSum) {
            VELMOR_EVERY_BLOCK
            for (int b = 0; b < B; ++b) acc[b] = L::Load(sums + b * kWidth);
        }
        for (int i = 0; i < nRows; ++i) {
            const int r = order ? order[i] : i;
            const size_t offset = static_cast<size_t>(r) * stride;
            float* row = rows + offset;
            const float* oldIn = prevIn + offset;
            float* old = kKeepPrev ? prev + offset : nullptr;
            const double xi = x[i];
            const double sumXi = kSum ? sumX[i] : 1.0;
            auto updateRow = [&](auto still, auto byOne, auto sumByOne) {
                [[maybe_unused]] Mask found{};
                VELMOR_EVERY_BLOCK
                for (int b = 0; b < B; ++b) {
                    const F w = L::Load(row + b * kWidth);
                    // rd * 1 is rd itself, so the product can be left out.
                    F fresh;
                    if constexpr (kPlainStill && decltype(still)::value && decltype(byOne)::value)
                        fresh = L::UpdateStillPlainByOne(w, rd + b * kWidth);
                    else if constexpr (kPlainStill && decltype(still)::value)
                        fresh = L::UpdateStillPlain(w, rd + b * kWidth, xi);
                    else if constexpr (decltype(still)::value && decltype(byOne)::value)
                        fresh = L::UpdateStillByOne(w, rd + b * kWidth, momentum);
                    else if constexpr (decltype(still)::value)
                        fresh = L::UpdateStill(w, rd + b * kWidth, xi, momentum);
                    else if constexpr (decltype(byOne)::value)
                        fresh = L::UpdateByOne(w, L::Load(oldIn + b * kWidth), rd + b * kWidth, momentum);
                    else
                        fresh = L::Update(w, L::Load(oldIn + b * kWidth), rd + b * kWidth, xi, momentum);
                    if constexpr (kKeepPrev) L::Store(old + b * kWidth, w);
                    L::Store(row + b * kWidth, fresh);
                    if constexpr (kMark) {
                        Mask unusualLanes = L::UnusualLanes(fresh);
                        if (b == B - 1) unusualLanes = L::Both(unusualLanes, lastLanes);
                        found = b == 0 ? unusualLanes : L::Either(found, unusualLanes);
                    }
                    if constexpr (kSum) {
                        // s + w * 1 rounds the same in float as in double and then float.
                        if constexpr (decltype(sumByOne)::value)
                            acc[b] = L::Add(acc[b], fresh);
                        else
                            acc[b] = L::AddProduct(acc[b], fresh, sumXi);
                    }
                }
                if constexpr (kMark)
                    marks->flags[r] = static_cast<uint8_t>((!marks->bFirstChunk && marks->flags[r]) | L::Any(found));
            };
            auto withSums = [&](auto still, auto byOne) {
                if (sumXi == 1.0)
                    updateRow(still, byOne, std::true_type{});
                else
                    updateRow(still, byOne, std::false_type{});
            };
            auto withInputs = [&](auto still) {
                if (xi == 1.0)
                    withSums(still, std::true_type{});
                else
                    withSums(still, std::false_type{});
            };
            if constexpr (kFirst) {
                if (!unusual[r])
                    withInputs(std::true_type{});
                else
                    withInputs(std::false_type{});
            } else {
                withInputs(std::false_type{});
            }
        }
        if constexpr (kSum) {
            VELMOR_EVERY_BLOCK
            for (int b = 0; b < B; ++b) L::Store(sums + b * kWidth, acc[b]);
        }
    }

    // Runs Chunk<B> for exactly nBlocks vectors, so the running sums of a
    // short layer are not padded out to a whole chunk.
    template <int B, typename Run>
    static void WithBlocks(int nBlocks, Run run) {
        if constexpr (B > 0) {
            if (nBlocks == B)
                run(std::integral_constant<int, B>{});
            else
                WithBlocks<B - 1>(nBlocks, run);
        }
    }

    template <int kMaxBlocks, typename Run>
    static void ForEachChunk(int nLanes, Run run) {
        const int nBlocks = (nLanes + kWidth - 1) / kWidth;
        for (int b0 = 0; b0 < nBlocks; b0 += kMaxBlocks) {
            const size_t off = static_cast<size_t>(b0) * kWidth;
            WithBlocks<kMaxBlocks>(nBlocks - b0 < kMaxBlocks ? nBlocks - b0 : kMaxBlocks,
                                   [&](auto blocks) { run(blocks, off); });
        }
    }

    static void SumRows(float* sums, const float* rows, size_t stride, const int* order, int nRows, const double* x,
                        int nLanes) {
        ForEachChunk<L::kChunkBlocks>(nLanes, [&](auto blocks, size_t off) {
            SumChunk<decltype(blocks)::value>(sums + off, rows + off, stride, order, nRows, x);
        });
    }

    static void SumRowsWide(float* sums, const float* rows, size_t stride, const int* order, int nRows,
                            const double* x, int nLanes) {
        ForEachChunk<L::kWideChunkBlocks>(nLanes, [&](auto blocks, size_t off) {
            SumWideChunk<decltype(blocks)::value>(sums + off, rows + off, stride, order, nRows, x);
        });
    }

    static void UpdateRows(float* rows, const float* prevIn, float* prev, size_t stride, const int* order, int nRows,
                           const double* x, const double* rd, double momentum, int nLanes, float* sums,
                           const double* sumX) {
        ForEachChunk<L::kChunkBlocks>(nLanes, [&](auto blocks, size_t off) {
            constexpr int B = decltype(blocks)::value;
            if (sums)
                UpdateChunk<B, true, true>(rows + off, prevIn + off, prev + off, stride, order, nRows, x, rd + off,
                                           momentum, sums + off, sumX);
            else if (prev)
                UpdateChunk<B, false, true>(rows + off, prevIn + off, prev + off, stride, order, nRows, x, rd + off,
                                            momentum, nullptr, nullptr);
            else
                UpdateChunk<B, false, false>(rows + off, prevIn + off, nullptr, stride, order, nRows, x, rd + off,
                                             momentum, nullptr, nullptr);
        });
    }

    static void Logistic(const float* sums, const float* thresholds, int n, float* out, double* outWide) {
        if constexpr (requires { L::Logistic(sums, thresholds, n, out, outWide); })
            L::Logistic(sums, thresholds, n, out, outWide);
        else
            LogisticFrom(0, sums, thresholds, n, out, outWide);
    }

    // The exponentials come first, so that the divisions can run side by side.
    static void LogisticFrom(int j0, const float* __restrict sums, const float* __restrict thresholds, int n,
                             float* __restrict out, double* __restrict outWide) {
        double e[kWidth];
        for (; j0 < n; j0 += kWidth) {
            const int nLanes = n - j0 < kWidth ? n - j0 : kWidth;
            for (int k = 0; k < nLanes; ++k)
                e[k] = std::exp(-1.0 * static_cast<double>(netmath::NetInput(sums[j0 + k], thresholds[j0 + k])));
            for (int k = 0; k < nLanes; ++k) {
                out[j0 + k] = static_cast<float>(1.0 / (1.0 + e[k]));
                if (outWide) outWide[j0 + k] = out[j0 + k];
            }
        }
    }

    static int ChooseRows(const float* x, const uint8_t* unusual, int n, int* order, double* xRow, uint8_t* listed) {
        if constexpr (requires { L::ChooseRows(x, unusual, n, order, xRow, listed); }) {
            return L::ChooseRows(x, unusual, n, order, xRow, listed);
        } else {
            return ChooseRowsFrom(0, 0, x, unusual, n, order, xRow, listed);
        }
    }

    // Written whether listed or not and counted after: which inputs are ink
    // follows no pattern a branch predictor could learn.
    static int ChooseRowsFrom(int i, int nRows, const float* x, const uint8_t* unusual, int n, int* order, double* xRow,
                              uint8_t* listed) {
        for (; i < n; ++i) {
            const uint8_t bListed = static_cast<uint8_t>((x[i] != 0.0f) | (unusual[i] != 0));
            listed[i] = bListed;
            xRow[nRows] = x[i];
            order[nRows] = i;
            nRows += bListed;
        }
        return nRows;
    }

    static void LastUpdateRows(float* rows, const float* prevIn, size_t stride, const int* order, int nRows,
                               const double* x, const double* rd, double momentum, int nLanes, uint8_t* flags) {
        const int nBlocks = (nLanes + kWidth - 1) / kWidth;
        ForEachChunk<L::kChunkBlocks>(nLanes, [&](auto blocks, size_t off) {
            constexpr int B = decltype(blocks)::value;
            const int nBlocksBefore = static_cast<int>(off / kWidth);
            const int nLastLanes = nBlocksBefore + B == nBlocks ? nLanes - (nBlocks - 1) * kWidth : kWidth;
            const Marks marks{flags, off == 0, nLastLanes};
            UpdateChunk<B, false, false, false, true>(rows + off, prevIn + off, nullptr, stride, order, nRows, x,
                                                      rd + off, momentum, nullptr, nullptr, nullptr, &marks);
        });
    }

    static void FirstUpdateRows(float* rows, float* prev, size_t stride, const int* order, int nRows, const double* x,
                                const double* rd, double momentum, int nLanes, float* sums, const double* sumX,
                                const uint8_t* unusual) {
        // x - x is 0 for every finite x and NaN otherwise.
        const bool bMomentumFinite = momentum - momentum == 0.0;
        ForEachChunk<L::kChunkBlocks>(nLanes, [&](auto blocks, size_t off) {
            constexpr int B = decltype(blocks)::value;
            if (bMomentumFinite)
                UpdateChunk<B, true, true, true, false, true>(rows + off, rows + off, prev + off, stride, order, nRows,
                                                              x, rd + off, momentum, sums + off, sumX, unusual);
            else
                UpdateChunk<B, true, true, true>(rows + off, rows + off, prev + off, stride, order, nRows, x,
                                                 rd + off, momentum, sums + off, sumX, unusual);
        });
    }

    static void MarkUnusualRows(const float* rows, size_t stride, const int* order, int nRows, int nLanes,
                                uint8_t* flags) {
        for (int i = 0; i < nRows; ++i) {
            const int r = order ? order[i] : i;
            const float* w = rows + static_cast<size_t>(r) * stride;
            bool bFound = false;
            for (int n = 0; n < nLanes; ++n) bFound |= IsUnusualWeight(w[n]);
            flags[r] = bFound;
        }
    }

    static void Transpose(const float* src, size_t srcStride, int nRows, int nCols, float* dst, size_t dstStride) {
        for (int r = 0; r < nRows; r += kWidth)
            for (int c = 0; c < nCols; c += kWidth)
                L::TransposeTile(src + static_cast<size_t>(r) * srcStride + static_cast<size_t>(c), srcStride,
                                 dst + static_cast<size_t>(c) * dstStride + static_cast<size_t>(r), dstStride);
    }

    static const LaneKernels& Table() {
        static const LaneKernels table{&SumRows,    &SumRowsWide,     &UpdateRows, &FirstUpdateRows,
                                       &LastUpdateRows, &Logistic, &ChooseRows, &MarkUnusualRows,
                                       &Transpose};
        return table;
    }
};

// Lanes of plain C++ for processors without the wider paths. Four lanes per
// vector keep the loops simple enough for the compiler to vectorise with the
// baseline instruction set.

// Chunks of four vectors need no forced unrolling, and GCC 12's straight-line
// vectoriser drops roundings to float from these loops when it is forced.
#define VELMOR_EVERY_BLOCK
#include "LaneKernelsImpl.h"

namespace {

struct PortableLanes {
    static constexpr int kWidth = 4;
    static constexpr int kChunkBlocks = 4;
    static constexpr int kWideChunkBlocks = 4;
    struct F {
        float v[kWidth];
    };

    static F Load(const float* p) {
        F a;
        for (int i = 0; i < kWidth; ++i) a.v[i] = p[i];
        return a;
    }
    static void Store(float* p, const F& a) {
        for (int i = 0; i < kWidth; ++i) p[i] = a.v[i];
    }
    static void TransposeTile(const float* src, size_t srcStride, float* dst, size_t dstStride) {
        for (int r = 0; r < kWidth; ++r)
            for (int c = 0; c < kWidth; ++c)
                dst[static_cast<size_t>(c) * dstStride + static_cast<size_t>(r)] = src[static_cast<size_t>(r) * srcStride + static_cast<size_t>(c)];
    }
    static F Add(F a, const F& b) {
        for (int i = 0; i < kWidth; ++i) a.v[i] += b.v[i];
        return a;
    }
    // Lanes as 0 or 1, for the check of unusual weights.
    using Mask = F;
    static F UnusualLanes(const F& w) {
        F a;
        for (int i = 0; i < kWidth; ++i) a.v[i] = static_cast<float>(IsUnusualWeight(w.v[i]));
        return a;
    }
    static F FirstLanes(int n) {
        F a;
        for (int i = 0; i < kWidth; ++i) a.v[i] = static_cast<float>(i < n);
        return a;
    }
    static F Either(F a, const F& b) {
        for (int i = 0; i < kWidth; ++i) a.v[i] = a.v[i] + b.v[i] != 0.0f ? 1.0f : 0.0f;
        return a;
    }
    static F Both(F a, const F& b) {
        for (int i = 0; i < kWidth; ++i) a.v[i] = a.v[i] * b.v[i];
        return a;
    }
    static bool Any(const F& a) {
        bool bAny = false;
        for (int i = 0; i < kWidth; ++i) bAny = bAny || a.v[i] != 0.0f;
        return bAny;
    }
    static F AddProduct(F s, const F& w, double x) {
        for (int i = 0; i < kWidth; ++i)
            s.v[i] = static_cast<float>(static_cast<double>(s.v[i]) + static_cast<double>(w.v[i]) * x);
        return s;
    }
    // The running sums stay floats here too: nothing is gained from double
    // lanes without wide vectors, and GCC 12's -O3 straight-line vectoriser
    // dropped the rounding to float from a double-lane version of this loop.
    using Wide = F;
    static F Widen(const F& a) { return a; }
    static F Narrow(const F& a) { return a; }
    static F AddProductWide(const F& acc, const F& w, double x) { return AddProduct(acc, w, x); }

    static F Update(const F& w, const F& p, const double* rd, double x, double momentum) {
        F fresh;
        for (int i = 0; i < kWidth; ++i) {
            // Rounding the double difference of two floats to float gives their float difference.
            const float fChange = w.v[i] - p.v[i];
            fresh.v[i] = static_cast<float>((rd[i] * x + static_cast<double>(w.v[i])) +
                                            momentum * static_cast<double>(fChange));
        }
        return fresh;
    }
    // Through Update itself: GCC 12's straight-line vectoriser has dropped
    // the rounding to float from a separate copy of this arithmetic.
    static F UpdateStill(const F& w, const double* rd, double x, double momentum) {
        return Update(w, w, rd, x, momentum);
    }
    static F UpdateStillByOne(const F& w, const double* rd, double momentum) { return Update(w, w, rd, 1.0, momentum); }
    // A momentum of 0 adds +0, which leaves a sum that is not -0 alone.
    static F UpdateStillPlain(const F& w, const double* rd, double x) { return Update(w, w, rd, x, 0.0); }
    static F UpdateStillPlainByOne(const F& w, const double* rd) { return Update(w, w, rd, 1.0, 0.0); }
    static F UpdateByOne(const F& w, const F& p, const double* rd, double momentum) {
        return Update(w, p, rd, 1.0, momentum);
    }
};

}  // namespace

const LaneKernels& PortableLaneKernels() { return LaneLoops<PortableLanes>::Table(); }

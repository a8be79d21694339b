// Lanes of AVX2: eight floats per vector, computed as two halves of four
// doubles. Compiled with -mavx2 -mfma and entered only when the processor
// has both.

#include <immintrin.h>

#include "LaneKernelsImpl.h"

namespace {

struct Avx2Lanes {
    static constexpr int kWidth = 8;
    static constexpr int kChunkBlocks = 4;
    static constexpr int kWideChunkBlocks = 4;
    using F = __m256;

    static F Load(const float* p) { return _mm256_loadu_ps(p); }
    static void Store(float* p, F a) { _mm256_storeu_ps(p, a); }
    static F Add(F a, F b) { return _mm256_add_ps(a, b); }
    static void TransposeTile(const float* src, size_t srcStride, float* dst, size_t dstStride) {
        __m256 r[8], t[8];
        for (int i = 0; i < 8; ++i) r[i] = _mm256_loadu_ps(src + static_cast<size_t>(i) * srcStride);
        for (int i = 0; i < 8; i += 2) {
            t[i] = _mm256_unpacklo_ps(r[i], r[i + 1]);
            t[i + 1] = _mm256_unpackhi_ps(r[i], r[i + 1]);
        }
        for (int i = 0; i < 8; i += 4) {
            r[i] = _mm256_shuffle_ps(t[i], t[i + 2], 0x44);
            r[i + 1] = _mm256_shuffle_ps(t[i], t[i + 2], 0xEE);
            r[i + 2] = _mm256_shuffle_ps(t[i + 1], t[i + 3], 0x44);
            r[i + 3] = _mm256_shuffle_ps(t[i + 1], t[i + 3], 0xEE);
        }
        for (int k = 0; k < 4; ++k) {
            _mm256_storeu_ps(dst + static_cast<size_t>(k) * dstStride, _mm256_permute2f128_ps(r[k], r[k + 4], 0x20));
            _mm256_storeu_ps(dst + static_cast<size_t>(k + 4) * dstStride, _mm256_permute2f128_ps(r[k], r[k + 4], 0x31));
        }
    }

    static __m256d Low(F a) { return _mm256_cvtps_pd(_mm256_castps256_ps128(a)); }
    static __m256d High(F a) { return _mm256_cvtps_pd(_mm256_extractf128_ps(a, 1)); }
    static F Join(__m256d lo, __m256d hi) { return _mm256_set_m128(_mm256_cvtpd_ps(hi), _mm256_cvtpd_ps(lo)); }

    // Lanes as integer masks, for the check of unusual weights.
    static F UnusualLanes(F w) {
        const __m256i bits = _mm256_castps_si256(w);
        const __m256i negativeZero = _mm256_cmpeq_epi32(bits, _mm256_set1_epi32(static_cast<int>(0x80000000u)));
        const __m256i exponent = _mm256_and_si256(bits, _mm256_set1_epi32(0x7f800000));
        const __m256i notFinite = _mm256_cmpeq_epi32(exponent, _mm256_set1_epi32(0x7f800000));
        return _mm256_castsi256_ps(_mm256_or_si256(negativeZero, notFinite));
    }
    static F FirstLanes(int n) {
        return _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    }
    static F Either(F a, F b) { return _mm256_or_ps(a, b); }
    static F Both(F a, F b) { return _mm256_and_ps(a, b); }
    static bool Any(F a) { return !_mm256_testz_si256(_mm256_castps_si256(a), _mm256_castps_si256(a)); }

    // w * x multiplies two floats, which double holds exactly, so fusing the
    // addition rounds once just as the separate steps do.
    static F AddProduct(F s, F w, double x) {
        const __m256d xd = _mm256_set1_pd(x);
        return Join(_mm256_fmadd_pd(Low(w), xd, Low(s)), _mm256_fmadd_pd(High(w), xd, High(s)));
    }

    struct Wide {
        __m256d lo, hi;
    };
    static Wide Widen(F a) { return {Low(a), High(a)}; }
    static F Narrow(const Wide& a) { return Join(a.lo, a.hi); }
    static __m256d RoundToFloat(__m256d a) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(a)); }
    static Wide AddProductWide(const Wide& acc, F w, double x) {
        const __m256d xd = _mm256_set1_pd(x);
        return {RoundToFloat(_mm256_fmadd_pd(Low(w), xd, acc.lo)), RoundToFloat(_mm256_fmadd_pd(High(w), xd, acc.hi))};
    }

    // The difference of two floats rounds to float the same from double; the
    // momentum product is again exact, so only it is fused.
    static F Update(F w, F p, const double* rd, double x, double momentum) {
        const F change = _mm256_sub_ps(w, p);
        const __m256d xd = _mm256_set1_pd(x), md = _mm256_set1_pd(momentum);
        const __m256d lo = _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(rd), xd), Low(w));
        const __m256d hi = _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(rd + 4), xd), High(w));
        return Join(_mm256_fmadd_pd(md, Low(change), lo), _mm256_fmadd_pd(md, High(change), hi));
    }
    static F UpdateStill(F w, const double* rd, double x, double momentum) {
        const __m256d xd = _mm256_set1_pd(x), mz = _mm256_set1_pd(momentum * 0.0);
        const __m256d lo = _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(rd), xd), Low(w));
        const __m256d hi = _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(rd + 4), xd), High(w));
        return Join(_mm256_add_pd(lo, mz), _mm256_add_pd(hi, mz));
    }
    static F UpdateStillByOne(F w, const double* rd, double momentum) {
        const __m256d mz = _mm256_set1_pd(momentum * 0.0);
        const __m256d lo = _mm256_add_pd(_mm256_loadu_pd(rd), Low(w));
        const __m256d hi = _mm256_add_pd(_mm256_loadu_pd(rd + 4), High(w));
        return Join(_mm256_add_pd(lo, mz), _mm256_add_pd(hi, mz));
    }
    static F UpdateByOne(F w, F p, const double* rd, double momentum) {
        const F change = _mm256_sub_ps(w, p);
        const __m256d md = _mm256_set1_pd(momentum);
        const __m256d lo = _mm256_add_pd(_mm256_loadu_pd(rd), Low(w));
        const __m256d hi = _mm256_add_pd(_mm256_loadu_pd(rd + 4), High(w));
        return Join(_mm256_fmadd_pd(md, Low(change), lo), _mm256_fmadd_pd(md, High(change), hi));
    }
};

}  // namespace

const LaneKernels& Avx2LaneKernels() { return LaneLoops<Avx2Lanes>::Table(); }

// Lanes of AVX2: eight floats per vector, computed as two halves of four
// doubles. Compiled with -mavx2 -mfma and entered only when the processor
// has both.

#include <immintrin.h>

#include "EightFloatLanes.h"
#include "LaneKernelsImpl.h"

namespace {

struct Avx2Lanes : EightFloatLanes {
    static constexpr int kWidth = 8;
    static constexpr int kChunkBlocks = 4;
    static constexpr int kWideChunkBlocks = 4;

    static __m256d Low(F a) { return _mm256_cvtps_pd(_mm256_castps256_ps128(a)); }
    static __m256d High(F a) { return _mm256_cvtps_pd(_mm256_extractf128_ps(a, 1)); }
    static F Join(__m256d lo, __m256d hi) { return _mm256_set_m128(_mm256_cvtpd_ps(hi), _mm256_cvtpd_ps(lo)); }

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
    static F UpdateStillPlain(F w, const double* rd, double x) {
        const __m256d xd = _mm256_set1_pd(x);
        return Join(_mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(rd), xd), Low(w)),
                    _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(rd + 4), xd), High(w)));
    }
    static F UpdateStillPlainByOne(F w, const double* rd) {
        return Join(_mm256_add_pd(_mm256_loadu_pd(rd), Low(w)), _mm256_add_pd(_mm256_loadu_pd(rd + 4), High(w)));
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

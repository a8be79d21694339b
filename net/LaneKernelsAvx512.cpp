// Lanes of AVX-512: sixteen floats per vector, computed as two halves of
// eight doubles. Compiled with -mavx512f and entered only when the processor
// has it.

#include <immintrin.h>

#include "LaneKernelsImpl.h"

namespace {

struct Avx512Lanes {
    static constexpr int kWidth = 16;
    static constexpr int kChunkBlocks = 8;
    static constexpr int kWideChunkBlocks = 8;
    using F = __m512;

    static F Load(const float* p) { return _mm512_loadu_ps(p); }
    static void Store(float* p, F a) { _mm512_storeu_ps(p, a); }
    static F Add(F a, F b) { return _mm512_add_ps(a, b); }
    static void TransposeTile(const float* src, size_t srcStride, float* dst, size_t dstStride) {
        __m512 r[16], t[16];
        for (int i = 0; i < 16; ++i) r[i] = _mm512_loadu_ps(src + static_cast<size_t>(i) * srcStride);
        for (int i = 0; i < 16; i += 2) {
            t[i] = _mm512_unpacklo_ps(r[i], r[i + 1]);
            t[i + 1] = _mm512_unpackhi_ps(r[i], r[i + 1]);
        }
        // Groups of four rows: element k of every 128-bit lane now holds column
        // k (lane 0), k + 4, k + 8 and k + 12 of those rows.
        for (int i = 0; i < 16; i += 4) {
            r[i] = _mm512_shuffle_ps(t[i], t[i + 2], 0x44);
            r[i + 1] = _mm512_shuffle_ps(t[i], t[i + 2], 0xEE);
            r[i + 2] = _mm512_shuffle_ps(t[i + 1], t[i + 3], 0x44);
            r[i + 3] = _mm512_shuffle_ps(t[i + 1], t[i + 3], 0xEE);
        }
        for (int k = 0; k < 4; ++k) {
            t[k] = _mm512_shuffle_f32x4(r[k], r[k + 4], 0x88);
            t[k + 4] = _mm512_shuffle_f32x4(r[k], r[k + 4], 0xDD);
            t[k + 8] = _mm512_shuffle_f32x4(r[k + 8], r[k + 12], 0x88);
            t[k + 12] = _mm512_shuffle_f32x4(r[k + 8], r[k + 12], 0xDD);
        }
        for (int k = 0; k < 8; ++k) {
            _mm512_storeu_ps(dst + static_cast<size_t>(k) * dstStride, _mm512_shuffle_f32x4(t[k], t[k + 8], 0x88));
            _mm512_storeu_ps(dst + static_cast<size_t>(k + 8) * dstStride, _mm512_shuffle_f32x4(t[k], t[k + 8], 0xDD));
        }
    }

    static __m512d Low(F a) { return _mm512_cvtps_pd(_mm512_castps512_ps256(a)); }
    static __m512d High(F a) {
        return _mm512_cvtps_pd(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(a), 1)));
    }
    static F Join(__m512d lo, __m512d hi) {
        const __m512d joined = _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(_mm512_cvtpd_ps(lo))),
                                                  _mm256_castps_pd(_mm512_cvtpd_ps(hi)), 1);
        return _mm512_castpd_ps(joined);
    }

    // w * x multiplies two floats, which double holds exactly, so fusing the
    // addition rounds once just as the separate steps do.
    static F AddProduct(F s, F w, double x) {
        const __m512d xd = _mm512_set1_pd(x);
        return Join(_mm512_fmadd_pd(Low(w), xd, Low(s)), _mm512_fmadd_pd(High(w), xd, High(s)));
    }

    struct Wide {
        __m512d lo, hi;
    };
    static Wide Widen(F a) { return {Low(a), High(a)}; }
    static F Narrow(const Wide& a) { return Join(a.lo, a.hi); }
    static __m512d RoundToFloat(__m512d a) { return _mm512_cvtps_pd(_mm512_cvtpd_ps(a)); }
    static Wide AddProductWide(const Wide& acc, F w, double x) {
        const __m512d xd = _mm512_set1_pd(x);
        return {RoundToFloat(_mm512_fmadd_pd(Low(w), xd, acc.lo)), RoundToFloat(_mm512_fmadd_pd(High(w), xd, acc.hi))};
    }

    // The difference of two floats rounds to float the same from double; the
    // momentum product is again exact, so only it is fused.
    static F Update(F w, F p, const double* rd, double x, double momentum) {
        const F change = _mm512_sub_ps(w, p);
        const __m512d xd = _mm512_set1_pd(x), md = _mm512_set1_pd(momentum);
        const __m512d lo = _mm512_add_pd(_mm512_mul_pd(_mm512_loadu_pd(rd), xd), Low(w));
        const __m512d hi = _mm512_add_pd(_mm512_mul_pd(_mm512_loadu_pd(rd + 8), xd), High(w));
        return Join(_mm512_fmadd_pd(md, Low(change), lo), _mm512_fmadd_pd(md, High(change), hi));
    }
    static F UpdateByOne(F w, F p, const double* rd, double momentum) {
        const F change = _mm512_sub_ps(w, p);
        const __m512d md = _mm512_set1_pd(momentum);
        const __m512d lo = _mm512_add_pd(_mm512_loadu_pd(rd), Low(w));
        const __m512d hi = _mm512_add_pd(_mm512_loadu_pd(rd + 8), High(w));
        return Join(_mm512_fmadd_pd(md, Low(change), lo), _mm512_fmadd_pd(md, High(change), hi));
    }
};

}  // namespace

const LaneKernels& Avx512LaneKernels() { return LaneLoops<Avx512Lanes>::Table(); }

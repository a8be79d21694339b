#pragma once

// Vectors of eight floats, as the AVX2 and the AVX-512 lanes both hold them:
// loads and stores, the transpose of an 8 x 8 tile and the lane masks of
// the check for unusual weights. Each kernel file includes this with its own
// instruction set; the anonymous namespace keeps every copy to its file.

#include <cstddef>

#include <immintrin.h>

namespace {

struct EightFloatLanes {
    using F = __m256;

    static F Load(const float* p) { return _mm256_loadu_ps(p); }
    static void Store(float* p, F a) { _mm256_storeu_ps(p, a); }
    static F Add(F a, F b) { return _mm256_add_ps(a, b); }
    // Inlined into the loop over the tiles: a call per tile cost about a
    // tenth of the transposes.
    [[gnu::always_inline]] static void TransposeTile(const float* src, std::size_t srcStride, float* dst,
                                                     std::size_t dstStride) {
        __m256 r[8], t[8];
        for (int i = 0; i < 8; ++i) r[i] = _mm256_loadu_ps(src + static_cast<std::size_t>(i) * srcStride);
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
            _mm256_storeu_ps(dst + static_cast<std::size_t>(k) * dstStride, _mm256_permute2f128_ps(r[k], r[k + 4], 0x20));
            _mm256_storeu_ps(dst + static_cast<std::size_t>(k + 4) * dstStride,
                             _mm256_permute2f128_ps(r[k], r[k + 4], 0x31));
        }
    }

    // Lanes as integer masks, for the check of unusual weights.
    using Mask = F;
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
};

}  // namespace

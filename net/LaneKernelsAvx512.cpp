// Lanes of AVX-512: eight floats per vector, widened whole to eight
// doubles. Compiled with -mavx512f -mavx512vl -mavx512dq and entered only
// when the processor has all three.

#include <immintrin.h>

#include "EightFloatLanes.h"
#include "LaneKernelsImpl.h"

namespace {

struct Avx512Lanes : EightFloatLanes {
    static constexpr int kWidth = 8;
    static constexpr int kChunkBlocks = 16;
    static constexpr int kWideChunkBlocks = 16;

    // w * x multiplies two floats, which double holds exactly, so fusing the
    // addition rounds once just as the separate steps do.
    static F AddProduct(F s, F w, double x) {
        return _mm512_cvtpd_ps(_mm512_fmadd_pd(_mm512_cvtps_pd(w), _mm512_set1_pd(x), _mm512_cvtps_pd(s)));
    }

    // Sets of lanes in mask registers: one classifying instruction finds the
    // unusual weights of a vector, where the integer tests took five.
    using Mask = __mmask8;
    static Mask UnusualLanes(F w) {
        // Quiet NaN, -0, +inf, -inf, signalling NaN.
        return _mm256_fpclass_ps_mask(w, 0x01 | 0x04 | 0x08 | 0x10 | 0x80);
    }
    static Mask FirstLanes(int n) { return static_cast<Mask>((1u << n) - 1u); }
    static Mask Either(Mask a, Mask b) { return static_cast<Mask>(a | b); }
    static Mask Both(Mask a, Mask b) { return static_cast<Mask>(a & b); }
    static bool Any(Mask a) { return a != 0; }

    using Wide = __m512d;
    static Wide Widen(F a) { return _mm512_cvtps_pd(a); }
    static F Narrow(Wide a) { return _mm512_cvtpd_ps(a); }
    static Wide AddProductWide(Wide acc, F w, double x) {
        return _mm512_cvtps_pd(_mm512_cvtpd_ps(_mm512_fmadd_pd(_mm512_cvtps_pd(w), _mm512_set1_pd(x), acc)));
    }

    // exp(x) for x in [-38, 85], to within 64 units in the last place:
    // x = k ln 2 + r with |r| <= ln 2 / 2, e^r by its Taylor series to the
    // 11th power (the remainder is below 2^-47 of it), times 2^k. Far closer
    // than the 2^12 units the logistic below relies on; more terms only
    // lengthen the chain of multiply-adds.
    static __m512d Exp(__m512d x) {
        const __m512d k = _mm512_roundscale_pd(_mm512_mul_pd(x, _mm512_set1_pd(1.4426950408889634)),
                                               _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        // ln 2 in two parts, the first short enough that k times it is exact.
        __m512d r = _mm512_fnmadd_pd(k, _mm512_set1_pd(6.93147180369123816490e-01), x);
        r = _mm512_fnmadd_pd(k, _mm512_set1_pd(1.90821492927058770002e-10), r);
        constexpr int kTerms = 11;
        double coefficient[kTerms + 1];
        coefficient[0] = 1.0;
        for (int i = 1; i <= kTerms; ++i) coefficient[i] = coefficient[i - 1] / i;
        __m512d p = _mm512_set1_pd(coefficient[kTerms]);
        for (int i = kTerms - 1; i >= 0; --i) p = _mm512_fmadd_pd(p, r, _mm512_set1_pd(coefficient[i]));
        return _mm512_scalef_pd(p, k);
    }

    // The logistic with that exponential gives the same float as with the C
    // library's whenever the double before the rounding to float lies more
    // than 2^12 units in the last place from a halfway point between two
    // floats: far more than the two exponentials can differ. Inputs above 85
    // (whose logistic is below the normal floats), NaN, and results near a
    // halfway point are formed by the C library; below -38 the exponential is
    // too small to change 1 + e, so the logistic is 1.
    static void Logistic(const float* sums, const float* thresholds, int n, float* out, double* outWide) {
        const __m512d one = _mm512_set1_pd(1.0);
        for (int j = 0; j < n; j += 8) {
            const int nLanes = n - j < 8 ? n - j : 8;
            const __mmask8 lanes = static_cast<__mmask8>((1u << nLanes) - 1u);
            const __m512d sum = _mm512_cvtps_pd(_mm512_castps512_ps256(_mm512_maskz_loadu_ps(lanes, sums + j)));
            const __m512d threshold =
                _mm512_cvtps_pd(_mm512_castps512_ps256(_mm512_maskz_loadu_ps(lanes, thresholds + j)));
            const __m512d a = _mm512_cvtps_pd(_mm512_cvtpd_ps(_mm512_sub_pd(sum, threshold)));
            const __m512d x = _mm512_mul_pd(_mm512_set1_pd(-1.0), a);
            const __mmask8 saturated = _mm512_cmp_pd_mask(x, _mm512_set1_pd(-38.0), _CMP_LT_OQ);
            const __mmask8 inRange = _mm512_cmp_pd_mask(x, _mm512_set1_pd(-38.0), _CMP_GE_OQ) &
                                     _mm512_cmp_pd_mask(x, _mm512_set1_pd(85.0), _CMP_LE_OQ);
            __m512d y = _mm512_div_pd(one, _mm512_add_pd(one, Exp(x)));
            y = _mm512_mask_blend_pd(saturated, y, one);
            const __m512i belowFloat = _mm512_and_si512(_mm512_castpd_si512(y), _mm512_set1_epi64(0x1FFFFFFF));
            const __m512i fromHalfway = _mm512_abs_epi64(_mm512_sub_epi64(belowFloat, _mm512_set1_epi64(0x10000000)));
            const __mmask8 nearHalfway = _mm512_cmple_epi64_mask(fromHalfway, _mm512_set1_epi64(1 << 12));
            const __mmask8 exact = static_cast<__mmask8>(saturated | (inRange & ~nearHalfway));
            const __m256 f = _mm512_cvtpd_ps(y);
            _mm512_mask_storeu_ps(out + j, lanes, _mm512_castps256_ps512(f));
            if (outWide) _mm512_mask_storeu_pd(outWide + j, lanes, _mm512_cvtps_pd(f));
            const unsigned others = lanes & ~static_cast<unsigned>(exact);
            if (others != 0) [[unlikely]] {
                for (int k = 0; k < nLanes; ++k)
                    if (others & (1u << k))
                        LaneLoops<Avx512Lanes>::LogisticFrom(j + k, sums, thresholds, j + k + 1, out, outWide);
            }
        }
    }

    // Sixteen inputs at a time, the listed ones packed to the front of a
    // register and stored with a mask (a compressing store to memory is slow
    // on some processors).
    static int ChooseRows(const float* x, const uint8_t* unusual, int n, int* order, double* xRow, uint8_t* listed) {
        int nRows = 0, i = 0;
        __m512i index = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        for (; i + 16 <= n; i += 16) {
            const __m512 xv = _mm512_loadu_ps(x + i);
            // Unordered counts as not equal, as x != 0 does for a NaN.
            const __mmask16 ink = _mm512_cmp_ps_mask(xv, _mm512_setzero_ps(), _CMP_NEQ_UQ);
            const __m512i flags = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(unusual + i)));
            const __mmask16 keep = static_cast<__mmask16>(ink | _mm512_test_epi32_mask(flags, flags));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(listed + i),
                             _mm512_cvtepi32_epi8(_mm512_maskz_mov_epi32(keep, _mm512_set1_epi32(1))));
            const int nKept = __builtin_popcount(keep);
            const unsigned head = (1u << nKept) - 1u;
            _mm512_mask_storeu_epi32(order + nRows, static_cast<__mmask16>(head),
                                     _mm512_maskz_compress_epi32(keep, index));
            const __m512 kept = _mm512_maskz_compress_ps(keep, xv);
            _mm512_mask_storeu_pd(xRow + nRows, static_cast<__mmask8>(head),
                                  _mm512_cvtps_pd(_mm512_castps512_ps256(kept)));
            _mm512_mask_storeu_pd(xRow + nRows + 8, static_cast<__mmask8>(head >> 8),
                                  _mm512_cvtps_pd(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(kept), 1))));
            nRows += nKept;
            index = _mm512_add_epi32(index, _mm512_set1_epi32(16));
        }
        return LaneLoops<Avx512Lanes>::ChooseRowsFrom(i, nRows, x, unusual, n, order, xRow, listed);
    }

    // The difference of two floats rounds to float the same from double; the
    // momentum product is again exact, so only it is fused.
    static F Update(F w, F p, const double* rd, double x, double momentum) {
        const F change = _mm256_sub_ps(w, p);
        const __m512d sum = _mm512_add_pd(_mm512_mul_pd(_mm512_loadu_pd(rd), _mm512_set1_pd(x)), _mm512_cvtps_pd(w));
        return _mm512_cvtpd_ps(_mm512_fmadd_pd(_mm512_set1_pd(momentum), _mm512_cvtps_pd(change), sum));
    }
    static F UpdateStill(F w, const double* rd, double x, double momentum) {
        const __m512d sum = _mm512_add_pd(_mm512_mul_pd(_mm512_loadu_pd(rd), _mm512_set1_pd(x)), _mm512_cvtps_pd(w));
        return _mm512_cvtpd_ps(_mm512_add_pd(sum, _mm512_set1_pd(momentum * 0.0)));
    }
    static F UpdateStillByOne(F w, const double* rd, double momentum) {
        const __m512d sum = _mm512_add_pd(_mm512_loadu_pd(rd), _mm512_cvtps_pd(w));
        return _mm512_cvtpd_ps(_mm512_add_pd(sum, _mm512_set1_pd(momentum * 0.0)));
    }
    static F UpdateStillPlain(F w, const double* rd, double x) {
        return _mm512_cvtpd_ps(_mm512_add_pd(_mm512_mul_pd(_mm512_loadu_pd(rd), _mm512_set1_pd(x)), _mm512_cvtps_pd(w)));
    }
    static F UpdateStillPlainByOne(F w, const double* rd) {
        return _mm512_cvtpd_ps(_mm512_add_pd(_mm512_loadu_pd(rd), _mm512_cvtps_pd(w)));
    }
    static F UpdateByOne(F w, F p, const double* rd, double momentum) {
        const F change = _mm256_sub_ps(w, p);
        const __m512d sum = _mm512_add_pd(_mm512_loadu_pd(rd), _mm512_cvtps_pd(w));
        return _mm512_cvtpd_ps(_mm512_fmadd_pd(_mm512_set1_pd(momentum), _mm512_cvtps_pd(change), sum));
    }
};

}  // namespace

const LaneKernels& Avx512LaneKernels() { return LaneLoops<Avx512Lanes>::Table(); }

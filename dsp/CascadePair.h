#pragma once

#include "BandCascade.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define VANTOREL_CASCADE_PAIR_SSE2 1
#else
#define VANTOREL_CASCADE_PAIR_SSE2 0
#endif

namespace vantorel
{

/** The main and the side cascade run side by side for a stretch of samples within one
    control period, when both are active. The two signal paths are independent, so with
    SSE2 they share one register per value (main in the low lane, side in the high lane).
    Packed double multiply, add and subtract round exactly like their scalar forms, and
    the order of operations is that of BandCascade::processSample, so the result is the
    same to the bit. The state lives in registers for the stretch and is written back at
    the end. */
class CascadePair
{
public:
    CascadePair (BandCascade& mainToUse, BandCascade& sideToUse) noexcept
        : main (mainToUse)
        , side (sideToUse)
    {
#if VANTOREL_CASCADE_PAIR_SSE2
        for (std::size_t n = 0; n < (std::size_t) numBands; ++n)
        {
            const auto& m = main.sections[n];
            const auto& s = side.sections[n];
            b0[n] = _mm_set_pd (s.b0, m.b0);
            b1[n] = _mm_set_pd (s.b1, m.b1);
            b2[n] = _mm_set_pd (s.b2, m.b2);
            a1[n] = _mm_set_pd (s.a1, m.a1);
            a2[n] = _mm_set_pd (s.a2, m.a2);
            s1[n] = _mm_set_pd (side.state[n].s1, main.state[n].s1);
            s2[n] = _mm_set_pd (side.state[n].s2, main.state[n].s2);
        }
#endif
    }

    ~CascadePair()
    {
#if VANTOREL_CASCADE_PAIR_SSE2
        for (std::size_t n = 0; n < (std::size_t) numBands; ++n)
        {
            _mm_storel_pd (&main.state[n].s1, s1[n]);
            _mm_storeh_pd (&side.state[n].s1, s1[n]);
            _mm_storel_pd (&main.state[n].s2, s2[n]);
            _mm_storeh_pd (&side.state[n].s2, s2[n]);
        }
#endif
    }

    CascadePair (const CascadePair&) = delete;
    CascadePair& operator= (const CascadePair&) = delete;

    /** One sample through both cascades: mid through the main one, side through the side one. */
    inline void process (double& mid, double& sideSample) noexcept
    {
#if VANTOREL_CASCADE_PAIR_SSE2
        __m128d x = _mm_set_pd (sideSample, mid);

        for (std::size_t n = 0; n < (std::size_t) numBands; ++n)
        {
            const __m128d y = _mm_add_pd (_mm_mul_pd (b0[n], x), s1[n]);
            s1[n] = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (b1[n], x), _mm_mul_pd (a1[n], y)), s2[n]);
            s2[n] = _mm_sub_pd (_mm_mul_pd (b2[n], x), _mm_mul_pd (a2[n], y));
            x = y;
        }

        mid = _mm_cvtsd_f64 (x);
        sideSample = _mm_cvtsd_f64 (_mm_unpackhi_pd (x, x));
#else
        mid = main.processSample (mid);
        sideSample = side.processSample (sideSample);
#endif
    }

private:
    BandCascade& main;
    BandCascade& side;

#if VANTOREL_CASCADE_PAIR_SSE2
    __m128d b0[numBands], b1[numBands], b2[numBands], a1[numBands], a2[numBands];
    __m128d s1[numBands], s2[numBands];
#endif
};

} // namespace vantorel

#pragma once

#include "SectionDesign.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define VANTOREL_SSE2 1
#else
#define VANTOREL_SSE2 0
#endif

namespace vantorel
{

/** The filter state of one section. */
struct SectionState
{
    double s1 = 0.0, s2 = 0.0;
};

/** One sample through one section, in transposed direct form II. This is the arithmetic
    every path of the engine runs; the pair below does it twice at once. */
inline double stepSection (const SectionCoefficients& c, SectionState& s, double x) noexcept
{
    const double y = c.b0 * x + s.s1;
    s.s1 = c.b1 * x - c.a1 * y + s.s2;
    s.s2 = c.b2 * x - c.a2 * y;
    return y;
}

/** Two independent values, one per section of a pair: packed in one SSE2 register
    where there is one. */
#if VANTOREL_SSE2
using PairValue = __m128d;

inline PairValue makePair (double first, double second) noexcept
{
    return _mm_set_pd (second, first);
}
inline double firstOf (PairValue v) noexcept
{
    return _mm_cvtsd_f64 (v);
}
inline double secondOf (PairValue v) noexcept
{
    return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v));
}
/** (x, first of a) */
inline PairValue pairBefore (double x, PairValue a) noexcept
{
    return _mm_unpacklo_pd (_mm_set_sd (x), a);
}
/** (second of a, first of b) */
inline PairValue pairAcross (PairValue a, PairValue b) noexcept
{
    return _mm_shuffle_pd (a, b, 1);
}
#else
struct PairValue
{
    double first, second;
};

inline PairValue makePair (double first, double second) noexcept
{
    return {first, second};
}
inline double firstOf (PairValue v) noexcept
{
    return v.first;
}
inline double secondOf (PairValue v) noexcept
{
    return v.second;
}
inline PairValue pairBefore (double x, PairValue a) noexcept
{
    return {x, a.first};
}
inline PairValue pairAcross (PairValue a, PairValue b) noexcept
{
    return {a.second, b.first};
}
#endif

/** Two sections side by side, coefficient by coefficient, and their state. */
struct SectionPair
{
    PairValue b0, b1, b2, a1, a2;
};

struct SectionPairState
{
    PairValue s1, s2;
};

inline SectionPair pairOf (const SectionCoefficients& first, const SectionCoefficients& second) noexcept
{
    return {makePair (first.b0, second.b0), makePair (first.b1, second.b1), makePair (first.b2, second.b2),
            makePair (first.a1, second.a1), makePair (first.a2, second.a2)};
}

inline SectionPairState pairOf (const SectionState& first, const SectionState& second) noexcept
{
    return {makePair (first.s1, second.s1), makePair (first.s2, second.s2)};
}

/** stepSection on both sections of a pair. A packed multiply, add or subtract rounds each
    lane exactly as the scalar instruction does, so each lane gives stepSection's bits. */
inline PairValue stepSectionPair (const SectionPair& c, SectionPairState& s, PairValue x) noexcept
{
#if VANTOREL_SSE2
    const __m128d y = _mm_add_pd (_mm_mul_pd (c.b0, x), s.s1);
    s.s1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (c.b1, x), _mm_mul_pd (c.a1, y)), s.s2);
    s.s2 = _mm_sub_pd (_mm_mul_pd (c.b2, x), _mm_mul_pd (c.a2, y));
    return y;
#else
    SectionState first {s.s1.first, s.s2.first}, second {s.s1.second, s.s2.second};
    const PairValue y {
        stepSection ({c.b0.first, c.b1.first, c.b2.first, c.a1.first, c.a2.first}, first, x.first),
        stepSection ({c.b0.second, c.b1.second, c.b2.second, c.a1.second, c.a2.second}, second, x.second)};
    s = pairOf (first, second);
    return y;
#endif
}

} // namespace vantorel

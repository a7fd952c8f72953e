#pragma once

#include "BandCascade.h"

#include <algorithm>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define VANTOREL_SECTION_BANK_SSE2 1
#else
#define VANTOREL_SECTION_BANK_SSE2 0
#endif

namespace vantorel
{

/** One value per signal path: a plain double for one cascade. */
struct SingleLane
{
    using Value = double;
    static constexpr int width = 1;

    static Value make (double first, double) noexcept { return first; }
    static double first (Value v) noexcept { return v; }
    static double second (Value) noexcept { return 0.0; }
    static Value mul (Value a, Value b) noexcept { return a * b; }
    static Value add (Value a, Value b) noexcept { return a + b; }
    static Value sub (Value a, Value b) noexcept { return a - b; }
};

/** Two independent signal paths (main and side) in one value. With SSE2 a packed
    multiply, add or subtract rounds each lane exactly like the scalar instruction. */
struct PairLane
{
    static constexpr int width = 2;

#if VANTOREL_SECTION_BANK_SSE2
    using Value = __m128d;

    static Value make (double first, double second) noexcept
    {
        return _mm_set_pd (second, first);
    }
    static double first (Value v) noexcept
    {
        return _mm_cvtsd_f64 (v);
    }
    static double second (Value v) noexcept
    {
        return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v));
    }
    static Value mul (Value a, Value b) noexcept
    {
        return _mm_mul_pd (a, b);
    }
    static Value add (Value a, Value b) noexcept
    {
        return _mm_add_pd (a, b);
    }
    static Value sub (Value a, Value b) noexcept
    {
        return _mm_sub_pd (a, b);
    }
#else
    struct Value
    {
        double a, b;
    };

    static Value make (double first, double second) noexcept
    {
        return {first, second};
    }
    static double first (Value v) noexcept
    {
        return v.a;
    }
    static double second (Value v) noexcept
    {
        return v.b;
    }
    static Value mul (Value x, Value y) noexcept
    {
        return {x.a * y.a, x.b * y.b};
    }
    static Value add (Value x, Value y) noexcept
    {
        return {x.a + y.a, x.b + y.b};
    }
    static Value sub (Value x, Value y) noexcept
    {
        return {x.a - y.a, x.b - y.b};
    }
#endif
};

/** The six sections of one cascade (or of the main and side cascades side by side) held
    in locals for a stretch of samples within one control period, when the coefficients
    cannot change.

    A sample must pass the sections in order, but section k of one sample needs nothing
    from section k + 1, so the stretch is run skewed: each step feeds a new sample to
    section 0 while section 1 takes the previous sample's output of section 0, and so
    on. The six sections of a step are independent and overlap in the processor instead
    of waiting on each other; for a single cascade they are also paired up in SSE2
    registers. Each section still sees its samples in order with the same arithmetic as
    BandCascade::processSample, so the result is the same to the bit. */
template <typename Lane>
class SectionBank
{
public:
    using Value = typename Lane::Value;

    SectionBank (const BandCascade& first, const BandCascade& second) noexcept
    {
        for (std::size_t n = 0; n < (std::size_t) numBands; ++n)
        {
            const auto& p = first.sections[n];
            const auto& q = second.sections[n];
            b0[n] = Lane::make (p.b0, q.b0);
            b1[n] = Lane::make (p.b1, q.b1);
            b2[n] = Lane::make (p.b2, q.b2);
            a1[n] = Lane::make (p.a1, q.a1);
            a2[n] = Lane::make (p.a2, q.a2);
            s1[n] = Lane::make (first.state[n].s1, second.state[n].s1);
            s2[n] = Lane::make (first.state[n].s2, second.state[n].s2);
        }
    }

    explicit SectionBank (const BandCascade& only) noexcept
        : SectionBank (only, only)
    {
    }

    void storeState (BandCascade& first, BandCascade& second) const noexcept
    {
        for (std::size_t n = 0; n < (std::size_t) numBands; ++n)
        {
            first.state[n] = {Lane::first (s1[n]), Lane::first (s2[n])};

            if constexpr (Lane::width == 2)
                second.state[n] = {Lane::second (s1[n]), Lane::second (s2[n])};
        }
    }

    void storeState (BandCascade& only) const noexcept { storeState (only, only); }

    /** Runs samples 0 to numSamples - 1: source (i) gives sample i, sink (i, y) takes its
        output, called in sample order. */
    template <typename Source, typename Sink>
    inline void run (int numSamples, Source&& source, Sink&& sink) noexcept
    {
        constexpr int depth = numBands;
        const int steps = numSamples + depth - 1;
        int t = 0;

        for (; t < std::min (depth - 1, steps); ++t)
            partialStep (t, numSamples, source, sink);

#if VANTOREL_SECTION_BANK_SSE2
        if constexpr (Lane::width == 1)
        {
            steadyInPairs (t, numSamples, source, sink);
            t = std::max (t, numSamples);
        }
#endif

        for (; t < numSamples; ++t)
        {
            const Value y = section<5> (carry[4]);
            carry[4] = section<4> (carry[3]);
            carry[3] = section<3> (carry[2]);
            carry[2] = section<2> (carry[1]);
            carry[1] = section<1> (carry[0]);
            carry[0] = section<0> (source (t));
            sink (t - 5, y);
        }

        for (; t < steps; ++t)
            partialStep (t, numSamples, source, sink);
    }

private:
    Value b0[numBands], b1[numBands], b2[numBands], a1[numBands], a2[numBands];
    Value s1[numBands], s2[numBands];
    Value carry[numBands - 1] {}; // output of section k waiting for section k + 1

    // Transposed direct form II, in the order BandCascade::processSample uses. The band is
    // a template argument so that every index is fixed and the bank can live in registers.
    template <int k>
    inline Value section (Value x) noexcept
    {
        const Value y = Lane::add (Lane::mul (b0[k], x), s1[k]);
        s1[k] = Lane::add (Lane::sub (Lane::mul (b1[k], x), Lane::mul (a1[k], y)), s2[k]);
        s2[k] = Lane::sub (Lane::mul (b2[k], x), Lane::mul (a2[k], y));
        return y;
    }

#if VANTOREL_SECTION_BANK_SSE2
    // One cascade, skewed: within a step the six sections are independent, so sections
    // 2j and 2j + 1 share a register. Each lane does the scalar section's arithmetic.
    template <typename Source, typename Sink>
    inline void steadyInPairs (int firstStep, int numSamples, Source& source, Sink& sink) noexcept
    {
        if (firstStep >= numSamples)
            return;

        __m128d B0[3], B1[3], B2[3], A1[3], A2[3], S1[3], S2[3];

        for (int j = 0; j < 3; ++j)
        {
            const int lo = 2 * j, hi = 2 * j + 1;
            B0[j] = PairLane::make (b0[lo], b0[hi]);
            B1[j] = PairLane::make (b1[lo], b1[hi]);
            B2[j] = PairLane::make (b2[lo], b2[hi]);
            A1[j] = PairLane::make (a1[lo], a1[hi]);
            A2[j] = PairLane::make (a2[lo], a2[hi]);
            S1[j] = PairLane::make (s1[lo], s1[hi]);
            S2[j] = PairLane::make (s2[lo], s2[hi]);
        }

        // Outputs of the step before: (y0, y1), (y2, y3), (y4, y5).
        __m128d Y[3] = {PairLane::make (carry[0], carry[1]), PairLane::make (carry[2], carry[3]),
                        PairLane::make (carry[4], 0.0)};

        for (int t = firstStep; t < numSamples; ++t)
        {
            const __m128d X[3] = {_mm_unpacklo_pd (_mm_set_sd (source (t)), Y[0]), _mm_shuffle_pd (Y[0], Y[1], 1),
                                  _mm_shuffle_pd (Y[1], Y[2], 1)};

            for (int j = 0; j < 3; ++j)
            {
                Y[j] = _mm_add_pd (_mm_mul_pd (B0[j], X[j]), S1[j]);
                S1[j] = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (B1[j], X[j]), _mm_mul_pd (A1[j], Y[j])), S2[j]);
                S2[j] = _mm_sub_pd (_mm_mul_pd (B2[j], X[j]), _mm_mul_pd (A2[j], Y[j]));
            }

            sink (t - 5, PairLane::second (Y[2]));
        }

        for (int j = 0; j < 3; ++j)
        {
            s1[2 * j] = PairLane::first (S1[j]);
            s1[2 * j + 1] = PairLane::second (S1[j]);
            s2[2 * j] = PairLane::first (S2[j]);
            s2[2 * j + 1] = PairLane::second (S2[j]);
        }

        carry[0] = PairLane::first (Y[0]);
        carry[1] = PairLane::second (Y[0]);
        carry[2] = PairLane::first (Y[1]);
        carry[3] = PairLane::second (Y[1]);
        carry[4] = PairLane::first (Y[2]);
    }
#endif

    template <int k, typename Source, typename Sink>
    inline void partialSection (int t, int numSamples, Source& source, Sink& sink) noexcept
    {
        const int i = t - k;

        if (i < 0 || i >= numSamples)
            return;

        if constexpr (k == 0)
            carry[0] = section<0> (source (i));
        else if constexpr (k == numBands - 1)
            sink (i, section<k> (carry[k - 1]));
        else
            carry[k] = section<k> (carry[k - 1]);
    }

    // Filling and draining: only the sections that have a sample at step t run. Highest
    // section first, so each reads its neighbour's output from the step before.
    template <typename Source, typename Sink>
    inline void partialStep (int t, int numSamples, Source& source, Sink& sink) noexcept
    {
        static_assert (numBands == 6);
        partialSection<5> (t, numSamples, source, sink);
        partialSection<4> (t, numSamples, source, sink);
        partialSection<3> (t, numSamples, source, sink);
        partialSection<2> (t, numSamples, source, sink);
        partialSection<1> (t, numSamples, source, sink);
        partialSection<0> (t, numSamples, source, sink);
    }
};

} // namespace vantorel

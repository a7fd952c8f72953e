#pragma once

// Run plainly, sample by sample through BandCascade::processSample, each section waits for
// the one before it. The bank runs the same steps, to the same bits, in an order that lets
// the six sections overlap.

#include "BandCascade.h"
#include "SectionStep.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace vantorel
{

/** One cascade: a plain double per section. */
struct SingleLane
{
    using Value = double;
    using Coefficients = SectionCoefficients;
    using State = SectionState;

    static Value step (const Coefficients& c, State& s, Value x) noexcept { return stepSection (c, s, x); }
};

/** The main and side cascades in step: main in the first half of each pair, side in the second. */
struct PairLane
{
    using Value = PairValue;
    using Coefficients = SectionPair;
    using State = SectionPairState;

    static Value step (const Coefficients& c, State& s, Value x) noexcept { return stepSectionPair (c, s, x); }
};

/** The sections of one cascade (or of the main and side cascades side by side) held
    in locals for a stretch of samples within one control period, when the coefficients
    cannot change.

    A sample must pass the sections in order, but section k of one sample needs nothing
    from section k + 1, so the stretch is run skewed: each step feeds a new sample to
    section 0 while section 1 takes the previous sample's output of section 0, and so
    on. The sections of a step are independent and overlap in the processor instead
    of waiting on each other; for a single cascade they also run two by two as pairs.
    Each section still sees its samples in order through stepSection's arithmetic, so
    the result is the same to the bit. */
template <typename Lane>
class SectionBank
{
public:
    using Value = typename Lane::Value;

    SectionBank (const BandCascade& first, const BandCascade& second) noexcept
    {
        for (std::size_t n = 0; n < (std::size_t) numBands; ++n)
        {
            if constexpr (isPair)
            {
                coefficients[n] = pairOf (first.sections[n], second.sections[n]);
                state[n] = pairOf (first.state[n], second.state[n]);
            }
            else
            {
                coefficients[n] = first.sections[n];
                state[n] = first.state[n];
            }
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
            if constexpr (isPair)
            {
                first.state[n] = {firstOf (state[n].s1), firstOf (state[n].s2)};
                second.state[n] = {secondOf (state[n].s1), secondOf (state[n].s2)};
            }
            else
            {
                first.state[n] = state[n];
            }
        }
    }

    void storeState (BandCascade& only) const noexcept { storeState (only, only); }

    /** Runs samples 0 to numSamples - 1: source (i) gives sample i, sink (i, y) takes its
        output, called in sample order. */
    template <typename Source, typename Sink>
    inline void run (int numSamples, Source&& source, Sink&& sink) noexcept
    {
        const int steps = numSamples + depth - 1;
        int t = 0;

        for (; t < std::min (depth - 1, steps); ++t)
            partialStep (t, numSamples, source, sink);

        if constexpr (isPair)
        {
            for (; t < numSamples; ++t)
            {
                const Value y = section<depth - 1> (carry[depth - 2]);
                passCarries (std::make_index_sequence<depth - 2>());
                carry[0] = section<0> (source (t));
                sink (t - (depth - 1), y);
            }
        }
        else
        {
            steadyInPairs (t, numSamples, source, sink);
            t = std::max (t, numSamples);
        }

        for (; t < steps; ++t)
            partialStep (t, numSamples, source, sink);
    }

private:
    static constexpr bool isPair = std::is_same_v<Lane, PairLane>;
    static constexpr int depth = numBands;
    static_assert (depth >= 2);

    typename Lane::Coefficients coefficients[numBands];
    typename Lane::State state[numBands];
    Value carry[numBands - 1] {}; // output of section k waiting for section k + 1

    // The band is a template argument so that every index is fixed and the bank can live
    // in registers.
    template <int k>
    inline Value section (Value x) noexcept
    {
        return Lane::step (coefficients[k], state[k], x);
    }

    // Sections depth - 2 down to 1 each take the output of the one below from the step before.
    template <std::size_t... j>
    inline void passCarries (std::index_sequence<j...>) noexcept
    {
        constexpr int top = depth - 2;
        ((carry[top - (int) j] = section<top - (int) j> (carry[top - 1 - (int) j])), ...);
    }

    // One cascade, skewed: within a step the sections are independent, so sections 2j and
    // 2j + 1 run as one pair. With an odd count the last pair's second half is a stand-in whose
    // output nobody reads.
    template <typename Source, typename Sink>
    inline void steadyInPairs (int firstStep, int numSamples, Source& source, Sink& sink) noexcept
    {
        if (firstStep >= numSamples)
            return;

        constexpr auto n = (std::size_t) depth;
        constexpr auto numPairs = (n + 1) / 2;
        const auto coefficientsAt = [this] (std::size_t k) { return k < n ? coefficients[k] : SectionCoefficients {}; };
        const auto stateAt = [this] (std::size_t k) { return k < n ? state[k] : SectionState {}; };
        const auto carryAt = [this] (std::size_t k) { return k < n - 1 ? carry[k] : 0.0; };

        SectionPair pairs[numPairs];
        SectionPairState pairState[numPairs];
        PairValue y[numPairs]; // the step before's outputs: (y0, y1), (y2, y3), ...

        for (std::size_t j = 0; j < numPairs; ++j)
        {
            pairs[j] = pairOf (coefficientsAt (2 * j), coefficientsAt (2 * j + 1));
            pairState[j] = pairOf (stateAt (2 * j), stateAt (2 * j + 1));
            y[j] = makePair (carryAt (2 * j), carryAt (2 * j + 1));
        }

        for (int t = firstStep; t < numSamples; ++t)
        {
            PairValue x[numPairs];
            x[0] = pairBefore (source (t), y[0]);

            for (std::size_t j = 1; j < numPairs; ++j)
                x[j] = pairAcross (y[j - 1], y[j]);

            for (std::size_t j = 0; j < numPairs; ++j)
                y[j] = stepSectionPair (pairs[j], pairState[j], x[j]);

            sink (t - (depth - 1), n % 2 == 0 ? secondOf (y[numPairs - 1]) : firstOf (y[numPairs - 1]));
        }

        for (std::size_t j = 0; j < numPairs; ++j)
        {
            // The last section's output went to the sink; only the others wait for a neighbour.
            state[2 * j] = {firstOf (pairState[j].s1), firstOf (pairState[j].s2)};
            if (2 * j < n - 1)
                carry[2 * j] = firstOf (y[j]);

            if (2 * j + 1 < n)
                state[2 * j + 1] = {secondOf (pairState[j].s1), secondOf (pairState[j].s2)};
            if (2 * j + 1 < n - 1)
                carry[2 * j + 1] = secondOf (y[j]);
        }
    }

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
        partialSections (t, numSamples, source, sink, std::make_index_sequence<depth>());
    }

    template <typename Source, typename Sink, std::size_t... j>
    inline void partialSections (int t, int numSamples, Source& source, Sink& sink, std::index_sequence<j...>) noexcept
    {
        (partialSection<depth - 1 - (int) j> (t, numSamples, source, sink), ...);
    }
};

} // namespace vantorel

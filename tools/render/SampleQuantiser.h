#pragma once

#include <cstdint>
#include <random>
#include <vector>

/** Turns floating-point samples (full scale 1.0) into integers of a given word length, as
    32-bit words with the sample in the top bits (what libsndfile takes for every width).
    A sample that the width holds exactly is written as it is, so an untouched file comes
    back bit for bit; any other is rounded, with TPDF dither of +-1 LSB (a fresh sequence per
    channel) when asked, and clipped to full scale, which is counted. */
class SampleQuantiser
{
public:
    SampleQuantiser (int bits, bool dither, int numChannels);

    /** Quantises count samples of one channel into every stride-th word of out. */
    template <typename Sample>
    void quantise (const Sample* in, int32_t* out, int count, int stride, int channel);

    /** Samples clipped so far. */
    int64_t getClippedCount() const noexcept { return clipped; }

private:
    const int bits;
    const bool dither;
    const double scale, lowest, highest;
    std::vector<std::minstd_rand> noise;
    int64_t clipped = 0;
};

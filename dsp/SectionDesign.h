#pragma once

namespace vantorel
{

/** The analog prototype a band's section is matched to. */
enum class BandType : int
{
    lowShelf = 0,
    bell = 1,
    highShelf = 2
};

/** One second-order section: (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2). */
struct SectionCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

/** Squared magnitude of the analog prototype at atFrequency (Hz). */
double prototypeMagnitudeSquared (BandType type, double f0, double q, double gainDb, double atFrequency) noexcept;

/** A digital section whose magnitude equals the prototype's at 0 Hz, fs/2 and near f0
    (at fs/4 when f0 is at or above fs/2), with the prototype's poles mapped by the
    exponential rule. 0 dB gives the identity. */
SectionCoefficients designMatchedSection (BandType type, double f0, double q, double gainDb,
                                          double sampleRate) noexcept;

} // namespace vantorel

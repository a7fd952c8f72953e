#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdint>

namespace vantorel::lv2
{

/** The host's transport as its time:Position atoms tell it, for the processor's play head. A
    host sends a position when the transport changes; between them it rolls on at its speed. */
class Lv2PlayHead final : public juce::AudioPlayHead
{
public:
    /** Without a map no atom can be read, and there is never a position. */
    explicit Lv2PlayHead (const LV2_URID_Map* map) noexcept;

    /** Reads the block's positions (the last one counts) from the control port, if any. */
    void beginBlock (const LV2_Atom_Sequence* control, double sampleRate) noexcept;
    /** Rolls the position on past the block just processed. */
    void endBlock (uint32_t numSamples) noexcept;

    juce::Optional<PositionInfo> getPosition() const override;

private:
    struct Urids
    {
        LV2_URID atomObject = 0, atomBlank = 0, atomFloat = 0, atomDouble = 0, atomInt = 0, atomLong = 0;
        LV2_URID timePosition = 0, timeFrame = 0, timeSpeed = 0;
    };

    Urids urids;
    bool known = false;
    double frame = 0.0; // at the start of the block
    double speed = 0.0;
    double rate = 48000.0;

    double numberFrom (const LV2_Atom* atom, double fallback) const noexcept;
};

} // namespace vantorel::lv2

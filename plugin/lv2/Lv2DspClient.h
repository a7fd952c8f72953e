#pragma once

#include "InlineDisplay.h"
#include "Lv2InlineDisplay.h"
#include "Lv2PlayHead.h"
#include "Lv2Ports.h"
#include "VantorelProcessor.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <atomic>
#include <memory>

namespace vantorel::lv2
{

/** One instance of the LV2 DSP around the processor.

    The audio routine reads the parameters from plainValues, which run fills from the control
    ports; the parameter tree is brought up to date from them off the audio thread, when the
    state is saved (setting a JUCE parameter notifies its listeners under a lock). A port
    reaches the processor when it changes, and after a restore only if it is off its default,
    so that a state restored from a session that stored no port values (those of JUCE's LV2)
    is not overridden by the ports' defaults. */
class Lv2DspClient
{
public:
    Lv2DspClient (double sampleRate, const LV2_Feature* const* features);
    ~Lv2DspClient();

    void connectPort (uint32_t index, void* data) noexcept;
    void activate();
    void run (uint32_t numSamples) noexcept;
    void deactivate() noexcept {}

    LV2_State_Status save (LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    InlineDisplayImageSurface* renderInlineDisplay (uint32_t width, uint32_t maxHeight);

    /** The plain values the processor plays, for tests and the display. */
    float plainValue (int parameter) const noexcept { return plainValues[(size_t) parameter].load (relaxed); }

    static constexpr int fallbackBlockLength = 8192;

private:
    static constexpr auto relaxed = std::memory_order_relaxed;

    void bringTreeUpToDate();
    void takeValuesFromTree() noexcept;
    bool takePorts (bool all) noexcept;

    std::unique_ptr<VantorelProcessor> processor;
    double sampleRate;
    int maxBlockLength = fallbackBlockLength;
    LV2_URID stateKey = 0, atomString = 0;

    std::array<std::atomic<float>, parameters::count> plainValues {};
    std::array<float, parameters::count> lastPortValues {};

    // Set off the audio thread, read at the next run.
    std::atomic<bool> prepareAtNextRun {false};
    std::atomic<bool> portsSeenSinceRestore {true};

    const float* audioIn[2] {};
    float* audioOut[2] {};
    const LV2_Atom_Sequence* control = nullptr;
    float* latencyOut = nullptr;
    std::array<const float*, parameters::count> parameterPorts {};
    float* levelOut = nullptr;
    float* clockOut = nullptr;

    Lv2PlayHead playHead;
    Lv2InlineDisplay display;
    juce::MidiBuffer noMidi;
};

} // namespace vantorel::lv2

/*
 * Runs the processor from LV2 ports. connectPort keeps the host's pointers; each run copies moved
 * control values into plainValues, prepares the processor if activate asked for it, places the
 * play head, processes the audio in the output buffers and reports level and clock. plainValues is
 * the shared state: the processor reads it through pointers handed over in the constructor, save
 * pushes it into the parameter tree, and restore pulls it back out. A change by port or by restore
 * also asks the inline display for a redraw.
 */
#include "Lv2DspClient.h"

#include "PluginIdentity.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace vantorel::lv2
{
namespace
{
namespace params = vantorel::parameters;

// Walks the feature array up to its closing null and returns the first match's data. Null can mean
// no array, no such feature or a feature without data; the callers treat these alike.
const void* featureData (const LV2_Feature* const* features, const char* uri) noexcept
{
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, uri) == 0)
            return (*feature)->data;

    return nullptr;
}

/** The host's largest block, if it says. Audacity 3.2 gives its size_t as an 8-byte atom:Int. */
int maxBlockLengthFrom (const LV2_Options_Option* options, const LV2_URID_Map* map, int fallback) noexcept
{
    if (options == nullptr || map == nullptr)
        return fallback;

    const auto urid = [map] (const char* uri) { return map->map (map->handle, uri); };
    const auto intType = urid (LV2_ATOM__Int), longType = urid (LV2_ATOM__Long);
    const auto maxKey = urid (LV2_BUF_SIZE__maxBlockLength), nominalKey = urid (LV2_BUF_SIZE__nominalBlockLength);
    int64_t found = 0;

    // The list ends at an option with neither key nor value, so one with only one of the two does
    // not stop the search.
    for (auto* option = options; option->key != 0 || option->value != nullptr; ++option)
    {
        if ((option->key != maxKey && option->key != nominalKey) || option->value == nullptr)
            continue;

        int64_t value = 0;
        // Type and size together decide how the value is read. The 8-byte form is copied out, so
        // it need not be aligned; any other combination is passed over.
        if ((option->type == intType || option->type == longType) && option->size == sizeof (int64_t))
            std::memcpy (&value, option->value, sizeof value);
        else if (option->type == intType && option->size == sizeof (int32_t))
            value = *static_cast<const int32_t*> (option->value);
        else
            continue;

        // The larger of the two lengths wins in whichever order they come: nominal 512 and maximum
        // 1024 give 1024.
        found = std::max (found, value);
    }

    // Zero, negative and over-long values end in the fallback, so the cast to int cannot overflow.
    return found > 0 && found <= std::numeric_limits<int>::max() ? (int) found : fallback;
}

// In the port's terms, where 1 means on, not in the parameter's. These have to equal the
// lv2:default values the Turtle writer gives the ports, because takePorts compares against them to
// recognise an untouched port.
float defaultPortValue (int parameter) noexcept
{
    return parameter == params::bypass ? 1.0f : 0.0f; // every band flat, Both, on
}

float plainFromPort (int parameter, float portValue) noexcept
{
    return parameter == params::bypass ? bypassFromEnabled (portValue) : portValue;
}
} // namespace

// A feature the host lacks arrives here as null: the play head then never has a position, and the
// display never asks for a redraw.
Lv2DspClient::Lv2DspClient (double rate, const LV2_Feature* const* features)
    : sampleRate (rate)
    , playHead (static_cast<const LV2_URID_Map*> (featureData (features, LV2_URID__map)))
    , display (static_cast<const InlineDisplayQueue*> (featureData (features, VANTOREL_INLINE_DISPLAY__queue_draw)))
{
    const auto* map = static_cast<const LV2_URID_Map*> (featureData (features, LV2_URID__map));
    const auto* options = static_cast<const LV2_Options_Option*> (featureData (features, LV2_OPTIONS__options));
    maxBlockLength = maxBlockLengthFrom (options, map, fallbackBlockLength);

    // Without a map stateKey stays 0, which save and restore answer with a missing-feature error.
    if (map != nullptr)
    {
        // Saved state is found under this key, so changing its text would leave existing sessions
        // unread.
        stateKey = map->map (map->handle, (juce::String (identity::lv2Uri) + ":StateString").toRawUTF8());
        atomString = map->map (map->handle, LV2_ATOM__String);
    }

    // JUCE's AudioProcessor constructor takes its wrapper type from this setting, so it is set
    // just before the processor is made and put back after.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
    processor = std::make_unique<VantorelProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    // The processor is given addresses rather than values, so later stores by takePorts or restore
    // reach it without another call. plainValues has to stay in place as long as the processor
    // uses them.
    std::array<std::atomic<float>*, params::count> sources {};
    for (int i = 0; i < params::count; ++i)
    {
        plainValues[(size_t) i].store (0.0f, relaxed); // every band flat, Both, processing
        sources[(size_t) i] = &plainValues[(size_t) i];
    }

    processor->readParametersFrom (sources);
    processor->setPlayHead (&playHead);
    processor->setPlayConfigDetails (2, 2, sampleRate, maxBlockLength);
}

Lv2DspClient::~Lv2DspClient()
{
    // playHead is declared after processor and is therefore destroyed first; the processor must
    // not be left pointing at it.
    processor->setPlayHead (nullptr);
}

// Only stores the pointer; the value behind it is read or written in run. Null leaves a port
// unconnected, which run checks for, and an unknown index is ignored.
void Lv2DspClient::connectPort (uint32_t index, void* data) noexcept
{
    if (const auto parameter = parameterOfPort (index); parameter >= 0)
    {
        parameterPorts[(size_t) parameter] = static_cast<const float*> (data);
        return;
    }

    switch (index)
    {
        case port::audioInLeft:
            audioIn[0] = static_cast<const float*> (data);
            break;
        case port::audioInRight:
            audioIn[1] = static_cast<const float*> (data);
            break;
        case port::audioOutLeft:
            audioOut[0] = static_cast<float*> (data);
            break;
        case port::audioOutRight:
            audioOut[1] = static_cast<float*> (data);
            break;
        case port::control:
            control = static_cast<const LV2_Atom_Sequence*> (data);
            break;
        case port::latency:
            latencyOut = static_cast<float*> (data);
            break;
        case port::level:
            levelOut = static_cast<float*> (data);
            break;
        case port::clock:
            clockOut = static_cast<float*> (data);
            break;
        default:
            break;
    }
}

void Lv2DspClient::activate()
{
    // The engine is prepared at the first block, once the ports' values are known, so that it
    // starts at them instead of ramping from whatever it held.
    prepareAtNextRun.store (true, std::memory_order_release);
}

// Returns whether a plain value changed. With all set, a port counts even if it has not moved, but
// the default check below comes first, so the first block after a restore keeps the restored
// values. Example: a band restored to 3 stays at 3 while its port rests at 0, and becomes 2 once
// the port moves to 2.
bool Lv2DspClient::takePorts (bool all) noexcept
{
    // True for one run after each restore. The flag starts out set, so an instance that was never
    // restored takes its ports normally.
    const bool adoptQuietly = !portsSeenSinceRestore.exchange (true, std::memory_order_acq_rel);
    bool changed = false;

    for (int i = 0; i < params::count; ++i)
    {
        const auto* portValue = parameterPorts[(size_t) i];

        if (portValue == nullptr)
            continue;

        const float value = *portValue;

        // After a restore a port still at its default is taken to be one the session did not
        // store (JUCE's LV2 stored none): the restored value stays until the port moves.
        if (adoptQuietly && value == defaultPortValue (i))
        {
            // Without this an older entry, say 4, would make the resting port look moved at the
            // next run and overwrite the restored value.
            lastPortValues[(size_t) i] = value;
            continue;
        }

        if (!all && !adoptQuietly && value == lastPortValues[(size_t) i])
            continue;

        lastPortValues[(size_t) i] = value;
        const float plain = plainFromPort (i, value);

        // Compared in plain terms: `enabled` going from 1 to 0.8 is a moved port, but bypass stays
        // 0 and no redraw is asked for.
        if (plainValues[(size_t) i].load (relaxed) != plain)
        {
            plainValues[(size_t) i].store (plain, relaxed);
            changed = true;
        }
    }

    return changed;
}

void Lv2DspClient::run (uint32_t numSamples) noexcept
{
    const bool firstBlock = prepareAtNextRun.exchange (false, std::memory_order_acq_rel);

    // takePorts has to stand first: were firstBlock tested before it, the short circuit would skip
    // reading the ports on the very block that prepares the engine.
    if (takePorts (firstBlock) || firstBlock)
        display.valuesChanged();

    if (firstBlock)
        processor->prepareToPlay (sampleRate, maxBlockLength);

    playHead.beginBlock (control, sampleRate);

    if (latencyOut != nullptr)
        *latencyOut = 0.0f;

    // Both sides are processed in place in the output, which may be the input's own memory.
    if (audioOut[0] != nullptr && audioOut[1] != nullptr && numSamples > 0)
    {
        // An unconnected input plays as silence, and an input sharing its output's memory is
        // already in place.
        for (int channel = 0; channel < 2; ++channel)
        {
            if (audioIn[channel] == nullptr)
                std::fill (audioOut[channel], audioOut[channel] + numSamples, 0.0f);
            else if (audioIn[channel] != audioOut[channel])
                std::memmove (audioOut[channel], audioIn[channel], numSamples * sizeof (float));
        }

        // The buffer only refers to the host's memory, so the processor writes straight into the
        // output ports.
        juce::AudioBuffer<float> buffer (audioOut, 2, (int) numSamples);
        processor->processBlock (buffer, noMidi);
    }

    // Rolls on even when no audio was processed, so the position keeps up with the host's blocks.
    playHead.endBlock (numSamples);

    if (levelOut != nullptr)
        *levelOut = processor->outputLevel.load (relaxed);

    if (clockOut != nullptr)
    {
        // The floor of 1 keeps the division defined while the rate is still 0. Without a valid
        // transport, 96000 samples at 48000 read as 2 seconds.
        const auto rate = std::max (processor->currentSampleRate.load (relaxed), 1.0);
        *clockOut = (float) (processor->transportValid.load (relaxed)
                                 ? processor->transportSeconds.load (relaxed)
                                 : (double) processor->samplesProcessed.load (relaxed) / rate);
    }
}

// setValueNotifyingHost expects 0 to 1, hence the conversion from plain values. Parameters that
// already agree are skipped, which spares their listeners a notification.
void Lv2DspClient::bringTreeUpToDate()
{
    auto& tree = processor->parameters;

    for (int i = 0; i < params::count; ++i)
    {
        auto* parameter = tree.getParameter (params::ids[(size_t) i]);
        const auto normalised = parameter->convertTo0to1 (plainValues[(size_t) i].load (relaxed));

        if (parameter->getValue() != normalised)
            parameter->setValueNotifyingHost (normalised);
    }
}

void Lv2DspClient::takeValuesFromTree() noexcept
{
    for (int i = 0; i < params::count; ++i)
        plainValues[(size_t) i].store (
            processor->parameters.getRawParameterValue (params::ids[(size_t) i])->load (relaxed), relaxed);
}

LV2_State_Status Lv2DspClient::save (LV2_State_Store_Function store, LV2_State_Handle handle)
{
    if (stateKey == 0)
        return LV2_STATE_ERR_NO_FEATURE;

    // Ports write to plainValues alone, so the tree has to catch up before the processor's state
    // is taken.
    bringTreeUpToDate();
    juce::MemoryBlock block;
    processor->getStateInformation (block);

    // As JUCE's LV2 client stored it, so that sessions saved by either restore in the other.
    const auto text = block.toBase64Encoding();
    // The size counts the closing zero: 10 characters are stored as 11 bytes.
    return store (handle, stateKey, text.toRawUTF8(), text.getNumBytesAsUTF8() + 1, atomString,
                  LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status Lv2DspClient::restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    if (stateKey == 0)
        return LV2_STATE_ERR_NO_FEATURE;

    size_t size = 0;
    uint32_t type = 0, flags = 0;
    const auto* data = static_cast<const char*> (retrieve (handle, stateKey, &size, &type, &flags));

    if (data == nullptr)
        return LV2_STATE_ERR_NO_PROPERTY;
    if (type != atomString)
        return LV2_STATE_ERR_BAD_TYPE;

    juce::MemoryBlock block;
    // The length stops at the first zero or at size, so text stored with or without a closing zero
    // reads the same. Undecodable text returns here, before any value is touched.
    if (!block.fromBase64Encoding (juce::String::fromUTF8 (data, (int) strnlen (data, size))))
        return LV2_STATE_ERR_UNKNOWN;

    processor->setStateInformation (block.getData(), (int) block.getSize());
    // The copy comes before the flag's release store, so a run that sees the flag also sees the
    // restored values.
    takeValuesFromTree();

    // The ports still hold what they held before: they count again once they change.
    portsSeenSinceRestore.store (false, std::memory_order_release);
    display.valuesChanged();
    return LV2_STATE_SUCCESS;
}

InlineDisplayImageSurface* Lv2DspClient::renderInlineDisplay (uint32_t width, uint32_t maxHeight)
{
    BandGains gains {};
    // The bands hold the first parameter indices, so a band number serves as a parameter index.
    for (int band = 0; band < numBands; ++band)
        gains[(size_t) band] = (double) plainValue (band);

    return display.render (width, maxHeight, gains, plainValue (params::bypass) < 0.5f);
}

} // namespace vantorel::lv2

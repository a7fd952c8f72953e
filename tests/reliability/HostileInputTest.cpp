// What a damaged project or a careless host hands the processor, beyond the ordinary
// state and automation paths: value texts that are no numbers, values out of range, and
// parameter values that are not a number at all. The bus must keep producing finite
// audio and the parameters must stay inside their ranges.

#include "Parameters.h"
#include "VantorelProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
namespace params = vantorel::parameters;

constexpr int blockSize = 256;

juce::MemoryBlock blockOf (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
    return block;
}

float savedValue (const juce::MemoryBlock& block, const char* id)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    if (xml == nullptr)
        return std::nanf ("");
    const auto* child = xml->getChildByAttribute ("id", id);
    return child != nullptr ? (float) child->getDoubleAttribute ("value", std::nan ("")) : std::nanf ("");
}

class HostileInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.setRateAndBufferSizeDetails (48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);
        set ("voice", 1.5f);
        set ("air", -3.0f);
        set ("stereo", 2.0f);
    }

    void set (const char* id, float plain)
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    float plain (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); }

    void restore (const juce::String& xmlText)
    {
        const auto block = blockOf (xmlText);
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    void expectEveryParameterInRange()
    {
        for (int i = 0; i < params::count; ++i)
        {
            const float value = plain (params::ids[(size_t) i]);
            const float high = i < params::stereo ? params::maxDecibels : (i == params::stereo ? 2.0f : 1.0f);
            const float low = i < params::stereo ? params::minDecibels : 0.0f;
            EXPECT_TRUE (value >= low && value <= high) << params::ids[(size_t) i] << " is " << value;
        }
    }

    /** Plays full-scale noise for a few control periods and reports whether the last
        block came out finite. */
    bool busStaysFinite()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (5);
        bool finite = true;

        for (int b = 0; b < 8; ++b)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);
            processor.processBlock (buffer, midi);

            finite = true;
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    finite = finite && std::isfinite (buffer.getSample (channel, i));
        }
        return finite;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    VantorelProcessor processor;
};
} // namespace

// Texts that read as infinities, as nothing, or as huge numbers are limited to the range
// like any other out-of-range value.
TEST_F (HostileInput, StoredTextsThatAreNoOrdinaryNumbersEndInRange)
{
    for (const char* text : {"inf", "-inf", "1e39", "-1e39", "abc", "", "  ", "3.0.1", "0x10", "--2"})
    {
        restore (juce::String (R"(<STATE><PARAM id="voice" value=")") + text + R"("/>)" +
                 R"(<PARAM id="stereo" value=")" + text + R"("/></STATE>)");
        expectEveryParameterInRange();
        EXPECT_TRUE (busStaysFinite()) << "after \"" << text << "\"";
    }
}

// A value text "nan" reads as a NaN, which the framework's range limit lets through; were
// it applied, the band's sections would be designed from a NaN gain and the bus would
// play NaN until the parameter moved again. It counts as a missing value: the default.
TEST_F (HostileInput, StoredNaNCountsAsNoValue)
{
    restore (R"(<STATE><PARAM id="voice" value="nan"/><PARAM id="stereo" value="nan"/></STATE>)");
    expectEveryParameterInRange();
    EXPECT_EQ (plain ("voice"), 0.0f);
    EXPECT_EQ (plain ("stereo"), 0.0f);
    EXPECT_EQ (plain ("air"), -3.0f);
    EXPECT_TRUE (busStaysFinite());
}

// The same through the host's parameter path: a NaN normalised value reaches the raw
// value unchanged, and the audio routine must not design sections from it.
TEST_F (HostileInput, HostSendingNaNDoesNotSilenceTheBus)
{
    processor.parameters.getParameter ("bite")->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (busStaysFinite());
}

// A value outside the range is limited when applied; the next save must say what the
// parameter holds, not the text that came in. When the limited value equals the current
// one, the parameter does not change and nothing else would mark its tree entry for
// rewriting, so the incoming text (stereo 7, air -1e30) must not have reached the tree.
TEST_F (HostileInput, OutOfRangeValuesAreSavedAsLimited)
{
    restore (R"(<STATE><PARAM id="air" value="-1e30"/><PARAM id="stereo" value="7"/></STATE>)");
    ASSERT_EQ (plain ("air"), -3.0f);
    ASSERT_EQ (plain ("stereo"), 2.0f);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    EXPECT_EQ (savedValue (saved, "air"), -3.0f);
    EXPECT_EQ (savedValue (saved, "stereo"), 2.0f);
}

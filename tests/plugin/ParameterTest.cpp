/*
 * Checks the parameters from both sides: as a host sees them, with order, names, ranges and texts,
 * and as the processing code reads them through RawParameterValues. Tests of the first kind go
 * through a fresh VantorelProcessor, where values travel normalised from 0 to 1, while getPlain
 * and setPlain deal in decibels or choice numbers. The ReadingRules tests cover how raw floats
 * become a mode, a switch or gains, first on bare numbers and then on a live parameter tree.
 */
#include "ProcessorTestUtils.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <vector>

namespace
{
using namespace vantorel;
using test::getPlain;

TEST (Parameters, FreshInstanceIsFlatBothAndOn)
{
    VantorelProcessor processor;

    for (const auto& band : bandTable)
        EXPECT_EQ (getPlain (processor, band.id), 0.0f) << band.id;

    EXPECT_EQ (getPlain (processor, "stereo"), 0.0f);
    EXPECT_EQ (processor.parameters.getParameter ("stereo")->getCurrentValueAsText(), "Both");
    EXPECT_EQ (getPlain (processor, "bypass"), 0.0f);
}

TEST (Parameters, HostSeesTheBandsThenStereoAndBypassWithNamesLabelsAndVersionHint)
{
    struct Expected
    {
        juce::String id, name, label;
    };
    // Built from bandTable in the order the host should see: bands first, then stereo and bypass.
    std::vector<Expected> expected;
    for (const auto& band : bandTable)
        expected.push_back ({band.id, band.name, "dB"});
    expected.push_back ({"stereo", "Stereo", ""});
    expected.push_back ({"bypass", "Bypass", ""});

    // Saved projects and automation know the first six by these ids and places.
    const Expected published[] = {{"weight", "Weight", "dB"}, {"body", "Body", "dB"}, {"box", "Box", "dB"},
                                  {"voice", "Voice", "dB"},   {"bite", "Bite", "dB"}, {"air", "Air", "dB"}};
    // Comparing with literals matters because a renamed or reordered bandTable would change the
    // expected list along with the plug-in, and the loop further down would still pass.
    for (size_t i = 0; i < std::size (published); ++i)
    {
        EXPECT_EQ (expected[i].id, published[i].id);
        EXPECT_EQ (expected[i].name, published[i].name);
    }

    VantorelProcessor processor;
    const auto& hostParameters = processor.getParameters();
    // Stops here on a wrong count, since the loop indexes the expected list by the host's
    // parameter number.
    ASSERT_EQ (hostParameters.size(), (int) expected.size());
    ASSERT_EQ (hostParameters.size(), parameters::count);

    for (int i = 0; i < hostParameters.size(); ++i)
    {
        auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (hostParameters[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterIndex(), i);
        EXPECT_EQ (parameter->paramID, expected[(size_t) i].id);
        EXPECT_EQ (parameter->getName (100), expected[(size_t) i].name);
        EXPECT_EQ (parameter->getLabel(), expected[(size_t) i].label);
        // Hosts may use the hint to order parameters, so a changed value can disturb existing
        // ones.
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());
        EXPECT_FALSE (parameter->isOrientationInverted());
        EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);
    }
}

TEST (Parameters, BandsAreLinearMinusThreeToPlusThreeWithZeroInTheMiddle)
{
    VantorelProcessor processor;

    for (const auto& band : bandTable)
    {
        const auto* id = band.id;
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (processor.parameters.getParameter (id));
        ASSERT_NE (parameter, nullptr) << id;
        EXPECT_EQ (parameter->range.start, -3.0f);
        EXPECT_EQ (parameter->range.end, 3.0f);
        EXPECT_EQ (parameter->range.interval, 0.0f);
        EXPECT_EQ (parameter->range.skew, 1.0f);
        // The default is normalised: 0.5 on a range of -3 to +3 is 0 dB. The cast is needed
        // because AudioParameterFloat makes its override private.
        EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (parameter)->getDefaultValue(), 0.5f);
        // A quarter of the way along 6 dB is 1.5 dB above -3, which holds only while the range is
        // linear.
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (0.25f), -1.5f);
    }

    auto* stereo = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter ("stereo"));
    ASSERT_NE (stereo, nullptr);
    // The order counts as well as the words, because the stored value is the position in this
    // list.
    EXPECT_EQ (stereo->choices, juce::StringArray ({"Both", "Mid", "Side"}));
    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (processor.parameters.getParameter ("bypass")), nullptr);
}

TEST (Parameters, BandValueTexts)
{
    struct Case
    {
        float decibels;
        const char* text;
    };
    // Values that round to zero lose their sign: both 0.004 and -0.004 read "0.00 dB", never
    // "+0.00" or "-0.00".
    const Case cases[] = {{0.0f, "0.00 dB"},   {0.004f, "0.00 dB"},  {-0.004f, "0.00 dB"},
                          {0.25f, "+0.25 dB"}, {-3.0f, "-3.00 dB"},  {1.5f, "+1.50 dB"},
                          {3.0f, "+3.00 dB"},  {-2.25f, "-2.25 dB"}, {1.37f, "+1.37 dB"}};

    VantorelProcessor processor;

    for (const auto& band : bandTable)
    {
        const auto* id = band.id;
        auto* parameter = processor.parameters.getParameter (id);

        for (const auto& c : cases)
        {
            // The maximum length of 3 is shorter than each expected text, so this also checks that
            // the limit does not cut the text. The direct call below does the same with 0.
            EXPECT_EQ (parameter->getText (parameter->convertTo0to1 (c.decibels), 3), c.text)
                << id << " at " << c.decibels;
            EXPECT_EQ (parameters::formatDecibels (c.decibels, 0), c.text);
        }
    }
}

TEST (Parameters, BandTextParsingReadsTheLeadingNumberAndClamps)
{
    struct Case
    {
        const char* text;
        float decibels;
    };
    // "9" and "-12 dB" lie outside the range and must land on its ends, +3 and -3. A missing unit
    // or plus sign makes no difference.
    const Case cases[] = {{"+1.5 dB", 1.5f}, {"+1.50 dB", 1.5f}, {"-2 dB", -2.0f}, {"9", 3.0f},
                          {"-12 dB", -3.0f}, {"0.00 dB", 0.0f},  {"0.7", 0.7f}};

    VantorelProcessor processor;
    auto* parameter = processor.parameters.getParameter ("voice");

    for (const auto& c : cases)
    {
        // Text becomes a normalised value and is then set as a host would set it: "-2 dB" is about
        // 0.1667 and reads back as -2. The trip through floats is why the check allows a small
        // tolerance.
        parameter->setValueNotifyingHost (parameter->getValueForText (c.text));
        EXPECT_NEAR (getPlain (processor, "voice"), c.decibels, 1.0e-5f) << c.text;
    }
}

TEST (Parameters, StereoAndBypassUseTheFrameworkTexts)
{
    VantorelProcessor processor;
    auto* stereo = processor.parameters.getParameter ("stereo");
    auto* bypass = processor.parameters.getParameter ("bypass");

    // "Side" is the last of three choices, so it is 1.0 normalised but 2 as a plain value.
    stereo->setValueNotifyingHost (stereo->getValueForText ("Side"));
    EXPECT_EQ (getPlain (processor, "stereo"), 2.0f);
    EXPECT_EQ (stereo->getCurrentValueAsText(), "Side");

    bypass->setValueNotifyingHost (bypass->getValueForText ("On"));
    EXPECT_EQ (getPlain (processor, "bypass"), 1.0f);
    EXPECT_EQ (bypass->getCurrentValueAsText(), "On");
}

TEST (ReadingRules, StereoRoundsHalfToEvenAndClamps)
{
    struct Case
    {
        float value;
        StereoMode mode;
    };
    // Ties show the rule: 0.5 goes down to 0 (both) and 1.5 up to 2 (side), where rounding halves
    // away from zero would turn 0.5 into mid. Values beyond 0 to 2, infinity included, take the
    // nearest end, and NaN falls back to both.
    const Case cases[] = {{0.0f, StereoMode::both},
                          {0.5f, StereoMode::both},
                          {0.51f, StereoMode::mid},
                          {1.0f, StereoMode::mid},
                          {1.49f, StereoMode::mid},
                          {1.5f, StereoMode::side},
                          {2.0f, StereoMode::side},
                          {2.5f, StereoMode::side},
                          {-1.0f, StereoMode::both},
                          {-0.5f, StereoMode::both},
                          {7.0f, StereoMode::side},
                          {std::numeric_limits<float>::quiet_NaN(), StereoMode::both},
                          {std::numeric_limits<float>::infinity(), StereoMode::side}};

    for (const auto& c : cases)
        EXPECT_EQ (RawParameterValues::stereoModeFromValue (c.value), c.mode) << c.value;
}

TEST (ReadingRules, BypassIsOnAboveOneHalf)
{
    EXPECT_FALSE (RawParameterValues::isOnFromValue (0.0f));
    // Exactly one half is still off; the comparison is strict.
    EXPECT_FALSE (RawParameterValues::isOnFromValue (0.5f));
    EXPECT_TRUE (RawParameterValues::isOnFromValue (0.5001f));
    EXPECT_TRUE (RawParameterValues::isOnFromValue (1.0f));
}

TEST (ReadingRules, ReadTheTreesCurrentValues)
{
    VantorelProcessor processor;
    // Holds pointers to the tree's live values, not copies, so the processor must outlive its use.
    RawParameterValues raw;

    // Fetched once, before the values change, so the reads below show that later changes come
    // through the same pointers.
    for (int i = 0; i < parameters::count; ++i)
        raw.values[(size_t) i] = processor.parameters.getRawParameterValue (parameters::ids[(size_t) i]);

    // A different value for each band, -2.5 dB to +2.5 dB.
    const auto valueFor = [] (int band) { return -2.5f + 5.0f * (float) band / (float) (numBands - 1); };
    // Relies on the bands coming first in the id list. With six bands the values step by 1 dB,
    // from -2.5 to 2.5, so two bands read in the wrong order would be noticed.
    for (int band = 0; band < numBands; ++band)
        test::setPlain (processor, parameters::ids[(size_t) band], valueFor (band));

    test::setPlain (processor, "stereo", 1.0f);
    test::setPlain (processor, "bypass", 1.0f);

    const auto gains = raw.readGains();
    for (int band = 0; band < numBands; ++band)
        EXPECT_NEAR (gains[(size_t) band], valueFor (band), 1.0e-6) << band;

    // Mid and bypass on both differ from a fresh instance's values, so a reader stuck on the
    // defaults fails.
    EXPECT_EQ (raw.readStereoMode(), StereoMode::mid);
    EXPECT_TRUE (raw.readBypass());
}

} // namespace

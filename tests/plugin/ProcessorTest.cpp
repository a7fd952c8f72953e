/*
 * Drives a VantorelProcessor as a host does: layout and parameters first, then prepareToPlay, then
 * blocks of audio. It checks the samples that come back, the atomics the processor publishes and
 * the state of its engine. Gain tests process a long sine in place and compare its RMS before and
 * after, on the second half only, so that ramps have ended. Bypass tests follow the engine's
 * crossfade position block by block. The double-precision tests run a bare EqEngine through the
 * same blocks and demand identical samples, so the order of settings and blocks must match on both
 * sides.
 */
#include "ProcessorTestUtils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <limits>

namespace
{
using namespace vantorel;
using test::FakePlayHead;
using test::setPlain;

// At this rate the 20 ms bypass crossfade is 960 samples, and the 9600-sample tones last 200 ms.
constexpr double rate = 48000.0;

// GoogleTest builds a new fixture for each test, so `processor` starts at its defaults. Tests that
// loop over cases and need a fresh state for each one build their own instance inside the loop.
struct ProcessorTest : ::testing::Test
{
    VantorelProcessor processor;
    juce::MidiBuffer midi;

    /** Gain at `frequency` of a settled instance, measured on the second half of a tone. */
    double toneGain (double frequency, int numChannels, int channel = 0)
    {
        // The measured half, samples 4800 to 9599, starts 100 ms in. It holds whole cycles of the
        // tones used: 12 at 120 Hz (400 samples each) and 40 at 400 Hz (120 samples each), so no
        // partial cycle biases the RMS.
        juce::AudioBuffer<float> buffer (numChannels, 9600);
        test::fillSine (buffer, frequency, rate, 0.25f);
        // Must be taken first, because processBlock overwrites the buffer.
        const double before = test::rms (buffer, channel, 4800, 4800);
        processor.processBlock (buffer, midi);
        // A linear ratio: 1.0 is flat, and 3 dB is about 1.413.
        return test::rms (buffer, channel, 4800, 4800) / before;
    }
};

// A block is empty when it lacks channels or samples. It must still advance the sample count and
// the transport, while parameter changes made before it wait for the next block with audio.
TEST_F (ProcessorTest, EmptyBlocksCountTheirSamplesUpdateTransportAndLeaveTheEngine)
{
    struct Case
    {
        int channels, samples;
    };
    // The count follows the block's length even without channels: {0, 256} ends at 256 + 256 =
    // 512, the other two stay at 256.
    const Case cases[] = {{2, 0}, {0, 256}, {0, 0}};

    for (const auto& c : cases)
    {
        VantorelProcessor fresh;
        FakePlayHead head;
        fresh.setPlayHead (&head);
        fresh.prepareToPlay (rate, 512);
        juce::AudioBuffer<float> audio (2, 256);
        audio.clear();
        fresh.processBlock (audio, midi);
        // Plain `auto` copies the engine, which makes this a snapshot. The reference taken after
        // the empty block shows the live state to compare with it.
        const auto engineBefore = fresh.getEngine();

        // Both changes would move the engine's targets if the empty block passed them on. Without
        // them the comparisons below would hold trivially.
        setPlain (fresh, "box", 2.0f);
        setPlain (fresh, "bypass", 1.0f);
        head.position = juce::AudioPlayHead::PositionInfo {};
        head.position->setTimeInSeconds (3.5);
        juce::AudioBuffer<float> empty (c.channels, c.samples);
        fresh.processBlock (empty, midi);

        EXPECT_EQ (fresh.samplesProcessed.load(), 256 + c.samples) << c.channels << " x " << c.samples;
        EXPECT_TRUE (fresh.transportValid.load());
        EXPECT_EQ (fresh.transportSeconds.load(), 3.5);
        const auto& engine = fresh.getEngine();
        EXPECT_EQ (engine.mainCascade.targetGains, engineBefore.mainCascade.targetGains);
        EXPECT_EQ (engine.mainCascade.currentGains, engineBefore.mainCascade.currentGains);
        EXPECT_EQ (engine.bypassTarget, engineBefore.bypassTarget);
        EXPECT_EQ (engine.bypassMix, engineBefore.bypassMix);
        EXPECT_EQ (engine.rampPhase, engineBefore.rampPhase);
    }
}

// A NaN from automation must count as no gain for the band instead of spreading through the
// filters.
TEST_F (ProcessorTest, BandAutomatedToNotANumberPlaysFlat)
{
    processor.prepareToPlay (rate, 512);
    // Goes straight to the normalised value, without setPlain's conversion.
    processor.parameters.getParameter ("body")->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    // Proves that the NaN really reaches the value the processor reads. If the parameter had
    // replaced it, the tone check would prove nothing.
    ASSERT_TRUE (std::isnan (test::getPlain (processor, "body")));

    // A NaN in the output fails here too, since it lies within no tolerance.
    EXPECT_NEAR (toneGain (120.0, 2), 1.0, 1.0e-3);
}

// Each case runs two blocks: the first plants a known time, the second gives the answer under
// test. This shows whether the old time was replaced or kept.
TEST_F (ProcessorTest, TransportFollowsWhatThePlayHeadAnswers)
{
    struct Case
    {
        const char* what;
        bool hasHead, hasPosition;
        // An empty optional means that the position leaves this time out.
        juce::Optional<double> seconds;
        juce::Optional<int64_t> samples;
        double preparedRate;
        bool valid;
        double expectedSeconds;
    };
    // Differs from every time the cases supply, so finding it afterwards means the second block
    // left the time alone.
    const double kept = 7.25;
    // Samples are divided by the prepared rate: 96000 gives 2.0 s at 48 kHz and 1.0 s at 96 kHz.
    // In the first case 999 samples would give about 0.02 s, far from the expected 1.25. A
    // position without a time still counts as valid, although the seconds stay as they were.
    const Case cases[] = {
        {"seconds win over samples", true, true, 1.25, int64_t {999}, rate, true, 1.25},
        {"samples only", true, true, {}, int64_t {96000}, rate, true, 2.0},
        {"samples only at 96 kHz", true, true, {}, int64_t {96000}, 96000.0, true, 1.0},
        {"position without a time", true, true, {}, {}, rate, true, kept},
        {"no position", true, false, {}, {}, rate, false, kept},
        {"no play head", false, false, {}, {}, rate, false, kept},
    };

    for (const auto& c : cases)
    {
        VantorelProcessor fresh;
        FakePlayHead head;
        fresh.setPlayHead (&head);
        fresh.prepareToPlay (c.preparedRate, 512);
        juce::AudioBuffer<float> buffer (2, 32);
        buffer.clear();

        head.position = juce::AudioPlayHead::PositionInfo {};
        head.position->setTimeInSeconds (kept);
        fresh.processBlock (buffer, midi);

        // An empty optional here is a head that has no position at all, as opposed to a position
        // with empty fields.
        head.position.reset();
        if (c.hasPosition)
        {
            head.position = juce::AudioPlayHead::PositionInfo {};
            head.position->setTimeInSeconds (c.seconds);
            head.position->setTimeInSamples (c.samples);
        }
        fresh.setPlayHead (c.hasHead ? &head : nullptr);
        fresh.processBlock (buffer, midi);

        EXPECT_EQ (fresh.transportValid.load(), c.valid) << c.what;
        EXPECT_DOUBLE_EQ (fresh.transportSeconds.load(), c.expectedSeconds) << c.what;
    }
}

// The count runs over the processor's whole life: 100 processed, 100 bypassed and 37 after a
// second prepare make 237. A prepare that reset it would leave 37.
TEST_F (ProcessorTest, CountsEverySampleAcrossPreparesAndBypassedBlocks)
{
    processor.prepareToPlay (rate, 512);
    juce::AudioBuffer<float> buffer (2, 100);
    buffer.clear();

    processor.processBlock (buffer, midi);
    processor.processBlockBypassed (buffer, midi);
    processor.prepareToPlay (44100.0, 512);
    buffer.setSize (2, 37);
    processor.processBlock (buffer, midi);

    EXPECT_EQ (processor.samplesProcessed.load(), 237);
    EXPECT_EQ (processor.currentSampleRate.load(), 44100.0);
}

// One channel has no side signal, so the stereo choice must not apply. Mode 2 is the telling one:
// on a stereo pair it leaves the mid untouched, and honouring it here would leave the tone flat.
TEST_F (ProcessorTest, MonoRunsAllSixBandsWhateverTheStereoChoice)
{
    for (int band = 0; band < numBands; ++band)
    {
        // Inside the band's region: a shelf's plateau (15 Hz for the 40 Hz shelf, 20 kHz for the
        // 12 kHz one), a bell's centre.
        const auto& shape = bandTable[(size_t) band];
        // A shelf's full gain lies away from its corner frequency, so probing at the corner could
        // miss the lower limit of 2 dB.
        const double probe = shape.type == BandType::lowShelf    ? shape.frequency * 0.375
                             : shape.type == BandType::highShelf ? shape.frequency * 5.0 / 3.0
                                                                 : shape.frequency;

        for (const float mode : {0.0f, 1.0f, 2.0f})
        {
            VantorelProcessor mono;
            // The layout has to be in place before prepareToPlay, which sets the engine up as mono
            // or stereo.
            ASSERT_TRUE (test::useMonoLayout (mono));
            setPlain (mono, shape.id, 3.0f);
            setPlain (mono, "stereo", mode);
            mono.prepareToPlay (rate, 512);
            ASSERT_FALSE (mono.isStereoCapable());
            ASSERT_FALSE (mono.getEngine().stereoCapable);

            juce::AudioBuffer<float> buffer (1, 9600);
            test::fillSine (buffer, probe, rate, 0.25f);
            // The slowest probe, 15 Hz, has 3200 samples to a cycle, so this window holds one and
            // a half. The square of a sine repeats every half cycle, so the RMS is still exact.
            const double before = test::rms (buffer, 0, 4800, 4800);
            mono.processBlock (buffer, midi);
            const double gainDb = 20.0 * std::log10 (test::rms (buffer, 0, 4800, 4800) / before);

            // The limits around the nominal 3 dB are wide because one pair serves shelves and
            // bells alike.
            EXPECT_GT (gainDb, 2.0) << shape.id << " in mode " << mode;
            EXPECT_LT (gainDb, 3.2) << shape.id << " in mode " << mode;
        }
    }
}

// Hosts may send audio before they prepare. The processor then works with its default rate, and
// the gain set here reaches the engine through the block itself.
TEST_F (ProcessorTest, ProcessingBeforeAnyPrepareRunsAtFortyEightKilohertz)
{
    setPlain (processor, "box", 3.0f);

    const double gain = toneGain (400.0, 2); // the gain ramps in within the first half

    // A tolerance of 0.2 dB around 3 dB accepts linear gains from about 1.380 to 1.445.
    EXPECT_NEAR (20.0 * std::log10 (gain), 3.0, 0.2);
    EXPECT_EQ (processor.getEngine().sampleRate, 48000.0);
}

// The channel count of the buffer decides, not the prepared layout: with one channel there is no
// right channel to read or write.
TEST_F (ProcessorTest, StereoLayoutHandedOneChannelProcessesItAsMono)
{
    setPlain (processor, "box", 3.0f);
    processor.prepareToPlay (rate, 512);
    ASSERT_TRUE (processor.isStereoCapable());

    const double gain = toneGain (400.0, 1);

    EXPECT_NEAR (20.0 * std::log10 (gain), 3.0, 0.2);
}

// Mode 0 moves mid and side, mode 1 only the mid, mode 2 only the side. Each mode meets a pure mid
// and a pure side signal.
TEST_F (ProcessorTest, StereoChoiceSelectsWhichPartOfTheImageMoves)
{
    struct Case
    {
        float mode;
        bool sideSignal; // true: left = -right (pure side); false: left = right (pure mid)
        bool moves;
    };
    const Case cases[] = {{0.0f, false, true}, {0.0f, true, true},   {1.0f, false, true},
                          {1.0f, true, false}, {2.0f, false, false}, {2.0f, true, true}};

    for (const auto& c : cases)
    {
        VantorelProcessor stereo;
        setPlain (stereo, "voice", 3.0f);
        setPlain (stereo, "stereo", c.mode);
        stereo.prepareToPlay (rate, 512);

        juce::AudioBuffer<float> buffer (2, 9600);
        test::fillSine (buffer, 1200.0, rate, 0.25f);
        // fillSine gives both channels the same tone. Negating the right one makes the sum of the
        // two zero, which leaves side alone.
        if (c.sideSignal)
            juce::FloatVectorOperations::negate (buffer.getWritePointer (1), buffer.getReadPointer (1), 9600);
        // Measuring the left channel is enough, as both carry the same level in a pure mid or pure
        // side signal.
        const double before = test::rms (buffer, 0, 4800, 4800);
        stereo.processBlock (buffer, midi);
        const double gainDb = 20.0 * std::log10 (test::rms (buffer, 0, 4800, 4800) / before);

        EXPECT_NEAR (gainDb, c.moves ? 3.0 : 0.0, 0.2) << "mode " << c.mode << (c.sideSignal ? " side" : " mid");
    }
}

// The mix is 0 for processed sound and 1 for dry. Each block of 480 samples moves it by 480 / 960
// = 0.5, so a full fade takes two blocks in either direction.
TEST_F (ProcessorTest, HostBypassFadesOutOverTwentyMillisecondsAndBackWithoutMovingTheParameter)
{
    setPlain (processor, "box", 3.0f);
    processor.prepareToPlay (rate, 512);
    // A reference, so each check below reads the engine as the latest block left it.
    const auto& engine = processor.getEngine();

    juce::AudioBuffer<float> buffer (2, 480);
    // Carries the sine's phase from block to block. A jump in the input would disturb the filters.
    int64_t position = 0;
    auto nextBlock = [&]
    {
        test::fillSine (buffer, 400.0, rate, 0.25f, position);
        position += buffer.getNumSamples();
    };

    nextBlock();
    processor.processBlock (buffer, midi);
    EXPECT_EQ (engine.bypassMix, 0.0);

    nextBlock();
    processor.processBlockBypassed (buffer, midi);
    EXPECT_NEAR (engine.bypassMix, 0.5, 1.0e-9); // half of 960 samples
    // The host's bypass is separate from the user's parameter and must not write to it.
    EXPECT_EQ (processor.parameters.getParameter ("bypass")->getValue(), 0.0f);

    nextBlock();
    processor.processBlockBypassed (buffer, midi);
    // Compared exactly: the fade has to land on 1.0, not a rounding error short of it, for the dry
    // comparison below to hold.
    EXPECT_EQ (engine.bypassMix, 1.0);

    nextBlock();
    // A deep copy of the input, needed because the block is processed in place.
    juce::AudioBuffer<float> dry (buffer);
    processor.processBlockBypassed (buffer, midi);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (channel, i), dry.getSample (channel, i));

    nextBlock();
    processor.processBlock (buffer, midi);
    EXPECT_NEAR (engine.bypassMix, 0.5, 1.0e-9);
    nextBlock();
    processor.processBlock (buffer, midi);
    EXPECT_EQ (engine.bypassMix, 0.0);
    // The band is at full gain again after the fade. Each block held four whole cycles, so this
    // tone, starting at phase zero, continues the last one smoothly.
    EXPECT_NEAR (20.0 * std::log10 (toneGain (400.0, 2)), 3.0, 0.2);
}

// Bypass is switched on after the prepare, so it has to fade: one block of 480 samples gets
// halfway.
TEST_F (ProcessorTest, BypassParameterAlsoFadesLikeTheHostsBypass)
{
    processor.prepareToPlay (rate, 512);
    setPlain (processor, "bypass", 1.0f);
    juce::AudioBuffer<float> buffer (2, 480);
    buffer.clear();

    processor.processBlock (buffer, midi);

    EXPECT_NEAR (processor.getEngine().bypassMix, 0.5, 1.0e-9);
}

// With bypass already on at the prepare there is no earlier sound to fade from, so the mix starts
// at 1.0 and even the first block must come back bit for bit.
TEST_F (ProcessorTest, PrepareWithBypassOnStartsFullyBypassed)
{
    setPlain (processor, "box", 3.0f);
    setPlain (processor, "bypass", 1.0f);
    processor.prepareToPlay (rate, 512);
    EXPECT_EQ (processor.getEngine().bypassMix, 1.0);

    juce::AudioBuffer<float> buffer (2, 256);
    test::fillSine (buffer, 400.0, rate, 0.5f);
    const juce::AudioBuffer<float> dry (buffer);
    processor.processBlock (buffer, midi);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ (buffer.getSample (channel, i), dry.getSample (channel, i)) << i;
}

// The crossfade lasts 20 ms at any usable rate: 0.02 x 96000 = 1920 samples. Both cascades need
// the new rate as well, since filter coefficients depend on it.
TEST_F (ProcessorTest, PrepareUsesTheRateForTheCrossfadeLength)
{
    processor.prepareToPlay (96000.0, 512);
    EXPECT_DOUBLE_EQ (processor.getEngine().bypassStep, 1.0 / 1920.0);
    EXPECT_EQ (processor.getEngine().sampleRate, 96000.0);
    EXPECT_EQ (processor.getEngine().mainCascade.sampleRate, 96000.0);
    EXPECT_EQ (processor.getEngine().sideCascade.sampleRate, 96000.0);
}

// Zero, negative, NaN and infinite rates give no usable filters. Audio must then pass unchanged
// although two bands are set, and a later good prepare must bring the bands back.
TEST_F (ProcessorTest, PrepareAtAnUnusableRatePassesAudioThroughUntilAUsableOne)
{
    const double rates[] = {0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
    setPlain (processor, "air", 3.0f);
    setPlain (processor, "box", -2.0f);
    // Supplies the last usable rate, which must survive all four bad prepares in a row.
    processor.prepareToPlay (44100.0, 512);

    for (double bad : rates)
    {
        SCOPED_TRACE (bad);
        processor.prepareToPlay (bad, 512);
        EXPECT_EQ (processor.currentSampleRate.load(), 44100.0) << "the face keeps the last usable rate";

        juce::AudioBuffer<float> buffer (2, 4096);
        test::fillSine (buffer, 400.0, 44100.0, 0.5f);
        const juce::AudioBuffer<float> dry (buffer);
        // Both routines work on the same buffer in turn, so the single comparison below catches a
        // change made by either.
        processor.processBlock (buffer, midi);
        processor.processBlockBypassed (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_EQ (buffer.getSample (channel, i), dry.getSample (channel, i)) << i;

        EXPECT_TRUE (std::isfinite (processor.outputLevel.load()));
    }

    // Recovery needs nothing but a prepare: the band set before the bad rates acts again.
    processor.prepareToPlay (rate, 512);
    EXPECT_NEAR (20.0 * std::log10 (toneGain (400.0, 2)), -2.0, 0.2);
    EXPECT_EQ (processor.currentSampleRate.load(), rate);
}

// The level is the root of the mean square over both channels together. For 1.0 and 0.0 that is
// sqrt ((1 + 0) / 2), about 0.707, not the average of the two levels.
TEST_F (ProcessorTest, OutputLevelIsTheRmsOverChannels)
{
    struct Case
    {
        float left, right;
        float level;
    };
    const Case cases[] = {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 0.5f}, {1.0f, 0.0f, std::sqrt (0.5f)}};

    // The parameters stay at their defaults, where the equaliser leaves samples unchanged, so
    // exact results can be expected.
    processor.prepareToPlay (rate, 512);

    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> buffer (2, 480);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // A square wave has the same magnitude at every sample, so its RMS equals its
            // amplitude.
            const float sign = (i / 24) % 2 == 0 ? 1.0f : -1.0f; // a 1 kHz square wave
            buffer.setSample (0, i, sign * c.left);
            buffer.setSample (1, i, sign * c.right);
        }

        processor.processBlock (buffer, midi);

        EXPECT_EQ (processor.outputLevel.load(), c.level) << c.left << ", " << c.right;
    }

    // The level of the last case above has to remain.
    juce::AudioBuffer<float> empty (2, 0);
    processor.processBlock (empty, midi);
    EXPECT_EQ (processor.outputLevel.load(), std::sqrt (0.5f)); // an empty block measures nothing
}

TEST_F (ProcessorTest, OutputLevelSquaresSamplesInSinglePrecisionAndSumsInDouble)
{
    // Squaring the samples in double, summing them in single precision, or combining the
    // channels in double each land a few ulps away: 0.499560118, 0.499560088, 0.499560118.
    const float samples[2][7] = {
        {-0.57442826f, 0.656555414f, -0.175996125f, -0.455396771f, 0.696501851f, -0.340685278f, -0.307108134f},
        {-0.539120853f, -0.0582906976f, 0.605745494f, -0.63405937f, 0.118966602f, 0.498083919f, -0.688262522f}};
    setPlain (processor, "bypass", 1.0f); // fully dry from the start: the buffer stays as written
    processor.prepareToPlay (rate, 512);
    juce::AudioBuffer<float> buffer (2, 7);
    for (int channel = 0; channel < 2; ++channel)
        buffer.copyFrom (channel, 0, samples[channel], 7);

    processor.processBlock (buffer, midi);

    // The wrong variants lie only one or two float steps away, and EXPECT_FLOAT_EQ accepts four,
    // so the comparison must be exact.
    EXPECT_EQ (processor.outputLevel.load(), 0.499560148f);
}

// Half the samples are 1.0, so the mean square is 32 / 64 = 0.5. Dividing by two channels would
// give 0.25 and a level of 0.5.
TEST_F (ProcessorTest, MonoOutputLevelCountsOneChannel)
{
    ASSERT_TRUE (test::useMonoLayout (processor));
    processor.prepareToPlay (rate, 512);
    juce::AudioBuffer<float> buffer (1, 64);
    buffer.clear();
    for (int i = 0; i < 64; i += 2)
        buffer.setSample (0, i, 1.0f);

    processor.processBlock (buffer, midi);

    EXPECT_EQ (processor.outputLevel.load(), std::sqrt (0.5f));
}

// A 64-bit host's buffers take the very path single-precision ones take: the same engine
// steps and the same crossfade, with only the final rounding left out.
namespace
{
// Boosts and cuts with no band at zero, so every filter takes part. Each value is exact in single
// precision, so the cast to float in prepareForDoubleTests loses nothing.
const BandGains awayFromZero {2.0, -1.5, 0.75, 3.0, -3.0, 1.25};
// Runs from a single sample to the prepared maximum of 4096. The fade is 882 samples at 44.1 kHz:
// going out it spans blocks 3 and 4 (700, then 182 more), and coming back it fits inside block 6.
const int doubleBlocks[] = {4096, 1, 31, 700, 2048, 333, 4096, 960, 17, 4096};

// Blocks 3 to 5 run with the host's bypass on, so the crossfade goes out and back.
bool hostBypassedInBlock (int block)
{
    return block >= 3 && block < 6;
}

// The buffer's sample type selects the single- or double-precision overload of either routine.
template <typename Sample>
void processAsHost (VantorelProcessor& p, juce::AudioBuffer<Sample>& buffer, int block)
{
    juce::MidiBuffer midi;

    if (hostBypassedInBlock (block))
        p.processBlockBypassed (buffer, midi);
    else
        p.processBlock (buffer, midi);
}

// Everything is set before the prepare, so the engine starts at these gains. The stereo value 1 is
// the mid mode that the reference engine below is given.
void prepareForDoubleTests (VantorelProcessor& p, int channels, const BandGains& gains)
{
    if (channels == 1)
        test::useMonoLayout (p);

    for (std::size_t band = 0; band < gains.size(); ++band)
        setPlain (p, parameters::ids[band], (float) gains[band]);

    setPlain (p, "stereo", 1.0f);
    p.prepareToPlay (44100.0, 4096);
}
} // namespace

// With flat gains even the crossfade must return each double bit for bit, since it then blends two
// equal signals.
TEST (DoublePrecision, DoubleBuffersAtDefaultsComeBackUntouched)
{
    for (int channels : {2, 1})
    {
        VantorelProcessor processor;
        processor.setProcessingPrecision (juce::AudioProcessor::doublePrecision);
        prepareForDoubleTests (processor, channels, {});
        int64_t position = 0;

        for (int block = 0; block < (int) std::size (doubleBlocks); ++block)
        {
            const int samples = doubleBlocks[block];
            juce::AudioBuffer<double> buffer (channels, samples);
            // Floats near 0.7 are about 6e-8 apart, far coarser than the 1e-12 steps added below.
            test::fillSine (buffer, 1000.0, 44100.0, 0.7f, position);
            position += samples;

            // Bits below single precision, which a trip through float would lose.
            for (int channel = 0; channel < channels; ++channel)
                for (int i = 0; i < samples; ++i)
                    buffer.setSample (channel, i, buffer.getSample (channel, i) + 1.0e-12 * (i % 5 + channel));

            const juce::AudioBuffer<double> dry (buffer);
            processAsHost (processor, buffer, block);

            // Comparing bytes is stricter than ==: it also tells 0.0 from -0.0.
            for (int channel = 0; channel < channels; ++channel)
                ASSERT_EQ (std::memcmp (buffer.getReadPointer (channel), dry.getReadPointer (channel),
                                        sizeof (double) * (size_t) samples),
                           0)
                    << channels << " channels, block " << block;
        }
    }
}

// Three runs get the same input: a single-precision processor, a double-precision one and a bare
// engine. The double output must equal the engine's exactly, and rounding it to float must give
// the single-precision output.
TEST (DoublePrecision, DoubleBuffersTakeTheSameEnginePathAsSingleOnes)
{
    for (int channels : {2, 1})
    {
        SCOPED_TRACE (::testing::Message() << channels << " channels");
        VantorelProcessor single, twice;
        twice.setProcessingPrecision (juce::AudioProcessor::doublePrecision);
        prepareForDoubleTests (single, channels, awayFromZero);
        prepareForDoubleTests (twice, channels, awayFromZero);

        EqEngine reference;
        reference.prepare (44100.0, channels > 1, awayFromZero, StereoMode::mid, false);
        int64_t position = 0;

        for (int block = 0; block < (int) std::size (doubleBlocks); ++block)
        {
            const int samples = doubleBlocks[block];
            juce::AudioBuffer<float> floats (channels, samples);
            test::fillSine (floats, 1000.0, 44100.0, 0.7f, position);
            position += samples;

            juce::AudioBuffer<double> doubles;
            // Widening float to double is exact, so both processors hear the same signal.
            doubles.makeCopyOf (floats);

            juce::AudioBuffer<double> expected (doubles);
            // Gains, then bypass, then audio, for every block. The engine keeps filter and fade
            // state between blocks, so skipping one would put all later samples out of step.
            reference.setGains (awayFromZero, StereoMode::mid);
            reference.setBypassed (hostBypassedInBlock (block));
            reference.process (expected.getWritePointer (0), channels > 1 ? expected.getWritePointer (1) : nullptr,
                               samples);

            processAsHost (single, floats, block);
            processAsHost (twice, doubles, block);

            for (int channel = 0; channel < channels; ++channel)
                for (int i = 0; i < samples; ++i)
                {
                    const double got = doubles.getSample (channel, i);
                    ASSERT_EQ (got, expected.getSample (channel, i)) << "block " << block << ", sample " << i;
                    ASSERT_EQ ((float) got, floats.getSample (channel, i)) << "block " << block << ", sample " << i;
                }
        }

        // Guards the test itself: the host's bypass ended with block 5, and the blocks after it
        // are long enough to complete the fade.
        EXPECT_EQ (twice.getEngine().bypassMix, 0.0) << "the crossfade came back";
        // Only near, because one level is measured on doubles and the other on rounded floats.
        EXPECT_NEAR (twice.outputLevel.load(), single.outputLevel.load(), 1.0e-6);
    }
}

// Input and output must match and be mono or stereo. A disabled set has no channels and is refused
// on either side.
TEST (BusLayouts, OnlyMatchingMonoOrStereoIsAccepted)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set input, output;
        bool accepted;
    };
    const Case cases[] = {
        {Set::mono(), Set::mono(), true},
        {Set::stereo(), Set::stereo(), true},
        {Set::mono(), Set::stereo(), false},
        {Set::stereo(), Set::mono(), false},
        {Set::disabled(), Set::stereo(), false},
        {Set::stereo(), Set::disabled(), false},
        {Set::disabled(), Set::disabled(), false},
        {Set::quadraphonic(), Set::quadraphonic(), false},
        {Set::create5point1(), Set::create5point1(), false},
    };

    VantorelProcessor processor;

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        // Only asks whether the layout would be accepted and applies nothing, so one processor
        // serves all cases.
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();
    }
}

TEST (BusLayouts, BusesAreNamedAndStartStereo)
{
    VantorelProcessor processor;

    // Asserted rather than expected, because getBus below is dereferenced and needs bus 0 to
    // exist.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}

} // namespace

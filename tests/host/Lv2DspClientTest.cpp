// The LV2 DSP binary driven as a host drives it, through its descriptor alone (dlopen, no lilv):
// ports reach the sound from the first block, the transport reaches the clock port, the inline
// display draws the curve at the size asked and asks to be redrawn only after a change, and run
// neither allocates, frees nor locks. This executable counts the allocator's and the pthread lock
// calls made while a thread has armed them, as the processor's realtime test does.

#include "InlineDisplay.h"

#include "../plugin/CountedCalls.h"
#include "UridMap.h"

#include <EqEngine.h>

#include <gtest/gtest.h>

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
/** The ports by index, as hosts and the UI know them. */
namespace port
{
constexpr uint32_t control = 4, latency = 5, firstParameter = 6, enabled = 13, level = 14, clock = 15, count = 16;
}

using namespace vantorel::test;

constexpr double rate = 48000.0;
constexpr uint32_t blockLength = 256;
constexpr uint32_t longestBlock = 1024; // what the ports' buffers hold

struct DrawRequests
{
    int count = 0;
    InlineDisplayQueue feature {this, [] (void* h) { ++static_cast<DrawRequests*> (h)->count; }};
};

/** The module, opened once for the whole executable. */
const LV2_Descriptor& descriptor()
{
    static void* module = dlopen (VANTOREL_LV2_DSP_BINARY, RTLD_NOW | RTLD_LOCAL);
    static const LV2_Descriptor* found = []
    {
        auto* entry = module != nullptr
                          ? reinterpret_cast<const LV2_Descriptor* (*) (uint32_t)> (dlsym (module, "lv2_descriptor"))
                          : nullptr;
        return entry != nullptr ? entry (0) : nullptr;
    }();
    if (found == nullptr)
        throw std::runtime_error (std::string ("cannot open ") + VANTOREL_LV2_DSP_BINARY);
    return *found;
}

/** One instance with every port connected to memory of its own, as a full host makes it. */
struct Instance
{
    UridMap urids;
    DrawRequests draws;
    std::array<float, port::count> controls {};
    std::array<std::vector<float>, 4> audio;
    std::vector<uint64_t> sequenceStorage = std::vector<uint64_t> (1024);
    LV2_Atom_Forge forge {};
    LV2_Handle handle = nullptr;

    Instance()
    {
        const int32_t maxBlock = (int32_t) longestBlock;
        const LV2_Options_Option options[] = {{LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength),
                                               sizeof maxBlock, urids.map (LV2_ATOM__Int), &maxBlock},
                                              {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
        const LV2_Feature map {LV2_URID__map, &urids.mapFeature};
        const LV2_Feature optionsFeature {LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options)};
        const LV2_Feature queue {VANTOREL_INLINE_DISPLAY__queue_draw, &draws.feature};
        const LV2_Feature* features[] = {&map, &optionsFeature, &queue, nullptr};
        handle = descriptor().instantiate (&descriptor(), rate, "/", features);
        lv2_atom_forge_init (&forge, &urids.mapFeature);

        controls[port::enabled] = 1.0f;
        for (uint32_t i = 0; i < 4; ++i)
        {
            audio[i].assign (longestBlock, 0.0f);
            descriptor().connect_port (handle, i, audio[i].data());
        }
        for (uint32_t i = port::latency; i < port::count; ++i)
            descriptor().connect_port (handle, i, &controls[i]);
        descriptor().connect_port (handle, port::control, sequenceStorage.data());
        beginEvents();
    }

    ~Instance()
    {
        if (handle != nullptr)
            descriptor().cleanup (handle);
    }

    void setBand (int band, float decibels) { controls[port::firstParameter + (uint32_t) band] = decibels; }

    /** An empty sequence for the next block; events may follow until run. */
    void beginEvents()
    {
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (sequenceStorage.data()),
                                   sequenceStorage.size() * 8);
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
    }

    void addPosition (uint32_t at, int64_t frame, float speed)
    {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time (&forge, at);
        lv2_atom_forge_object (&forge, &object, 0, urids.map (LV2_TIME__Position));
        lv2_atom_forge_key (&forge, urids.map (LV2_TIME__frame));
        lv2_atom_forge_long (&forge, frame);
        lv2_atom_forge_key (&forge, urids.map (LV2_TIME__speed));
        lv2_atom_forge_float (&forge, speed);
        lv2_atom_forge_pop (&forge, &object);
    }

    /** One block of a 220 Hz tone (left) and 1.2 kHz (right), processed into the outputs. */
    void run (uint32_t frames = blockLength)
    {
        frames = std::min (frames, longestBlock);
        lv2_atom_forge_pop (&forge, &sequence);
        for (uint32_t i = 0; i < frames; ++i)
        {
            const double t = (double) (position + i) / rate;
            audio[0][i] = (float) (0.3 * std::sin (2.0 * M_PI * 220.0 * t));
            audio[1][i] = (float) (0.3 * std::sin (2.0 * M_PI * 1200.0 * t));
        }
        position += frames;
        descriptor().run (handle, frames);
        beginEvents();
    }

    LV2_Atom_Forge_Frame sequence {};
    int64_t position = 0;
};

TEST (Lv2Dsp, FirstBlockAfterActivationPlaysThePortsValuesWithNoRamp)
{
    Instance instance;
    instance.setBand (0, 1.5f);
    instance.setBand (5, -2.0f);
    descriptor().activate (instance.handle);
    instance.run();

    // The engine prepared at those gains from the start, fed the same tones.
    vantorel::EqEngine engine;
    vantorel::BandGains gains {1.5, 0.0, 0.0, 0.0, 0.0, -2.0};
    engine.prepare (rate, true, gains, vantorel::StereoMode::both, false);
    std::array<std::vector<float>, 2> expected;
    for (int channel = 0; channel < 2; ++channel)
        for (uint32_t i = 0; i < blockLength; ++i)
            expected[(size_t) channel].push_back (
                (float) (0.3 * std::sin (2.0 * M_PI * (channel == 0 ? 220.0 : 1200.0) * (double) i / rate)));
    engine.process (expected[0].data(), expected[1].data(), (int) blockLength);

    for (int channel = 0; channel < 2; ++channel)
        EXPECT_TRUE (std::equal (expected[(size_t) channel].begin(), expected[(size_t) channel].end(),
                                 instance.audio[2 + (size_t) channel].begin()))
            << "channel " << channel;
}

TEST (Lv2Dsp, ClockPortFollowsTheHostsTransportElseTheAudioProcessed)
{
    Instance instance;
    descriptor().activate (instance.handle);

    instance.run (480);
    EXPECT_FLOAT_EQ (instance.controls[port::clock], 480.0f / (float) rate); // no transport yet
    EXPECT_GT (instance.controls[port::level], 0.0f);
    EXPECT_EQ (instance.controls[port::latency], 0.0f);

    // Rolling from 2 s, told at the block's start; the next block rolls on untold.
    instance.addPosition (0, 96000, 1.0f);
    instance.run (480);
    EXPECT_FLOAT_EQ (instance.controls[port::clock], 2.0f);
    instance.run (480);
    EXPECT_FLOAT_EQ (instance.controls[port::clock], 2.01f);

    // Stopped at 5 s, told mid-block; it stays there.
    instance.addPosition (100, 240000, 0.0f);
    instance.run (480);
    instance.run (480);
    EXPECT_FLOAT_EQ (instance.controls[port::clock], 5.0f);
}

TEST (Lv2Dsp, InlineDisplayDrawsAtTheSizeAskedAndIsAskedForAgainOnlyAfterAChange)
{
    Instance instance;
    const auto* display =
        static_cast<const InlineDisplayInterface*> (descriptor().extension_data (VANTOREL_INLINE_DISPLAY__interface));
    ASSERT_NE (display, nullptr);
    descriptor().activate (instance.handle);
    instance.run();
    EXPECT_EQ (instance.draws.count, 1); // the first block after activation

    struct Size
    {
        uint32_t width, maxHeight;
        int height;
    };
    for (const auto& size : {Size {120, 100, 60}, Size {200, 40, 40}, Size {33, 500, 17}})
    {
        const auto* surface = display->render (instance.handle, size.width, size.maxHeight);
        ASSERT_NE (surface, nullptr);
        EXPECT_EQ (surface->width, (int) size.width);
        EXPECT_EQ (surface->height, size.height);
        EXPECT_GE (surface->stride, 4 * surface->width);
    }

    // A row's brightest pixel, along the middle column: the trace sits on the centre line when
    // flat and above it with the bands up.
    const auto traceRow = [&]
    {
        const auto* surface = display->render (instance.handle, 120, 60);
        int row = -1;
        unsigned best = 0;
        for (int y = 0; y < surface->height; ++y)
        {
            uint32_t pixel;
            std::memcpy (&pixel, surface->data + y * surface->stride + 4 * (surface->width / 2), 4);
            const unsigned green = (pixel >> 8) & 0xffu;
            if (green > best)
                best = green, row = y;
        }
        return row;
    };
    const int flatRow = traceRow();
    EXPECT_NEAR (flatRow, 30, 2);

    instance.run();
    instance.run();
    EXPECT_EQ (instance.draws.count, 1) << "redraw asked for with nothing changed";

    for (int band = 0; band < 6; ++band)
        instance.setBand (band, 3.0f);
    instance.run();
    instance.run();
    EXPECT_EQ (instance.draws.count, 2);
    EXPECT_LT (traceRow(), flatRow - 5);
}

TEST (Lv2Dsp, RunNeitherAllocatesNorFreesNorLocks)
{
    Instance instance;
    descriptor().activate (instance.handle);
    {
        const Watch watch;
        instance.run(); // the first block prepares the engine
        EXPECT_EQ (allocations.load() + deallocations.load() + lockCalls.load(), 0) << "the first block";
    }

    // Every band moving, the stereo mode and the ON switch toggling, the transport jumping.
    for (int round = 0; round < 40; ++round)
    {
        for (int band = 0; band < 6; ++band)
            instance.setBand (band, (float) ((round + band) % 7) - 3.0f);
        instance.controls[port::firstParameter + 6] = (float) (round % 3);
        instance.controls[port::enabled] = round % 5 == 4 ? 0.0f : 1.0f;
        instance.addPosition (7, round * 48000, round % 2 == 0 ? 1.0f : 0.0f);

        const Watch watch;
        instance.run (round % 2 == 0 ? blockLength : 17);
        EXPECT_EQ (allocations.load(), 0) << "round " << round;
        EXPECT_EQ (deallocations.load(), 0) << "round " << round;
        EXPECT_EQ (lockCalls.load(), 0) << "round " << round;
    }
}
} // namespace

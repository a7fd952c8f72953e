// The engine alone under the host's worst habits; fast, so it reaches deep sequences.
#include "AudioScenario.h"
#include "EqEngine.h"

#include <xmmintrin.h>

namespace
{
using namespace vantorel;

/** Drives the engine the way the processor does: gains and bypass before every block,
    flush-to-zero around it. */
struct EngineTarget
{
    EqEngine engine;
    BandGains gains {};
    StereoMode mode = StereoMode::both;
    bool bypassParameter = false, hostBypass = false;

    void prepare (double rate, bool stereo, int) { engine.prepare (rate, stereo, gains, mode, bypassParameter); }

    void setGain (int band, float dB) { gains[(size_t) band] = dB; }
    void setStereoMode (int m) { mode = (StereoMode) m; }
    void setBypassParameter (bool on) { bypassParameter = on; }
    void setHostBypass (bool on) { hostBypass = on; }

    void process (float* left, float* right, int n)
    {
        const auto saved = _mm_getcsr();
        _mm_setcsr (saved | 0x8040);
        engine.setGains (gains, mode);
        engine.setBypassed (hostBypass || bypassParameter);
        engine.process (left, engine.stereoCapable ? right : nullptr, n);
        _mm_setcsr (saved);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    EngineTarget target;
    vantorel::fuzz::AudioScenario<EngineTarget> scenario (target);
    vantorel::fuzz::FuzzInput in (data, size);
    scenario.run (in);
    return 0;
}

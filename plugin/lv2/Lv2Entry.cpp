// The DSP binary's entry point: the plug-in's one descriptor and its extension data.

#include "Lv2DspClient.h"

#include "PluginIdentity.h"

#include <juce_events/juce_events.h>

#include <cstring>

namespace
{
using vantorel::lv2::Lv2DspClient;

// Valid only for a handle that instantiate returned and cleanup has not yet deleted.
Lv2DspClient& client (LV2_Handle instance)
{
    return *static_cast<Lv2DspClient*> (instance);
}

// JUCE's singletons of this binary (its timer thread's, never started here, as nothing runs
// a message loop) go with the last instance, so that unloading leaves nothing behind.
int liveInstances = 0;

// No exception may cross the C interface, so a failed construction becomes null, LV2's sign of
// failure. The count rises only after the constructor succeeds, which keeps it in step with
// cleanup.
LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const* features)
{
    try
    {
        auto* instance = new Lv2DspClient (sampleRate, features);
        ++liveInstances;
        return instance;
    }
    catch (...)
    {
        return nullptr;
    }
}

void cleanup (LV2_Handle instance)
{
    // The instance goes first, since its JUCE objects may still use the singletons while they are
    // being destroyed.
    delete &client (instance);

    if (--liveInstances == 0)
        juce::DeletedAtShutdown::deleteAll();
}

LV2_State_Status save (LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t,
                       const LV2_Feature* const*)
{
    return client (instance).save (store, handle);
}

LV2_State_Status restore (LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, uint32_t,
                          const LV2_Feature* const*)
{
    return client (instance).restore (retrieve, handle);
}

InlineDisplayImageSurface* render (LV2_Handle instance, uint32_t width, uint32_t maxHeight)
{
    return client (instance).renderInlineDisplay (width, maxHeight);
}

// The tables are static, so the pointers handed out stay valid after the call. Null tells the host
// that an extension is not supported.
const void* extensionData (const char* uri)
{
    static const LV2_State_Interface state {save, restore};
    static const InlineDisplayInterface display {render};

    if (std::strcmp (uri, LV2_STATE__interface) == 0)
        return &state;
    if (std::strcmp (uri, VANTOREL_INLINE_DISPLAY__interface) == 0)
        return &display;

    return nullptr;
}

// The entries are positional and must keep LV2_Descriptor's field order. The lambdas capture
// nothing, which lets them convert to C function pointers.
const LV2_Descriptor descriptor {
    vantorel::identity::lv2Uri,
    instantiate,
    [] (LV2_Handle instance, uint32_t index, void* data) { client (instance).connectPort (index, data); },
    [] (LV2_Handle instance) { client (instance).activate(); },
    [] (LV2_Handle instance, uint32_t numSamples) { client (instance).run (numSamples); },
    [] (LV2_Handle instance) { client (instance).deactivate(); },
    cleanup,
    extensionData,
};
} // namespace

// Hosts count the index up until they get null, so index 1 ends the list.
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    return index == 0 ? &descriptor : nullptr;
}

// The LV2 module's plug-in entry point: JUCE's own descriptor, whose instantiate first puts
// the host's options in the form JUCE's wrapper reads. Only the LV2 target compiles this
// file; JUCE's LV2 client is compiled there with its lv2_descriptor named juceLv2Descriptor.

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" const LV2_Descriptor* juceLv2Descriptor (uint32_t index);

namespace
{
const void* featureData (const LV2_Feature* const* features, const char* uri)
{
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, uri) == 0)
            return (*feature)->data;

    return nullptr;
}

/** Some hosts (Audacity 3.2) hand their block lengths over as an atom:Int of 8 bytes, their
    size_t. JUCE's wrapper reads an Int only 4 bytes long, and without the maximum block
    length it does not instantiate. An 8-byte integer is an atom:Long, so each such option
    goes on as one: the same value in the same storage. Everything else goes on unchanged. */
LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath,
                        const LV2_Feature* const* features)
{
    const auto* juce = juceLv2Descriptor (0);
    const auto* map = static_cast<const LV2_URID_Map*> (featureData (features, LV2_URID__map));
    const auto* options = static_cast<const LV2_Options_Option*> (featureData (features, LV2_OPTIONS__options));

    if (map == nullptr || options == nullptr)
        return juce->instantiate (juce, sampleRate, bundlePath, features);

    const auto intType = map->map (map->handle, LV2_ATOM__Int);
    const auto longType = map->map (map->handle, LV2_ATOM__Long);
    std::vector<LV2_Options_Option> mendedOptions;
    bool mended = false;

    // Up to the option whose value is null, as JUCE reads them.
    for (auto* option = options; option->value != nullptr; ++option)
    {
        mendedOptions.push_back (*option);

        if (option->type == intType && option->size == sizeof (int64_t))
        {
            mendedOptions.back().type = longType;
            mended = true;
        }
    }

    if (!mended)
        return juce->instantiate (juce, sampleRate, bundlePath, features);

    mendedOptions.push_back ({});
    const LV2_Feature optionsFeature {LV2_OPTIONS__options, mendedOptions.data()};
    std::vector<const LV2_Feature*> mendedFeatures;

    for (auto* const* feature = features; *feature != nullptr; ++feature)
        mendedFeatures.push_back (std::strcmp ((*feature)->URI, LV2_OPTIONS__options) == 0 ? &optionsFeature
                                                                                           : *feature);

    mendedFeatures.push_back (nullptr);
    return juce->instantiate (juce, sampleRate, bundlePath, mendedFeatures.data());
}
} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    const auto* juce = juceLv2Descriptor (index);

    if (juce == nullptr)
        return nullptr;

    static const LV2_Descriptor descriptor = [juce]
    {
        auto ours = *juce;
        ours.instantiate = instantiate;
        return ours;
    }();

    return &descriptor;
}

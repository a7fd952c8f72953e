// lilv-offline-host: a small LV2 host that is not JUCE, built on the system's lilv, for
// checking the built bundle from outside. It runs an interleaved 32-bit float file through a
// plug-in block by block and can set parameters with patch:Set messages, as a DAW would.
// (lilv-utils' lv2apply cannot run plug-ins with atom ports, which JUCE's LV2 always has.)
//
//   lilv-offline-host [--as-audacity] URI CHANNELS RATE BLOCK IN.f32 OUT.f32 [PARAMETER=VALUE ...]
//
// PARAMETER is what follows "URI:" in the parameter's URI (e.g. air=2). The messages go
// into the first block. --as-audacity passes the options as Audacity 3.2 does: the minimum,
// maximum and nominal block lengths as atom:Int 8 bytes long (its size_t), and the fixed
// block length feature beside the bounded one. Exit 0 on success; messages on stderr.

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
class UridMap
{
public:
    LV2_URID map (const char* uri)
    {
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return (LV2_URID) (i + 1);
        uris.emplace_back (uri);
        return (LV2_URID) uris.size();
    }

    const char* unmap (LV2_URID urid) const
    {
        return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
    }

    LV2_URID_Map mapFeature {this, [] (LV2_URID_Map_Handle h, const char* uri)
                             { return static_cast<UridMap*> (h)->map (uri); }};
    LV2_URID_Unmap unmapFeature {this, [] (LV2_URID_Unmap_Handle h, LV2_URID urid)
                                 { return static_cast<const UridMap*> (h)->unmap (urid); }};

private:
    std::vector<std::string> uris;
};

/** An atom sequence port's buffer, 8-byte aligned as LV2 asks. */
struct AtomBuffer
{
    explicit AtomBuffer (size_t bytes)
        : storage ((bytes + 7) / 8)
    {
    }

    LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*> (storage.data()); }
    uint32_t capacity() const { return (uint32_t) (storage.size() * 8); }

    std::vector<uint64_t> storage;
};

int fail (const std::string& message)
{
    std::cerr << "lilv-offline-host: " << message << std::endl;
    return 1;
}
} // namespace

int main (int argc, char** argv)
{
    const bool asAudacity = argc > 1 && std::strcmp (argv[1], "--as-audacity") == 0;
    if (asAudacity)
    {
        --argc;
        ++argv;
    }

    if (argc < 7)
        return fail ("usage: lilv-offline-host [--as-audacity] URI CHANNELS RATE BLOCK IN.f32 OUT.f32 "
                     "[PARAMETER=VALUE ...]");

    const std::string pluginUri = argv[1];
    const int channels = std::atoi (argv[2]);
    const double rate = std::atof (argv[3]);
    const int block = std::atoi (argv[4]);
    const char* inputPath = argv[5];
    const char* outputPath = argv[6];
    std::vector<std::pair<std::string, float>> settings;
    for (int i = 7; i < argc; ++i)
    {
        const std::string word = argv[i];
        const auto equals = word.find ('=');
        if (equals == std::string::npos)
            return fail ("expected PARAMETER=VALUE, got " + word);
        settings.emplace_back (word.substr (0, equals), std::strtof (word.c_str() + equals + 1, nullptr));
    }

    if (channels < 1 || rate <= 0.0 || block < 1)
        return fail ("bad channel count, rate or block size");

    std::ifstream in (inputPath, std::ios::binary | std::ios::ate);
    if (!in)
        return fail (std::string ("cannot read ") + inputPath);
    const auto bytes = (size_t) in.tellg();
    std::vector<float> interleaved (bytes / sizeof (float), 0.0f);
    in.seekg (0);
    in.read (reinterpret_cast<char*> (interleaved.data()), (std::streamsize) (interleaved.size() * sizeof (float)));
    const size_t frames = interleaved.size() / (size_t) channels;

    LilvWorld* world = lilv_world_new();
    lilv_world_load_all (world); // LV2_PATH decides where it looks
    LilvNode* uriNode = lilv_new_uri (world, pluginUri.c_str());
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uriNode);
    if (plugin == nullptr)
        return fail ("no plug-in " + pluginUri + " on LV2_PATH");

    UridMap urids;
    const int32_t minBlock = 1, maxBlock = block, sequenceSize = 65536;
    const float sampleRate = (float) rate;
    const size_t wideMinBlock = 1, wideMaxBlock = (size_t) block;
    const auto intType = urids.map (LV2_ATOM__Int);
    const LV2_Options_Option blockLengths[] = {
        {LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &minBlock},
        {LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &maxBlock},
    };
    const LV2_Options_Option wideBlockLengths[] = {
        {LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (size_t), intType, &wideMinBlock},
        {LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (size_t), intType, &wideMaxBlock},
        {LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__nominalBlockLength), sizeof (size_t), intType,
         &wideMaxBlock},
    };
    std::vector<LV2_Options_Option> options;
    if (asAudacity)
        options.assign (std::begin (wideBlockLengths), std::end (wideBlockLengths));
    else
        options.assign (std::begin (blockLengths), std::end (blockLengths));
    options.push_back (
        {LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__sequenceSize), sizeof (int32_t), intType, &sequenceSize});
    options.push_back ({LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_PARAMETERS__sampleRate), sizeof (float),
                        urids.map (LV2_ATOM__Float), &sampleRate});
    options.push_back ({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});

    const LV2_Feature mapFeature {LV2_URID__map, &urids.mapFeature};
    const LV2_Feature unmapFeature {LV2_URID__unmap, &urids.unmapFeature};
    const LV2_Feature optionsFeature {LV2_OPTIONS__options, options.data()};
    const LV2_Feature boundedFeature {LV2_BUF_SIZE__boundedBlockLength, nullptr};
    const LV2_Feature fixedFeature {LV2_BUF_SIZE__fixedBlockLength, nullptr};
    std::vector<const LV2_Feature*> features {&mapFeature, &unmapFeature, &optionsFeature, &boundedFeature};
    if (asAudacity)
        features.push_back (&fixedFeature);
    features.push_back (nullptr);

    LilvInstance* instance = lilv_plugin_instantiate (plugin, rate, features.data());
    if (instance == nullptr)
        return fail ("the plug-in did not instantiate");

    LilvNode* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
    LilvNode* controlClass = lilv_new_uri (world, LV2_CORE__ControlPort);
    LilvNode* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);
    LilvNode* inputClass = lilv_new_uri (world, LV2_CORE__InputPort);
    LilvNode* optionalConnection = lilv_new_uri (world, LV2_CORE__connectionOptional);

    const uint32_t numPorts = lilv_plugin_get_num_ports (plugin);
    std::vector<float> defaults (numPorts, 0.0f);
    lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());

    std::vector<std::vector<float>> audioIn, audioOut;
    std::vector<float> controls (numPorts, 0.0f);
    std::vector<std::unique_ptr<AtomBuffer>> atomBuffers;
    std::vector<LV2_Atom_Sequence*> atomInputs, atomOutputs;

    for (uint32_t index = 0; index < numPorts; ++index)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, index);
        const bool isInput = lilv_port_is_a (plugin, port, inputClass);

        if (lilv_port_is_a (plugin, port, audioClass))
        {
            auto& list = isInput ? audioIn : audioOut;
            list.emplace_back ((size_t) block, 0.0f);
            lilv_instance_connect_port (instance, index, list.back().data());
        }
        else if (lilv_port_is_a (plugin, port, controlClass))
        {
            controls[index] = std::isnan (defaults[index]) ? 0.0f : defaults[index];
            lilv_instance_connect_port (instance, index, &controls[index]);
        }
        else if (lilv_port_is_a (plugin, port, atomClass))
        {
            atomBuffers.push_back (std::make_unique<AtomBuffer> ((size_t) sequenceSize));
            (isInput ? atomInputs : atomOutputs).push_back (atomBuffers.back()->sequence());
            lilv_instance_connect_port (instance, index, atomBuffers.back()->sequence());
        }
        else if (!lilv_port_has_property (plugin, port, optionalConnection))
        {
            return fail ("port " + std::to_string (index) + " is of a kind this host does not know");
        }
    }

    if ((int) audioIn.size() != channels || (int) audioOut.size() != channels)
        return fail ("the plug-in has " + std::to_string (audioIn.size()) + " audio inputs, the file " +
                     std::to_string (channels) + " channels");

    const LV2_URID sequenceType = urids.map (LV2_ATOM__Sequence), chunkType = urids.map (LV2_ATOM__Chunk);
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &urids.mapFeature);

    std::vector<float> output (interleaved.size(), 0.0f);
    lilv_instance_activate (instance);

    for (size_t position = 0; position < frames; position += (size_t) block)
    {
        const auto count = (uint32_t) std::min ((size_t) block, frames - position);

        for (auto* sequence : atomInputs)
        {
            // Empty, or in the first block the parameter messages at frame 0.
            lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (sequence), (uint32_t) sequenceSize);
            LV2_Atom_Forge_Frame sequenceFrame;
            lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);

            if (position == 0)
                for (const auto& [name, value] : settings)
                {
                    LV2_Atom_Forge_Frame objectFrame;
                    lv2_atom_forge_frame_time (&forge, 0);
                    lv2_atom_forge_object (&forge, &objectFrame, 0, urids.map (LV2_PATCH__Set));
                    lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
                    lv2_atom_forge_urid (&forge, urids.map ((pluginUri + ":" + name).c_str()));
                    lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__value));
                    lv2_atom_forge_float (&forge, value);
                    lv2_atom_forge_pop (&forge, &objectFrame);
                }

            lv2_atom_forge_pop (&forge, &sequenceFrame);
            sequence->atom.type = sequenceType;
        }

        for (auto* sequence : atomOutputs)
        {
            sequence->atom.type = chunkType;
            sequence->atom.size = (uint32_t) sequenceSize - (uint32_t) sizeof (LV2_Atom);
        }

        for (int channel = 0; channel < channels; ++channel)
            for (uint32_t i = 0; i < count; ++i)
                audioIn[(size_t) channel][i] = interleaved[(position + i) * (size_t) channels + (size_t) channel];

        lilv_instance_run (instance, count);

        for (int channel = 0; channel < channels; ++channel)
            for (uint32_t i = 0; i < count; ++i)
                output[(position + i) * (size_t) channels + (size_t) channel] = audioOut[(size_t) channel][i];
    }

    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);
    for (auto* node : {uriNode, audioClass, controlClass, atomClass, inputClass, optionalConnection})
        lilv_node_free (node);
    lilv_world_free (world);

    std::ofstream out (outputPath, std::ios::binary | std::ios::trunc);
    out.write (reinterpret_cast<const char*> (output.data()), (std::streamsize) (output.size() * sizeof (float)));
    return out.good() ? 0 : fail (std::string ("cannot write ") + outputPath);
}

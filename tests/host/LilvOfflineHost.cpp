// lilv-offline-host: a small LV2 host that is not JUCE, built on the system's lilv, for
// checking the built bundle from outside. It runs an interleaved 32-bit float file through a
// plug-in block by block, with its control ports set by symbol, as a DAW would.
//
//   lilv-offline-host [OPTION ...] URI CHANNELS RATE BLOCK IN.f32 OUT.f32 [SYMBOL=VALUE ...]
//
// Options:
//   --as-audacity     the options as Audacity 3.2 passes them: the minimum, maximum and nominal
//                     block lengths as atom:Int 8 bytes long (its size_t), and the fixed block
//                     length feature beside the bounded one
//   --no-features     no features at all, as lv2apply and lv2bench may give
//   --patch P=V       a patch:Set of the property URI:P to V in the first block
//   --restore FILE    the state in FILE (lilv's Turtle) restored before activation
//   --save FILE       the state saved to FILE after the run
//   --print-outputs   the output control ports' last values on stdout, as SYMBOL=VALUE
//   --no-x            fail if an X11 or XCB library is mapped into the process after the run
//   --idle SECONDS    after activation, sleep SECONDS and print the process's context switches
//                     a second (all threads), before running any audio; with URI "-" nothing
//                     is loaded, for the same figure without the plug-in
// Exit 0 on success; messages on stderr.

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include "UridMap.h"

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using vantorel::test::UridMap;

/** An atom sequence port's buffer, 8-byte aligned as LV2 asks. */
struct AtomBuffer
{
    // Rounds up to whole 8-byte words, so 13 bytes take 2 words and 65536 take 8192. The word type
    // is what gives the alignment.
    explicit AtomBuffer (size_t bytes)
        : storage ((bytes + 7) / 8)
    {
    }

    // The pointer goes to the plug-in as a port buffer, so storage must not be resized after that.
    LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*> (storage.data()); }
    uint32_t capacity() const { return (uint32_t) (storage.size() * 8); }

    std::vector<uint64_t> storage;
};

// Returns the exit code, so that main can print and leave in one statement.
int fail (const std::string& message)
{
    std::cerr << "lilv-offline-host: " << message << std::endl;
    return 1;
}

// Splits at the first equals sign: "gain=1.5" gives "gain" and 1.5. A value that does not start
// with a number reads as 0, and a word without the sign throws, which main turns into an error
// message.
std::pair<std::string, float> setting (const std::string& word)
{
    const auto equals = word.find ('=');
    if (equals == std::string::npos)
        throw std::runtime_error ("expected NAME=VALUE, got " + word);
    return {word.substr (0, equals), std::strtof (word.c_str() + equals + 1, nullptr)};
}

/** Voluntary and involuntary context switches of every thread of this process so far. */
long long contextSwitches()
{
    long long total = 0;
    // Linux lists one folder per living thread here; threads that have ended no longer count.
    DIR* tasks = opendir ("/proc/self/task");
    if (tasks == nullptr)
        return -1;

    while (const dirent* task = readdir (tasks))
    {
        // Passes over "." and "..".
        if (task->d_name[0] == '.')
            continue;

        // A thread may end between the listing and this open. The stream then yields no lines and
        // adds nothing.
        std::ifstream status (std::string ("/proc/self/task/") + task->d_name + "/status");
        // rfind with position 0 tests only the start of the line, so the nonvoluntary line does
        // not match the first prefix as well.
        for (std::string line; std::getline (status, line);)
            if (line.rfind ("voluntary_ctxt_switches:", 0) == 0 || line.rfind ("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::atoll (line.c_str() + line.find (':') + 1);
    }

    closedir (tasks);
    return total;
}

double wakeUpsPerSecond (double seconds)
{
    // With 100 switches before and 121 after 4 seconds, the result is (121 - 100 - 1) / 4 = 5 a
    // second. The callers make sure that seconds is above zero.
    const auto before = contextSwitches();
    std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
    // The sleep itself is one switch of this thread.
    return (double) (contextSwitches() - before - 1) / seconds;
}

// Gives the whole line of the first match, so that the error message can show which library it
// was, or an empty string when there is none.
std::string mappedXLibrary()
{
    std::ifstream maps ("/proc/self/maps");
    for (std::string line; std::getline (maps, line);)
        if (line.find ("libX11") != std::string::npos || line.find ("libxcb") != std::string::npos)
            return line;
    return {};
}

// What the two state callbacks below get as their user pointer. controls is indexed by port number
// and is the same memory the control ports are connected to, so a value restored here is what the
// plug-in reads in its next run.
struct PortValues
{
    const LilvPlugin* plugin;
    std::vector<float>* controls;
    LV2_URID floatType;
};

// lilv calls this for the port values in a restored state. The symbol is looked up among the
// ports, and the value is copied only if it is as large as a float; an unknown symbol changes
// nothing.
void setPortValue (const char* symbol, void* user, const void* value, uint32_t size, uint32_t type)
{
    auto* values = static_cast<PortValues*> (user);
    (void) type;
    const LilvPlugin* plugin = values->plugin;
    for (uint32_t index = 0; index < lilv_plugin_get_num_ports (plugin); ++index)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, index);
        if (std::strcmp (lilv_node_as_string (lilv_port_get_symbol (plugin, port)), symbol) == 0 &&
            size == sizeof (float))
            std::memcpy (&(*values->controls)[index], value, sizeof (float));
    }
}

// The counterpart for saving: lilv asks for a port's value by symbol. The returned pointer leads
// into controls and stays good as long as that vector is not resized. Size and type are cleared
// first, so an unknown symbol gives null with both at zero.
const void* getPortValue (const char* symbol, void* user, uint32_t* size, uint32_t* type)
{
    auto* values = static_cast<PortValues*> (user);
    *size = 0;
    *type = 0;
    const LilvPlugin* plugin = values->plugin;
    for (uint32_t index = 0; index < lilv_plugin_get_num_ports (plugin); ++index)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, index);
        if (std::strcmp (lilv_node_as_string (lilv_port_get_symbol (plugin, port)), symbol) == 0)
        {
            *size = sizeof (float);
            *type = values->floatType;
            return &(*values->controls)[index];
        }
    }
    return nullptr;
}
} // namespace

// The body is a function try block, so an exception from setting or the standard library ends in a
// message and exit code 1. The order of the steps matters: connect the ports, set the values,
// restore the state, activate, run, deactivate, save, and only then free.
int main (int argc, char** argv)
try
{
    bool asAudacity = false, noFeatures = false, printOutputs = false, noX = false;
    std::string restorePath, savePath;
    double idleSeconds = 0.0;
    std::vector<std::pair<std::string, float>> patches, settings;

    // Options are consumed by moving argc and argv along, so afterwards argv[1] is the URI
    // whatever came before it. A single "-" does not match the two dashes and ends the loop.
    for (; argc > 1 && std::strncmp (argv[1], "--", 2) == 0; --argc, ++argv)
    {
        const std::string option = argv[1];
        // An option with a value moves once more in its own branch. If its value is missing, no
        // branch matches and it is reported as unknown.
        const bool hasValue = argc > 2;

        if (option == "--as-audacity")
            asAudacity = true;
        else if (option == "--no-features")
            noFeatures = true;
        else if (option == "--print-outputs")
            printOutputs = true;
        else if (option == "--no-x")
            noX = true;
        else if (option == "--patch" && hasValue)
            patches.push_back (setting (argv[2])), --argc, ++argv;
        else if (option == "--restore" && hasValue)
            restorePath = argv[2], --argc, ++argv;
        else if (option == "--save" && hasValue)
            savePath = argv[2], --argc, ++argv;
        else if (option == "--idle" && hasValue)
            idleSeconds = std::atof (argv[2]), --argc, ++argv;
        else
            return fail ("unknown option " + option);
    }

    // Comes before the argument count check because this mode needs none of the other arguments.
    if (idleSeconds > 0.0 && argc > 1 && std::strcmp (argv[1], "-") == 0)
    {
        std::cout << "wake-ups/s " << wakeUpsPerSecond (idleSeconds) << std::endl;
        return 0;
    }

    // The program name and six arguments; settings are optional.
    if (argc < 7)
        return fail ("usage: lilv-offline-host [OPTION ...] URI CHANNELS RATE BLOCK IN.f32 OUT.f32 [SYMBOL=VALUE ...]");

    const std::string pluginUri = argv[1];
    const int channels = std::atoi (argv[2]);
    const double rate = std::atof (argv[3]);
    const int block = std::atoi (argv[4]);
    const char* inputPath = argv[5];
    const char* outputPath = argv[6];
    for (int i = 7; i < argc; ++i)
        settings.push_back (setting (argv[i]));

    // atoi and atof give 0 for text that is no number, so this catches it too. Further down, zero
    // channels would divide by zero and a zero block would keep the run loop from advancing.
    if (channels < 1 || rate <= 0.0 || block < 1)
        return fail ("bad channel count, rate or block size");

    // Opened at its end, so that the position is the file's size.
    std::ifstream in (inputPath, std::ios::binary | std::ios::ate);
    if (!in)
        return fail (std::string ("cannot read ") + inputPath);
    const auto bytes = (size_t) in.tellg();
    // Bytes beyond the last whole float are dropped.
    std::vector<float> interleaved (bytes / sizeof (float), 0.0f);
    in.seekg (0);
    in.read (reinterpret_cast<char*> (interleaved.data()), (std::streamsize) (interleaved.size() * sizeof (float)));
    // An incomplete last frame is not processed: 7 floats in stereo make 3 frames. The output
    // still has 7 floats, the last one zero.
    const size_t frames = interleaved.size() / (size_t) channels;

    LilvWorld* world = lilv_world_new();
    lilv_world_load_all (world); // LV2_PATH decides where it looks
    LilvNode* uriNode = lilv_new_uri (world, pluginUri.c_str());
    // The plug-in belongs to the world, so it is not freed separately and must not be used once
    // the world is gone.
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uriNode);
    if (plugin == nullptr)
        return fail ("no plug-in " + pluginUri + " on LV2_PATH");

    // The features hand the plug-in pointers into this object, so it has to outlive the instance.
    UridMap urids;
    // The options below store the addresses of these values, not copies, so they too must live as
    // long as the plug-in may read them.
    const int32_t minBlock = 1, maxBlock = block, sequenceSize = 65536;
    const float sampleRate = (float) rate;
    const size_t wideMinBlock = 1, wideMaxBlock = (size_t) block;
    const auto intType = urids.map (LV2_ATOM__Int);
    const LV2_Options_Option blockLengths[] = {
        {LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &minBlock},
        {LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &maxBlock},
    };
    // The type says atom:Int while the size is that of size_t, so a plug-in that insists on 4
    // bytes will not accept these lengths.
    const LV2_Options_Option wideBlockLengths[] = {
        {LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (size_t), intType, &wideMinBlock},
        {LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (size_t), intType, &wideMaxBlock},
        {LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__nominalBlockLength), sizeof (size_t), intType,
         &wideMaxBlock},
    };
    // Filled completely before its address goes into the options feature, because a later
    // push_back could move the array.
    std::vector<LV2_Options_Option> options;
    if (asAudacity)
        options.assign (std::begin (wideBlockLengths), std::end (wideBlockLengths));
    else
        options.assign (std::begin (blockLengths), std::end (blockLengths));
    options.push_back (
        {LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__sequenceSize), sizeof (int32_t), intType, &sequenceSize});
    options.push_back ({LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_PARAMETERS__sampleRate), sizeof (float),
                        urids.map (LV2_ATOM__Float), &sampleRate});
    // An entry of zeros ends the list, as the options extension defines it.
    options.push_back ({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});

    const LV2_Feature mapFeature {LV2_URID__map, &urids.mapFeature};
    const LV2_Feature unmapFeature {LV2_URID__unmap, &urids.unmapFeature};
    const LV2_Feature optionsFeature {LV2_OPTIONS__options, options.data()};
    // The block length features carry no data; their presence alone is the promise.
    const LV2_Feature boundedFeature {LV2_BUF_SIZE__boundedBlockLength, nullptr};
    const LV2_Feature fixedFeature {LV2_BUF_SIZE__fixedBlockLength, nullptr};
    std::vector<const LV2_Feature*> features {&mapFeature, &unmapFeature, &optionsFeature, &boundedFeature};
    if (asAudacity)
        features.push_back (&fixedFeature);
    // The null pointer ends the list. With --no-features it becomes the only entry, even when
    // --as-audacity was given too.
    features.push_back (nullptr);
    if (noFeatures)
        features = {nullptr};

    LilvInstance* instance = lilv_plugin_instantiate (plugin, rate, features.data());
    if (instance == nullptr)
        return fail ("the plug-in did not instantiate");

    // lilv compares port classes and properties as nodes, so they are made once here and freed at
    // the end.
    LilvNode* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
    LilvNode* controlClass = lilv_new_uri (world, LV2_CORE__ControlPort);
    LilvNode* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);
    LilvNode* inputClass = lilv_new_uri (world, LV2_CORE__InputPort);
    LilvNode* optionalConnection = lilv_new_uri (world, LV2_CORE__connectionOptional);

    const uint32_t numPorts = lilv_plugin_get_num_ports (plugin);
    std::vector<float> defaults (numPorts, 0.0f);
    // Ports without a default get NaN here, which is replaced by 0 when they are connected.
    lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());

    std::vector<std::vector<float>> audioIn, audioOut;
    // Given its full size at once, because the ports are connected to the addresses of its
    // elements.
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
            // The port gets the inner vector's data. That address stays valid when the outer list
            // grows, since moving a vector keeps its memory.
            list.emplace_back ((size_t) block, 0.0f);
            lilv_instance_connect_port (instance, index, list.back().data());
        }
        else if (lilv_port_is_a (plugin, port, controlClass))
        {
            controls[index] = std::isnan (defaults[index]) ? 0.0f : defaults[index];
            lilv_instance_connect_port (instance, index, &controls[index]);
        }
        else if (lilv_port_is_a (plugin, port, atomClass) && !noFeatures)
        {
            // Without features the plug-in has no URID map to read atoms with, so this branch is
            // skipped then. Such a port stays unconnected and must be marked as optional, or the
            // check below ends the run.
            atomBuffers.push_back (std::make_unique<AtomBuffer> ((size_t) sequenceSize));
            (isInput ? atomInputs : atomOutputs).push_back (atomBuffers.back()->sequence());
            lilv_instance_connect_port (instance, index, atomBuffers.back()->sequence());
        }
        else if (!lilv_port_has_property (plugin, port, optionalConnection))
        {
            return fail ("port " + std::to_string (index) + " is of a kind this host does not know");
        }
    }

    // Comes after the loop above, which would overwrite the values with the defaults. If a symbol
    // is given twice, the last value counts.
    for (const auto& [symbol, value] : settings)
    {
        LilvNode* symbolNode = lilv_new_string (world, symbol.c_str());
        const LilvPort* port = lilv_plugin_get_port_by_symbol (plugin, symbolNode);
        lilv_node_free (symbolNode);
        if (port == nullptr)
            return fail ("no port " + symbol);
        // The port is already connected to this element, so writing it is enough for the plug-in
        // to see the value when it runs.
        controls[lilv_port_get_index (plugin, port)] = value;
    }

    PortValues portValues {plugin, &controls, urids.map (LV2_ATOM__Float)};
    if (!restorePath.empty())
    {
        std::ifstream file (restorePath);
        std::stringstream text;
        text << file.rdbuf();
        LilvState* state = lilv_state_new_from_string (world, &urids.mapFeature, text.str().c_str());
        if (state == nullptr)
            return fail ("cannot read the state in " + restorePath);
        // Port values in the state arrive through setPortValue and so replace settings from the
        // command line. Other properties go to the plug-in's own state interface, if it has one.
        lilv_state_restore (state, instance, setPortValue, &portValues, 0, features.data());
        lilv_state_free (state);
    }

    // The copy loops below index both lists by the file's channels, so the counts must match
    // exactly.
    if ((int) audioIn.size() != channels || (int) audioOut.size() != channels)
        return fail ("the plug-in has " + std::to_string (audioIn.size()) + " audio inputs, the file " +
                     std::to_string (channels) + " channels");

    const LV2_URID sequenceType = urids.map (LV2_ATOM__Sequence), chunkType = urids.map (LV2_ATOM__Chunk);
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &urids.mapFeature);

    // Starts as silence and is as long as the input, so samples that are not processed stay zero.
    std::vector<float> output (interleaved.size(), 0.0f);
    lilv_instance_activate (instance);

    // Measured between activation and the first run, so it shows what the plug-in's own threads do
    // while no audio is flowing.
    if (idleSeconds > 0.0)
        std::cout << "wake-ups/s " << wakeUpsPerSecond (idleSeconds) << std::endl;

    // The position counts frames, not samples.
    for (size_t position = 0; position < frames; position += (size_t) block)
    {
        // The last block may be shorter: 1000 frames in blocks of 512 run as 512 and 488.
        const auto count = (uint32_t) std::min ((size_t) block, frames - position);

        for (auto* sequence : atomInputs)
        {
            // Empty, or in the first block the parameter messages at frame 0.
            lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (sequence), (uint32_t) sequenceSize);
            LV2_Atom_Forge_Frame sequenceFrame;
            // The sequence is written afresh for each block, so the messages of the first block
            // are not delivered again. Unit 0 means that time stamps count frames.
            lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);

            if (position == 0)
                for (const auto& [name, value] : patches)
                {
                    // One event is a time stamp followed by a patch:Set object holding two pairs,
                    // the property's URID and the new value. With several patches they all stand
                    // at frame 0, in the order of the command line.
                    LV2_Atom_Forge_Frame objectFrame;
                    lv2_atom_forge_frame_time (&forge, 0);
                    lv2_atom_forge_object (&forge, &objectFrame, 0, urids.map (LV2_PATCH__Set));
                    lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
                    // The property's URI is the plug-in's, a colon and the name from the command
                    // line.
                    lv2_atom_forge_urid (&forge, urids.map ((pluginUri + ":" + name).c_str()));
                    lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__value));
                    lv2_atom_forge_float (&forge, value);
                    // The forge adds the size of what it writes to every open frame, so the object
                    // must be closed before the next event begins.
                    lv2_atom_forge_pop (&forge, &objectFrame);
                }

            lv2_atom_forge_pop (&forge, &sequenceFrame);
            sequence->atom.type = sequenceType;
        }

        for (auto* sequence : atomOutputs)
        {
            // An output port is offered as an empty chunk whose size tells the plug-in how much
            // room it has, here 65536 - 8 = 65528 bytes after the header. The plug-in writes its
            // own header over this, so it is set again before each run.
            sequence->atom.type = chunkType;
            sequence->atom.size = (uint32_t) sequenceSize - (uint32_t) sizeof (LV2_Atom);
        }

        // Splits the frames into one buffer per channel. In stereo, at position 512, frame 1 of
        // channel 1 comes from index 513 * 2 + 1 = 1027. In a short last block the buffers keep
        // older samples after count, which the plug-in is not asked to process.
        for (int channel = 0; channel < channels; ++channel)
            for (uint32_t i = 0; i < count; ++i)
                audioIn[(size_t) channel][i] = interleaved[(position + i) * (size_t) channels + (size_t) channel];

        lilv_instance_run (instance, count);

        // Puts the result at the same indices the input came from, so a plug-in that changes
        // nothing and adds no delay gives back the same samples.
        for (int channel = 0; channel < channels; ++channel)
            for (uint32_t i = 0; i < count; ++i)
                output[(position + i) * (size_t) channels + (size_t) channel] = audioOut[(size_t) channel][i];
    }

    lilv_instance_deactivate (instance);

    // The plug-in wrote these through its connected ports, so controls holds what the last run
    // left there.
    if (printOutputs)
        for (uint32_t index = 0; index < numPorts; ++index)
        {
            const LilvPort* port = lilv_plugin_get_port_by_index (plugin, index);
            if (lilv_port_is_a (plugin, port, controlClass) && !lilv_port_is_a (plugin, port, inputClass))
                std::cout << lilv_node_as_string (lilv_port_get_symbol (plugin, port)) << "=" << controls[index]
                          << "\n";
        }

    if (!savePath.empty())
    {
        // Needs the living instance, as lilv asks the plug-in for its properties and getPortValue
        // for the control ports. The null pointers stand for folders for files, which this host
        // does not offer.
        LilvState* state = lilv_state_new_from_instance (plugin, instance, &urids.mapFeature, nullptr, nullptr, nullptr,
                                                         nullptr, getPortValue, &portValues,
                                                         LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
        // The text is allocated by lilv and must go back through lilv_free.
        char* text =
            lilv_state_to_string (world, &urids.mapFeature, &urids.unmapFeature, state, "urn:vantorel:saved", nullptr);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the run goes on.
        std::ofstream (savePath) << text;
        lilv_free (text);
        lilv_state_free (state);
    }

    // Read while the instance still exists, because freeing it may unload the plug-in's binary and
    // the libraries that came with it.
    const auto xLibrary = mappedXLibrary();
    // The instance goes first and the world last, since the plug-in and the nodes were made from
    // it.
    lilv_instance_free (instance);
    for (auto* node : {uriNode, audioClass, controlClass, atomClass, inputClass, optionalConnection})
        lilv_node_free (node);
    lilv_world_free (world);

    if (noX && !xLibrary.empty())
        return fail ("an X library is mapped: " + xLibrary);

    // Written last, so a run that failed earlier leaves an existing output file as it was.
    std::ofstream out (outputPath, std::ios::binary | std::ios::trunc);
    out.write (reinterpret_cast<const char*> (output.data()), (std::streamsize) (output.size() * sizeof (float)));
    return out.good() ? 0 : fail (std::string ("cannot write ") + outputPath);
}
catch (const std::exception& error)
{
    return fail (error.what());
}

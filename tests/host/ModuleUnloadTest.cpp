// The built modules as a host's process meets them: each shows only its format's entry
// points, nothing that the dynamic linker would share with another copy of the plug-in, and
// it leaves the process when the host closes it.

#include "ArtefactPath.h"

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// One built format as the tests see it. They loop over these rows without knowing the format, so
// everything particular to VST3 or LV2 sits in the fields. Whatever `enter` creates it must also
// release, because the module is closed right after it returns.
struct Module
{
    const char* format;
    std::string path;
    // Compared as a whole list, so a missing, extra or misplaced name fails.
    std::vector<std::string> entryPoints;     // sorted
    std::function<void (void* handle)> enter; // makes and drops an instance, as a host scanning would
};

struct DynamicSymbol
{
    std::string name, binding;
};

/** The module's defined dynamic symbols, as readelf lists them. */
std::vector<DynamicSymbol> definedDynamicSymbols (const std::string& path)
{
    const auto command = "readelf --dyn-syms --wide '" + path + "'";
    // The deleter runs pclose however the function is left. If popen fails, the loop is skipped
    // and the empty list fails the caller's comparison.
    std::unique_ptr<FILE, int (*) (FILE*)> pipe (popen (command.c_str(), "r"), pclose);
    std::vector<DynamicSymbol> symbols;
    char line[4096];

    // "   Num:    Value          Size Type    Bind   Vis      Ndx Name"
    while (pipe != nullptr && std::fgets (line, sizeof line, pipe.get()) != nullptr)
    {
        std::istringstream fields (line);
        std::string number, value, size, type, binding, visibility, section, name;

        // A row counts only if all eight fields are read, which drops the title line and the
        // nameless first entry. The column header also begins with a word ending in a colon, so it
        // is told apart by its "Ndx". UND marks symbols the module imports. A version suffix is
        // cut off: "foo@@V1" gives "foo", and a name without '@' stays whole.
        if (fields >> number >> value >> size >> type >> binding >> visibility >> section >> name &&
            number.back() == ':' && section != "UND" && section != "Ndx" && type != "SECTION")
            symbols.push_back ({name.substr (0, name.find ('@')), binding});
    }

    return symbols;
}

/** How many of this process's mappings are of the file at path. */
int mappingsOf (const std::string& path)
{
    // Each line ends with the mapped file's path, so the tail is compared. The length check comes
    // first because the unsigned subtraction would wrap on a shorter line. One library usually has
    // several mappings, one per segment, so callers test for zero or more than zero.
    std::ifstream maps ("/proc/self/maps");
    int count = 0;

    for (std::string line; std::getline (maps, line);)
        if (line.size() >= path.size() && line.compare (line.size() - path.size(), path.size(), path) == 0)
            ++count;

    return count;
}

/** The one shared object in a folder of a bundle, by its real path (as the maps show it). */
std::string moduleIn (const std::filesystem::path& folder)
{
    std::vector<std::string> found;

    for (const auto& file : std::filesystem::directory_iterator (folder))
        if (file.path().extension() == ".so")
            found.push_back (std::filesystem::canonical (file.path()).string());

    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value. With no module found the result is an empty string.
    EXPECT_EQ (found.size(), 1u) << folder;
    return found.empty() ? std::string() : found.front();
}

std::string vst3Module()
{
    return moduleIn (std::filesystem::path (VANTOREL_ARTEFACT (VANTOREL_VST3_BUNDLE).toStdString()) / "Contents" /
                     "x86_64-linux");
}

std::string lv2Module()
{
    // The DSP's binary; the UI's is a module of its own.
    return std::filesystem::canonical (std::filesystem::path (VANTOREL_ARTEFACT (VANTOREL_LV2_BUNDLE).toStdString()) /
                                       "vantorel-ks250.so")
        .string();
}

// Function is a plain function type such as `bool (void*)`, and the result is a pointer to it. A
// missing name is recorded as a failure and returned as null, so callers check before calling.
template <typename Function>
Function* entry (void* handle, const char* name)
{
    auto* address = dlsym (handle, name);
    EXPECT_NE (address, nullptr) << name;
    return reinterpret_cast<Function*> (address);
}

// Follows the order of a VST3 host: ModuleEntry, factory, instances, factory release, ModuleExit.
// Each reference taken here is given back before ModuleExit.
void enterVst3 (void* handle)
{
    auto* moduleEntry = entry<bool (void*)> (handle, "ModuleEntry");
    auto* getFactory = entry<Steinberg::IPluginFactory*()> (handle, "GetPluginFactory");
    auto* moduleExit = entry<bool()> (handle, "ModuleExit");
    ASSERT_TRUE (moduleEntry != nullptr && getFactory != nullptr && moduleExit != nullptr);

    ASSERT_TRUE (moduleEntry (handle));
    auto* factory = getFactory();
    ASSERT_NE (factory, nullptr);
    Steinberg::PFactoryInfo info;
    EXPECT_EQ (factory->getFactoryInfo (&info), Steinberg::kResultOk);
    EXPECT_STREQ (info.vendor, VANTOREL_MAKER_NAME);

    int instances = 0;
    for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
    {
        Steinberg::PClassInfo classInfo;
        void* made = nullptr;
        // The conditions run left to right, so createInstance is only reached for a class in the
        // audio effect category. Other classes are passed over without failing, and the count
        // after the loop demands exactly one effect.
        if (factory->getClassInfo (i, &classInfo) != Steinberg::kResultOk ||
            std::string_view (classInfo.category) != kVstAudioEffectClass ||
            factory->createInstance (classInfo.cid, INLINE_UID_OF (Steinberg::Vst::IComponent), &made) !=
                Steinberg::kResultOk)
            continue;

        auto* component = static_cast<Steinberg::Vst::IComponent*> (made);
        EXPECT_EQ (component->initialize (nullptr), Steinberg::kResultOk);
        // terminate pairs with initialize and has to precede the release that gives up this
        // reference.
        component->terminate();
        component->release();
        ++instances;
    }

    EXPECT_EQ (instances, 1);
    factory->release();
    EXPECT_TRUE (moduleExit());
}

void enterLv2 (void* handle)
{
    auto* pluginDescriptor = entry<const LV2_Descriptor*(uint32_t)> (handle, "lv2_descriptor");
    ASSERT_TRUE (pluginDescriptor != nullptr);

    const auto* descriptor = pluginDescriptor (0);
    ASSERT_NE (descriptor, nullptr);
    EXPECT_STREQ (descriptor->URI, VANTOREL_LV2_URI);
    // Hosts count up from index 0 until null, so this proves the binary offers a single plug-in.
    EXPECT_EQ (pluginDescriptor (1), nullptr);

    // A lambda without captures converts to the C callback, so the list has to be static to
    // survive between calls. IDs are index plus one because 0 means no URID: the first URI gets 1,
    // a second gets 2, and the first asked again still gets 1. The search is repeated after the
    // insertion, which may invalidate `found`.
    LV2_URID_Map map {nullptr, [] (LV2_URID_Map_Handle, const char* uri)
                      {
                          static std::vector<std::string> uris;
                          const auto found = std::find (uris.begin(), uris.end(), uri);
                          if (found == uris.end())
                              uris.emplace_back (uri);
                          return (LV2_URID) (std::find (uris.begin(), uris.end(), uri) - uris.begin() + 1);
                      }};
    const int32_t maxBlock = 512;
    // The option holds a pointer to maxBlock, not its value, so both must outlive instantiate. The
    // zeroed entry ends the list.
    const LV2_Options_Option options[] = {{LV2_OPTIONS_INSTANCE, 0, map.map (nullptr, LV2_BUF_SIZE__maxBlockLength),
                                           sizeof maxBlock, map.map (nullptr, LV2_ATOM__Int), &maxBlock},
                                          {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    const LV2_Feature mapFeature {LV2_URID__map, &map};
    const LV2_Feature optionsFeature {LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options)};
    const LV2_Feature boundedFeature {LV2_BUF_SIZE__boundedBlockLength, nullptr};
    const LV2_Feature* features[] = {&mapFeature, &optionsFeature, &boundedFeature, nullptr};
    const LV2_Feature* none[] = {nullptr};
    const auto bundle = std::filesystem::path (lv2Module()).parent_path().string() + "/";

    // Two at once, one as a full host makes it and one as lv2apply does, each run for a block.
    std::vector<float> audio (4 * 64, 0.0f);
    // Indexed by port number, so the slots below 5 stay unused.
    float controls[16] {};
    LV2_Handle instances[2] {};

    for (auto*& instance : instances)
    {
        // `instance` is a reference into the array, so its address equals the array's start only
        // on the first pass: that one gets the features, the second none.
        instance =
            descriptor->instantiate (descriptor, 48000.0, bundle.c_str(), &instance == instances ? features : none);
        ASSERT_NE (instance, nullptr);

        // Each audio port has its own 64 samples: port 2 starts at sample 128.
        for (uint32_t port = 0; port < 4; ++port)
            descriptor->connect_port (instance, port, audio.data() + 64 * port);
        for (uint32_t port = 5; port < 16; ++port)
            descriptor->connect_port (instance, port, &controls[port]);
        descriptor->activate (instance);
        descriptor->run (instance, 64);
        descriptor->deactivate (instance);
    }

    // Cleaned up only after both have run, so the second is made while the first still exists.
    for (auto* instance : instances)
        descriptor->cleanup (instance);
}

std::vector<Module> modules()
{
    return {
        {"VST3", vst3Module(), {"GetPluginFactory", "ModuleEntry", "ModuleExit"}, enterVst3},
        {"LV2", lv2Module(), {"lv2_descriptor"}, enterLv2},
    };
}

TEST (Module, ShowsOnlyItsEntryPoints)
{
    for (const auto& module : modules())
    {
        const auto symbols = definedDynamicSymbols (module.path);
        std::vector<std::string> names;

        for (const auto& symbol : symbols)
        {
            names.push_back (symbol.name);
            // A unique symbol is one object for the whole process, whichever module brought
            // it, and keeps its module loaded for good.
            EXPECT_NE (symbol.binding, "UNIQUE") << module.format << ": " << symbol.name;
        }

        std::sort (names.begin(), names.end());
        EXPECT_EQ (names, module.entryPoints) << module.format << " (" << module.path << ")";
    }
}

TEST (Module, LeavesTheProcessWhenClosed)
{
    for (const auto& module : modules())
    {
        // A copy already loaded would keep the module mapped after dlclose and make the last check
        // meaningless.
        ASSERT_EQ (mappingsOf (module.path), 0) << module.format;

        void* handle = dlopen (module.path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (handle, nullptr) << dlerror();
        // Also shows that the path matches the form used in the maps, without which the zero
        // expected at the end would prove nothing.
        EXPECT_GT (mappingsOf (module.path), 0) << module.format;

        module.enter (handle);
        EXPECT_EQ (dlclose (handle), 0) << dlerror();

        // dlclose can return 0 and still leave the library loaded, so the mappings themselves are
        // counted.
        EXPECT_EQ (mappingsOf (module.path), 0) << module.format << " is still mapped after dlclose";
    }
}
} // namespace

/*
 * Points SUIL_MODULE_DIR at the folder beside the loaded suil library when the folder it names has
 * no X11 wrapper. The library is located by asking the dynamic linker which file holds
 * suil_instance_new. An unset variable, or a failure on the way, leaves the environment as it was.
 */
#include "SuilModuleDir.h"

#include <dirent.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace vantorel::lv2ui
{
namespace
{
bool holdsX11Wrapper (const std::string& folder)
{
    auto* dir = opendir (folder.empty() ? "/" : folder.c_str());

    if (dir == nullptr)
        return false;

    bool found = false;

    // 15 is the length of the prefix, so whatever toolkit name follows it matches.
    while (auto* entry = readdir (dir))
        found = found || std::strncmp (entry->d_name, "libsuil_x11_in_", 15) == 0;

    closedir (dir);
    return found;
}

// suil's modules sit in suil-0/ beside the library itself, as Debian installs them.
std::string systemModuleFolder()
{
    Dl_info info {};
    auto* symbol = dlsym (RTLD_DEFAULT, "suil_instance_new");

    if (symbol == nullptr || dladdr (symbol, &info) == 0 || info.dli_fname == nullptr)
        return {};

    std::string library (info.dli_fname);
    const auto slash = library.rfind ('/');
    // For example, /usr/lib/libsuil-0.so.0 gives /usr/lib/suil-0.
    return slash == std::string::npos ? std::string {} : library.substr (0, slash) + "/suil-0";
}
} // namespace

bool mendSuilModuleDir()
{
    const char* named = std::getenv ("SUIL_MODULE_DIR");

    if (named == nullptr || holdsX11Wrapper (named))
        return false;

    const auto system = systemModuleFolder();

    if (system.empty() || !holdsX11Wrapper (system))
        return false;

    return setenv ("SUIL_MODULE_DIR", system.c_str(), 1) == 0;
}

} // namespace vantorel::lv2ui

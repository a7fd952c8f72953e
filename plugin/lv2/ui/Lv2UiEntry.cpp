// The UI module's one entry point. Everything a host calls arrives on its UI thread.

#include "Lv2Ui.h"
#include "SuilModuleDir.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstring>

namespace
{
using vantorel::lv2ui::Lv2Ui;

// Returns the data of the first feature with this URI. Null can mean that the feature is absent or
// that it carries no data; a null array counts as empty.
const void* featureData (const LV2_Feature* const* features, const char* uri)
{
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, uri) == 0)
            return (*feature)->data;

    return nullptr;
}

// The host's ui:scaleFactor among its options, when it gives one as a float.
std::optional<float> scaleFactor (const LV2_Feature* const* features)
{
    const auto* map = static_cast<const LV2_URID_Map*> (featureData (features, LV2_URID__map));
    const auto* options = static_cast<const LV2_Options_Option*> (featureData (features, LV2_OPTIONS__options));

    // URIDs are numbers the host hands out at run time, so without its map no option's key can be
    // recognised.
    if (map == nullptr || options == nullptr)
        return {};

    const auto key = map->map (map->handle, LV2_UI__scaleFactor);
    const auto floatType = map->map (map->handle, LV2_ATOM__Float);

    // An entry with key 0 ends the array. Key, type and size must all match before the value is
    // read as a float, so a scale given as an 8-byte double is passed over.
    for (auto* option = options; option->key != 0; ++option)
        if (option->key == key && option->type == floatType && option->size == sizeof (float) &&
            option->value != nullptr)
            return *static_cast<const float*> (option->value);

    return {};
}

// Builds one Lv2Ui from what the host offers; its pointer becomes the handle that the other
// callbacks cast back. A null return tells the host that there is no UI.
LV2UI_Handle instantiate (const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function write,
                          LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    vantorel::lv2ui::HostFeatures host;
    host.parent = const_cast<void*> (featureData (features, LV2_UI__parent));
    host.resize = static_cast<const LV2UI_Resize*> (featureData (features, LV2_UI__resize));
    host.touch = static_cast<const LV2UI_Touch*> (featureData (features, LV2_UI__touch));
    host.scaleFactor = scaleFactor (features);

    // Without a window to sit in there is nothing to show.
    if (host.parent == nullptr || write == nullptr || widget == nullptr)
        return nullptr;

    // A touch feature without its function counts as not offered, so that PortLink gets an empty
    // TouchPort instead of one that calls through null.
    if (host.touch != nullptr && host.touch->touch == nullptr)
        host.touch = nullptr;

    auto* ui = new Lv2Ui (host, write, controller);
    *widget = ui->widget();
    return ui;
}

void cleanup (LV2UI_Handle ui)
{
    // The handle owns the instance made in instantiate(), so the host must not use it after this.
    delete static_cast<Lv2Ui*> (ui);
}

void portEvent (LV2UI_Handle ui, uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer)
{
    static_cast<Lv2Ui*> (ui)->portEvent (port, bufferSize, format, buffer);
}

int idle (LV2UI_Handle ui)
{
    static_cast<Lv2Ui*> (ui)->idle();
    // Zero asks the host to keep calling; any other value would say that the UI has been closed.
    return 0;
}

// The host passes the UI's own handle as the first argument here, which is why resizeInterface
// holds a null one.
int resize (LV2UI_Feature_Handle ui, int width, int height)
{
    return static_cast<Lv2Ui*> (ui)->resizeFromHost (width, height);
}

const void* extensionData (const char* uri)
{
    // Static, because the host keeps the returned pointers after the call. One of each serves all
    // instances, since the instance comes in as an argument.
    static const LV2UI_Idle_Interface idleInterface {idle};
    static const LV2UI_Resize resizeInterface {nullptr, resize};

    if (std::strcmp (uri, LV2_UI__idleInterface) == 0)
        return &idleInterface;
    if (std::strcmp (uri, LV2_UI__resize) == 0)
        return &resizeInterface;

    return nullptr;
}

const LV2UI_Descriptor descriptor {VANTOREL_LV2UI_URI, instantiate, cleanup, portEvent, extensionData};
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    // Host side: the wrapper suil needs for our window is looked up right after this call.
    static const bool mended [[maybe_unused]] = vantorel::lv2ui::mendSuilModuleDir();
    // Null for any index above 0 ends the host's enumeration.
    return index == 0 ? &descriptor : nullptr;
}

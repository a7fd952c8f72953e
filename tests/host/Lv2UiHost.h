#pragma once

#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/** A small LV2 UI host of our own, without JUCE: it loads the UI module through its descriptor,
    offers a window of its own as ui:parent (and, as asked, ui:resize, ui:touch and a scale factor,
    but never instance access), runs the UI's idle call and keeps what the UI tells it: port writes,
    touches and size requests, in the order they came. Mouse input goes to the screen through
    XTest, as a user's would. */
class Lv2UiHost
{
public:
    struct Offer
    {
        bool resize = true;
        bool touch = true;
        bool parent = true;
        std::optional<float> scaleFactor;
    };

    // One thing the UI told the host: a write, a touch or a size request.
    struct Call
    {
        enum Kind
        {
            write,
            touchOn,
            touchOff,
            size
        } kind;
        uint32_t port = 0;
        float value = 0.0f;
        int width = 0, height = 0;
    };

    Lv2UiHost();
    ~Lv2UiHost();

    /** Opens the UI in the host's window; false when the module or its descriptor is missing or
        it refused to instantiate. */
    bool open (const std::string& modulePath, const std::string& uiUri, const Offer& offer);
    void close();
    bool isOpen() const noexcept { return handle != nullptr; }

    /** Runs the UI's idle call and the host's own events for this long, every 5 ms; without a display,
        only waits. */
    void pump (std::chrono::milliseconds duration);
    /** Pumps until the condition holds or the time is up; whether it held. */
    bool pumpUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout);

    void portEvent (uint32_t port, float value);
    /** The host's own size for the face, through the UI's ui:resize. */
    int resizeFace (int width, int height);
    bool hasIdleInterface() const noexcept { return idleInterface != nullptr; }
    /** The host's own window, as a host lays out its room for the face. */
    void resizeHostWindow (int width, int height);

    /** The UI's own window: its size, and a point of it on the screen. */
    Window faceWindow() const noexcept { return (Window) widget; }
    bool faceSize (int& width, int& height) const;
    void press (int x, int y);
    void moveTo (int x, int y);
    void release (int x, int y);
    /** The face's pixels in a rectangle of its window, as 0xRRGGBB. */
    std::vector<uint32_t> grab (int x, int y, int width, int height) const;

    std::vector<Call> calls;
    int messagesToHostWindow = 0;     // client messages sent to the host's window, each a wake of its socket
    std::vector<std::string> xErrors; // the X errors of the process while this host lived
    Display* display = nullptr;

private:
    static void writePort (LV2UI_Controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer);
    static int requestSize (LV2UI_Feature_Handle, int width, int height);
    static void touchPort (LV2UI_Feature_Handle, uint32_t port, bool grabbed);
    static LV2_URID mapUri (LV2_URID_Map_Handle, const char* uri);
    void toScreen (int& x, int& y) const;

    Window hostWindow = 0;
    void* module = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    LV2UI_Handle handle = nullptr;
    LV2UI_Widget widget = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    const LV2UI_Resize* uiResize = nullptr;
    std::map<std::string, LV2_URID> urids;
    LV2_URID_Map map {this, mapUri};
    LV2UI_Resize resize {this, requestSize};
    LV2UI_Touch touch {this, touchPort};
    float scale = 1.0f;
};

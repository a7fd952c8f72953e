/*
 * Plays the LV2 host's part for a plugin UI on a live X server. The constructor opens the display
 * and a parent window, open loads the module and instantiates the UI with the features offered,
 * and pumpUntil then drives X events and the UI's idle call. What the UI asks of its host comes
 * back through static callbacks and is appended to calls in order, while X errors gather in
 * xErrors. Input goes in through XTest and pixels are read back from the UI's own window, so after
 * input the caller pumps before looking at the result.
 */
#include "Lv2UiHost.h"

#include "OpenDisplay.h"

#include <lv2/atom/atom.h>
#include <lv2/options/options.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <dlfcn.h>

#include <thread>

namespace
{
// Each X error of the process: with Xlib's default handler, any one ends the host.
std::vector<std::string>* errorLog = nullptr;

// Xlib reports errors late, when it next reads from the server, so an entry may belong to a
// request made well before the call that logged it.
int recordError (Display* display, XErrorEvent* event)
{
    char text[256] {};
    XGetErrorText (display, event->error_code, text, sizeof (text));

    if (errorLog != nullptr)
        errorLog->push_back (std::string (text) + " (request " + std::to_string ((int) event->request_code) + ")");

    return 0;
}
} // namespace

Lv2UiHost::Lv2UiHost()
{
    // The handler is process-wide and takes no user pointer, hence the global: errors go to the
    // host constructed last.
    errorLog = &xErrors;
    XSetErrorHandler (recordError);
    display = openDisplay();

    if (display == nullptr)
        return;

    const auto screen = DefaultScreen (display);
    hostWindow = XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, 1200, 1000, 0, 0,
                                      BlackPixel (display, screen));
    // A toplevel as toolkits make it (which names the window manager's atoms on the server).
    Atom deleteWindow = XInternAtom (display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols (display, hostWindow, &deleteWindow, 1);
    Atom normal = XInternAtom (display, "_NET_WM_WINDOW_TYPE_NORMAL", False);
    XChangeProperty (display, hostWindow, XInternAtom (display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                     PropModeReplace, (unsigned char*) &normal, 1);
    XMapRaised (display, hostWindow);
    // The round trip makes sure the server knows the window before its id is handed to a UI, which
    // may use a connection of its own.
    XSync (display, False);
}

Lv2UiHost::~Lv2UiHost()
{
    // The UI goes first: its cleanup code lives in the module, and its window may sit inside
    // hostWindow.
    close();

    if (module != nullptr)
        dlclose (module);

    if (display != nullptr)
    {
        XDestroyWindow (display, hostWindow);
        XCloseDisplay (display);
    }

    // Only after the display is closed, since closing can still deliver errors. Null restores
    // Xlib's default handler, and the log pointer must not outlive xErrors.
    XSetErrorHandler (nullptr);
    errorLog = nullptr;
}

// Returns false without a display, module, matching URI or instance. The module stays loaded after
// close, so a later open reuses it and ignores modulePath.
bool Lv2UiHost::open (const std::string& modulePath, const std::string& uiUri, const Offer& offer)
{
    if (display == nullptr)
        return false;

    if (module == nullptr)
        module = dlopen (modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (module == nullptr)
        return false;

    auto* entry = reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (module, "lv2ui_descriptor"));

    // The module returns null past its last descriptor, so a search without a match leaves
    // descriptor null.
    for (uint32_t i = 0; entry != nullptr && (descriptor = entry (i)) != nullptr; ++i)
        if (uiUri == descriptor->URI)
            break;

    if (descriptor == nullptr)
        return false;

    // The option holds a pointer to this value, so it is kept in a member that outlives the call.
    // The array itself lasts only until open returns.
    scale = offer.scaleFactor.value_or (1.0f);
    const LV2_Options_Option options[] = {{LV2_OPTIONS_INSTANCE, 0, mapUri (this, LV2_UI__scaleFactor), sizeof (float),
                                           mapUri (this, LV2_ATOM__Float), &scale},
                                          {}};

    // The window id itself travels as the data pointer, not the address of a variable.
    const LV2_Feature parentFeature {LV2_UI__parent, (void*) hostWindow};
    const LV2_Feature mapFeature {LV2_URID__map, &map};
    const LV2_Feature resizeFeature {LV2_UI__resize, &resize};
    const LV2_Feature touchFeature {LV2_UI__touch, &touch};
    const LV2_Feature optionsFeature {LV2_OPTIONS__options, (void*) options};
    const LV2_Feature idleFeature {LV2_UI__idleInterface, nullptr};
    std::vector<const LV2_Feature*> features {&mapFeature, &idleFeature};

    if (offer.parent)
        features.push_back (&parentFeature);
    if (offer.resize)
        features.push_back (&resizeFeature);
    if (offer.touch)
        features.push_back (&touchFeature);
    if (offer.scaleFactor)
        features.push_back (&optionsFeature);
    features.push_back (nullptr);

    // Passing this as controller is how writePort finds its way back to the object.
    handle = descriptor->instantiate (descriptor, "https://quietfield.audio/plugins/vantorel", "", writePort, this,
                                      &widget, features.data());

    if (handle == nullptr)
        return false;

    if (descriptor->extension_data != nullptr)
    {
        idleInterface = static_cast<const LV2UI_Idle_Interface*> (descriptor->extension_data (LV2_UI__idleInterface));
        uiResize = static_cast<const LV2UI_Resize*> (descriptor->extension_data (LV2_UI__resize));
    }

    return true;
}

void Lv2UiHost::close()
{
    if (handle != nullptr)
        descriptor->cleanup (handle);

    handle = nullptr;
    widget = nullptr;
}

void Lv2UiHost::pump (std::chrono::milliseconds duration)
{
    pumpUntil ([] { return false; }, duration);
}

// Events and idle run before the condition, and the condition before the deadline, so a zero
// timeout still gives one full round and a condition met in the last round counts as success.
bool Lv2UiHost::pumpUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;

    for (;;)
    {
        // No display (the server went or refused us): the fixture skips, and still pumps to tear down.
        while (display != nullptr && XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);

            if (event.type == ClientMessage && event.xclient.window == hostWindow)
                ++messagesToHostWindow;
        }

        if (handle != nullptr && idleInterface != nullptr)
            idleInterface->idle (handle);

        if (condition())
            return true;

        if (std::chrono::steady_clock::now() >= end)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}

// Protocol 0 is LV2's plain float control value. Needs an open UI, as handle is not checked.
void Lv2UiHost::portEvent (uint32_t port, float value)
{
    descriptor->port_event (handle, port, sizeof (float), 0, &value);
}

int Lv2UiHost::resizeFace (int width, int height)
{
    return uiResize != nullptr ? uiResize->ui_resize (handle, width, height) : -1;
}

void Lv2UiHost::resizeHostWindow (int width, int height)
{
    XResizeWindow (display, hostWindow, (unsigned) width, (unsigned) height);
    XSync (display, False);
}

// On false, width and height are left untouched.
bool Lv2UiHost::faceSize (int& width, int& height) const
{
    XWindowAttributes attributes;

    if (widget == nullptr || XGetWindowAttributes (display, faceWindow(), &attributes) == 0)
        return false;

    width = attributes.width;
    height = attributes.height;
    return true;
}

// Converts in place: with the face at (100, 50) on the root window, (10, 20) becomes (110, 70).
void Lv2UiHost::toScreen (int& x, int& y) const
{
    Window child;
    XTranslateCoordinates (display, faceWindow(), DefaultRootWindow (display), x, y, &x, &y, &child);
}

void Lv2UiHost::moveTo (int x, int y)
{
    toScreen (x, y);
    XTestFakeMotionEvent (display, -1, x, y, CurrentTime);
    XFlush (display);
}

void Lv2UiHost::press (int x, int y)
{
    // A fake button event carries no position, so the pointer must be there first.
    moveTo (x, y);
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XFlush (display);
}

void Lv2UiHost::release (int x, int y)
{
    moveTo (x, y);
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XFlush (display);
}

// Pixels come row by row: at width 120, column 5 of row 2 is element 245. The mask drops the top
// byte, which may hold alpha or padding. A failed grab gives an empty vector.
std::vector<uint32_t> Lv2UiHost::grab (int x, int y, int width, int height) const
{
    std::vector<uint32_t> pixels;
    auto* image = XGetImage (display, faceWindow(), x, y, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);

    if (image == nullptr)
        return pixels;

    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back ((uint32_t) XGetPixel (image, column, row) & 0xffffffu);

    XDestroyImage (image);
    return pixels;
}

void Lv2UiHost::writePort (LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol,
                           const void* buffer)
{
    if (protocol == 0 && size == sizeof (float))
        static_cast<Lv2UiHost*> (controller)
            ->calls.push_back ({Call::write, port, *static_cast<const float*> (buffer)});
}

int Lv2UiHost::requestSize (LV2UI_Feature_Handle host, int width, int height)
{
    // Only records the wish and reports success; the host window keeps its size until
    // resizeHostWindow is called.
    static_cast<Lv2UiHost*> (host)->calls.push_back ({Call::size, 0, 0.0f, width, height});
    return 0;
}

void Lv2UiHost::touchPort (LV2UI_Feature_Handle host, uint32_t port, bool grabbed)
{
    static_cast<Lv2UiHost*> (host)->calls.push_back ({grabbed ? Call::touchOn : Call::touchOff, port});
}

LV2_URID Lv2UiHost::mapUri (LV2_URID_Map_Handle host, const char* uri)
{
    auto& urids = static_cast<Lv2UiHost*> (host)->urids;
    // The size is read before insertion, so the first URI gets 1 and 0 stays free as LV2's "no
    // URID". A URI seen before keeps its number, because emplace leaves an existing entry alone.
    return urids.emplace (uri, (LV2_URID) urids.size() + 1).first->second;
}

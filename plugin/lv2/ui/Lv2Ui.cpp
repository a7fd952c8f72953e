/*
 * Shows the editor in a child window of the host's and keeps values and sizes in step between the
 * two. Port values from the host go through the link to the model, and changes on the model come
 * back through the write function. Sizes travel both ways as well, with sizingFromHost marking
 * those that must not be reported back to the host. Entry points that touch JUCE claim the calling
 * thread first.
 */
#include "Lv2Ui.h"

#include "PluginIdentity.h"

namespace vantorel::lv2ui
{

Lv2Ui::Lv2Ui (const HostFeatures& features, LV2UI_Write_Function write, LV2UI_Controller controller)
    : link (
          model,
          [write, controller] (uint32_t port, float value) { write (controller, port, sizeof (float), 0, &value); },
          features.touch == nullptr ? PortLink::TouchPort {}
                                    : [touch = *features.touch] (uint32_t port, bool grabbed)
              { touch.touch (touch.handle, port, grabbed); })
    , editor (model.createEditor())
    , hostResize (features.resize)
    , nudge ((unsigned long) features.parent)
{
    if (features.scaleFactor)
        editor->setScaleFactor (*features.scaleFactor);

    // The window's name, for tools that look at the host's windows.
    setName (juce::String (vantorel::identity::productName) + " face");
    setOpaque (true);
    // The editor's listener is added only after this, so the first size reaches the host through
    // tellHostSize() at the end, once the window exists.
    setSize (editorArea().getWidth(), editorArea().getHeight());
    addAndMakeVisible (*editor);
    editor->addComponentListener (this);
    addToDesktop (0, features.parent);
    setVisible (true);
    tellHostSize();
}

Lv2Ui::~Lv2Ui()
{
    loop->adoptCallingThread();
    editor->removeComponentListener (this);
    // The editor works on the model, so it has to go while the model still lives.
    editor = nullptr;
    removeFromDesktop();
}

LV2UI_Widget Lv2Ui::widget() const
{
    return getWindowHandle();
}

void Lv2Ui::portEvent (uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer)
{
    if (format != 0 || bufferSize != sizeof (float) || buffer == nullptr)
        return;

    loop->adoptCallingThread();
    link.portChanged (port, *static_cast<const float*> (buffer));
}

int Lv2Ui::resizeFromHost (int width, int height)
{
    if (width <= 0 || height <= 0)
        return 1;

    loop->adoptCallingThread();
    const juce::ScopedValueSetter<bool> fromHost (sizingFromHost, true);
    setSize (width, height);
    return 0;
}

void Lv2Ui::idle()
{
    loop->runPending();
    nudge.idle();
}

void Lv2Ui::resized()
{
    // The editor keeps to its limits; the host's window around it may be smaller or larger.
    const juce::ScopedValueSetter<bool> ours (sizingFromHost, true);
    editor->setBoundsConstrained (editor->getLocalArea (this, getLocalBounds()));
}

void Lv2Ui::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void Lv2Ui::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized && !sizingFromHost)
    {
        // This runs resized(), which sets sizingFromHost, so the editor's bounds being set again
        // does not come back here.
        setSize (editorArea().getWidth(), editorArea().getHeight());
        tellHostSize();
    }
}

juce::Rectangle<int> Lv2Ui::editorArea() const
{
    // The conversion includes the editor's scale: 400 x 200 at a factor of 1.5 gives 600 x 300
    // here.
    return getLocalArea (editor.get(), editor->getLocalBounds());
}

void Lv2Ui::tellHostSize()
{
    nudge.expect (getWidth(), getHeight());

    if (hostResize != nullptr && hostResize->ui_resize != nullptr)
        hostResize->ui_resize (hostResize->handle, getWidth(), getHeight());
}

} // namespace vantorel::lv2ui

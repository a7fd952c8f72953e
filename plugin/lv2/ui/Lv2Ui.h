#pragma once

#include "HostDrivenLoop.h"
#include "HostWindowNudge.h"
#include "PortLink.h"
#include "VantorelProcessor.h"

#include <lv2/ui/ui.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace vantorel::lv2ui
{

// What the host gives an instance of the UI.
struct HostFeatures
{
    LV2UI_Widget parent = nullptr;        // the host's X window to show the face in
    const LV2UI_Resize* resize = nullptr; // the host's side of resizing, if offered
    const LV2UI_Touch* touch = nullptr;   // gestures for automation, if offered
    std::optional<float> scaleFactor;     // the host's ui:scaleFactor, if it gives one
};

// One open face in a host: the real editor on a processor of the UI's own, in a window made a child of
// the host's. The face's size is the window's: a drag on the face's corner asks the host for the new
// size, a size from the host is taken as it comes.
class Lv2Ui final : private juce::Component, private juce::ComponentListener
{
public:
    Lv2Ui (const HostFeatures& features, LV2UI_Write_Function write, LV2UI_Controller controller);
    ~Lv2Ui() override;

    LV2UI_Widget widget() const;

    void portEvent (uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer);
    // The host's size for the face.
    int resizeFromHost (int width, int height);
    void idle();

private:
    void resized() override;
    void paint (juce::Graphics&) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    juce::Rectangle<int> editorArea() const; // the editor's bounds on this window, scaled
    void tellHostSize();

    juce::SharedResourcePointer<HostDrivenLoop> loop;
    VantorelProcessor model;
    PortLink link;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    const LV2UI_Resize* hostResize;
    HostWindowNudge nudge;
    bool sizingFromHost = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lv2Ui)
};

} // namespace vantorel::lv2ui

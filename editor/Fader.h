#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

namespace vantorelui
{

// One band's vertical fader. A press away from the cap glides the cap to the press; a press on the cap
// keeps its offset and the cap chases the pointer through the same glide. Ctrl or Alt drags finely
// (Alt-click and double-click return to 0 dB). In the art face it is a transparent hit area and the
// editor draws the cap; otherwise it paints itself.
class Fader : public juce::Slider, private juce::Timer
{
public:
    Fader (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId, const juce::String& title,
           const juce::String& description);
    ~Fader() override;

    // The value under a y position in the fader's own pixels, snapped to 0 within snapRadius.
    double valueForY (float y) const;

    // The pixels at each end that lie outside the value travel: the thumb radius of the look and feel.
    int endIndent() const noexcept;

    // One 60 Hz tick of the glide from a value towards its target: about a sixth of the way (a 90 ms time
    // constant), and onto the target once within 0.002 of it.
    static double glideStep (double value, double target) noexcept;

    void setDrawnByFace (bool drawnByTheFace);
    bool isDrawnByFace() const noexcept { return drawnByFace; }

    void setGrabRadius (float radius) noexcept { grabRadius = radius; }
    float getGrabRadius() const noexcept { return grabRadius; }
    double getSnapRadius() const noexcept { return snapRadius; }
    double getGlideTarget() const noexcept { return glideTarget; }
    bool isGliding() const noexcept { return isTimerRunning(); }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    double snapValue (double attemptedValue, DragMode dragMode) override;

private:
    void timerCallback() override;
    void startGlide();
    void stopGlide();
    void releaseHeldGesture();
    void updateCursor (float y);

    bool drawnByFace = false;
    double snapRadius = 0.2;
    double glideTarget = 0.0;
    bool fineDrag = false;
    float grabRadius = 9.0f;
    float grabOffset = 0.0f;

    // While the press is handed to the slider at the cap's own position, the slider must not move it.
    bool holdingValue = false;

    // A release that came while the cap still glides: the slider's gesture stays open until the cap
    // arrives, so that a host recording touch automation gets the whole move inside one gesture.
    std::optional<juce::MouseEvent> heldRelease;

    std::unique_ptr<juce::SliderParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Fader)
};

} // namespace vantorelui

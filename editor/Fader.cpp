/*
 * Turns mouse input on a vertical slider into a timed glide whose values the attachment passes to
 * the parameter. Outside fine drags, a press away from the cap or a drag only sets glideTarget;
 * the timer steps the value towards it and stops on arrival. The base slider still opens and
 * closes the gesture, so its press, drag and release calls get positions shifted to match the cap.
 * A release during a glide waits in heldRelease until the glide ends, or until a new press, a
 * double-click or destruction sends it early.
 */
#include "Fader.h"

#include "FaceTexts.h"

#include <facet/EditorBase.h>
#include <facet/Palette.h>

#include <cmath>

namespace vantorelui
{

namespace
{
// 90 ms time constant at 60 ticks a second: about 0.169 of the remaining distance per tick.
const double glideFraction = 1.0 - std::exp (-5.0 / 27.0);
constexpr double glideArrival = 0.002;
constexpr int glideHz = 60;
} // namespace

Fader::Fader (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId,
              const juce::String& title, const juce::String& description)
    : juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox)
{
    auto* parameter = parameters.getParameter (parameterId);
    jassert (parameter != nullptr);

    if (parameter != nullptr)
        attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, *this, nullptr);

    setTitle (title);
    setDescription (description);
    setHelpText (texts::faderHelp);
    // JUCE's slider and button accessibility read their help from the tooltip; no tooltip window is made.
    setTooltip (texts::faderHelp);

    setSliderSnapsToMousePosition (true);
    // After the attachment, which sets its own double-click value (the parameter's default).
    setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    setVelocityModeParameters (0.25, 1, 0.0, true, juce::ModifierKeys::ctrlAltCommandModifiers);
    setScrollWheelEnabled (true);
    setMouseCursor (juce::MouseCursor::NormalCursor);

    onValueChange = [this] { repaint(); };
    facet::tagControlParameter (*this, parameter);
}

Fader::~Fader()
{
    // An unfinished glide still holds an open gesture. It is closed here, before the members go,
    // while the attachment can still report its end.
    stopTimer();
    releaseHeldGesture();
}

int Fader::endIndent() const noexcept
{
    // valueForY and getPositionOfValue must agree on this indent, or a press would glide the cap
    // to somewhere other than under the pointer.
    return juce::jmin (getWidth() / 2, 12);
}

double Fader::valueForY (float y) const
{
    const auto d = endIndent();
    const auto travel = (double) juce::jmax (getHeight() - 2 * d, 1);
    // The y axis points down, so the proportion is inverted: at height 200 and indent 12 the
    // travel is 176, y = 12 gives the maximum, y = 188 the minimum, and positions beyond are
    // clamped.
    const auto p = juce::jlimit (0.0, 1.0, 1.0 - ((double) y - d) / travel);
    const auto v = getMinimum() + (getMaximum() - getMinimum()) * p;
    return std::abs (v) < snapRadius ? 0.0 : v;
}

void Fader::setDrawnByFace (bool drawnByTheFace)
{
    drawnByFace = drawnByTheFace;
    repaint();
}

void Fader::resized()
{
    juce::Slider::resized();
    // The value span of 3 pixels of travel.
    snapRadius = (getMaximum() - getMinimum()) * 3.0 / juce::jmax (getHeight() - 2 * endIndent(), 20);
}

double Fader::snapValue (double attemptedValue, DragMode dragMode)
{
    // Holding answers with the present value, so the absolute drag the base slider runs inside its
    // mouseDown changes nothing.
    if (holdingValue)
        return getValue();

    if (dragMode == absoluteDrag && std::abs (attemptedValue) < snapRadius)
        return 0.0;

    return attemptedValue;
}

void Fader::mouseDown (const juce::MouseEvent& e)
{
    releaseHeldGesture();

    const auto c = getPositionOfValue (getValue());
    fineDrag = e.mods.isCtrlDown() || e.mods.isAltDown();
    const bool grabbed = std::abs (e.position.y - c) <= grabRadius;
    // Pressing 4 pixels below the cap's centre gives an offset of 4, and a later drag to y = 50
    // aims at 46.
    grabOffset = grabbed || fineDrag ? e.position.y - c : 0.0f;

    setMouseCursor (juce::MouseCursor::DraggingHandCursor);

    {
        // The press itself never moves the value (an Alt-click returns it to 0 dB here).
        const juce::ScopedValueSetter<bool> hold (holdingValue, true);
        juce::Slider::mouseDown (e.withNewPosition (juce::Point<float> (e.position.x, c)));
    }

    // Read after the base call to take in an Alt-click's 0, and set even for fine drags: a timer
    // still running from an earlier glide then arrives at once instead of pulling the value back.
    glideTarget = getValue();

    if (!grabbed && !fineDrag)
    {
        glideTarget = valueForY (e.position.y);
        startGlide();
    }
}

void Fader::mouseDrag (const juce::MouseEvent& e)
{
    if (fineDrag || e.mods.isRightButtonDown())
    {
        juce::Slider::mouseDrag (e.withNewPosition (juce::Point<float> (e.position.x, e.position.y - grabOffset)));
        return;
    }

    glideTarget = valueForY (e.position.y - grabOffset);
    startGlide();
}

void Fader::mouseUp (const juce::MouseEvent& e)
{
    const auto release = e.withNewPosition (juce::Point<float> (e.position.x, e.position.y - grabOffset));

    if (isGliding())
        heldRelease.emplace (release);
    else
        juce::Slider::mouseUp (release);

    fineDrag = false;
    grabOffset = 0.0f;
    updateCursor (e.position.y);
}

void Fader::mouseMove (const juce::MouseEvent& e)
{
    juce::Slider::mouseMove (e);
    updateCursor (e.position.y);
}

void Fader::mouseDoubleClick (const juce::MouseEvent& e)
{
    // A glide started by the second press must stop, and its held release go out, before the base
    // slider resets the value to 0.
    stopGlide();
    glideTarget = 0.0;
    releaseHeldGesture();
    juce::Slider::mouseDoubleClick (e);
}

void Fader::updateCursor (float y)
{
    const bool overCap = std::abs (y - getPositionOfValue (getValue())) <= grabRadius;
    setMouseCursor (overCap ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void Fader::startGlide()
{
    if (!isGliding())
        startTimerHz (glideHz);
}

void Fader::stopGlide()
{
    stopTimer();
}

void Fader::releaseHeldGesture()
{
    if (heldRelease.has_value())
    {
        // Copied and cleared before the call, so a re-entrant call finds nothing and the release
        // is delivered once.
        const auto release = *heldRelease;
        heldRelease.reset();
        juce::Slider::mouseUp (release);
    }
}

double Fader::glideStep (double value, double target) noexcept
{
    // From 0 towards 3 the first tick gives about 0.51, and the arrival test ends the glide on the
    // 40th tick; the exponential alone would only approach the target.
    const auto next = value + (target - value) * glideFraction;
    return std::abs (target - next) < glideArrival ? target : next;
}

void Fader::timerCallback()
{
    const auto v = getValue();
    const auto n = glideStep (v, glideTarget);

    // Synchronous, so the last step reaches the attachment before the held release below closes
    // the gesture.
    if (n != v)
        setValue (n, juce::sendNotificationSync);

    if (n == glideTarget)
    {
        stopGlide();
        releaseHeldGesture();
    }
}

void Fader::paint (juce::Graphics& g)
{
    if (drawnByFace)
        return;

    const auto w = (float) getWidth();
    const auto cx = w * 0.5f;
    const auto position = [this] (double value) { return getPositionOfValue (value); };

    g.setColour (facet::ash);
    for (int db = -3; db <= 3; ++db)
    {
        const auto half = db == 0 ? 0.42f : 0.22f;
        g.fillRect (juce::Rectangle<float> (cx - half * w, position (db) - 0.5f, 2.0f * half * w, 1.0f));
    }

    const auto top = position (getMaximum()), bottom = position (getMinimum());
    const juce::Rectangle<float> slot (cx - 3.0f, top, 6.0f, bottom - top);
    g.setColour (facet::ink.darker (0.4f));
    g.fillRoundedRectangle (slot, 3.0f);
    g.setColour (facet::slate);
    g.drawRoundedRectangle (slot, 3.0f, 1.0f);

    const auto valueY = position (getValue()), zeroY = position (0.0);
    if (std::abs (valueY - zeroY) > 0.5f)
    {
        g.setColour (facet::rust);
        g.fillRect (juce::Rectangle<float> (cx - 2.0f, juce::jmin (valueY, zeroY), 4.0f, std::abs (valueY - zeroY)));
    }

    const auto cw = juce::jmin (42.0f, w - 6.0f);
    // The cap reaches 9 pixels either way from the value, which equals the default grabRadius.
    const juce::Rectangle<float> cap (cx - cw * 0.5f, valueY - 9.0f, cw, 18.0f);
    const bool lit = isMouseOverOrDragging() || hasKeyboardFocus (false);
    g.setColour (lit ? facet::cream : facet::cream.darker (0.15f));
    g.fillRoundedRectangle (cap, 3.0f);
    g.setColour (facet::slate.darker (0.3f));
    g.drawRoundedRectangle (cap, 3.0f, 1.0f);
    g.setColour (getValue() != 0.0 ? facet::ember : facet::slate.darker (0.2f));
    g.fillRect (juce::Rectangle<float> (cap.getX() + 4.0f, valueY - 1.0f, cw - 8.0f, 2.0f));
}

} // namespace vantorelui

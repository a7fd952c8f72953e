/*
 * Keeps one of three stereo choices in a rotary slider and offers three ways to change it by
 * mouse: a drag, a click that steps, and a click on a word beside it. They all go through the
 * knob's value, which the attachment ties to the parameter; the knob's onValueChange then repaints
 * the words and runs onChange. A drag's raw proportion is snapped to a choice but also stored, so
 * that dragLean can report how far it has moved within its band. Once an art layout is set, the
 * painting here stops and the stored rectangles serve as hit areas.
 */
#include "StereoSelector.h"

#include "FaceTexts.h"

#include <facet/EditorBase.h>
#include <facet/Palette.h>

#include <cmath>

namespace vantorelui
{

namespace
{
// The detent bands of the drag proportion: [0, 0.2) Both, [0.2, 0.8] Mid, (0.8, 1] Side.
constexpr double bandLow[] = {0.0, 0.2, 0.8};
constexpr double bandHigh[] = {0.2, 0.8, 1.0};

// Turn of choice i from straight up: -60°, 0°, +60°.
float turnOf (int choice)
{
    return juce::degreesToRadians ((float) (choice - 1) * 60.0f);
}
} // namespace

// ---- knob ------------------------------------------------------------------------------------------

StereoSelector::Knob::Knob()
    : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox)
{
    // The sweep from -60° to +60° is written a full turn higher, because JUCE expects rotary
    // angles that are not negative.
    setRotaryParameters (juce::degreesToRadians (300.0f), juce::degreesToRadians (420.0f), true);
    setMouseDragSensitivity (110);
}

int StereoSelector::Knob::choice() const
{
    return juce::jlimit (0, 2, juce::roundToInt (getValue()));
}

double StereoSelector::Knob::proportionOfLengthToValue (double proportion)
{
    // Kept before it is snapped, since the returned value alone says nothing about the position
    // within the band.
    rawProportion = proportion;
    return proportion < 0.2 ? 0.0 : (proportion > 0.8 ? 2.0 : 1.0);
}

double StereoSelector::Knob::valueToProportionOfLength (double value)
{
    // Each choice reports the middle of its band, where the next drag starts: from Mid at 0.5, a
    // drag of just over 33 of the 110 pixels passes 0.8 and gives Side.
    const auto r = juce::roundToInt (value);
    return r <= 0 ? 0.1 : (r < 2 ? 0.5 : 0.9);
}

// Only the round knob answers; the corners of its square belong to the words around it.
bool StereoSelector::Knob::hitTest (int x, int y)
{
    const auto r = getLocalBounds().toFloat();
    // Offsets are scaled by the half-sizes, so the knob's edge lies at 1; the added half tests the
    // pixel's centre, and the lower limit of 1 avoids dividing by zero.
    const auto dx = ((float) x + 0.5f - r.getCentreX()) / juce::jmax (r.getWidth() * 0.5f, 1.0f);
    const auto dy = ((float) y + 0.5f - r.getCentreY()) / juce::jmax (r.getHeight() * 0.5f, 1.0f);
    return dx * dx + dy * dy <= 1.0f;
}

// A disabled knob (a mono track) takes no press, so the pointer does not lean either.
void StereoSelector::Knob::mouseDown (const juce::MouseEvent& e)
{
    pressed = isEnabled();
    juce::Slider::mouseDown (e);
}

void StereoSelector::Knob::mouseUp (const juce::MouseEvent& e)
{
    // The step lands before the slider ends its gesture, so a click reaches the host as one gesture.
    if (isEnabled() && e.mouseWasClicked() && !e.mods.isRightButtonDown())
        setValue ((juce::roundToInt (getValue()) + 1) % 3, juce::sendNotificationSync);

    juce::Slider::mouseUp (e);
    pressed = false;
}

void StereoSelector::Knob::paint (juce::Graphics& g)
{
    if (drawnByFace)
        return;

    const auto b = getLocalBounds().toFloat();
    const auto e = b.reduced (2.0f);
    const auto r = e.getWidth() * 0.5f;
    const auto cx = e.getCentreX(), cy = e.getCentreY();
    const auto theta = juce::degreesToRadians (300.0f) + (float) choice() * juce::degreesToRadians (60.0f);
    // The angle runs clockwise from straight up and y grows downwards, hence sine for x and minus
    // cosine for y.
    const auto s = std::sin (theta), c = std::cos (theta);

    g.setColour (facet::charcoal.brighter (isMouseOverOrDragging() ? 0.25f : 0.1f));
    g.fillEllipse (e);
    g.setColour (facet::slate);
    g.drawEllipse (e, 1.5f);

    g.setColour (facet::cream);
    g.drawLine (cx - 0.12f * r * s, cy + 0.12f * r * c, cx + 0.9f * r * s, cy - 0.9f * r * c, 5.0f);

    const auto hub = 0.42f * r;
    const juce::Rectangle<float> hubArea (cx - hub * 0.5f, cy - hub * 0.5f, hub, hub);
    g.setColour (facet::charcoal);
    g.fillEllipse (hubArea);
    g.setColour (facet::slate);
    g.drawEllipse (hubArea, 1.0f);

    g.setColour (facet::ember);
    g.fillEllipse (cx + 0.8f * r * s - 3.5f, cy - 0.8f * r * c - 3.5f, 7.0f, 7.0f);
}

// ---- selector --------------------------------------------------------------------------------------

StereoSelector::StereoSelector (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId)
    : helpText (texts::stereoHelp)
    , parameter (parameters.getParameter (parameterId))
{
    jassert (parameter != nullptr);

    if (parameter != nullptr)
        attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, knob, nullptr);

    // Two clicks are two steps; the attachment's double-click-to-default would undo them.
    knob.setDoubleClickReturnValue (false, 0.0);

    knob.setTitle (texts::stereoTitle);
    knob.setDescription (texts::stereoDescription);
    knob.setHelpText (helpText);
    knob.setTooltip (helpText);
    knob.onValueChange = [this]
    {
        repaint();

        if (onChange)
            onChange();
    };
    addAndMakeVisible (knob);
    facet::tagControlParameter (knob, parameter);
}

// Declared after the knob, the attachment is destroyed first, while the slider it listens to still
// exists.
StereoSelector::~StereoSelector() = default;

void StereoSelector::setStereoAvailable (bool available)
{
    stereoAvailable = available;
    // JUCE counts a component as disabled when its parent is, so this also stops the knob's
    // presses; the value itself stays as it was.
    setEnabled (available);

    if (!artLayout)
        setAlpha (available ? 1.0f : 0.35f);

    const auto help = available ? helpText : juce::String (texts::stereoMonoHelp);
    knob.setHelpText (help);
    knob.setTooltip (help);
}

void StereoSelector::setArtLayout (juce::Rectangle<int> knobArea, const std::array<juce::Rectangle<int>, 3>& wordAreas)
{
    artLayout = true;
    knobRect = knobArea;
    wordRects = wordAreas;
    knob.drawnByFace = true;
    resized();
    repaint();
}

void StereoSelector::resized()
{
    if (artLayout)
    {
        knob.setBounds (knobRect);
        return;
    }

    const auto b = getLocalBounds();
    const auto m = juce::jmin (b.getWidth(), b.getHeight());
    const auto c = (int) (0.46 * m);
    // In a 200 by 200 area the knob is 92 wide and sits at (54, 70), its centre 16 pixels below
    // the middle, leaving room for the words above.
    knob.setBounds (b.getWidth() / 2 + b.getX() - c / 2, b.getHeight() / 2 + b.getY() + (int) (0.18 * 0.46 * m) - c / 2,
                    c, c);
}

juce::Rectangle<int> StereoSelector::wordArea (int index) const
{
    index = juce::jlimit (0, 2, index);

    if (artLayout)
        return wordRects[(size_t) index];

    const auto k = knob.getBounds();
    const auto r = (float) k.getWidth() * 0.5f;
    const auto theta = turnOf (index);
    // The words' centres lie 22 pixels outside the knob's rim: with that same knob Mid is centred
    // at (100, 48), so its area starts at (76, 39).
    const auto x = (float) k.getX() + r + std::sin (theta) * (r + 22.0f);
    const auto y = (float) k.getY() + (float) k.getHeight() * 0.5f - std::cos (theta) * (r + 22.0f);
    return {juce::roundToInt (x - 24.0f), juce::roundToInt (y - 9.0f), 48, 18};
}

float StereoSelector::dragLean() const
{
    if (!knob.isPressed())
        return 0.0f;

    const auto k = (size_t) knob.choice();
    const auto lo = bandLow[k], hi = bandHigh[k];
    // Scales the band to -1..1 about its middle: in Mid, a proportion of 0.65 gives (0.65 - 0.5) /
    // 0.3 = 0.5.
    return (float) juce::jlimit (-1.0, 1.0, (knob.rawProportion - (lo + hi) * 0.5) / ((hi - lo) * 0.5));
}

void StereoSelector::choose (int index)
{
    // A word click is one complete gesture for the host.
    if (parameter != nullptr)
        parameter->beginChangeGesture();

    // Synchronous, so the attachment sets the parameter between the two gesture calls.
    knob.setValue (index, juce::sendNotificationSync);

    if (parameter != nullptr)
        parameter->endChangeGesture();
}

void StereoSelector::mouseDown (const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;

    for (int i = 0; i < 3; ++i)
    {
        // Each word also answers within 4 pixels around its area; where two such areas overlap,
        // the lower index wins.
        if (wordArea (i).expanded (4).toFloat().contains (e.position))
        {
            choose (i);
            return;
        }
    }
}

void StereoSelector::paint (juce::Graphics& g)
{
    if (artLayout)
        return;

    const auto k = knob.getBounds().toFloat();
    const auto r = k.getWidth() * 0.5f;
    const auto cx = k.getCentreX(), cy = k.getCentreY();
    const auto current = knob.choice();

    for (int i = 0; i < 3; ++i)
    {
        const auto theta = turnOf (i);
        const auto s = std::sin (theta), c = std::cos (theta);
        const auto lit = i == current;

        g.setColour (lit ? facet::ember : facet::ash);
        g.drawLine (cx + (r + 6.0f) * s, cy - (r + 6.0f) * c, cx + (r + 13.0f) * s, cy - (r + 13.0f) * c, 2.0f);

        g.setColour (lit ? facet::cream : facet::ash);
        g.setFont (facet::plainFont (13.0f));
        g.drawText (words[i], wordArea (i), juce::Justification::centred, false);
    }
}

} // namespace vantorelui

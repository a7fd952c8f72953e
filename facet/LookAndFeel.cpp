/*
 * Colours and draws the standard controls, and steers where their menus open. A button, toggle or
 * rotary slider first tries its piece in the art; when the piece is missing or its drawing reports
 * failure, the same call goes on to a plain version in palette colours. The menu methods look for
 * the plug-in editor above the control, so that a popup can live inside it and be measured against
 * it.
 */
#include "LookAndFeel.h"

#include "Lettering.h"
#include "Palette.h"

namespace facet
{

LookAndFeel::LookAndFeel()
{
    using juce::ComboBox, juce::Label, juce::PopupMenu, juce::ResizableWindow, juce::Slider, juce::TextButton,
        juce::ToggleButton;

    // Set here, the colours act as defaults: a component that sets the same id on itself still
    // wins.
    setColour (ResizableWindow::backgroundColourId, ink);
    setColour (Slider::rotarySliderFillColourId, ember);
    setColour (Slider::rotarySliderOutlineColourId, rust);
    setColour (Slider::thumbColourId, cream);
    setColour (Slider::textBoxTextColourId, cream);
    setColour (Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    setColour (Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (Label::textColourId, cream);
    setColour (TextButton::buttonColourId, charcoal);
    setColour (TextButton::buttonOnColourId, ember);
    setColour (TextButton::textColourOffId, cream);
    setColour (TextButton::textColourOnId, ink);
    setColour (ToggleButton::textColourId, cream);
    setColour (ToggleButton::tickColourId, ember);
    setColour (ComboBox::backgroundColourId, charcoal);
    setColour (ComboBox::textColourId, cream);
    setColour (ComboBox::outlineColourId, slate);
    setColour (PopupMenu::backgroundColourId, charcoal);
    setColour (PopupMenu::textColourId, cream);
    setColour (PopupMenu::highlightedBackgroundColourId, ember);
    setColour (PopupMenu::highlightedTextColourId, ink);
}

void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted,
                                        bool down)
{
    // The one-pixel inset keeps the outline, which straddles the edge of the shape, inside the
    // button; the clamp stops a button under two pixels from giving a negative size.
    const juce::Rectangle<float> r (1.0f, 1.0f, (float) juce::jmax (button.getWidth() - 2, 0),
                                    (float) juce::jmax (button.getHeight() - 2, 0));

    if (art != nullptr && art->button != nullptr)
    {
        const auto frames = art->frameCount ("button", 2);
        const auto on = down || button.getToggleState();
        auto frame = on ? 1 : 0;

        // The hover frame needs a strip of three or more, and a pressed or lit button keeps frame
        // 1 under the mouse.
        if (frames > 2 && highlighted)
            frame = on ? 1 : 2;

        if (art->button->drawFrame (g, r, art->artScale (g), juce::jmin (frame, frames - 1), frames))
            return;
    }

    auto fill = button.getToggleState() ? ember : charcoal;

    if (down)
        fill = fill.darker (0.2f);
    else if (highlighted)
        fill = fill.brighter (0.08f);

    g.setColour (fill);
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (slate);
    g.drawRoundedRectangle (r, 6.0f, 1.0f);
}

void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const auto bounds = button.getLocalBounds().toFloat();

    if (art != nullptr && art->toggle != nullptr)
    {
        const auto frames = art->frameCount ("toggle", 2);
        // Pressing has no frame of its own here; the picture follows the toggle state alone.
        const auto frame = juce::jmin (button.getToggleState() ? 1 : 0, frames - 1);

        if (art->toggle->drawFrame (g, bounds, art->artScale (g), frame, frames))
        {
            if (highlighted && !down)
            {
                g.setColour (cream.withAlpha (0.08f));
                g.fillRoundedRectangle (bounds, 4.0f);
            }

            // A panel prints the captions itself.
            if (art->panel != nullptr)
                return;

            const auto w = bounds.getWidth();
            const auto h = bounds.getHeight();
            // The caption takes the middle band: on a 60 by 30 toggle, 56 wide and 12 high,
            // starting 9 down.
            drawLettering (g, *art, button.getButtonText(),
                           {bounds.getX() + 2.0f, bounds.getY() + 0.3f * h, juce::jmax (w - 4.0f, 0.0f),
                            juce::jmax (0.4f * h, 0.0f)},
                           juce::Justification::centred, art->artScale (g), cream);
            return;
        }
    }

    // Without a toggle picture the button background is used, which may itself come from the
    // button strip.
    drawButtonBackground (g, button, juce::Colours::transparentBlack, highlighted, down);
    g.setColour (button.getToggleState() ? ink : cream);
    g.setFont (plainFont (14.0f));
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}

juce::Component* LookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    if (auto* parent = options.getParentComponent())
        return parent;

    if (auto* target = options.getTargetComponent())
    {
        // The target can be the editor itself, and the search below starts at its parent, so it is
        // tested first.
        if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (target))
            return editor;

        if (auto* editor = target->findParentComponentOfClass<juce::AudioProcessorEditor>())
            return editor;
    }

    return LookAndFeel_V4::getParentComponentForMenuOptions (options);
}

juce::PopupMenu::Options LookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    auto options = LookAndFeel_V4::getOptionsForComboBoxPopupMenu (box, label);
    auto* parent = box.getParentComponent();
    auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (parent);

    if (editor == nullptr && parent != nullptr)
        editor = parent->findParentComponentOfClass<juce::AudioProcessorEditor>();

    if (editor != nullptr)
    {
        // A menu that fits inside the editor opens whole rather than scrolled to the selection.
        const auto needed =
            box.getNumItems() * juce::jmax (label.getHeight(), 1) + 2 * getPopupMenuBorderSizeWithOptions (options) + 8;

        // Ten items with a 20-pixel label need 208 plus both borders, so with no border an editor
        // of 240 pixels is enough. Id 0 belongs to no combo box item, which cancels the scroll to
        // the selection.
        if (editor->getHeight() - 32 >= needed)
            options = options.withItemThatMustBeVisible (0);
    }

    return options;
}

juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    return label.getFont();
}

juce::Label* LookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* box = LookAndFeel_V4::createSliderTextBox (slider);
    box->setFont (plainFont (14.0f));
    box->setJustificationType (juce::Justification::centred);
    return box;
}

bool LookAndFeel::drawRotaryFromArt (juce::Graphics& g, juce::Rectangle<float> area, float radius, float position,
                                     float angle, juce::Slider& slider)
{
    if (art == nullptr)
        return false;

    const auto name = slider.getProperties().getWithDefault ("facetKnobArt", "knob").toString();
    auto* piece = art->piece (name);

    if (piece == nullptr)
        return false;

    const auto scale = art->artScale (g);
    const auto frames = art->lookup ("frames." + name);
    // A piece with no frame count, or one below 2, is treated as a single picture to be turned.
    const auto frameTotal = frames.isVoid() ? 1 : juce::jmax (1, (int) frames);
    auto drawn = area;
    bool didDraw = false;

    if (frameTotal >= 2)
    {
        // Position runs from 0 to 1: with 101 frames, 0.25 picks frame 25 and 1 picks the last,
        // 100.
        const auto frame = juce::roundToInt ((float) (frameTotal - 1) * position);
        didDraw = piece->drawFrame (g, area, scale, frame, frameTotal);
    }
    else
    {
        const auto side = 2.0f * radius;
        // The turned picture needs a centred square: a 60 by 40 area with radius 20 gives a
        // 40-pixel square set 10 in from the left.
        drawn = {area.getX() + (area.getWidth() - side) * 0.5f, area.getY() + (area.getHeight() - side) * 0.5f, side,
                 side};
        didDraw = side > 0 && piece->drawTurned (g, drawn, scale, angle);
    }

    if (didDraw && !slider.isEnabled())
    {
        // A disabled knob is dimmed over just the part drawn: the whole area for a strip, the
        // square for a turned picture.
        g.setColour (ink.withAlpha (0.55f));
        g.fillRect (drawn);
    }

    return didDraw;
}

void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                    float startAngle, float endAngle, juce::Slider& slider)
{
    // A 72 by 60 slider with the default margin leaves 60 by 48, so the radius is 24.
    const auto margin = (float) slider.getProperties().getWithDefault ("facetKnobMargin", 6.0);
    const auto left = (float) x + margin;
    const auto top = (float) y + margin;
    const auto w = juce::jmax ((float) width - 2.0f * margin, 0.0f);
    const auto h = juce::jmax ((float) height - 2.0f * margin, 0.0f);
    const auto cx = left + w * 0.5f;
    const auto cy = top + h * 0.5f;
    const auto r = juce::jmin (w, h) * 0.5f;
    const auto angle = startAngle + position * (endAngle - startAngle);

    if (drawRotaryFromArt (g, {left, top, w, h}, r, position, angle, slider))
        return;

    const auto enabled = slider.isEnabled();
    const auto thickness = juce::jmax (0.14f * r, 3.0f);
    // Half the stroke lies on each side of the path, so this radius puts the outer edge of the arc
    // exactly at r.
    const auto arcRadius = r - thickness * 0.5f;
    const juce::PathStrokeType stroke (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path track;
    track.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, startAngle, endAngle, true);
    g.setColour (enabled ? rust : slate);
    g.strokePath (track, stroke);

    if (position > 0.0f)
    {
        juce::Path value;
        value.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, startAngle, angle, true);
        g.setColour (enabled ? ember : ash);
        g.strokePath (value, stroke);
    }

    // With r at 24 the stroke is 3.36, the arc radius 22.32 and the body about 17.6, leaving a gap
    // between the two.
    const auto body = arcRadius - 1.4f * thickness;
    g.setColour (charcoal);
    g.fillEllipse (cx - body, cy - body, 2.0f * body, 2.0f * body);
    g.setColour (slate);
    g.drawEllipse (cx - body, cy - body, 2.0f * body, 2.0f * body, 1.5f);

    const auto p = juce::jmax (0.12f * body, 3.0f);
    juce::Path pointer;
    // The pointer is built upright around the origin, then turned and moved to the centre; the
    // other order would swing it around the component's corner.
    pointer.addRoundedRectangle (-p * 0.5f, -body + 4.0f, p, 0.45f * body, p * 0.5f);
    g.setColour (cream);
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (cx, cy));
}

} // namespace facet

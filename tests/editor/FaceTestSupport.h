#pragma once

// Driving the real face from a test: a real processor with its editor, synthetic mouse events sent to
// whichever child lies under a point, the message loop pumped for the timers, and snapshots.
#include "Desktop.h"
#include "EditorFixture.h"
#include "VantorelEditor.h"
#include "VantorelProcessor.h"
#include "WidgetFixture.h"

#include <functional>
#include <memory>
#include <vector>

namespace face::test
{

// Names a band by its fader's parameter id.
inline juce::RangedAudioParameter& parameter (VantorelProcessor& p, const juce::String& id)
{
    return *p.parameters.getParameter (id);
}

// The parameter's value in its own units (dB, the stereo index, 0/1 for bypass).
inline float valueOf (VantorelProcessor& p, const juce::String& id)
{
    return p.parameters.getRawParameterValue (id)->load();
}

// As a host sets a parameter: normalised, with notification.
inline void hostSets (VantorelProcessor& p, const juce::String& id, float value)
{
    auto& param = parameter (p, id);
    param.setValueNotifyingHost (param.convertTo0to1 (value));
}

// Pumps the message loop until the condition holds or the time runs out; true when it held.
inline bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 4000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (!done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    return true;
}

inline void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// The widget tests' counter of the gestures a host sees on one parameter.
using facet::test::GestureCounter;

// One mouse, pressing on whatever the editor has under a point (in the editor's coordinates), the way
// the desktop would route it: the component found by hit testing receives down, drags and up.
class Mouse
{
public:
    explicit Mouse (juce::Component& root)
        : editor (root)
    {
    }

    juce::Component* press (juce::Point<float> at, juce::ModifierKeys mods = {}, int clicks = 1)
    {
        target = editor.getComponentAt (at.roundToInt());
        if (target == nullptr)
            return nullptr;

        buttons = mods.withFlags (juce::ModifierKeys::leftButtonModifier);
        if (mods.isRightButtonDown())
            buttons = mods;
        downAt = local (at);
        numClicks = clicks;
        dragged = false;
        target->mouseDown (event (downAt, buttons));
        return target;
    }

    void drag (juce::Point<float> to)
    {
        if (target == nullptr)
            return;
        const auto p = local (to);
        dragged = dragged || p.getDistanceFrom (downAt) > 2.0f;
        target->mouseDrag (event (p, buttons));
        last = to;
    }

    void release (juce::Point<float> at)
    {
        if (target == nullptr)
            return;
        target->mouseUp (event (local (at), buttons));
    }

    void doubleClick (juce::Point<float> at)
    {
        if (target != nullptr)
            target->mouseDoubleClick (event (local (at), buttons.withoutMouseButtons()));
    }

    // A whole click: down and up on the same spot.
    juce::Component* click (juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        auto* hit = press (at, mods);
        release (at);
        return hit;
    }

    void move (juce::Point<float> at)
    {
        if (auto* over = editor.getComponentAt (at.roundToInt()))
            over->mouseMove (eventFor (*over, over->getLocalPoint (&editor, at), {}));
    }

    juce::Component* getTarget() const noexcept { return target; }

private:
    juce::Point<float> local (juce::Point<float> at) const { return target->getLocalPoint (&editor, at); }

    juce::MouseEvent event (juce::Point<float> p, juce::ModifierKeys mods) const { return eventFor (*target, p, mods); }

    juce::MouseEvent eventFor (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods) const
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &c, &c, now, downAt, now, numClicks, dragged);
    }

    juce::Component& editor;
    juce::Component* target = nullptr;
    juce::ModifierKeys buttons;
    juce::Point<float> downAt, last;
    int numClicks = 1;
    bool dragged = false;
};

using facet::test::showOnDesktop;

// The embedded art without its panel: the plain face. The art cache knows a source by its list of names,
// so keep this alive as long as an editor on it.
struct PanelLessArt
{
    PanelLessArt()
    {
        const auto all = VantorelEditor::artSource();
        for (int i = 0; i < all.numResources; ++i)
            if (!juce::String (all.resourceNames[i]).startsWith ("panel"))
                names.push_back (all.resourceNames[i]);
        source = all;
        source.resourceNames = names.data();
        source.numResources = (int) names.size();
    }

    std::vector<const char*> names;
    facet::ArtSource source;
};

// A processor with its face open at the design size.
struct OpenFace
{
    explicit OpenFace (int width = 520, int height = 416, bool mono = false)
    {
        if (mono)
        {
            auto layout = processor.getBusesLayout();
            layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
            layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
            processor.setBusesLayout (layout);
        }
        editor = std::make_unique<VantorelEditor> (processor);
        editor->setSize (width, height);
        editor->setVisible (true);
    }

    VantorelProcessor processor;
    std::unique_ptr<VantorelEditor> editor;
};

// The face painted at a display scale: 2 paints as a 2x screen does, with the 2x art.
inline juce::Image snapshotAt (juce::Component& c, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * scale),
                       juce::roundToInt ((float) c.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, false);
    return image;
}

// Sum of absolute channel differences between a patch of one image and the same-sized patch of another
// at an offset.
inline int64_t patchDifference (const juce::Image& a, juce::Rectangle<int> patch, const juce::Image& b,
                                juce::Point<int> offset)
{
    int64_t sum = 0;
    for (int y = patch.getY(); y < patch.getBottom(); ++y)
        for (int x = patch.getX(); x < patch.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x + offset.x, y + offset.y);
            sum += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) +
                   std::abs (p.getBlue() - q.getBlue());
        }
    return sum;
}

// Where a patch of one image shows up in another, searching vertically only: the best-matching shift.
inline int verticalShiftOf (const juce::Image& from, juce::Rectangle<int> patch, const juce::Image& to, int maxShift)
{
    int best = 0;
    int64_t bestDifference = -1;
    for (int dy = -maxShift; dy <= maxShift; ++dy)
    {
        if (patch.getY() + dy < 0 || patch.getBottom() + dy > to.getHeight())
            continue;
        const auto d = patchDifference (from, patch, to, {0, dy});
        if (bestDifference < 0 || d < bestDifference)
        {
            bestDifference = d;
            best = dy;
        }
    }
    return best;
}

} // namespace face::test

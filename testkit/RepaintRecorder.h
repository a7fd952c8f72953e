#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace facet::test
{

// Sees every repaint a component asks for, its children's included, by standing in as the
// component's cached image: JUCE hands each request to it before passing it on to the window as
// usual. The component owns it; install with watch(), which returns the recorder.
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    static RepaintRecorder& watch (juce::Component& component)
    {
        auto* recorder = new RepaintRecorder (component);
        component.setCachedComponentImage (recorder);
        return *recorder;
    }

    void clear()
    {
        regions.clear();
        wholeRequests = 0;
    }

    bool nothingAsked() const { return regions.empty() && wholeRequests == 0; }

    // Everything asked for since the last clear, as one region.
    juce::RectangleList<int> asked() const
    {
        juce::RectangleList<int> all;

        for (const auto& r : regions)
            all.add (r);

        return all;
    }

    std::vector<juce::Rectangle<int>> regions;
    int wholeRequests = 0;

    // Painting as if there were no cache (only a child's is painted through its cached image).
    void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
    bool invalidateAll() override
    {
        ++wholeRequests;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        regions.push_back (area);
        return true;
    }
    void releaseResources() override {}

private:
    explicit RepaintRecorder (juce::Component& c)
        : owner (c)
    {
    }

    juce::Component& owner;
};

} // namespace facet::test

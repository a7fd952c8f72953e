#pragma once

#include "ArtFixture.h"

#include <facet/EditorBase.h>

#include <juce_audio_processors/juce_audio_processors.h>

namespace facet::test
{

// The least a processor must be for an editor to sit on it.
class FixtureProcessor : public juce::AudioProcessor
{
public:
    FixtureProcessor() = default;

    const juce::String getName() const override { return "Fixture"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

inline ProductInfo fixtureProduct()
{
    return {"Fixture One", "1.2.3", "Fixture Maker", "example.org"};
}

// A product editor in the shape every product takes: base first, children, setInitialSize last.
class FixtureEditor : public EditorBase
{
public:
    FixtureEditor (juce::AudioProcessor& p, const ArtSource& source, int w = 520, int h = 416)
        : EditorBase (p, source, w, h, fixtureProduct())
    {
        addAndMakeVisible (child);
        setInitialSize();
    }

    void layoutContent (juce::Rectangle<int> content) override
    {
        lastContent = content;
        child.setBounds (content.withSize (20, 20));
    }

    void artChanged() override { ++artChanges; }

    juce::Component child;
    juce::Rectangle<int> lastContent;
    int artChanges = 0;
};

// A fixture editor on its own art and processor, which outlive it, at a first window size.
struct OpenEditor
{
    explicit OpenEditor (FixtureArt resources, int width = 520, int height = 416)
        : fixture (std::move (resources))
        , editor (processor, fixture.source())
    {
        editor.setSize (width, height);
    }

    FixtureProcessor processor;
    FixtureArt fixture;
    FixtureEditor editor;
};

inline juce::Image snapshot (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

// A picture for a person to look at, as DIR/NAME.png; an older one of that name goes first.
inline void writeScreenshot (const juce::Image& image, const juce::File& dir, const juce::String& name)
{
    dir.createDirectory();
    const auto file = dir.getChildFile (name + ".png");
    file.deleteFile();

    if (juce::FileOutputStream out (file); out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
}

// A click as the user makes it: the button's handlers run from the message loop.
inline void clickAndWait (juce::Button& button)
{
    button.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

} // namespace facet::test

// face-snapshot: the real face (VantorelEditor on a VantorelProcessor) painted offscreen in named states,
// each at 1x, 2x and 3x, into a folder as <state>-<k>x.png.
//   face-snapshot <output folder> [--without <prefix>]
// States are set the way a host sets them, through the parameters (the tray by a click on eject), and
// the message loop runs until the face has caught up. Exits with 1 when the art is broken: the face
// stands in with its drawn one, or a piece lacks an image. --without leaves out the resources whose
// names start with <prefix>.

#include "FaceTexts.h"
#include "VantorelEditor.h"
#include "VantorelProcessor.h"

#include <cmath>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr const char* toolName = "face-snapshot";

struct State
{
    const char* name;
    std::vector<std::pair<const char*, float>> settings; // parameter id, value in its own units
    bool mono = false;
    double secondsAfterEject = -1.0; // when not negative: eject pressed this long before the picture
};

const State states[] = {
    {"rest", {}},
    {"faders-moved",
     {{"weight", 2.5f}, {"body", 1.0f}, {"box", -1.5f}, {"voice", 0.75f}, {"bite", -0.5f}, {"air", -3.0f}}},
    {"mid", {{"stereo", 1.0f}}},
    {"side", {{"stereo", 2.0f}}},
    {"bypassed", {{"bypass", 1.0f}}},
    {"mono", {}, true},
    // Inside the judder (0.32 s to 0.72 s after the press): the tray near its furthest out, shaken sideways.
    {"tray-judder", {}, false, 0.4},
};

// A processor with its face open at the design size, as a host opens it.
struct OpenFace
{
    OpenFace (const facet::ArtSource& art, bool mono)
    {
        if (mono)
        {
            auto layout = processor.getBusesLayout();
            layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
            layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
            processor.setBusesLayout (layout);
        }

        editor = std::make_unique<VantorelEditor> (processor, art);
        // The tray's clock stands still unless pressEjectAndWait moves it.
        editor->clock = [this] { return nowMs; };
        editor->setSize (VantorelEditor::designWidth, VantorelEditor::designHeight);
        editor->setVisible (true);
    }

    void hostSets (const char* id, float value)
    {
        auto& parameter = *processor.parameters.getParameter (id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    }

    float valueOf (const char* id) const { return processor.parameters.getRawParameterValue (id)->load(); }

    // Every control shows its parameter and nothing is still moving towards it.
    bool caughtUp() const
    {
        for (int i = 0; i < VantorelEditor::numBands; ++i)
        {
            const auto& fader = editor->getFader (i);
            if (fader.isGliding() ||
                std::abs (fader.getValue() - valueOf (vantorelui::texts::faders[(size_t) i].parameterId)) > 1.0e-4)
                return false;
        }

        if (editor->getOnButton().getToggleState() != (valueOf ("bypass") < 0.5f) ||
            editor->getStereoSelector().getKnob().choice() != juce::roundToInt (valueOf ("stereo")))
            return false;

        // The drawn face has no tick.
        if (!editor->hasArtFace())
            return true;

        const auto& motion = editor->getMotion();
        return motion.pointerPlaced && motion.pointerDegrees == editor->pointerTarget() &&
               motion.pointerVelocity == 0.0f;
    }

    // The face's ticks come with a window's vertical blanks; offscreen they are run here.
    void tick()
    {
        if (editor->hasArtFace())
            editor->animationTick();
    }

    bool pumpUntilCaughtUp()
    {
        const auto end = juce::Time::getMillisecondCounter() + 5000;

        do
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            tick();
        } while (!caughtUp() && juce::Time::getMillisecondCounter() < end);

        return caughtUp();
    }

    // A click on eject, then the clock moved on and the tick given time to follow.
    bool pressEjectAndWait (double seconds)
    {
        editor->getEjectButton().triggerClick();
        const auto end = juce::Time::getMillisecondCounter() + 5000;

        while (!editor->getMotion().tray.trayMoving && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        nowMs += seconds * 1000.0;
        tick();
        return editor->getMotion().tray.trayMoving;
    }

    VantorelProcessor processor;
    std::unique_ptr<VantorelEditor> editor;
    double nowMs = 100000.0;
};

// What the face cannot show as designed.
juce::StringArray artProblems (VantorelEditor& editor)
{
    juce::StringArray problems;

    if (!editor.hasArtFace())
        problems.add ("the art lacks the panel or the first cap: the face stands in with its drawn one");

    if (editor.art.store != nullptr)
        for (const auto& [name, piece] : editor.art.store->pieces())
            for (int k = 1; k <= 3; ++k)
                if (!piece->hasResolution (k) || !piece->imageFor ((float) k).isValid())
                    problems.add (juce::String (name) + " has no " + juce::String (k) + "x image that decodes");

    return problems;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
}

int fail (const juce::String& message)
{
    std::cerr << toolName << ": " << message << std::endl;
    return 1;
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::String without;
    if (argc == 4 && juce::String (argv[2]) == "--without")
        without = argv[3];
    else if (argc != 2)
    {
        std::cerr << "usage: " << toolName << " <output folder> [--without <resource name prefix>]" << std::endl;
        return 2;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (!folder.createDirectory())
        return fail ("cannot create " + folder.getFullPathName());

    // The embedded art, less what was asked to be left out; the list lives as long as the editors do.
    auto art = VantorelEditor::artSource();
    std::vector<const char*> names;
    for (int i = 0; i < art.numResources; ++i)
        if (without.isEmpty() || !juce::String (art.resourceNames[i]).startsWith (without))
            names.push_back (art.resourceNames[i]);
    art.resourceNames = names.data();
    art.numResources = (int) names.size();

    auto problems = artProblems (*OpenFace (art, false).editor);

    for (const auto& state : states)
    {
        OpenFace face (art, state.mono);
        face.pumpUntilCaughtUp();
        for (const auto& [id, value] : state.settings)
            face.hostSets (id, value);

        if (!face.pumpUntilCaughtUp())
            problems.add (juce::String (state.name) + ": the face did not catch up with its parameters");

        if (state.secondsAfterEject >= 0.0 && !face.pressEjectAndWait (state.secondsAfterEject))
            problems.add (juce::String (state.name) + ": the tray did not start on eject");

        for (int k = 1; k <= 3; ++k)
        {
            const auto image = face.editor->createComponentSnapshot (face.editor->getLocalBounds(), true, (float) k);
            const auto file = folder.getChildFile (juce::String (state.name) + "-" + juce::String (k) + "x.png");
            if (!writePng (image, file))
                return fail ("cannot write " + file.getFullPathName());
            std::cout << file.getFullPathName() << std::endl;
        }
    }

    for (const auto& problem : problems)
        std::cerr << toolName << ": " << problem << std::endl;

    return problems.isEmpty() ? 0 : 1;
}

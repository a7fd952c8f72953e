// face-snapshot: the real face (VantorelEditor on a VantorelProcessor) painted offscreen in named states
// into a folder as <state>-<k>x.png, most at 1x, 2x and 3x; a state with a close-up also gives
// <state>-close-<k>x.png. Besides the face proper: the drawn face (the embedded art less its panel), the
// bare editor base on that art, and the framework's widgets on their test face, on art and plain.
//   face-snapshot <output folder> [--without <prefix>]
// States are set the way a host sets them, through the parameters (the tray by a click on eject), and
// the message loop runs until the face has caught up. Exits with 1 when the art is broken: the face
// stands in with its drawn one, or a piece lacks an image. --without leaves out the resources whose
// names start with <prefix>.

#include "BandTable.h"
#include "Parameters.h"
#include "VantorelEditor.h"
#include "VantorelProcessor.h"
#include "WidgetTestFace.h"

#include <cmath>
#include <deque>
#include <iostream>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
constexpr const char* toolName = "face-snapshot";

namespace parameters = vantorel::parameters;
using parameters::ids;

// What a state shows, and how.
struct State
{
    explicit State (const char* stateName)
        : name (stateName)
    {
    }

    State& set (int parameter, float value) // in the parameter's own units
    {
        settings.push_back ({parameter, value});
        return *this;
    }

    const char* name;
    std::vector<std::pair<int, float>> settings;
    bool mono = false;
    bool drawn = false;              // on the art less its panel: the face stands in with its drawn one
    bool aboutPanel = false;         // the about panel open over the face
    float outputLevel = 0.0f;        // the level the window's glow follows, once it has settled there
    double secondsAfterEject = -1.0; // when not negative: eject pressed this long before the picture
    int width = vantorel::art::designWidth, height = vantorel::art::designHeight;
    int scales = 3;                    // pictures at 1x to this
    juce::Rectangle<float> closeUp {}; // a region of the design also written on its own
};

// Close-ups: the curve's glass with its frame, the selector beside it, the tray and the eject button.
const juce::Rectangle<float> glassCloseUp {85.0f, 125.0f, 310.0f, 42.0f};
const juce::Rectangle<float> glassAndSelectorCloseUp {85.0f, 125.0f, 425.0f, 145.0f};
const juce::Rectangle<float> trayCloseUp {105.0f, 368.0f, 400.0f, 42.0f};

// A level that lights the glass clearly (about -10 dBFS).
constexpr float playingLevel = 0.3f;

// The states below move the first six bands by index.
static_assert (vantorel::numBands >= 6);

std::deque<State> faceStates()
{
    std::deque<State> states; // references to its states stay valid as it grows
    const auto add = [&states] (const char* name) -> State& { return states.emplace_back (name); };

    add ("rest");
    add ("faders-moved").set (0, 2.5f).set (1, 1.0f).set (2, -1.5f).set (3, 0.75f).set (4, -0.5f).set (5, -3.0f);
    add ("mid").set (parameters::stereo, 1.0f);
    add ("side").set (parameters::stereo, 2.0f);
    add ("bypassed").set (parameters::bypass, 1.0f);
    add ("mono").mono = true;

    // Faders moved with Mid and ON off, then Side with ON back on.
    for (const auto& [name, stereo, bypass] : {std::tuple {"moved-mid-off", 1.0f, 1.0f}, {"moved-side-on", 2.0f, 0.0f}})
        add (name)
            .set (0, 2.5f)
            .set (2, -1.5f)
            .set (3, 1.0f)
            .set (5, -3.0f)
            .set (parameters::stereo, stereo)
            .set (parameters::bypass, bypass);

    // The window at other sizes: twice the design, and letterboxed in a wider one.
    for (const auto& [name, width, height] :
         {std::tuple {"window-1040x832", 1040, 832}, {"window-1040x600", 1040, 600}})
    {
        auto& state = add (name);
        state.width = width;
        state.height = height;
        state.scales = 1;
    }

    add ("about").aboutPanel = true;

    // The curve in its glass while audio plays: flat, shaped, on the mid only (with the selector beside
    // it), and dimmed while bypassed.
    const auto curve = [&add] (const char* name, juce::Rectangle<float> closeUp) -> State&
    {
        auto& state = add (name);
        state.outputLevel = playingLevel;
        state.closeUp = closeUp;
        return state;
    };
    curve ("curve-defaults", glassCloseUp);
    curve ("curve-weight+3-air-3", glassCloseUp).set (0, 3.0f).set (5, -3.0f);
    curve ("curve-mid", glassAndSelectorCloseUp).set (parameters::stereo, 1.0f).set (3, 2.0f).set (4, -1.5f);
    curve ("curve-bypassed", glassCloseUp).set (0, 3.0f).set (5, -3.0f).set (parameters::bypass, 1.0f);

    // Inside the judder (0.32 s to 0.72 s after the press): the tray near its furthest out, shaken
    // sideways; and just after the press, the eject button held in.
    for (const auto& [name, seconds] : {std::pair {"tray-judder", 0.4}, {"tray-eject-pressed", 0.1}})
    {
        auto& state = add (name);
        state.secondsAfterEject = seconds;
        state.closeUp = trayCloseUp;
    }

    // The drawn face, at the design size and larger.
    for (const auto& [name, width, height] : {std::tuple {"drawn", 520, 416}, {"drawn-780x624", 780, 624}})
    {
        auto& state = add (name).set (1, 2.0f).set (4, -1.0f).set (parameters::stereo, 1.0f);
        state.drawn = true;
        state.width = width;
        state.height = height;
        state.scales = width == vantorel::art::designWidth ? 3 : 1;
    }

    return states;
}

// The embedded art less the resources whose names start with a prefix. The art cache knows a source by
// its list of names, so the list lives as long as the program.
struct ArtLess
{
    ArtLess (const facet::ArtSource& all, const juce::String& prefix)
        : source (all)
    {
        for (int i = 0; i < all.numResources; ++i)
            if (prefix.isEmpty() || !juce::String (all.resourceNames[i]).startsWith (prefix))
                names.push_back (all.resourceNames[i]);

        source.resourceNames = names.data();
        source.numResources = (int) names.size();
    }

    std::vector<const char*> names;
    facet::ArtSource source;
};

// A processor with its face open, as a host opens it.
struct OpenFace
{
    OpenFace (const facet::ArtSource& art, bool mono, int width, int height)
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
        editor->setSize (width, height);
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
                std::abs (fader.getValue() - valueOf (vantorel::bandTable[(size_t) i].id)) > 1.0e-4)
                return false;
        }

        if (editor->getOnButton().getToggleState() != (valueOf (ids[parameters::bypass]) < 0.5f) ||
            editor->getStereoSelector().getKnob().choice() != juce::roundToInt (valueOf (ids[parameters::stereo])))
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

// The product's editor base alone, with nothing of the face on it.
class BareBase : public facet::EditorBase
{
public:
    BareBase (juce::AudioProcessor& p, const facet::ArtSource& source)
        : facet::EditorBase (p, source, vantorel::art::designWidth, vantorel::art::designHeight,
                             VantorelEditor::productInfo())
    {
        setInitialSize();
    }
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

// Writes <name>-<k>x.png of an area of the component for k = 1 .. scales; false when a file cannot be
// written.
bool writePictures (juce::Component& c, juce::Rectangle<int> area, const juce::File& folder, const juce::String& name,
                    int scales)
{
    for (int k = 1; k <= scales; ++k)
    {
        const auto file = folder.getChildFile (name + "-" + juce::String (k) + "x.png");
        if (!writePng (c.createComponentSnapshot (area, true, (float) k), file))
            return false;
        std::cout << file.getFullPathName() << std::endl;
    }

    return true;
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

    // The embedded art, less what was asked to be left out; and that less its panel for the drawn face.
    const ArtLess art (VantorelEditor::artSource(), without);
    const ArtLess panelLess (art.source, "panel");

    auto problems = artProblems (*OpenFace (art.source, false, 520, 416).editor);
    const auto cannotWrite = [&folder] { return fail ("cannot write into " + folder.getFullPathName()); };

    for (const auto& state : faceStates())
    {
        OpenFace face (state.drawn ? panelLess.source : art.source, state.mono, state.width, state.height);
        face.processor.outputLevel.store (state.outputLevel);
        face.pumpUntilCaughtUp();
        for (const auto& [index, value] : state.settings)
            face.hostSets (ids[(size_t) index], value);

        if (!face.pumpUntilCaughtUp())
            problems.add (juce::String (state.name) + ": the face did not catch up with its parameters");

        // A quarter of the way each tick: a second and a half of ticks leaves nothing to see.
        if (state.outputLevel > 0.0f)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1500);

        if (state.secondsAfterEject >= 0.0 && !face.pressEjectAndWait (state.secondsAfterEject))
            problems.add (juce::String (state.name) + ": the tray did not start on eject");

        if (state.aboutPanel)
            face.editor->showAboutPanel();

        auto& editor = *face.editor;
        if (!writePictures (editor, editor.getLocalBounds(), folder, state.name, state.scales))
            return cannotWrite();

        if (!state.closeUp.isEmpty() &&
            !writePictures (editor, editor.toWindow (state.closeUp).getSmallestIntegerContainer(), folder,
                            juce::String (state.name) + "-close", state.scales))
            return cannotWrite();
    }

    {
        VantorelProcessor processor;
        BareBase base (processor, panelLess.source);
        base.setSize (vantorel::art::designWidth, vantorel::art::designHeight);
        if (!writePictures (base, base.getLocalBounds(), folder, "drawn-header", 1))
            return cannotWrite();
    }

    // The framework's widgets at twice their test face's design size.
    struct WidgetFace
    {
        const char* name;
        facet::test::FixtureArt art;
    };
    const WidgetFace widgetFaces[] = {{"widgets-art", facet::test::widgetArt()}, {"widgets-plain", {}}};
    for (const auto& [name, widgetArt] : widgetFaces)
    {
        facet::test::WidgetProcessor processor;
        facet::test::WidgetTestFace face (processor, widgetArt.source());
        facet::test::showWidgetTestFace (face, processor);
        if (!writePictures (face, face.getLocalBounds(), folder, name, 1))
            return cannotWrite();
    }

    for (const auto& problem : problems)
        std::cerr << toolName << ": " << problem << std::endl;

    return problems.isEmpty() ? 0 : 1;
}

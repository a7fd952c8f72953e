#pragma once

#include "BandTable.h"
#include "CurveWindow.h"
#include "FaceLayout.h"
#include "FaceMotion.h"
#include "Fader.h"
#include "OnButton.h"
#include "PointerTurns.h"
#include "StereoSelector.h"

#include <facet/EditorBase.h>

#include <array>
#include <functional>
#include <memory>

class VantorelProcessor;

// The product's face: the design of art.json drawn from the embedded art on the maker's editor base, with
// six faders, the stereo selector and the ON switch over it. Without the panel or cap art the same
// controls are laid out plainly and paint themselves.
class VantorelEditor final : public facet::EditorBase
{
public:
    // The face's clock: 60 ticks a second of one callable, run from the window's vertical blank. The
    // window system calls every window back at each blank anyway, so a face with nothing to move wakes
    // no thread of its own, and whatever starts to move does so at the next blank.
    class Animator
    {
    public:
        // One tick; true while anything is still in motion.
        std::function<bool()> callback;

        void start (juce::Component& shown);
        void stop();
        bool isRunning() const noexcept { return attachment != nullptr; }

        // One vertical blank at this time on the high-resolution millisecond counter. In motion the
        // ticks keep 60 a second whatever the display's rate; at rest every blank ticks, so that a
        // change shows at once.
        void blank (double nowMs);

        static constexpr double tickMs = 1000.0 / 60.0;
        static constexpr int mostTicksPerBlank = 4; // a slow display's blank, or a stall, runs no more

    private:
        std::unique_ptr<juce::VBlankAttachment> attachment;
        double nextTickMs = 0.0;
        bool moving = false;
    };

    // The eject button only takes clicks; the editor paints it from the art.
    class Eject : public juce::Button
    {
    public:
        Eject()
            : juce::Button ("Eject")
        {
        }
        void paintButton (juce::Graphics&, bool, bool) override {}
    };

    explicit VantorelEditor (VantorelProcessor& processorToShow);
    // The same face on other art (a test's, or one lacking pieces).
    VantorelEditor (VantorelProcessor& processorToShow, const facet::ArtSource& source);
    ~VantorelEditor() override;

    void paint (juce::Graphics& g) override;
    void layoutContent (juce::Rectangle<int> content) override;

    // The embedded resources, as the art store reads them, and what the base shows about the product.
    static facet::ArtSource artSource();
    static facet::ProductInfo productInfo();

    // The face proper needs the panel and the first cap; without them the plain drawn face stands in.
    bool hasArtFace() const;

    // The curve in the glass window, from the faders as they stand.
    void rebuildCurve();

    // One 60 Hz step of everything that moves on its own; true while anything is still in motion.
    bool animationTick();

    // The angle in degrees the pointer heads for: the choice's turn, leaning with a drag.
    float pointerTarget() const;

    // A design rectangle on the window, unrounded.
    juce::Rectangle<float> toWindow (juce::Rectangle<float> design) const;

    vantorelui::Fader& getFader (int band) { return *faders[(size_t) band]; }
    vantorelui::StereoSelector& getStereoSelector() noexcept { return stereoSelector; }
    vantorelui::OnButton& getOnButton() noexcept { return onButton; }
    Eject& getEjectButton() noexcept { return ejectButton; }
    const vantorelui::FaceMotion& getMotion() const noexcept { return motion; }
    const juce::Path& getCurvePath() const noexcept { return curvePath; }
    juce::Rectangle<int> getFaderLabelArea (int band) const { return faderLabelAreas[(size_t) band]; }
    bool isAnimating() const noexcept { return animator.isRunning(); }

    // The high-resolution millisecond counter that the eject and the tray go by; a test sets its own.
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };

    static constexpr int numBands = vantorel::numBands;

private:
    void layoutArtFace();
    void layoutDrawnFace (juce::Rectangle<int> content);
    void paintFaderLabels (juce::Graphics&);

    // The overlay of the art face, bottom to top.
    void paintReels (juce::Graphics&);
    void paintWindow (juce::Graphics&);
    void paintTray (juce::Graphics&);
    void paintPressedEject (juce::Graphics&);
    void paintOnLatch (juce::Graphics&);
    void paintPointer (juce::Graphics&);
    void paintCaps (juce::Graphics&);

    // The steps of the tick, each true when its piece moved.
    bool advanceReels();
    bool advanceGlow();
    bool advanceTray();
    bool stepPointer();
    void pressEject();

    void drawPiece (juce::Graphics&, facet::ArtPiece*, juce::Rectangle<float> design, float dx, float dy);
    void drawTurnedPiece (juce::Graphics&, facet::ArtPiece*, juce::Rectangle<float> design, float angle, float opacity);

    void repaintDesign (juce::Rectangle<float> design);

    VantorelProcessor& vantorelProcessor;
    const vantorelui::FaceLayout layout; // as this editor's art has it, resolved once
    const vantorelui::FacePieces pieces;
    std::array<std::unique_ptr<vantorelui::Fader>, numBands> faders;
    std::array<juce::Rectangle<int>, numBands> faderLabelAreas;
    vantorelui::StereoSelector stereoSelector;
    vantorelui::OnButton onButton;
    Eject ejectButton;
    Animator animator;
    juce::Path curvePath;
    vantorelui::CurveWindow curveWindow; // the curve as painted, its strokes kept between paints
    vantorelui::FaceMotion motion;
    vantorelui::PointerTurns pointerTurns;
    // The reels and the glass, which move for as long as music plays, show their motion every
    // steadyFrameTicks ticks (30 frames a second), both in the same frame; the pointer and the tray,
    // which move briefly after a hand on the face, every tick. A motion that starts from stillness
    // shows at once. Each frame costs the window system more than the face's own painting.
    static constexpr int steadyFrameTicks = 2;
    int ticksToSteadyFrame = 0;
    bool steadyFrame = false;
    bool wasMoving = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantorelEditor)
};

/*
 * Builds the plug-in's window, lays its controls out, paints the art over the panel and keeps the
 * moving parts going. Sizes and places are held in design pixels and turned into window pixels by
 * toWindow and zoom. A control's callback repaints the regions it changes, while a vertical blank
 * may run animationTick, whose steps update motion and ask for repaints. Painting reads that
 * stored motion and never advances it, so a repaint from another cause draws the same moment.
 * hasArtFace decides between this and a plain face, which has no ticks.
 */
#include "VantorelEditor.h"

#include "CurveWindow.h"
#include "FaceLayout.h"
#include "FaceTexts.h"
#include "Parameters.h"
#include "PluginIdentity.h"
#include "VantorelProcessor.h"

#include <facet/Palette.h>

#include <BinaryData.h>

namespace
{
namespace parameters = vantorel::parameters;

// The dark opening left behind a piece drawn out of its place.
const juce::Colour holeColour (0xff0b0b0a);

} // namespace

facet::ProductInfo VantorelEditor::productInfo()
{
    using namespace vantorel::identity;
    return {productName, versionString, makerName, makerDomain};
}

facet::ArtSource VantorelEditor::artSource()
{
    facet::ArtSource source;
    source.resourceNames = VantorelArt::namedResourceList;
    source.numResources = VantorelArt::namedResourceListSize;
    source.getResource = VantorelArt::getNamedResource;
    return source;
}

VantorelEditor::VantorelEditor (VantorelProcessor& processorToShow)
    : VantorelEditor (processorToShow, artSource())
{
}

// The base is built first and brings art, which layout and pieces are resolved from. The bypass id
// has to name a registered parameter, as the pointer getParameter returns is dereferenced.
VantorelEditor::VantorelEditor (VantorelProcessor& processorToShow, const facet::ArtSource& source)
    : facet::EditorBase (processorToShow, source, vantorel::art::designWidth, vantorel::art::designHeight,
                         productInfo())
    , vantorelProcessor (processorToShow)
    , layout (vantorelui::resolveLayout (art))
    , pieces (vantorelui::resolvePieces (art))
    , stereoSelector (processorToShow.parameters, parameters::ids[parameters::stereo])
    , onButton (*processorToShow.parameters.getParameter (parameters::ids[parameters::bypass]))
{
    for (int i = 0; i < numBands; ++i)
    {
        const auto& band = vantorel::bandTable[(size_t) i];
        auto& fader = *(faders[(size_t) i] = std::make_unique<vantorelui::Fader> (vantorelProcessor.parameters, band.id,
                                                                                  band.name, band.description));

        // The fader's existing handler is copied into own and runs first; assigning over it
        // without that would lose what the fader does for itself.
        fader.onValueChange = [this, i, own = fader.onValueChange]
        {
            if (own)
                own();

            if (hasArtFace())
            {
                rebuildCurve();
                // The cap is painted by the editor and is not held to the fader's bounds, hence 12
                // design pixels more on each side, 18 at a zoom of 1.5.
                repaint (faders[(size_t) i]->getBounds().expanded (juce::roundToInt (12.0f * zoom())));
                repaintDesign (layout.window);
            }
        };
        addAndMakeVisible (fader);
    }

    stereoSelector.setStereoAvailable (vantorelProcessor.getTotalNumOutputChannels() > 1);
    stereoSelector.onChange = [this]
    {
        if (hasArtFace())
            repaint (stereoSelector.getBounds());
    };
    addAndMakeVisible (stereoSelector);

    onButton.onLatchChanged = [this]
    {
        if (hasArtFace())
        {
            // The lit lamp reaches above the button's hit area, and the latched button hangs below it.
            repaint (onButton.getBounds());
            repaintDesign (layout.lampLit);
            // The 1.2 is the drop that paintOnLatch gives the button; if the two differ, a strip
            // under it can stay unpainted. The glass follows, as its brightness depends on the
            // switch.
            repaintDesign (layout.onButton.withHeight (layout.onButton.getHeight() + 1.2f));
            repaintDesign (layout.window);
        }
    };
    addAndMakeVisible (onButton);

    ejectButton.setTitle (vantorelui::texts::ejectTitle);
    ejectButton.setDescription (vantorelui::texts::ejectDescription);
    ejectButton.setHelpText (vantorelui::texts::ejectHelp);
    ejectButton.setTooltip (vantorelui::texts::ejectHelp);
    ejectButton.onClick = [this] { pressEject(); };
    addChildComponent (ejectButton);

    pointerTurns = vantorelui::PointerTurns::from (layout);

    if (hasArtFace())
    {
        for (auto& fader : faders)
            fader->setDrawnByFace (true);

        onButton.drawnByFace = true;
        ejectButton.setVisible (true);
        rebuildCurve();
        animator.callback = [this] { return animationTick(); };
        animator.start (*this);
    }

    // Last, once every child exists: resize limits and the first size.
    setInitialSize();
}

VantorelEditor::~VantorelEditor()
{
    // Stopped while the whole editor still stands: motion is declared after the animator and so
    // would be destroyed before it, and a tick uses it.
    animator.stop();
}

// ---- animator --------------------------------------------------------------------------------------

void VantorelEditor::Animator::start (juce::Component& shown)
{
    attachment =
        std::make_unique<juce::VBlankAttachment> (&shown, [this] { blank (juce::Time::getMillisecondCounterHiRes()); });
}

void VantorelEditor::Animator::stop()
{
    attachment.reset();
}

// Turns blanks of differing rates into 60 ticks a second. With a tick at 0 ms the next is due at
// 16.7 and is taken from 12.5 on: at 144 Hz that is the blank at 13.9, and the one after, due at
// 33.3, comes at 34.7. At 30 Hz the blank at 33.3 runs two ticks.
void VantorelEditor::Animator::blank (double nowMs)
{
    if (!callback)
        return;

    if (!moving)
    {
        moving = callback();
        nextTickMs = nowMs + tickMs;
        return;
    }

    // A blank a little early takes its tick: a 60 Hz display's blanks fall on the ticks, give or take.
    for (int ticks = 0; moving && ticks < mostTicksPerBlank && nowMs >= nextTickMs - 0.25 * tickMs; ++ticks)
    {
        moving = callback();
        // Counted from the due time, not from nowMs, so that early and late blanks even out. After
        // a stall of 500 ms four ticks run and the due time then restarts from now.
        nextTickMs += tickMs;
    }

    // Behind after a stall: go on from now rather than catch up.
    if (nowMs - nextTickMs > tickMs)
        nextTickMs = nowMs + tickMs;
}

// The store keeps only pieces with bytes: a piece that is there has an image.
bool VantorelEditor::hasArtFace() const
{
    return art.panel != nullptr && pieces.cap[0] != nullptr;
}

// ---- geometry --------------------------------------------------------------------------------------

juce::Rectangle<float> VantorelEditor::toWindow (juce::Rectangle<float> design) const
{
    const auto face = faceArea().toFloat();
    const auto s = zoom();
    return {face.getX() + design.getX() * s, face.getY() + design.getY() * s, design.getWidth() * s,
            design.getHeight() * s};
}

void VantorelEditor::repaintDesign (juce::Rectangle<float> design)
{
    repaint (toWindow (design).getSmallestIntegerContainer());
}

// ---- layout ----------------------------------------------------------------------------------------

void VantorelEditor::layoutContent (juce::Rectangle<int> content)
{
    if (hasArtFace())
        layoutArtFace();
    else
        layoutDrawnFace (content);
}

void VantorelEditor::layoutArtFace()
{
    const auto s = zoom();

    for (int i = 0; i < numBands; ++i)
    {
        // The fader reaches past the art's travel by its end indent, so that its value travel is the art's.
        const auto travel = placeOf (layout.travel[(size_t) i]);
        // A travel 20 pixels wide gives an indent of 10; from 24 up it stays at 12. It has to
        // match the fader's own, or the caps drift from the art's scale.
        const auto d = juce::jmin (travel.getWidth() / 2, 12);
        auto& fader = *faders[(size_t) i];
        fader.setBounds (travel.getX(), travel.getY() - d, juce::jmax (travel.getWidth(), 0),
                         juce::jmax (travel.getHeight() + 2 * d, 0));
        fader.setGrabRadius (s * layout.cap[(size_t) i].getHeight() * 0.35f);
    }

    const auto selector = placeOf (layout.selectorHit);
    stereoSelector.setBounds (selector);

    const auto relative = [&selector] (juce::Rectangle<int> r) { return r - selector.getPosition(); };
    const std::array<juce::Rectangle<int>, 3> words {relative (placeOf (layout.wordBoth).expanded (3)),
                                                     relative (placeOf (layout.wordMid).expanded (3)),
                                                     relative (placeOf (layout.wordSide).expanded (3))};
    stereoSelector.setArtLayout (relative (placeOf (layout.knob)), words);

    onButton.setBounds (placeOf (layout.onHit));
    ejectButton.setBounds (placeOf (layout.ejectButton));
}

void VantorelEditor::layoutDrawnFace (juce::Rectangle<int> content)
{
    const auto s = zoom();
    const auto R = [s] (float n) { return juce::roundToInt (n * s); };

    // The base paints its plain header over the top of a drawn face; a content key meant for the panel
    // (the whole face) would lay the controls over it, so keep them below the header and its margin.
    const auto face = faceArea();
    const auto below = face.withTrimmedTop (juce::jmin (R (30), face.getHeight())).reduced (R (12));
    content = content.getIntersection (below);
    const auto x = content.getX(), y = content.getY(), w = content.getWidth(), h = content.getHeight();

    // A strip on the right for the selector and the ON button.
    const auto sw = juce::jmin (R (140), w);
    const auto xs = x + w - sw;
    // Each share is capped by what is left, so no height here goes negative in a small window. At
    // a zoom of 1 and h of 300, b1 leaves 44 pixels empty at the bottom, b2 gives the button's row
    // 40, and hr leaves 216, of which the selector takes 170.
    const auto b1 = juce::jmin (R (44), h);
    const auto b2 = juce::jmin (R (40), h - b1);
    const auto hr = h - b1 - b2;

    onButton.setBounds (xs + (sw - R (104)) / 2, y + hr + (b2 - R (30)) / 2, R (104), R (30));
    stereoSelector.setBounds (xs, y, sw, juce::jmin (R (170), hr));

    // Six columns to its left, each a fader over its label.
    const auto wf = (w - sw) - juce::jmin (w - sw, R (8));
    // Whole pixels: 452 across six bands gives columns of 75 and leaves 2 unused on the right.
    const auto c = wf / numBands;
    const auto hl = juce::jmin (R (40), h);
    const auto hf = juce::jmax (0, h - hl - 2 * R (6));
    auto xi = x;
    auto remaining = wf;

    for (int i = 0; i < numBands; ++i)
    {
        const auto ci = juce::jmin (remaining, c);
        faderLabelAreas[(size_t) i] = {xi, y + h - hl, ci, hl};
        faders[(size_t) i]->setBounds (xi, y + R (6), juce::jmax (ci, 0), hf);
        xi += ci;
        remaining -= ci;
    }
}

// ---- painting --------------------------------------------------------------------------------------

void VantorelEditor::paint (juce::Graphics& g)
{
    facet::EditorBase::paint (g);

    if (!hasArtFace())
    {
        paintFaderLabels (g);
        return;
    }

    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (faceArea());

    paintReels (g);
    paintWindow (g);
    paintTray (g);
    paintPressedEject (g);
    paintOnLatch (g);
    paintPointer (g);
    paintCaps (g);
}

void VantorelEditor::paintFaderLabels (juce::Graphics& g)
{
    const auto s = zoom();

    for (int i = 0; i < numBands; ++i)
    {
        const auto area = faderLabelAreas[(size_t) i].toFloat();
        const auto m = juce::jmin (area.getHeight(), 0.55f * area.getHeight());
        const auto& band = vantorel::bandTable[(size_t) i];

        g.setColour (facet::cream);
        g.setFont (facet::boldFont (15.0f * s));
        g.drawText (vantorelui::texts::faderLabel (band), area.withHeight (m), juce::Justification::centredBottom,
                    false);

        g.setColour (facet::ash);
        g.setFont (facet::plainFont (11.0f * s));
        g.drawText (vantorelui::texts::frequencyLabel (band), area.withTrimmedTop (m), juce::Justification::centredTop,
                    false);
    }
}

// A piece outside the region being painted is skipped before the renderer works out its clip: most
// repaints are a small region, and a transformed image costs that work wherever it lands.
void VantorelEditor::drawPiece (juce::Graphics& g, facet::ArtPiece* piece, juce::Rectangle<float> design, float dx,
                                float dy)
{
    if (piece != nullptr)
    {
        const auto s = zoom();
        const auto destination = toWindow (design).translated (dx * s, dy * s);

        if (!g.clipRegionIntersects (destination.getSmallestIntegerContainer()))
            return;

        // Images are drawn with the opacity of the current fill, so one left by an earlier colour
        // must not carry over.
        g.setOpacity (1.0f);
        piece->draw (g, destination, art.artScale (g));
    }
}

void VantorelEditor::drawTurnedPiece (juce::Graphics& g, facet::ArtPiece* piece, juce::Rectangle<float> design,
                                      float angle, float opacity)
{
    if (piece != nullptr)
    {
        const auto destination = toWindow (design);
        const auto turn = juce::AffineTransform::rotation (angle, destination.getCentreX(), destination.getCentreY());

        // Tested before the transform is added, with the box around the turned piece: a square at
        // 45 degrees needs one 1.41 times as wide.
        if (!g.clipRegionIntersects (destination.transformedBy (turn).getSmallestIntegerContainer()))
            return;

        // Read before the turn is added to the context, so that the rotation cannot enter into it.
        const auto scale = art.artScale (g);
        const juce::Graphics::ScopedSaveState state (g);
        g.addTransform (turn);
        g.setOpacity (opacity);
        piece->draw (g, destination, scale);
    }
}

// The reels at the transport's angle, the curve in its glass, the tray out of its slot while it judders, and
// the eject button pressed in for a moment after a press.
void VantorelEditor::paintReels (juce::Graphics& g)
{
    using vantorelui::ReelMotion;
    // The shown travel is used, not reelTravel: a repaint that crosses only part of a reel then
    // matches the rest of it on screen.
    const auto& reels = motion.reels;
    drawTurnedPiece (g, pieces.reelLeft, layout.reelLeft,
                     ReelMotion::angle (reels.leftShown, ReelMotion::leftTurnsPerSecond), 1.0f);
    drawTurnedPiece (g, pieces.reelRight, layout.reelRight,
                     ReelMotion::angle (reels.rightShown, ReelMotion::rightTurnsPerSecond), 1.0f);
}

void VantorelEditor::paintWindow (juce::Graphics& g)
{
    const auto brightness = vantorelui::CurveWindow::brightness (onButton.getToggleState(), motion.glow.shownGlow);
    curveWindow.paint (g, curvePath, layout.window, zoom(), faceArea().toFloat().getPosition(), brightness);
}

void VantorelEditor::paintTray (juce::Graphics& g)
{
    const auto offset = motion.tray.shownOffset;

    // Testing y alone is enough: the sideways shake runs only while the travel is at least 0.78 of
    // full. At y 0 the panel's own picture of the tray serves.
    if (offset.y == 0.0f)
        return;

    g.setColour (holeColour);
    g.fillRect (toWindow (layout.cdTray));
    drawPiece (g, pieces.cdTray, layout.cdTray, offset.x, offset.y);
}

void VantorelEditor::paintPressedEject (juce::Graphics& g)
{
    if (!motion.tray.shownPressed)
        return;

    g.setColour (holeColour);
    g.fillRect (toWindow (layout.ejectButton));
    drawPiece (g, pieces.ejectButton, layout.ejectButton, 0.0f, vantorelui::TrayMotion::buttonPixels);
}

void VantorelEditor::paintOnLatch (juce::Graphics& g)
{
    if (!onButton.getToggleState())
        return;

    g.setColour (holeColour);
    g.fillRect (toWindow (layout.onButton));
    drawPiece (g, pieces.onButton, layout.onButton, 0.0f, 1.2f);
    drawPiece (g, pieces.lampLit, layout.lampLit, 0.0f, 0.0f);
}

void VantorelEditor::paintPointer (juce::Graphics& g)
{
    // Until the pointer has been placed the target itself is drawn, so an early paint already
    // shows the right choice.
    const auto degrees = motion.pointerPlaced ? motion.pointerDegrees : pointerTarget();
    const auto available = stereoSelector.isStereoAvailable();
    drawTurnedPiece (g, pieces.pointer, layout.pointer, juce::degreesToRadians (degrees), available ? 1.0f : 0.45f);

    if (available)
        return;

    const juce::Graphics::ScopedSaveState state (g);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillEllipse (toWindow (layout.knob));

    // Rounded, so that the shaded words read as dimmed plates rather than boxes cut out of the panel.
    for (const auto& word : {layout.wordBoth, layout.wordMid, layout.wordSide})
    {
        const auto plate = toWindow (word).expanded (2.0f);
        g.fillRoundedRectangle (plate, 0.25f * plate.getHeight());
    }
}

void VantorelEditor::paintCaps (juce::Graphics& g)
{
    const auto face = faceArea().toFloat();
    const auto s = zoom();
    g.setOpacity (1.0f);

    for (int i = 0; i < numBands; ++i)
    {
        auto* piece = pieces.cap[(size_t) i];

        if (piece == nullptr)
            continue;

        // The cap sits where the picture has it at 0 dB and follows the value's position on the travel.
        const auto travel = layout.travel[(size_t) i];
        const auto cap = layout.cap[(size_t) i];
        const auto& fader = *faders[(size_t) i];
        // The fader gives the position within itself, so its own top is added. With the face at y
        // 0, a zoom of 1.5, the travel's centre at 200 and the cap at 180 in the design, a value
        // at window y 240 moves the cap from 270 to 210, as the centre lies at 300.
        const auto valueY = (float) fader.getY() + fader.getPositionOfValue (fader.getValue());
        const auto centreY = face.getY() + (travel.getY() + travel.getHeight() * 0.5f) * s;
        const auto capY = face.getY() + cap.getY() * s + valueY - centreY;

        const juce::Rectangle<float> place (face.getX() + cap.getX() * s, capY, cap.getWidth() * s,
                                            cap.getHeight() * s);

        if (g.clipRegionIntersects (place.getSmallestIntegerContainer()))
            piece->draw (g, place, art.artScale (g));
    }
}

// ---- motion ----------------------------------------------------------------------------------------

void VantorelEditor::rebuildCurve()
{
    // Needs all the faders, so the constructor calls it after its loop. The trace is in design
    // pixels and the zoom is applied when it is painted, so a resize calls for no rebuild.
    vantorel::BandGains gains {};

    for (int i = 0; i < numBands; ++i)
        gains[(size_t) i] = faders[(size_t) i]->getValue();

    curvePath = vantorelui::CurveWindow::buildTrace (gains, layout.window);
}

bool VantorelEditor::animationTick()
{
    // Every step runs on every tick, in this order.
    ticksToSteadyFrame = wasMoving ? ticksToSteadyFrame - 1 : 0;
    // From rest the count is 0, so the first tick is a steady frame and sets it to 2; the next
    // finds 1 and is not, the one after finds 0 and is.
    steadyFrame = ticksToSteadyFrame <= 0;

    if (steadyFrame)
        ticksToSteadyFrame = steadyFrameTicks;

    // Each result is held before they are combined: calling the steps inside one or-expression
    // would skip the later ones once one returned true.
    const bool reels = advanceReels();
    const bool glow = advanceGlow();
    const bool pointer = stepPointer();
    const bool tray = advanceTray();
    // Set last, because advanceReels reads the previous tick's value to tell a start from
    // stillness.
    wasMoving = reels || glow || pointer || tray;
    return wasMoving;
}

bool VantorelEditor::advanceReels()
{
    constexpr auto relaxed = std::memory_order_relaxed;
    const auto& p = vantorelProcessor;
    const double clockSeconds =
        vantorelui::ReelMotion::clockSeconds (p.transportValid.load (relaxed), p.transportSeconds.load (relaxed),
                                              p.samplesProcessed.load (relaxed), p.currentSampleRate.load (relaxed));

    const bool turned = motion.reels.advanceReels (clockSeconds);
    const auto& reels = motion.reels;

    // The value of turned is returned even when nothing is shown, so that the ticks keep coming
    // between steady frames.
    if (!steadyFrame || (reels.leftShown == reels.reelTravel && reels.rightShown == reels.reelTravel))
        return turned;

    // Each rim's radius in the window's physical pixels.
    const auto* peer = getPeer();
    // Without a peer the platform factor is taken as 1. At a zoom of 1.5, a component scale of 1
    // and a platform factor of 2, a reel 100 wide in the design has a rim radius of 150.
    const auto pixels = zoom() * getApproximateScaleFactorForComponent (this) *
                        (peer != nullptr ? (float) peer->getPlatformScaleFactor() : 1.0f);
    const auto left = layout.reelLeft, right = layout.reelRight;
    const auto shown =
        motion.reels.showTurned (0.5f * left.getWidth() * pixels, 0.5f * right.getWidth() * pixels, !wasMoving);

    // Both at once as one region: the window system's cost goes by the regions more than by their size.
    using vantorelui::ReelMotion;
    if (shown.left && shown.right)
        repaintDesign (ReelMotion::reelRegion (left).getUnion (ReelMotion::reelRegion (right)));
    else if (shown.left || shown.right)
        repaintDesign (ReelMotion::reelRegion (shown.left ? left : right));

    return turned;
}

// Moving until it comes to rest, though only a change that would show is repainted.
bool VantorelEditor::advanceGlow()
{
    // The glow eases on every tick but is shown on steady frames. If it comes to rest on a tick
    // between them, the next one is steady, moving or not, and shows what is left.
    if (motion.glow.advanceGlow (vantorelProcessor.outputLevel.load (std::memory_order_relaxed), steadyFrame))
        repaintDesign (vantorelui::WindowGlow::glowRegion (layout.window));

    return !motion.glow.resting;
}

bool VantorelEditor::advanceTray()
{
    if (!motion.tray.advanceTray (clock()))
        return false;

    // The button is in the region too, as its pressed look changes on these ticks. The tray goes
    // at most 4.88 design pixels out and 0.7 sideways, inside the margins of 6 and 2.
    repaintDesign (vantorelui::TrayMotion::trayRegion (layout.cdTray, layout.ejectButton));
    return true;
}

void VantorelEditor::pressEject()
{
    // The same clock as advanceTray uses, since the tray goes by the difference between them. A
    // locked-out press changes nothing, and an accepted one is first painted by the next tick.
    motion.tray.pressEject (clock());
}

float VantorelEditor::pointerTarget() const
{
    return pointerTurns.degrees[(size_t) stereoSelector.getKnob().choice()] + 7.0f * stereoSelector.dragLean();
}

bool VantorelEditor::stepPointer()
{
    if (!motion.stepPointer (pointerTarget()))
        return false;

    repaintDesign (layout.pointer.expanded (2.0f));
    return true;
}

/*
 * Fits a design of fixed proportions into a resizable window. The largest centred rectangle of
 * those proportions, the face, is worked out from the window, and the zoom taken from it scales
 * layout, fonts and art alike. On a resize the zoom is stored in the art set, the logo is placed
 * and layoutContent gets the content area. Painting draws either a plain header or a kept picture
 * of the panel, which is rebuilt when its size, position or source image changes. Releasing the
 * art drops that picture along with the decoded images.
 */
#include "EditorBase.h"

#include "Palette.h"

namespace facet
{

namespace
{
// The property under which tagControlParameter stores an index and getControlParameterIndex finds
// it.
const juce::Identifier controlParameterIndexKey {"facetControlParameterIndex"};
} // namespace

EditorBase::EditorBase (juce::AudioProcessor& owner, const ArtSource& source, int width, int height,
                        const ProductInfo& info)
    : juce::AudioProcessorEditor (owner)
    , artCache (ArtStoreCache::shared())
    , logo (info.maker)
    , designWidth (width)
    , designHeight (height)
    , product (info)
{
    // The set points into a store that the cache owns, so artCache must be held for as long as art
    // is used.
    art = ArtSet (*artCache->storeFor (source));
    lookAndFeel.art = &art;
    setLookAndFeel (&lookAndFeel);

    logo.art = &art;
    logo.setTitle (product.maker);
    logo.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    logo.onClick = [this] { showAboutPanel(); };
    // The badge is the first child, so everything the product adds lies above it.
    addChildComponent (logo);

    setOpaque (true);
}

EditorBase::~EditorBase()
{
    setLookAndFeel (nullptr);
}

void EditorBase::layoutContent (juce::Rectangle<int>) {}

void EditorBase::artChanged() {}

void EditorBase::timerCallback()
{
    // Without an override, a timer started on the editor stops at its first tick.
    stopTimer();
}

float EditorBase::initialZoom (int width, int height, const std::vector<juce::Rectangle<int>>& userAreas)
{
    if (width <= 0 || height <= 0)
        return 1.0f;

    int smallestWidth = 0, smallestHeight = 0;
    bool any = false;

    for (const auto& area : userAreas)
    {
        if (area.getWidth() <= 0 || area.getHeight() <= 0)
            continue;

        // Width and height are minimised separately and may come from different displays: 1920 by
        // 1080 and 1080 by 1920 give 1080 by 1080, so the window fits on either.
        smallestWidth = any ? juce::jmin (smallestWidth, area.getWidth()) : area.getWidth();
        smallestHeight = any ? juce::jmin (smallestHeight, area.getHeight()) : area.getHeight();
        any = true;
    }

    // With no usable area to measure against, the upper end of the range is taken.
    if (!any)
        return 1.5f;

    const auto z =
        juce::jmin (0.9f * (float) smallestWidth / (float) width, 0.7f * (float) smallestHeight / (float) height);
    // A design of 800 by 500 on an area of 1440 by 900 gets the smaller of 1.62 and 1.26, so 1.26.
    // A design too large for the area still opens at 1, its full design size.
    return juce::jlimit (1.0f, 1.5f, z);
}

void EditorBase::setInitialSize()
{
    // The design size is the smallest window; JUCE's constrainer wants limits of at least 1 that do
    // not cross, so a degenerate design still gets a usable range.
    setResizable (true, true);
    setResizeLimits (juce::jlimit (1, 6000, designWidth), juce::jlimit (1, 6000, designHeight), 6000, 6000);

    std::vector<juce::Rectangle<int>> areas;
    const auto& displays = juce::Desktop::getInstance().getDisplays();

    if (const auto* primary = displays.getPrimaryDisplay())
        areas.push_back (primary->userArea);

    // This may be the primary display again, which does not change the minimum.
    if (const auto* underMouse = displays.getDisplayForPoint (juce::Desktop::getMousePosition()))
        areas.push_back (underMouse->userArea);

    const auto z = initialZoom (designWidth, designHeight, areas);
    // Setting the size leads to resized and from there to layoutContent, so whatever layoutContent
    // places must exist before this method is called.
    setSize (juce::roundToInt ((float) designWidth * z), juce::roundToInt ((float) designHeight * z));
}

juce::Rectangle<int> EditorBase::faceArea() const
{
    const auto bounds = getLocalBounds();

    if (designWidth <= 0 || designHeight <= 0)
        return bounds;

    // The smaller ratio makes the whole design fit. A design of 800 by 500 in a window of 1000 by
    // 1000 gets k = 1.25 and a face of 1000 by 625 at x 0, y 188.
    const auto k = juce::jmin ((double) bounds.getWidth() / designWidth, (double) bounds.getHeight() / designHeight);
    const auto fw = juce::roundToInt (k * designWidth);
    const auto fh = juce::roundToInt (k * designHeight);
    return {bounds.getX() + bounds.getWidth() / 2 - fw / 2, bounds.getY() + bounds.getHeight() / 2 - fh / 2, fw, fh};
}

float EditorBase::zoom() const
{
    // Taken from the rounded face rather than from k, so it agrees with the pixels the face really
    // covers.
    return designWidth > 0 ? (float) faceArea().getWidth() / (float) designWidth : 1.0f;
}

juce::Rectangle<int> EditorBase::placeOf (const juce::String& name, juce::Rectangle<float> fallback) const
{
    return placeOf (art.rectFor (name, fallback));
}

juce::Rectangle<int> EditorBase::placeOf (juce::Rectangle<float> r) const
{
    const auto f = faceArea();
    const auto z = zoom();
    // Position and size are rounded separately, so items of equal design size stay equal wherever
    // they lie, though two that touch in the design may end up a pixel apart or overlapping.
    return {f.getX() + juce::roundToInt (r.getX() * z), f.getY() + juce::roundToInt (r.getY() * z),
            juce::roundToInt (r.getWidth() * z), juce::roundToInt (r.getHeight() * z)};
}

juce::Rectangle<int> EditorBase::contentArea() const
{
    // The fallback leaves 12 at the left, right and bottom and 30 at the top, hence 24 off the
    // width and 42 off the height.
    if (art.panel != nullptr || art.hasRect ("content"))
        return placeOf ("content", {12.0f, 30.0f, (float) designWidth - 24.0f, (float) designHeight - 42.0f});

    // A drawn face: below the 30-pixel header, inset by 12 on every side.
    const auto z = zoom();
    const auto f = faceArea();
    const auto t = juce::roundToInt (30.0f * z);
    const auto p = juce::roundToInt (12.0f * z);
    // At zoom 1 a face of 800 by 500 gives x 12, y 42 and a size of 776 by 446. The limits at 0
    // keep a tiny window from producing negative sizes.
    return {f.getX() + p, f.getY() + t + p, juce::jmax (f.getWidth() - 2 * p, 0),
            juce::jmax (juce::jmax (f.getHeight() - t, 0) - 2 * p, 0)};
}

juce::Rectangle<int> EditorBase::logoArea() const
{
    if (art.panel != nullptr && art.hasRect ("logo"))
        return placeOf ("logo", {});

    const auto z = zoom();
    const auto f = faceArea();
    // A square of 24 whose right edge lies 12 inside the design's (36 - 24), and 3 down, which
    // centres it in the 30-pixel header.
    const auto s = juce::roundToInt (24.0f * z);
    return {f.getX() + juce::roundToInt (z * (float) (designWidth - 36)), f.getY() + juce::roundToInt (3.0f * z), s, s};
}

void EditorBase::resized()
{
    // Set before the layout, so that anything layoutContent sizes through the art set sees the new
    // zoom.
    art.zoom = zoom();

    if (aboutPanel != nullptr)
        aboutPanel->setBounds (getLocalBounds());

    const auto hasLogo = art.piece ("logo") != nullptr;
    logo.setVisible (hasLogo);

    if (hasLogo)
        logo.setBounds (logoArea());

    layoutContent (contentArea());
}

void EditorBase::paint (juce::Graphics& g)
{
    const auto face = faceArea().toFloat();

    if (art.panel == nullptr)
    {
        g.fillAll (ink);
        paintHeader (g);
        return;
    }

    // Most repaints are a small region on the face, which the kept picture covers whole, unless the
    // face's edge falls between physical pixels (a fractional display scale), where it is blended.
    const auto physicalFace = face * g.getInternalContext().getPhysicalPixelScaleFactor();
    // An edge at 101 on a display of factor 1.25 falls at 126.25; the whole-pixel container is
    // then larger than the face and the comparison fails.
    const auto onPixels = physicalFace.getSmallestIntegerContainer().toFloat() == physicalFace;

    if (!onPixels || !face.contains (g.getClipBounds().toFloat()))
    {
        g.fillAll (ink);
        paintBackdrop (g);
    }

    if (face.getWidth() > 0 && face.getHeight() > 0)
        paintPanel (g, face, art.artScale (g));
}

void EditorBase::paintPanel (juce::Graphics& g, juce::Rectangle<float> face, float scale)
{
    // Besides showing that the panel can be drawn, this image's pixel data is part of the test for
    // whether the kept picture is still current, since another scale may pick another resolution.
    const auto& source = art.panel->imageFor (scale);

    if (!source.isValid())
        return;

    const auto physical = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto width = juce::roundToInt (face.getWidth() * physical);
    const auto height = juce::roundToInt (face.getHeight() * physical);

    // The face as the window shows it (background, backdrop, panel and lettering) in the window's own
    // pixels, opaque, so that repainting a region copies pixels instead of resampling and blending art.
    if (panelInWindow.getWidth() != width || panelInWindow.getHeight() != height ||
        panelInWindowSource != source.getPixelData() || panelInWindowOrigin != face.getPosition())
    {
        panelInWindow = juce::Image (juce::Image::RGB, width, height, false);
        juce::Graphics picture (panelInWindow);
        // Moves the face's corner to the picture's origin and scales to physical pixels, so the
        // drawing below can use window coordinates as it does on screen, and the backdrop's tiles
        // line up with those around the face.
        picture.addTransform (juce::AffineTransform::translation (-face.getPosition()).scaled (physical));
        picture.reduceClipRegion (face.getSmallestIntegerContainer());
        picture.fillAll (ink);
        paintBackdrop (picture);
        art.panel->draw (picture, face, scale);

        if (art.lettering != nullptr)
            art.lettering->draw (picture, face, scale);

        // These record what the picture was made from, for the comparison at the next paint.
        panelInWindowSource = source.getPixelData();
        panelInWindowOrigin = face.getPosition();
    }

    // Only the pixels under the clip: the renderer's clipping works on the whole of the image it is given.
    const auto visible = ((g.getClipBounds().toFloat().getIntersection (face) - face.getPosition()) * physical)
                             .getSmallestIntegerContainer()
                             .getIntersection (panelInWindow.getBounds());

    // The target is worked back from the whole-pixel region, so source and target match pixel for
    // pixel: at factor 2, a clip from 10 to 20 past the face's left edge copies columns 20 to 40.
    if (!visible.isEmpty())
        g.drawImage (panelInWindow.getClippedImage (visible), (visible.toFloat() / physical) + face.getPosition(),
                     juce::RectanglePlacement::stretchToFit);
}

void EditorBase::paintHeader (juce::Graphics& g)
{
    const auto z = zoom();
    const auto face = faceArea();
    const auto p = juce::roundToInt (12.0f * z);
    const auto t = juce::jmax (juce::jmin (face.getHeight(), juce::roundToInt (30.0f * z)), 0);
    auto x = face.getX() + p;
    auto tw = juce::jmax (face.getWidth() - 2 * p, 0);

    g.setColour (cream);
    g.setFont (boldFont (16.0f * z));
    g.drawText (product.name, x, face.getY(), tw, t, juce::Justification::centredLeft, true);

    if (logo.isVisible())
    {
        // The version and the rule stop short of the badge.
        const auto right = logo.getX() - juce::roundToInt (6.0f * z);
        // Keeps the width at 0 or more when the badge lies left of where the text would start.
        x = juce::jmin (x, right);
        tw = right - x;
    }

    g.setColour (ash);
    g.setFont (plainFont (12.0f * z));
    g.drawText ("v" + product.version, x, face.getY(), tw, t, juce::Justification::centredRight, true);

    g.setColour (slate);
    g.drawHorizontalLine (face.getY() + t, (float) x, (float) (x + tw));
}

void EditorBase::paintBackdrop (juce::Graphics& g)
{
    if (auto* backdrop = art.piece ("backdrop"))
    {
        const auto& image = backdrop->imageFor (art.artScale (g));

        if (image.isValid())
        {
            g.setTiledImageFill (image, 0, 0, 1.0f);
            g.fillAll();
        }
    }

    const auto bounds = getLocalBounds().toFloat();
    const auto face = faceArea().toFloat();
    // Half the diagonal is the distance from the centre to a corner. A face of 1000 by 625 in a
    // window of 1000 by 1000 gives about 590 against 707, enough of a difference for a vignette.
    const auto faceRadius = 0.5f * std::hypot (face.getWidth(), face.getHeight());
    const auto windowRadius = 0.5f * std::hypot (bounds.getWidth(), bounds.getHeight());

    // A window that hardly exceeds the face gets no vignette.
    if (faceRadius * 1.02f >= windowRadius)
        return;

    const auto centre = bounds.getCentre();
    juce::ColourGradient vignette (juce::Colour (0x00000000), centre, juce::Colour (0x4d000000),
                                   centre.translated (windowRadius, 0.0f), true);
    // Clear out to the face's corners, then darkening to about 30 percent black at the window's
    // corners. In the example above this stop lies at about 0.83; the limits keep it strictly
    // between the two end colours.
    vignette.addColour (juce::jlimit (0.001, 0.999, (double) (faceRadius / windowRadius)), juce::Colour (0x00000000));
    g.setGradientFill (vignette);
    g.fillAll();
}

int EditorBase::getControlParameterIndex (juce::Component& component)
{
    // Only the AAX wrapper gets an index; under the others every component answers -1.
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_AAX)
        return -1;

    // The walk goes up through the parents and stops at the editor, so a part inside a tagged
    // control answers for that control.
    for (auto* c = &component; c != nullptr && c != this; c = c->getParentComponent())
        if (const auto* index = c->getProperties().getVarPointer (controlParameterIndexKey))
            return (int) *index;

    return -1;
}

void EditorBase::showAboutPanel()
{
    // Made on first use and kept afterwards, since its close button only hides it.
    if (aboutPanel == nullptr)
    {
        aboutPanel = std::make_unique<AboutPanel> (product);
        addChildComponent (*aboutPanel);
    }

    aboutPanel->setBounds (getLocalBounds());
    aboutPanel->setVisible (true);
    // Children added after the panel would otherwise lie above it; the argument also asks for
    // keyboard focus.
    aboutPanel->toFront (true);
}

void EditorBase::releaseArt()
{
    // The store is shared by the editors of the same source, so their images go too and are
    // decoded again when next drawn.
    if (art.store != nullptr)
        art.store->releaseAll();

    panelInWindow = {};
    // Cleared with the picture, so that the next paint does not compare against pixel data that
    // has been let go.
    panelInWindowSource = nullptr;

    // Called before the repaint, so that an override can bring its own state up to date first.
    artChanged();

    if (isShowing())
        repaint();
}

void tagControlParameter (juce::Component& component, const juce::RangedAudioParameter* parameter)
{
    // JUCE gives a parameter its index when it is added to a processor, so one tagged before that
    // is left without the property.
    if (parameter != nullptr && parameter->getParameterIndex() >= 0)
        component.getProperties().set (controlParameterIndexKey, parameter->getParameterIndex());
}

} // namespace facet

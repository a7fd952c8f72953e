#pragma once

#include "ArtSet.h"
#include "ArtSource.h"
#include "ArtStoreCache.h"
#include "LookAndFeel.h"
#include "ProductInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace facet
{

// The base of every product editor: holds the editor's share of the art, letterboxes a fixed design into
// whatever window the host gives, paints the panel (or a plain header), places the maker's badge and opens
// the about panel. Products place their own children in layoutContent() and call setInitialSize() last.
class EditorBase : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    // The maker's badge; its first click creates the about panel.
    class LogoBadge : public juce::Button
    {
    public:
        explicit LogoBadge (const juce::String& name);
        ~LogoBadge() override = default;

        ArtSet* art = nullptr;

    protected:
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    };

    // Covers the whole window; sized in window pixels, not design pixels.
    class AboutPanel : public juce::Component
    {
    public:
        explicit AboutPanel (const ProductInfo& info);
        ~AboutPanel() override;

        void paint (juce::Graphics&) override;
        void resized() override;

        // https://<host>/ for a plain host name; an empty URL for anything else, which opens nothing.
        static juce::URL homePage (const juce::String& host);

    private:
        LookAndFeel lookAndFeel;
        juce::Label titleLabel, versionLabel, creditLabel;
        juce::TextButton linkButton, closeButton;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
    };

    EditorBase (juce::AudioProcessor& owner, const ArtSource& source, int designWidth, int designHeight,
                const ProductInfo& product);
    ~EditorBase() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    int getControlParameterIndex (juce::Component&) override;

    // Product hooks: place the product's children in the content area; drop anything derived from images.
    virtual void layoutContent (juce::Rectangle<int> content);
    virtual void artChanged();

    void timerCallback() override;

    // Resize limits and the first size; call last in the product's constructor, once its children exist.
    void setInitialSize();

    // The first zoom for a design, from the usable areas of the displays in question (primary and the one
    // under the mouse); 1.5 when there are none.
    static float initialZoom (int designWidth, int designHeight, const std::vector<juce::Rectangle<int>>& userAreas);

    juce::Rectangle<int> faceArea() const;
    float zoom() const;
    // A design rectangle on the window, each of its numbers rounded: where a child goes.
    juce::Rectangle<int> placeOf (juce::Rectangle<float> design) const;
    juce::Rectangle<int> placeOf (const juce::String& name, juce::Rectangle<float> fallback) const;
    juce::Rectangle<int> contentArea() const;
    juce::Rectangle<int> logoArea() const;

    void releaseArt();
    void showAboutPanel();
    void paintBackdrop (juce::Graphics&);

    AboutPanel* getAboutPanel() const noexcept { return aboutPanel.get(); }
    LogoBadge& getLogoBadge() noexcept { return logo; }
    int getDesignWidth() const noexcept { return designWidth; }
    int getDesignHeight() const noexcept { return designHeight; }

    // The editor's share of the art, which the product's face and widgets draw from.
    ArtSet art;

private:
    std::unique_ptr<AboutPanel> aboutPanel;
    std::shared_ptr<ArtStoreCache> artCache;
    LogoBadge logo;
    LookAndFeel lookAndFeel;
    int designWidth = 0;
    int designHeight = 0;
    ProductInfo product;

    // The face's picture (background, backdrop, panel and lettering) in the window's pixels, made once,
    // so that repainting a small region copies pixels instead of resampling the art again. Made anew
    // when the size, the place, the display scale or the decoded image changes, and dropped with the art.
    juce::Image panelInWindow;
    const juce::ImagePixelData* panelInWindowSource = nullptr;
    juce::Point<float> panelInWindowOrigin;

    void paintHeader (juce::Graphics&);
    void paintPanel (juce::Graphics&, juce::Rectangle<float> face, float scale);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorBase)
};

// Ties a control to its host parameter, for hosts that ask which parameter is under the mouse.
void tagControlParameter (juce::Component& component, const juce::RangedAudioParameter* parameter);

} // namespace facet

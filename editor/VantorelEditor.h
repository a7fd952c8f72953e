#pragma once

#include <facet/EditorBase.h>

class VantorelProcessor;

// The product's face: the 520 × 416 design drawn from the embedded art on the maker's editor base.
class VantorelEditor final : public facet::EditorBase
{
public:
    explicit VantorelEditor (VantorelProcessor& processorToShow);
    ~VantorelEditor() override;

    void paint (juce::Graphics& g) override;
    void layoutContent (juce::Rectangle<int> content) override;

    // The embedded resources, as the art store reads them, and what the base shows about the product.
    static facet::ArtSource artSource();
    static facet::ProductInfo productInfo();

    // The face proper needs the panel and the first cap; without them the plain drawn face stands in.
    bool hasArtFace() const;

    static constexpr int designWidth = 520;
    static constexpr int designHeight = 416;

private:
    [[maybe_unused]] VantorelProcessor& vantorelProcessor; // the controls to come read it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantorelEditor)
};

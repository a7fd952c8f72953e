#include "VantorelEditor.h"

#include "PluginIdentity.h"
#include "VantorelProcessor.h"

#include <BinaryData.h>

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
    : facet::EditorBase (processorToShow, artSource(), designWidth, designHeight, productInfo())
    , vantorelProcessor (processorToShow)
{
    // Last, once every child exists: resize limits and the first size.
    setInitialSize();
}

VantorelEditor::~VantorelEditor() = default;

// The store keeps only pieces with bytes, so asking decodes nothing.
bool VantorelEditor::hasArtFace() const
{
    return art.piece ("panel") != nullptr && art.piece ("cap0") != nullptr;
}

void VantorelEditor::paint (juce::Graphics& g)
{
    facet::EditorBase::paint (g);
}

void VantorelEditor::layoutContent (juce::Rectangle<int>) {}

#pragma once

#include "BandTable.h"

#include <ArtLayout.h>
#include <facet/ArtSet.h>

#include <tuple>

// Where every piece and hit area of the face sits, in design pixels: the layout of art.json, a field for
// each place. The face resolves it once from the art it is handed; a key that the art lacks or has
// malformed keeps the embedded file's own rectangle, built in when the product was built, so the face
// keeps its shape.
namespace vantorelui
{

using FaceLayout = vantorel::art::Layout<juce::Rectangle<float>>;
// The art's piece drawn on each place; nullptr where it has none (the words, the hit areas, ...).
using FacePieces = vantorel::art::Layout<facet::ArtPiece*>;

static_assert (std::tuple_size_v<decltype (FaceLayout::cap)> == vantorel::numBands, "a cap for every band");
static_assert (std::tuple_size_v<decltype (FaceLayout::travel)> == vantorel::numBands, "a travel for every band");

inline juce::Rectangle<float> toRectangle (const vantorel::art::Place& place)
{
    return {(float) place.x, (float) place.y, (float) place.width, (float) place.height};
}

// The layout as built in.
inline FaceLayout builtInLayout()
{
    return vantorel::art::layout.map ([] (const char*, const vantorel::art::Place& place)
                                      { return toRectangle (place); });
}

// The layout as the art has it, each key it lacks or has malformed built in.
inline FaceLayout resolveLayout (const facet::ArtSet& art)
{
    return vantorel::art::layout.map ([&art] (const char* key, const vantorel::art::Place& place)
                                      { return art.rectFor (key, toRectangle (place)); });
}

inline FacePieces resolvePieces (const facet::ArtSet& art)
{
    return vantorel::art::layout.map ([&art] (const char* key, const vantorel::art::Place&)
                                      { return art.piece (key); });
}

} // namespace vantorelui

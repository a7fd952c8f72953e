/*
 * Looks up an editor's named pieces in a store once, leaving null where the store has no such
 * image; the store keeps ownership and must outlive the set.
 */
#include "ArtSet.h"

namespace facet
{

ArtSet::ArtSet (ArtStore& s)
    : knob (s.find ("knob"))
    , toggle (s.find ("toggle"))
    , button (s.find ("button"))
    , lamp (s.find ("lamp"))
    , bezel (s.find ("bezel"))
    , glyphs (s.find ("glyphs"))
    , panel (s.find ("panel"))
    , lettering (s.find ("lettering"))
    , selector (s.find ("selector"))
    , config (s.config())
    , store (&s)
{
}

} // namespace facet

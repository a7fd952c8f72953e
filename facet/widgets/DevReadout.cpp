/*
 * Turns visibility, mouse handling and accessibility off once, at construction.
 */
#include "DevReadout.h"

namespace facet
{

DevReadout::DevReadout()
{
    setVisible (false);
    setInterceptsMouseClicks (false, false);
    setAccessible (false);
}

} // namespace facet

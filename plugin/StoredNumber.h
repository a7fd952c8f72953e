#pragma once

#include <juce_core/juce_core.h>

namespace vantorel
{
/** Reads a stored value text as juce::String::getDoubleValue does, except that an exponent
    too long for an int (which JUCE's parser overflows) reads as the largest one it takes,
    so the value comes out as infinity or zero, as it should. In one pass: a value may be as
    long as the block. */
double readStoredNumber (const juce::String& text);
} // namespace vantorel

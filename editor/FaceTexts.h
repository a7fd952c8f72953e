#pragma once

#include "BandTable.h"
#include "Parameters.h"

#include <juce_core/juce_core.h>

// What the face's controls say to a screen reader, and what the drawn face prints under its faders.
namespace vantorelui::texts
{

// A fader's title and description are its band's name and description (the band table); the drawn
// face prints the name in capitals over the band's frequency: "WEIGHT", "40 HZ"; "VOICE", "1.2 KHZ".
inline juce::String faderLabel (const vantorel::BandSpec& band)
{
    return juce::String (band.name).toUpperCase();
}

inline juce::String frequencyLabel (const vantorel::BandSpec& band)
{
    const auto kilo = band.frequency >= 1000.0;
    const auto figure = juce::String (kilo ? band.frequency / 1000.0 : band.frequency, 2)
                            .trimCharactersAtEnd ("0")
                            .trimCharactersAtEnd (".");
    return figure + (kilo ? " KHZ" : " HZ");
}

inline constexpr const char* faderHelp = "Double-click for zero; Ctrl-drag for fine moves.";

inline constexpr const char* stereoTitle = vantorel::parameters::names[vantorel::parameters::stereo];

// The selector's words, BOTH, MID and SIDE: the stereo choices in capitals.
inline juce::StringArray stereoWords()
{
    juce::StringArray words;
    for (const auto* choice : vantorel::parameters::stereoChoices)
        words.add (juce::String (choice).toUpperCase());
    return words;
}
inline constexpr const char* stereoDescription =
    "Which part of the stereo image the six faders move: both, the middle only, or the sides only.";
inline constexpr const char* stereoHelp =
    "Which part of the stereo image the six faders move. Both: the whole mix. Mid: only what is in the middle. "
    "Side: only the width. Click the switch to step, or click a word to go straight there.";
inline constexpr const char* stereoMonoHelp = "A mono track has no sides, so the faders move everything.";

inline constexpr const char* onTitle = "On";
inline constexpr const char* onDescription =
    "Vantorel in or out. Off is your DAW's bypass, crossfaded so it never clicks.";
// Nothing matches loudness between in and out, so the help promises no level-matched A/B.
inline constexpr const char* onHelp = "On: Vantorel is working, and the lamp is lit. Off is the same switch as your "
                                      "DAW's bypass, crossfaded so it never clicks.";

inline constexpr const char* ejectTitle = "Eject";
inline constexpr const char* ejectDescription = "Tries to open the CD tray.";
inline constexpr const char* ejectHelp = "Eject. The tray has not opened in years.";

} // namespace vantorelui::texts

#pragma once

#include <array>

// What the face's controls say to a screen reader (and, for the faders, what the drawn face prints).
namespace vantorelui::texts
{

struct FaderText
{
    const char* parameterId;
    const char* title;
    const char* label;     // drawn face only
    const char* frequency; // drawn face only
    const char* description;
};

// Band order: fader n drives parameter n.
inline constexpr std::array<FaderText, 6> faders {{
    {"weight", "Weight", "WEIGHT", "40 HZ",
     "Weight: a gentle low shelf. The felt end of the kick and the bass, without touching the note."},
    {"body", "Body", "BODY", "120 HZ", "Body: a wide bell. Body, and the mud that comes with it."},
    {"box", "Box", "BOX", "400 HZ", "Box: a wide bell. The thing that makes a mix sound small."},
    {"voice", "Voice", "VOICE", "1.2 KHZ",
     "Voice: a wide bell where voices and guitars live. The hardest fader to use, and the most useful."},
    {"bite", "Bite", "BITE", "4 KHZ", "Bite: a wide bell. Bite and edge."},
    {"air", "Air", "AIR", "12 KHZ", "Air: a gentle high shelf. Air, with nothing sharp in it."},
}};

inline constexpr const char* faderHelp = "Double-click for zero; Ctrl-drag for fine moves.";

inline constexpr const char* stereoTitle = "Stereo";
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
